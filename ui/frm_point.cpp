/*
 * A modal form of four boxes edits one point: two float coordinates and two 16-bit map values.
 * SendPoint fills the fields and boxes, the change handlers parse typed text back into the fields,
 * and Values hands them out with a flag per box telling whether the user touched it. Cancelling is
 * reported through ymap, so a caller must test that value before using the rest.
 */
#include "ui/frm_point.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "model/numbers.h"
#include "ui/accessible_names.h"
#include "ui/form_layout.h"
#include "ui/value_rules.h"

namespace ostrane {

frm_point::frm_point(QWidget* owner)
    : ValueDialog(owner, "frm_point", QStringLiteral("Place A Point..."), QSize(3510, 2535)) {
    // The label spans 120 to 1455 and its box starts at 1200, so the two rectangles overlap; the
    // label is placed first.
    Label3 = Place<QLabel>(this, "Label3", TwipRect(120, 180, 1335, 255),
                           QStringLiteral("X Coordinate:"));
    txt_x = AddBox("txt_x", TwipRect(1200, 120, 2175, 375),
                   [this](const QString& t) { return txt_x_Change(t); });
    Label1 = Place<QLabel>(this, "Label1", TwipRect(120, 660, 1335, 255),
                           QStringLiteral("Y Coordinate:"));
    txt_y = AddBox("txt_y", TwipRect(1200, 600, 2175, 375),
                   [this](const QString& t) { return txt_y_Change(t); });
    Label2 = Place<QLabel>(this, "Label2", TwipRect(120, 1140, 1335, 255),
                           QStringLiteral("X Map Point:"));
    txt_xmap = AddBox("txt_xmap", TwipRect(1200, 1080, 2175, 375),
                      [this](const QString& t) { return txt_xmap_Change(t); });
    Label4 = Place<QLabel>(this, "Label4", TwipRect(120, 1620, 1335, 255),
                           QStringLiteral("Y Map Point:"));
    txt_ymap = AddBox("txt_ymap", TwipRect(1200, 1560, 2175, 375),
                      [this](const QString& t) { return txt_ymap_Change(t); });
    AddButtons(TwipRect(120, 2040, 1575, 375), TwipRect(1800, 2040, 1575, 375));
    setTabOrder(txt_x, txt_y);
    setTabOrder(txt_y, txt_xmap);
    setTabOrder(txt_xmap, txt_ymap);
    setTabOrder(txt_ymap, cmd_cancel);
    setTabOrder(cmd_cancel, cmd_OK);
    NameForScreenReaders(*this);
}

void frm_point::SendPoint(float xp, float yp, int16_t xm, int16_t ym) {
    X = xp;
    SendText(txt_x, QString::fromLatin1(FormatFloat(xp).str()));
    Y = yp;
    SendText(txt_y, QString::fromLatin1(FormatFloat(yp).str()));
    xmap = xm;
    SendText(txt_xmap, QString::number(xm));
    ymap = ym;
    SendText(txt_ymap, QString::number(ym));
    // Cleared last, because the handlers only ever raise these flags: edits from an earlier
    // showing would otherwise carry over.
    edited_x = edited_y = edited_xmap = edited_ymap = false;
}

PointDialogValues frm_point::Values() const {
    return {X, Y, xmap, ymap, edited_x, edited_y, edited_xmap, edited_ymap};
}

void frm_point::cmd_cancel_Click() {
    // Overwrites the map value typed or sent; the next SendPoint replaces the mark.
    ymap = kCancelled;
    Hide();
}

bool frm_point::txt_x_Change(const QString& text) {
    // Raised before the text is parsed and kept until the next SendPoint, so typing the old value
    // back still counts as an edit.
    edited_x |= !sending_;
    return TakeCoordinate(text, X);
}

bool frm_point::txt_y_Change(const QString& text) {
    edited_y |= !sending_;
    return TakeCoordinate(text, Y);
}

bool frm_point::txt_xmap_Change(const QString& text) {
    edited_xmap |= !sending_;
    return TakeWhole(text, xmap, PassOver::EmptyOrDash);
}

bool frm_point::txt_ymap_Change(const QString& text) {
    edited_ymap |= !sending_;
    return TakeWhole(text, ymap, PassOver::EmptyOrDash);
}

}  // namespace ostrane
