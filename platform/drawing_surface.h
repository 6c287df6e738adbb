// The drawing surface pic_airfield: a persistent picture in surface pixels that the widget
// repaints itself, with primitives rasterised straight into the picture's bits.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstddef>
#include <vector>

#include "controls.h"

namespace ostrane {

class DrawingSurface : public QWidget, public SurfaceControl {
    Q_OBJECT
  public:
    explicit DrawingSurface(QWidget* parent = nullptr);
    ~DrawingSurface() override;

    void Cls() override;
    void SetDrawWidth(int16_t width) override;
    void Circle(float x, float y, float radius, Colour colour) override;
    void Line(float x1, float y1, float x2, float y2, Colour colour) override;
    float ScaleWidth() const override;
    float ScaleHeight() const override;
    bool Enabled() const override;
    void SetEnabled(bool enabled) override;

    // The colour (0x00BBGGRR) of surface pixel (x, y), for tests and screenshots.
    Colour Pixel(int x, int y) const;

  signals:
    // Button and Shift are passed on but no handler examines them; X and Y are in the drawing's
    // pixel frame. A MouseUp follows every MouseDown, also for a release outside the surface.
    void MouseDown(int16_t button, int16_t shift, float x, float y);
    void MouseMove(int16_t button, int16_t shift, float x, float y);
    void MouseUp(int16_t button, int16_t shift, float x, float y);
    // A turn of the wheel: angle in eighths of a degree, positive away from the user (120 for
    // one notch of an ordinary wheel, less at a time from fine wheels and touchpads).
    void MouseWheel(int16_t shift, int angle, float x, float y);
    // The cursor has left the surface.
    void MouseLeave();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    struct Stamp;

    // Keeps the picture at the widget's size and pixel density; a new picture starts from the
    // old one. The density is asked anew only when requery is set, as asking is not free.
    void FitPicture(bool requery);
    void TakeBits();
    // Rings between inner and outer (device pixels) around a centre on a pixel or half a pixel
    // past it; a stamp is built once per shape and kept.
    const Stamp& FindStamp(double outer, double inner, int phase_x, int phase_y);
    void PutStamp(const Stamp& stamp, int64_t x, int64_t y, QRgb rgb);
    void PutRing(double outer, double inner, double cx, double cy, QRgb rgb);
    // Asks for one repaint of what changed once the drawing in hand is done.
    void ScheduleRepaint();
    void RequestRepaint();
    // Widens the box of what was drawn since the last repaint request (device pixels).
    void Inked(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    // The box of what was drawn since the last request, and a fresh start for the next.
    QRect TakeInk();
    // MouseUp for every held button that is no longer held, or for all of them.
    void ReleaseButtons(Qt::MouseButtons still_held);

    QImage picture_;
    uint32_t* bits_ = nullptr;
    ptrdiff_t stride_ = 0;  // in pixels
    int width_px_ = 0, height_px_ = 0;
    int line_pen_ = 1;  // the pen width of lines in device pixels
    double dpr_ = 1.0;
    QSize fitted_for_;  // the widget's size when the picture was last fitted
    int16_t draw_width_ = 1;
    bool repaint_pending_ = false;
    QRect inked_;  // device pixels that may differ from the background
    QRect dirty_;  // device pixels changed since the last repaint request
    int64_t ink_x0_ = INT64_MAX, ink_y0_ = INT64_MAX, ink_x1_ = INT64_MIN, ink_y1_ = INT64_MIN;
    // The stamp of the last whole-pixel marker, reused while radius and pen stay the same.
    const Stamp* fast_stamp_ = nullptr;
    float fast_radius_ = -1;
    int16_t fast_width_ = -1;
    int fast_reach_ = 0;
    std::vector<Stamp> stamps_;
    size_t last_stamp_ = 0;
    Qt::MouseButtons held_;
    QPointF last_pos_;
    Qt::KeyboardModifiers last_modifiers_;
};

}  // namespace ostrane
