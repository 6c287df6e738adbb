// "Large Plan View": while it is on, the window may be resized as any desktop window, the form
// follows it (never smaller than its design, scrolling below that) and the plan view is the
// largest square the form holds right of the lists and below the view controls, growing right
// and down from its design place; the other controls keep theirs. The zoom keeps its meaning,
// and every resize keeps the world point at the view's centre where it is. Turned off, the
// window, the form and the plan view are at their design sizes again and nothing follows the
// window's size.
#include <QAction>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <utility>

#include "platform/drawing_surface.h"
#include "ui/form_layout.h"
#include "ui/frm_main.h"
#include "view/plan_view_size.h"

namespace ostrane {

void frm_main::act_large_view_Click(bool on) {
    QWidget* form = scr_form->widget();
    if (on) {
        form->setMinimumSize(form_design_);
        form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        scr_form->setWidgetResizable(true);
        // No smaller than the design, as far as the screen holds it (a window cut to a short
        // screen is wider by its scroll bar, which its minimum leaves out).
        setMinimumSize(window_design_.boundedTo(DesignPlace()));
    } else {
        setMinimumSize(0, 0);
        scr_form->setWidgetResizable(false);
        form->setFixedSize(form_design_);
        // A maximised window cannot take a size of its own: it goes back to where it stood
        // before it was maximised, at the design size.
        if (isMaximized() || isFullScreen()) {
            const QPoint stood = normalGeometry().topLeft();
            showNormal();
            setGeometry(QRect(stood, DesignPlace()));
        } else {
            resize(DesignPlace());
        }
    }
    FitPlanView();
}

// The window's design size, cut to the screen's area as it is when the window first opens
// there (FirstPlacement).
QSize frm_main::DesignPlace() const {
    const QScreen* on = screen();
    if (!on) return window_design_;
    const QWindow* handle = windowHandle();
    const QMargins m = handle ? handle->frameMargins() : QMargins();
    const QSize frame(m.left() + m.right(), m.top() + m.bottom());
    return FirstPlacement(window_design_, frame, on->availableGeometry(),
                          scr_form->verticalScrollBar()->sizeHint().width())
        .size();
}

// The plan view at the side its form gives it, the view state moved so that the world point at
// its centre stays there, and redrawn. A rubber band under way keeps its corners on the same
// world points.
void frm_main::FitPlanView() {
    const bool large = commands()[Command::LargePlanView]->isChecked();
    const QSize form = scr_form->widget()->size();
    const PlanViewDesign design{pic_design_.x(), pic_design_.y(), pic_design_.width(),
                                form_design_.width(), form_design_.height()};
    const int side =
        large ? LargePlanViewSide(design, form.width(), form.height()) : pic_design_.width();
    if (pic_airfield->size() == QSize(side, side)) return;
    const ViewFrame before =
        FrameOf(state, pic_airfield->ScaleWidth(), pic_airfield->ScaleHeight());
    const auto size = static_cast<float>(side);
    const ViewFrame after = centre_keeper_.Resized(before, size, size);
    pic_airfield->setGeometry(QRect(pic_design_.topLeft(), QSize(side, side)));
    state.xorigin = after.xorigin;
    state.yorigin = after.yorigin;
    if (band_) {
        for (auto [x, y] : {std::pair{&band_->x0, &band_->y0}, std::pair{&band_->x1, &band_->y1}}) {
            const WorldPoint w = SurfaceToWorld(*x, *y, before);
            if (auto at = WorldToSurface(w.x, w.y, after)) {
                *x = at->x;
                *y = at->y;
            }
        }
    }
    if (band_ && band_->moved) {
        BandMove(band_->x1, band_->y1);  // the picture with the band over it
        ShowReadout();
    } else {
        RedrawCurrentView();
    }
}

}  // namespace ostrane
