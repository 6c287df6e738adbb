// Airfield files dropped from the file manager anywhere on the main window: the one local .3dz
// file a drag carries is taken as a copy and handed on once the drop is over; anything else is
// refused. The boxes that take dropped text leave whatever carries files or links to it.
#pragma once

#include <QObject>
#include <string>

class QWidget;

namespace ostrane {

class AirfieldDrop : public QObject {
    Q_OBJECT
  public:
    // Watches the window and every control on it that takes drops; create it once the controls
    // exist.
    explicit AirfieldDrop(QWidget* window);

  signals:
    // The dropped file's path as its bytes (a name that is not UTF-8 arrives as it is on disk),
    // after the drop is over, so that a message about it does not hold up the program the file
    // came from.
    void Dropped(const std::string& path);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
};

}  // namespace ostrane
