// The recovery copy: what keeping it costs a drag step, and what writing it costs, which
// happens off the drag. Every step of drag_step/editor arms the copy's timer as well;
// drag_step/recovery_armed is that step with the copy due throughout and checks that none is
// written until the release.
#include <benchmark/benchmark.h>

#include "bench/bench_env.h"
#include "bench/full_airfield.h"
#include "model/file3dz.h"
#include "platform/drawing_surface.h"
#include "ui/recovery.h"
#include "view/transform.h"

namespace ostrane::bench {

namespace {

constexpr int kDragPoint = UpperPoint(8, 4);
constexpr QPointF kMoveA(1.25, 0.5);
constexpr QPointF kMoveB(-0.75, -1.25);

[[gnu::noinline]] void ArmedDragStep(frm_main& w, QPointF pos) {
    SendMouse(w.pic_airfield, QEvent::MouseMove, pos);
    ProcessPending();
}

void BM_DragStep_RecoveryArmed(benchmark::State& state) {
    BenchEnv& e = Env();
    e.Restore();
    frm_main& w = *e.window;
    const PointRec grabbed = w.airfield.sections[w.state.currsec].points[kDragPoint];
    const SurfacePoint at = SurfaceOf(grabbed, w.state, *w.pic_airfield);
    const QPointF centre(at.x, at.y);
    SendMouse(w.pic_airfield, QEvent::MouseButtonPress, centre);
    SendMouse(w.pic_airfield, QEvent::MouseMove, centre + kMoveB);
    Settle();
    const int writes = w.recovery().Writes();
    if (w.state.dragpt != kDragPoint || !w.recovery().Due()) {
        state.SkipWithError("the drag did not start with a recovery copy due");
    }
    bool flip = false;
    for (auto _ : state) {
        ArmedDragStep(w, centre + ((flip = !flip) ? kMoveA : kMoveB));
    }
    if (!w.recovery().Due() || w.recovery().Writes() != writes) {
        state.SkipWithError("a recovery copy was written during the drag");
    }
    SendMouse(w.pic_airfield, QEvent::MouseButtonRelease, centre);
    w.recovery().WriteNow();
    if (w.recovery().Writes() != writes + 1) state.SkipWithError("no copy after the release");
    w.recovery().Drop();
}

// What a step adds: the copy is already due, as during a drag.
void BM_RecoveryArm(benchmark::State& state) {
    RecoveryKeeper keeper([] { return std::optional<RecoveryCopy>(); }, [] { return true; });
    keeper.Changed();
    for (auto _ : state) {
        keeper.Changed();
        benchmark::ClobberMemory();
    }
    keeper.Drop();
}

// The copy of the full airfield, written once the drag is over: its bytes as a save makes
// them, to a new file flushed to the disk, renamed over the last copy.
void BM_RecoveryWrite(benchmark::State& state) {
    BenchEnv& e = Env();
    e.Restore();
    const Airfield& field = e.window->airfield;
    RecoveryKeeper keeper(
        [&] {
            RecoveryCopy copy{"/home/someone/airfields/full.3dz", {}};
            WriteAirfield(field, copy.bytes);
            return std::optional<RecoveryCopy>(std::move(copy));
        },
        [] { return false; });
    for (auto _ : state) {
        keeper.WriteNow();
    }
    if (keeper.Writes() != static_cast<int>(state.iterations())) {
        state.SkipWithError("a recovery copy could not be written");
    }
    keeper.Drop();
}

}  // namespace

BENCHMARK(BM_DragStep_RecoveryArmed)
    ->Name("drag_step/recovery_armed")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecoveryArm)->Name("bare/recovery_arm")->UseRealTime()->Unit(benchmark::kNanosecond);
BENCHMARK(BM_RecoveryWrite)
    ->Name("recovery/write_copy")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace ostrane::bench
