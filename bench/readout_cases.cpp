// The cursor readout beside the plan view: what it costs a drag step, which drag_step/editor
// measures with it.
#include <benchmark/benchmark.h>

#include <QLabel>

#include "bench/bench_env.h"
#include "bench/full_airfield.h"
#include "model/numbers.h"
#include "platform/drawing_surface.h"
#include "platform/list_grid.h"
#include "view/transform.h"

namespace ostrane::bench {

namespace {

[[gnu::noinline]] void MoveStep(frm_main& w, QPointF pos) {
    SendMouse(w.pic_airfield, QEvent::MouseMove, pos);
    ProcessPending();
}

// The drag step of drag_step/editor (the same vertex, the same moves) with the readout hidden,
// so that it is neither repainted nor laid out: the difference is what the readout costs a
// drag step.
constexpr int kDragPoint = UpperPoint(8, 4);
constexpr QPointF kMoveA(1.25, 0.5);
constexpr QPointF kMoveB(-0.75, -1.25);

void BM_DragStep_ReadoutHidden(benchmark::State& state) {
    BenchEnv& e = Env();
    e.Restore();
    frm_main& w = *e.window;
    const PointRec grabbed = w.airfield.sections[w.state.currsec].points[kDragPoint];
    const SurfacePoint at = SurfaceOf(grabbed, w.state, *w.pic_airfield);
    const QPointF centre(at.x, at.y);
    w.Label_readout->hide();
    SendMouse(w.pic_airfield, QEvent::MouseButtonPress, centre);
    Settle();
    if (w.state.dragpt != kDragPoint || w.state.dragpt2 != kDragPoint + 1) {
        state.SkipWithError("the press did not pick the vertex's two points");
    }
    PaintCounter label({w.Label_readout});
    bool flip = false;
    for (auto _ : state) {
        MoveStep(w, centre + ((flip = !flip) ? kMoveA : kMoveB));
    }
    SendMouse(w.pic_airfield, QEvent::MouseButtonRelease, centre);
    w.Label_readout->show();
    const PointRec& moved = w.airfield.sections[w.state.currsec].points[kDragPoint];
    if (moved.x == grabbed.x ||
        w.flx_points->TextMatrix(kDragPoint + 1, 1) != FormatFloat(moved.x).str()) {
        state.SkipWithError("the drag did not move the point and its grid text");
    }
    if (label.count != 0) state.SkipWithError("the hidden readout was repainted");
}

}  // namespace

BENCHMARK(BM_DragStep_ReadoutHidden)
    ->Name("drag_step/readout_hidden")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace ostrane::bench
