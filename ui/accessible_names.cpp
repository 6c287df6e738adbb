/*
 * Gives the widgets of the main window and the two dialogs their accessible names. Each overload
 * lists its form's widgets beside their names and hands the list to one helper, which sets them
 * through Qt. The lists read the forms' member pointers, so a form must have created its controls
 * before its overload runs.
 */
#include "ui/accessible_names.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <initializer_list>
#include <utility>

#include "platform/drawing_surface.h"
#include "platform/list_grid.h"
#include "ui/frm_element.h"
#include "ui/frm_main.h"
#include "ui/frm_point.h"

namespace ostrane {

namespace {

using Names = std::initializer_list<std::pair<QWidget*, const char*>>;

// Each pointer is dereferenced as it comes, so none may be null. The texts are decoded as UTF-8,
// and a widget listed twice keeps the later name.
void Name(Names names) {
    for (const auto& [widget, name] : names)
        widget->setAccessibleName(QString::fromUtf8(name));
}

}  // namespace

void NameForScreenReaders(frm_main& f) {
    Name({
        {f.cmd_Load, "Load Airfield"},
        {f.cmd_Save, "Save Airfield"},
        {f.txt_sections, "Number of sections"},
        {f.txt_currsec, "Current section"},
        {f.hscr_currsec, "Section"},
        {f.txt_texture, "Texture name"},
        {f.txt_points, "Number of points"},
        {f.cmd_point_add, "Add Point"},
        {f.cmd_point_delete, "Delete Point"},
        {f.flx_points, "Points"},
        {f.chk_reorder, "Automatically Reorder"},
        {f.txt_elements, "Number of elements"},
        {f.cmd_elem_add, "Add Element"},
        {f.cmd_elem_delete, "Delete Element"},
        {f.flx_elements, "Elements"},
        {f.cmd_zoomin, "Zoom in"},
        {f.cmd_zoomout, "Zoom out"},
        {f.cmd_u, "Pan up"},
        {f.cmd_l, "Pan left"},
        {f.cmd_c, "Centre the view"},
        {f.cmd_r, "Pan right"},
        {f.cmd_d, "Pan down"},
        {f.chk_textures, "Textures"},
        {f.chk_allsec, "Show All"},
        {f.chk_points, "Show Points"},
        {f.chk_seldbl, "Select Both Points"},
        {f.pic_airfield, "Plan view"},
        {f.Label_readout, "Cursor position and zoom"},
    });
    // A description is kept apart from the name: the name says which list has the focus, the
    // description what its columns hold.
    f.flx_points->setAccessibleDescription(QStringLiteral("X, Y, X map and Y map of each point"));
    f.flx_elements->setAccessibleDescription(
        QStringLiteral("The three corner points of each element"));
}

void NameForScreenReaders(frm_point& d) {
    Name({
        {d.txt_x, "X coordinate"},
        {d.txt_y, "Y coordinate"},
        {d.txt_xmap, "X map point"},
        {d.txt_ymap, "Y map point"},
        {d.cmd_OK, "OK"},
        {d.cmd_cancel, "Cancel"},
    });
}

// The names differ only in their number, which is what tells the three boxes apart by ear.
void NameForScreenReaders(frm_element& d) {
    Name({
        {d.txt_1, "Point 1"},
        {d.txt_2, "Point 2"},
        {d.txt_3, "Point 3"},
        {d.cmd_OK, "OK"},
        {d.cmd_cancel, "Cancel"},
    });
}

}  // namespace ostrane
