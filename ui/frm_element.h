// The element dialog "Edit Element": an element's three corners.
#pragma once

#include <cstdint>

#include "ui/value_dialog.h"

class QLabel;

namespace ostrane {

class frm_element : public ValueDialog {
    Q_OBJECT
  public:
    explicit frm_element(QWidget* owner);

    // The results, read after the dialog is hidden; p3 9999 means cancelled.
    int16_t p1 = 0, p2 = 0, p3 = 0;
    static constexpr int16_t kCancelled = 9999;

    // Sets each corner and then its box, whose change rule runs as typing would run it.
    void SendElem(int16_t p_1, int16_t p_2, int16_t p_3);

    QLabel* Label3;
    QLineEdit* txt_1;
    QLabel* Label1;
    QLineEdit* txt_2;
    QLabel* Label2;
    QLineEdit* txt_3;

  protected:
    void cmd_cancel_Click() override;

  private:
    bool txt_1_Change(const QString& text);
    bool txt_2_Change(const QString& text);
    bool txt_3_Change(const QString& text);
};

}  // namespace ostrane
