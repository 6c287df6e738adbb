#include "ui/first_place.h"

#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "ui/form_layout.h"

namespace ostrane {

namespace {

// Watches the window until it is first exposed, and places it again whenever the frame known
// for it changes meanwhile. The design size is the one asked for before any cut.
class FramePlacer : public QObject {
  public:
    FramePlacer(QWidget* window, int bar)
        : QObject(window), window_(window), design_(window->size()), bar_(bar) {}

    void Place() {
        const QWindow* handle = window_->windowHandle();
        QScreen* screen = window_->screen();
        if (!handle || !screen) return;
        frame_ = handle->frameMargins();
        const QSize frame(frame_.left() + frame_.right(), frame_.top() + frame_.bottom());
        const QRect place = FirstPlacement(design_, frame, screen->availableGeometry(), bar_);
        // A window that keeps a minimum size (its design's) still fits a smaller screen.
        const QSize least = window_->minimumSize();
        if (least.width() > place.width() || least.height() > place.height())
            window_->setMinimumSize(least.boundedTo(place.size()));
        window_->resize(place.size());
        // With the frame known the toolkit puts the frame's corner there, without it the
        // client area's.
        window_->move(place.topLeft());
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Expose) {
            const QWindow* handle = window_->windowHandle();
            if (handle && handle->frameMargins() != frame_) Place();
            if (type == QEvent::Expose && handle && handle->isExposed()) {
                watched->removeEventFilter(this);
                deleteLater();
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget* window_;
    QSize design_;
    int bar_;
    QMargins frame_;
};

}  // namespace

void PlaceOnFirstShow(QWidget* window, int bar) {
    QWindow* handle = window->windowHandle();
    if (!handle) return;
    auto* placer = new FramePlacer(window, bar);
    placer->Place();
    handle->installEventFilter(placer);
}

}  // namespace ostrane
