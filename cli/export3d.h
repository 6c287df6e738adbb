// What ostrane-3dz's two 3D exports, OBJ and glTF, share: the names under which they give the
// sections (so that a 3D tool's object list matches the editor's section numbers) and the
// materials, which faces they keep, and the warnings for what they cannot carry.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "model/airfield.h"

namespace ostrane::cli {

// "s01_runway_asphalt": "s", the section's number as the editor's selector shows it (from 1)
// in two digits, "_", then the texture name with every character outside A-Z, a-z, 0-9, "_",
// "." and "-" replaced by "_". The number makes every name unique and keeps an empty
// section's object apart from the others; the name is a single word of plain ASCII that no
// OBJ reader can cut, join with the next line or take for a comment.
std::string SectionObjectName(const SectionRec& sec, int index);

// The texture name with each character (not each byte) that is not a plain word character
// replaced by "_": "grass 2#" gives "grass_2_".
std::string WordName(const std::string& utf8);

// The textures an airfield names, each once, in the order of their first use: one material
// each in the 3D exports, shared by every section that names it.
struct TextureMaterials {
    std::vector<std::string> textures;  // the names as the sections hold them
    std::vector<int> ofsection;         // for each section, the index of its texture
};
TextureMaterials MaterialsOf(const Airfield& airfield);

// "t01_runway_asphalt": "t", the material's number (from 1) in two digits, "_" and the
// texture's WordName, unique as the section names are.
std::string MaterialName(const TextureMaterials& materials, int index);

// The file name of a texture's image: the name itself and "." with `ext` ("png" or ".png"),
// or nothing when no extension is given (the airfield does not say what its images are) or the
// name is empty.
std::string ImageFileName(const std::string& texture, const std::string& ext);

// The elements of a section whose three corners name points in use, in element order; the
// others cannot be faces.
std::vector<ElementRec> Faces(const SectionRec& sec);

// One line for each thing of a section that the exports cannot carry as it stands: elements
// left out because a corner names no point, and points with a coordinate that is no finite
// number, written as 0 (neither format has a number for them).
std::vector<std::string> ExportWarnings(const SectionRec& sec, int index);

// A coordinate as the exports write it: itself when finite, otherwise 0.
inline float Exported(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

}  // namespace ostrane::cli
