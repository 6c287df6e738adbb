#include "cli/airfield_obj.h"

#include <filesystem>

#include "cli/airfield_json.h"
#include "cli/export3d.h"
#include "cli/findings.h"
#include "cli/float_text.h"

namespace ostrane::cli {

namespace {

// Text that takes the rest of a line, a name or a comment: control characters, which could
// end the line or be misread, become "_".
std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    }
    return line;
}

// Whether a file name can stand in an MTL statement as it is: readers take the name up to a
// blank, a "#" starts a comment, a trailing backslash joins the next line.
bool MtlCanName(const std::string& name) {
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || c == '#' || c == '\\') return false;
    }
    return true;
}

std::string MaterialLibrary(const TextureMaterials& materials, std::string_view title,
                            const ObjOptions& options, std::vector<std::string>& warnings) {
    std::string mtl = "# The materials of " + OneLine(title) +
                      ", written by ostrane-3dz: one for each texture name.\n";
    for (int m = 0; m < static_cast<int>(materials.textures.size()); ++m) {
        const std::string& texture = materials.textures[m];
        // The name in quotes, its backslashes doubled, so that the comment never ends in one.
        mtl += "newmtl " + MaterialName(materials, m) + "\n# texture " + QuotedText(texture) +
               "\nKd 1 1 1\n";
        const std::string image = ImageFileName(texture, options.textureext);
        if (image.empty()) continue;
        if (MtlCanName(image)) {
            mtl += "map_Kd " + image + "\n";
        } else {
            warnings.push_back("the image " + QuotedText(image) +
                               " cannot be named in an MTL file (a blank, \"#\", \"\\\" or a "
                               "control character); its material has no map_Kd");
        }
    }
    return mtl;
}

}  // namespace

std::string MtlPathFor(const std::string& objpath) {
    std::filesystem::path path(objpath);
    if (path.extension() == ".obj") return path.replace_extension(".mtl").string();
    return objpath + ".mtl";
}

ObjText AirfieldToObj(const Airfield& airfield, std::string_view title, const ObjOptions& options) {
    ObjText obj;
    const TextureMaterials materials = MaterialsOf(airfield);
    obj.mtl = MaterialLibrary(materials, title, options, obj.warnings);
    std::string& out = obj.text;
    out += "# " + OneLine(title);
    out += " as a Wavefront OBJ, written by ostrane-3dz.\n";
    out += "# Axes: OBJ x = plan x, OBJ y = height z, OBJ z = -(plan y); y is up.\n";
    if (!options.mtllib.empty()) {
        const std::string library = std::filesystem::path(options.mtllib).filename().string();
        if (MtlCanName(library)) {
            out += "mtllib " + library + "\n";
            obj.withmtl = true;
        } else {
            obj.warnings.push_back("the material library " + QuotedText(library) +
                                   " cannot be named in an OBJ file; it is not written");
        }
    }
    int base = 1;  // OBJ numbers vertices from 1 across the whole file
    for (int s = 0; s < airfield.numsections; ++s) {
        const SectionRec& sec = airfield.sections[s];
        out += "o " + SectionObjectName(sec, s) + "\n";
        out += "usemtl " + MaterialName(materials, materials.ofsection[s]) + "\n";
        for (int k = 0; k < sec.numpoints; ++k) {
            const PointRec& pt = sec.points[k];
            // 0 - y rather than -y, so that y = 0 gives 0 and not -0.
            out += "v " + ExactText(Exported(pt.x)) + " " + ExactText(Exported(pt.z)) + " " +
                   ExactText(Exported(0.0f - pt.y)) + "\n";
        }
        for (int k = 0; k < sec.numpoints; ++k) {
            const PointRec& pt = sec.points[k];
            out += "vt " + ExactText(Exported(pt.u)) + " " + ExactText(Exported(pt.v)) + "\n";
        }
        for (const ElementRec& el : Faces(sec)) {
            out += "f";
            for (int corner : {el.p1, el.p2, el.p3}) {
                const std::string index = std::to_string(base + corner);
                out += " " + index + "/" + index;
            }
            out += "\n";
        }
        for (std::string& w : ExportWarnings(sec, s))
            obj.warnings.push_back(std::move(w));
        base += sec.numpoints;
    }
    return obj;
}

}  // namespace ostrane::cli
