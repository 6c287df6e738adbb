// The editing handlers of the main window: dragging points, adding and deleting points and
// elements, the value dialogs and the texture field, each working on the current section
// through the edit operations, and undo and redo over the steps they make.
#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <utility>

#include "model/edits.h"
#include "model/numbers.h"
#include "platform/drawing_surface.h"
#include "platform/list_grid.h"
#include "platform/message_box.h"
#include "ui/frm_element.h"
#include "ui/frm_main.h"
#include "ui/frm_point.h"
#include "view/transform.h"
#include "view/view_steps.h"

namespace ostrane {

namespace {

// Selects a row across to the last column and scrolls it towards the top.
void SelectRow(GridControl& grid, int row, int toprow) {
    grid.SetRow(row);
    grid.SetRowSel(row);
    grid.SetColSel(grid.Cols() - 1);
    grid.SetTopRow(toprow);
}

}  // namespace

// ---- Dragging

void frm_main::pic_airfield_MouseDown(float x, float y, int16_t /*shift*/) {
    if (band_) return;  // another button during a rubber band
    const WorldPoint w = SurfaceToWorld(
        x, y, FrameOf(state, pic_airfield->ScaleWidth(), pic_airfield->ScaleHeight()));
    DragPoints drag = DragOf(state);
    if (!PickDragPoints(CurrentSection(), w.x, w.y, chk_seldbl->isChecked(), drag)) {
        // On empty surface a rubber band begins; nothing shows until the cursor moves.
        if (state.dragpt == -1) band_ = Band{x, y, x, y};
        return;
    }
    if (drag.dragpt == state.dragpt) {  // a further press during the drag: a new partner only
        if (!(drag_start_ && drag_start_->group)) SetDrag(state, drag);
        return;
    }
    // A press on a point of a selection of many moves them all; on any other point the
    // selection becomes that point.
    const bool group = selection_.Count() >= 2 && selection_.Contains(drag.dragpt);
    BeginEdit(drag.dragpt);  // the whole drag, up to the release, is one step
    drag_start_ = DragStart{CurrentSection(), w.x, w.y, w.x, w.y, group};
    if (group) {
        drag.dragpt2 = -1;
    } else {
        selection_.Clear();
        SelectRow(*flx_points, drag.dragpt + 1, drag.dragpt + 1);
    }
    SetDrag(state, drag);
    DrawAirfield(state.currsec);
}

void frm_main::pic_airfield_MouseMove(float x, float y, int16_t shift) {
    if (band_) {
        BandMove(x, y);
        return;
    }
    if (state.dragpt == -1) return;
    const WorldPoint w = SurfaceToWorld(
        x, y, FrameOf(state, pic_airfield->ScaleWidth(), pic_airfield->ScaleHeight()));
    WorldXY at{w.x, w.y};
    if (drag_start_) {
        // Shift holds the move to the horizontal or the vertical through the press.
        if (shift & 1) at = ConstrainToAxis(drag_start_->press_x, drag_start_->press_y, at.x, at.y);
        at = Snapped(at, x, y, (shift & 2) != 0);
        drag_start_->at_x = at.x;
        drag_start_->at_y = at.y;
    }
    if (drag_start_ && drag_start_->group) {
        MoveGroup(CurrentSection(), drag_start_->before, selection_, state.dragpt, at.x, at.y);
    } else {
        MoveDragPoints(CurrentSection(), DragOf(state), at.x, at.y);
    }
    DrawAirfield(state.currsec);
    DrawSnapRing();
    ShowChanging();
    KeepRecovery();
    ShowReadout();
}

void frm_main::pic_airfield_MouseUp(float x, float y, int16_t shift) {
    if (band_) {
        BandEnd(x, y, shift);
        return;
    }
    EndDrag();
}

// A drag belongs to the section it started in: a change of the current section, of "Show
// All?" or of the whole airfield ends it, so the moves that follow touch no other points.
// Another edit ends it too (BeginEdit).
void frm_main::EndDrag() {
    const bool dragging = state.dragpt != -1;
    SetDrag(state, DragPoints{});
    drag_start_.reset();
    snap_target_.reset();
    if (dragging) {
        EndEdit();  // a step only if something moved
        ShowReadout();
    }
}

// ---- Adding and deleting

void frm_main::cmd_point_add_Click() {
    if (modal_.Open()) return;
    const int n = CurrentSection().numpoints;
    if (!Edit(n, AddPoint)) {
        modal_.Run([&] { msgbox_->Show("Maximum number of points already used."); });
        return;
    }
    DrawAirfield(state.currsec);  // gives the grid the new row before it is selected
    SelectRow(*flx_points, n + 1, n + 1 - kAddedRowLead);
    DrawAirfield(state.currsec);  // marks the new point as the selected one
}

void frm_main::cmd_elem_add_Click() {
    if (modal_.Open()) return;
    const int n = CurrentSection().numelements;
    if (!Edit(-1, AddElement)) {
        modal_.Run([&] { msgbox_->Show("Maximum number of elements already used."); });
        return;
    }
    DrawAirfield(state.currsec);
    SelectRow(*flx_elements, n + 1, n + 1 - kAddedRowLead);
    DrawAirfield(state.currsec);
}

void frm_main::cmd_point_delete_Click() {
    const SectionRec& sec = CurrentSection();
    if (modal_.Open() || flx_points->Rows() == 1 || sec.numpoints == 0) return;
    if (selection_.Count() >= 2) {
        const PointSelection doomed = selection_;
        if (!Ask("Delete the " + std::to_string(doomed.Count()) + " selected points?")) return;
        const bool reorder = chk_reorder->isChecked();
        PointSelection gone = doomed;
        Edit(doomed.Indices().front(),
             [&](SectionRec& s) { return DeleteSelection(s, gone, reorder); });
        selection_.Clear();
        DrawAirfield(state.currsec);
        return;
    }
    const int d = flx_points->RowSel() - 1;  // the row that ends the selection
    if (d < 0 || d >= sec.numpoints) return;
    if (!Ask("Really delete point #" + std::to_string(d) + "?")) return;
    const bool reorder = chk_reorder->isChecked();
    Edit(d, [&](SectionRec& s) { return DeletePoint(s, d, reorder); });
    DrawAirfield(state.currsec);
}

void frm_main::cmd_elem_delete_Click() {
    const SectionRec& sec = CurrentSection();
    if (modal_.Open() || flx_elements->Rows() == 1 || sec.numelements == 0) return;
    const int k = flx_elements->RowSel() - 1;
    if (k < 0 || k >= sec.numelements) return;
    if (!Ask("Really delete element #" + std::to_string(k) + "?")) return;
    Edit(-1, [&](SectionRec& s) { return DeleteElement(s, k); });
    DrawAirfield(state.currsec);
}

// Asks a Yes/No question about the current section's records; true for Yes while the
// airfield and section are still those it was asked about.
bool frm_main::Ask(const std::string& question) {
    const auto asked_on = std::pair(airfield_version_, state.currsec);
    const bool yes = modal_.Run([&] { return msgbox_->AskYesNo(question); });
    return yes && asked_on == std::pair(airfield_version_, state.currsec);
}

// ---- Value dialogs

frm_point& frm_main::PointDialog() {
    if (!point_dialog_) point_dialog_ = new frm_point(this);
    return *point_dialog_;
}

frm_element& frm_main::ElementDialog() {
    if (!element_dialog_) element_dialog_ = new frm_element(this);
    return *element_dialog_;
}

void frm_main::flx_points_DblClick() {
    if (modal_.Open()) return;
    const int row = flx_points->Row();
    if (row < 1 || row > CurrentSection().numpoints) return;  // no record under a header row
    const int index = row - 1;
    const PointRec& p = CurrentSection().points[index];
    frm_point& dlg = PointDialog();
    dlg.SendPoint(p.x, p.y, ShownMapValue(p.u), ShownMapValue(p.v));
    const auto opened_on = std::pair(airfield_version_, state.currsec);
    modal_.Run([&] { dlg.ShowModal(); });
    if (opened_on != std::pair(airfield_version_, state.currsec)) return;  // not its record now
    if (dlg.ymap != frm_point::kCancelled) {
        const PointDialogValues values = dlg.Values();
        Edit(index, [&](SectionRec& s) { return SetPoint(s, index, values); });
    }
    DrawAirfield(state.currsec);
}

void frm_main::flx_elements_DblClick() {
    if (modal_.Open()) return;
    const int row = flx_elements->Row();
    if (row < 1 || row > CurrentSection().numelements) return;
    const int index = row - 1;
    const ElementRec& el = CurrentSection().elements[index];
    frm_element& dlg = ElementDialog();
    dlg.SendElem(el.p1, el.p2, el.p3);
    const auto opened_on = std::pair(airfield_version_, state.currsec);
    modal_.Run([&] { dlg.ShowModal(); });
    if (opened_on != std::pair(airfield_version_, state.currsec)) return;
    if (dlg.p3 != frm_element::kCancelled) {
        const ElementRec corners{dlg.p1, dlg.p2, dlg.p3};
        Edit(-1, [&](SectionRec& s) { return SetElementCorners(s, index, corners); });
    }
    DrawAirfield(state.currsec);
}

// ---- Texture field

// Typing changes the name letter by letter; the letters typed from the first change until the
// field is left, or another edit is made, are one step.
void frm_main::txt_texture_Change(const QString& text) {
    const std::string name = text.toStdString();
    // The field never empties a name, and a redraw's write-back of the same name is no change.
    if (!RenamesTexture(CurrentSection(), name)) return;
    if (typing_ && history_.OpenSection() != state.currsec) EndEdit();
    if (!typing_) {
        BeginEdit(-1);
        typing_ = true;
    }
    SetTexture(CurrentSection(), name);
    ShowChanging();
    KeepRecovery();
}

bool frm_main::TextureFieldEvent(QEvent* event) {
    if (event->type() == QEvent::FocusOut && typing_) EndEdit();
    if (event->type() == QEvent::ShortcutOverride) {
        // The field would take these keys for its own undo; the window's undo is the one that
        // knows the airfield.
        const QKeySequence key(static_cast<QKeyEvent*>(event)->keyCombination());
        if (act_undo_->shortcuts().contains(key) || act_redo_->shortcuts().contains(key)) {
            event->ignore();
            return true;
        }
    }
    return false;
}

// ---- Undo and redo

void frm_main::CreateShortcuts() {
    act_undo_ = commands()[Command::Undo];
    act_redo_ = commands()[Command::Redo];
}

void frm_main::UndoEdit() {
    EndOpenEdits();
    if (auto place = history_.UndoPlace()) ShowStep(*place, &EditHistory::Undo);
}

void frm_main::RedoEdit() {
    EndOpenEdits();
    if (auto place = history_.RedoPlace()) ShowStep(*place, &EditHistory::Redo);
}

// Shows the step's section, takes the step back or does it again, redraws, and puts the points
// grid's selection on the point the step concerned while that point exists.
void frm_main::ShowStep(const StepPlace& place, bool (EditHistory::*apply)(Airfield&)) {
    ++airfield_version_;
    if (place.section != state.currsec) hscr_currsec->setValue(place.section + 1);
    const int32_t points_before = CurrentSection().numpoints;
    (history_.*apply)(airfield);
    // A selection of many stays on its points while none is added or taken away.
    if (CurrentSection().numpoints != points_before) ForgetSelection();
    KeepRecovery();
    ScheduleProblemCheck();
    DrawAirfield(state.currsec);
    if (place.point >= 0 && place.point < CurrentSection().numpoints) {
        SelectRow(*flx_points, place.point + 1, place.point + 1 - kAddedRowLead);
        DrawAirfield(state.currsec);
    }
}

// Opens a step on the current section. Whatever was open ends first, a drag under way with
// it: its later moves would otherwise change the airfield outside every step.
void frm_main::BeginEdit(int point) {
    EndOpenEdits();
    ++airfield_version_;
    history_.Begin(airfield, state.currsec, point);
}

void frm_main::EndEdit() {
    typing_ = false;
    if (history_.End(airfield)) {
        KeepRecovery();
        ScheduleProblemCheck();
    }
    ShowModified();
}

// Ends a drag under way and a run of typing, so that the history holds every change made.
void frm_main::EndOpenEdits() {
    EndDrag();
    EndEdit();
}

// One edit made at once, as one step; true when it changed the section.
bool frm_main::Edit(int point, const std::function<bool(SectionRec&)>& change) {
    BeginEdit(point);
    const bool changed = change(CurrentSection());
    EndEdit();
    return changed;
}

}  // namespace ostrane
