// The airfield as a glTF 2.0 asset, as JSON text (.gltf, its data inline) or binary (.glb),
// for 3D tools and engines.
//
// Each section is a node named as the OBJ export names its object (SectionObjectName), with a
// mesh of its points and faces when it has points; the node and the mesh carry the section's
// number (from 1) and its texture name as it stands in `extras`. Positions have the OBJ's
// axes (x = plan x, y = height z, z = -(plan y), y up) as exact 32-bit floats; a texture
// coordinate is (u, 1 - v), since glTF's v grows down an image where the airfield's and OBJ's
// grow up. Every element whose corners name points is a triangle, with its corners in their
// order, the two faces of a coincident pair both kept. One material per texture name, named as
// the OBJ's, with an image when an extension for the images is given.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/airfield.h"

namespace ostrane::cli {

enum class GltfForm { Text, Binary };

// The form a file name asks for: ".gltf" text, ".glb" binary, in any case; nothing for other
// names.
std::optional<GltfForm> GltfFormFor(const std::string& path);

struct GltfOptions {
    std::string textureext;  // the images' extension ("png"); none when empty, then no images
};

struct GltfFile {
    std::string bytes;
    std::vector<std::string> warnings;  // as the OBJ export gives them
};

GltfFile AirfieldToGltf(const Airfield& airfield, GltfForm form, const GltfOptions& options = {});

}  // namespace ostrane::cli
