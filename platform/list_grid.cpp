#include "platform/list_grid.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "platform/kept_glyphs.h"
#include "platform/twips.h"

namespace ostrane {

namespace {

// Columns that no caller sizes get 975 twips, so the five point columns fit the grid's width.
constexpr int kDefaultColumnPixels = Px(975);

// The room a cell's text has: the cell less a margin on either side.
constexpr int kCellMargin = 3;

QRect TextRoom(const QRect& cell) {
    return cell.adjusted(kCellMargin, 0, -kCellMargin, 0);
}

// A text as it fits a width: whole when it fits; otherwise with "…" in place of characters in
// the middle, keeping the start (the sign and the first digits) and an exponent whole, so that
// a number too wide for its cell never reads as another number. Widths are measured with the
// font metrics, or with the same font's number glyphs where they know the text.
QString FittedText(const QString& text, const QFontMetrics& fm, int width,
                   const KeptGlyphs* glyphs = nullptr) {
    auto advance = [&](const QString& s) {
        if (glyphs) {
            if (const std::optional<int> w = glyphs->Width(s)) return *w;
        }
        return fm.horizontalAdvance(s);
    };
    if (text.size() * fm.maxWidth() <= width || advance(text) <= width) return text;
    const QString ellipsis(QChar(0x2026));
    const qsizetype e = text.lastIndexOf(QLatin1Char('E'));
    if (e > 0) {
        const QString exponent = text.mid(e);
        for (qsizetype keep = e - 1; keep >= 1; --keep) {
            const QString shown = text.left(keep) + ellipsis + exponent;
            if (advance(shown) <= width) return shown;
        }
    }
    // No exponent, or no room for one: as many characters from both ends as fit, the start
    // getting the odd one.
    for (qsizetype keep = text.size() - 1; keep >= 1; --keep) {
        const QString shown = text.left((keep + 1) / 2) + ellipsis + text.right(keep / 2);
        if (advance(shown) <= width) return shown;
    }
    return ellipsis;
}

// Cells are painted plainly and straight: the highlight comes from the model, and there is no
// focus frame or hover mark, since the grid has no current cell of Qt's kind. Drawing the text
// without the style's item layout, and numbers as runs of glyphs kept for the font, keeps the
// repaint of a changed cell cheap during a drag.
class PlainCellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        if (const QVariant bg = i.data(Qt::BackgroundRole); bg.isValid()) {
            p->fillRect(o.rect, bg.value<QBrush>());
        }
        const QVariant fg = i.data(Qt::ForegroundRole);
        const auto group = o.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        p->setPen(fg.isValid() ? fg.value<QBrush>().color()
                               : o.palette.color(group, QPalette::Text));
        p->setFont(o.font);
        const QString text = i.data(Qt::DisplayRole).toString();
        if (text.isEmpty()) return;  // an empty cell has no text to draw, nor glyphs to keep
        const QRect room = TextRoom(o.rect);
        const KeptGlyphs& glyphs = GlyphsFor(o.font, p->device());
        constexpr int kAlign = Qt::AlignRight | Qt::AlignVCenter;
        const QString shown = FittedText(text, QFontMetrics(o.font), room.width(), &glyphs);
        if (!glyphs.Draw(*p, room, kAlign, shown)) p->drawText(room, kAlign, shown);
    }

  private:
    // The glyphs of the font as it is drawn on the device, made anew when either changes.
    const KeptGlyphs& GlyphsFor(const QFont& font, const QPaintDevice* device) const {
        const int dpi = device->logicalDpiY();
        if (!glyphs_ || glyphs_font_ != font || glyphs_dpi_ != dpi) {
            glyphs_.emplace(font, device, KeptGlyphs::kNumberCharacters);
            glyphs_font_ = font;
            glyphs_dpi_ = dpi;
        }
        return *glyphs_;
    }

    mutable std::optional<KeptGlyphs> glyphs_;
    mutable QFont glyphs_font_;
    mutable int glyphs_dpi_ = 0;
};

// Cell texts are a few characters long: compared inline, they cost less than a library call.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return x == y; });
}

// The fixed column's header. Its width is set, never measured, so its size hint is that width:
// Qt's own would measure the texts of up to 200 rows each time the rows change, which was the
// largest part of showing a first load.
class FixedColumnHeader : public QHeaderView {
  public:
    explicit FixedColumnHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}
    QSize sizeHint() const override { return {minimumWidth(), defaultSectionSize()}; }
};

}  // namespace

// The full text matrix, row 0 and column 0 included; the view shows row 0 in its horizontal
// header and column 0 in its vertical header, so item (r, c) of the model is cell (r + 1, c + 1).
class GridTextModel : public QAbstractTableModel {
  public:
    GridTextModel(int rows, int cols, ListGrid* view)
        : QAbstractTableModel(view),
          rows_(std::max(1, rows)),
          cols_(std::max(1, cols)),
          cells_(static_cast<size_t>(rows_) * cols_),
          view_(view) {}

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    // Counts the changes of the row count and of cell texts.
    uint64_t Revision() const { return revision_; }

    void SetRows(int rows) {
        rows = std::max(1, rows);
        if (rows != rows_) ++revision_;
        if (rows > rows_) {
            beginInsertRows(QModelIndex(), rows_ - 1, rows - 2);
            rows_ = rows;
            cells_.resize(static_cast<size_t>(rows_) * cols_);
            endInsertRows();
        } else if (rows < rows_) {
            beginRemoveRows(QModelIndex(), rows - 1, rows_ - 2);
            rows_ = rows;
            cells_.resize(static_cast<size_t>(rows_) * cols_);
            endRemoveRows();
        }
    }

    bool InRange(int row, int col) const {
        return row >= 0 && row < rows_ && col >= 0 && col < cols_;
    }

    const std::string& Text(int row, int col) const { return cells_[Index(row, col)]; }

    // Stores the text and tells the view about the one cell, only when the text changed: a
    // refill that changes one row then repaints that row alone. True when it changed. Header
    // texts changed during one refill (all 256 of the fixed column when the rows grow) are told
    // to the view once, in one change, when the refill is done.
    bool SetText(int row, int col, std::string_view text) {
        std::string& cell = cells_[Index(row, col)];
        if (SameText(cell, text)) return false;
        cell.assign(text);
        ++revision_;
        if (row == 0 && col > 0) {
            HeaderChanged(Qt::Horizontal, col - 1);
        } else if (col == 0 && row > 0) {
            HeaderChanged(Qt::Vertical, row - 1);
        } else if (row > 0) {
            const QModelIndex at = index(row - 1, col - 1);
            emit dataChanged(at, at, {Qt::DisplayRole});
        }
        return true;
    }

    // The highlighted block in matrix coordinates; rows repaint where the block changed.
    void SetHighlight(int top, int bottom, int left, int right) {
        if (top == top_ && bottom == bottom_ && left == left_ && right == right_) return;
        const int old_top = top_, old_bottom = bottom_;
        top_ = top;
        bottom_ = bottom;
        left_ = left;
        right_ = right;
        RowsChanged(old_top, old_bottom);
        RowsChanged(top_, bottom_);
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : rows_ - 1;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : cols_ - 1;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const int row = index.row() + 1, col = index.column() + 1;
        switch (role) {
            case Qt::DisplayRole:
                return ToQString(Text(row, col));
            case Qt::ToolTipRole:
                // A cell too narrow for its text shows it cut; the tip shows it whole.
                if (view_->ShownText(row, col) != ToQString(Text(row, col)))
                    return ToQString(Text(row, col));
                return {};
            case Qt::TextAlignmentRole:
                return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
            case Qt::BackgroundRole:
                if (Highlighted(row, col))
                    return view_->palette().brush(Group(), QPalette::Highlight);
                return {};
            case Qt::ForegroundRole:
                if (Highlighted(row, col)) {
                    return view_->palette().brush(Group(), QPalette::HighlightedText);
                }
                return {};
            default:
                return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || section < 0) return {};
        if (orientation == Qt::Horizontal) {
            return section + 1 < cols_ ? ToQString(Text(0, section + 1)) : QVariant();
        }
        return section + 1 < rows_ ? ToQString(Text(section + 1, 0)) : QVariant();
    }

  private:
    void HeaderChanged(Qt::Orientation orientation, int section) {
        HeaderRange& r = orientation == Qt::Horizontal ? top_changed_ : side_changed_;
        r.first = std::min(r.first, section);
        r.last = std::max(r.last, section);
        if (header_pending_) return;
        header_pending_ = true;
        QMetaObject::invokeMethod(this, &GridTextModel::TellHeaders, Qt::QueuedConnection);
    }

    void TellHeaders() {
        header_pending_ = false;
        for (auto [orientation, range] :
             {std::pair{Qt::Horizontal, &top_changed_}, std::pair{Qt::Vertical, &side_changed_}}) {
            const int count = orientation == Qt::Horizontal ? cols_ - 1 : rows_ - 1;
            const int last = std::min(range->last, count - 1);
            if (range->first <= last) emit headerDataChanged(orientation, range->first, last);
            *range = HeaderRange{};
        }
    }

    static QString ToQString(const std::string& text) {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }

    size_t Index(int row, int col) const { return static_cast<size_t>(row) * cols_ + col; }

    bool Highlighted(int row, int col) const {
        return row >= top_ && row <= bottom_ && col >= left_ && col <= right_;
    }

    QPalette::ColorGroup Group() const {
        return view_->isEnabled() ? QPalette::Active : QPalette::Disabled;
    }

    void RowsChanged(int top, int bottom) {
        top = std::max(top, 1);
        bottom = std::min(bottom, rows_ - 1);
        if (top > bottom || cols_ < 2) return;
        emit dataChanged(index(top - 1, 0), index(bottom - 1, cols_ - 2),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
    }

    int rows_;
    int cols_;
    std::vector<std::string> cells_;
    uint64_t revision_ = 0;
    const ListGrid* view_;
    // Nothing is highlighted until the grid says so.
    int top_ = 1, bottom_ = 0, left_ = 1, right_ = 0;
    // Header sections changed since the view was last told.
    struct HeaderRange {
        int first = INT_MAX, last = -1;
    };
    HeaderRange top_changed_, side_changed_;
    bool header_pending_ = false;
};

ListGrid::ListGrid(int rows, int cols, QWidget* parent)
    : QTableView(parent), model_(new GridTextModel(rows, cols, this)) {
    setVerticalHeader(new FixedColumnHeader(this));
    setModel(model_);
    setItemDelegate(new PlainCellDelegate(this));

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
    return FittedText(text, fontMetrics(), TextRoom(cell).width());
}

std::string ListGrid::TextMatrix(int row, int col) const {
    return model_->InRange(row, col) ? model_->Text(row, col) : std::string();
}

void ListGrid::SetTextMatrix(int row, int col, std::string_view text) {
    if (!model_->InRange(row, col)) return;
    if (model_->SetText(row, col, text) && row == 0 && col == 0 && corner_) corner_->update();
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

void ListGrid::mousePressEvent(QMouseEvent* event) {
    event->accept();
    clicked_cell_ = false;
    int row = 0, col = 0;
    if (!isEnabled() || !DataCellAt(event->position().toPoint(), &row, &col)) return;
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
