// The yardstick of start to first paint: the least a Qt program with a table of numbers does,
// built as the editor is. A main window of the editor's size with a QTableView over a model of
// 256 rows of four numbers and a QLabel above it, so that it loads the fonts, lays text out and
// paints a table's first rows, as the editor does.
//
//   table_program [WIDTH HEIGHT]
#include <QAbstractTableModel>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>

namespace {

class Numbers : public QAbstractTableModel {
  public:
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 256;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 4;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return QString::number(index.row() * 39.25 + index.column(), 'g', 7);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Table"));
    auto* centre = new QWidget(&window);
    auto* layout = new QVBoxLayout(centre);
    layout->addWidget(new QLabel(QStringLiteral("Points"), centre));
    Numbers numbers;
    auto* table = new QTableView(centre);
    table->setModel(&numbers);
    layout->addWidget(table);
    window.setCentralWidget(centre);
    window.resize(argc >= 3 ? std::atoi(argv[1]) : 986, argc >= 3 ? std::atoi(argv[2]) : 775);
    window.show();
    return app.exec();
}
