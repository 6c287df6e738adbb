// The drawing surface widget: what it adds to the raster core (the picture at the widget's size
// and density, painting and repainting what changed, the batched call) read back from the
// picture and the screen, and the mouse through real events. The raster core's pixels are
// tested on their own in tests/view/raster_tests.cpp.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/drawing_surface.h"

namespace ostrane {
namespace {

using Pixels = std::set<std::pair<int, int>>;
using Art = std::vector<std::string>;

// Every pixel of the picture that is not background, checking that it has the colour.
Pixels Drawn(const DrawingSurface& s, Colour colour) {
    Pixels drawn;
    for (int y = 0; y < static_cast<int>(s.ScaleHeight()); ++y) {
        for (int x = 0; x < static_cast<int>(s.ScaleWidth()); ++x) {
            const Colour c = s.Pixel(x, y);
            if (c == kPaleGreen) continue;
            EXPECT_EQ(c, colour) << "at " << x << ", " << y;
            drawn.insert({x, y});
        }
    }
    return drawn;
}

class Surface : public ::testing::Test {
  protected:
    void SetUp() override {
        surface.resize(625, 625);
        surface.Cls();
    }

    DrawingSurface surface;
};

TEST_F(Surface, ScaleIsTheWidgetsSizeInPixels) {
    EXPECT_EQ(surface.ScaleWidth(), 625.0f);
    EXPECT_EQ(surface.ScaleHeight(), 625.0f);
    surface.resize(400, 300);
    EXPECT_EQ(surface.ScaleWidth(), 400.0f);
    EXPECT_EQ(surface.ScaleHeight(), 300.0f);
    surface.SetDrawWidth(1);
    surface.Line(0, 299, 399, 299, kBlack);
    EXPECT_EQ(surface.Pixel(399, 299), kBlack);
    EXPECT_EQ(surface.cursor().shape(), Qt::CrossCursor);
}

TEST_F(Surface, ThePictureIsBackgroundUntilDrawnAndAfterCls) {
    DrawingSurface fresh;
    fresh.resize(625, 625);
    EXPECT_TRUE(Drawn(fresh, kBlack).empty());

    surface.SetDrawWidth(3);
    surface.Circle(300, 300, 1, kBlack);
    surface.SetDrawWidth(1);
    surface.Line(0, 0, 624, 624, kBlack);
    ASSERT_FALSE(Drawn(surface, kBlack).empty());
    surface.Cls();
    EXPECT_TRUE(Drawn(surface, kBlack).empty());
    EXPECT_EQ(surface.Pixel(0, 0), 0xC0FFC0u);
}

// The batched call draws through the same core and asks for a repaint like the single calls.
TEST_F(Surface, ASectionDrawnInOneCallIsShown) {
    const float xs[] = {100, 140, 0, 624};
    const float ys[] = {200, 210, 0, 624};
    const uint8_t markers[] = {0, 3};
    const ElementRec triangles[] = {{0, 1, 2}};
    SectionStrokes strokes;
    strokes.x = xs;
    strokes.y = ys;
    strokes.numslots = 4;
    strokes.markers = markers;
    strokes.highlighted = 3;
    strokes.triangles = triangles;
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    surface.DrawSection(strokes);
    QTest::qWait(20);
    const QImage shown = surface.grab().toImage();
    EXPECT_EQ(shown.pixelColor(100, 198), QColor(255, 0, 0));  // marker 0, red, radius 1
    EXPECT_EQ(shown.pixelColor(624, 621), QColor(0, 0, 255));  // marker 3, blue, radius 2
    EXPECT_EQ(shown.pixelColor(120, 205), QColor(0, 0, 0));    // the side from 0 to 1
    EXPECT_EQ(surface.Pixel(1, 1), kBlack);                    // the sides from 1 to 2 to 0
    EXPECT_EQ(shown.pixelColor(103, 200), QColor(192, 255, 192));
}

TEST_F(Surface, PaintingShowsThePicture) {
    surface.SetDrawWidth(3);
    surface.Circle(100, 200, 1, kRed);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    const QImage shown = surface.grab().toImage();
    EXPECT_EQ(shown.pixelColor(100, 200), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(102, 202), QColor(192, 255, 192));
}

// Collects the areas a widget repaints.
class PaintSpy : public QObject {
  public:
    explicit PaintSpy(QWidget* w) { w->installEventFilter(this); }
    QRegion painted;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

TEST_F(Surface, RepaintsCoverWhatWasClearedAndEverythingDrawnSince) {
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    surface.SetDrawWidth(3);
    surface.Circle(100, 100, 1, kRed);
    QTest::qWait(20);
    PaintSpy spy(&surface);
    // The repaint of one redraw is asked for, and a second redraw comes before it is done.
    surface.Cls();
    surface.Circle(300, 300, 1, kRed);
    QCoreApplication::sendPostedEvents(&surface, QEvent::MetaCall);
    surface.Cls();
    surface.Circle(500, 500, 1, kRed);
    QTest::qWait(20);
    for (QPoint p : {QPoint(100, 100), QPoint(300, 300), QPoint(500, 500), QPoint(502, 502)}) {
        EXPECT_TRUE(spy.painted.contains(p)) << p.x() << ", " << p.y();
    }
    EXPECT_FALSE(spy.painted.contains(QPoint(10, 600)));  // nothing changed there
    const QImage shown = surface.grab().toImage();
    EXPECT_EQ(shown.pixelColor(500, 500), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(300, 300), QColor(192, 255, 192));
}

// One mouse event as the handlers see it.
struct MouseCall {
    char kind;  // 'D'own, 'M'ove, 'U'p
    int button, shift;
    float x, y;
    bool operator==(const MouseCall&) const = default;
};

std::ostream& operator<<(std::ostream& out, const MouseCall& m) {
    return out << m.kind << "(" << m.button << ", " << m.shift << ", " << m.x << ", " << m.y << ")";
}

using Calls = std::vector<MouseCall>;

// The calls without the moves made while no button was held. Qt moves the pointer to where a
// press or release happens before it delivers the button, which such a move reports.
Calls Held(const Calls& calls) {
    Calls held;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(held),
                 [](const MouseCall& m) { return m.kind != 'M' || m.button != 0; });
    return held;
}

// The surface where the window has it, on a window of its own.
class SurfaceMouse : public ::testing::Test {
  protected:
    void SetUp() override {
        window.resize(700, 700);
        surface = new DrawingSurface(&window);
        surface->setGeometry(20, 30, 625, 625);
        auto record = [this](char kind) {
            return [this, kind](int16_t button, int16_t shift, float x, float y) {
                calls.push_back({kind, button, shift, x, y});
            };
        };
        QObject::connect(surface, &DrawingSurface::MouseDown, record('D'));
        QObject::connect(surface, &DrawingSurface::MouseMove, record('M'));
        QObject::connect(surface, &DrawingSurface::MouseUp, record('U'));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        calls.clear();
    }

    // A surface position in the window, for events that come through the window as a
    // person's do.
    QPoint InWindow(int x, int y) const { return surface->mapTo(&window, QPoint(x, y)); }

    QWidget window;
    DrawingSurface* surface = nullptr;
    Calls calls;
};

TEST_F(SurfaceMouse, PressMoveAndReleaseCarryButtonShiftAndPosition) {
    QTest::mousePress(surface, Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 120));
    QTest::mouseMove(surface, QPoint(130, 140));
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::ControlModifier, QPoint(150, 160));
    EXPECT_EQ(calls, Calls({{'D', 1, 1, 100, 120}, {'M', 1, 0, 130, 140}, {'U', 1, 2, 150, 160}}));
}

TEST_F(SurfaceMouse, EveryButtonActsAlike) {
    struct Case {
        Qt::MouseButton button;
        Qt::KeyboardModifiers keys;
        int want_button, want_shift;
    } cases[] = {
        {Qt::LeftButton, Qt::NoModifier, 1, 0},
        {Qt::RightButton, Qt::NoModifier, 2, 0},
        {Qt::MiddleButton, Qt::AltModifier, 4, 4},
        {Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want_button);
        calls.clear();
        QTest::mousePress(window.windowHandle(), c.button, c.keys, InWindow(10, 20));
        QTest::mouseRelease(window.windowHandle(), c.button, c.keys, InWindow(11, 21));
        EXPECT_EQ(Held(calls), Calls({{'D', c.want_button, c.want_shift, 10, 20},
                                      {'M', c.want_button, c.want_shift, 11, 21},
                                      {'U', c.want_button, c.want_shift, 11, 21}}));
    }
}

TEST_F(SurfaceMouse, MovesWithoutAButtonPassOnToo) {
    QTest::mouseMove(window.windowHandle(), InWindow(200, 210));
    QTest::mouseMove(window.windowHandle(), InWindow(201, 215));
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), (MouseCall{'M', 0, 0, 201, 215}));
}

TEST_F(SurfaceMouse, AReleaseOutsideTheSurfaceStillRaisesMouseUp) {
    QWindow* w = window.windowHandle();
    QTest::mousePress(w, Qt::LeftButton, {}, InWindow(50, 60));
    QTest::mouseMove(w, QPoint(690, 695));  // past the surface's right and bottom edges
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(690, 695));
    EXPECT_EQ(Held(calls),
              Calls({{'D', 1, 0, 50, 60}, {'M', 1, 0, 670, 665}, {'U', 1, 0, 670, 665}}));

    calls.clear();
    QTest::mousePress(w, Qt::RightButton, {}, InWindow(5, 5));
    QTest::mouseRelease(w, Qt::RightButton, {}, InWindow(-40, -50));  // outside the window
    EXPECT_EQ(Held(calls),
              Calls({{'D', 2, 0, 5, 5}, {'M', 2, 0, -40, -50}, {'U', 2, 0, -40, -50}}));
}

TEST_F(SurfaceMouse, ADoubleClickIsTwoPressesAndTwoReleases) {
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, InWindow(40, 40));
    EXPECT_EQ(
        Held(calls),
        Calls(
            {{'D', 1, 0, 40, 40}, {'U', 1, 0, 40, 40}, {'D', 1, 0, 40, 40}, {'U', 1, 0, 40, 40}}));
}

TEST_F(SurfaceMouse, APressThatCannotEndHereEndsAtOnce) {
    struct Case {
        const char* what;
        std::function<void(DrawingSurface&)> interrupt;
    } cases[] = {
        {"disabled", [](DrawingSurface& s) { s.SetEnabled(false); }},
        {"hidden", [](DrawingSurface& s) { s.hide(); }},
        {"released elsewhere",
         [](DrawingSurface& s) {
             QMouseEvent move(QEvent::MouseMove, QPointF(80, 90), s.mapToGlobal(QPointF(80, 90)),
                              Qt::NoButton, Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(&s, &move);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        surface->SetEnabled(true);
        surface->show();
        calls.clear();
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, InWindow(70, 75));
        c.interrupt(*surface);
        calls = Held(calls);
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[0], (MouseCall{'D', 1, 0, 70, 75}));
        EXPECT_EQ(calls[1].kind, 'U');
        EXPECT_EQ(calls[1].button, 1);
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, InWindow(70, 75));
        calls = Held(calls);
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [](const MouseCall& m) { return m.kind == 'U'; }),
                  1);
    }
}

TEST_F(SurfaceMouse, ADisabledSurfaceRaisesNothing) {
    surface->SetEnabled(false);
    EXPECT_FALSE(surface->Enabled());
    QWindow* w = window.windowHandle();
    QTest::mousePress(w, Qt::LeftButton, {}, InWindow(100, 100));
    QTest::mouseMove(w, InWindow(120, 100));
    QTest::mouseRelease(w, Qt::LeftButton, {}, InWindow(120, 100));
    QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_TRUE(calls.empty());

    surface->SetEnabled(true);
    QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(calls, Calls({{'D', 2, 0, 10, 10}, {'U', 2, 0, 10, 10}}));
}

}  // namespace
}  // namespace ostrane

namespace ostrane {
namespace {

// The device pixels of the surface as shown: '#' for the colour, '.' for the background.
Art Shown(const QImage& shown, int x0, int y0, int w, int h, QRgb colour) {
    Art art;
    for (int y = y0; y < y0 + h; ++y) {
        std::string line;
        for (int x = x0; x < x0 + w; ++x) {
            const QRgb p = shown.pixel(x, y) & 0xFFFFFF;
            line += p == (colour & 0xFFFFFF) ? '#' : (p == 0xC0FFC0 ? '.' : '?');
        }
        art.push_back(line);
    }
    return art;
}

// On a screen of twice the density (ctest runs this suite with QT_SCALE_FACTOR=2) the picture
// is kept at the screen's density while every coordinate stays in surface pixels.
class SurfaceAtDoubleDensity : public ::testing::Test {
  protected:
    void SetUp() override {
        surface.resize(100, 100);
        surface.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
        if (surface.devicePixelRatioF() != 2.0) GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
        surface.Cls();
    }

    DrawingSurface surface;
};

TEST_F(SurfaceAtDoubleDensity, MarkersAndLinesAreDrawnAtTheScreensDensity) {
    surface.SetDrawWidth(3);
    surface.Circle(20, 20, 1, kRed);
    surface.SetDrawWidth(1);
    surface.Line(5, 30, 50, 30, kBlack);
    EXPECT_EQ(surface.ScaleWidth(), 100.0f);

    const QImage shown = surface.grab().toImage();
    ASSERT_EQ(shown.width(), 200);
    // The dot is centred on surface pixel (20, 20), device pixels 40 and 41 each way.
    EXPECT_EQ(Shown(shown, 35, 35, 12, 12, qRgb(255, 0, 0)), Art({
                                                                 "............",
                                                                 "....####....",
                                                                 "..########..",
                                                                 "..########..",
                                                                 ".##########.",
                                                                 ".##########.",
                                                                 ".##########.",
                                                                 ".##########.",
                                                                 "..########..",
                                                                 "..########..",
                                                                 "....####....",
                                                                 "............",
                                                             }));
    // A line one surface pixel wide covers both device rows of its surface row.
    EXPECT_EQ(Shown(shown, 8, 59, 4, 4, qRgb(0, 0, 0)), Art({"....", "..##", "..##", "...."}));
    EXPECT_EQ(Shown(shown, 99, 59, 5, 4, qRgb(0, 0, 0)), Art({".....", "###..", "###..", "....."}));
    EXPECT_EQ(surface.Pixel(20, 20), kRed);
    EXPECT_EQ(surface.Pixel(50, 30), kBlack);
    EXPECT_EQ(surface.Pixel(51, 30), kPaleGreen);
}

TEST_F(SurfaceAtDoubleDensity, MousePositionsStayInSurfacePixels) {
    float x = 0, y = 0;
    QObject::connect(&surface, &DrawingSurface::MouseDown,
                     [&](int16_t, int16_t, float px, float py) {
                         x = px;
                         y = py;
                     });
    QTest::mousePress(&surface, Qt::LeftButton, {}, QPoint(30, 40));
    QTest::mouseRelease(&surface, Qt::LeftButton, {}, QPoint(30, 40));
    EXPECT_EQ(x, 30.0f);
    EXPECT_EQ(y, 40.0f);
}

}  // namespace
}  // namespace ostrane
