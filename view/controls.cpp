#include "view/controls.h"

namespace ostrane {

void SurfaceControl::DrawSection(const SectionStrokes& s) {
    DrawSectionCallByCall(s, *this);
}

}  // namespace ostrane
