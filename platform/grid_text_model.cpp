/*
 * Turns cell writes into few signals to the view. The setters compare a write with what the cell
 * holds, raise the revision and mark what changed; the first mark queues TellChanges, which later
 * runs from the event loop, sends what was gathered and resets the ranges. Highlight changes are
 * signalled at once instead. The view reads back through data and headerData, where a number's
 * text is made on first need. The per-cell vectors share one row-major index, so their sizes must
 * stay equal.
 */
#include "platform/grid_text_model.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "model/numbers.h"
#include "platform/list_grid.h"

namespace ostrane {

namespace {

// Cell texts are a few characters long: compared inline, they cost less than a library call.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return x == y; });
}

QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

GridTextModel::GridTextModel(int rows, int cols, ListGrid* view)
    : QAbstractTableModel(view),
      rows_(std::max(1, rows)),
      cols_(std::max(1, cols)),
      cells_(static_cast<size_t>(rows_) * cols_),
      number_bits_(cells_.size()),
      number_form_(cells_.size()),
      unmade_(cells_.size()),
      view_(view),
      cell_changed_(cells_.size()) {}

void GridTextModel::SetRows(int rows) {
    rows = std::max(1, rows);
    if (rows != rows_) ++revision_;
    if (rows > rows_) {
        // Positions are the model's, one less than the matrix's: growing from 3 matrix rows to 5
        // inserts model rows 2 to 3. The count and the vectors must change between the begin and
        // end calls, since views ask for the new size at the end call.
        beginInsertRows(QModelIndex(), rows_ - 1, rows - 2);
        rows_ = rows;
        Resize();
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows(QModelIndex(), rows - 1, rows_ - 2);
        rows_ = rows;
        Resize();
        endRemoveRows();
    }
}

// The column count never changes, so resizing at the end leaves every remaining cell at its index;
// added cells start empty, with no number and no flags.
void GridTextModel::Resize() {
    const size_t n = static_cast<size_t>(rows_) * cols_;
    cells_.resize(n);
    number_bits_.resize(n);
    number_form_.resize(n);
    unmade_.resize(n);
    cell_changed_.resize(n);
}

bool GridTextModel::SetText(int row, int col, std::string_view text) {
    const size_t i = Index(row, col);
    std::string& cell = cells_[i];
    // A number still waiting for its text is formatted first, both to compare real texts and to
    // clear its flag; with the flag left set, the next read would overwrite the new text with the
    // old number.
    if (unmade_[i]) MakeText(i);
    if (SameText(cell, text)) return false;
    cell.assign(text);
    // Form 0 matches neither number form, so the next SetNumber counts as a change even if it
    // formats to this same text.
    number_form_[i] = 0;
    Changed(row, col);
    return true;
}

bool GridTextModel::SetNumber(int row, int col, float value, NumberForm form) {
    const size_t i = Index(row, col);
    // Comparing bits lets a NaN equal itself, so refilling it repaints nothing, while 0.0 and -0.0
    // count as different.
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const uint8_t kind = form == NumberForm::kFloat ? 1 : 2;
    if (number_form_[i] == kind && number_bits_[i] == bits) return false;
    number_bits_[i] = bits;
    number_form_[i] = kind;
    unmade_[i] = 1;
    Changed(row, col);
    return true;
}

void GridTextModel::MakeText(size_t i) const {
    const float value = std::bit_cast<float>(number_bits_[i]);
    cells_[i].assign((number_form_[i] == 1 ? FormatFloat(value) : FormatMapValue(value)).view());
    unmade_[i] = 0;
}

void GridTextModel::Changed(int row, int col) {
    // The corner cell (0, 0) raises the revision too, but belongs to neither header nor to the
    // data, so no signal follows.
    ++revision_;
    if (row == 0 && col > 0) {
        HeaderChanged(Qt::Horizontal, col - 1);
    } else if (col == 0 && row > 0) {
        HeaderChanged(Qt::Vertical, row - 1);
    } else if (row > 0) {
        CellChanged(row, col);
    }
}

void GridTextModel::SetHighlight(int top, int bottom, int left, int right) {
    if (top == top_ && bottom == bottom_ && left == left_ && right == right_) return;
    const int old_top = top_, old_bottom = bottom_;
    top_ = top;
    bottom_ = bottom;
    left_ = left;
    right_ = right;
    // The rows of both blocks are told, after the new bounds are stored: the old ones lose their
    // colours and the new ones gain them.
    RowsChanged(old_top, old_bottom);
    RowsChanged(top_, bottom_);
}

void GridTextModel::SetMarkedRows(std::vector<bool> marked) {
    // Flags that are all false become an empty vector, since Highlighted goes back to the block
    // only when the vector is empty.
    if (std::find(marked.begin(), marked.end(), true) == marked.end()) marked.clear();
    if (marked == marked_) return;
    marked_ = std::move(marked);
    RowsChanged(1, rows_ - 1);
}

int GridTextModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_ - 1;
}

int GridTextModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols_ - 1;
}

Qt::ItemFlags GridTextModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QVariant GridTextModel::data(const QModelIndex& index, int role) const {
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
            if (Highlighted(row, col)) return view_->palette().brush(Group(), QPalette::Highlight);
            return {};
        case Qt::ForegroundRole:
            if (Highlighted(row, col)) {
                return view_->palette().brush(Group(), QPalette::HighlightedText);
            }
            // With no colour from here, GridCellPainter takes the text colour of the style
            // option's palette.
            return {};
        default:
            return {};
    }
}

QVariant GridTextModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || section < 0) return {};
    if (orientation == Qt::Horizontal) {
        return section + 1 < cols_ ? ToQString(Text(0, section + 1)) : QVariant();
    }
    return section + 1 < rows_ ? ToQString(Text(section + 1, 0)) : QVariant();
}

void GridTextModel::HeaderChanged(Qt::Orientation orientation, int section) {
    HeaderRange& r = orientation == Qt::Horizontal ? top_changed_ : side_changed_;
    // The range starts as INT_MAX to -1, so the first change sets both ends. Changes to sections 2
    // and 9 are told as 2 to 9, with those between included.
    r.first = std::min(r.first, section);
    r.last = std::max(r.last, section);
    TellLater();
}

void GridTextModel::CellChanged(int row, int col) {
    cell_changed_[Index(row, col)] = 1;
    rows_changed_.first = std::min(rows_changed_.first, row);
    rows_changed_.last = std::max(rows_changed_.last, row);
    TellLater();
}

void GridTextModel::TellLater() {
    if (tell_pending_) return;
    tell_pending_ = true;
    QMetaObject::invokeMethod(this, &GridTextModel::TellChanges, Qt::QueuedConnection);
}

void GridTextModel::TellChanges() {
    tell_pending_ = false;
    for (auto [orientation, range] :
         {std::pair{Qt::Horizontal, &top_changed_}, std::pair{Qt::Vertical, &side_changed_}}) {
        const int count = orientation == Qt::Horizontal ? cols_ - 1 : rows_ - 1;
        // Rows may have been removed since the change: with 4 matrix rows left, the side header
        // ends at section 2.
        const int last = std::min(range->last, count - 1);
        if (range->first <= last) emit headerDataChanged(orientation, range->first, last);
        *range = HeaderRange{};
    }
    TellCells();
}

bool GridTextModel::ChangedColumns(int row, int* left, int* right) const {
    // Column 0 is skipped because its changes go to the vertical header.
    const uint8_t* flags = &cell_changed_[Index(row, 0)];
    int c = 1;
    while (c < cols_ && !flags[c])
        ++c;
    if (c == cols_) return false;
    *left = *right = c;
    for (++c; c < cols_; ++c) {
        if (flags[c]) *right = c;
    }
    return true;
}

void GridTextModel::TellCells() {
    // Rows removed since the change have gone with their flags.
    const int last = std::min(rows_changed_.last, rows_ - 1);
    for (int r = rows_changed_.first; r <= last; ++r) {
        int left = 0, right = 0;
        if (!ChangedColumns(r, &left, &right)) continue;
        const int top = r;
        int next_left = 0, next_right = 0;
        // Changed cells at columns 2, 4 and 3 of rows 3, 4 and 5 join into one block of columns 2
        // to 4, told as items (2, 1) to (4, 3). An unchanged row ends the block.
        while (r < last && ChangedColumns(r + 1, &next_left, &next_right)) {
            ++r;
            left = std::min(left, next_left);
            right = std::max(right, next_right);
        }
        // The end is the start of the row after the block, which for the last matrix row is the
        // end of the vector.
        std::fill(cell_changed_.begin() + static_cast<std::ptrdiff_t>(Index(top, 0)),
                  cell_changed_.begin() + static_cast<std::ptrdiff_t>(Index(r + 1, 0)), 0);
        emit dataChanged(index(top - 1, left - 1), index(r - 1, right - 1), {Qt::DisplayRole});
    }
    rows_changed_ = HeaderRange{};
}

QPalette::ColorGroup GridTextModel::Group() const {
    // The inactive group is never used, so the highlight keeps its colours when the window loses
    // focus.
    return view_->isEnabled() ? QPalette::Active : QPalette::Disabled;
}

void GridTextModel::RowsChanged(int top, int bottom) {
    // Row 0 is the header's, and the initial block, 1 to 0, is empty and so tells nothing. Whole
    // rows are told, with only the colour roles, since no text changed.
    top = std::max(top, 1);
    bottom = std::min(bottom, rows_ - 1);
    if (top > bottom || cols_ < 2) return;
    emit dataChanged(index(top - 1, 0), index(bottom - 1, cols_ - 2),
                     {Qt::BackgroundRole, Qt::ForegroundRole});
}

}  // namespace ostrane
