/*
 * Builds a glTF document and one binary buffer side by side, then joins them as JSON text with the
 * data in base64 or as a binary container. Materials go in first, then each section adds a node
 * and, if it has points, a mesh whose data the Builder appends to the buffer while it describes
 * them in the document. Items refer to each other by array index, so the order in which they are
 * pushed matters. The buffer's own entry comes last, when its length is final.
 */
#include "cli/airfield_gltf.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "cli/export3d.h"

#ifndef OSTRANE_VERSION
#error "OSTRANE_VERSION must be defined by the build"
#endif

namespace ostrane::cli {

namespace {

using Json = nlohmann::ordered_json;

// glTF's numbers for component types, buffer targets and primitive modes.
constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr int kModePoints = 0;

// The binary container: its header and chunk types.
constexpr uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr uint32_t kGlbVersion = 2;
// The tags are read as numbers with the low byte first: 0x4E4F534A is stored as 4A 53 4F 4E, which
// spells "JSON". "BIN" is filled up with a zero byte.
constexpr uint32_t kChunkJson = 0x4E4F534A;  // "JSON"
constexpr uint32_t kChunkBin = 0x004E4942;   // "BIN"

// The buffer all accessors read, little-endian as glTF wants it whatever the machine.
class Buffer {
  public:
    // Shifts out the low byte first, so 0x46546C67 becomes 67 6C 54 46 on any machine. Copying the
    // word from memory would depend on the machine's byte order.
    void Put32(uint32_t word) {
        for (int b = 0; b < 4; ++b)
            bytes_.push_back(static_cast<char>(word >> (8 * b) & 0xFF));
    }
    void PutFloat(float value) { Put32(std::bit_cast<uint32_t>(value)); }
    void Put16(uint16_t half) {
        bytes_.push_back(static_cast<char>(half & 0xFF));
        bytes_.push_back(static_cast<char>(half >> 8));
    }
    // Every view starts on a four-byte boundary, as float components must.
    void Align(char fill = 0) {
        // Adds nothing when the size is already a multiple of four; 6 bytes get two more.
        while (bytes_.size() % 4 != 0)
            bytes_.push_back(fill);
    }
    std::size_t size() const { return bytes_.size(); }
    const std::string& bytes() const { return bytes_; }

  private:
    std::string bytes_;
};

// Three bytes become four digits of six bits each, and a short last group is filled with "=". The
// single byte 0x4D gives 19 and 16, thus "TQ==".
std::string Base64(const std::string& bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to uint8_t comes first because char may be signed; a byte of 0x80 or more would
        // otherwise extend its sign over the rest of the group.
        uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 2]);
        text += kDigits[group >> 18 & 63];
        text += kDigits[group >> 12 & 63];
        text += i + 1 < bytes.size() ? kDigits[group >> 6 & 63] : '=';
        text += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
    }
    return text;
}

// A file name as a URI reference: every byte of its UTF-8 but the unreserved characters as
// %XX, so that blanks, "#", "%", "?" and backslashes stay part of the name.
std::string UriOf(const std::string& name) {
    std::string uri;
    for (const char c : name) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            uri += c;
        } else {
            // Unsigned, so that bytes of 0x80 and above give table indices from 0 to 15. A blank
            // (0x20) becomes %20.
            const auto byte = static_cast<uint8_t>(c);
            uri += '%';
            uri += "0123456789ABCDEF"[byte >> 4];
            uri += "0123456789ABCDEF"[byte & 0xF];
        }
    }
    return uri;
}

// Keeps the buffer and the document's accessors in step. It holds only a reference to the
// document, which must outlive it.
class Builder {
  public:
    explicit Builder(Json& document) : doc_(document) {}

    // A view of the bytes added since `from`, and an accessor over it.
    int Accessor(std::size_t from, int target, int componenttype, int count, const char* type) {
        // The length runs to the buffer's present end, so this must be called right after the data
        // is written, before padding or other data follows. For three points the positions take
        // bytes 0 to 35 and the coordinates start at 36.
        Json view = {{"buffer", 0},
                     {"byteOffset", from},
                     {"byteLength", buffer.size() - from},
                     {"target", target}};
        // The first push turns the missing key into an array; after each push the new item's index
        // is the size less one.
        doc_["bufferViews"].push_back(std::move(view));
        Json accessor = {{"bufferView", doc_["bufferViews"].size() - 1},
                         {"componentType", componenttype},
                         {"count", count},
                         {"type", type}};
        doc_["accessors"].push_back(std::move(accessor));
        return static_cast<int>(doc_["accessors"].size() - 1);
    }

    // The primitives of the mesh of a section that has points: one, with its positions (and
    // their bounds, which glTF requires), texture coordinates and faces, or the points alone
    // when no element is a face.
    Json Primitives(const SectionRec& sec, int material) {
        const std::size_t positions = buffer.size();
        float low[3], high[3];
        // The first point replaces both infinities. With no points they would stay as bounds,
        // which is why the caller passes only sections that have some.
        std::fill(low, low + 3, std::numeric_limits<float>::infinity());
        std::fill(high, high + 3, -std::numeric_limits<float>::infinity());
        for (int k = 0; k < sec.numpoints; ++k) {
            const PointRec& pt = sec.points[k];
            // 0 - y rather than -y, so that y = 0 gives 0 and not -0, as in the OBJ.
            const float xyz[3] = {Exported(pt.x), Exported(pt.z), Exported(0.0f - pt.y)};
            for (int c = 0; c < 3; ++c) {
                buffer.PutFloat(xyz[c]);
                low[c] = std::min(low[c], xyz[c]);
                high[c] = std::max(high[c], xyz[c]);
            }
        }
        const int position = Accessor(positions, kArrayBuffer, kFloat, sec.numpoints, "VEC3");
        // This reference points into the accessors array and may dangle once another accessor is
        // pushed, so the bounds are filled in before the texture coordinates get theirs.
        Json& bounds = doc_["accessors"][position];
        for (int c = 0; c < 3; ++c) {
            // Widening a float to double is exact, so the bounds match the stored positions.
            bounds["min"].push_back(static_cast<double>(low[c]));
            bounds["max"].push_back(static_cast<double>(high[c]));
        }
        const std::size_t coords = buffer.size();
        for (int k = 0; k < sec.numpoints; ++k) {
            const PointRec& pt = sec.points[k];
            buffer.PutFloat(Exported(pt.u));
            // The flip is applied to the exported value: v = 0.25 is stored as 0.75.
            buffer.PutFloat(static_cast<float>(1.0 - static_cast<double>(Exported(pt.v))));
        }
        const int texcoord = Accessor(coords, kArrayBuffer, kFloat, sec.numpoints, "VEC2");

        Json primitive = {{"attributes", {{"POSITION", position}, {"TEXCOORD_0", texcoord}}}};
        const std::vector<ElementRec> faces = Faces(sec);
        if (faces.empty()) {
            // Without a mode glTF takes a primitive as triangles, so only this case has to state
            // one.
            primitive["mode"] = kModePoints;
        } else {
            const std::size_t indices = buffer.size();
            for (const ElementRec& el : faces) {
                // Corners are written as 16-bit indices counted from 0 within this section's
                // points, so point numbers must stay below 65536.
                for (int corner : {el.p1, el.p2, el.p3})
                    buffer.Put16(static_cast<uint16_t>(corner));
            }
            primitive["indices"] = Accessor(indices, kElementArrayBuffer, kUnsignedShort,
                                            static_cast<int>(3 * faces.size()), "SCALAR");
            // Padding comes after the accessor so that it is not counted in the view. One face
            // takes 6 bytes and 2 of padding, and the next section's floats start aligned.
            buffer.Align();
        }
        primitive["material"] = material;
        return Json::array({std::move(primitive)});
    }

    Buffer buffer;

  private:
    Json& doc_;
};

}  // namespace

std::optional<GltfForm> GltfFormFor(const std::string& path) {
    // Compares from the end and lowers only the path's ASCII letters, so ext must be given in
    // lower case. The size test keeps the comparison inside the path and turns down a name that is
    // nothing but the extension.
    auto endswith = [&](const std::string& ext) {
        if (path.size() <= ext.size()) return false;
        return std::equal(ext.rbegin(), ext.rend(), path.rbegin(), [](char a, char b) {
            return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
        });
    };
    if (endswith(".gltf")) return GltfForm::Text;
    if (endswith(".glb")) return GltfForm::Binary;
    return std::nullopt;
}

GltfFile AirfieldToGltf(const Airfield& airfield, GltfForm form, const GltfOptions& options) {
    GltfFile file;
    Json doc;
    doc["asset"] = {{"version", "2.0"}, {"generator", "ostrane-3dz " OSTRANE_VERSION}};
    doc["scene"] = 0;
    // Gets its "nodes" only from the loop over the sections, since glTF does not allow an empty
    // array there.
    Json scene = Json::object();
    Builder builder(doc);

    const TextureMaterials materials = MaterialsOf(airfield);
    for (int m = 0; m < static_cast<int>(materials.textures.size()); ++m) {
        const std::string& texture = materials.textures[m];
        // glTF takes a missing metallicFactor as 1, fully metal, so 0 has to be written out.
        Json pbr = {{"metallicFactor", 0.0}, {"roughnessFactor", 1.0}};
        const std::string image = ImageFileName(texture, options.textureext);
        // Images and textures are pushed in pairs, but only for materials with an image, so their
        // indices can lag behind m. Materials are pushed for every m, which lets a section's
        // material number serve as the index.
        if (!image.empty()) {
            doc["images"].push_back({{"uri", UriOf(image)}});
            doc["textures"].push_back({{"source", doc["images"].size() - 1}});
            pbr["baseColorTexture"] = {{"index", doc["textures"].size() - 1}};
        }
        doc["materials"].push_back({{"name", MaterialName(materials, m)},
                                    {"pbrMetallicRoughness", std::move(pbr)},
                                    {"extras", {{"texture", texture}}}});
    }

    for (int s = 0; s < airfield.numsections; ++s) {
        const SectionRec& sec = airfield.sections[s];
        const std::string name = SectionObjectName(sec, s);
        const Json extras = {{"section", s + 1}, {"texture", sec.texture}};
        Json node = {{"name", name}};
        // A mesh needs at least one vertex; an empty section keeps its node, so that node N is
        // section N + 1 in every airfield.
        if (sec.numpoints > 0) {
            Json mesh = {{"name", name}};
            mesh["primitives"] = builder.Primitives(sec, materials.ofsection[s]);
            mesh["extras"] = extras;
            doc["meshes"].push_back(std::move(mesh));
            // Counted apart from s because empty sections add no mesh: with points in sections 1
            // and 3 only, node 2 uses mesh 1.
            node["mesh"] = doc["meshes"].size() - 1;
        }
        node["extras"] = extras;
        doc["nodes"].push_back(std::move(node));
        scene["nodes"].push_back(s);
        for (std::string& w : ExportWarnings(sec, s))
            file.warnings.push_back(std::move(w));
    }
    doc["scenes"] = Json::array({std::move(scene)});

    const std::string& bin = builder.buffer.bytes();
    // glTF does not allow a buffer of length 0, so an airfield without points has none.
    if (!bin.empty()) {
        Json buffer = {{"byteLength", bin.size()}};
        // In the binary form the missing uri is what tells a reader that the data is in the
        // container's binary chunk.
        if (form == GltfForm::Text) {
            buffer["uri"] = "data:application/octet-stream;base64," + Base64(bin);
        }
        doc["buffers"].push_back(std::move(buffer));
    }
    constexpr auto kReplace = Json::error_handler_t::replace;
    if (form == GltfForm::Text) {
        file.bytes = doc.dump(2, ' ', false, kReplace) + "\n";
        return file;
    }

    std::string json = doc.dump(-1, ' ', false, kReplace);
    // The chunk must end on a four-byte boundary, and blanks are harmless after JSON where zero
    // bytes would not be. The padding counts in the chunk's length.
    while (json.size() % 4 != 0)
        json += ' ';
    Buffer glb;
    // 12 bytes of file header and 8 for each chunk's length and type. A JSON of 100 bytes and the
    // 68 of a single triangle give 12 + 8 + 100 + 8 + 68 = 196. The binary part needs no padding
    // here, as Primitives leaves it aligned.
    const std::size_t total = 12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size());
    glb.Put32(kGlbMagic);
    glb.Put32(kGlbVersion);
    glb.Put32(static_cast<uint32_t>(total));
    glb.Put32(static_cast<uint32_t>(json.size()));
    glb.Put32(kChunkJson);
    file.bytes = glb.bytes() + json;
    if (!bin.empty()) {
        Buffer header;
        header.Put32(static_cast<uint32_t>(bin.size()));
        header.Put32(kChunkBin);
        file.bytes += header.bytes() + bin;
    }
    return file;
}

}  // namespace ostrane::cli
