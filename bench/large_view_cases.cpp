// The all-sections redraw in a plan view grown to 1000 x 1000 pixels with "Large Plan View", as
// a user with a large screen meets it, beside its ink floor at that size. The grown window is a
// second editor of its own with the full airfield loaded through its load command, so that the
// other cases keep the design's view.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "bench/bench_env.h"
#include "bench/full_airfield.h"
#include "platform/drawing_surface.h"
#include "platform/list_grid.h"

namespace ostrane::bench {

namespace {

constexpr int kSide = 1000;

// The window with its plan view kSide pixels square: its form 352 + kSide + 9 across and 136 +
// kSide + 14 down, as the design's margins give it. Nothing when it could not be made so.
frm_main* LargeWindow() {
    std::unique_ptr<frm_main>& large = Env().large;
    if (!large) {
        large = Env().make_window();
        large->show();
        if (!QTest::qWaitForWindowExposed(large.get())) return nullptr;
        large->cmd_Load->click();
        large->commands()[Command::LargePlanView]->trigger();
        large->resize(352 + kSide + 9, 136 + kSide + 14 + large->menuBar()->height());
        for (int i = 0; i < 50 && large->pic_airfield->width() != kSide; ++i)
            QTest::qWait(10);
    }
    if (large->airfield.numsections != kMaxSections ||
        large->pic_airfield->size() != QSize(kSide, kSide)) {
        return nullptr;
    }
    return large.get();
}

void BM_AllSectionsPainted1000_Editor(benchmark::State& state) {
    frm_main* w = LargeWindow();
    if (!w) {
        state.SkipWithError("the plan view did not grow to 1000 x 1000");
        return;
    }
    w->DrawAirfield(-1);
    Settle();
    PaintCounter surface({w->pic_airfield});
    // Moved by a pixel and back on alternate steps, as a pan does, so that every step repaints.
    const int16_t xorigin = w->state.xorigin;
    bool odd = false;
    for (auto _ : state) {
        w->state.xorigin = static_cast<int16_t>(xorigin + ((odd = !odd) ? 1 : 0));
        w->DrawAirfield(-1);
        ProcessPending();
    }
    w->state.xorigin = xorigin;
    state.counters["surface_paints"] =
        benchmark::Counter(static_cast<double>(surface.count), benchmark::Counter::kAvgIterations);
    if (surface.count < state.iterations()) state.SkipWithError("the surface missed a redraw");
    Settle();
}

void BM_InkFloor1000(benchmark::State& state) {
    frm_main* w = LargeWindow();
    if (!w) {
        state.SkipWithError("the plan view did not grow to 1000 x 1000");
        return;
    }
    MeasureInkFloor(state, *w);
}

}  // namespace

BENCHMARK(BM_AllSectionsPainted1000_Editor)
    ->Name("all_sections_redraw_painted_1000/editor")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InkFloor1000)
    ->Name("floor/all_sections_ink_1000")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace ostrane::bench
