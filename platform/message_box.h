// The toolkit's message box. No caller sets a title: the box shows the application's, "Ostrane".
#pragma once

#include <string>

class QWidget;

namespace ostrane {

class MessageBox {
  public:
    explicit MessageBox(QWidget* owner = nullptr) : owner_(owner) {}
    virtual ~MessageBox() = default;

    // A message with an OK button.
    virtual void Show(const std::string& text);
    // A question with Yes (the default) and No; true for Yes.
    virtual bool AskYesNo(const std::string& text);

    enum class Answer { Save, Discard, Cancel };
    // The question before unsaved changes are lost, with the buttons "Save" (the default),
    // "Discard" and "Cancel"; Esc and the title bar's close button answer Cancel.
    virtual Answer AskSaveDiscardCancel(const std::string& text);

  protected:
    QWidget* owner_;
};

}  // namespace ostrane
