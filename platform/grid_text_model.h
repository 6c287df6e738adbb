// The text matrix of a list grid, row 0 and column 0 included, as the model its table view
// shows: row 0 in the view's horizontal header and column 0 in its vertical header, so item
// (r, c) of the model is cell (r + 1, c + 1). It counts every change of its texts and rows, and
// tells the view of the cells that changed alone, once the refill that changed them is done.
#pragma once

#include <QAbstractTableModel>
#include <QPalette>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "view/controls.h"

namespace ostrane {

class ListGrid;

class GridTextModel : public QAbstractTableModel {
  public:
    GridTextModel(int rows, int cols, ListGrid* view);

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    // Counts the changes of the row count and of cell texts.
    uint64_t Revision() const { return revision_; }

    void SetRows(int rows);

    bool InRange(int row, int col) const {
        return row >= 0 && row < rows_ && col >= 0 && col < cols_;
    }

    // A cell given a number makes its text the first time it is read.
    const std::string& Text(int row, int col) const {
        const size_t i = Index(row, col);
        if (unmade_[i]) MakeText(i);
        return cells_[i];
    }

    // Stores the text, only when it changed; true when it did. The cells changed during one
    // refill are told to the view when it is done: one change for each run of adjacent rows
    // with changed cells, spanning their changed columns, so that a refill that moves one point
    // repaints its cells alone and one that moves all 256 signals once, not 512 times. Header
    // texts changed during one refill (all 256 of the fixed column when the rows grow) are
    // likewise told once each way.
    bool SetText(int row, int col, std::string_view text);
    // Keeps the number and tells its cell changed, as SetText does, only when the number or its
    // form differs from the one the cell was last given, bit for bit; its text is made when the
    // cell is shown or read. True when it changed.
    bool SetNumber(int row, int col, float value, NumberForm form);

    // The highlighted block in matrix coordinates; rows repaint where the block changed.
    void SetHighlight(int top, int bottom, int left, int right);
    // Rows of a selection of many records, one flag per matrix row: while any is set they are
    // the highlighted rows, across every data column, in place of the block.
    void SetMarkedRows(std::vector<bool> marked);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    void Changed(int row, int col);
    void MakeText(size_t i) const;
    void Resize();
    void HeaderChanged(Qt::Orientation orientation, int section);
    void CellChanged(int row, int col);
    // Tells the view, once the events of the refill have run, of what changed in it.
    void TellLater();
    void TellChanges();
    void TellCells();
    // The first and last changed column of a matrix row, or false for none.
    bool ChangedColumns(int row, int* left, int* right) const;
    size_t Index(int row, int col) const { return static_cast<size_t>(row) * cols_ + col; }
    bool Highlighted(int row, int col) const {
        if (!marked_.empty()) return static_cast<size_t>(row) < marked_.size() && marked_[row];
        return row >= top_ && row <= bottom_ && col >= left_ && col <= right_;
    }
    QPalette::ColorGroup Group() const;
    void RowsChanged(int top, int bottom);

    int rows_;
    int cols_;
    mutable std::vector<std::string> cells_;
    // Each cell's number, where it was given one, and its form (0 for a cell given a text);
    // a flag where its text is still to be made.
    std::vector<uint32_t> number_bits_;
    std::vector<uint8_t> number_form_;
    mutable std::vector<uint8_t> unmade_;
    uint64_t revision_ = 0;
    const ListGrid* view_;
    // Nothing is highlighted until the grid says so.
    int top_ = 1, bottom_ = 0, left_ = 1, right_ = 0;
    std::vector<bool> marked_;  // empty when no row is marked
    // Header sections changed since the view was last told.
    struct HeaderRange {
        int first = INT_MAX, last = -1;
    };
    HeaderRange top_changed_, side_changed_;
    // Data cells changed since the view was last told, one flag per matrix cell, and the
    // matrix rows they lie within.
    std::vector<uint8_t> cell_changed_;
    HeaderRange rows_changed_;
    bool tell_pending_ = false;
};

}  // namespace ostrane
