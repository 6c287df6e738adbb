// What every benchmark case works on: the real main window with the full airfield loaded
// through its own load command, the Qt ways beside it (the first draft, item widgets with
// sprites, and the two model/view baselines), and the file's bytes.
#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointF>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/best_qt.h"
#include "bench/qt_way.h"
#include "model/airfield.h"
#include "tests/support/events.h"
#include "ui/frm_main.h"
#include "view/controls.h"
#include "view/transform.h"

namespace ostrane::bench {

using test::SendMouse;

struct BenchEnv {
    std::unique_ptr<Airfield> field;  // the airfield as made, to restore between cases
    std::vector<uint8_t> file;        // its bytes as a .3dz file
    std::unique_ptr<frm_main> window;
    // The editor's view state straight after the load.
    EditorState loaded;
    // The Qt way as a first draft, and with item widgets and sprites.
    struct QtWay {
        std::unique_ptr<QtWayWindow> window;
        std::unique_ptr<Airfield> field;
        EditorState state;
    };
    QtWay draft, item_widgets;
    // The model/view baselines: the picture through a QPainter, and by direct pixel stores.
    struct BestWay {
        std::unique_ptr<Airfield> field;
        std::unique_ptr<BestQtWindow> window;
        EditorState state;
    };
    BestWay model_view, direct_pixels;

    // A fresh main window whose open dialog answers with the full airfield's file at once.
    std::unique_ptr<frm_main> (*make_window)() = nullptr;
    // A second main window with "Large Plan View" on and its plan view grown, made by the first
    // case that needs it (large_view_cases.cpp).
    std::unique_ptr<frm_main> large;

    // Puts the editor and the Qt ways back to the airfield and view just loaded, section 1
    // drawn and painted, no drag under way.
    void Restore();
    // The same at another zoom, the view centred on world (x, y).
    void Restore(int16_t zoom, float x, float y);
};

// Set up by main before any case runs.
BenchEnv& Env();

// Draws the same views in the editor and the model/view baselines and compares the pictures:
// false when the direct pixels differ from the editor's in any pixel. Notes how many pixels the
// QPainter baseline differs in, whose line rule is Qt's own.
bool CheckPictures(BenchEnv& e);

// The ink-only floor of the picture the window's plan view shows after drawing every section:
// every pixel that is not background stored once into a cleared picture of the same size, and
// the picture copied to a window.
void MeasureInkFloor(benchmark::State& state, frm_main& w);

// Where a point of the shown section stands on a drawing surface in the view st, for a press
// on its marker.
SurfacePoint SurfaceOf(const PointRec& p, const EditorState& st, const SurfaceControl& s);

// Handles what one step left pending, as the event loop would straight after it: passes over
// the event queue until one finds nothing to do, so that a repaint asked for from within a pass
// is painted too.
void ProcessPending();

// The same, a few times over, after a case's setup.
void Settle();

// Counts the paint events that reach the watched widgets.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(std::initializer_list<QWidget*> watched);
    ~PaintCounter() override;
    int64_t count = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::vector<QWidget*> watched_;
};

}  // namespace ostrane::bench
