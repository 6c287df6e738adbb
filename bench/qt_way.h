// The straightforward Qt way of showing the plan view, kept as the yardstick the editor's own
// controls are measured against: every marker and line through QPainter on the picture, and
// the lists as QTableWidgets whose every item's text is set on each refill. DrawAirfield runs
// over these controls unchanged, so both ways receive exactly the same primitives and texts.
#pragma once

#include <QImage>
#include <QPainter>
#include <QTableWidget>
#include <QWidget>

#include "draw_airfield.h"

class QLineEdit;

namespace ostrane::bench {

class PainterSurface : public QWidget, public SurfaceControl {
  public:
    explicit PainterSurface(QWidget* parent = nullptr);

    void Cls() override;
    void SetDrawWidth(int16_t width) override { draw_width_ = width; }
    void Circle(float x, float y, float radius, Colour colour) override;
    void Line(float x1, float y1, float x2, float y2, Colour colour) override;
    float ScaleWidth() const override { return static_cast<float>(width()); }
    float ScaleHeight() const override { return static_cast<float>(height()); }
    bool Enabled() const override { return isEnabled(); }
    void SetEnabled(bool enabled) override { setEnabled(enabled); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPainter& Painter();
    void ScheduleRepaint();

    QImage picture_;
    QPainter painter_;
    int16_t draw_width_ = 1;
    bool repaint_pending_ = false;
};

class TableWidgetGrid : public QTableWidget, public GridControl {
  public:
    TableWidgetGrid(int rows, int cols, QWidget* parent = nullptr);

    int Rows() const override { return rowCount() + 1; }
    void SetRows(int rows) override { setRowCount(rows - 1); }
    int Cols() const override { return columnCount() + 1; }
    void SetColWidth(int col, int twips) override;
    std::string TextMatrix(int row, int col) const override;
    void SetTextMatrix(int row, int col, std::string_view text) override;
    int Row() const override { return row_; }
    void SetRow(int row) override { row_ = row; }
    int RowSel() const override { return rowsel_; }
    void SetRowSel(int row) override { rowsel_ = row; }
    int ColSel() const override { return colsel_; }
    void SetColSel(int col) override { colsel_ = col; }
    int TopRow() const override;
    void SetTopRow(int row) override;
    bool Enabled() const override { return isEnabled(); }
    void SetEnabled(bool enabled) override { setEnabled(enabled); }

  private:
    int row_ = 1, rowsel_ = 1, colsel_ = 1;
};

// A window with the plan view's controls done the straightforward way, at the sizes and places
// of the main window's.
class QtWayWindow : public QWidget, public PlanViewControls {
  public:
    QtWayWindow();

    PainterSurface* surface;
    TableWidgetGrid* points;
    TableWidgetGrid* elements;

    SurfaceControl& Surface() override { return *surface; }
    GridControl& PointsGrid() override { return *points; }
    GridControl& ElementsGrid() override { return *elements; }
    void SetTextureText(std::string_view text) override;
    void SetPointsText(std::string_view text) override;
    void SetElementsText(std::string_view text) override;
    bool ShowPoints() override { return true; }

  private:
    QLineEdit* texture_;
    QLineEdit* numpoints_;
    QLineEdit* numelements_;
};

}  // namespace ostrane::bench
