// A check box whose caption wraps onto a second line when the box is tall enough, as a caption
// longer than the box's width must to be read whole.
#pragma once

#include <QCheckBox>

namespace ostrane {

class WrappingCheckBox : public QCheckBox {
    Q_OBJECT
  public:
    using QCheckBox::QCheckBox;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace ostrane
