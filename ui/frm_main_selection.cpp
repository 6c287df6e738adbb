// The selection of many points in the main window: the rubber band in the plan view, the
// points grid's ranges and toggles, Select All and Select None, Esc during a drag, and the
// arrow keys that move the selection. Without a selection of many, the points grid's current
// row is the one selected point, as it always was.
#include <QAction>
#include <QKeyEvent>
#include <chrono>
#include <vector>

#include "model/edits.h"
#include "model/selection.h"
#include "platform/drawing_surface.h"
#include "platform/list_grid.h"
#include "ui/frm_main.h"
#include "ui/frm_transform.h"
#include "view/snap.h"
#include "view/transform.h"

namespace ostrane {

namespace {

// The rubber band's dots.
constexpr Colour kBandColour = kBlack;

BandMode ModeOf(int16_t shift) {
    if (shift & 1) return BandMode::Add;
    if (shift & 2) return BandMode::Toggle;
    return BandMode::Replace;
}

}  // namespace

// The selected points: the selection of many, or the current row's point.
PointSelection frm_main::Selected() const {
    if (selection_.Count() >= 2) return selection_;
    PointSelection one;
    const int row = flx_points->Row();
    if (row >= 1 && row <= airfield.sections[state.currsec].numpoints) one.Add(row - 1);
    return one;
}

// Two or more points become the selection of many; a single point becomes the current row, as
// a click on its row would make it; none leaves the current row's point selected.
void frm_main::SetSelection(const PointSelection& selection) {
    if (selection.Count() >= 2) {
        selection_ = selection;
    } else {
        selection_.Clear();
        if (selection.Count() == 1) {
            const int row = selection.Indices().front() + 1;
            flx_points->SetRow(row);
            flx_points->SetRowSel(row);
            flx_points->SetColSel(flx_points->Cols() - 1);
        }
    }
    DrawAirfield(state.currsec);
    ShowReadout();
}

// A load, another section or "Show All?": the selection belonged to the points on show.
void frm_main::ForgetSelection() {
    selection_.Clear();
    band_.reset();
}

// Points beyond the section's count are not in it (an undo may have taken them away).
void frm_main::FitSelection() {
    const int n = airfield.sections[state.currsec].numpoints;
    for (const int k : selection_.Indices()) {
        if (k >= n) selection_.Remove(k);
    }
    if (selection_.Count() < 2) selection_.Clear();
}

void frm_main::ShowSelectionRows() {
    std::vector<int> rows;
    for (const int k : selection_.Indices())
        rows.push_back(k + 1);
    flx_points->SetMarkedRows(rows);
}

void frm_main::act_select_all_Click() {
    if (modal_.Open() || !pic_airfield->isEnabled() || state.dragpt != -1 || band_) return;
    SetSelection(AllPoints(CurrentSection()));
}

// Esc: a drag under way puts its points back, a rubber band goes, and otherwise the selection
// of many becomes the current row's point alone.
void frm_main::act_select_none_Click() {
    if (modal_.Open()) return;
    if (state.dragpt != -1) {
        CancelDrag();
        return;
    }
    if (band_) {
        band_.reset();
        DrawAirfield(state.currsec);
        return;
    }
    if (selection_.Count() < 2) return;
    SetSelection(PointSelection{});
}

// Selected points within each other's pick squares become one spot each; one step.
void frm_main::act_weld_Click() {
    if (modal_.Open() || !pic_airfield->isEnabled() || state.dragpt != -1 || band_) return;
    const PointSelection welded = Selected();
    if (welded.Count() < 2) return;
    Edit(welded.Indices().front(), [&](SectionRec& s) { return WeldGroups(s, welded); });
    DrawAirfield(state.currsec);
    ShowReadout();
}

void frm_main::act_select_partners_Click() {
    if (modal_.Open() || !pic_airfield->isEnabled() || state.dragpt != -1 || band_) return;
    PointSelection s = Selected();
    if (SelectPartners(CurrentSection(), s)) SetSelection(s);
}

frm_transform& frm_main::TransformDialog() {
    if (!transform_dialog_) transform_dialog_ = new frm_transform(this);
    return *transform_dialog_;
}

// The dialog's transform and height, applied as one step on OK; Cancel changes nothing.
void frm_main::act_transform_Click() {
    if (modal_.Open() || !pic_airfield->isEnabled() || state.dragpt != -1 || band_) return;
    const PointSelection chosen = Selected();
    const auto box = SelectionBounds(CurrentSection(), chosen);
    if (chosen.Empty()) return;
    frm_transform& dlg = TransformDialog();
    dlg.SendCentre(box ? static_cast<float>(box->CentreX()) : 0.0f,
                   box ? static_cast<float>(box->CentreY()) : 0.0f);
    const auto opened_on = std::pair(airfield_version_, state.currsec);
    modal_.Run([&] { dlg.ShowModal(); });
    if (dlg.cancelled || opened_on != std::pair(airfield_version_, state.currsec)) return;
    const GroupTransform t = dlg.Transform();
    const bool height = dlg.SetsHeight();
    const float z = dlg.z;
    Edit(chosen.Indices().front(), [&](SectionRec& s) {
        const bool moved = TransformGroup(s, chosen, t);
        return (height && SetGroupHeight(s, chosen, z)) || moved;
    });
    DrawAirfield(state.currsec);
    ShowReadout();
}

// Every point the drag moved goes back where it was; the step, having changed nothing, is not
// recorded.
void frm_main::CancelDrag() {
    if (state.dragpt == -1 || !drag_start_) return;
    CurrentSection() = drag_start_->before;
    EndDrag();
    KeepRecovery();
    DrawAirfield(state.currsec);
}

WorldXY frm_main::Snapped(WorldXY at, float x, float y, bool ctrl) {
    snap_target_.reset();
    bool grid = commands()[Command::SnapToGrid]->isChecked();
    bool points = commands()[Command::SnapToPoints]->isChecked();
    if (ctrl) {
        if (grid || points) return at;
        grid = points = true;
    } else if (!grid && !points) {
        return at;
    }
    const SectionRec& sec = airfield.sections[state.currsec];
    const ViewFrame frame = FrameOf(state, pic_airfield->ScaleWidth(), pic_airfield->ScaleHeight());
    if (points) {
        PointSelection moving;
        if (drag_start_ && drag_start_->group) {
            moving = selection_;
        } else {
            for (const int k : {int{state.dragpt}, int{state.dragpt2}}) {
                if (k >= 0) moving.Add(k);
            }
        }
        snap_target_ = SnapTarget(sec, frame, x, y, moving);
        if (snap_target_) return {sec.points[*snap_target_].x, sec.points[*snap_target_].y};
    }
    if (grid) return SnapToGrid(at.x, at.y, GridSpacing(frame));
    return at;
}

// A ring round the point a drag is snapped onto, over the picture.
void frm_main::DrawSnapRing() {
    if (!snap_target_ || state.dragpt == -1) return;
    const PointRec& p = CurrentSection().points[*snap_target_];
    const ViewFrame frame = FrameOf(state, pic_airfield->ScaleWidth(), pic_airfield->ScaleHeight());
    if (auto at = WorldToSurface(p.x, p.y, frame)) {
        pic_airfield->SetDrawWidth(1);
        pic_airfield->Circle(at->x, at->y, kSnapPixels, kBlack);
    }
}

double frm_main::ShownGridSpacing() {
    if (!commands()[Command::ShowGrid]->isChecked()) return 0;
    return GridSpacing(FrameOf(state, pic_airfield->ScaleWidth(), pic_airfield->ScaleHeight()));
}

// Shift+click or Shift+arrow: the rows from Row to RowSel are the selection.
void frm_main::flx_points_RangeClick() {
    PointSelection range;
    const int a = std::min(flx_points->Row(), flx_points->RowSel());
    const int b = std::max(flx_points->Row(), flx_points->RowSel());
    for (int r = a; r <= b; ++r) {
        if (r >= 1) range.Add(r - 1);
    }
    selection_ = range.Count() >= 2 ? range : PointSelection{};
    DrawAirfield(state.currsec);
    ShowReadout();
}

// Ctrl+click: the row's point joins the selection or leaves it; the last one is never left.
void frm_main::flx_points_ToggleClick(int row) {
    if (row < 1 || row > CurrentSection().numpoints) return;
    PointSelection s = Selected();
    s.Toggle(row - 1);
    if (s.Empty()) return;
    SetSelection(s);
}

void frm_main::BandMove(float x, float y) {
    band_->x1 = x;
    band_->y1 = y;
    band_->moved = band_->moved || x != band_->x0 || y != band_->y0;
    if (!band_->moved) return;
    const Band b = *band_;
    DrawAirfield(state.currsec);
    pic_airfield->DottedRect(b.x0, b.y0, b.x1, b.y1, kBandColour);
}

// The points inside the band become the selection, are added to it (Shift) or toggled
// (Ctrl); a press and release without a move clears the selection.
void frm_main::BandEnd(float x, float y, int16_t shift) {
    Band b = *band_;
    band_.reset();
    b.x1 = x;
    b.y1 = y;
    if (!(b.moved || x != b.x0 || y != b.y0)) {
        if (selection_.Count() >= 2) SetSelection(PointSelection{});
        return;
    }
    const ViewFrame frame = FrameOf(state, pic_airfield->ScaleWidth(), pic_airfield->ScaleHeight());
    const WorldPoint a = SurfaceToWorld(b.x0, b.y0, frame);
    const WorldPoint c = SurfaceToWorld(b.x1, b.y1, frame);
    PointSelection s = Selected();
    ApplyBand(s, PointsInRect(CurrentSection(), a.x, a.y, c.x, c.y), ModeOf(shift));
    SetSelection(s);
}

// The arrow keys move the selected points by one pixel's worth of world units at the current
// zoom, ten with Shift; each press is one step. Delete deletes them as Delete Point does.
bool frm_main::PlanViewKey(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) return false;
    if (key->key() == Qt::Key_Delete && !(key->modifiers() & Qt::ShiftModifier)) {
        cmd_point_delete_Click();  // the selected points, after asking
        return true;
    }
    int sx = 0, sy = 0;
    switch (key->key()) {
        case Qt::Key_Left:
            sx = -1;
            break;
        case Qt::Key_Right:
            sx = 1;
            break;
        case Qt::Key_Up:
            sy = 1;
            break;
        case Qt::Key_Down:
            sy = -1;
            break;
        default:
            return false;
    }
    if (modal_.Open() || state.dragpt != -1 || band_) return true;
    const PointSelection moved = Selected();
    if (moved.Empty()) return true;
    const double steps = key->modifiers() & Qt::ShiftModifier ? 10 : 1;
    const double dx = sx * steps * state.zoom / (pic_airfield->ScaleWidth() / 2.0);
    const double dy = sy * steps * state.zoom / (pic_airfield->ScaleHeight() / 2.0);
    // Presses of one arrow, each within a second of the one before with nothing done between,
    // are one step, as a run of typing is.
    const auto now = clock_();
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    const bool runs_on = last_nudge_ && last_nudge_->key == key->key() &&
                         last_nudge_->shift == shift && last_nudge_->section == state.currsec &&
                         last_nudge_->moved == moved && last_nudge_->version == airfield_version_ &&
                         now - last_nudge_->at < std::chrono::seconds(1);
    if (Edit(moved.Indices().front(),
             [&](SectionRec& s) { return OffsetGroup(s, moved, dx, dy); })) {
        if (runs_on) history_.JoinLast();
        last_nudge_ = Nudge{key->key(), shift, state.currsec, moved, now, airfield_version_};
    }
    DrawAirfield(state.currsec);
    ShowReadout();
    return true;
}

}  // namespace ostrane
