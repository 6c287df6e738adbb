// The two strongest baselines a Qt developer who profiles would write for the plan view, both
// with model/view lists: a QTableView over a QAbstractTableModel that reads the records, told of
// each changed cell with dataChanged, its cells drawn by a plain drawText delegate.
// - model/view Qt: the picture drawn with a QPainter kept open on a QImage, markers as sprites,
//   each section's sides in one drawLines, only the damage box cleared and repainted;
// - direct pixels: the picture drawn by storing pixels straight into the QImage's words, the
//   damage box alone cleared and repainted, a side shared by two triangles or two faces stored
//   once.
// Both draw what the plan view lists (DrawAirfield drives the picture), at the widget's pixel
// density.
#pragma once

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVector>
#include <QWidget>
#include <vector>

#include "view/draw_airfield.h"
#include "view/raster.h"

class QLabel;
class QLineEdit;
class QTimer;

namespace ostrane::bench {

// One list's rows read from the records of the section on show.
class RecordsModel : public QAbstractTableModel {
  public:
    enum class Kind { kPoints, kElements };
    RecordsModel(const Airfield& field, Kind kind) : field_(field), kind_(kind) {}

    // Shows the lists of a section, or none for -1.
    void ShowSection(int secnum);
    int Section() const { return secnum_; }
    // Tells the view that one cell's record changed.
    void CellChanged(int record, int col);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    void PutReadout();
    const Airfield& field_;
    Kind kind_;
    int secnum_ = -1;
};

// A cell's text right-aligned, nothing else.
class PlainDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// A picture of device pixels at the widget's density that clears and repaints only the box the
// last drawing and the new one cover.
class DamageSurface : public QWidget, public SurfaceControl {
  public:
    explicit DamageSurface(QWidget* parent = nullptr);

    void Cls() override;
    void SetDrawWidth(int16_t width) override { draw_width_ = width; }
    void Circle(float x, float y, float radius, Colour colour) override;
    void Line(float x1, float y1, float x2, float y2, Colour colour) override;
    float ScaleWidth() const override { return static_cast<float>(width()); }
    float ScaleHeight() const override { return static_cast<float>(height()); }
    bool Enabled() const override { return isEnabled(); }
    void SetEnabled(bool enabled) override { setEnabled(enabled); }

    const QImage& Picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    // Keeps the picture at the widget's size and density; true when it was made anew.
    bool Fit();
    // Adds the box a section's strokes can reach to what the drawing covers.
    void Cover(const SectionStrokes& s);
    // Asks for the repaint of what was cleared and what this drawing covers.
    void Damage();
    // The device pixels of a marker of this radius and pen, drawn by the editor's own rules
    // once, as offsets from the picture's pixel of the marker's surface position and words.
    struct Sprite {
        float radius;
        Colour colour;
        int16_t width;
        QImage image;            // transparent outside the marker, at the density
        int reach;               // surface pixels from the centre to the image's edge
        std::vector<QPoint> at;  // device pixels of the marker from the image's corner
    };
    const Sprite& SpriteOf(float radius, Colour colour, int16_t width);

    QImage picture_;
    double dpr_ = 1;
    int16_t draw_width_ = 1;
    QRect ink_;      // device pixels the last drawing may have changed
    QRect drawing_;  // device pixels this drawing may change
    QRect damage_;   // device pixels cleared, to repaint
    std::vector<Sprite> sprites_;
    size_t last_sprite_ = 0;
};

class PainterDamageSurface : public DamageSurface {
  public:
    using DamageSurface::DamageSurface;
    void DrawSection(const SectionStrokes& strokes) override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPainter& Painter();
    QPainter painter_;
    QVector<QLine> lines_;
};

class DirectPixelSurface : public DamageSurface {
  public:
    using DamageSurface::DamageSurface;
    void DrawSection(const SectionStrokes& strokes) override;

  private:
    // Bresenham's walk between two device pixels, each pixel a square pen wide.
    void Walk(int x0, int y0, int x1, int y1, int pen, uint32_t word);
    std::vector<uint64_t> seen_;
    std::vector<uint32_t> seen_mark_;
    uint32_t mark_ = 0;
};

// A GridControl over a model/view list: nothing is written to it, as the model reads the
// records; only the current row is kept. Its revision never changes, so the plan view's memo
// writes (and formats) only rows whose records changed, to nowhere.
class ViewRows : public GridControl {
  public:
    explicit ViewRows(int cols) : cols_(cols) {}
    int Rows() const override { return rows_; }
    void SetRows(int rows) override { rows_ = rows; }
    int Cols() const override { return cols_; }
    void SetColWidth(int, int) override {}
    std::string TextMatrix(int row, int col) const override;
    void SetTextMatrix(int, int, std::string_view) override {}
    uint64_t Revision() const override { return 0; }
    int Row() const override { return row_; }
    void SetRow(int row) override { row_ = row; }
    int RowSel() const override { return row_; }
    void SetRowSel(int) override {}
    int ColSel() const override { return 1; }
    void SetColSel(int) override {}
    int TopRow() const override { return 1; }
    void SetTopRow(int) override {}
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}

  private:
    int rows_ = 1, cols_, row_ = 1;
};

// A window with the plan view's controls done the model/view way and a readout, at the sizes and
// places of the main window's.
class BestQtWindow : public QWidget, public PlanViewControls {
  public:
    enum class Picture { kPainter, kDirectPixels };
    BestQtWindow(const Airfield& field, Picture picture);

    DamageSurface* surface;
    QTableView* points;
    QTableView* elements;
    RecordsModel points_model, elements_model;
    QLabel* readout;

    // The plan view's redraw: the lists follow the section shown, the picture is drawn anew.
    void Redraw(const EditorState& state, int secnum);
    // A drag's move of the given points to a world position: their records, their four cells,
    // the picture and the readout.
    void Drag(Airfield& field, const EditorState& state, int p1, int p2, float sx, float sy);

    SurfaceControl& Surface() override { return *surface; }
    GridControl& PointsGrid() override { return points_rows_; }
    GridControl& ElementsGrid() override { return elements_rows_; }
    void SetTextureText(std::string_view text) override;
    void SetPointsText(std::string_view text) override;
    void SetElementsText(std::string_view text) override;
    bool ShowPoints() override { return true; }

  private:
    void PutReadout();
    const Airfield& field_;
    ViewRows points_rows_{5}, elements_rows_{4};
    ListMemo memo_;
    QLineEdit* texture_;
    QLineEdit* numpoints_;
    QLineEdit* numelements_;
    QTimer* readout_frame_;
    QString readout_text_;
    QElapsedTimer readout_shown_;
};

}  // namespace ostrane::bench
