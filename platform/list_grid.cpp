#include "platform/list_grid.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <utility>

#include "platform/grid_cell_painter.h"
#include "platform/grid_text_model.h"
#include "platform/twips.h"

namespace ostrane {

namespace {

// Columns that no caller sizes get 975 twips, so the five point columns fit the grid's width.
constexpr int kDefaultColumnPixels = Px(975);

// The fixed column's header. Its width is set, never measured, so its size hint is that width:
// Qt's own would measure the texts of up to 200 rows each time the rows change, which was the
// largest part of showing a first load.
class FixedColumnHeader : public QHeaderView {
  public:
    explicit FixedColumnHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}
    QSize sizeHint() const override { return {minimumWidth(), defaultSectionSize()}; }
};

// The application's style, but for the panel Qt's table view asks it to draw under each cell:
// for a cell neither selected nor of an alternate row, which every cell of the grid is, the
// style draws none, yet it works out its frame colours anew at each call, which cost as much
// as a changed cell's text.
class GridStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_PanelItemViewRow) {
            const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
            if (item && !(item->state & State_Selected) &&
                !(item->features & QStyleOptionViewItem::Alternate)) {
                return;
            }
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

}  // namespace

ListGrid::ListGrid(int rows, int cols, QWidget* parent)
    : QTableView(parent), model_(new GridTextModel(rows, cols, this)) {
    if (QStyle* base = QStyleFactory::create(QApplication::style()->name())) {
        auto* own = new GridStyle(base);
        own->setParent(this);
        setStyle(own);
    }
    setVerticalHeader(new FixedColumnHeader(this));
    setModel(model_);
    setItemDelegate(new GridCellPainter(this));

    // The grid keeps its own current cell and selection; Qt's would disagree with it.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setDragEnabled(false);
    // Only TopRow and the row keys scroll: not a change of Qt's current index.
    setAutoScroll(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Qt strokes its grid's lines pixel by pixel, which cost as much as the texts of the cells
    // they frame; the grid fills the same pixels itself (PaintGridLines).
    setGridStyle(Qt::NoPen);

    // The fixed row and column: headers that neither select nor resize.
    QHeaderView* top = horizontalHeader();
    QHeaderView* side = verticalHeader();
    for (QHeaderView* header : {top, side}) {
        header->setSectionsClickable(false);
        header->setSectionsMovable(false);
        header->setHighlightSections(false);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    top->setStretchLastSection(false);
    top->setDefaultSectionSize(kDefaultColumnPixels);
    const int row_height = fontMetrics().height() + 4;
    side->setMinimumSectionSize(row_height);
    side->setDefaultSectionSize(row_height);
    side->setDefaultAlignment(Qt::AlignCenter);
    side->setFixedWidth(kDefaultColumnPixels);

    // The corner shows cell (0, 0); Qt's corner button has no text of its own.
    corner_ = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (corner_) corner_->installEventFilter(this);

    row_ = rowsel_ = FitRow(1);
    ShowSelection();
}

ListGrid::~ListGrid() = default;

int ListGrid::Rows() const {
    return model_->Rows();
}

void ListGrid::SetRows(int rows) {
    model_->SetRows(rows);
    row_ = FitRow(row_);
    rowsel_ = FitRow(rowsel_);
    ShowSelection();
}

int ListGrid::Cols() const {
    return model_->Cols();
}

void ListGrid::SetColWidth(int col, int twips) {
    if (col < 0 || col >= Cols() || twips < 0) return;
    const int pixels = Px(twips);
    if (col == 0) {
        verticalHeader()->setFixedWidth(pixels);
    } else {
        horizontalHeader()->resizeSection(col - 1, pixels);
    }
}

QString ListGrid::ShownText(int row, int col) const {
    const QString text = QString::fromStdString(TextMatrix(row, col));
    if (row < 1 || col < 1) return text;
    const QRect cell(0, 0, columnWidth(col - 1), rowHeight(0));
    return CellText(text, fontMetrics(), CellTextRoom(cell).width());
}

std::string ListGrid::TextMatrix(int row, int col) const {
    return model_->InRange(row, col) ? model_->Text(row, col) : std::string();
}

void ListGrid::SetTextMatrix(int row, int col, std::string_view text) {
    if (!model_->InRange(row, col)) return;
    if (model_->SetText(row, col, text) && row == 0 && col == 0 && corner_) corner_->update();
}

void ListGrid::SetNumberMatrix(int row, int col, float value, NumberForm form) {
    if (!model_->InRange(row, col)) return;
    if (model_->SetNumber(row, col, value, form) && row == 0 && col == 0 && corner_)
        corner_->update();
}

uint64_t ListGrid::Revision() const {
    return model_->Revision();
}

int ListGrid::Row() const {
    return row_;
}

void ListGrid::SetRow(int row) {
    row_ = FitRow(row);
    ShowSelection();
}

int ListGrid::RowSel() const {
    return rowsel_;
}

void ListGrid::SetRowSel(int row) {
    rowsel_ = FitRow(row);
    ShowSelection();
}

int ListGrid::ColSel() const {
    return colsel_;
}

void ListGrid::SetColSel(int col) {
    colsel_ = Cols() > 1 ? std::clamp(col, 1, Cols() - 1) : 0;
    ShowSelection();
}

// The first data row shown whole. At the end of the range Qt puts the last row at the bottom,
// and the row above the top one may then show in part.
int ListGrid::TopRow() const {
    return std::clamp(verticalScrollBar()->value() + 1, 1, std::max(1, Rows() - 1));
}

void ListGrid::SetTopRow(int row) {
    // Rows may have changed a moment ago; the scroll range must know before it clamps.
    executeDelayedItemsLayout();
    updateGeometries();
    verticalScrollBar()->setValue(std::max(row, 1) - 1);
}

bool ListGrid::Enabled() const {
    return isEnabled();
}

void ListGrid::SetEnabled(bool enabled) {
    setEnabled(enabled);
}

int ListGrid::FitRow(int row) const {
    const int last = Rows() - 1;
    return last < 1 ? 0 : std::clamp(row, 1, last);
}

bool ListGrid::DataCellAt(const QPoint& pos, int* row, int* col) const {
    const QModelIndex at = indexAt(pos);
    if (!at.isValid()) return false;
    *row = at.row() + 1;
    *col = at.column() + 1;
    return true;
}

void ListGrid::MakeCurrent(int row, int col) {
    row_ = rowsel_ = FitRow(row);
    col_ = colsel_ = std::clamp(col, 1, std::max(1, Cols() - 1));
    ShowSelection();
}

void ListGrid::ShowSelection() {
    if (row_ < 1 || Cols() < 2) {
        model_->SetHighlight(1, 0, 1, 0);
        return;
    }
    model_->SetHighlight(std::min(row_, rowsel_), std::max(row_, rowsel_), std::min(col_, colsel_),
                         std::max(col_, colsel_));
}

void ListGrid::SetMarkedRows(const std::vector<int>& rows) {
    std::vector<bool> marked;
    for (const int r : rows) {
        if (r < 1 || r >= Rows()) continue;
        if (marked.empty()) marked.assign(static_cast<size_t>(Rows()), false);
        marked[static_cast<size_t>(r)] = true;
    }
    model_->SetMarkedRows(std::move(marked));
}

void ListGrid::mousePressEvent(QMouseEvent* event) {
    event->accept();
    clicked_cell_ = false;
    int row = 0, col = 0;
    if (!isEnabled() || !DataCellAt(event->position().toPoint(), &row, &col)) return;
    // Shift extends the range from the current row; Ctrl picks one row more or less. Neither
    // is the first click of a double click.
    if (event->modifiers() & Qt::ShiftModifier) {
        rowsel_ = FitRow(row);
        ShowSelection();
        emit RangeClick();
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        emit ToggleClick(row);
        return;
    }
    MakeCurrent(row, col);
    clicked_cell_ = true;
    emit Click();
}

// Qt sends press, release, double click, release: the press has raised Click already, so the
// double click raises DblClick alone. It names the row of its first click, which that click made
// current and the window has marked, even where the second press lands on the next row. A
// double click whose first press hit no data cell is a first click itself.
void ListGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!clicked_cell_) {
        mousePressEvent(event);
        return;
    }
    event->accept();
    clicked_cell_ = false;
    if (isEnabled()) emit DblClick();
}

void ListGrid::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void ListGrid::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

// The row keys move the current row, the selection collapsing onto it, and raise Click as a
// click on that row would: the window redraws on Click, so the marked point follows the keys.
void ListGrid::keyPressEvent(QKeyEvent* event) {
    const int last = Rows() - 1;
    if (!isEnabled() || last < 1) {
        event->ignore();
        return;
    }
    const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(0)) - 1);
    int row = row_;
    switch (event->key()) {
        case Qt::Key_Up:
            row = row_ - 1;
            break;
        case Qt::Key_Down:
            row = row_ + 1;
            break;
        case Qt::Key_PageUp:
            row = row_ - page;
            break;
        case Qt::Key_PageDown:
            row = row_ + page;
            break;
        case Qt::Key_Home:
            row = 1;
            break;
        case Qt::Key_End:
            row = last;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F2:
            event->accept();
            emit OpenKey();
            return;
        case Qt::Key_Delete:
            event->accept();
            emit DeleteKey();
            return;
        default:
            event->ignore();
            return;
    }
    event->accept();
    if ((event->modifiers() & Qt::ShiftModifier) &&
        (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        // Shift with a row key moves the range's far end.
        const int far = std::clamp(rowsel_ + (event->key() == Qt::Key_Up ? -1 : 1), 1, last);
        if (far == rowsel_) return;
        rowsel_ = far;
        ShowSelection();
        scrollTo(model_->index(rowsel_ - 1, std::max(0, col_ - 1)));
        emit RangeClick();
        return;
    }
    row = std::clamp(row, 1, last);
    if (row == row_ && rowsel_ == row_) return;
    row_ = rowsel_ = row;
    ShowSelection();
    scrollTo(model_->index(row_ - 1, std::max(0, col_ - 1)));
    emit Click();
}

bool ListGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == corner_ && event->type() == QEvent::Paint) {
        PaintCorner();
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void ListGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (showGrid() && gridStyle() == Qt::NoPen) PaintGridLines(event->region());
}

// As Qt's table view draws its solid grid: in each part of the region, below every row and
// right of every column (left of it right to left), as far as the rows and columns reach.
void ListGrid::PaintGridLines(const QRegion& region) {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor colour = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const QHeaderView* across = horizontalHeader();
    const QHeaderView* down = verticalHeader();
    if (across->count() == 0 || down->count() == 0) return;
    const bool rtl = isRightToLeft();
    const int x = across->length() - across->offset() - (rtl ? 0 : 1);
    const int y = down->length() - down->offset() - 1;
    QPainter painter(viewport());
    for (QRect dirty : region) {
        dirty.setBottom(std::min(dirty.bottom(), y));
        if (rtl) {
            dirty.setLeft(std::max(dirty.left(), viewport()->width() - x));
        } else {
            dirty.setRight(std::min(dirty.right(), x));
        }
        if (!dirty.isValid()) continue;
        int left = across->visualIndexAt(dirty.left());
        int right = across->visualIndexAt(dirty.right());
        if (rtl) std::swap(left, right);
        if (left == -1) left = 0;
        if (right == -1) right = across->count() - 1;
        const int top = down->visualIndexAt(dirty.top());
        int bottom = down->visualIndexAt(dirty.bottom());
        if (bottom == -1) bottom = down->count() - 1;
        if (top == -1 || top > bottom) continue;
        for (int v = top; v <= bottom; ++v) {
            const int row = down->logicalIndex(v);
            if (down->isSectionHidden(row)) continue;
            const int at = rowViewportPosition(row) + rowHeight(row) - 1;
            painter.fillRect(QRect(dirty.left(), at, dirty.width(), 1), colour);
        }
        for (int h = left; h <= right; ++h) {
            const int col = across->logicalIndex(h);
            if (across->isSectionHidden(col)) continue;
            const int at = columnViewportPosition(col) + (rtl ? 0 : columnWidth(col) - 1);
            painter.fillRect(QRect(at, dirty.top(), 1, dirty.height()), colour);
        }
    }
}

// Qt's own repaints the whole view for a change of more than one cell; the grid has no editors
// to update and never sizes itself to its contents, the rest of what Qt's own does.
void ListGrid::dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                           const QList<int>& /*roles*/) {
    if (!top_left.isValid() || !bottom_right.isValid()) return;
    if (isVisible()) {
        const QRect shown = visualRect(top_left).united(visualRect(bottom_right));
        viewport()->update(shown.intersected(viewport()->rect()));
    }
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent change(this,
                                                QAccessibleTableModelChangeEvent::DataChanged);
        change.setFirstRow(top_left.row());
        change.setFirstColumn(top_left.column());
        change.setLastRow(bottom_right.row());
        change.setLastColumn(bottom_right.column());
        QAccessible::updateAccessibility(&change);
    }
}

void ListGrid::PaintCorner() {
    // Drawn as the grid's own header, not as the inactive button it is.
    QStyleOptionHeader option;
    option.initFrom(this);
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    option.rect = corner_->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.textAlignment = Qt::AlignCenter;
    option.text = QString::fromStdString(model_->Text(0, 0));
    QPainter painter(corner_);
    corner_->style()->drawControl(QStyle::CE_Header, &option, &painter, corner_);
}

}  // namespace ostrane
