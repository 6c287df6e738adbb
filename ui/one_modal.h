// The window's modal dialogs and message boxes, one at a time. A command's delayed click (the
// pressed look of an access key or shortcut lasts a moment) can arrive while another dialog is
// open; the commands that would open a second one then do nothing.
#pragma once

namespace ostrane {

class OneModal {
  public:
    bool Open() const { return open_ > 0; }

    // Runs a dialog's show call, counted as open until it returns, and gives its answer.
    template <typename Show>
    auto Run(Show&& show) {
        ++open_;
        const Closed closed{open_};
        return show();
    }

  private:
    struct Closed {
        int& open;
        ~Closed() { --open; }
    };
    int open_ = 0;
};

}  // namespace ostrane
