// The drawing surface pic_airfield: the widget around the raster core. It keeps the core's
// picture at the widget's size and pixel density, shows it through a QImage over the core's
// words, repaints what the core reports changed, and turns Qt's mouse events into the
// surface's.
#pragma once

#include <QImage>
#include <QWidget>

#include "view/controls.h"
#include "view/raster.h"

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
    void DrawSection(const SectionStrokes& strokes) override;
    void FillTriangles(std::span<const FilledTriangle> triangles) override;
    // A rubber band's dotted outline over what is drawn (Raster::DottedRect).
    void DottedRect(float x1, float y1, float x2, float y2, Colour colour);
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
    // Keeps the picture at the widget's size and pixel density; a new picture starts from the
    // old one. The density is asked anew only when requery is set, as asking is not free.
    void FitPicture(bool requery);
    // Asks for one repaint of what changed once the drawing in hand is done.
    void ScheduleRepaint();
    void RequestRepaint();
    // MouseUp for every held button that is no longer held, or for all of them.
    void ReleaseButtons(Qt::MouseButtons still_held);

    Raster raster_;
    QImage picture_;  // the raster's words as Qt sees them
    double dpr_ = 1.0;
    QSize fitted_for_;  // the widget's size when the picture was last fitted
    bool repaint_pending_ = false;
    Qt::MouseButtons held_;
    QPointF last_pos_;
    Qt::KeyboardModifiers last_modifiers_;
};

}  // namespace ostrane
