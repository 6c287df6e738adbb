// Heights and slopes in the real window: the menu items, the fills under the picture in the
// ramp's colours, the readout, and the picture as it was once both are off again.
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <vector>

#include "tests/ui/ui_fixture.h"
#include "ui/commands.h"

namespace ostrane {
namespace {

using namespace test;

// One section of two triangles over a square of 960: points 0 (0, 0) at z 0, 1 (960, 0) at z
// 12.5, 2 (0, 960) at z 5 and 3 (960, 960) at z 25; triangles 0-1-2 and 1-3-2. At zoom 3000 on
// the 625-pixel view, 960 units are 100 pixels: the corners at (312, 312), (412, 312),
// (312, 212) and (412, 212). A second section holds one triangle at z 100 off to the left.
std::unique_ptr<Airfield> Slope() {
    auto f = std::make_unique<Airfield>();
    f->numsections = 2;
    SectionRec& s = f->sections[0];
    s.texture = "grass";
    s.numpoints = 4;
    s.points[0] = {0, 0, 0};
    s.points[1] = {960, 0, 12.5f};
    s.points[2] = {0, 960, 5};
    s.points[3] = {960, 960, 25};
    s.numelements = 2;
    s.elements[0] = {0, 1, 2};
    s.elements[1] = {1, 3, 2};
    SectionRec& t = f->sections[1];
    t.texture = "apron";
    t.numpoints = 3;
    t.points[0] = {-1920, 0, 100};
    t.points[1] = {-960, 0, 100};
    t.points[2] = {-1920, 960, 100};
    t.numelements = 1;
    t.elements[0] = {0, 1, 2};
    return f;
}

class ShadingTest : public MainWindowTest {
  protected:
    QAction* Heights() { return window->commands()[Command::ShowHeights]; }
    QAction* Slopes() { return window->commands()[Command::ShowSlopes]; }
    Colour At(int x, int y) { return window->pic_airfield->Pixel(x, y); }
    std::vector<Colour> Picture() {
        std::vector<Colour> out;
        for (int y = 0; y < 625; ++y)
            for (int x = 0; x < 625; ++x)
                out.push_back(At(x, y));
        return out;
    }
    // The readout once a frame has passed: it keeps the display's pace.
    std::string Readout() {
        QTest::qWait(40);
        return window->Label_readout->text().toStdString();
    }
};

TEST_F(ShadingTest, HeightsFillEachTriangleByItsMeanUnderTheOutlinesAndOffLeavesTheOldPicture) {
    Load(*Slope());
    const std::vector<Colour> plain = Picture();
    EXPECT_EQ(At(330, 295), kPaleGreen);
    EXPECT_FALSE(Heights()->isChecked());
    EXPECT_FALSE(Slopes()->isChecked());

    Heights()->trigger();
    // The ramp from z 0 to 25 over the stops #2A788E #21918C #22A884 #44BF70 #7AD151 #BDDF26.
    // Triangle 0's mean 17.5 / 3 = 5.833 lies 0.2333 of the way: a sixth from the second stop
    // to the third, red 33.17, green 148.83, blue 138.67. Triangle 1's mean 42.5 / 3 = 14.167
    // lies 0.5667 of the way: five sixths from the third to the fourth, red 62.33, green
    // 187.17, blue 115.33.
    EXPECT_EQ(At(330, 295), 0x8B9521u);
    EXPECT_EQ(At(400, 225), 0x73BB3Eu);
    // The outlines and markers lie over the fills.
    EXPECT_EQ(At(362, 312), kBlack);  // on the side from (312, 312) to (412, 312)
    EXPECT_EQ(At(362, 262), kBlack);  // on the diagonal
    EXPECT_EQ(At(313, 310), kBlue);   // the selected point 0's marker, inside triangle 0
    EXPECT_EQ(At(411, 214), kRed);    // point 3's, inside triangle 1
    EXPECT_EQ(At(300, 295), kPaleGreen);

    Heights()->trigger();
    EXPECT_EQ(Picture(), plain);
}

TEST_F(ShadingTest, SlopesFillByTheSteepestGradeAndTakeThePlaceOfHeights) {
    Load(*Slope());
    const std::vector<Colour> plain = Picture();
    Heights()->trigger();
    Slopes()->trigger();
    EXPECT_TRUE(Slopes()->isChecked());
    EXPECT_FALSE(Heights()->isChecked());
    // Triangle 0 rises 12.5 along x and 5 along y over 960: 1.3021 and 0.5208 percent, a grade
    // of 1.4024. Triangle 1 rises 20 along x and 12.5 along y: 2.0833 and 1.3021, 2.4568, the
    // steepest and so the last stop. 1.4024 / 2.4568 = 0.5708 of the way: 0.8541 from the third
    // stop to the fourth, red 63.04, green 187.65, blue 114.92.
    EXPECT_EQ(At(330, 295), 0x73BC3Fu);
    EXPECT_EQ(At(400, 225), 0x26DFBDu);
    Heights()->trigger();
    EXPECT_FALSE(Slopes()->isChecked());
    EXPECT_EQ(At(330, 295), 0x8B9521u);
    Heights()->trigger();
    EXPECT_EQ(Picture(), plain);
}

TEST_F(ShadingTest, TheReadoutNamesTheRampsEndsAndTheHeightOfThePointUnderTheCursor) {
    Load(*Slope());
    DrawingSurface* view = window->pic_airfield;
    SendMouse(view, QEvent::MouseMove, {414, 310});  // within point 1's pick square
    EXPECT_EQ(Readout(), "x 979.2  y 19.2   zoom 3000");
    Heights()->trigger();
    EXPECT_EQ(Readout(), "x 979.2  y 19.2  z 12.5   zoom 3000   heights 0 .. 25");
    SendMouse(view, QEvent::MouseMove, {362, 262});  // no point within 25 units
    EXPECT_EQ(Readout(), "x 480  y 480   zoom 3000   heights 0 .. 25");
    Slopes()->trigger();
    SendMouse(view, QEvent::MouseMove, {312, 212});
    EXPECT_EQ(Readout(), "x 0  y 960  z 5   zoom 3000   grades 0 .. 2.5%");
    // Every section with Show All?: the ramp takes in the second section's z 100.
    Heights()->trigger();
    QTest::mouseClick(window->chk_allsec, Qt::LeftButton);
    EXPECT_EQ(Readout(), "zoom 3000   heights 0 .. 100");
    // Triangle 0's mean 5.833 now lies 0.0583 of the way: 0.2917 from the first stop to the
    // second, red 39.38, green 127.29, blue 141.42; the second section's triangle at z 100,
    // from x 112 to 212, is the last stop.
    EXPECT_EQ(At(330, 295), 0x8D7F27u);
    EXPECT_EQ(At(130, 295), 0x26DFBDu);
    Heights()->trigger();
    EXPECT_EQ(Readout(), "zoom 3000");
}

}  // namespace
}  // namespace ostrane
