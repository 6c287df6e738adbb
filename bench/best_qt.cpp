/*
 * Shows one airfield section in a Qt window, with table views over the records and a plan view
 * kept as an off-screen picture, as a yardstick for the editor's own drawing. A redraw points both
 * table models at the section and hands the window to the shared DrawAirfield. A surface's
 * DrawSection fits the picture to the widget, works out the box the strokes may touch, puts the
 * ink in and asks Qt to repaint that box; painting then just copies from the picture. The two
 * surfaces share this bookkeeping and differ in how the ink gets in: through a QPainter or by
 * direct pixel stores. The models read the records in place, so code that changes a record must
 * announce it.
 */
#include "bench/best_qt.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "model/numbers.h"
#include "ui/form_layout.h"
#include "view/readout.h"
#include "view/transform.h"

namespace ostrane::bench {

namespace {

// About one frame of a 60 Hz display; Drag uses it as the least time between two readout updates.
constexpr qint64 kReadoutFrameMs = 16;

// Passes the length along, because a string_view need not end in a null byte.
QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// This QColor constructor ignores the alpha bits, so the colour is opaque whatever PixelWord puts
// there.
QColor ToQColor(Colour c) {
    return QColor(QRgb(PixelWord(c)));
}

}  // namespace

// A call with the section already shown does no reset, so the view keeps its selection and scroll
// position during repeated redraws. Records changed within that section are announced through
// CellChanged instead.
void RecordsModel::ShowSection(int secnum) {
    if (secnum == secnum_) return;
    beginResetModel();
    // The number must change between the begin and end calls: views drop their old indexes at the
    // first and ask for the new row count after the second.
    secnum_ = secnum;
    endResetModel();
}

// Names the display role alone, so a view need not ask again for anything but the text. The record
// must already hold its new value, as the view reads it back through data().
void RecordsModel::CellChanged(int record, int col) {
    const QModelIndex at = index(record, col);
    emit dataChanged(at, at, {Qt::DisplayRole});
}

// The count comes from the record itself, so it is clamped: a negative one gives an empty table
// and one above kMaxPoints stops there. A valid parent means a cell, and cells of a flat table
// have no children.
int RecordsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || secnum_ < 0) return 0;
    const SectionRec& sec = field_.sections[secnum_];
    return std::clamp<int32_t>(kind_ == Kind::kPoints ? sec.numpoints : sec.numelements, 0,
                               kMaxPoints);
}

int RecordsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kind_ == Kind::kPoints ? 4 : 3;
}

// The row is used as the record's index without a check, relying on views to ask for rows that
// rowCount has offered.
QVariant RecordsModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole || secnum_ < 0) return {};
    const SectionRec& sec = field_.sections[secnum_];
    if (kind_ == Kind::kPoints) {
        const PointRec& p = sec.points[index.row()];
        switch (index.column()) {
            case 0:
                return ToQString(FormatFloat(p.x).view());
            case 1:
                return ToQString(FormatFloat(p.y).view());
            case 2:
                return ToQString(FormatMapValue(p.u).view());
            default:
                return ToQString(FormatMapValue(p.v).view());
        }
    }
    const ElementRec& e = sec.elements[index.row()];
    const int16_t corner = index.column() == 0 ? e.p1 : index.column() == 1 ? e.p2 : e.p3;
    return ToQString(FormatInt(corner).view());
}

// Rows are numbered from 0, the same numbers by which an element's corners name their points.
QVariant RecordsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return ToQString(FormatInt(section).view());
    static const char* const point_heads[] = {"X", "Y", "X_Map", "Y_Map"};
    static const char* const element_heads[] = {"Point 1", "Point 2", "Point 3"};
    return QString::fromLatin1(kind_ == Kind::kPoints ? point_heads[section]
                                                      : element_heads[section]);
}

// Draws the selection bar and the text directly instead of going through the widget style, so a
// cell shows no focus frame, icon or other decoration. The text stands 2 pixels in from both
// sides.
void PlainDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight());
    painter->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter,
                      index.data().toString());
}

DamageSurface::DamageSurface(QWidget* parent) : QWidget(parent) {
    // Qt then leaves out filling the background before a paint; the picture supplies those pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool DamageSurface::Fit() {
    const double dpr = devicePixelRatioF();
    const QSize size(static_cast<int>(std::ceil(width() * dpr)),
                     static_cast<int>(std::ceil(height() * dpr)));
    if (picture_.size() == size && dpr == dpr_) return false;
    dpr_ = dpr;
    picture_ = QImage(size, QImage::Format_RGB32);
    picture_.setDevicePixelRatio(dpr);
    picture_.fill(ToQColor(kPaleGreen));
    // A new picture is all background, so there is no ink to clear, but the whole of it has yet to
    // reach the screen.
    ink_ = QRect();
    damage_ = picture_.rect();
    sprites_.clear();
    return true;
}

void DamageSurface::Cls() {
    Fit();
    if (!ink_.isEmpty()) {
        // Only what the last drawing may have changed needs clearing.
        const uint32_t background = PixelWord(kPaleGreen);
        // QRect's bottom and right are the last pixels inside it, hence the <= here and the + 1 in
        // the fill.
        for (int y = ink_.top(); y <= ink_.bottom(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(picture_.scanLine(y));
            std::fill(row + ink_.left(), row + ink_.right() + 1, background);
        }
        // The cleared box needs a repaint even if the next drawing lands elsewhere; otherwise the
        // old strokes would stay on the screen.
        damage_ |= ink_;
    }
    ink_ = QRect();
    Damage();
}

// Sets drawing_ to a box of device pixels around the markers and triangle corners, widened by the
// pen's reach and cut to the picture. Slots with a NaN coordinate are passed over, as they have no
// place on the surface. Corners are taken one by one, even from a triangle that DrawSection leaves
// out whole; that can only make the box larger, which costs some clearing but loses no ink.
void DamageSurface::Cover(const SectionStrokes& s) {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    auto add = [&](int k) {
        if (std::isnan(s.x[k]) || std::isnan(s.y[k])) return;
        x0 = std::min(x0, s.x[k]);
        x1 = std::max(x1, s.x[k]);
        y0 = std::min(y0, s.y[k]);
        y1 = std::max(y1, s.y[k]);
    };
    for (const uint8_t k : s.markers)
        add(k);
    for (const ElementRec& t : s.triangles) {
        for (const int16_t c : {t.p1, t.p2, t.p3}) {
            if (c >= 0 && c < s.numslots) add(c);
        }
    }
    // Still infinite in reverse order when no slot counted. A single point gives x0 == x1 and goes
    // on.
    if (x0 > x1) return;
    // A marker's pen reaches its radius and half the pen past the centre.
    const float reach = std::max(s.highlight.radius, s.marker.radius) + s.marker_width + 2.0f;
    const QRect bounds = picture_.rect();
    // The clamp comes before the cast, since converting a double outside int's range is undefined.
    const auto device = [&](float v) {
        return static_cast<int>(std::clamp<double>(std::floor(v * dpr_), -1e9, 1e9));
    };
    const QRect box(QPoint(device(x0 - reach), device(y0 - reach)),
                    QPoint(device(x1 + reach + 1), device(y1 + reach + 1)));
    drawing_ |= box & bounds;
}

// Moves the latest drawing's box into two sums: ink_ grows until the next Cls, which clears it,
// while damage_ lasts until it is passed to Qt here. The update is in surface units, so the start
// rounds down and the size up, plus one. At density 2, device pixels 5 to 8 give a start of 2 and
// a width of 3, reaching 5; a width of 2 would stop at 4, short of the last pixel's end at 4.5.
void DamageSurface::Damage() {
    ink_ |= drawing_;
    damage_ |= drawing_;
    drawing_ = QRect();
    if (damage_.isEmpty()) return;
    // Qt gathers the boxes into one repaint.
    update(QRect(static_cast<int>(std::floor(damage_.left() / dpr_)),
                 static_cast<int>(std::floor(damage_.top() / dpr_)),
                 static_cast<int>(std::ceil(damage_.width() / dpr_)) + 1,
                 static_cast<int>(std::ceil(damage_.height() / dpr_)) + 1));
    damage_ = QRect();
}

// The source rectangle is in the picture's device pixels, the target in surface units. At density
// 2, a 10 x 10 area at (5, 5) is copied from 20 x 20 pixels at (10, 10), without scaling.
void DamageSurface::paintEvent(QPaintEvent* event) {
    QPainter screen(this);
    screen.drawImage(event->rect(), picture_,
                     QRectF(event->rect().topLeft() * dpr_, event->rect().size() * dpr_));
}

// The single calls are not what the plan view makes; they go through one-call sections.
void DamageSurface::Circle(float x, float y, float radius, Colour colour) {
    // The strokes point at these locals, which is enough because DrawSection uses them before it
    // returns.
    const float at[2] = {x, y};
    const uint8_t slot = 0;
    SectionStrokes s;
    s.x = &at[0];
    s.y = &at[1];
    s.numslots = 1;
    s.markers = {&slot, 1};
    s.marker_width = draw_width_;
    s.marker = {radius, colour};
    DrawSection(s);
}

void DamageSurface::Line(float x1, float y1, float x2, float y2, Colour colour) {
    const float xs[2] = {x1, x2}, ys[2] = {y1, y2};
    // A triangle whose third corner repeats the first: its sides are the line, the same line back,
    // and the point at its start.
    const ElementRec side{0, 1, 0};
    SectionStrokes s;
    s.x = xs;
    s.y = ys;
    s.numslots = 2;
    s.triangles = {&side, 1};
    s.side_width = draw_width_;
    s.side_colour = colour;
    DrawSection(s);
}

// Looks at the sprite used last, then at the others, and draws a new one if none fits. The
// reference points into sprites_, so it holds only until a later call adds a sprite or Fit clears
// them. The size check also covers a last_sprite_ left over from before such a clearing.
const DamageSurface::Sprite& DamageSurface::SpriteOf(float radius, Colour colour, int16_t width) {
    if (last_sprite_ < sprites_.size()) {
        const Sprite& k = sprites_[last_sprite_];
        if (k.radius == radius && k.colour == colour && k.width == width) return k;
    }
    for (size_t i = 0; i < sprites_.size(); ++i) {
        const Sprite& k = sprites_[i];
        if (k.radius == radius && k.colour == colour && k.width == width) {
            last_sprite_ = i;
            return k;
        }
    }
    // Drawn once by the editor's own rules at this density, so that every way starts from the
    // same marker; positions are whole surface pixels, so one image fits every marker.
    const int reach = static_cast<int>(std::ceil(radius + std::max<int>(1, width))) + 1;
    // An odd number of surface pixels, so that the centre falls on a pixel. Radius 3 with width 1
    // gives a reach of 5 and 11 pixels, the centre at 5; at density 2 the image is 22 device
    // pixels wide.
    const int size = static_cast<int>(std::lround((2 * reach + 1) * dpr_));
    Raster raster;
    raster.Fit(size, size, dpr_);
    raster.SetDrawWidth(width);
    raster.Circle(static_cast<float>(reach), static_cast<float>(reach), radius, colour);
    Sprite sprite{radius, colour, width, QImage(size, size, QImage::Format_ARGB32_Premultiplied),
                  reach,  {}};
    sprite.image.setDevicePixelRatio(dpr_);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Pixels left in the background colour become transparent, so a marker laid over
            // another does not wipe out the ink around it. The list keeps the inked pixels'
            // offsets for DirectPixelSurface, which then need not test the rest.
            const bool ink = raster.At(x, y) != kPaleGreen;
            sprite.image.setPixel(x, y, ink ? PixelWord(raster.At(x, y)) : 0u);
            if (ink) sprite.at.emplace_back(x, y);
        }
    }
    sprites_.push_back(std::move(sprite));
    last_sprite_ = sprites_.size() - 1;
    return sprites_.back();
}

// The painter stays open from one drawing to the next, until paintEvent ends it, and is opened
// again on demand. As the picture carries its density, drawing through it is in surface units.
QPainter& PainterDamageSurface::Painter() {
    if (!painter_.isActive()) {
        painter_.begin(&picture_);
        painter_.setRenderHint(QPainter::Antialiasing, false);
    }
    return painter_;
}

void PainterDamageSurface::paintEvent(QPaintEvent* event) {
    // The picture's painter must be done before the picture is shown.
    if (painter_.isActive()) painter_.end();
    DamageSurface::paintEvent(event);
}

void PainterDamageSurface::DrawSection(const SectionStrokes& s) {
    if (Fit() && painter_.isActive()) painter_.end();
    Cover(s);
    QPainter& p = Painter();
    for (const uint8_t k : s.markers) {
        if (std::isnan(s.x[k]) || std::isnan(s.y[k])) continue;
        const MarkerStyle& style = k == s.highlighted ? s.highlight : s.marker;
        const Sprite& sprite = SpriteOf(style.radius, style.colour, s.marker_width);
        // The sprite's centre lies reach pixels in from its corner, so that much is taken off the
        // position.
        p.drawImage(QPointF(s.x[k] - sprite.reach, s.y[k] - sprite.reach), sprite.image);
    }
    if (!s.triangles.empty()) {
        lines_.clear();
        auto add = [&](int a, int b) {
            if (std::isnan(s.x[a]) || std::isnan(s.y[a]) || std::isnan(s.x[b]) ||
                std::isnan(s.y[b])) {
                return;
            }
            lines_.append(QLine(static_cast<int>(s.x[a]), static_cast<int>(s.y[a]),
                                static_cast<int>(s.x[b]), static_cast<int>(s.y[b])));
        };
        for (const ElementRec& t : s.triangles) {
            // A triangle with any corner outside the slots is left out whole, before its
            // coordinates are read.
            if (t.p1 < 0 || t.p2 < 0 || t.p3 < 0 || t.p1 >= s.numslots || t.p2 >= s.numslots ||
                t.p3 >= s.numslots) {
                continue;
            }
            add(t.p1, t.p2);
            add(t.p2, t.p3);
            add(t.p3, t.p1);
        }
        // The width is at least 1, as Qt draws a pen of width 0 one device pixel wide at any
        // density.
        p.setPen(QPen(ToQColor(s.side_colour), std::max<int>(1, s.side_width)));
        p.drawLines(lines_);
    }
    // Keeps the width this section drew with last, which Circle and Line then use.
    draw_width_ = s.triangles.empty() ? s.marker_width : s.side_width;
    Damage();
}

void DirectPixelSurface::Walk(int x0, int y0, int x1, int y1, int pen, uint32_t word) {
    const int w = picture_.width(), h = picture_.height();
    // Wholly beyond one edge: nothing to store.
    const int lo = pen % 2 == 0 ? pen / 2 - 1 : pen / 2, hi = pen / 2;
    // The pen is a square from lo pixels before the position to hi after it, lo + hi + 1 being the
    // pen: 2 gives 0 and 1, 3 gives 1 and 1, 4 gives 1 and 2.
    if (std::max(x0, x1) + hi < 0 || std::max(y0, y1) + hi < 0 || std::min(x0, x1) - lo >= w ||
        std::min(y0, y1) - lo >= h) {
        return;
    }
    const bool x_major = std::abs(x1 - x0) >= std::abs(y1 - y0);
    // Walking upwards along the longer axis makes a line the same pixels whichever end comes
    // first.
    if (x_major ? x1 < x0 : y1 < y0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int major = x_major ? x1 - x0 : y1 - y0;
    const int minor = std::abs(x_major ? y1 - y0 : x1 - x0);
    const int step = (x_major ? y1 - y0 : x1 - x0) < 0 ? -1 : 1;
    auto* bits = reinterpret_cast<uint32_t*>(picture_.bits());
    const ptrdiff_t stride = picture_.bytesPerLine() / 4;
    // Starting at half the threshold rounds to the nearest pixel, halves going up. With major 4
    // and minor 1, err goes 4, 6, 8; the last reaches 2 * major, so the offset is 0 for steps 0
    // and 1 and 1 from step 2 on. Both ends equal gives a single step. Pixels outside the picture
    // are skipped one by one, since moving an end to the edge would shift the steps.
    int64_t err = major;
    int offset = 0;
    for (int k = 0; k <= major; ++k) {
        const int a = (x_major ? x0 : y0) + k, b = (x_major ? y0 : x0) + step * offset;
        const int x = x_major ? a : b, y = x_major ? b : a;
        if (pen == 1) {
            if (x >= 0 && y >= 0 && x < w && y < h) bits[y * stride + x] = word;
        } else {
            for (int py = std::max(0, y - lo); py <= std::min(h - 1, y + hi); ++py) {
                for (int px = std::max(0, x - lo); px <= std::min(w - 1, x + hi); ++px)
                    bits[py * stride + px] = word;
            }
        }
        err += 2 * minor;
        if (err >= 2 * major) {
            err -= 2 * major;
            ++offset;
        }
    }
}

void DirectPixelSurface::DrawSection(const SectionStrokes& s) {
    Fit();
    Cover(s);
    // Taken after Fit, which may replace the picture and its memory.
    auto* bits = reinterpret_cast<uint32_t*>(picture_.bits());
    const ptrdiff_t stride = picture_.bytesPerLine() / 4;
    const int w = picture_.width(), h = picture_.height();
    const int scale = static_cast<int>(std::lround(dpr_));
    // Markers: the sprite's pixels stored one by one; one on top of an equal one just before it
    // (a vertex's two faces) changes nothing and is left out.
    float last_x = NAN, last_y = NAN;
    const MarkerStyle* last_style = nullptr;
    for (const uint8_t k : s.markers) {
        if (std::isnan(s.x[k]) || std::isnan(s.y[k])) continue;
        const MarkerStyle& style = k == s.highlighted ? s.highlight : s.marker;
        // The NaN starting values equal nothing, so the first marker is not mistaken for a repeat.
        if (s.x[k] == last_x && s.y[k] == last_y && &style == last_style) continue;
        last_x = s.x[k];
        last_y = s.y[k];
        last_style = &style;
        const Sprite& sprite = SpriteOf(style.radius, style.colour, s.marker_width);
        const double ox = (s.x[k] - sprite.reach) * scale, oy = (s.y[k] - sprite.reach) * scale;
        // A position this far out has no pixel in the picture, and refusing it keeps the casts
        // below within int's range.
        if (ox < -1e6 || oy < -1e6 || ox > 1e6 || oy > 1e6) continue;
        const int x0 = static_cast<int>(ox), y0 = static_cast<int>(oy);
        const uint32_t word = PixelWord(style.colour);
        for (const QPoint& at : sprite.at) {
            const int x = x0 + at.x(), y = y0 + at.y();
            if (x >= 0 && y >= 0 && x < w && y < h) bits[y * stride + x] = word;
        }
    }
    if (!s.triangles.empty()) {
        // Each side once: its ends in device pixels, smaller first, as the key of a table that
        // one drawing's mark makes fresh.
        if (seen_.empty()) {
            seen_.assign(4096, 0);
            seen_mark_.assign(4096, 0);
        }
        // A slot counts as taken only if it carries the current mark, so raising the mark empties
        // the table without touching its 4096 entries.
        ++mark_;
        const int pen = static_cast<int>(std::lround(std::max<int>(1, s.side_width) * dpr_));
        // The device pixel of a surface position; an even pen's walk starts half a pixel less.
        const double shift = (dpr_ - 1) / 2 - (pen % 2 == 0 ? 0.5 : 0.0);
        const uint32_t word = PixelWord(s.side_colour);
        auto device = [&](float v) {
            return static_cast<int>(
                std::floor(std::clamp<double>(v * dpr_ + shift + 0.5, -1e8, 1e8)));
        };
        auto side = [&](int a, int b) {
            if (std::isnan(s.x[a]) || std::isnan(s.y[a]) || std::isnan(s.x[b]) ||
                std::isnan(s.y[b])) {
                return;
            }
            int x0 = device(s.x[a]), y0 = device(s.y[a]), x1 = device(s.x[b]), y1 = device(s.y[b]);
            // Neighbouring triangles may run along a shared side in opposite directions; ordering
            // the ends gives both the same key.
            if (std::make_pair(x1, y1) < std::make_pair(x0, y0)) {
                std::swap(x0, x1);
                std::swap(y0, y1);
            }
            // A side with an end beyond 16 bits each way has no key and is drawn as it comes.
            const auto keyed = [](int v) { return v >= -32768 && v <= 32767; };
            if (keyed(x0) && keyed(y0) && keyed(x1) && keyed(y1)) {
                // Within the 16-bit range the casts are one to one, -1 becoming 65535, so two
                // different sides cannot share a key.
                const uint64_t key = (uint64_t(uint16_t(x0)) << 48) |
                                     (uint64_t(uint16_t(y0)) << 32) |
                                     (uint64_t(uint16_t(x1)) << 16) | uint64_t(uint16_t(y1));
                // The top 12 bits of the product give a slot from 0 to 4095. A slot taken by
                // another side passes the search on to the next, wrapping at the end. The search
                // ends at a free slot or an equal key, so one drawing must not have more than 4096
                // different sides.
                size_t slot = (key * 0x9E3779B97F4A7C15ull) >> 52;
                while (seen_mark_[slot] == mark_) {
                    if (seen_[slot] == key) return;
                    slot = (slot + 1) & 4095;
                }
                seen_[slot] = key;
                seen_mark_[slot] = mark_;
            }
            Walk(x0, y0, x1, y1, pen, word);
        };
        for (const ElementRec& t : s.triangles) {
            if (t.p1 < 0 || t.p2 < 0 || t.p3 < 0 || t.p1 >= s.numslots || t.p2 >= s.numslots ||
                t.p3 >= s.numslots) {
                continue;
            }
            side(t.p1, t.p2);
            side(t.p2, t.p3);
            side(t.p3, t.p1);
        }
    }
    draw_width_ = s.triangles.empty() ? s.marker_width : s.side_width;
    Damage();
}

// Row 1 answers 0 and row 2 answers 1, the same numbers as the vertical header's. They are worked
// out from the row; no cell text is stored here.
std::string ViewRows::TextMatrix(int row, int col) const {
    // The fixed column's numbers, which the plan view reads to tell whether to renumber.
    if (col == 0 && row >= 1) return FormatInt(row - 1).str();
    return {};
}

BestQtWindow::BestQtWindow(const Airfield& field, Picture picture)
    : points_model(field, RecordsModel::Kind::kPoints),
      elements_model(field, RecordsModel::Kind::kElements),
      field_(field) {
    setWindowTitle(picture == Picture::kPainter ? QStringLiteral("Model/view Qt")
                                                : QStringLiteral("Direct pixels"));
    setFont(FormFont());
    resize(Px(14790), Px(11625));
    texture_ = new QLineEdit(this);
    texture_->setGeometry(TwipRect(1920, 2040, 3255, 375));
    numpoints_ = new QLineEdit(this);
    numpoints_->setGeometry(TwipRect(1920, 2760, 735, 375));
    numelements_ = new QLineEdit(this);
    numelements_->setGeometry(TwipRect(1920, 7200, 735, 375));
    readout = new QLabel(this);
    readout->setGeometry(TwipRect(9240, 1320, 5415, 255));
    readout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The first width is the row header's, the rest are the columns' from the left; columns
    // without one keep the default of 65 pixels. The list needs at least one entry, as the first
    // is read unchecked.
    auto make_view = [this](RecordsModel& model, QRect place, std::initializer_list<int> widths) {
        auto* view = new QTableView(this);
        view->setModel(&model);
        // A view does not take ownership of its delegate, so the view is made its parent and
        // deletes it.
        view->setItemDelegate(new PlainDelegate(view));
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setWordWrap(false);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
        view->horizontalHeader()->setDefaultSectionSize(65);
        auto w = widths.begin();
        view->verticalHeader()->setFixedWidth(Px(*w++));
        for (int c = 0; w != widths.end(); ++c, ++w)
            view->setColumnWidth(c, Px(*w));
        view->setGeometry(place);
        return view;
    };
    points = make_view(points_model, TwipRect(120, 3240, 5055, 3255), {450, 1100, 1100});
    elements = make_view(elements_model, TwipRect(120, 7680, 5055, 3495), {450});
    surface = picture == Picture::kPainter
                  ? static_cast<DamageSurface*>(new PainterDamageSurface(this))
                  : new DirectPixelSurface(this);
    surface->setGeometry(TwipRect(5280, 2040, 9375, 9375));
    readout_frame_ = new QTimer(this);
    readout_frame_->setSingleShot(true);
    connect(readout_frame_, &QTimer::timeout, this, [this] { PutReadout(); });
}

// The models change section before the drawing, so tables and picture agree when the event loop
// next paints.
void BestQtWindow::Redraw(const EditorState& state, int secnum) {
    points_model.ShowSection(secnum);
    elements_model.ShowSection(secnum);
    ostrane::DrawAirfield(field_, state, secnum, *this, &memo_);
}

// Moves two points to one surface position, announces their X and Y cells, then redraws. The field
// must be the airfield the window was built on, as drawing reads field_, and the models must
// already show the current section, because CellChanged names just a record and a column.
void BestQtWindow::Drag(Airfield& field, const EditorState& state, int p1, int p2, float sx,
                        float sy) {
    const WorldPoint wp =
        SurfaceToWorld(sx, sy, FrameOf(state, surface->ScaleWidth(), surface->ScaleHeight()));
    SectionRec& sec = field.sections[state.currsec];
    for (const int p : {p1, p2}) {
        sec.points[p].x = wp.x;
        sec.points[p].y = wp.y;
        points_model.CellChanged(p, 0);
        points_model.CellChanged(p, 1);
    }
    ostrane::DrawAirfield(field_, state, state.currsec, *this, &memo_);
    // The readout at most once a display frame, the newest text a frame after the last at the
    // latest, as the editor's.
    const std::string text = ReadoutText(wp, state.zoom);
    readout_text_ = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    // The waiting timer will show readout_text_ as it stands when it fires, so the newest text set
    // above is not lost.
    if (readout_frame_->isActive()) return;
    // Before the first readout the clock has not started; counting that as a full frame shows the
    // text at once. Otherwise the rest of the frame is waited out: 5 ms after the last change, the
    // timer runs for 11.
    const qint64 stood = readout_shown_.isValid() ? readout_shown_.elapsed() : kReadoutFrameMs;
    if (stood >= kReadoutFrameMs) {
        PutReadout();
    } else {
        readout_frame_->start(static_cast<int>(kReadoutFrameMs - stood));
    }
}

// An unchanged text neither touches the label nor restarts the clock, so the next real change need
// not wait on its account.
void BestQtWindow::PutReadout() {
    if (readout_text_ == readout->text()) return;
    readout->setText(readout_text_);
    readout_shown_.start();
}

void BestQtWindow::SetTextureText(std::string_view text) {
    texture_->setText(ToQString(text));
}

void BestQtWindow::SetPointsText(std::string_view text) {
    numpoints_->setText(ToQString(text));
}

void BestQtWindow::SetElementsText(std::string_view text) {
    numelements_->setText(ToQString(text));
}

}  // namespace ostrane::bench
