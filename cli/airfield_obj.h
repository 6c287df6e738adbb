// The airfield as a Wavefront OBJ, with its materials as an MTL file, for looking at it in 3D
// tools.
//
// Axes: OBJ x is plan x, OBJ y is the height z and OBJ z is minus plan y, so that y is up and
// the plan is seen from above with plan y pointing away from the viewer, as a right-handed
// frame wants. Each section is an object ("o") named as SectionObjectName gives it, with a
// vertex and a texture coordinate (u, v) for each of its points and a face for each element,
// and the material of its texture ("usemtl"): one material for each texture name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/airfield.h"

namespace ostrane::cli {

struct ObjText {
    std::string text;
    std::string mtl;       // the material library that `mtllib` names
    bool withmtl = false;  // whether the OBJ names it (a file name with a blank cannot be)
    // What could not be carried over as it stands, one line each: elements left out because
    // a corner names no point, points whose non-finite coordinates were written as 0, and
    // image names that an MTL file cannot hold.
    std::vector<std::string> warnings;
};

struct ObjOptions {
    std::string mtllib;      // the material library's file name for `mtllib`; none when empty
    std::string textureext;  // the images' extension ("png"); none when empty, then no map_Kd
};

// `title` names the airfield in the files' opening comments.
ObjText AirfieldToObj(const Airfield& airfield, std::string_view title,
                      const ObjOptions& options = {});

// The material library's name beside an OBJ file: "runway.obj" gives "runway.mtl", any other
// name gets ".mtl" added.
std::string MtlPathFor(const std::string& objpath);

}  // namespace ostrane::cli
