/*
 * Builds a dialog with one box for each of an element's three corner numbers and keeps the results
 * in p1, p2 and p3. SendElem fills them before the dialog is used; after that each box's change
 * handler passes its text to TakeWhole with the matching corner. The caller reads the corners once
 * the dialog is hidden, testing p3 for kCancelled first.
 */
#include "ui/frm_element.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/accessible_names.h"
#include "ui/form_layout.h"
#include "ui/value_rules.h"

namespace ostrane {

frm_element::frm_element(QWidget* owner)
    : ValueDialog(owner, "frm_element", QStringLiteral("Edit Element"), QSize(1680, 2550)) {
    Label3 =
        Place<QLabel>(this, "Label3", TwipRect(120, 240, 1335, 255), QStringLiteral("Point #1:"));
    // The label reaches from 120 to 1455 twips and the box starts at 840, so the box is created
    // later to lie on top.
    txt_1 = AddBox("txt_1", TwipRect(840, 120, 735, 375),
                   [this](const QString& t) { return txt_1_Change(t); });
    Label1 =
        Place<QLabel>(this, "Label1", TwipRect(120, 660, 1335, 255), QStringLiteral("Point #2:"));
    txt_2 = AddBox("txt_2", TwipRect(840, 600, 735, 375),
                   [this](const QString& t) { return txt_2_Change(t); });
    Label2 =
        Place<QLabel>(this, "Label2", TwipRect(120, 1140, 1335, 255), QStringLiteral("Point #3:"));
    txt_3 = AddBox("txt_3", TwipRect(840, 1080, 735, 375),
                   [this](const QString& t) { return txt_3_Change(t); });
    AddButtons(TwipRect(120, 1560, 1455, 375), TwipRect(120, 2040, 1455, 375));
    setTabOrder(txt_1, txt_2);
    setTabOrder(txt_2, txt_3);
    setTabOrder(txt_3, cmd_cancel);
    setTabOrder(cmd_cancel, cmd_OK);
    NameForScreenReaders(*this);
}

void frm_element::SendElem(int16_t p_1, int16_t p_2, int16_t p_3) {
    p1 = p_1;
    SendText(txt_1, QString::number(p_1));
    p2 = p_2;
    SendText(txt_2, QString::number(p_2));
    p3 = p_3;
    SendText(txt_3, QString::number(p_3));
}

void frm_element::cmd_cancel_Click() {
    // Only p3 is overwritten; p1 and p2 keep their last values, so they mean nothing after a
    // cancel.
    p3 = kCancelled;
    Hide();
}

bool frm_element::txt_1_Change(const QString& text) {
    return TakeWhole(text, p1, PassOver::Empty);
}

bool frm_element::txt_2_Change(const QString& text) {
    return TakeWhole(text, p2, PassOver::Empty);
}

bool frm_element::txt_3_Change(const QString& text) {
    return TakeWhole(text, p3, PassOver::Empty);
}

}  // namespace ostrane
