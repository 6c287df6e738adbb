/*
 * Turns typed numbers into a group transform, a centre point and a height. The constructor ties a
 * parsing rule to each box, so accepted typing lands directly in the public fields, while the
 * radio buttons and the tick box are consulted only when Transform and SetsHeight are called.
 * SendCentre has to run before each showing, because it resets the fields, the boxes and the
 * cancelled flag together. Cancelling leaves the typed values in the fields, so the caller must
 * look at cancelled before using them.
 */
#include "ui/frm_transform.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <charconv>
#include <cmath>
#include <string>

#include "model/numbers.h"
#include "ui/form_layout.h"
#include "ui/value_rules.h"

namespace ostrane {

namespace {

// A number of the transform, in double precision: passed over while empty or a lone "-".
bool TakeDouble(const QString& text, double& result) {
    // An emptied box counts as accepted but leaves result alone, so the last good number stays in
    // force while the person retypes.
    if (PassedOver(text, PassOver::EmptyOrDash)) return true;
    const std::string s = text.trimmed().toStdString();
    // std::from_chars takes a leading minus but not a plus, so the plus is stepped over here.
    const char* first = s.data() + (s.size() > 0 && s[0] == '+' ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(first, s.data() + s.size(), value);
    // The whole text must be used up: "1.5x" stops at the x and is refused. The finite test is
    // needed because from_chars also reads "inf" and "nan". The result is written only after these
    // tests, so refused text never changes it.
    if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return false;
    result = value;
    return true;
}

}  // namespace

frm_transform::frm_transform(QWidget* owner)
    : ValueDialog(owner, "frm_transform", QStringLiteral("Transform Selection..."),
                  QSize(4800, 3480)) {
    const auto label = [this](const char* name, int y, const char* text) {
        // The 60 centres a label 255 high beside a box 375 high: (375 - 255) / 2 = 60.
        Place<QLabel>(this, name, TwipRect(120, y + 60, 1695, 255), QString::fromLatin1(text));
    };
    const auto number = [this](const char* name, QRect at, double* into, const char* said) {
        // The rule keeps a copy of the pointer and runs long after the constructor, so the target
        // must be a member of the dialog, not a local.
        QLineEdit* box =
            AddBox(name, at, [into](const QString& t) { return TakeDouble(t, *into); });
        box->setAccessibleName(QString::fromLatin1(said));
        return box;
    };
    label("Label_move", 120, "Move by dx, dy:");
    txt_dx = number("txt_dx", TwipRect(1920, 120, 1335, 375), &transform.dx, "Move by dx");
    txt_dy = number("txt_dy", TwipRect(3360, 120, 1335, 375), &transform.dy, "Move by dy");
    label("Label_rotate", 600, "Rotate by degrees:");
    txt_degrees =
        number("txt_degrees", TwipRect(1920, 600, 1335, 375), &transform.degrees, "Degrees");
    label("Label_scale", 1080, "Scale by sx, sy:");
    txt_sx = number("txt_sx", TwipRect(1920, 1080, 1335, 375), &transform.sx, "Scale by sx");
    txt_sy = number("txt_sy", TwipRect(3360, 1080, 1335, 375), &transform.sy, "Scale by sy");
    opt_centre = Place<QRadioButton>(this, "opt_centre", TwipRect(120, 1560, 4575, 300),
                                     QStringLiteral("About the centre of the selection"));
    opt_point = Place<QRadioButton>(this, "opt_point", TwipRect(120, 2040, 1695, 300),
                                    QStringLiteral("About the point:"));
    const auto coordinate = [this](const char* name, QRect at, float* into, const char* said) {
        QLineEdit* box =
            AddBox(name, at, [into](const QString& t) { return TakeCoordinate(t, *into); });
        box->setAccessibleName(QString::fromLatin1(said));
        return box;
    };
    txt_about_x = coordinate("txt_about_x", TwipRect(1920, 2000, 1335, 375), &about_x, "About x");
    txt_about_y = coordinate("txt_about_y", TwipRect(3360, 2000, 1335, 375), &about_y, "About y");
    chk_height = Place<QCheckBox>(this, "chk_height", TwipRect(120, 2520, 1695, 300),
                                  QStringLiteral("Set height z to"));
    txt_z = coordinate("txt_z", TwipRect(1920, 2480, 1335, 375), &z, "Height z");
    AddButtons(TwipRect(1680, 2980, 1455, 375), TwipRect(3240, 2980, 1455, 375));
    cmd_OK->setAccessibleName(QStringLiteral("OK"));
    cmd_cancel->setAccessibleName(QStringLiteral("Cancel"));
    // A typed centre or height is meant as soon as it is typed.
    connect(txt_about_x, &QLineEdit::textEdited, opt_point,
            [this] { opt_point->setChecked(true); });
    // textEdited is emitted for the person's edits and not for setText, so filling a box from code
    // does not switch the choice by this route.
    connect(txt_about_y, &QLineEdit::textEdited, opt_point,
            [this] { opt_point->setChecked(true); });
    connect(txt_z, &QLineEdit::textEdited, chk_height, [this] { chk_height->setChecked(true); });
    QWidget* order[] = {txt_dx,     txt_dy,     txt_degrees, txt_sx,      txt_sy,
                        opt_centre, opt_point,  txt_about_x, txt_about_y, chk_height,
                        txt_z,      cmd_cancel, cmd_OK};
    // Each call links one neighbouring pair, so the bound is i + 1: the 13 widgets need 12 links.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void frm_transform::SendCentre(float x, float y) {
    cancelled = false;
    transform = GroupTransform{};
    SendText(txt_dx, QStringLiteral("0"));
    SendText(txt_dy, QStringLiteral("0"));
    SendText(txt_degrees, QStringLiteral("0"));
    SendText(txt_sx, QStringLiteral("1"));
    SendText(txt_sy, QStringLiteral("1"));
    // The fields get the exact floats here, apart from the text sent to the boxes below.
    about_x = x;
    about_y = y;
    SendText(txt_about_x, QString::fromLatin1(FormatFloat(x).str()));
    SendText(txt_about_y, QString::fromLatin1(FormatFloat(y).str()));
    // The choices are reset after the coordinate boxes are filled, so the form starts on the
    // selection's centre with the height unticked.
    opt_centre->setChecked(true);
    chk_height->setChecked(false);
    z = 0;
    SendText(txt_z, QStringLiteral("0"));
}

GroupTransform frm_transform::Transform() const {
    GroupTransform t = transform;
    // The typed point goes into a copy, so calling this does not change the transform field, and
    // switching back to the centre leaves no old point behind.
    if (opt_point->isChecked()) t.about = WorldXY{about_x, about_y};
    return t;
}

bool frm_transform::SetsHeight() const {
    return chk_height->isChecked();
}

void frm_transform::cmd_cancel_Click() {
    cancelled = true;
    Hide();
}

}  // namespace ostrane
