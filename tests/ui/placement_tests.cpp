// Where the main window first opens. Each case runs on a screen of its own (a 1280 x 1024
// screen whose area starts at (200, 100), at display scale 1 and at 2, and a 1024 x 768 one),
// set up by the test command; each checks first that its screen is the one it is about.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "ui/frm_main.h"

namespace ostrane {
namespace {

struct Opened {
    QRect area, frame, load;
    QSize design;       // the window's contents at their design size
    bool across, down;  // which scroll bars show
    QSize least;        // the window's minimum size
    QSize client;       // its size, without the frame
};

// The cases need the screen the test command sets up; run by hand on another, they skip.
bool OnTheTestScreen() {
    return qEnvironmentVariable("QT_QPA_PLATFORM").contains(QLatin1String("configfile="));
}

// With "Large Plan View" on from the start, as a user who left it on opens the editor, the
// window keeps a minimum size, which must not keep it from its place.
Opened OpenWindow(bool large = false) {
    frm_main window;
    if (large) window.commands()[Command::LargePlanView]->setChecked(true);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    return {window.screen()->availableGeometry(),
            window.frameGeometry(),
            QRect(window.cmd_Load->mapToGlobal(QPoint(0, 0)), window.cmd_Load->size()),
            window.findChild<QWidget*>(QStringLiteral("form"))->size(),
            window.scr_form->horizontalScrollBar()->isVisible(),
            window.scr_form->verticalScrollBar()->isVisible(),
            window.minimumSize(),
            window.size()};
}

TEST(Placement, OnAScreenLargeEnoughTheWindowOpensCentredOnIt) {
    if (!OnTheTestScreen()) GTEST_SKIP() << "needs the screen that ctest sets up";
    const Opened w = OpenWindow();
    ASSERT_EQ(w.area.topLeft(), QPoint(200, 100));
    ASSERT_TRUE(w.area.width() >= w.frame.width() && w.area.height() >= w.frame.height());
    EXPECT_LE(std::abs(w.frame.center().x() - w.area.center().x()), 1);
    EXPECT_LE(std::abs(w.frame.center().y() - w.area.center().y()), 1);
    EXPECT_TRUE(w.area.contains(w.frame));
    EXPECT_FALSE(w.across);
    EXPECT_FALSE(w.down);
}

// On a screen less tall than the window, but wide enough, it opens at the top of the screen,
// centred across, and its contents scroll only downwards: the window is wider by the scroll
// bar, so that nothing needs to scroll across.
TEST(Placement, OnAScreenTooShortTheWindowOpensAtTheTopAndScrollsOnlyDown) {
    if (!OnTheTestScreen()) GTEST_SKIP() << "needs the screen that ctest sets up";
    const Opened w = OpenWindow();
    ASSERT_EQ(w.area, QRect(0, 0, 1024, 768));
    ASSERT_TRUE(w.area.width() > w.design.width() && w.area.height() < w.design.height());
    EXPECT_EQ(w.frame.top(), 0);
    EXPECT_EQ(w.frame.bottom(), 767);
    EXPECT_LE(std::abs(w.frame.left() - (1023 - w.frame.right())), 1);
    EXPECT_GT(w.frame.width(), w.design.width());
    EXPECT_TRUE(w.down);
    EXPECT_FALSE(w.across);
}

// At display scale 2 the window's design is larger than the screen both ways: it opens at the
// top left of the screen's area, cut to the area with its contents scrolling, so that its title
// bar and "Load Airfield" are on the screen.
TEST(Placement, OnAScreenTooSmallTheWindowOpensAtTheTopLeftOfItsArea) {
    if (!OnTheTestScreen()) GTEST_SKIP() << "needs the screen that ctest sets up";
    const Opened w = OpenWindow();
    ASSERT_EQ(w.area.topLeft(), QPoint(200, 100));
    ASSERT_TRUE(w.area.width() < w.design.width() && w.area.height() < w.design.height());
    EXPECT_EQ(w.frame.topLeft(), w.area.topLeft());
    EXPECT_TRUE(w.area.contains(w.frame));
    EXPECT_TRUE(w.area.contains(w.load));
    EXPECT_TRUE(w.across);
    EXPECT_TRUE(w.down);
}

// The same screens with "Large Plan View" on: the window takes the same first place, and its
// minimum size is its design as far as the screen holds it, never more than its first place.
TEST(Placement, OnAScreenLargeEnoughWithLargePlanViewTheWindowOpensCentredAtItsDesign) {
    if (!OnTheTestScreen()) GTEST_SKIP() << "needs the screen that ctest sets up";
    const Opened plain = OpenWindow();
    const Opened w = OpenWindow(true);
    EXPECT_EQ(w.frame, plain.frame);
    // At its design size, which is its minimum.
    EXPECT_EQ(w.client, plain.client);
    EXPECT_EQ(w.least, w.client);
}

TEST(Placement, OnAScreenTooShortWithLargePlanViewTheWindowStillFits) {
    if (!OnTheTestScreen()) GTEST_SKIP() << "needs the screen that ctest sets up";
    const Opened plain = OpenWindow();
    const Opened w = OpenWindow(true);
    ASSERT_EQ(w.area, QRect(0, 0, 1024, 768));
    EXPECT_EQ(w.frame, plain.frame);
    EXPECT_TRUE(w.area.contains(w.frame));
    EXPECT_LE(w.least.height(), w.client.height());
    EXPECT_TRUE(w.down);
}

TEST(Placement, OnAScreenTooSmallWithLargePlanViewTheWindowStillFits) {
    if (!OnTheTestScreen()) GTEST_SKIP() << "needs the screen that ctest sets up";
    const Opened plain = OpenWindow();
    const Opened w = OpenWindow(true);
    EXPECT_EQ(w.frame, plain.frame);
    EXPECT_TRUE(w.area.contains(w.frame));
    EXPECT_TRUE(w.area.contains(w.load));
    EXPECT_LE(w.least.width(), w.client.width());
    EXPECT_LE(w.least.height(), w.client.height());
}

}  // namespace
}  // namespace ostrane
