#include "ui/cursor_readout.h"

#include <QLabel>
#include <QTimer>

#include "platform/run_label.h"
#include "ui/form_layout.h"

namespace ostrane {

namespace {

// The readout changes at most once in this many milliseconds: a display's frame.
constexpr int kReadoutFrameMs = 16;

}  // namespace

CursorReadout::CursorReadout(QWidget* form) : QObject(form) {
    // In the empty area right of the view frame, clear of it and of the plan view below. A
    // fixed size spares a relayout for every new text. Its texts are drawn as runs of glyphs
    // kept for its font: one changes at every frame of a drag.
    label_ = Place<RunLabel>(form, "Label_readout", TwipRect(9240, 1320, 5415, 255));
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setFixedSize(label_->size());
    frame_ = new QTimer(this);
    frame_->setSingleShot(true);
    connect(frame_, &QTimer::timeout, this, &CursorReadout::Put);
}

void CursorReadout::Show(std::string_view text) {
    pending_ = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    if (frame_->isActive()) return;
    const qint64 stood = shown_.isValid() ? shown_.elapsed() : kReadoutFrameMs;
    if (stood >= kReadoutFrameMs || pending_ == label_->text()) {
        Put();
    } else {
        frame_->start(static_cast<int>(kReadoutFrameMs - stood));
    }
}

void CursorReadout::Put() {
    if (pending_ == label_->text()) return;
    label_->setText(pending_);
    shown_.start();
}

}  // namespace ostrane
