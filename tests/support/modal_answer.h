// Answers a modal window that the call under test opens, from inside that window's own event
// loop, so that the call returns with nobody at the keyboard. Create it before the call; it
// polls for the modal window and hands it to the answer. If no such window turns up in time, or
// the answered window is still open some time after the answer, it closes every modal window,
// so the call returns and the test fails instead of hanging.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace ostrane::test {

class ModalAnswer {
  public:
    using Match = std::function<bool(QWidget*)>;
    using Answer = std::function<void(QWidget*)>;

    ModalAnswer(Match match, Answer answer, int timeout_ms = 10000)
        : match_(std::move(match)), answer_(std::move(answer)), timeout_ms_(timeout_ms) {
        clock_.start();
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }

    bool answered() const { return answered_; }

    // Closes every open modal window, innermost first.
    static void CloseModals() {
        for (int i = 0; i < 16; ++i) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
        }
    }

  private:
    void Poll() {
        if (answering_) return;  // the answer runs a nested event loop of its own
        if (answered_) {
            if (!window_ || !window_->isVisible()) {
                timer_.stop();
            } else if (clock_.elapsed() > timeout_ms_) {
                timer_.stop();
                ADD_FAILURE() << "the answered window stayed open";
                CloseModals();
            }
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && match_(modal)) {
            answered_ = answering_ = true;
            window_ = modal;
            answer_(modal);
            answering_ = false;
            clock_.restart();
        } else if (clock_.elapsed() > timeout_ms_) {
            timer_.stop();
            CloseModals();
        }
    }

    Match match_;
    Answer answer_;
    int timeout_ms_;
    QElapsedTimer clock_;
    QTimer timer_;
    QPointer<QWidget> window_;
    bool answered_ = false;
    bool answering_ = false;
};

// Matches the modal window with this object name.
inline ModalAnswer::Match Named(const char* name) {
    return [name](QWidget* w) { return w->objectName() == QLatin1String(name); };
}

// Matches whichever modal window comes up.
inline ModalAnswer::Match AnyModal() {
    return [](QWidget*) { return true; };
}

}  // namespace ostrane::test
