#include "view/readout.h"

#include "model/numbers.h"

namespace ostrane {

std::string ReadoutText(const std::optional<WorldPoint>& cursor, int16_t zoom) {
    std::string text;
    text.reserve(64);
    if (cursor) {
        text.append("x ").append(FormatFloat(cursor->x).view());
        text.append("  y ").append(FormatFloat(cursor->y).view());
        text.append("   ");
    }
    text.append("zoom ").append(FormatInt(zoom).view());
    return text;
}

}  // namespace ostrane
