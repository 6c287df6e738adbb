#include "platform/drawing_surface.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace ostrane {

namespace {

constexpr Colour kBackColour = kPaleGreen;

// Mouse buttons and modifier keys as the editor's handlers number them.
int16_t ButtonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

int16_t ButtonsCode(Qt::MouseButtons buttons) {
    return static_cast<int16_t>((buttons & Qt::LeftButton ? 1 : 0) |
                                (buttons & Qt::RightButton ? 2 : 0) |
                                (buttons & Qt::MiddleButton ? 4 : 0));
}

int16_t ShiftCode(Qt::KeyboardModifiers modifiers) {
    return static_cast<int16_t>((modifiers & Qt::ShiftModifier ? 1 : 0) |
                                (modifiers & Qt::ControlModifier ? 2 : 0) |
                                (modifiers & Qt::AltModifier ? 4 : 0));
}

}  // namespace

DrawingSurface::DrawingSurface(QWidget* parent) : QWidget(parent), raster_(kBackColour) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(QRgb(PixelWord(kBackColour))));
    setPalette(colours);
    setCursor(Qt::CrossCursor);
    // Moves without a button pass on too; the handlers ignore them when no drag is under way.
    setMouseTracking(true);
    FitPicture(true);
}

DrawingSurface::~DrawingSurface() = default;

void DrawingSurface::Cls() {
    FitPicture(true);
    raster_.Cls();
    ScheduleRepaint();
}

void DrawingSurface::SetDrawWidth(int16_t width) {
    raster_.SetDrawWidth(width);
}

void DrawingSurface::Circle(float x, float y, float radius, Colour colour) {
    FitPicture(false);
    raster_.Circle(x, y, radius, colour);
    ScheduleRepaint();
}

void DrawingSurface::Line(float x1, float y1, float x2, float y2, Colour colour) {
    FitPicture(false);
    raster_.Line(x1, y1, x2, y2, colour);
    ScheduleRepaint();
}

void DrawingSurface::DrawSection(const SectionStrokes& strokes) {
    FitPicture(false);
    raster_.DrawSection(strokes);
    ScheduleRepaint();
}

void DrawingSurface::FillTriangles(std::span<const FilledTriangle> triangles) {
    FitPicture(false);
    raster_.FillTriangles(triangles);
    ScheduleRepaint();
}

void DrawingSurface::DottedRect(float x1, float y1, float x2, float y2, Colour colour) {
    FitPicture(false);
    raster_.DottedRect(x1, y1, x2, y2, colour);
    ScheduleRepaint();
}

float DrawingSurface::ScaleWidth() const {
    return static_cast<float>(width());
}

float DrawingSurface::ScaleHeight() const {
    return static_cast<float>(height());
}

bool DrawingSurface::Enabled() const {
    return isEnabled();
}

void DrawingSurface::SetEnabled(bool enabled) {
    setEnabled(enabled);
}

Colour DrawingSurface::Pixel(int x, int y) const {
    const double px = std::floor(x * dpr_), py = std::floor(y * dpr_);
    if (px < 0 || py < 0 || px >= raster_.Width() || py >= raster_.Height()) return kBackColour;
    return raster_.At(static_cast<int>(px), static_cast<int>(py));
}

void DrawingSurface::FitPicture(bool requery) {
    // Every primitive asks; nearly always nothing has changed.
    if (!requery && size() == fitted_for_) return;
    if (requery) dpr_ = devicePixelRatioF();
    fitted_for_ = size();
    const int w = static_cast<int>(std::ceil(width() * dpr_));
    const int h = static_cast<int>(std::ceil(height() * dpr_));
    if (w == raster_.Width() && h == raster_.Height() && dpr_ == raster_.Scale()) return;
    raster_.Fit(w, h, dpr_);
    picture_ = raster_.Width() > 0 && raster_.Height() > 0
                   ? QImage(reinterpret_cast<uchar*>(raster_.Bits()), raster_.Width(),
                            raster_.Height(), raster_.Stride() * 4, QImage::Format_RGB32)
                   : QImage();
    picture_.setDevicePixelRatio(dpr_);
}

// The drawing may be thousands of primitives at once: ask for one repaint, not one each.
void DrawingSurface::ScheduleRepaint() {
    if (repaint_pending_) return;
    repaint_pending_ = true;
    // The box of what is drawn is known only when the drawing is done: the update goes out once
    // control returns to the event loop, before the paint it asks for.
    QMetaObject::invokeMethod(this, &DrawingSurface::RequestRepaint, Qt::QueuedConnection);
}

// Asks for a repaint of what changed since the last request: the area the last Cls cleared and
// everything drawn since. Drawing that follows schedules a request of its own.
void DrawingSurface::RequestRepaint() {
    repaint_pending_ = false;
    const PixelBox r = raster_.TakeChanged();
    if (r.Empty()) return;
    const int x = static_cast<int>(std::floor(r.x0 / dpr_));
    const int y = static_cast<int>(std::floor(r.y0 / dpr_));
    update(QRect(x, y, static_cast<int>(std::ceil((r.x1 - r.x0 + 1) / dpr_)) + 2,
                 static_cast<int>(std::ceil((r.y1 - r.y0 + 1) / dpr_)) + 2));
}

void DrawingSurface::paintEvent(QPaintEvent* event) {
    FitPicture(true);
    if (picture_.isNull()) return;
    const QRect area = event->rect();
    QPainter painter(this);
    painter.drawImage(
        QRectF(area), picture_,
        QRectF(area.x() * dpr_, area.y() * dpr_, area.width() * dpr_, area.height() * dpr_));
}

void DrawingSurface::resizeEvent(QResizeEvent* event) {
    FitPicture(true);
    QWidget::resizeEvent(event);
}

void DrawingSurface::showEvent(QShowEvent* event) {
    FitPicture(true);
    QWidget::showEvent(event);
}

void DrawingSurface::hideEvent(QHideEvent* event) {
    ReleaseButtons(Qt::NoButton);
    QWidget::hideEvent(event);
}

void DrawingSurface::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled()) ReleaseButtons(Qt::NoButton);
    QWidget::changeEvent(event);
}

bool DrawingSurface::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::WindowBlocked:
            // A modal window took the mouse: the release will not come here.
            ReleaseButtons(Qt::NoButton);
            break;
        case QEvent::ScreenChangeInternal:
            FitPicture(true);
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

void DrawingSurface::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (!isEnabled()) return;
    last_pos_ = event->position();
    last_modifiers_ = event->modifiers();
    ReleaseButtons(event->buttons());
    const Qt::MouseButton button = event->button();
    if (button == Qt::NoButton || (held_ & button)) return;
    held_ |= button;
    emit MouseDown(ButtonCode(button), ShiftCode(event->modifiers()),
                   static_cast<float>(last_pos_.x()), static_cast<float>(last_pos_.y()));
}

// Qt sends a double click in place of the second press; to the handlers it is a press.
void DrawingSurface::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void DrawingSurface::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!isEnabled()) return;
    last_pos_ = event->position();
    last_modifiers_ = event->modifiers();
    ReleaseButtons(event->buttons());
    emit MouseMove(ButtonsCode(held_), ShiftCode(event->modifiers()),
                   static_cast<float>(last_pos_.x()), static_cast<float>(last_pos_.y()));
}

void DrawingSurface::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const Qt::MouseButton button = event->button();
    if (!(held_ & button)) return;
    last_pos_ = event->position();
    last_modifiers_ = event->modifiers();
    held_.setFlag(button, false);
    emit MouseUp(ButtonCode(button), ShiftCode(event->modifiers()),
                 static_cast<float>(last_pos_.x()), static_cast<float>(last_pos_.y()));
}

// A disabled surface takes no wheel, like no other mouse input. The angle follows the wheel
// itself, also where the desktop inverts scrolling; a turn across the wheel's axis is left to
// the window, which may scroll.
void DrawingSurface::wheelEvent(QWheelEvent* event) {
    const int angle = event->inverted() ? -event->angleDelta().y() : event->angleDelta().y();
    if (!isEnabled() || angle == 0) {
        event->ignore();
        return;
    }
    event->accept();
    emit MouseWheel(ShiftCode(event->modifiers()), angle, static_cast<float>(event->position().x()),
                    static_cast<float>(event->position().y()));
}

void DrawingSurface::leaveEvent(QEvent* event) {
    emit MouseLeave();
    QWidget::leaveEvent(event);
}

void DrawingSurface::ReleaseButtons(Qt::MouseButtons still_held) {
    for (auto gone = (held_ & ~still_held).toInt(); gone != 0; gone &= gone - 1) {
        const auto button = static_cast<Qt::MouseButton>(gone & (~gone + 1));
        held_.setFlag(button, false);
        emit MouseUp(ButtonCode(button), ShiftCode(last_modifiers_),
                     static_cast<float>(last_pos_.x()), static_cast<float>(last_pos_.y()));
    }
}

}  // namespace ostrane
