// The list grid of flx_points and flx_elements: a table view over a model that holds the text
// matrix. Row 0 and column 0 are the fixed header row and column, shown in the view's headers
// so that they stay in view while the grid scrolls.
#pragma once

#include <QTableView>

#include "controls.h"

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
    int Row() const override;
    void SetRow(int row) override;
    int RowSel() const override;
    void SetRowSel(int row) override;
    int ColSel() const override;
    void SetColSel(int col) override;
    int TopRow() const override;
    void SetTopRow(int row) override;
    bool Enabled() const override;
    void SetEnabled(bool enabled) override;

signals:
    // A click on a data cell, after it has become the current cell. A double click raises one
    // Click for its first press and then one DblClick.
    void Click();
    void DblClick();

    // (protected event overrides and private state are the adapter's own)
};

}  // namespace ostrane
