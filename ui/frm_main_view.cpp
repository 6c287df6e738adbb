// The view navigation of the main window: zoom (the buttons, the wheel and the keys), pan,
// centre, "Show All?" and "Show Points?", the section selector and the grid clicks, and the
// cursor readout, which follows the view.
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <initializer_list>

#include "platform/drawing_surface.h"
#include "platform/list_grid.h"
#include "ui/caption_frame.h"
#include "ui/cursor_readout.h"
#include "ui/frm_main.h"
#include "view/readout.h"
#include "view/transform.h"
#include "view/view_fit.h"
#include "view/view_steps.h"
#include "view/view_zoom.h"

namespace ostrane {

// Draws all sections while "Show All?" is checked, otherwise the current one. With no section
// loaded there is nothing to draw but the empty view.
void frm_main::RedrawCurrentView() {
    if (chk_allsec->isChecked() || airfield.numsections == 0) {
        DrawAirfield(-1);
    } else {
        DrawAirfield(state.currsec);
    }
    ShowReadout();
}

void frm_main::cmd_zoomin_Click() {
    state.zoom = ZoomedIn(state.zoom);
    RedrawCurrentView();
}

void frm_main::cmd_zoomout_Click() {
    state.zoom = ZoomedOut(state.zoom);
    RedrawCurrentView();
}

// Each notch does what one press of "Zoom +" (away from the user) or "Zoom -" does, about the
// point under the cursor.
void frm_main::pic_airfield_MouseWheel(int angle, float x, float y) {
    cursor_ = SurfacePoint{x, y};
    const int notches = wheel_.Add(angle);
    if (notches == 0) return;
    const ViewFrame frame = ZoomByNotches(
        FrameOf(state, pic_airfield->ScaleWidth(), pic_airfield->ScaleHeight()), notches, x, y);
    state.zoom = frame.zoom;
    state.xorigin = frame.xorigin;
    state.yorigin = frame.yorigin;
    RedrawCurrentView();
}

// The smallest zoom step at which the points fit the view with a margin, centred; with nothing
// to fit the view stays as it is.
void frm_main::FitView(const std::optional<WorldBox>& box) {
    const ViewFrame frame =
        FitFrameOr(box, FrameOf(state, pic_airfield->ScaleWidth(), pic_airfield->ScaleHeight()));
    state.zoom = frame.zoom;
    state.xorigin = frame.xorigin;
    state.yorigin = frame.yorigin;
    RedrawCurrentView();
}

void frm_main::act_zoom_fit_Click() {
    if (chk_allsec->isChecked()) {
        FitView(AirfieldBounds(airfield));
    } else if (airfield.numsections > 0) {
        FitView(SectionBounds(CurrentSection()));
    }
}

void frm_main::act_zoom_selection_Click() {
    if (airfield.numsections == 0) return;
    FitView(SelectionBounds(CurrentSection(), SelectedPoints()));
}

PointSelection frm_main::SelectedPoints() {
    const SectionRec& sec = CurrentSection();
    if (element_chosen_) return TriangleCorners(sec, flx_elements->Row() - 1);
    PointSelection one;
    const int k = flx_points->Row() - 1;
    if (k >= 0 && k < std::clamp(sec.numpoints, 0, kMaxPoints)) one.Add(k);
    return one;
}

// "+" and "-" zoom as the buttons do, and F and Shift+F fit, wherever the focus is but in a
// text box, where they are typed.
void frm_main::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers other =
        event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (other == Qt::NoModifier && !qobject_cast<QLineEdit*>(focusWidget())) {
        if (event->key() == Qt::Key_Plus) {
            commands()[Command::ZoomIn]->trigger();
            return;
        }
        if (event->key() == Qt::Key_Minus) {
            commands()[Command::ZoomOut]->trigger();
            return;
        }
        if (event->key() == Qt::Key_F) {
            const bool shift = event->modifiers() & Qt::ShiftModifier;
            commands()[shift ? Command::ZoomToSelection : Command::ZoomToFit]->trigger();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

void frm_main::cmd_l_Click() {
    state.xorigin = Stepped(state.xorigin, kPanStep);
    RedrawCurrentView();
}

void frm_main::cmd_r_Click() {
    state.xorigin = Stepped(state.xorigin, -kPanStep);
    RedrawCurrentView();
}

void frm_main::cmd_u_Click() {
    state.yorigin = Stepped(state.yorigin, kPanStep);
    RedrawCurrentView();
}

void frm_main::cmd_d_Click() {
    state.yorigin = Stepped(state.yorigin, -kPanStep);
    RedrawCurrentView();
}

void frm_main::cmd_c_Click() {
    state.xorigin = CentreOrigin(pic_airfield->ScaleWidth());
    state.yorigin = CentreOrigin(pic_airfield->ScaleHeight());
    RedrawCurrentView();
}

void frm_main::chk_allsec_Click() {
    EndDrag();
    ForgetSelection();
    EnableEditing();
    RedrawCurrentView();
}

void frm_main::chk_points_Click() {
    RedrawCurrentView();
}

// The controls that "Show All?" takes out of use, in the order they are switched, and then undo
// and redo. They are out of use, too, while no airfield with a section is loaded: edits there
// would go into sections that no save writes.
void frm_main::EnableEditing() {
    const bool e = !chk_allsec->isChecked() && airfield.numsections > 0;
    for (QWidget* w : std::initializer_list<QWidget*>{
             pic_airfield, fra_sections, flx_points, flx_elements, txt_texture, txt_points,
             cmd_point_add, cmd_point_delete, txt_elements, cmd_elem_add, cmd_elem_delete}) {
        w->setEnabled(e);
    }
    act_undo_->setEnabled(e);
    act_redo_->setEnabled(e);
    // The selection belongs to the one section on show.
    commands()[Command::ZoomToSelection]->setEnabled(e);
    for (Command c : {Command::SelectAll, Command::WeldPoints, Command::SelectPartners,
                      Command::TransformSelection, Command::Copy, Command::Cut, Command::Paste})
        commands()[c]->setEnabled(e);
    ShowSectionCommands();
}

void frm_main::hscr_currsec_Change(int value) {
    EndDrag();
    ForgetSelection();
    txt_currsec->setText(QStringLiteral(" ") + QString::number(value));
    state.currsec = static_cast<int16_t>(value - 1);
    DrawAirfield(state.currsec);
}

// The section keys move the selector as its arrows do, while it is in use and not at its end.
void frm_main::act_section_previous_Click() {
    if (hscr_currsec->isEnabled()) hscr_currsec->setValue(hscr_currsec->value() - 1);
}

void frm_main::act_section_next_Click() {
    if (hscr_currsec->isEnabled()) hscr_currsec->setValue(hscr_currsec->value() + 1);
}

void frm_main::ShowSectionCommands() {
    const bool in_use = hscr_currsec->isEnabled();
    commands()[Command::PreviousSection]->setEnabled(in_use && hscr_currsec->value() >
                                                                   hscr_currsec->minimum());
    commands()[Command::NextSection]->setEnabled(in_use &&
                                                 hscr_currsec->value() < hscr_currsec->maximum());
}

// The arrow and page keys step the way they point, left and up to the previous section, right
// and down to the next: a scroll bar's own keys are turned round to suit its wheel.
bool frm_main::SectionBarKey(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_PageUp:
            hscr_currsec->triggerAction(QAbstractSlider::SliderSingleStepSub);
            return true;
        case Qt::Key_Right:
        case Qt::Key_Down:
        case Qt::Key_PageDown:
            hscr_currsec->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            return true;
        default:
            return false;
    }
}

void frm_main::flx_points_Click() {
    element_chosen_ = false;
    selection_.Clear();  // a plain click selects its row alone
    DrawAirfield(state.currsec);
}

void frm_main::flx_elements_Click() {
    element_chosen_ = true;
    DrawAirfield(state.currsec);
}

// ---- The cursor readout

// Shows the world position under the cursor as a drag would place a point there, while the
// cursor is over the plan view in use, and the zoom.
void frm_main::ShowReadout() {
    std::optional<WorldPoint> at;
    if (cursor_ && pic_airfield->isEnabled()) {
        at =
            SurfaceToWorld(cursor_->x, cursor_->y,
                           FrameOf(state, pic_airfield->ScaleWidth(), pic_airfield->ScaleHeight()));
    }
    std::string text = ReadoutText(at, state.zoom, ShadedHeightUnder(at));
    const std::string ramp = ShadingRampText();
    if (!ramp.empty()) text.append("   ").append(ramp);
    // A group drag shows how far it has moved the points; a drag of one shows where it is.
    if (drag_start_ && drag_start_->group && state.dragpt != -1) {
        const float dx = static_cast<float>(double{drag_start_->at_x} - drag_start_->press_x);
        const float dy = static_cast<float>(double{drag_start_->at_y} - drag_start_->press_y);
        text.append("   ").append(DisplacementText(dx, dy));
    }
    if (selection_.Count() >= 2 && pic_airfield->isEnabled()) {
        if (auto box = SelectionBounds(CurrentSection(), selection_))
            text.append("   ").append(ExtentText(box->Width(), box->Height()));
    }
    readout_->Show(text);
}

void frm_main::pic_airfield_MouseOver(float x, float y) {
    cursor_ = SurfacePoint{x, y};
    ShowReadout();
}

void frm_main::pic_airfield_MouseLeave() {
    cursor_.reset();
    ShowReadout();
}

}  // namespace ostrane
