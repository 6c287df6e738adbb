// The drawing surface: primitives read back pixel by pixel from the picture, and the mouse
// through real events.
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

#include "drawing_surface.h"

namespace ostrane {
namespace {

using Pixels = std::set<std::pair<int, int>>;
using Art = std::vector<std::string>;

// The picture around (x0, y0): '#' for the colour, '.' for the background, '?' for others.
Art Picture(const DrawingSurface& s, int x0, int y0, int w, int h, Colour colour) {
    Art art;
    for (int y = y0; y < y0 + h; ++y) {
        std::string line;
        for (int x = x0; x < x0 + w; ++x) {
            const Colour c = s.Pixel(x, y);
            // The colour asked for is tested first, so kPaleGreen itself would come out as '#'.
            // Rows of text let a failed comparison print both pictures.
            line += c == colour ? '#' : (c == kPaleGreen ? '.' : '?');
        }
        art.push_back(line);
    }
    return art;
}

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

// The textbook walk over the whole line, kept to the picture: the clipped line must have
// exactly these pixels. Pixel k along the major axis lies round-half-up(k * minor / major)
// along the minor one, walked from the end with the smaller major coordinate.
Pixels Walk(long x0, long y0, long x1, long y1, int w, int h) {
    const bool x_major = std::labs(x1 - x0) >= std::labs(y1 - y0);
    // Walking from the smaller end makes the pixels the same whichever way the line was given.
    if (x_major ? x1 < x0 : y1 < y0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const long major = x_major ? x1 - x0 : y1 - y0;
    const long minor = std::labs(x_major ? y1 - y0 : x1 - x0);
    const long step = (x_major ? y1 - y0 : x1 - x0) < 0 ? -1 : 1;
    Pixels pixels;
    // err is 2 * k * minor + major, less 2 * major for each step taken, so starting at major puts
    // the step at the half. For (10, 10) to (20, 14), major is 10 and minor 4: err goes 10, 18,
    // 26, and 26 reaches 20, so pixel 2 is the first one row down, at (12, 11).
    long err = major, offset = 0;
    for (long k = 0; k <= major; ++k) {
        const long a = (x_major ? x0 : y0) + k, b = (x_major ? y0 : x0) + step * offset;
        const long x = x_major ? a : b, y = x_major ? b : a;
        // Clipping is a plain test of each pixel and does not touch the walk. It costs a step for
        // every pixel of the full line, at most 70000 for the lines used here.
        if (x >= 0 && y >= 0 && x < w && y < h) pixels.insert({int(x), int(y)});
        err += 2 * minor;
        if (err >= 2 * major) {
            err -= 2 * major;
            ++offset;
        }
    }
    return pixels;
}

// Gives each test a cleared surface that is not shown, so drawing is read back through Pixel
// without a paint event; tests of painting call show themselves.
class Surface : public ::testing::Test {
  protected:
    void SetUp() override {
        surface.resize(625, 625);
        surface.Cls();
    }

    DrawingSurface surface;
};

// After the resize the line runs along the last row to the last column, so Pixel(399, 299) shows
// that the picture has the new size too, not just the reported scale.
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
    // Nothing is drawn on this surface and Cls is not called, so it shows the background a new
    // picture starts with.
    DrawingSurface fresh;
    fresh.resize(625, 625);
    EXPECT_TRUE(Drawn(fresh, kBlack).empty());

    surface.SetDrawWidth(3);
    surface.Circle(300, 300, 1, kBlack);
    surface.SetDrawWidth(1);
    surface.Line(0, 0, 624, 624, kBlack);
    // Without this check the test would also pass if drawing did nothing.
    ASSERT_FALSE(Drawn(surface, kBlack).empty());
    surface.Cls();
    EXPECT_TRUE(Drawn(surface, kBlack).empty());
    // Drawn compares with kPaleGreen, whatever its value; this literal fixes the colour itself.
    EXPECT_EQ(surface.Pixel(0, 0), 0xC0FFC0u);
}

// The pen reaches 1.5 to both sides of the radius, so it covers the centre and goes out to 2.5: a
// dot 5 pixels wide with no hole. Its 5 by 5 square less the four corners is 21 pixels.
TEST_F(Surface, ARadiusOneCircleWithAPenThreeWideIsASolidDot) {
    surface.SetDrawWidth(3);
    surface.Circle(100, 200, 1, kRed);
    EXPECT_EQ(Picture(surface, 97, 197, 7, 7, kRed), Art({
                                                         ".......",
                                                         "..###..",
                                                         ".#####.",
                                                         ".#####.",
                                                         ".#####.",
                                                         "..###..",
                                                         ".......",
                                                     }));
    EXPECT_EQ(Drawn(surface, kRed).size(), 21u);
}

// Here the pen covers the radii from 0.5 to 3.5: the mark is 7 pixels wide, and only the centre
// pixel stays open.
TEST_F(Surface, ARadiusTwoCircleWithAPenThreeWideIsARing) {
    surface.SetDrawWidth(3);
    surface.Circle(50, 60, 2, kBlue);
    EXPECT_EQ(Picture(surface, 46, 56, 9, 9, kBlue), Art({
                                                         ".........",
                                                         "...###...",
                                                         "..#####..",
                                                         ".#######.",
                                                         ".###.###.",
                                                         ".#######.",
                                                         "..#####..",
                                                         "...###...",
                                                         ".........",
                                                     }));
}

// The outline passes through (310, 300) and (300, 290). The pixel just outside, the one two
// further in and the centre keep the background, so nothing is filled.
TEST_F(Surface, AThinCircleIsItsOutlineOnly) {
    surface.SetDrawWidth(1);
    surface.Circle(300, 300, 10, kBlack);
    EXPECT_EQ(surface.Pixel(300, 300), kPaleGreen);
    EXPECT_EQ(surface.Pixel(310, 300), kBlack);
    EXPECT_EQ(surface.Pixel(300, 290), kBlack);
    EXPECT_EQ(surface.Pixel(311, 300), kPaleGreen);
    EXPECT_EQ(surface.Pixel(308, 300), kPaleGreen);
}

// Of the seven circles only the two at the corners may leave pixels, 12 and 8, and the final count
// proves that the others left none. The quarter ring keeps its open centre at (0, 0). The huge
// circles are centred on the surface, but their outlines lie far beyond it and the inside is not
// filled.
TEST_F(Surface, MarkersAtAndBeyondTheEdgesAreClipped) {
    surface.SetDrawWidth(3);
    surface.Circle(0, 0, 2, kBlue);
    surface.Circle(624, 624, 1, kBlue);
    surface.Circle(-1e9f, 300, 1, kBlue);
    surface.Circle(300, 3e38f, 2, kBlue);
    surface.Circle(std::numeric_limits<float>::quiet_NaN(), 5, 1, kBlue);
    surface.Circle(312, 312, 1e6f, kBlue);  // its outline passes far outside
    surface.Circle(312, 312, 1e30f, kBlue);
    EXPECT_EQ(Picture(surface, 0, 0, 5, 5, kBlue), Art({
                                                       ".###.",
                                                       "####.",
                                                       "###..",
                                                       "##...",
                                                       ".....",
                                                   }));
    EXPECT_EQ(Picture(surface, 622, 622, 3, 3, kBlue), Art({".##", "###", "###"}));
    EXPECT_EQ(Drawn(surface, kBlue).size(), 12u + 8u);
}

// In the steep line x moves by 2 over 7 rows, so row k lies at k * 2 / 7 rounded: 0.57 at k = 2
// gives the first step and 1.71 at k = 6 the second. Both end pixels belong to the line.
TEST_F(Surface, ThinLinesAreBresenhamRunsWithBothEnds) {
    struct Case {
        const char* what;
        float x1, y1, x2, y2;
        Pixels want;
    } cases[] = {
        {"shallow",
         10,
         10,
         20,
         14,
         {{10, 10},
          {11, 10},
          {12, 11},
          {13, 11},
          {14, 12},
          {15, 12},
          {16, 12},
          {17, 13},
          {18, 13},
          {19, 14},
          {20, 14}}},
        {"shallow, drawn backwards",
         20,
         14,
         10,
         10,
         {{10, 10},
          {11, 10},
          {12, 11},
          {13, 11},
          {14, 12},
          {15, 12},
          {16, 12},
          {17, 13},
          {18, 13},
          {19, 14},
          {20, 14}}},
        {"steep", 5, 5, 7, 12, {{5, 5}, {5, 6}, {6, 7}, {6, 8}, {6, 9}, {6, 10}, {7, 11}, {7, 12}}},
        {"rising diagonal", 10, 20, 14, 16, {{10, 20}, {11, 19}, {12, 18}, {13, 17}, {14, 16}}},
        {"horizontal", 3, 4, 8, 4, {{3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}}},
        {"vertical", 9, 6, 9, 2, {{9, 2}, {9, 3}, {9, 4}, {9, 5}, {9, 6}}},
        {"a single point", 30, 30, 30, 30, {{30, 30}}},
    };
    surface.SetDrawWidth(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        surface.Cls();
        surface.Line(c.x1, c.y1, c.x2, c.y2, kBlack);
        EXPECT_EQ(Drawn(surface, kBlack), c.want);
    }
}

// Cutting a line at the edge must not shift the rest of it. The first line goes 17 rows in 40000
// columns, so at x = 0 it is 8.5 rows along, which rounds up to y = 309; restarting the walk from
// a rounded edge point could put later steps in other columns.
TEST_F(Surface, LinesReachingOffTheSurfaceKeepTheirPixelsInside) {
    struct Case {
        const char* what;
        long x1, y1, x2, y2;
    } cases[] = {
        {"shallow across", -20000, 300, 20000, 317}, {"through a corner", -5000, -7000, 9000, 9100},
        {"steep across", 310, -30000, 290, 40000},   {"falling diagonal", 700, -50, -50, 700},
        {"in from the left", -333, 17, 200, 601},    {"entirely above", -100, -100, 700, -1},
        {"entirely left", -100, -100, -10, 700},
    };
    surface.SetDrawWidth(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        surface.Cls();
        surface.Line(float(c.x1), float(c.y1), float(c.x2), float(c.y2), kBlack);
        EXPECT_EQ(Drawn(surface, kBlack), Walk(c.x1, c.y1, c.x2, c.y2, 625, 625));
    }
}

TEST_F(Surface, LinesWithEndsFarOutAreClippedWithoutTrouble) {
    // One more than a 32-bit signed integer can hold, and exact as a float.
    const float big = 2147483648.0f;  // 2^31
    Pixels row100, diagonal, row5;
    for (int i = 0; i < 625; ++i) {
        row100.insert({i, 100});
        diagonal.insert({i, i});
        row5.insert({i, 5});
    }
    // Finite ends still give the full row, even at 3e38; an end that is NaN or infinite makes the
    // whole line vanish.
    struct Case {
        const char* what;
        float x1, y1, x2, y2;
        Pixels want;
    } cases[] = {
        {"horizontal, 32-bit ends", -big, 100, big, 100, row100},
        {"diagonal, 32-bit ends", -big, -big, big, big, diagonal},
        {"horizontal, ends at the float limit", 3e38f, 5, -3e38f, 5, row5},
        {"outside, 32-bit ends", -big, -1, big, -1, {}},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 5, 10, 5, {}},
        {"infinite", -std::numeric_limits<float>::infinity(), 5, 10, 5, {}},
    };
    surface.SetDrawWidth(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        surface.Cls();
        surface.Line(c.x1, c.y1, c.x2, c.y2, kBlack);
        EXPECT_EQ(Drawn(surface, kBlack), c.want);
    }
}

// The pen also sticks out by one pixel beyond each end: columns 99 to 201 and rows 99 to 101 make
// 103 by 3 pixels.
TEST_F(Surface, AWidePenDrawsAThickLine) {
    surface.SetDrawWidth(3);
    surface.Line(100, 100, 200, 100, kBlack);
    EXPECT_EQ(Picture(surface, 97, 97, 4, 7, kBlack),
              Art({"....", "....", "..##", "..##", "..##", "....", "...."}));
    EXPECT_EQ(Picture(surface, 199, 97, 5, 7, kBlack),
              Art({".....", ".....", "###..", "###..", "###..", ".....", "....."}));
    EXPECT_EQ(Drawn(surface, kBlack).size(), 103u * 3u);
    // Along the screen's edge only the inside part of the pen is drawn.
    surface.Cls();
    surface.Line(-50, 0, 700, 0, kBlack);
    // The pen covers rows -1 to 1 there, of which 0 and 1 are on the surface.
    EXPECT_EQ(Drawn(surface, kBlack).size(), 625u * 2u);
}

TEST_F(Surface, PaintingShowsThePicture) {
    surface.SetDrawWidth(3);
    surface.Circle(100, 200, 1, kRed);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    // grab has the widget paint itself, so this tests the painting and not the stored picture that
    // Pixel reads. (102, 202) is the cut corner of the dot's square. The positions are device
    // pixels and match surface pixels at a pixel ratio of 1.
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
        // False passes the event on, so the widget still paints.
        return false;
    }
};

TEST_F(Surface, RepaintsCoverWhatWasClearedAndEverythingDrawnSince) {
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    surface.SetDrawWidth(3);
    surface.Circle(100, 100, 1, kRed);
    // Lets the paint of the first dot finish before the spy starts to collect.
    QTest::qWait(20);
    PaintSpy spy(&surface);
    // The repaint of one redraw is asked for, and a second redraw comes before it is done.
    surface.Cls();
    surface.Circle(300, 300, 1, kRed);
    // Delivers just the queued calls waiting for the surface, not the paint events, so the second
    // redraw falls between the request for a repaint and the repaint itself.
    QCoreApplication::sendPostedEvents(&surface, QEvent::MetaCall);
    surface.Cls();
    surface.Circle(500, 500, 1, kRed);
    QTest::qWait(20);
    // The first two dots were cleared and the third is new, so all three places need a repaint.
    // (502, 502) is the corner of the last dot's square, which stays background but belongs to the
    // area drawn.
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
    // button is 1 for left, 2 for right and 4 for middle; shift adds up 1 for Shift, 2 for Control
    // and 4 for Alt.
    int button, shift;
    float x, y;
    bool operator==(const MouseCall&) const = default;
};

// googletest prints a failed comparison of calls through this operator.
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
        // The window is the parent and deletes the surface, so the fixture must not.
        surface = new DrawingSurface(&window);
        // The offset of (20, 30) makes window and surface positions differ, so mixing them up
        // would show.
        surface->setGeometry(20, 30, 625, 625);
        // Makes one handler per signal, each adding its letter to the same list, so the list keeps
        // the order across the three signals.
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
        // Showing a window under the pointer can already cause moves.
        calls.clear();
    }

    // A surface position in the window, for events that come through the window as a
    // person's do.
    QPoint InWindow(int x, int y) const { return surface->mapTo(&window, QPoint(x, y)); }

    QWidget window;
    DrawingSurface* surface = nullptr;
    Calls calls;
};

// The events go straight to the widget, in its own coordinates. The shift state is that of each
// event and not of the press: 1 for Shift, 0 for the move and 2 for Control at the release.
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
        // Releasing one pixel away makes Qt send a move first, with the button still held, which
        // is the 'M' in the expected calls.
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
    // Only the last call is compared, so extra moves on the way do no harm.
    EXPECT_EQ(calls.back(), (MouseCall{'M', 0, 0, 201, 215}));
}

TEST_F(SurfaceMouse, AReleaseOutsideTheSurfaceStillRaisesMouseUp) {
    QWindow* w = window.windowHandle();
    QTest::mousePress(w, Qt::LeftButton, {}, InWindow(50, 60));
    // Window position (690, 695) less the offset (20, 30) is (670, 665) on the surface, beyond its
    // 625 pixels. The surface still gets it because Qt sends the mouse to the widget that took the
    // press until the button is up.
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

// Qt reports the second press as a double-click event of its own, so it has to be turned into a
// MouseDown or the list would hold one press and two releases.
TEST_F(SurfaceMouse, ADoubleClickIsTwoPressesAndTwoReleases) {
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, InWindow(40, 40));
    EXPECT_EQ(
        Held(calls),
        Calls(
            {{'D', 1, 0, 40, 40}, {'U', 1, 0, 40, 40}, {'D', 1, 0, 40, 40}, {'U', 1, 0, 40, 40}}));
}

// A drag whose release may not arrive must be closed by the surface itself, with exactly one
// MouseUp. That is so when it is disabled, when it is hidden, and when a move comes in with no
// button down, which means the release went elsewhere.
TEST_F(SurfaceMouse, APressThatCannotEndHereEndsAtOnce) {
    struct Case {
        const char* what;
        std::function<void(DrawingSurface&)> interrupt;
    } cases[] = {
        {"disabled", [](DrawingSurface& s) { s.SetEnabled(false); }},
        {"hidden", [](DrawingSurface& s) { s.hide(); }},
        {"released elsewhere",
         [](DrawingSurface& s) {
             // The move is built by hand because it must say that no button is down although the
             // press has had no release yet.
             QMouseEvent move(QEvent::MouseMove, QPointF(80, 90), s.mapToGlobal(QPointF(80, 90)),
                              Qt::NoButton, Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(&s, &move);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left the surface disabled or hidden.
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
        // The real release comes after the press has been closed and must not raise a second
        // MouseUp.
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, InWindow(70, 75));
        calls = Held(calls);
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [](const MouseCall& m) { return m.kind == 'U'; }),
                  1);
    }
}

// Both ways in are tried, through the window and straight to the surface. The click after enabling
// again shows that the handlers were still connected and that no half-finished press was left
// behind.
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
        // Skipped, not failed, at another density, since the expected pictures hold for a ratio of
        // 2 only. The ratio is read once the window is up, as it depends on the screen.
        if (surface.devicePixelRatioF() != 2.0) GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
        surface.Cls();
    }

    DrawingSurface surface;
};

// The dot is 10 device pixels wide, twice the 5 of the plain one, but with a finer edge: its top
// row has 4 pixels, where a doubled picture would start with two rows of 6.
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
    // Surface pixel 50 covers device columns 100 and 101, so the line ends after 101.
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
    // The position must arrive as (30, 40), not as the device position (60, 80).
    QTest::mousePress(&surface, Qt::LeftButton, {}, QPoint(30, 40));
    QTest::mouseRelease(&surface, Qt::LeftButton, {}, QPoint(30, 40));
    EXPECT_EQ(x, 30.0f);
    EXPECT_EQ(y, 40.0f);
}

}  // namespace
}  // namespace ostrane
