/*
 * Prepares what both 3D exports take from an airfield: names, a material list, the usable faces
 * and the warnings. Indices come in from 0 and are shown from 1, and both naming functions pass
 * the texture through WordName. Faces and ExportWarnings apply the same corner test, so the
 * elements counted as left out are exactly those missing from the faces; a change to one test must
 * go into the other.
 */
#include "cli/export3d.h"

#include <cmath>
#include <cstdio>

#include "cli/findings.h"

namespace ostrane::cli {

std::string WordName(const std::string& utf8) {
    std::string word;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // A multi-byte character becomes one "_": its continuation bytes add nothing.
        if ((byte & 0xC0) == 0x80) continue;
        // Spelled-out ranges keep the result independent of the locale, which isalnum would not.
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
        word += kept ? c : '_';
    }
    return word;
}

std::string SectionObjectName(const SectionRec& sec, int index) {
    char number[16];
    // Two digits are a minimum: index 0 gives "s01_", index 99 gives "s100_".
    std::snprintf(number, sizeof number, "s%02d_", index + 1);
    return number + WordName(sec.texture);
}

TextureMaterials MaterialsOf(const Airfield& airfield) {
    TextureMaterials materials;
    for (int s = 0; s < airfield.numsections; ++s) {
        const std::string& texture = airfield.sections[s].texture;
        int m = 0;
        while (m < static_cast<int>(materials.textures.size()) && materials.textures[m] != texture)
            ++m;
        // A failed search leaves m at the old size, which is the new entry's index once it is
        // pushed. Textures A, B, A give ofsection 0, 1, 0. Raw names are compared, so "a b" and
        // "a#b" stay two materials though both become "a_b".
        if (m == static_cast<int>(materials.textures.size())) materials.textures.push_back(texture);
        materials.ofsection.push_back(m);
    }
    return materials;
}

std::string MaterialName(const TextureMaterials& materials, int index) {
    char number[16];
    std::snprintf(number, sizeof number, "t%02d_", index + 1);
    return number + WordName(materials.textures[index]);
}

std::string ImageFileName(const std::string& texture, const std::string& ext) {
    if (texture.empty() || ext.empty() || ext == ".") return {};
    // The texture is not passed through WordName here, so its spaces and other characters stay in
    // the file name.
    return texture + (ext[0] == '.' ? ext : "." + ext);
}

std::vector<ElementRec> Faces(const SectionRec& sec) {
    std::vector<ElementRec> faces;
    for (int k = 0; k < sec.numelements; ++k) {
        const ElementRec& el = sec.elements[k];
        if (NamesPoint(sec, el.p1) && NamesPoint(sec, el.p2) && NamesPoint(sec, el.p3))
            faces.push_back(el);
    }
    return faces;
}

std::vector<std::string> ExportWarnings(const SectionRec& sec, int index) {
    std::vector<std::string> warnings;
    const std::string section = "section " + std::to_string(index + 1) + ": ";
    int skipped = 0, first = -1;
    for (int k = 0; k < sec.numelements; ++k) {
        const ElementRec& el = sec.elements[k];
        if (!NamesPoint(sec, el.p1) || !NamesPoint(sec, el.p2) || !NamesPoint(sec, el.p3)) {
            // Only the first skip sets `first`, which counts from 0, unlike the section number.
            if (skipped++ == 0) first = k;
        }
    }
    if (skipped > 0) {
        warnings.push_back(section + Counted(skipped, "element") +
                           " left out, as a corner names no point (the first: element " +
                           std::to_string(first) + ")");
    }
    int nonfinite = 0;
    for (int k = 0; k < sec.numpoints; ++k) {
        const PointRec& pt = sec.points[k];
        // Adds at most 1 per point, however many of its five values are not finite, and includes
        // points that no face uses.
        nonfinite += !std::isfinite(pt.x) || !std::isfinite(pt.y) || !std::isfinite(pt.z) ||
                     !std::isfinite(pt.u) || !std::isfinite(pt.v);
    }
    if (nonfinite > 0) {
        warnings.push_back(section + Counted(nonfinite, "point") +
                           " with a coordinate that is no finite number, written as 0");
    }
    return warnings;
}

}  // namespace ostrane::cli
