// The plan view with heights shown: the all-sections redraw of the full airfield, every
// triangle filled under the outlines, beside the same redraw without fills in the same run.
#include <benchmark/benchmark.h>

#include <QAction>

#include "bench/bench_env.h"
#include "platform/drawing_surface.h"
#include "ui/commands.h"
#include "view/controls.h"

namespace ostrane::bench {

namespace {

// Whether the picture shows a colour that only a fill can give.
bool ShowsAFill(const DrawingSurface& surface) {
    for (int y = 0; y < static_cast<int>(surface.ScaleHeight()); ++y) {
        for (int x = 0; x < static_cast<int>(surface.ScaleWidth()); ++x) {
            const Colour c = surface.Pixel(x, y);
            if (c != kPaleGreen && c != kBlack && c != kRed && c != kBlue && c != kOrange)
                return true;
        }
    }
    return false;
}

[[gnu::noinline]] void HeightsRedrawStep(frm_main& w) {
    w.DrawAirfield(-1);
    ProcessPending();
}

// As all_sections_redraw_painted/editor: each redraw moves the view by a pixel and back, so
// that every one paints the whole picture anew.
void BM_AllSectionsPainted_Heights(benchmark::State& state) {
    BenchEnv& e = Env();
    e.Restore();
    frm_main& w = *e.window;
    QAction* heights = w.commands()[Command::ShowHeights];
    heights->setChecked(true);
    w.DrawAirfield(-1);
    Settle();
    const int16_t xorigin = w.state.xorigin;
    bool odd = false;
    for (auto _ : state) {
        w.state.xorigin = static_cast<int16_t>(xorigin + ((odd = !odd) ? 1 : 0));
        HeightsRedrawStep(w);
    }
    w.state.xorigin = xorigin;
    const bool filled = ShowsAFill(*w.pic_airfield);
    heights->setChecked(false);
    Settle();
    if (!filled) state.SkipWithError("the redraw filled no triangle");
}

}  // namespace

BENCHMARK(BM_AllSectionsPainted_Heights)
    ->Name("all_sections_redraw_painted/heights")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace ostrane::bench
