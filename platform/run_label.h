// A label of one line of plain text that draws a text of the readout's characters as a run of
// glyphs kept for its font: the pixels QLabel draws, without laying the text out anew each time
// it changes. Any other text, and any label QLabel would draw otherwise (rich text, wrapping, a
// frame, a margin or indent, a disabled label), is left to QLabel.
#pragma once

#include <QLabel>

#include "platform/kept_glyphs.h"

namespace ostrane {

class RunLabel : public QLabel {
  public:
    using QLabel::QLabel;
    // The last paint drew the text as a run of glyphs, not through QLabel.
    bool DrewRun() const { return drew_run_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool PaintAsRun();

    GlyphCache glyphs_{KeptGlyphs::kReadoutCharacters};
    bool drew_run_ = false;
    QString last_painted_;  // the text of the last paint
    bool changed_ = false;  // the text has changed since the first paint
};

}  // namespace ostrane
