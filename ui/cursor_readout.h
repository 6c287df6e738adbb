// The cursor readout right of the view frame: a label that shows the newest text it is given at
// the display's pace, however often a drag hands it one.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <string_view>

class QLabel;
class QTimer;
class QWidget;

namespace ostrane {

class CursorReadout : public QObject {
  public:
    // Creates the label "Label_readout" on the form at its place.
    explicit CursorReadout(QWidget* form);

    QLabel* label() const { return label_; }

    // A new text shows at once when the last one has stood for a frame, otherwise when the
    // frame is over; texts given meanwhile are replaced by the newest.
    void Show(std::string_view text);

  private:
    void Put();

    QLabel* label_;
    QTimer* frame_;
    QString pending_;  // the newest text, shown at the latest a frame later
    QElapsedTimer shown_;
};

}  // namespace ostrane
