// The dialog "Transform Selection...": an exact move, turn and scale of the selected points
// about the centre of their bounding box or a typed point, and a height to give them all.
#pragma once

#include "model/selection.h"
#include "ui/value_dialog.h"

class QCheckBox;
class QLabel;
class QRadioButton;

namespace ostrane {

class frm_transform : public ValueDialog {
    Q_OBJECT
  public:
    explicit frm_transform(QWidget* owner);

    // Fills the boxes for a transform that changes nothing, offering the given centre.
    void SendCentre(float x, float y);

    // The results, read after the dialog is hidden.
    bool cancelled = false;
    GroupTransform transform;
    float about_x = 0, about_y = 0;
    float z = 0;
    // The transform about the centre chosen, and whether the height is to be set to z.
    GroupTransform Transform() const;
    bool SetsHeight() const;

    QLineEdit* txt_dx;
    QLineEdit* txt_dy;
    QLineEdit* txt_degrees;
    QLineEdit* txt_sx;
    QLineEdit* txt_sy;
    QRadioButton* opt_centre;
    QRadioButton* opt_point;
    QLineEdit* txt_about_x;
    QLineEdit* txt_about_y;
    QCheckBox* chk_height;
    QLineEdit* txt_z;

  protected:
    void cmd_cancel_Click() override;
};

}  // namespace ostrane
