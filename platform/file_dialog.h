// The file dialog cmdiag: one component serving the open and the save command.
#pragma once

#include <string>

class QWidget;

namespace ostrane {

class CommonDialog {
  public:
    explicit CommonDialog(QWidget* owner = nullptr) : owner_(owner) {}
    virtual ~CommonDialog() = default;

    std::string DialogTitle;
    std::string Filter;   // "Description|*.pattern"
    int FilterIndex = 1;  // 1-based
    // The last confirmed full path, kept from one dialog to the next and proposed by each: the
    // path's bytes as the file system holds them, which need not be UTF-8.
    std::string FileName;
    // The folder a dialog starts in while no path has been confirmed yet; empty for the
    // toolkit's own choice.
    std::string InitDir;

    // Show the dialog modally. True when the user confirmed a name (then in FileName), false on
    // cancel. Open insists on an existing file; save asks before replacing one. A name that
    // cannot be written as the dialog shows it is refused there with a message.
    virtual bool ShowOpen();
    virtual bool ShowSave();

  protected:
    QWidget* owner_;
};

}  // namespace ostrane
