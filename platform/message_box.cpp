/*
 * Puts modal questions to the user with QMessageBox and turns the button pressed into a plain
 * result. The fixed questions share one helper, which builds the box, blocks in exec and hands
 * back the standard button. The question with free captions builds its own box, as its buttons
 * have no standard value to return and must be told apart by pointer.
 */
#include "platform/message_box.h"

#include <QGuiApplication>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace ostrane {

namespace {

QMessageBox::StandardButton Ask(
    QWidget* owner, const std::string& text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton preferred,
    const QList<std::pair<QMessageBox::StandardButton, const char*>>& words = {}) {
    QMessageBox box(owner);
    // Tests find the box by this name among the modal windows.
    box.setObjectName(QStringLiteral("msgbox"));
    box.setWindowTitle(QGuiApplication::applicationDisplayName());
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    box.setStandardButtons(buttons);
    box.setDefaultButton(preferred);
    // A button named in words must also be in buttons: box.button returns null for one the box
    // does not hold.
    for (const auto& [button, word] : words)
        box.button(button)->setText(QString::fromLatin1(word));
    // Without Cancel, Qt picks the escape button from the roles: OK when it stands alone, No
    // beside Yes, so Esc on a yes/no question counts as false.
    if (buttons & QMessageBox::Cancel) box.setEscapeButton(QMessageBox::Cancel);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void MessageBox::Show(const std::string& text) {
    Ask(owner_, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool MessageBox::AskYesNo(const std::string& text) {
    return Ask(owner_, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

MessageBox::Answer MessageBox::AskSaveDiscardCancel(const std::string& text) {
    // The buttons' words are set here, as some desktops would word Discard otherwise.
    const QList<std::pair<QMessageBox::StandardButton, const char*>> words = {
        {QMessageBox::Save, "Save"},
        {QMessageBox::Discard, "Discard"},
        {QMessageBox::Cancel, "Cancel"}};
    switch (Ask(owner_, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                QMessageBox::Save, words)) {
        case QMessageBox::Save:
            return Answer::Save;
        case QMessageBox::Discard:
            return Answer::Discard;
        default:
            return Answer::Cancel;
    }
}

int MessageBox::AskChoice(const std::string& text, const std::vector<std::string>& buttons) {
    QMessageBox box(owner_);
    box.setObjectName(QStringLiteral("msgbox"));
    box.setWindowTitle(QGuiApplication::applicationDisplayName());
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    std::vector<QPushButton*> pressed;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // The roles only place the buttons as the desktop does; the last one is Esc's.
        const QMessageBox::ButtonRole role = i == 0 ? QMessageBox::AcceptRole
                                             : i + 1 == buttons.size()
                                                 ? QMessageBox::RejectRole
                                                 : QMessageBox::DestructiveRole;
        // Kept in caption order, whatever order the desktop shows them in. Three captions get
        // accept, destructive and reject; a single one gets accept, as the first test wins.
        pressed.push_back(box.addButton(QString::fromStdString(buttons[i]), role));
    }
    // With no captions nothing is shown, and front() and back() below need at least one button.
    if (pressed.empty()) return -1;
    box.setDefaultButton(pressed.front());
    box.setEscapeButton(pressed.back());
    box.exec();
    // For buttons added with a role, exec's return value is opaque, so the position comes from the
    // clicked pointer.
    for (std::size_t i = 0; i < pressed.size(); ++i) {
        if (box.clickedButton() == pressed[i]) return static_cast<int>(i);
    }
    // No match counts as the last button, the one Esc presses: 2 of three.
    return static_cast<int>(pressed.size()) - 1;
}

}  // namespace ostrane
