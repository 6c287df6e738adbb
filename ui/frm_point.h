// The point dialog "Place A Point...": a point's plan coordinates and map values.
#pragma once

#include <cstdint>

#include "model/edits.h"
#include "ui/value_dialog.h"

class QLabel;

namespace ostrane {

class frm_point : public ValueDialog {
    Q_OBJECT
  public:
    explicit frm_point(QWidget* owner);

    // The results, read after the dialog is hidden; ymap 9999 means cancelled.
    float X = 0, Y = 0;
    int16_t xmap = 0, ymap = 0;
    static constexpr int16_t kCancelled = 9999;

    // Which boxes the person changed since the last SendPoint.
    bool edited_x = false, edited_y = false, edited_xmap = false, edited_ymap = false;

    // Sets each result and then its box, whose change rule runs as typing would run it.
    void SendPoint(float xp, float yp, int16_t xm, int16_t ym);
    // The results and which boxes were typed in, for setting the point.
    PointDialogValues Values() const;

    QLabel* Label3;
    QLineEdit* txt_x;
    QLabel* Label1;
    QLineEdit* txt_y;
    QLabel* Label2;
    QLineEdit* txt_xmap;
    QLabel* Label4;
    QLineEdit* txt_ymap;

  protected:
    void cmd_cancel_Click() override;

  private:
    bool txt_x_Change(const QString& text);
    bool txt_y_Change(const QString& text);
    bool txt_xmap_Change(const QString& text);
    bool txt_ymap_Change(const QString& text);
};

}  // namespace ostrane
