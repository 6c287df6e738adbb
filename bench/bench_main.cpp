// Runs the benchmark cases on the offscreen platform. --smoke runs each case once, briefly, to
// show that it still works; it reports times but judges none.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/bench_env.h"
#include "bench/full_airfield.h"
#include "model/file3dz.h"
#include "platform/app_setup.h"
#include "platform/drawing_surface.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "tests/support/ordinary_screen.h"
#include "tests/support/throwaway_home.h"
#include "view/transform.h"
#include "view/view_steps.h"

namespace ostrane::bench {

namespace {

BenchEnv* env = nullptr;
std::string full_path;

// The open dialog confirms the one file the benchmark wrote.
class FixedDialog : public CommonDialog {
  public:
    explicit FixedDialog(std::string path) : path_(std::move(path)) {}
    bool ShowOpen() override {
        FileName = path_;
        return true;
    }
    bool ShowSave() override { return false; }

  private:
    std::string path_;
};

// A message box only appears when something went wrong; the run then stops.
class FailingMessageBox : public MessageBox {
  public:
    void Show(const std::string& text) override {
        std::fprintf(stderr, "unexpected message: %s\n", text.c_str());
        std::exit(2);
    }
    bool AskYesNo(const std::string& text) override {
        Show(text);
        return false;
    }
};

// Resident memory of this process, from the kernel's own account, in KiB; -1 if unknown.
long ResidentKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// Fails the run when a case reports an error, so that the smoke test catches a broken case.
class CheckingReporter : public benchmark::ConsoleReporter {
  public:
    bool failed = false;
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports) {
            if (run.error_occurred) failed = true;
        }
        ConsoleReporter::ReportRuns(reports);
    }
};

}  // namespace

BenchEnv& Env() {
    return *env;
}

SurfacePoint SurfaceOf(const PointRec& p, const EditorState& st, const SurfaceControl& s) {
    return *WorldToSurface(p.x, p.y, FrameOf(st, s.ScaleWidth(), s.ScaleHeight()));
}

void ProcessPending() {
    // With a time limit, processEvents passes over the queue until a pass finds nothing.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1000);
}

void Settle() {
    for (int i = 0; i < 4; ++i)
        ProcessPending();
}

PaintCounter::PaintCounter(std::initializer_list<QWidget*> watched) : watched_(watched) {
    for (QWidget* w : watched_)
        w->installEventFilter(this);
}

PaintCounter::~PaintCounter() {
    for (QWidget* w : watched_)
        w->removeEventFilter(this);
}

bool PaintCounter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) ++count;
    return QObject::eventFilter(watched, event);
}

void BenchEnv::Restore() {
    window->state = loaded;
    window->airfield = *field;
    window->DrawAirfield(window->state.currsec);
    for (QtWay* q : {&draft, &item_widgets}) {
        *q->field = *field;
        ostrane::DrawAirfield(*q->field, q->state, 0, *q->window);
    }
    for (BestWay* b : {&model_view, &direct_pixels}) {
        *b->field = *field;
        b->state = loaded;
        b->window->Redraw(b->state, b->state.currsec);
    }
    Settle();
}

void BenchEnv::Restore(int16_t zoom, float x, float y) {
    Restore();
    EditorState at = loaded;
    at.zoom = zoom;
    // The origin is the surface pixel of world (0, 0): the centre less the position's offset.
    at.xorigin = static_cast<int16_t>(std::lround(312.5 - x / zoom * 312.5));
    at.yorigin = static_cast<int16_t>(std::lround(312.5 + y / zoom * 312.5));
    window->state = at;
    window->DrawAirfield(at.currsec);
    for (BestWay* b : {&model_view, &direct_pixels}) {
        b->state = at;
        b->window->Redraw(at, at.currsec);
    }
    Settle();
}

}  // namespace ostrane::bench

int main(int argc, char** argv) {
    using namespace ostrane;
    using namespace ostrane::bench;
    // The window keeps recent files and recovery copies: here in folders of the run's own.
    const test::ThrowawayHome home;

    // --write-full PATH writes the full airfield's file for the end-to-end figures and prints
    // where, on the plan view after a load, the vertex that the drag cases move lies.
    if (argc == 3 && std::strcmp(argv[1], "--write-full") == 0) {
        const auto field = MakeFullAirfield();
        std::vector<uint8_t> bytes;
        if (auto error = WriteAirfield(*field, bytes)) return 2;
        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        const PointRec& p = field->sections[0].points[UpperPoint(8, 4)];
        const ViewFrame frame{kLoadZoom, CentreOrigin(625), CentreOrigin(625), 625, 625};
        const SurfacePoint at = *WorldToSurface(p.x, p.y, frame);
        std::printf("%d %d\n", static_cast<int>(at.x), static_cast<int>(at.y));
        return out ? 0 : 2;
    }

    std::vector<char*> args(argv, argv + argc);
    static char brief[] = "--benchmark_min_time=0.0005";
    static char once[] = "--benchmark_repetitions=1";
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (std::strcmp(*it, "--smoke") == 0) {
            *it = brief;
            args.push_back(once);
            break;
        }
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // OSTRANE_BENCH_SCALE=2 runs every case on a screen of twice the pixel density, as a
    // high-density display gives the editor: the same window, each picture 1250 x 1250 device
    // pixels.
    const int scale = std::max(1, qEnvironmentVariableIntValue("OSTRANE_BENCH_SCALE"));
    if (scale == 1) {
        test::UseOrdinaryScreen();
    } else if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        static QTemporaryFile config;
        if (!config.open()) return 2;
        config.write(QStringLiteral(R"({"screens": [{"name": "dense", "x": 0, "y": 0, "width": %1,
            "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": %3}]})")
                         .arg(1280 * scale)
                         .arg(1024 * scale)
                         .arg(scale)
                         .toUtf8());
        config.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    }
    PrepareApplication();
    QApplication app(count, args.data());
    SetUpApplication(app);

    BenchEnv bench_env;
    env = &bench_env;
    bench_env.field = MakeFullAirfield();
    if (auto error = WriteAirfield(*bench_env.field, bench_env.file)) {
        std::fprintf(stderr, "cannot write the full airfield: %s\n", error->c_str());
        return 2;
    }

    // The editor loads the file through its own load command, as a user would.
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("full.3dz")).toStdString();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bench_env.file.data()),
                  static_cast<std::streamsize>(bench_env.file.size()));
    }
    full_path = path;
    bench_env.make_window = [] {
        return std::make_unique<frm_main>(std::make_unique<FixedDialog>(full_path),
                                          std::make_unique<FailingMessageBox>());
    };
    bench_env.window = bench_env.make_window();
    frm_main& window = *bench_env.window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the main window did not show\n");
        return 2;
    }
    benchmark::AddCustomContext("vmrss_kib_before_load", std::to_string(ResidentKib()));
    benchmark::AddCustomContext("display_scale",
                                std::to_string(window.pic_airfield->devicePixelRatioF()));
    std::printf("Display scale %g, plan view %d x %d\n", window.pic_airfield->devicePixelRatioF(),
                window.pic_airfield->width(), window.pic_airfield->height());
    window.cmd_Load->click();
    Settle();
    if (window.airfield.numsections != kMaxSections) {
        std::fprintf(stderr, "the full airfield did not load\n");
        return 2;
    }
    benchmark::AddCustomContext("file_bytes", std::to_string(bench_env.file.size()));
    benchmark::AddCustomContext("vmrss_kib_after_full_load", std::to_string(ResidentKib()));

    // The Qt ways beside it, in the view a load opens with.
    bench_env.loaded = window.state;
    for (bool sprites : {false, true}) {
        BenchEnv::QtWay& q = sprites ? bench_env.item_widgets : bench_env.draft;
        q.window = std::make_unique<QtWayWindow>(sprites);
        q.window->show();
        if (!QTest::qWaitForWindowExposed(q.window.get())) {
            std::fprintf(stderr, "the Qt way's window did not show\n");
            return 2;
        }
        q.field = std::make_unique<Airfield>(*bench_env.field);
        q.state = window.state;
    }
    for (bool direct : {false, true}) {
        BenchEnv::BestWay& b = direct ? bench_env.direct_pixels : bench_env.model_view;
        b.field = std::make_unique<Airfield>(*bench_env.field);
        b.window =
            std::make_unique<BestQtWindow>(*b.field, direct ? BestQtWindow::Picture::kDirectPixels
                                                            : BestQtWindow::Picture::kPainter);
        b.window->show();
        if (!QTest::qWaitForWindowExposed(b.window.get())) {
            std::fprintf(stderr, "a model/view baseline's window did not show\n");
            return 2;
        }
        b.state = window.state;
    }
    bench_env.Restore();
    if (!CheckPictures(bench_env)) return 2;

    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
    CheckingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed ? 1 : 0;
}
