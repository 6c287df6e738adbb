/*
 * Builds the short texts shown beside the plan view by appending labels and formatted numbers to a
 * fresh string. The functions share no state and can be called in any order; HeightUnder returns
 * its height in the optional form that ReadoutText takes.
 */
#include "view/readout.h"

#include <cmath>

#include "model/edits.h"
#include "model/numbers.h"

namespace ostrane {

std::string ReadoutText(const std::optional<WorldPoint>& cursor, int16_t zoom,
                        std::optional<float> height) {
    std::string text;
    text.reserve(64);
    if (cursor) {
        text.append("x ").append(FormatFloat(cursor->x).view());
        text.append("  y ").append(FormatFloat(cursor->y).view());
        if (height) text.append("  z ").append(FormatFloat(*height).view());
        // The gap belongs to the cursor's part, so without a cursor the text starts at "zoom" and
        // a height passed in is dropped.
        text.append("   ");
    }
    text.append("zoom ").append(FormatInt(zoom).view());
    return text;
}

std::optional<float> HeightUnder(const SectionRec& sec, WorldPoint cursor) {
    // The second test holds k below kMaxPoints even when numpoints claims more.
    for (int k = 0; k < sec.numpoints && k < kMaxPoints; ++k) {
        if (PointHit(sec.points[k], cursor.x, cursor.y)) return sec.points[k].z;
    }
    return std::nullopt;
}

std::string RampText(Shading shading, const ColourRamp& ramp) {
    std::string text;
    if (shading == Shading::Heights) {
        text.append("heights ").append(FormatFloat(static_cast<float>(ramp.low)).view());
        text.append(" .. ").append(FormatFloat(static_cast<float>(ramp.high)).view());
    } else if (shading == Shading::Slopes) {
        // Rounded in double before narrowing: 14.14 becomes 141.4, then 141, then 14.1.
        const auto tenths = [](double v) { return static_cast<float>(std::round(v * 10) / 10); };
        text.append("grades ").append(FormatFloat(tenths(ramp.low)).view());
        text.append(" .. ").append(FormatFloat(tenths(ramp.high)).view()).append("%");
    }
    // Shading::None takes neither branch and gives an empty text.
    return text;
}

std::string DisplacementText(float dx, float dy) {
    // For 120 and -48 the length is 129.24..., so 1292 tenths and 129.2.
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
