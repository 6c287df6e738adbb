// The names a screen reader announces for the controls of the main window and the two value
// dialogs: every control that takes the focus has one, also where its caption is a single
// letter or a sign ("U", "Zoom +") or where a label beside it says what it is.
#pragma once

namespace ostrane {

class frm_main;
class frm_point;
class frm_element;

void NameForScreenReaders(frm_main& form);
void NameForScreenReaders(frm_point& dialog);
void NameForScreenReaders(frm_element& dialog);

}  // namespace ostrane
