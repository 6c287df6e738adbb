// The item-widget Qt ways of showing the plan view: the lists as QTableWidgets written cell by
// cell, the whole picture cleared and repainted at every redraw. The first draft (labelled as
// such in the table) puts every marker and line through QPainter and sets every item's text on
// each refill; the tuned one puts markers as sprites, each section's sides in one drawLines,
// and sets an item's text only when it differs. DrawAirfield runs over these controls
// unchanged, so every way receives exactly the same primitives and texts. The strongest
// baselines, with model/view lists and damage boxes, are in bench/best_qt.h.
#pragma once

#include <QImage>
#include <QPainter>
#include <QTableWidget>
#include <QVector>
#include <QWidget>
#include <vector>

#include "view/draw_airfield.h"

class QLineEdit;

namespace ostrane::bench {

// A picture drawn with a QPainter that stays open between redraws, shown by the widget.
class PictureSurface : public QWidget, public SurfaceControl {
  public:
    explicit PictureSurface(QWidget* parent = nullptr);

    void Cls() override;
    void SetDrawWidth(int16_t width) override { draw_width_ = width; }
    float ScaleWidth() const override { return static_cast<float>(width()); }
    float ScaleHeight() const override { return static_cast<float>(height()); }
    bool Enabled() const override { return isEnabled(); }
    void SetEnabled(bool enabled) override { setEnabled(enabled); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    QPainter& Painter();
    void ScheduleRepaint();

    QImage picture_;
    QPainter painter_;
    int16_t draw_width_ = 1;
    bool repaint_pending_ = false;
};

// The first draft: a new pen and a drawEllipse for every marker, a drawLine for every side.
class PainterSurface : public PictureSurface {
  public:
    using PictureSurface::PictureSurface;
    void Circle(float x, float y, float radius, Colour colour) override;
    void Line(float x1, float y1, float x2, float y2, Colour colour) override;
};

// What a developer who profiles would write with the same library: antialiasing off, each
// marker a sprite rendered once and put with drawImage, each section's sides gathered into
// one QPainter::drawLines call.
class SpriteSurface : public PainterSurface {
  public:
    explicit SpriteSurface(QWidget* parent = nullptr);
    void DrawSection(const SectionStrokes& strokes) override;

  private:
    // The marker of a radius and colour with a pen of the given width, as an image whose
    // centre pixel is the marker's centre.
    const QImage& Sprite(float radius, Colour colour, int16_t width);

    struct Kept {
        float radius;
        Colour colour;
        int16_t width;
        QImage image;
    };
    std::vector<Kept> sprites_;
    QVector<QLine> lines_;
};

class TableWidgetGrid : public QTableWidget, public GridControl {
  public:
    // A tuned grid (item widgets with sprites) sets an item's text only when it differs.
    TableWidgetGrid(int rows, int cols, bool tuned, QWidget* parent = nullptr);

    int Rows() const override { return rowCount() + 1; }
    void SetRows(int rows) override {
        if (rows != Rows()) ++revision_;
        setRowCount(rows - 1);
    }
    int Cols() const override { return columnCount() + 1; }
    void SetColWidth(int col, int twips) override;
    std::string TextMatrix(int row, int col) const override;
    void SetTextMatrix(int row, int col, std::string_view text) override;
    uint64_t Revision() const override { return revision_; }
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
    bool tuned_;
    int row_ = 1, rowsel_ = 1, colsel_ = 1;
    uint64_t revision_ = 0;
};

// A window with the plan view's controls done the item-widget way, the first draft or the tuned
// one, at the sizes and places of the main window's.
class QtWayWindow : public QWidget, public PlanViewControls {
  public:
    explicit QtWayWindow(bool tuned);

    PictureSurface* surface;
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
