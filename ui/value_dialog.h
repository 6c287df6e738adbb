// What the two value dialogs share: a fixed-size modal tool window, centred on its owner,
// created once and hidden between uses, whose boxes each take their number as it is typed.
#pragma once

#include <QDialog>
#include <functional>
#include <unordered_map>

class QLineEdit;
class QPushButton;

namespace ostrane {

class ValueDialog : public QDialog {
    Q_OBJECT
  public:
    // Shows the dialog modally and returns once it is hidden.
    void ShowModal();

    QPushButton* cmd_OK = nullptr;
    QPushButton* cmd_cancel = nullptr;

  protected:
    ValueDialog(QWidget* owner, const char* name, const QString& caption, QSize client);

    // A box and its change rule. The rule reads the box's text and returns whether the text was
    // taken (or passed over); text that is not taken is shown in red, and the box's result keeps
    // its last value.
    QLineEdit* AddBox(const char* name, QRect twips, std::function<bool(const QString&)> rule);
    // Sets a box's text from the program and runs its change rule once.
    void SendText(QLineEdit* box, const QString& text);
    // The OK and Cancel buttons at their places. Enter presses the button that has the focus,
    // and OK from a box; Esc presses Cancel.
    void AddButtons(QRect ok, QRect cancel);

    // Cancel sets the dialog's sentinel; then the dialog is hidden.
    virtual void cmd_cancel_Click() = 0;
    void cmd_OK_Click();
    // Hides the dialog, ending its modal show.
    void Hide() { QDialog::done(QDialog::Accepted); }

    // Esc and the title bar's close button cancel, as the Cancel button does.
    void reject() override;
    void showEvent(QShowEvent* event) override;

    // The box that has the focus whenever the dialog is shown.
    QLineEdit* first_box_ = nullptr;
    // True while the program, not the person, is filling the boxes.
    bool sending_ = false;

  private:
    using Rule = std::function<bool(const QString&)>;
    void RunRule(QLineEdit* box);

    std::unordered_map<QLineEdit*, Rule> rules_;
};

}  // namespace ostrane
