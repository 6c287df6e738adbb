// The editor's own work through the real main window, each beside the straightforward Qt way
// doing the same and the bare work no way can avoid.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "bench/bench_env.h"
#include "bench/full_airfield.h"
#include "model/numbers.h"
#include "platform/drawing_surface.h"
#include "platform/list_grid.h"
#include "ui/commands.h"
#include "ui/problems_window.h"
#include "view/raster.h"
#include "view/transform.h"

namespace ostrane::bench {

namespace {

// The dragged vertex lies amid section 1; its two coincident points move together.
constexpr int kDragPoint = UpperPoint(8, 4);
// The cursor alternates between two spots near the vertex, so that every move changes the
// point's coordinates and with them its grid texts.
constexpr QPointF kMoveA(1.25, 0.5);
constexpr QPointF kMoveB(-0.75, -1.25);

// One step of each case, kept out of line so that a profiler can single it out
// (valgrind --tool=callgrind --toggle-collect='*Step*').
[[gnu::noinline]] void EditorDragStep(frm_main& w, QPointF pos) {
    SendMouse(w.pic_airfield, QEvent::MouseMove, pos);
    ProcessPending();
}

[[gnu::noinline]] void QtWayDragStep(BenchEnv::QtWay& way, QPointF pos) {
    QtWayWindow& q = *way.window;
    const EditorState& st = way.state;
    SectionRec& sec = way.field->sections[st.currsec];
    const WorldPoint wp =
        SurfaceToWorld(static_cast<float>(pos.x()), static_cast<float>(pos.y()),
                       FrameOf(st, q.surface->ScaleWidth(), q.surface->ScaleHeight()));
    for (int p : {kDragPoint, kDragPoint + 1}) {
        sec.points[p].x = wp.x;
        sec.points[p].y = wp.y;
    }
    ostrane::DrawAirfield(*way.field, st, st.currsec, q);
    ProcessPending();
}

[[gnu::noinline]] void FirstLoadStep(frm_main& w) {
    w.cmd_Load->click();
    ProcessPending();
}

[[gnu::noinline]] void EditorRedrawStep(frm_main& w, int secnum, bool paint) {
    w.DrawAirfield(secnum);
    if (paint) ProcessPending();
}

[[gnu::noinline]] void QtWayRedrawStep(BenchEnv::QtWay& way, int secnum) {
    ostrane::DrawAirfield(*way.field, way.state, secnum, *way.window);
    ProcessPending();
}

void ReportPaints(benchmark::State& state, const PaintCounter& surface, const PaintCounter& grid,
                  bool painted) {
    state.counters["surface_paints"] =
        benchmark::Counter(static_cast<double>(surface.count), benchmark::Counter::kAvgIterations);
    state.counters["grid_paints"] =
        benchmark::Counter(static_cast<double>(grid.count), benchmark::Counter::kAvgIterations);
    if (painted && surface.count < state.iterations()) {
        state.SkipWithError("the surface was not repainted on every iteration");
    }
}

// The drag step, with the Problems window open beside the window or not: the findings are
// checked once the drag ends, so the step itself should cost the same either way.
void DragStepCase(benchmark::State& state, bool problems_open) {
    BenchEnv& e = Env();
    e.Restore();
    frm_main& w = *e.window;
    if (problems_open) w.ShowProblemsWindow();
    const PointRec grabbed = w.airfield.sections[w.state.currsec].points[kDragPoint];
    const SurfacePoint at = SurfaceOf(grabbed, w.state, *w.pic_airfield);
    const QPointF centre(at.x, at.y);
    SendMouse(w.pic_airfield, QEvent::MouseButtonPress, centre);
    Settle();
    if (w.state.dragpt != kDragPoint || w.state.dragpt2 != kDragPoint + 1) {
        state.SkipWithError("the press did not pick the vertex's two points");
        return;
    }
    PaintCounter surface({w.pic_airfield});
    PaintCounter grid({w.flx_points->viewport()});
    bool flip = false;
    for (auto _ : state) {
        EditorDragStep(w, centre + ((flip = !flip) ? kMoveA : kMoveB));
    }
    SendMouse(w.pic_airfield, QEvent::MouseButtonRelease, centre);
    const PointRec& moved = w.airfield.sections[w.state.currsec].points[kDragPoint];
    if (moved.x == grabbed.x ||
        w.flx_points->TextMatrix(kDragPoint + 1, 1) != FormatFloat(moved.x).str()) {
        state.SkipWithError("the drag did not move the point and its grid text");
    }
    ReportPaints(state, surface, grid, true);
    if (grid.count < state.iterations()) state.SkipWithError("the grid did not repaint a move");
    if (problems_open) w.problemsWindow()->hide();
    Settle();
}

void BM_DragStep_Editor(benchmark::State& state) {
    DragStepCase(state, false);
}

void BM_DragStep_ProblemsOpen(benchmark::State& state) {
    DragStepCase(state, true);
}

// A group drag of every point of the full section: each move places the pressed pair at the
// cursor and moves the other 254 points by its displacement, then redraws as a drag step does.
void BM_DragStep_Group(benchmark::State& state) {
    BenchEnv& e = Env();
    e.Restore();
    frm_main& w = *e.window;
    w.commands()[Command::SelectAll]->trigger();
    Settle();
    if (w.Selected().Count() != kMaxPoints) {
        state.SkipWithError("Select All did not select the section's 256 points");
        return;
    }
    SectionRec& sec = w.airfield.sections[w.state.currsec];
    const PointRec grabbed = sec.points[kDragPoint];
    const PointRec far = sec.points[0];
    const SurfacePoint at = SurfaceOf(grabbed, w.state, *w.pic_airfield);
    const QPointF centre(at.x, at.y);
    SendMouse(w.pic_airfield, QEvent::MouseButtonPress, centre);
    Settle();
    PaintCounter surface({w.pic_airfield});
    PaintCounter grid({w.flx_points->viewport()});
    bool flip = false;
    for (auto _ : state) {
        EditorDragStep(w, centre + ((flip = !flip) ? kMoveA : kMoveB));
    }
    // Every point moved by the pressed point's displacement, the first one included.
    const double dx = double{sec.points[kDragPoint].x} - grabbed.x;
    const float expected = static_cast<float>(double{far.x} + dx);
    SendMouse(w.pic_airfield, QEvent::MouseButtonRelease, centre);
    if (dx == 0 || sec.points[0].x != expected) {
        state.SkipWithError("the group drag did not move every selected point");
    }
    ReportPaints(state, surface, grid, true);
    w.commands()[Command::ClearSelection]->trigger();
    Settle();
}

// The rubber band's repaint: a press on empty surface between two vertices, then moves of the
// band's corner, each drawing the dotted rectangle over the section anew.
void BM_BandStep_Editor(benchmark::State& state) {
    BenchEnv& e = Env();
    e.Restore();
    frm_main& w = *e.window;
    const SectionRec& sec = w.airfield.sections[w.state.currsec];
    const SurfacePoint a = SurfaceOf(sec.points[UpperPoint(8, 4)], w.state, *w.pic_airfield);
    const SurfacePoint b = SurfaceOf(sec.points[UpperPoint(9, 5)], w.state, *w.pic_airfield);
    const QPointF empty((a.x + b.x) / 2, (a.y + b.y) / 2);
    SendMouse(w.pic_airfield, QEvent::MouseButtonPress, empty);
    Settle();
    if (w.state.dragpt != -1) {
        state.SkipWithError("the press between two vertices picked a point");
        return;
    }
    PaintCounter surface({w.pic_airfield});
    PaintCounter grid({w.flx_points->viewport()});
    const QPointF corners[] = {empty + QPointF(120.5, 90.25), empty + QPointF(118.75, 92.5)};
    bool flip = false;
    for (auto _ : state) {
        SendMouse(w.pic_airfield, QEvent::MouseMove, corners[(flip = !flip) ? 0 : 1]);
        ProcessPending();
    }
    SendMouse(w.pic_airfield, QEvent::MouseButtonRelease, corners[0]);
    Settle();
    if (w.Selected().Count() < 2) state.SkipWithError("the band selected no points on release");
    state.counters["surface_paints"] =
        benchmark::Counter(static_cast<double>(surface.count), benchmark::Counter::kAvgIterations);
    if (surface.count < state.iterations()) {
        state.SkipWithError("the surface was not repainted on every band move");
    }
    w.commands()[Command::ClearSelection]->trigger();
    Settle();
}

// The same drag step done the Qt way: the handler's work on the model, then the same redraw
// through QPainter and QTableWidget, painted.
void DragStepQtWay(benchmark::State& state, BenchEnv::QtWay& way) {
    BenchEnv& e = Env();
    e.Restore();
    QtWayWindow& q = *way.window;
    const EditorState& st = way.state;
    const SurfacePoint at =
        SurfaceOf(way.field->sections[st.currsec].points[kDragPoint], st, *q.surface);
    const QPointF centre(at.x, at.y);
    q.points->SetRow(kDragPoint + 1);
    q.points->SetTopRow(kDragPoint + 1);
    Settle();
    PaintCounter surface({q.surface});
    PaintCounter grid({q.points->viewport()});
    bool flip = false;
    for (auto _ : state) {
        QtWayDragStep(way, centre + ((flip = !flip) ? kMoveA : kMoveB));
    }
    ReportPaints(state, surface, grid, true);
}

void BM_DragStep_QtWay(benchmark::State& state) {
    DragStepQtWay(state, Env().draft);
}

void BM_DragStep_ItemWidgets(benchmark::State& state) {
    DragStepQtWay(state, Env().item_widgets);
}

// The first load of the full airfield in a window just shown, as a user's first click on
// "Load Airfield" with the open dialog answered at once: from the click to the last paint.
void BM_FirstLoad_Editor(benchmark::State& state) {
    BenchEnv& e = Env();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<frm_main> w = e.make_window();
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get())) {
            state.SkipWithError("the window did not show");
            break;
        }
        Settle();
        auto surface =
            std::make_unique<PaintCounter>(std::initializer_list<QWidget*>{w->pic_airfield});
        auto grid = std::make_unique<PaintCounter>(
            std::initializer_list<QWidget*>{w->flx_points->viewport()});
        state.ResumeTiming();
        FirstLoadStep(*w);
        state.PauseTiming();
        if (w->airfield.numsections != kMaxSections || surface->count == 0 || grid->count == 0) {
            state.SkipWithError("the load was not shown");
        }
        surface.reset();
        grid.reset();
        w.reset();
        Settle();
        state.ResumeTiming();
    }
}

void BM_SingleRedraw_Editor(benchmark::State& state) {
    BenchEnv& e = Env();
    e.Restore();
    frm_main& w = *e.window;
    for (auto _ : state) {
        EditorRedrawStep(w, w.state.currsec, false);
    }
    Settle();
}

// The painted redraws move the view by a pixel and back on alternate steps, as a pan does, so
// that every step has something to repaint even for a surface that repaints only changes.
class Nudge {
  public:
    explicit Nudge(EditorState& st) : st_(st), xorigin_(st.xorigin) {}
    ~Nudge() { st_.xorigin = xorigin_; }
    void Next() { st_.xorigin = static_cast<int16_t>(xorigin_ + ((odd_ = !odd_) ? 1 : 0)); }

  private:
    EditorState& st_;
    int16_t xorigin_;
    bool odd_ = false;
};

void BM_SingleRedrawPainted_Editor(benchmark::State& state) {
    BenchEnv& e = Env();
    e.Restore();
    frm_main& w = *e.window;
    PaintCounter surface({w.pic_airfield});
    PaintCounter grid({w.flx_points->viewport(), w.flx_elements->viewport()});
    Nudge nudge(w.state);
    for (auto _ : state) {
        nudge.Next();
        EditorRedrawStep(w, w.state.currsec, true);
    }
    ReportPaints(state, surface, grid, true);
}

void RedrawPaintedQtWay(benchmark::State& state, BenchEnv::QtWay& way, bool all) {
    BenchEnv& e = Env();
    e.Restore();
    QtWayWindow& q = *way.window;
    const int secnum = all ? -1 : way.state.currsec;
    ostrane::DrawAirfield(*way.field, way.state, secnum, q);
    Settle();
    PaintCounter surface({q.surface});
    PaintCounter grid({q.points->viewport(), q.elements->viewport()});
    Nudge nudge(way.state);
    for (auto _ : state) {
        nudge.Next();
        QtWayRedrawStep(way, secnum);
    }
    ReportPaints(state, surface, grid, true);
}

void BM_SingleRedrawPainted_QtWay(benchmark::State& state) {
    RedrawPaintedQtWay(state, Env().draft, false);
}

void BM_SingleRedrawPainted_ItemWidgets(benchmark::State& state) {
    RedrawPaintedQtWay(state, Env().item_widgets, false);
}

void BM_AllSections_Editor(benchmark::State& state) {
    BenchEnv& e = Env();
    e.Restore();
    frm_main& w = *e.window;
    w.DrawAirfield(-1);
    Settle();
    for (auto _ : state) {
        EditorRedrawStep(w, -1, false);
    }
    Settle();
}

void BM_AllSectionsPainted_Editor(benchmark::State& state) {
    BenchEnv& e = Env();
    e.Restore();
    frm_main& w = *e.window;
    w.DrawAirfield(-1);
    Settle();
    PaintCounter surface({w.pic_airfield});
    PaintCounter grid({w.flx_points->viewport(), w.flx_elements->viewport()});
    Nudge nudge(w.state);
    for (auto _ : state) {
        nudge.Next();
        EditorRedrawStep(w, -1, true);
    }
    ReportPaints(state, surface, grid, true);
}

void BM_AllSectionsPainted_QtWay(benchmark::State& state) {
    RedrawPaintedQtWay(state, Env().draft, true);
}

void BM_AllSectionsPainted_ItemWidgets(benchmark::State& state) {
    RedrawPaintedQtWay(state, Env().item_widgets, true);
}

// Controls that take every call and do nothing, so that the plan view's own share of a redraw
// shows: the transforms, the number texts and the calls themselves.
class IdleSurface : public SurfaceControl {
  public:
    int64_t calls = 0;
    void Cls() override { ++calls; }
    void SetDrawWidth(int16_t) override { ++calls; }
    void Circle(float, float, float, Colour) override { ++calls; }
    void Line(float, float, float, float, Colour) override { ++calls; }
    void DrawSection(const SectionStrokes& s) override {
        calls += static_cast<int64_t>(1 + s.markers.size() + 3 * s.triangles.size());
    }
    float ScaleWidth() const override { return 625; }
    float ScaleHeight() const override { return 625; }
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}
};

class IdleGrid : public GridControl {
  public:
    explicit IdleGrid(int cols) : cols_(cols) {}
    int64_t cells = 0;
    int Rows() const override { return rows_; }
    void SetRows(int rows) override {
        if (rows != rows_) ++revision_;
        rows_ = rows;
    }
    int Cols() const override { return cols_; }
    void SetColWidth(int, int) override {}
    std::string TextMatrix(int, int) const override { return {}; }
    void SetTextMatrix(int, int, std::string_view text) override {
        cells += static_cast<int64_t>(text.size());
        ++revision_;
    }
    uint64_t Revision() const override { return revision_; }
    int Row() const override { return 1; }
    void SetRow(int) override {}
    int RowSel() const override { return 1; }
    void SetRowSel(int) override {}
    int ColSel() const override { return 1; }
    void SetColSel(int) override {}
    int TopRow() const override { return 1; }
    void SetTopRow(int) override {}
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}

  private:
    int rows_ = 2;
    int cols_;
    uint64_t revision_ = 0;
};

// The plan view's controls around a given surface, the grids and boxes taking every call and
// doing nothing.
template <typename SurfaceType>
class ControlsAround : public PlanViewControls {
  public:
    SurfaceType surface;
    IdleGrid points{5}, elements{4};
    SurfaceControl& Surface() override { return surface; }
    GridControl& PointsGrid() override { return points; }
    GridControl& ElementsGrid() override { return elements; }
    void SetTextureText(std::string_view) override {}
    void SetPointsText(std::string_view) override {}
    void SetElementsText(std::string_view) override {}
    bool ShowPoints() override { return true; }
};
using IdleControls = ControlsAround<IdleSurface>;

void PlanViewAlone(benchmark::State& state, int secnum) {
    BenchEnv& e = Env();
    IdleControls idle;
    for (auto _ : state) {
        ostrane::DrawAirfield(*e.field, e.window->state, secnum, idle);
    }
    benchmark::DoNotOptimize(idle.surface.calls + idle.points.cells + idle.elements.cells);
    if (idle.surface.calls == 0) state.SkipWithError("the plan view drew nothing");
}

void BM_SingleRedraw_PlanViewAlone(benchmark::State& state) {
    PlanViewAlone(state, 0);
}

void BM_AllSections_PlanViewAlone(benchmark::State& state) {
    PlanViewAlone(state, -1);
}

// The floor of the all-sections picture, which no way of drawing it can go below: the picture
// cleared, then every pixel that the all-sections redraw stores (each marker's 21, each side's
// walk), in the same order and colours, stored at an offset worked out beforehand, and the
// picture copied to the window.
class FloorPicture : public QWidget {
  public:
    FloorPicture() : picture(625, 625, QImage::Format_RGB32) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(625, 625);
    }
    QImage picture;

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.drawImage(event->rect(), picture, event->rect());
    }
};

struct Stores {
    uint32_t word;
    std::vector<uint32_t> offsets;
};

// Takes the plan view's primitives one by one and notes the offsets of their pixels.
class StoreRecorder : public SurfaceControl {
  public:
    std::vector<Stores> runs;

    void Cls() override {}
    void SetDrawWidth(int16_t width) override { width_ = width; }
    void Circle(float x, float y, float radius, Colour colour) override {
        Raster dot;
        dot.Fit(15, 15, 1.0);
        dot.SetDrawWidth(width_);
        dot.Circle(7, 7, radius, colour);
        for (int dy = 0; dy < 15; ++dy) {
            for (int dx = 0; dx < 15; ++dx) {
                if (dot.At(dx, dy) != kPaleGreen) Store(x + dx - 7, y + dy - 7, colour);
            }
        }
    }
    // The textbook walk, both ends included.
    void Line(float x1, float y1, float x2, float y2, Colour colour) override {
        long x0 = std::lround(x1), y0 = std::lround(y1), xe = std::lround(x2), ye = std::lround(y2);
        const bool x_major = std::labs(xe - x0) >= std::labs(ye - y0);
        if (x_major ? xe < x0 : ye < y0) {
            std::swap(x0, xe);
            std::swap(y0, ye);
        }
        const long major = x_major ? xe - x0 : ye - y0;
        const long minor = std::labs(x_major ? ye - y0 : xe - x0);
        const long step = (x_major ? ye - y0 : xe - x0) < 0 ? -1 : 1;
        long err = major, offset = 0;
        for (long k = 0; k <= major; ++k) {
            const long a = (x_major ? x0 : y0) + k, b = (x_major ? y0 : x0) + step * offset;
            Store(static_cast<float>(x_major ? a : b), static_cast<float>(x_major ? b : a), colour);
            err += 2 * minor;
            if (err >= 2 * major) {
                err -= 2 * major;
                ++offset;
            }
        }
    }
    float ScaleWidth() const override { return 625; }
    float ScaleHeight() const override { return 625; }
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}

  private:
    void Store(float x, float y, Colour colour) {
        if (x < 0 || y < 0 || x >= 625 || y >= 625) return;
        const uint32_t word = PixelWord(colour);
        if (runs.empty() || runs.back().word != word) runs.push_back({word, {}});
        runs.back().offsets.push_back(static_cast<uint32_t>(y) * 625 + static_cast<uint32_t>(x));
    }
    int16_t width_ = 1;
};

using StoreControls = ControlsAround<StoreRecorder>;

void BM_AllSectionsFloor(benchmark::State& state) {
    BenchEnv& e = Env();
    StoreControls recorder;
    ostrane::DrawAirfield(*e.field, e.window->state, -1, recorder);
    static FloorPicture* floor = [] {
        auto* w = new FloorPicture;
        w->show();
        return w;
    }();
    if (!QTest::qWaitForWindowExposed(floor)) {
        state.SkipWithError("the floor's window did not show");
        return;
    }
    Settle();
    int64_t stores = 0;
    for (const Stores& run : recorder.surface.runs)
        stores += static_cast<int64_t>(run.offsets.size());
    PaintCounter paints({floor});
    const uint32_t background = PixelWord(kPaleGreen);
    for (auto _ : state) {
        auto* bits = reinterpret_cast<uint32_t*>(floor->picture.bits());
        std::fill(bits, bits + 625 * 625, background);
        for (const Stores& run : recorder.surface.runs) {
            for (const uint32_t at : run.offsets)
                bits[at] = run.word;
        }
        floor->update();
        ProcessPending();
    }
    state.counters["stores"] = static_cast<double>(stores);
    if (paints.count < state.iterations()) state.SkipWithError("the floor was not repainted");
}

// The least any redraw does to the surface: clearing the picture.
void BM_ImageFill_Bare(benchmark::State& state) {
    QImage picture(625, 625, QImage::Format_RGB32);
    const QRgb background = qRgb(192, 255, 192);
    for (auto _ : state) {
        picture.fill(background);
        benchmark::DoNotOptimize(picture.constBits());
        benchmark::ClobberMemory();
    }
}

// The least any refill of a full section's lists does: making its 2304 cell texts.
void BM_FormatCells_Bare(benchmark::State& state) {
    const SectionRec& sec = Env().field->sections[0];
    for (auto _ : state) {
        unsigned chars = 0;
        for (int k = 0; k < kMaxPoints; ++k) {
            const PointRec& p = sec.points[k];
            chars += static_cast<unsigned>(FormatInt(k).view().size());
            chars += static_cast<unsigned>(FormatFloat(p.x).view().size());
            chars += static_cast<unsigned>(FormatFloat(p.y).view().size());
            chars += static_cast<unsigned>(FormatMapValue(p.u).view().size());
            chars += static_cast<unsigned>(FormatMapValue(p.v).view().size());
        }
        for (int k = 0; k < kMaxElements; ++k) {
            const ElementRec& el = sec.elements[k];
            chars += static_cast<unsigned>(FormatInt(k).view().size());
            chars += static_cast<unsigned>(FormatInt(el.p1).view().size());
            chars += static_cast<unsigned>(FormatInt(el.p2).view().size());
            chars += static_cast<unsigned>(FormatInt(el.p3).view().size());
        }
        benchmark::DoNotOptimize(chars);
    }
}

}  // namespace

#define OSTRANE_CASE(fn, name) \
    BENCHMARK(fn)->Name(name)->UseRealTime()->Unit(benchmark::kMicrosecond)

OSTRANE_CASE(BM_DragStep_Editor, "drag_step/editor");
OSTRANE_CASE(BM_DragStep_ProblemsOpen, "drag_step/problems_open");
OSTRANE_CASE(BM_DragStep_Group, "drag_step/group_256");
OSTRANE_CASE(BM_BandStep_Editor, "band_step/editor");
OSTRANE_CASE(BM_FirstLoad_Editor, "first_load/editor")->Iterations(9);
OSTRANE_CASE(BM_DragStep_QtWay, "drag_step/qt_way");
OSTRANE_CASE(BM_DragStep_ItemWidgets, "drag_step/item_widgets");
OSTRANE_CASE(BM_SingleRedraw_Editor, "single_redraw/editor");
OSTRANE_CASE(BM_SingleRedrawPainted_Editor, "single_redraw_painted/editor");
OSTRANE_CASE(BM_SingleRedrawPainted_QtWay, "single_redraw_painted/qt_way");
OSTRANE_CASE(BM_SingleRedrawPainted_ItemWidgets, "single_redraw_painted/item_widgets");
OSTRANE_CASE(BM_AllSections_Editor, "all_sections_redraw/editor");
OSTRANE_CASE(BM_AllSectionsPainted_Editor, "all_sections_redraw_painted/editor");
OSTRANE_CASE(BM_AllSectionsPainted_QtWay, "all_sections_redraw_painted/qt_way");
OSTRANE_CASE(BM_AllSectionsPainted_ItemWidgets, "all_sections_redraw_painted/item_widgets");
OSTRANE_CASE(BM_AllSectionsFloor, "floor/all_sections_painted");
OSTRANE_CASE(BM_SingleRedraw_PlanViewAlone, "single_redraw/plan_view_alone");
OSTRANE_CASE(BM_AllSections_PlanViewAlone, "all_sections_redraw/plan_view_alone");
OSTRANE_CASE(BM_ImageFill_Bare, "bare/image_fill");
OSTRANE_CASE(BM_FormatCells_Bare, "bare/format_cells");

}  // namespace ostrane::bench
