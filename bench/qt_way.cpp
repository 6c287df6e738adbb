/*
 * Puts the plan view on stock Qt widgets in two ways, chosen by the flag given to the window's
 * constructor. Drawing calls go through one painter into an off-screen image and ask for a
 * repaint; the paint event then closes that painter and copies the image to the screen, and the
 * next drawing call opens it again. The sprite way replaces the per-shape calls of a section with
 * cached marker images and a single batch of lines. The grids count their header row and column as
 * row 0 and column 0, so every access shifts by one to reach Qt's items.
 */
#include "bench/qt_way.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPaintEvent>
#include <QScrollBar>
#include <cmath>

#include "ui/form_layout.h"
#include "view/raster.h"

namespace ostrane::bench {

namespace {

// Red sits in the lowest byte of a Colour and blue in the third: 0x0080FF gives red 255, green
// 128, blue 0.
QColor ToQColor(Colour c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

PictureSurface::PictureSurface(QWidget* parent) : QWidget(parent) {
    // Qt then leaves the widget unerased before paintEvent, so the picture has to cover the area
    // being painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Every drawing call must come through here, since a paint event leaves painter_ closed. A change
// of widget size discards the old picture and starts a pale green one, so the drawing has to be
// made again. The painter is ended before picture_ is replaced because it must not stay open on an
// image that goes away.
QPainter& PictureSurface::Painter() {
    if (picture_.size() != size()) {
        if (painter_.isActive()) painter_.end();
        picture_ = QImage(size(), QImage::Format_RGB32);
        picture_.fill(ToQColor(kPaleGreen));
    }
    if (!painter_.isActive()) painter_.begin(&picture_);
    return painter_;
}

void PictureSurface::Cls() {
    Painter().fillRect(picture_.rect(), ToQColor(kPaleGreen));
    ScheduleRepaint();
}

// One repaint for a whole drawing, as any Qt code drawing thousands of shapes would ask.
void PictureSurface::ScheduleRepaint() {
    if (repaint_pending_) return;
    repaint_pending_ = true;
    update();
}

void PainterSurface::Circle(float x, float y, float radius, Colour colour) {
    QPainter& p = Painter();
    p.setPen(QPen(ToQColor(colour), draw_width_));
    p.drawEllipse(QPointF(x, y), radius, radius);
    ScheduleRepaint();
}

void PainterSurface::Line(float x1, float y1, float x2, float y2, Colour colour) {
    QPainter& p = Painter();
    p.setPen(QPen(ToQColor(colour), draw_width_));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    ScheduleRepaint();
}

void PictureSurface::paintEvent(QPaintEvent* event) {
    // The picture's painter must be done before the picture is shown.
    repaint_pending_ = false;
    // The next Painter() call begins afresh with default pen and hints, so no painter setting
    // outlives a repaint.
    if (painter_.isActive()) painter_.end();
    QPainter screen(this);
    screen.drawImage(event->rect(), picture_, event->rect());
}

SpriteSurface::SpriteSurface(QWidget* parent) : PainterSurface(parent) {}

// The reference points into sprites_, and a later call that adds a sprite may move the vector's
// storage. Use it before asking for another, as DrawSection does.
const QImage& SpriteSurface::Sprite(float radius, Colour colour, int16_t width) {
    for (const Kept& k : sprites_) {
        if (k.radius == radius && k.colour == colour && k.width == width) return k.image;
    }
    // Rendered once by the editor's own rules, so that both ways put the same pixels: a 5 x 5
    // image for a radius of 1 with a pen 3 wide, transparent outside the marker.
    const int reach = static_cast<int>(std::floor(radius + std::max<int>(1, width) / 2.0));
    // An odd size leaves a true centre pixel at index reach: a radius of 2.5 with a pen 2 wide
    // gives reach 3 and a 7 x 7 image.
    const int size = 2 * reach + 1;
    Raster raster;
    raster.Fit(size, size, 1.0);
    raster.SetDrawWidth(width);
    raster.Circle(static_cast<float>(reach), static_cast<float>(reach), radius, colour);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Ink is told from ground by colour alone, so a pixel equal to kPaleGreen becomes 0,
            // fully transparent, and leaves what lies beneath it.
            const bool ink = raster.At(x, y) != kPaleGreen;
            image.setPixel(x, y, ink ? PixelWord(raster.At(x, y)) : 0u);
        }
    }
    sprites_.push_back({radius, colour, width, std::move(image)});
    return sprites_.back().image;
}

// Markers go down first and sides after them, so a side covers the marker pixels it crosses.
void SpriteSurface::DrawSection(const SectionStrokes& s) {
    QPainter& p = Painter();
    // Set on each call because the painter may have been reopened since the last one.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const uint8_t k : s.markers) {
        const MarkerStyle& style = k == s.highlighted ? s.highlight : s.marker;
        const QImage& sprite = Sprite(style.radius, style.colour, s.marker_width);
        // Coordinates are cut to whole pixels before centring: x = 100.7 with a sprite 5 wide
        // starts at 100 - 2 = 98 and covers 98 to 102.
        p.drawImage(QPoint(static_cast<int>(s.x[k]) - sprite.width() / 2,
                           static_cast<int>(s.y[k]) - sprite.height() / 2),
                    sprite);
    }
    if (!s.triangles.empty()) {
        lines_.clear();
        auto add = [&](int a, int b) {
            // A NaN end drops just this side, before the casts below, as converting NaN to int is
            // undefined.
            if (std::isnan(s.x[a]) || std::isnan(s.x[b])) return;
            lines_.append(QLine(static_cast<int>(s.x[a]), static_cast<int>(s.y[a]),
                                static_cast<int>(s.x[b]), static_cast<int>(s.y[b])));
        };
        for (const ElementRec& t : s.triangles) {
            // One index outside 0 to numslots - 1 drops the whole triangle, which keeps add() from
            // reading past the coordinates.
            if (t.p1 < 0 || t.p2 < 0 || t.p3 < 0 || t.p1 >= s.numslots || t.p2 >= s.numslots ||
                t.p3 >= s.numslots) {
                continue;
            }
            add(t.p1, t.p2);
            add(t.p2, t.p3);
            add(t.p3, t.p1);
        }
        p.setPen(QPen(ToQColor(s.side_colour), s.side_width));
        p.drawLines(lines_);
    }
    // Later Circle and Line calls take their pen from this width, so it is left at that of the
    // last strokes drawn here.
    draw_width_ = s.triangles.empty() ? s.marker_width : s.side_width;
    ScheduleRepaint();
}

// The header row and column are not items in Qt, so a grid of 2 x 5 becomes a table of 1 x 4 and
// cell (1, 1) is item (0, 0).
TableWidgetGrid::TableWidgetGrid(int rows, int cols, bool tuned, QWidget* parent)
    : QTableWidget(rows - 1, cols - 1, parent), tuned_(tuned) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    horizontalHeader()->setDefaultSectionSize(65);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void TableWidgetGrid::SetColWidth(int col, int twips) {
    if (col == 0) {
        verticalHeader()->setFixedWidth(Px(twips));
    } else {
        setColumnWidth(col - 1, Px(twips));
    }
}

// Gives an empty string for a cell never written, and for the corner (0, 0), where Qt has no
// header item at -1.
std::string TableWidgetGrid::TextMatrix(int row, int col) const {
    const QTableWidgetItem* it = row == 0   ? horizontalHeaderItem(col - 1)
                                 : col == 0 ? verticalHeaderItem(row - 1)
                                            : item(row - 1, col - 1);
    return it ? it->text().toStdString() : std::string();
}

void TableWidgetGrid::SetTextMatrix(int row, int col, std::string_view text) {
    // Counts every write, even one to the corner or one that leaves the text as it was.
    ++revision_;
    if (row == 0 && col == 0) return;
    if (row == 0) {
        // The table owns its items and deletes the header item this one replaces.
        setHorizontalHeaderItem(col - 1, new QTableWidgetItem(ToQString(text)));
    } else if (col == 0) {
        if (QTableWidgetItem* it = verticalHeaderItem(row - 1)) {
            const QString fresh = ToQString(text);
            if (!tuned_ || it->text() != fresh) it->setText(fresh);
        } else {
            setVerticalHeaderItem(row - 1, new QTableWidgetItem(ToQString(text)));
        }
    } else if (QTableWidgetItem* it = item(row - 1, col - 1)) {
        const QString fresh = ToQString(text);
        if (!tuned_ || it->text() != fresh) it->setText(fresh);
    } else {
        auto* fresh = new QTableWidgetItem(ToQString(text));
        // Needed only at creation, since later writes change the text of the same item and keep
        // its alignment.
        fresh->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setItem(row - 1, col - 1, fresh);
    }
}

// With scrolling by item the bar's value is the index of the first item row in view, so 0 means
// grid row 1.
int TableWidgetGrid::TopRow() const {
    return verticalScrollBar()->value() + 1;
}

void TableWidgetGrid::SetTopRow(int row) {
    // The scroll bar clamps the value, so TopRow() may afterwards give a smaller row than was
    // asked for near the end of the list.
    verticalScrollBar()->setValue(row - 1);
}

QtWayWindow::QtWayWindow(bool tuned) {
    setWindowTitle(tuned ? QStringLiteral("Item widgets and sprites")
                         : QStringLiteral("The first draft of the Qt way"));
    // Set before the grids are made, because their constructor takes the row height from the font
    // they inherit.
    setFont(FormFont());
    resize(Px(14790), Px(11625));
    texture_ = new QLineEdit(this);
    texture_->setGeometry(TwipRect(1920, 2040, 3255, 375));
    numpoints_ = new QLineEdit(this);
    numpoints_->setGeometry(TwipRect(1920, 2760, 735, 375));
    numelements_ = new QLineEdit(this);
    numelements_->setGeometry(TwipRect(1920, 7200, 735, 375));
    points = new TableWidgetGrid(2, 5, tuned, this);
    points->setGeometry(TwipRect(120, 3240, 5055, 3255));
    elements = new TableWidgetGrid(2, 4, tuned, this);
    elements->setGeometry(TwipRect(120, 7680, 5055, 3495));
    // As a child of the window, like the grids and fields, it is deleted by Qt with its parent.
    surface = tuned ? new SpriteSurface(this) : new PainterSurface(this);
    surface->setGeometry(TwipRect(5280, 2040, 9375, 9375));

    // Columns 3 and 4 are left at the default of 65 pixels set in the grid's constructor.
    points->SetColWidth(0, 450);
    points->SetColWidth(1, 1100);
    points->SetColWidth(2, 1100);
    const char* point_heads[] = {"X", "Y", "X_Map", "Y_Map"};
    for (int c = 1; c <= 4; ++c)
        points->SetTextMatrix(0, c, point_heads[c - 1]);
    elements->SetColWidth(0, 450);
    const char* element_heads[] = {"Point 1", "Point 2", "Point 3"};
    for (int c = 1; c <= 3; ++c)
        elements->SetTextMatrix(0, c, element_heads[c - 1]);
}

void QtWayWindow::SetTextureText(std::string_view text) {
    texture_->setText(ToQString(text));
}

void QtWayWindow::SetPointsText(std::string_view text) {
    numpoints_->setText(ToQString(text));
}

void QtWayWindow::SetElementsText(std::string_view text) {
    numelements_->setText(ToQString(text));
}

}  // namespace ostrane::bench
