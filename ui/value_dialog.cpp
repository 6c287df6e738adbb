/*
 * Runs each box's rule over its text and shows the verdict as text colour and tooltip. Typing
 * reaches the rule through textChanged and program text through SendText; both end in RunRule. A
 * box must come from AddBox, since its rule is looked up by the box's pointer. OK hides the
 * window, which lets ShowModal return; Cancel and Esc share one handler that the derived dialog
 * supplies.
 */
#include "ui/value_dialog.h"

#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "ui/form_layout.h"

namespace ostrane {

ValueDialog::ValueDialog(QWidget* owner, const char* name, const QString& caption, QSize client)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    setFont(FormFont());
    setModal(true);
    setFixedSize(Px(client.width()), Px(client.height()));
}

QLineEdit* ValueDialog::AddBox(const char* name, QRect twips,
                               std::function<bool(const QString&)> rule) {
    auto* box = Place<QLineEdit>(this, name, twips);
    if (!first_box_) first_box_ = box;
    rules_[box] = std::move(rule);
    connect(box, &QLineEdit::textChanged, this, [this, box] { RunRule(box); });
    return box;
}

void ValueDialog::RunRule(QLineEdit* box) {
    const bool taken = rules_.at(box)(box->text());
    QPalette palette = box->palette();
    // The normal colour comes from a fresh default palette, because the box's own palette still
    // holds red after a refused text.
    palette.setColor(QPalette::Text, taken ? QPalette().color(QPalette::Text) : QColor(Qt::red));
    box->setPalette(palette);
    box->setToolTip(taken ? QString()
                          : tr("This text is no number the box can take; "
                               "the last number it read is kept."));
}

void ValueDialog::SendText(QLineEdit* box, const QString& text) {
    // Stays true until the rule has run, so that a rule can tell program text from typing.
    sending_ = true;
    {
        // The rule runs exactly once, also when the text is the same as before.
        const QSignalBlocker quiet(box);
        box->setText(text);
    }
    RunRule(box);
    sending_ = false;
}

void ValueDialog::AddButtons(QRect ok, QRect cancel) {
    cmd_OK = Place<QPushButton>(this, "cmd_OK", ok, QStringLiteral("&OK"));
    cmd_cancel = Place<QPushButton>(this, "cmd_cancel", cancel, QStringLiteral("&Cancel"));
    // A button with the focus takes Enter itself, so Enter on a focused Cancel cancels; while
    // the focus is in a box, Enter goes to the default button OK.
    cmd_OK->setDefault(true);
    cmd_OK->setAutoDefault(true);
    cmd_cancel->setAutoDefault(true);
    connect(cmd_OK, &QPushButton::clicked, this, &ValueDialog::cmd_OK_Click);
    connect(cmd_cancel, &QPushButton::clicked, this, [this] { cmd_cancel_Click(); });
}

void ValueDialog::cmd_OK_Click() {
    Hide();
}

// The base reject is not called, so the dialog stays open unless the cancel handler hides it.
void ValueDialog::reject() {
    cmd_cancel_Click();
}

void ValueDialog::ShowModal() {
    exec();
}

void ValueDialog::showEvent(QShowEvent* event) {
    if (QWidget* owner = parentWidget()) {
        const QRect frame = owner->window()->frameGeometry();
        // With the owner's centre at (500, 400) and a dialog of 200 by 100, rect().center() is
        // (99, 49), so the top left corner goes to (401, 351).
        move(frame.center() - rect().center());
    }
    QDialog::showEvent(event);
    if (first_box_) first_box_->setFocus(Qt::OtherFocusReason);
}

}  // namespace ostrane
