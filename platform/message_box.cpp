#include "platform/message_box.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace ostrane {

namespace {

QMessageBox::StandardButton Ask(QWidget* owner, const std::string& text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton preferred) {
    QMessageBox box(owner);
    // Tests find the box by this name among the modal windows.
    box.setObjectName(QStringLiteral("msgbox"));
    box.setWindowTitle(QGuiApplication::applicationDisplayName());
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    box.setStandardButtons(buttons);
    box.setDefaultButton(preferred);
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

MessageBox::Answer MessageBox::AskYesNoCancel(const std::string& text) {
    switch (Ask(owner_, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                QMessageBox::Yes)) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;
    }
}

}  // namespace ostrane
