// The cases as users meet them, the editor beside the two model/view baselines: a drag step back
// to back and at a mouse's pace, at the zoom a load opens with and zoomed in, the readout
// repainting as it does on screen; the painted redraws; and the floor of storing each ink pixel
// of the all-sections picture once. The display scale is the run's (scripts/bench.sh runs the
// benchmark at 1 and at 2).
#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "bench/bench_env.h"
#include "bench/full_airfield.h"
#include "model/numbers.h"
#include "platform/drawing_surface.h"
#include "platform/list_grid.h"
#include "view/raster.h"
#include "view/transform.h"

namespace ostrane::bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDragPoint = UpperPoint(8, 4);
constexpr QPointF kMoveA(1.25, 0.5);
constexpr QPointF kMoveB(-0.75, -1.25);
// A mouse reports a move about once a display frame. For the lab notes, OSTRANE_BENCH_PACE_US
// sets another pace, and OSTRANE_BENCH_PACE_SPIN=1 spins through the wait instead of idling, so
// that the processor stays busy and nothing else runs on it.
const std::chrono::microseconds kMousePace(
    qEnvironmentVariableIsSet("OSTRANE_BENCH_PACE_US")
        ? qEnvironmentVariableIntValue("OSTRANE_BENCH_PACE_US")
        : 16667);
const bool kSpinPace = qEnvironmentVariableIntValue("OSTRANE_BENCH_PACE_SPIN") == 1;

// The picture a widget shows, in device pixels.
QImage Shown(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels that differ between two pictures of the same size; -1 when the sizes differ.
long Differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    long n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const uint32_t*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const uint32_t*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            n += (ra[x] & 0xFFFFFFu) != (rb[x] & 0xFFFFFFu);
    }
    return n;
}

const PointRec& Dragged(const BenchEnv& e) {
    return e.field->sections[e.loaded.currsec].points[kDragPoint];
}

// Puts every way at this zoom, the view centred on the dragged vertex (the view a load opens
// with at its own zoom).
void RestoreAt(int16_t zoom) {
    BenchEnv& e = Env();
    if (zoom == e.loaded.zoom) {
        e.Restore();
    } else {
        e.Restore(zoom, Dragged(e).x, Dragged(e).y);
    }
}

// Waits out the rest of a mouse's frame since `from` in the event loop, idle as it is between
// moves, its timers firing when due (outside the measured step).
void WaitForNextMove(Clock::time_point from) {
    if (kSpinPace) {
        while (Clock::now() < from + kMousePace) {
        }
        ProcessPending();
        return;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(from + kMousePace - Clock::now());
    QEventLoop idle;
    QTimer::singleShot(std::max<int>(0, static_cast<int>(left.count())), Qt::PreciseTimer, &idle,
                       &QEventLoop::quit);
    idle.exec();
    std::this_thread::sleep_until(from + kMousePace);
    ProcessPending();
}

// A drag step measured one by one: back to back, or a mouse's frame apart.
template <typename Step>
void RunDrag(benchmark::State& state, bool paced, Step step) {
    bool flip = false;
    for (auto _ : state) {
        const QPointF move = (flip = !flip) ? kMoveA : kMoveB;
        const auto t0 = Clock::now();
        step(move);
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (paced) WaitForNextMove(t0);
    }
}

void ReportReadout(benchmark::State& state, const PaintCounter& readout, bool paced) {
    state.counters["readout_paints"] =
        benchmark::Counter(static_cast<double>(readout.count), benchmark::Counter::kAvgIterations);
    // On screen the readout shows every move that comes a frame after the last shown; a move
    // that comes sooner (a slow step before it) is shown with the next.
    if (paced && 2 * readout.count < state.iterations())
        state.SkipWithError("the readout was not repainted at a mouse's pace");
}

void DragEditor(benchmark::State& state, int16_t zoom, bool paced) {
    BenchEnv& e = Env();
    RestoreAt(zoom);
    frm_main& w = *e.window;
    const PointRec grabbed = w.airfield.sections[w.state.currsec].points[kDragPoint];
    const SurfacePoint at = SurfaceOf(grabbed, w.state, *w.pic_airfield);
    const QPointF centre(at.x, at.y);
    SendMouse(w.pic_airfield, QEvent::MouseButtonPress, centre);
    Settle();
    if (w.state.dragpt != kDragPoint || w.state.dragpt2 != kDragPoint + 1) {
        state.SkipWithError("the press did not pick the vertex's two points");
        return;
    }
    if (paced) std::this_thread::sleep_for(kMousePace);
    PaintCounter surface({w.pic_airfield});
    PaintCounter readout({w.Label_readout});
    RunDrag(state, paced, [&](QPointF move) {
        SendMouse(w.pic_airfield, QEvent::MouseMove, centre + move);
        ProcessPending();
    });
    SendMouse(w.pic_airfield, QEvent::MouseButtonRelease, centre);
    Settle();
    const PointRec& moved = w.airfield.sections[w.state.currsec].points[kDragPoint];
    if (moved.x == grabbed.x ||
        w.flx_points->TextMatrix(kDragPoint + 1, 1) != FormatFloat(moved.x).str()) {
        state.SkipWithError("the drag did not move the point and its grid text");
    }
    if (surface.count < state.iterations()) state.SkipWithError("the surface missed a move");
    ReportReadout(state, readout, paced);
}

void DragBest(benchmark::State& state, BenchEnv::BestWay& way, int16_t zoom, bool paced) {
    RestoreAt(zoom);
    BestQtWindow& q = *way.window;
    const PointRec grabbed = way.field->sections[way.state.currsec].points[kDragPoint];
    const SurfacePoint at = SurfaceOf(grabbed, way.state, *q.surface);
    const QPointF centre(at.x, at.y);
    // The dragged point's row in view, as the editor's grid shows it after the press.
    q.points->scrollTo(q.points_model.index(kDragPoint, 0));
    Settle();
    if (paced) std::this_thread::sleep_for(kMousePace);
    PaintCounter surface({q.surface});
    PaintCounter grid({q.points->viewport()});
    PaintCounter readout({q.readout});
    RunDrag(state, paced, [&](QPointF move) {
        const QPointF to = centre + move;
        q.Drag(*way.field, way.state, kDragPoint, kDragPoint + 1, static_cast<float>(to.x()),
               static_cast<float>(to.y()));
        ProcessPending();
    });
    const PointRec& moved = way.field->sections[way.state.currsec].points[kDragPoint];
    if (moved.x == grabbed.x ||
        q.points_model.index(kDragPoint, 0).data().toString().toStdString() !=
            FormatFloat(moved.x).str()) {
        state.SkipWithError("the drag did not move the point and its cell");
    }
    if (surface.count < state.iterations() || grid.count < state.iterations())
        state.SkipWithError("the surface or the list missed a move");
    ReportReadout(state, readout, paced);
}

// The redraws of the section on show (nudged by a pixel, as a pan) and of all sections,
// painted, for the model/view baselines; the editor's are in editor_cases.cpp.
void RedrawBest(benchmark::State& state, BenchEnv::BestWay& way, bool all) {
    BenchEnv& e = Env();
    e.Restore();
    BestQtWindow& q = *way.window;
    const int secnum = all ? -1 : way.state.currsec;
    q.Redraw(way.state, secnum);
    Settle();
    const int16_t xorigin = way.state.xorigin;
    PaintCounter surface({q.surface});
    bool odd = false;
    for (auto _ : state) {
        way.state.xorigin = static_cast<int16_t>(xorigin + ((odd = !odd) ? 1 : 0));
        q.Redraw(way.state, secnum);
        ProcessPending();
    }
    way.state.xorigin = xorigin;
    if (surface.count < state.iterations()) state.SkipWithError("the surface missed a redraw");
}

// The ink-only floor: every pixel of the all-sections picture that is not background, stored
// once after the picture is cleared, and the picture copied to the window.
class InkPicture : public QWidget {
  public:
    InkPicture() { setAttribute(Qt::WA_OpaquePaintEvent); }
    QImage picture;

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.drawImage(event->rect(), picture,
                    QRectF(event->rect().topLeft() * picture.devicePixelRatio(),
                           event->rect().size() * picture.devicePixelRatio()));
    }
};

void BM_InkFloor(benchmark::State& state) {
    BenchEnv& e = Env();
    e.Restore();
    MeasureInkFloor(state, *e.window);
}

struct Registered {
    Registered() {
        auto reg = [](const std::string& name, auto fn) {
            return benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kMicrosecond);
        };
        for (const int16_t zoom : {int16_t{3000}, int16_t{500}}) {
            for (const bool paced : {false, true}) {
                const std::string kind = std::string(paced ? "drag_paced" : "drag_b2b") + "/zoom" +
                                         std::to_string(zoom) + "/";
                auto run = [&](benchmark::internal::Benchmark* b) {
                    b->UseManualTime();
                    if (paced) b->Iterations(24);
                };
                run(reg(kind + "editor",
                        [zoom, paced](benchmark::State& s) { DragEditor(s, zoom, paced); }));
                run(reg(kind + "model_view", [zoom, paced](benchmark::State& s) {
                    DragBest(s, Env().model_view, zoom, paced);
                }));
                run(reg(kind + "direct_pixels", [zoom, paced](benchmark::State& s) {
                    DragBest(s, Env().direct_pixels, zoom, paced);
                }));
            }
        }
        for (const bool all : {false, true}) {
            const std::string kind =
                all ? "all_sections_redraw_painted/" : "single_redraw_painted/";
            reg(kind + "model_view", [all](benchmark::State& s) {
                RedrawBest(s, Env().model_view, all);
            })->UseRealTime();
            reg(kind + "direct_pixels", [all](benchmark::State& s) {
                RedrawBest(s, Env().direct_pixels, all);
            })->UseRealTime();
        }
        reg("floor/all_sections_ink", BM_InkFloor)->UseRealTime();
    }
} registered;

}  // namespace

void MeasureInkFloor(benchmark::State& state, frm_main& w) {
    w.DrawAirfield(-1);
    Settle();
    const QImage all = Shown(w.pic_airfield);
    const uint32_t background = PixelWord(kPaleGreen) & 0xFFFFFFu;
    std::vector<uint32_t> offsets, words;
    for (int y = 0; y < all.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(all.constScanLine(y));
        for (int x = 0; x < all.width(); ++x) {
            if ((row[x] & 0xFFFFFFu) == background) continue;
            offsets.push_back(static_cast<uint32_t>(y * all.width() + x));
            words.push_back(row[x] | 0xFF000000u);
        }
    }
    // One window for each size of plan view, shown the whole run (as the application's windows
    // are, never deleted).
    static auto* floors = new std::map<std::pair<int, int>, InkPicture*>;
    InkPicture*& floor = (*floors)[{w.pic_airfield->width(), w.pic_airfield->height()}];
    if (!floor) {
        floor = new InkPicture;
        floor->resize(w.pic_airfield->size());
        floor->show();
    }
    if (!QTest::qWaitForWindowExposed(floor)) {
        state.SkipWithError("the floor's window did not show");
        return;
    }
    floor->picture = QImage(all.size(), QImage::Format_RGB32);
    floor->picture.setDevicePixelRatio(w.pic_airfield->devicePixelRatioF());
    Settle();
    PaintCounter paints({floor});
    const size_t n = offsets.size();
    const uint32_t fill = PixelWord(kPaleGreen);
    for (auto _ : state) {
        auto* bits = reinterpret_cast<uint32_t*>(floor->picture.bits());
        std::fill(bits, bits + all.width() * all.height(), fill);
        for (size_t i = 0; i < n; ++i)
            bits[offsets[i]] = words[i];
        floor->update();
        ProcessPending();
    }
    state.counters["ink_pixels"] = static_cast<double>(n);
    if (paints.count < state.iterations()) state.SkipWithError("the floor was not repainted");
    if (Shown(floor) != all) state.SkipWithError("the floor's picture is not the editor's");
}

bool CheckPictures(BenchEnv& e) {
    frm_main& w = *e.window;
    // Each drawing follows the one before, so that a damage box that leaves stale pixels shows.
    struct Check {
        int16_t zoom;
        bool all;
    };
    const Check checks[] = {{3000, false}, {3000, true}, {3000, false},
                            {500, false},  {500, true},  {3000, false}};
    std::string model_view;
    long worst = 0;
    bool ok = true;
    e.Restore();
    for (const Check& c : checks) {
        EditorState at = e.loaded;
        if (c.zoom != at.zoom) {
            at.zoom = c.zoom;
            at.xorigin = static_cast<int16_t>(std::lround(312.5 - Dragged(e).x / c.zoom * 312.5));
            at.yorigin = static_cast<int16_t>(std::lround(312.5 + Dragged(e).y / c.zoom * 312.5));
        }
        const int secnum = c.all ? -1 : at.currsec;
        w.state = at;
        w.DrawAirfield(secnum);
        for (BenchEnv::BestWay* b : {&e.model_view, &e.direct_pixels}) {
            b->state = at;
            b->window->Redraw(at, secnum);
        }
        Settle();
        const QImage editor = Shown(w.pic_airfield);
        const long painter = Differing(editor, Shown(e.model_view.window->surface));
        const long direct = Differing(editor, Shown(e.direct_pixels.window->surface));
        const long kept = Differing(editor, e.direct_pixels.window->surface->Picture());
        if (direct != 0 || kept != 0) {
            std::fprintf(stderr,
                         "direct pixels differ from the editor's picture in %ld pixels "
                         "(zoom %d, %s)\n",
                         std::max(direct, kept), c.zoom, c.all ? "all sections" : "one section");
            ok = false;
        }
        if (painter < 0) ok = false;
        worst = std::max(worst, painter);
        if (!model_view.empty()) model_view += ' ';
        model_view += std::to_string(painter);
    }
    const QImage size = Shown(w.pic_airfield);
    benchmark::AddCustomContext("model_view_differing_pixels", model_view);
    benchmark::AddCustomContext("model_view_worst_differing_pixels", std::to_string(worst));
    benchmark::AddCustomContext("picture_device_pixels",
                                std::to_string(size.width()) + "x" + std::to_string(size.height()));
    std::printf(
        "Pictures checked against the editor's: direct pixels %s; model/view Qt differs "
        "in %s pixels of %dx%d (one section, all, one, zoomed in one, all, back)\n",
        ok ? "equal" : "DIFFERENT", model_view.c_str(), size.width(), size.height());
    e.Restore();
    return ok;
}

}  // namespace ostrane::bench
