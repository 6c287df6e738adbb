#include "view/readout.h"

#include <cmath>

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

std::string DisplacementText(float dx, float dy) {
    const double length = std::round(std::hypot(double{dx}, double{dy}) * 10) / 10;
    std::string text;
    text.append("dx ").append(FormatFloat(dx).view());
    text.append("  dy ").append(FormatFloat(dy).view());
    text.append("  d ").append(FormatFloat(static_cast<float>(length)).view());
    return text;
}

std::string ExtentText(double width, double height) {
    std::string text;
    text.append("w ").append(FormatFloat(static_cast<float>(width)).view());
    text.append("  h ").append(FormatFloat(static_cast<float>(height)).view());
    return text;
}

}  // namespace ostrane
