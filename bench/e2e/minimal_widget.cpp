// The yardstick of the end-to-end figures: about the least a Qt widget program does, built as
// the editor is. A window that paints its background and, on every mouse move, repaints a
// 20 x 20 box under the pointer in the other of two colours.
//
// With --label it also shows one line of text, and so loads the fonts as any program with a word
// on screen does.
//
//   minimal_widget [--label] [WIDTH HEIGHT [X Y]]
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace {

class Minimal : public QWidget {
  public:
    Minimal() {
        setWindowTitle(QStringLiteral("Minimal"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.fillRect(event->rect(), odd_ ? QColor(0, 0, 0) : QColor(192, 255, 192));
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        odd_ = !odd_;
        update(QRect(event->position().toPoint() - QPoint(10, 10), QSize(20, 20)));
    }

  private:
    bool odd_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool label = argc > 1 && std::strcmp(argv[1], "--label") == 0;
    char** args = argv + (label ? 2 : 1);
    const int count = argc - (label ? 2 : 1);
    Minimal window;
    if (label) new QLabel(QStringLiteral("Minimal"), &window);
    window.resize(count >= 2 ? std::atoi(args[0]) : 986, count >= 2 ? std::atoi(args[1]) : 775);
    if (count >= 4) window.move(std::atoi(args[2]), std::atoi(args[3]));
    window.show();
    return app.exec();
}
