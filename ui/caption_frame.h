// A frame whose line runs through the middle of its caption, as the design places the controls
// inside it: the caption stands on the top line, and everything below the caption is clear of it.
#pragma once

#include <QGroupBox>

namespace ostrane {

class CaptionFrame : public QGroupBox {
    Q_OBJECT
  public:
    using QGroupBox::QGroupBox;

    // A caption in the bold form of the frame's font. The frame keeps the font it inherits,
    // and so do the controls inside it.
    void SetBoldCaption(bool bold);
    QFont CaptionFont() const;

    // Where the caption's text stands, in the frame's coordinates. A frame without a caption
    // keeps the room of one line, so that its line lies where a caption's middle would.
    QRect CaptionRect() const;
    // The pixel row of the frame's top line: the caption's middle.
    int LineY() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool bold_caption_ = false;
};

}  // namespace ostrane
