// The editing handlers of the main window: dragging points, adding and deleting points and
// elements, the value dialogs and the texture field. Each works on the current section.
#include <QCheckBox>
#include <QLineEdit>
#include <cmath>

#include "drawing_surface.h"
#include "frm_element.h"
#include "frm_main.h"
#include "frm_point.h"
#include "list_grid.h"
#include "message_box.h"
#include "numbers.h"
#include "transform.h"
#include "view_steps.h"

namespace ostrane {

namespace {

// Half the pick square's side, in world units on each axis.
constexpr float kPickTolerance = 25.0f;

// Selects a row across to the last column and scrolls it towards the top.
void SelectRow(GridControl& grid, int row, int toprow) {
    grid.SetRow(row);
    grid.SetRowSel(row);
    grid.SetColSel(grid.Cols() - 1);
    grid.SetTopRow(toprow);
}

// A map coordinate as the dialog shows it; one outside the signed 16-bit range shows as the
// nearest limit, and one that is no number as 0.
int16_t ShownMapValue(float fraction) {
    const double m = MapValue(fraction);
    if (auto value = RoundToInt16(m)) return *value;
    if (std::isnan(m)) return 0;
    return m < 0 ? INT16_MIN : INT16_MAX;
}

bool MapValueShownExactly(float fraction) {
    return RoundToInt16(MapValue(fraction)).has_value();
}

}  // namespace

// ---- Dragging

void frm_main::pic_airfield_MouseDown(float x, float y) {
    const WorldPoint w = SurfaceToWorld(
        x, y, FrameOf(state, pic_airfield->ScaleWidth(), pic_airfield->ScaleHeight()));
    const SectionRec& sec = CurrentSection();
    for (int i = 0; i < sec.numpoints; ++i) {
        const PointRec& p = sec.points[i];
        const auto dx = static_cast<float>(std::fabs(double{w.x} - p.x));
        const auto dy = static_cast<float>(std::fabs(double{w.y} - p.y));
        if (!(dx < kPickTolerance && dy < kPickTolerance)) continue;
        if (state.dragpt == -1) {
            SelectRow(*flx_points, i + 1, i + 1);
            state.dragpt = static_cast<int16_t>(i);
            DrawAirfield(state.currsec);
        } else if (chk_seldbl->isChecked()) {
            state.dragpt2 = static_cast<int16_t>(i);
        }
    }
}

void frm_main::pic_airfield_MouseMove(float x, float y) {
    if (state.dragpt == -1) return;
    const WorldPoint w = SurfaceToWorld(
        x, y, FrameOf(state, pic_airfield->ScaleWidth(), pic_airfield->ScaleHeight()));
    SectionRec& sec = CurrentSection();
    sec.points[state.dragpt].x = w.x;
    sec.points[state.dragpt].y = w.y;
    if (state.dragpt2 != -1) {
        sec.points[state.dragpt2].x = w.x;
        sec.points[state.dragpt2].y = w.y;
    }
    DrawAirfield(state.currsec);
}

void frm_main::pic_airfield_MouseUp() {
    EndDrag();
}

// A drag belongs to the section it started in: a change of the current section, of "Show
// All?" or of the whole airfield ends it, so the moves that follow touch no other points.
void frm_main::EndDrag() {
    state.dragpt = -1;
    state.dragpt2 = -1;
}

// ---- Adding and deleting

void frm_main::cmd_point_add_Click() {
    SectionRec& sec = CurrentSection();
    const int n = sec.numpoints;
    if (n >= kMaxPoints) {
        msgbox_->Show("Maximum number of points already used.");
        return;
    }
    sec.numpoints = n + 1;
    sec.points[n] = PointRec{};
    DrawAirfield(state.currsec);  // gives the grid the new row before it is selected
    SelectRow(*flx_points, n + 1, n + 1 - kAddedRowLead);
    DrawAirfield(state.currsec);  // marks the new point as the selected one
}

void frm_main::cmd_elem_add_Click() {
    SectionRec& sec = CurrentSection();
    const int n = sec.numelements;
    if (n >= kMaxElements) {
        msgbox_->Show("Maximum number of elements already used.");
        return;
    }
    sec.numelements = n + 1;
    sec.elements[n] = ElementRec{};
    DrawAirfield(state.currsec);
    SelectRow(*flx_elements, n + 1, n + 1 - kAddedRowLead);
    DrawAirfield(state.currsec);
}

void frm_main::cmd_point_delete_Click() {
    SectionRec& sec = CurrentSection();
    if (flx_points->Rows() == 1 || sec.numpoints == 0) return;
    const int d = flx_points->RowSel() - 1;  // the row that ends the selection
    if (d < 0 || d >= sec.numpoints) return;
    if (!msgbox_->AskYesNo("Really delete point #" + std::to_string(d) + "?")) return;
    if (chk_reorder->isChecked()) {
        // Corners naming later points follow them down; a corner naming the deleted point then
        // names the point that takes its place.
        for (int e = 0; e < sec.numelements; ++e) {
            for (int16_t* c : {&sec.elements[e].p1, &sec.elements[e].p2, &sec.elements[e].p3}) {
                if (*c > d) --*c;
            }
        }
    }
    for (int i = d; i <= sec.numpoints - 2; ++i)
        sec.points[i] = sec.points[i + 1];
    --sec.numpoints;
    DrawAirfield(state.currsec);
}

void frm_main::cmd_elem_delete_Click() {
    SectionRec& sec = CurrentSection();
    if (flx_elements->Rows() == 1 || sec.numelements == 0) return;
    const int k = flx_elements->RowSel() - 1;
    if (k < 0 || k >= sec.numelements) return;
    if (!msgbox_->AskYesNo("Really delete element #" + std::to_string(k) + "?")) return;
    for (int i = k; i <= sec.numelements - 2; ++i)
        sec.elements[i] = sec.elements[i + 1];
    --sec.numelements;
    DrawAirfield(state.currsec);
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
    SectionRec& sec = CurrentSection();
    const int row = flx_points->Row();
    if (row < 1 || row > sec.numpoints) return;  // no record under a header row
    PointRec& p = sec.points[row - 1];
    frm_point& dlg = PointDialog();
    dlg.SendPoint(p.x, p.y, ShownMapValue(p.u), ShownMapValue(p.v));
    dlg.ShowModal();
    if (dlg.ymap != frm_point::kCancelled) {
        // A value no text can carry back (a coordinate that is no finite number, a map value
        // beyond the box's range) is kept unless the person typed over it.
        if (std::isfinite(p.x) || dlg.edited_x) p.x = dlg.X;
        if (std::isfinite(p.y) || dlg.edited_y) p.y = dlg.Y;
        if (MapValueShownExactly(p.u) || dlg.edited_xmap) p.u = MapFraction(dlg.xmap);
        if (MapValueShownExactly(p.v) || dlg.edited_ymap) p.v = MapFraction(dlg.ymap);
    }
    DrawAirfield(state.currsec);
}

void frm_main::flx_elements_DblClick() {
    SectionRec& sec = CurrentSection();
    const int row = flx_elements->Row();
    if (row < 1 || row > sec.numelements) return;
    ElementRec& el = sec.elements[row - 1];
    frm_element& dlg = ElementDialog();
    dlg.SendElem(el.p1, el.p2, el.p3);
    dlg.ShowModal();
    if (dlg.p3 != frm_element::kCancelled) el = ElementRec{dlg.p1, dlg.p2, dlg.p3};
    DrawAirfield(state.currsec);
}

// ---- Texture field

void frm_main::txt_texture_Change(const QString& text) {
    if (text.isEmpty()) return;  // the field never empties a name
    CurrentSection().texture = text.toStdString();
}

}  // namespace ostrane
