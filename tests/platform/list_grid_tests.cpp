// The list grid through real mouse and key events: the behaviour the window's handlers rely on.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleHints>
#include <QTest>
#include <QToolTip>
#include <array>
#include <climits>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/list_grid.h"
#include "tests/support/events.h"

namespace ostrane {
namespace {

using test::DoubleClickAcross;

std::string CellName(int row, int col) {
    return std::to_string(row) + ":" + std::to_string(col);
}

std::string HeaderName(int col) {
    std::string name = "H";
    name += std::to_string(col);
    return name;
}

// Header texts as the window sets them, and every data cell named after itself.
void Fill(ListGrid& grid) {
    for (int c = 1; c < grid.Cols(); ++c)
        grid.SetTextMatrix(0, c, HeaderName(c));
    for (int r = 1; r < grid.Rows(); ++r) {
        for (int c = 0; c < grid.Cols(); ++c)
            grid.SetTextMatrix(r, c, CellName(r, c));
    }
}

// Each Click and DblClick with the Row and RowSel it saw.
struct Events {
    std::vector<std::string> seen;
    explicit Events(ListGrid& grid) {
        QObject::connect(&grid, &ListGrid::Click, [this, &grid] {
            seen.push_back("Click " + std::to_string(grid.Row()) + "/" +
                           std::to_string(grid.RowSel()));
        });
        QObject::connect(&grid, &ListGrid::DblClick, [this, &grid] {
            seen.push_back("DblClick " + std::to_string(grid.Row()) + "/" +
                           std::to_string(grid.RowSel()));
        });
    }
};

using Strings = std::vector<std::string>;
using Cells = std::set<std::pair<int, int>>;

// The centre of data cell (row, col) in the grid's viewport.
QPoint CellCentre(const ListGrid& grid, int row, int col) {
    return grid.visualRect(grid.model()->index(row - 1, col - 1)).center();
}

QPoint InWindow(const ListGrid& grid, QPoint viewport_pos) {
    return grid.viewport()->mapTo(grid.window(), viewport_pos);
}

Cells Highlighted(const ListGrid& grid) {
    Cells cells;
    const QAbstractItemModel* model = grid.model();
    const QBrush highlight = grid.palette().brush(QPalette::Active, QPalette::Highlight);
    for (int r = 0; r < model->rowCount(); ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            const QVariant background = model->data(model->index(r, c), Qt::BackgroundRole);
            if (background.isValid()) {
                EXPECT_EQ(background.value<QBrush>(), highlight);
                cells.insert({r + 1, c + 1});
            }
        }
    }
    return cells;
}

Cells Block(int top, int bottom, int left, int right) {
    Cells cells;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c)
            cells.insert({r, c});
    }
    return cells;
}

// A grid on screen, its size as on the window, with `rows` rows filled.
class ShownGrid : public ::testing::Test {
  protected:
    void Show(int rows) {
        grid.resize(337, 217);
        grid.SetRows(rows);
        Fill(grid);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    ListGrid grid{2, 5};
    Events events{grid};
};

TEST(ListGrid, StartsWithItsDesignRowsAndShowsRowZeroAndColumnZeroAsHeaders) {
    ListGrid points(2, 5), elements(2, 4);
    EXPECT_EQ(points.Rows(), 2);
    EXPECT_EQ(points.Cols(), 5);
    EXPECT_EQ(elements.Cols(), 4);
    EXPECT_EQ(points.Row(), 1);
    EXPECT_EQ(points.RowSel(), 1);
    EXPECT_EQ(points.model()->rowCount(), 1);
    EXPECT_EQ(points.model()->columnCount(), 4);

    points.SetTextMatrix(0, 1, "X");
    points.SetTextMatrix(0, 4, "Y_Map");
    points.SetTextMatrix(1, 0, "0");
    points.SetTextMatrix(1, 2, "12.5");
    points.SetTextMatrix(0, 0, "#");
    const QAbstractItemModel* model = points.model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "X");
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), "Y_Map");
    EXPECT_EQ(model->headerData(0, Qt::Vertical).toString(), "0");
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), "12.5");
    EXPECT_EQ(points.TextMatrix(0, 0), "#");
    EXPECT_EQ(points.TextMatrix(1, 2), "12.5");
    // Cells outside the matrix are neither stored nor an error.
    points.SetTextMatrix(2, 1, "nowhere");
    points.SetTextMatrix(0, 5, "nowhere");
    EXPECT_EQ(points.TextMatrix(2, 1), "");
    EXPECT_EQ(points.TextMatrix(-1, 0), "");
}

TEST(ListGrid, ChangingRowsKeepsTheHeaderAndTheSelectionWhileItRemains) {
    struct Case {
        const char* what;
        int rows_before, row, rowsel, rows_after, want_row, want_rowsel;
    } cases[] = {
        {"growing keeps both", 10, 3, 7, 20, 3, 7},
        {"the same count keeps both", 10, 4, 6, 10, 4, 6},
        {"shrinking above both keeps both", 10, 3, 7, 8, 3, 7},
        {"shrinking below RowSel puts it on the last data row", 10, 3, 9, 6, 3, 5},
        {"shrinking below both puts both on the last data row", 10, 8, 9, 4, 3, 3},
        {"no data rows leaves 0", 10, 3, 7, 1, 0, 0},
        {"data rows again name row 1", 1, 0, 0, 5, 1, 1},
        {"a zero count is the header alone", 6, 2, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListGrid grid(2, 5);
        grid.SetRows(c.rows_before);
        Fill(grid);
        grid.SetRow(c.row);
        grid.SetRowSel(c.rowsel);
        grid.SetRows(c.rows_after);

        const int rows = std::max(1, c.rows_after);
        EXPECT_EQ(grid.Rows(), rows);
        EXPECT_EQ(grid.model()->rowCount(), rows - 1);
        EXPECT_EQ(grid.Row(), c.want_row);
        EXPECT_EQ(grid.RowSel(), c.want_rowsel);
        for (int col = 1; col < grid.Cols(); ++col) {
            EXPECT_EQ(grid.TextMatrix(0, col), HeaderName(col));
        }
        for (int r = 1; r < rows; ++r) {
            const std::string want = r < c.rows_before ? CellName(r, 2) : "";
            EXPECT_EQ(grid.TextMatrix(r, 2), want) << "row " << r;
        }
    }
}

TEST(ListGrid, RowAndRowSelNeverNameTheHeaderWhileADataRowExists) {
    struct Case {
        int rows, set, want;
    } cases[] = {{10, 0, 1}, {10, -4, 1}, {10, 5, 5}, {10, 9, 9}, {10, 99, 9}, {1, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, set " << c.set);
        ListGrid grid(2, 5);
        grid.SetRows(c.rows);
        grid.SetRow(c.set);
        grid.SetRowSel(c.set);
        EXPECT_EQ(grid.Row(), c.want);
        EXPECT_EQ(grid.RowSel(), c.want);
    }
}

TEST(ListGrid, ColumnWidthsAreTwipsAtFifteenAPixel) {
    ListGrid grid(2, 5);
    grid.SetColWidth(0, 450);
    grid.SetColWidth(1, 1100);
    grid.SetColWidth(2, 1500);
    grid.resize(337, 217);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_EQ(grid.verticalHeader()->width(), 30);
    EXPECT_EQ(grid.columnWidth(0), 73);
    EXPECT_EQ(grid.columnWidth(1), 100);
}

TEST_F(ShownGrid, AClickOnADataCellMakesItsRowCurrentBeforeClick) {
    Show(10);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 4, 2));
    EXPECT_EQ(events.seen, Strings({"Click 4/4"}));
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_EQ(grid.RowSel(), 4);
    EXPECT_EQ(grid.ColSel(), 2);
    // Any button acts as a click.
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, CellCentre(grid, 6, 1));
    EXPECT_EQ(events.seen, Strings({"Click 4/4", "Click 6/6"}));
}

TEST_F(ShownGrid, ADoubleClickRaisesOneClickThenOneDblClickOnTheClickedRow) {
    Show(10);
    QSignalSpy qt_clicks(&grid, &QAbstractItemView::clicked);
    QSignalSpy qt_presses(&grid, &QAbstractItemView::pressed);
    QSignalSpy qt_double_clicks(&grid, &QAbstractItemView::doubleClicked);
    QSignalSpy qt_activations(&grid, &QAbstractItemView::activated);
    grid.SetRow(2);
    grid.SetRowSel(5);
    // Through the window, as a person's double click comes: Qt turns the second press into a
    // double-click event.
    QTest::mouseDClick(grid.windowHandle(), Qt::LeftButton, {},
                       InWindow(grid, CellCentre(grid, 7, 3)));
    EXPECT_EQ(events.seen, Strings({"Click 7/7", "DblClick 7/7"}));

    // The same four events handed to the widget one by one.
    events.seen.clear();
    const QPoint at = CellCentre(grid, 3, 1);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(events.seen, Strings({"Click 3/3", "DblClick 3/3"}));
    // Qt's own item-view signals stay silent.
    EXPECT_EQ(
        qt_clicks.count() + qt_presses.count() + qt_double_clicks.count() + qt_activations.count(),
        0);
}

// The two presses of a double click a few pixels apart, across the line between rows 8 and 9:
// the double click names row 8, which its first press made current, and leaves Row there.
TEST_F(ShownGrid, ADoubleClickWhosePressesStraddleTwoRowsNamesTheFirst) {
    Show(20);
    const QRect row8 = grid.visualRect(grid.model()->index(7, 1));
    const QPoint first(row8.center().x(), row8.bottom() - 1);
    const QPoint second(first.x(), row8.bottom() + 2);
    ASSERT_EQ(grid.indexAt(second).row() + 1, 9);
    ASSERT_LE(second.y() - first.y(), QGuiApplication::styleHints()->mouseDoubleClickDistance());
    DoubleClickAcross(grid.windowHandle(), InWindow(grid, first), InWindow(grid, second));
    EXPECT_EQ(events.seen, Strings({"Click 8/8", "DblClick 8/8"}));
    EXPECT_EQ(grid.Row(), 8);

    // A double click whose first press hit no data cell is a first click on its own row.
    events.seen.clear();
    grid.SetRows(6);
    const QRect last = grid.visualRect(grid.model()->index(4, 1));
    const QPoint under(last.center().x(), last.bottom() + 2), onto(under.x(), last.bottom() - 1);
    ASSERT_FALSE(grid.indexAt(under).isValid());
    DoubleClickAcross(grid.windowHandle(), InWindow(grid, under), InWindow(grid, onto));
    EXPECT_EQ(events.seen, Strings({"Click 5/5"}));
    EXPECT_EQ(grid.Row(), 5);
}

TEST_F(ShownGrid, ClicksOnTheHeadersOrBelowTheLastRowDoNothing) {
    Show(4);
    grid.SetRow(2);
    QHeaderView* top = grid.horizontalHeader();
    QHeaderView* side = grid.verticalHeader();
    QTest::mouseClick(top->viewport(), Qt::LeftButton, {},
                      QPoint(top->sectionViewportPosition(1) + 5, top->height() / 2));
    QTest::mouseDClick(side->viewport(), Qt::LeftButton, {},
                       QPoint(side->width() / 2, side->sectionViewportPosition(2) + 3));
    const QPoint below(CellCentre(grid, 3, 2).x(), grid.viewport()->height() - 3);
    ASSERT_FALSE(grid.indexAt(below).isValid());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, below);
    EXPECT_TRUE(events.seen.empty());
    EXPECT_EQ(grid.Row(), 2);
}

TEST_F(ShownGrid, TheCellsFromTheCurrentCellToRowSelAndColSelAreHighlighted) {
    Show(10);
    grid.SetRow(3);
    grid.SetRowSel(5);
    grid.SetColSel(4);
    // The current column starts at the first column after the fixed one.
    EXPECT_EQ(Highlighted(grid), Block(3, 5, 1, 4));

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 7, 2));
    EXPECT_EQ(Highlighted(grid), Block(7, 7, 2, 2));
    grid.SetColSel(grid.Cols() - 1);
    EXPECT_EQ(Highlighted(grid), Block(7, 7, 2, 4));
    grid.SetRowSel(6);
    EXPECT_EQ(Highlighted(grid), Block(6, 7, 2, 4));
    grid.SetRows(1);
    EXPECT_EQ(Highlighted(grid), Cells());
}

TEST_F(ShownGrid, RowKeysMoveTheCurrentRowAndRaiseClick) {
    Show(30);
    grid.SetRow(1);
    grid.SetRowSel(4);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.RowSel(), 2);
    QTest::keyClick(&grid, Qt::Key_End);
    QTest::keyClick(&grid, Qt::Key_Down);  // already on the last row: nothing
    QTest::keyClick(&grid, Qt::Key_Home);
    QTest::keyClick(&grid, Qt::Key_Up);  // already on the first row: nothing
    EXPECT_EQ(events.seen, Strings({"Click 2/2", "Click 29/29", "Click 1/1"}));
    QTest::keyClick(&grid, Qt::Key_PageDown);
    EXPECT_GT(grid.Row(), 2);
    EXPECT_GE(grid.Row(), grid.TopRow());
}

TEST_F(ShownGrid, ShiftExtendsTheRangeCtrlNamesARowAndMarkedRowsReplaceTheBlock) {
    Show(10);
    Strings other;
    QObject::connect(&grid, &ListGrid::RangeClick, [&] {
        other.push_back("Range " + std::to_string(grid.Row()) + "/" +
                        std::to_string(grid.RowSel()));
    });
    QObject::connect(&grid, &ListGrid::ToggleClick,
                     [&](int row) { other.push_back("Toggle " + std::to_string(row)); });
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 3, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(grid, 6, 1));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Up, Qt::ShiftModifier);
    // Ctrl+click names its row and moves neither end of the range.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(grid, 9, 1));
    EXPECT_EQ(events.seen, Strings({"Click 3/3"}));
    EXPECT_EQ(other, Strings({"Range 3/6", "Range 3/5", "Toggle 9"}));
    EXPECT_EQ(Highlighted(grid), Block(3, 5, 1, 1));
    // Marked rows are highlighted across every data column in place of the block.
    grid.SetMarkedRows({2, 5, 9, 40});
    Cells marked = Block(2, 2, 1, 4);
    for (int r : {5, 9})
        marked.merge(Block(r, r, 1, 4));
    EXPECT_EQ(Highlighted(grid), marked);
    grid.SetRows(6);  // row 9 has gone
    grid.SetMarkedRows({2, 5, 9});
    marked = Block(2, 2, 1, 4);
    marked.merge(Block(5, 5, 1, 4));
    EXPECT_EQ(Highlighted(grid), marked);
    grid.SetMarkedRows({});
    EXPECT_EQ(Highlighted(grid), Block(3, 5, 1, 1));
}

TEST_F(ShownGrid, TopRowBelowOneShowsTheFirstRowsAndBeyondTheLastShowsTheLastRows) {
    Show(101);
    grid.SetTopRow(INT_MAX);
    const int last_top = grid.TopRow();
    // The last possible top row shows the last row whole, one row less would not.
    const QRect last_row = grid.visualRect(grid.model()->index(99, 0));
    EXPECT_LE(last_row.bottom(), grid.viewport()->height());
    EXPECT_GT(last_top, 80);

    struct Case {
        int set, want;
    } cases[] = {{0, 1},
                 {-5, 1},
                 {INT_MIN, 1},
                 {1, 1},
                 {40, 40},
                 {last_top, last_top},
                 {last_top + 1, last_top},
                 {100, last_top},
                 {5000, last_top}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "TopRow set to " << c.set);
        grid.SetTopRow(c.set);
        EXPECT_EQ(grid.TopRow(), c.want);
        // TopRow is the first row shown whole.
        EXPECT_GE(grid.visualRect(grid.model()->index(c.want - 1, 0)).top(), 0);
        if (c.want > 1) {
            EXPECT_LT(grid.visualRect(grid.model()->index(c.want - 2, 0)).top(), 0);
        }
    }

    // Straight after a change of Rows, before the view has laid itself out again.
    grid.SetRows(51);
    grid.SetTopRow(30);
    EXPECT_EQ(grid.TopRow(), 30);
    grid.SetRows(1);
    grid.SetTopRow(3);
    EXPECT_EQ(grid.TopRow(), 1);
}

TEST_F(ShownGrid, ADisabledGridTakesNoInputAndRaisesNoEvents) {
    Show(10);
    grid.SetRow(2);
    grid.SetEnabled(false);
    EXPECT_FALSE(grid.Enabled());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 5, 2));
    QTest::mouseDClick(grid.windowHandle(), Qt::LeftButton, {},
                       InWindow(grid, CellCentre(grid, 6, 2)));
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_TRUE(events.seen.empty());
    EXPECT_EQ(grid.Row(), 2);

    grid.SetEnabled(true);
    EXPECT_TRUE(grid.Enabled());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 5, 2));
    EXPECT_EQ(events.seen, Strings({"Click 5/5"}));
}

QImage CellImage(const ListGrid& grid, int row, int col) {
    return grid.viewport()->grab(grid.visualRect(grid.model()->index(row - 1, col - 1))).toImage();
}

// A text too wide for its cell is cut in the middle at "…", keeping its sign, its first digits
// and its exponent, and the cell's tool tip holds it whole. Each time the column is just wide
// enough for the text expected, so one character more would not fit; and the cell is painted
// exactly as a cell holding that text.
TEST_F(ShownGrid, ATextTooWideForItsCellIsCutInTheMiddleAndWholeInItsTip) {
    Show(2);
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"1.234568E+07", "1.23…E+07"},
        {"1.234568E+07", "1.2…E+07"},
        {"1.234568E+07", "1.2345…E+07"},
        {"-1.234568E-07", "-1.2…E-07"},
        {"123456789", "123…789"},
        {"-255000000", "-25…000"},
        {"1500", "1500"},
    };
    const QFontMetrics fm(grid.font());
    const QModelIndex cell = grid.model()->index(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString shown = QString::fromUtf8(c.shown);
        grid.horizontalHeader()->resizeSection(0, fm.horizontalAdvance(shown) + 6);
        grid.SetTextMatrix(1, 1, c.text);
        EXPECT_EQ(grid.ShownText(1, 1).toStdString(), c.shown);
        const QVariant tip = grid.model()->data(cell, Qt::ToolTipRole);
        if (shown == QLatin1String(c.text)) {
            EXPECT_FALSE(tip.isValid());
        } else {
            EXPECT_EQ(tip.toString().toStdString(), c.text);
        }
        const QImage painted = CellImage(grid, 1, 1);
        grid.SetTextMatrix(1, 1, c.shown);
        EXPECT_EQ(CellImage(grid, 1, 1), painted);
    }

    // Resting the mouse on the cut cell shows the whole text.
    grid.horizontalHeader()->resizeSection(0, 40);
    grid.SetTextMatrix(1, 1, "1.234568E+07");
    const QPoint at = CellCentre(grid, 1, 1);
    QHelpEvent rest(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &rest);
    EXPECT_EQ(QToolTip::text().toStdString(), "1.234568E+07");
    QToolTip::hideText();
}

// The parts of a widget that its paint events covered.
class PaintedRegion : public QObject {
  public:
    explicit PaintedRegion(QWidget* watched) : watched_(watched) {
        watched->installEventFilter(this);
    }
    ~PaintedRegion() override { watched_->removeEventFilter(this); }
    QRegion painted;
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == watched_ && event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }

  private:
    QWidget* watched_;
};

// A drag's refill writes every row and changes few texts, a group drag's the x and y of every
// row: each refill's changed cells are told once it is done, one change for each run of rows,
// and only the changed cells in view repaint.
TEST_F(ShownGrid, ARefillRepaintsOnlyTheChangedCellsInViewAndTellsEachRunOfRowsOnce) {
    Show(257);
    grid.SetTopRow(40);
    QApplication::processEvents();
    QSignalSpy cells(grid.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy headers(grid.model(), &QAbstractItemModel::headerDataChanged);
    const auto rect = [&](int row, int col) {
        return grid.visualRect(grid.model()->index(row - 1, col - 1));
    };
    const auto refill = [&](const std::function<std::string(int, int)>& text) {
        for (int r = 1; r < grid.Rows(); ++r) {
            for (int c = 0; c < grid.Cols(); ++c)
                grid.SetTextMatrix(r, c, text(r, c));
        }
    };

    {
        PaintedRegion region(grid.viewport());
        Fill(grid);
        QApplication::processEvents();
        EXPECT_EQ(cells.count(), 0);
        EXPECT_EQ(region.paints, 0);
    }

    // A drag moves the pair of points of rows 42 and 43, and another point, far out of view,
    // has a new u.
    {
        PaintedRegion region(grid.viewport());
        refill([](int r, int c) {
            if ((r == 42 || r == 43) && (c == 1 || c == 2)) return "moved " + CellName(r, c);
            if (r == 200 && c == 3) return std::string("u");
            return CellName(r, c);
        });
        EXPECT_EQ(cells.count(), 0) << "told before the refill is done";
        QCoreApplication::sendPostedEvents(grid.model(), QEvent::MetaCall);
        ASSERT_EQ(cells.count(), 2);
        const auto span = [&](int k) {
            return std::array{
                cells[k][0].value<QModelIndex>().row(), cells[k][0].value<QModelIndex>().column(),
                cells[k][1].value<QModelIndex>().row(), cells[k][1].value<QModelIndex>().column()};
        };
        EXPECT_EQ(span(0), (std::array{41, 0, 42, 1}));
        EXPECT_EQ(span(1), (std::array{199, 2, 199, 2}));
        QApplication::processEvents();
        const QRegion moved = QRegion(rect(42, 1)) + rect(42, 2) + rect(43, 1) + rect(43, 2);
        EXPECT_EQ(region.painted.boundingRect(), moved.boundingRect());
        EXPECT_EQ(grid.TextMatrix(43, 2), "moved 43:2");
    }

    // A group drag changes x and y of every row: one change, and of the rows in view only their
    // x and y cells repaint.
    cells.clear();
    {
        PaintedRegion region(grid.viewport());
        refill([](int r, int c) {
            if (c == 1 || c == 2) return "all " + CellName(r, c);
            if (r == 200 && c == 3) return std::string("u");
            return CellName(r, c);
        });
        QCoreApplication::sendPostedEvents(grid.model(), QEvent::MetaCall);
        ASSERT_EQ(cells.count(), 1);
        EXPECT_EQ(cells[0][0].value<QModelIndex>(), grid.model()->index(0, 0));
        EXPECT_EQ(cells[0][1].value<QModelIndex>(), grid.model()->index(255, 1));
        QApplication::processEvents();
        int in_view = 0;
        for (int r = 1; r < grid.Rows(); ++r) {
            if (!grid.viewport()->rect().contains(rect(r, 1).center())) continue;
            ++in_view;
            for (int c = 1; c <= 4; ++c) {
                EXPECT_EQ(region.painted.contains(rect(r, c).center()), c <= 2)
                    << "row " << r << " column " << c;
            }
        }
        EXPECT_GE(in_view, 5);
    }
    EXPECT_EQ(headers.count(), 0);

    // Header texts changed in one refill reach the view as one change each way, once the
    // refill is done: all the fixed column's numbers of rows just added cost one change.
    grid.SetTextMatrix(0, 3, "Z");
    grid.SetTextMatrix(9, 0, "nine");
    grid.SetTextMatrix(20, 0, "twenty");
    EXPECT_EQ(headers.count(), 0);
    QCoreApplication::sendPostedEvents(grid.model(), QEvent::MetaCall);
    ASSERT_EQ(headers.count(), 2);
    EXPECT_EQ(headers[0][0].value<Qt::Orientation>(), Qt::Horizontal);
    EXPECT_EQ(headers[0][1].toInt(), 2);
    EXPECT_EQ(headers[0][2].toInt(), 2);
    EXPECT_EQ(headers[1][0].value<Qt::Orientation>(), Qt::Vertical);
    EXPECT_EQ(headers[1][1].toInt(), 8);
    EXPECT_EQ(headers[1][2].toInt(), 19);
    EXPECT_EQ(grid.model()->headerData(19, Qt::Vertical).toString(), "twenty");
}

// The grid fills its lines itself where Qt's table view strokes them: the same pixels, whole
// and in any part repainted, with rows that fill the view and rows that end above its bottom,
// scrolled or not, left to right and right to left.
TEST_F(ShownGrid, TheGridsLinesAreThePixelsQtsSolidGridDraws) {
    grid.SetColWidth(2, 1200);
    grid.SetColWidth(3, 700);
    // At the screen's density: ctest runs this case once more on a screen of twice the density.
    const auto picture = [&](const QRegion& part) {
        const qreal density = grid.devicePixelRatioF();
        QImage image(grid.viewport()->size() * density, QImage::Format_RGB32);
        image.setDevicePixelRatio(density);
        image.fill(QColor(1, 2, 3));
        grid.viewport()->render(&image, QPoint(), part);
        return image;
    };
    struct Case {
        const char* what;
        int rows, top;
        Qt::LayoutDirection direction;
    };
    const Case cases[] = {{"rows beyond the view, scrolled", 257, 40, Qt::LeftToRight},
                          {"rows ending above the bottom", 4, 1, Qt::LeftToRight},
                          {"right to left", 257, 7, Qt::RightToLeft}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.setLayoutDirection(c.direction);
        Show(c.rows);
        grid.SetTopRow(c.top);
        QApplication::processEvents();
        const QRect cell = grid.visualRect(grid.model()->index(c.top, 1));
        const QRegion parts[] = {QRegion(grid.viewport()->rect()), QRegion(cell),
                                 QRegion(cell.adjusted(-7, -5, 9, 13)) + QRect(3, 150, 200, 40),
                                 QRegion(QRect(cell.right() - 1, 0, 3, grid.viewport()->height()))};
        for (const QRegion& part : parts) {
            ASSERT_EQ(grid.gridStyle(), Qt::NoPen);
            const QImage own = picture(part);
            grid.setGridStyle(Qt::SolidLine);
            const QImage qt = picture(part);
            grid.setGridStyle(Qt::NoPen);
            EXPECT_EQ(own, qt) << "part " << part.boundingRect().x() << ","
                               << part.boundingRect().y() << " " << part.boundingRect().width()
                               << "x" << part.boundingRect().height();
            QImage blank = own;
            blank.fill(QColor(1, 2, 3));
            EXPECT_NE(own, blank) << "the part shows nothing";
        }
    }
}

// The grid draws its cells as the application's own style does: with the current row's block
// highlighted and with marked rows.
TEST_F(ShownGrid, TheCellsArePaintedAsInTheApplicationsStyle) {
    Show(257);
    grid.SetTopRow(40);
    const auto picture = [&] {
        QApplication::processEvents();
        return grid.grab().toImage();
    };
    QStyle* own = grid.style();
    ASSERT_NE(own, QApplication::style());
    const std::function<void()> shows[] = {
        [&] { grid.SetRow(42), grid.SetRowSel(44), grid.SetColSel(3); },
        [&] {
            grid.SetMarkedRows({41, 43, 47});
        },
        [&] { grid.SetEnabled(false); },
    };
    for (const auto& show : shows) {
        show();
        const QImage shown = picture();
        grid.setStyle(QApplication::style());
        EXPECT_EQ(shown, picture());
        grid.setStyle(own);
    }
}

// A screen reader reads a refill's new texts through the grid's cells, in view or not, as soon
// as the refill is done.
TEST_F(ShownGrid, AScreenReaderReadsTheNewTextsOfARefillInViewOrNot) {
    Show(257);
    QAccessibleTableInterface* table =
        QAccessible::queryAccessibleInterface(&grid)->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->cellAt(42, 1)->text(QAccessible::Name), "43:2");
    grid.SetTextMatrix(42, 1, "12.5");
    grid.SetTextMatrix(43, 1, "12.5");
    grid.SetTextMatrix(43, 2, "-7");
    grid.SetTextMatrix(250, 4, "255");
    EXPECT_EQ(table->cellAt(42, 1)->text(QAccessible::Name), "-7");
    EXPECT_EQ(table->cellAt(41, 0)->text(QAccessible::Name), "12.5");
    EXPECT_EQ(table->cellAt(249, 3)->text(QAccessible::Name), "255");
}

// A cell given a number shows and reads as the number's text; it changes, and the revision
// with it, only when the number or its form changes bit for bit, or a text replaces it.
TEST(ListGrid, ACellGivenANumberReadsAsItsTextAndChangesWithItsBits) {
    ListGrid grid(4, 5);
    Fill(grid);
    QCoreApplication::sendPostedEvents(grid.model(), QEvent::MetaCall);
    QSignalSpy cells(grid.model(), &QAbstractItemModel::dataChanged);
    struct Step {
        const char* what;
        std::function<void()> write;
        bool changes;
        const char* reads;  // cell (2, 3) afterwards
    };
    const std::vector<Step> steps = {
        {"a number", [&] { grid.SetNumberMatrix(2, 3, -1234.5f, NumberForm::kFloat); }, true,
         "-1234.5"},
        {"the same number", [&] { grid.SetNumberMatrix(2, 3, -1234.5f, NumberForm::kFloat); },
         false, "-1234.5"},
        {"its text", [&] { grid.SetTextMatrix(2, 3, "-1234.5"); }, false, "-1234.5"},
        {"another number", [&] { grid.SetNumberMatrix(2, 3, 1.0e30f, NumberForm::kFloat); }, true,
         "1E+30"},
        {"a map value", [&] { grid.SetNumberMatrix(2, 3, 0.5f, NumberForm::kMapValue); }, true,
         "127"},
        {"the same bits as a float", [&] { grid.SetNumberMatrix(2, 3, 0.5f, NumberForm::kFloat); },
         true, "0.5"},
        {"zero", [&] { grid.SetNumberMatrix(2, 3, 0.0f, NumberForm::kFloat); }, true, "0"},
        {"minus zero", [&] { grid.SetNumberMatrix(2, 3, -0.0f, NumberForm::kFloat); }, true, "-0"},
        {"a text", [&] { grid.SetTextMatrix(2, 3, "x"); }, true, "x"},
        {"the number again", [&] { grid.SetNumberMatrix(2, 3, -0.0f, NumberForm::kFloat); }, true,
         "-0"},
        {"a cell outside", [&] { grid.SetNumberMatrix(9, 3, 1, NumberForm::kFloat); }, false, "-0"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const uint64_t before = grid.Revision();
        cells.clear();
        step.write();
        QCoreApplication::sendPostedEvents(grid.model(), QEvent::MetaCall);
        EXPECT_EQ(grid.Revision() != before, step.changes);
        EXPECT_EQ(cells.count(), step.changes ? 1 : 0);
        EXPECT_EQ(grid.TextMatrix(2, 3), step.reads);
        EXPECT_EQ(grid.model()->index(1, 2).data().toString().toStdString(), step.reads);
    }
    // Rows that go and come back hold no number.
    grid.SetRows(2);
    grid.SetRows(4);
    EXPECT_EQ(grid.TextMatrix(2, 3), "");
    grid.SetNumberMatrix(2, 3, -0.0f, NumberForm::kFloat);
    EXPECT_EQ(grid.TextMatrix(2, 3), "-0");
}

// The revision tells a writer whether the grid still shows what it left: it changes with every
// change of a text or of the row count, by anyone, and only then.
TEST(ListGrid, TheRevisionChangesWithEveryChangeOfATextOrTheRowCount) {
    ListGrid grid(2, 5);
    Fill(grid);
    struct Step {
        const char* what;
        std::function<void()> write;
        bool changes;
    };
    const std::vector<Step> steps = {
        {"the same text", [&] { grid.SetTextMatrix(1, 1, CellName(1, 1)); }, false},
        {"a data cell", [&] { grid.SetTextMatrix(1, 1, "x"); }, true},
        {"the fixed column", [&] { grid.SetTextMatrix(1, 0, "n"); }, true},
        {"the header row", [&] { grid.SetTextMatrix(0, 2, "Y"); }, true},
        {"the corner", [&] { grid.SetTextMatrix(0, 0, "c"); }, true},
        {"the same row count", [&] { grid.SetRows(2); }, false},
        {"more rows", [&] { grid.SetRows(5); }, true},
        {"an empty text in an added row", [&] { grid.SetTextMatrix(4, 1, ""); }, false},
        {"fewer rows", [&] { grid.SetRows(3); }, true},
        {"a cell outside", [&] { grid.SetTextMatrix(7, 1, "z"); }, false},
        {"the selection", [&] { grid.SetRow(2); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const uint64_t before = grid.Revision();
        step.write();
        EXPECT_EQ(grid.Revision() != before, step.changes);
    }
}

}  // namespace
}  // namespace ostrane
