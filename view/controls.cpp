/*
 * Gives the default bodies a control inherits, each turning one combined call into the single
 * virtual calls the control implements.
 */
#include "view/controls.h"

#include "model/numbers.h"

namespace ostrane {

void GridControl::SetNumberMatrix(int row, int col, float value, NumberForm form) {
    SetTextMatrix(row, col,
                  (form == NumberForm::kFloat ? FormatFloat(value) : FormatMapValue(value)).view());
}

void SurfaceControl::DrawSection(const SectionStrokes& s) {
    DrawSectionCallByCall(s, *this);
}

}  // namespace ostrane
