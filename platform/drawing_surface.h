// The drawing surface pic_airfield: a persistent picture in surface pixels that the widget
// repaints itself, with primitives rasterised straight into the picture's bits.
#pragma once

#include <QImage>
#include <QWidget>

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
};

}  // namespace ostrane
