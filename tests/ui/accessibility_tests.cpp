// What a screen reader is told: every control that takes the focus in the main window and the
// two value dialogs has a name, through the same accessible interface the desktop's
// accessibility bridge reads, and the two grids expose their cells.
#include <QAccessible>
#include <QAccessibleTableInterface>

#include "tests/ui/ui_fixture.h"
#include "ui/frm_element.h"
#include "ui/frm_point.h"

namespace ostrane {
namespace {

using namespace test;

// The widgets of a window that take the focus and are shown with it; what Tab and the mouse
// can reach.
std::vector<QWidget*> Focusable(QWidget* window) {
    std::vector<QWidget*> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->focusPolicy() != Qt::NoFocus && !w->isHidden() && w->window() == window)
            found.push_back(w);
    }
    return found;
}

QString AnnouncedName(QWidget* w) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
}

class AccessibilityTest : public MainWindowTest {};

TEST_F(AccessibilityTest, EveryFocusableControlOfEveryWindowHasAName) {
    std::vector<QWidget*> windows = {window.get(), &window->PointDialog(),
                                     &window->ElementDialog()};
    std::size_t checked = 0;
    for (QWidget* w : windows) {
        for (QWidget* control : Focusable(w)) {
            ++checked;
            EXPECT_FALSE(control->accessibleName().trimmed().isEmpty())
                << w->objectName().toStdString() << ": " << control->objectName().toStdString()
                << " (" << control->metaObject()->className() << ") has no accessible name";
            EXPECT_EQ(AnnouncedName(control), control->accessibleName())
                << control->objectName().toStdString();
        }
    }
    // At least the 25 controls of the main window that take the focus today, 6 of the point
    // dialog and 5 of the element dialog: the check is not over an empty list.
    EXPECT_GE(checked, 36u);
}

TEST_F(AccessibilityTest, ControlsWhoseCaptionDoesNotSayWhatTheyAreAreNamed) {
    const std::pair<QWidget*, const char*> names[] = {
        {window->txt_texture, "Texture name"},
        {window->txt_sections, "Number of sections"},
        {window->txt_currsec, "Current section"},
        {window->hscr_currsec, "Section"},
        {window->txt_points, "Number of points"},
        {window->txt_elements, "Number of elements"},
        {window->flx_points, "Points"},
        {window->flx_elements, "Elements"},
        {window->pic_airfield, "Plan view"},
        {window->cmd_u, "Pan up"},
        {window->cmd_l, "Pan left"},
        {window->cmd_c, "Centre the view"},
        {window->cmd_r, "Pan right"},
        {window->cmd_d, "Pan down"},
        {window->cmd_zoomin, "Zoom in"},
        {window->cmd_zoomout, "Zoom out"},
        {window->cmd_elem_delete, "Delete Element"},
    };
    for (const auto& [w, name] : names) {
        EXPECT_EQ(AnnouncedName(w), name) << w->objectName().toStdString();
    }
    EXPECT_EQ(AnnouncedName(window->PointDialog().txt_xmap), "X map point");
    EXPECT_EQ(AnnouncedName(window->ElementDialog().txt_3), "Point 3");
}

TEST_F(AccessibilityTest, TheGridsExposeTheirCellsAndHeaders) {
    auto field = SmallAirfield(1, 3);
    field->sections[0].points[2] = PointRec{12.5f, -7.0f, 0.0f, 0.5f, 1.0f};
    Load(*field);
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(window->flx_points);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->role(), QAccessible::Table);
    QAccessibleTableInterface* table = grid->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->columnCount(), 4);
    EXPECT_EQ(table->columnDescription(0), "X");
    EXPECT_EQ(table->columnDescription(3), "Y_Map");
    // Point 2 (the third): x 12.5, y -7, map values floor(0.5 * 255) and floor(1 * 255).
    const char* want[] = {"12.5", "-7", "127", "255"};
    for (int c = 0; c < 4; ++c) {
        QAccessibleInterface* cell = table->cellAt(2, c);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name), want[c]) << "column " << c;
    }
    QAccessibleTableInterface* elements =
        QAccessible::queryAccessibleInterface(window->flx_elements)->tableInterface();
    ASSERT_NE(elements, nullptr);
    EXPECT_EQ(elements->rowCount(), 1);
    EXPECT_EQ(elements->columnDescription(1), "Point 2");
    EXPECT_EQ(elements->cellAt(0, 2)->text(QAccessible::Name), "2");
}

}  // namespace
}  // namespace ostrane
