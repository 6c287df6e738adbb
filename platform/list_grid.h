// The list grid of flx_points and flx_elements: a table view over a model that holds the text
// matrix. Row 0 and column 0 are the fixed header row and column, shown in the view's headers
// so that they stay in view while the grid scrolls.
#pragma once

#include <QTableView>
#include <vector>

#include "view/controls.h"

namespace ostrane {

class GridTextModel;

class ListGrid : public QTableView, public GridControl {
    Q_OBJECT
  public:
    ListGrid(int rows, int cols, QWidget* parent = nullptr);
    ~ListGrid() override;

    int Rows() const override;
    void SetRows(int rows) override;
    int Cols() const override;
    void SetColWidth(int col, int twips) override;
    std::string TextMatrix(int row, int col) const override;
    void SetTextMatrix(int row, int col, std::string_view text) override;
    void SetNumberMatrix(int row, int col, float value, NumberForm form) override;
    uint64_t Revision() const override;
    int Row() const override;
    void SetRow(int row) override;
    int RowSel() const override;
    void SetRowSel(int row) override;
    int ColSel() const override;
    void SetColSel(int col) override;
    int TopRow() const override;
    void SetTopRow(int row) override;
    bool Enabled() const override;

    // A data cell's text as the cell shows it at its column's width: whole when it fits,
    // otherwise cut in the middle at "…", keeping the sign, the first digits and an exponent.
    // Such a cell has its whole text as its tool tip.
    QString ShownText(int row, int col) const;
    void SetEnabled(bool enabled) override;

    // The data rows of a selection of many records (matrix rows): while there are any, they
    // are shown highlighted across every data column in place of the cells from Row to RowSel.
    // Empty shows those cells again.
    void SetMarkedRows(const std::vector<int>& rows);

  signals:
    // A click on a data cell, after it has become the current cell. A double click raises one
    // Click for its first press and then one DblClick, with Row still on the first press's row.
    void Click();
    void DblClick();
    // Enter (or F2) and Delete pressed while the grid has a data row: the window opens or
    // deletes the record of the current row, as a double click or the delete button would.
    void OpenKey();
    void DeleteKey();
    // Shift+click on a data cell, or Shift with a row key: RowSel has moved to that row while
    // Row stays where the range began.
    void RangeClick();
    // Ctrl+click on a data cell of that row, which changes neither Row nor RowSel: its record
    // is to join the selection or leave it.
    void ToggleClick(int row);

  protected:
    // The adapter handles the mouse and the keys itself, so that Qt's own item-view signals,
    // selection and editing never run and Click and DblClick come in exactly the order above.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The cells of a change that are in view repaint, and a screen reader hears of the change.
    void dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                     const QList<int>& roles) override;

  private:
    // Row as it may stand with the current row count: a data row while there is one, else 0.
    int FitRow(int row) const;
    // The data cell under a viewport position, as matrix row and column; false for none.
    bool DataCellAt(const QPoint& pos, int* row, int* col) const;
    void MakeCurrent(int row, int col);
    void ShowSelection();
    void PaintCorner();
    // The grid's lines where Qt's table view draws them, in its colour, each as one fill.
    void PaintGridLines(const QRegion& region);

    GridTextModel* model_;
    QWidget* corner_ = nullptr;
    int row_ = 1;
    int rowsel_ = 1;
    int col_ = 1;  // the current column, which no caller sets
    int colsel_ = 1;
    // The last press made a data cell current: a double click that follows names that row.
    bool clicked_cell_ = false;
};

}  // namespace ostrane
