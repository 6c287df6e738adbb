// The airfield as a Wavefront OBJ, for looking at it in 3D tools.
//
// Axes: OBJ x is plan x, OBJ y is the height z and OBJ z is minus plan y, so that y is up and
// the plan is seen from above with plan y pointing away from the viewer, as a right-handed
// frame wants. Each section is an object ("o") named after its texture, with a vertex and a
// texture coordinate (u, v) for each of its points and a face for each element.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/airfield.h"

namespace ostrane::cli {

struct ObjText {
    std::string text;
    // What could not be carried over as it stands, one line each: elements left out because
    // a corner names no point, and points whose non-finite coordinates were written as 0.
    std::vector<std::string> warnings;
};

// `title` names the airfield in the file's opening comment.
ObjText AirfieldToObj(const Airfield& airfield, std::string_view title);

}  // namespace ostrane::cli
