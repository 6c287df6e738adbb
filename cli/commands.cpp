#include "cli/commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>

#include <CLI/CLI.hpp>

#include "cli/airfield_diff.h"
#include "cli/airfield_gltf.h"
#include "cli/airfield_json.h"
#include "cli/airfield_obj.h"
#include "cli/findings.h"
#include "model/airfield.h"
#include "model/airfield_file.h"
#include "model/file3dz.h"

#ifndef OSTRANE_VERSION
#error "OSTRANE_VERSION must be defined by the build"
#endif

namespace ostrane::cli {

namespace {

// Bytes after the last section are counted up to here, so that an endless input ends.
constexpr uint64_t kCountingLimit = uint64_t{1} << 30;
// A JSON airfield at full capacity takes a few megabytes; anything far larger is refused
// before it is parsed.
constexpr std::size_t kMostJsonBytes = std::size_t{64} << 20;

const char* const kCommands[] = {"check",  "info",    "to-json", "from-json",
                                 "to-obj", "to-gltf", "diff"};

std::string DisplayName(const std::string& arg) {
    return arg == "-" ? "<stdin>" : arg;
}

// Reads to the end of a stream, keeping the first `keep` bytes and counting the rest up to
// `limit`. False when reading fails.
bool ReadStream(std::istream& in, std::size_t keep, uint64_t limit, RawFile& raw) {
    raw = RawFile{};
    std::vector<char> chunk(1 << 16);
    while (raw.length < limit) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        const std::size_t kept = std::min(got, keep - std::min<std::size_t>(keep, raw.head.size()));
        raw.head.insert(raw.head.end(), chunk.begin(), chunk.begin() + static_cast<long>(kept));
        raw.length += got;
        if (!in) return in.eof();
    }
    raw.endless = in.peek() != std::char_traits<char>::eof();
    if (raw.endless) raw.length = limit;
    return true;
}

// "The file cannot be read: Is a directory.", in the words of the editor's load.
std::string Unreadable(const char* what) {
    std::string text = std::string("The ") + what + " cannot be read";
    if (errno != 0) text += std::string(": ") + std::strerror(errno);
    return text + ".";
}

// An airfield read as the editor's load reads it, with the file's bytes and where its sections
// lie.
struct Loaded {
    std::unique_ptr<Airfield> airfield = std::make_unique<Airfield>();
    RawFile raw;
    FileLayout layout;
};

FileError Load(const std::string& arg, std::istream& in, bool wantraw, Loaded& loaded) {
    errno = 0;
    if (arg == "-") {
        if (!ReadStream(in, kMaxFileBytes, wantraw ? kCountingLimit : kMaxFileBytes, loaded.raw)) {
            return Unreadable("input");
        }
    } else {
        FileHead head;
        if (auto e = ReadRegularFile(arg, head)) return e;
        loaded.raw.head = std::move(head.bytes);
        loaded.raw.length = head.length;
    }
    return ReadAirfield(loaded.raw.head, *loaded.airfield, &loaded.layout);
}

FileError ReadText(const std::string& arg, std::istream& in, std::string& text) {
    RawFile raw;
    errno = 0;
    if (arg == "-") {
        if (!ReadStream(in, kMostJsonBytes, kMostJsonBytes, raw)) return Unreadable("input");
    } else {
        std::ifstream file(arg, std::ios::binary);
        if (!file) return std::string("The file cannot be opened: ") + std::strerror(errno) + ".";
        if (!ReadStream(file, kMostJsonBytes, kMostJsonBytes, raw)) return Unreadable("file");
    }
    if (raw.endless) {
        return "The JSON is longer than " + std::to_string(kMostJsonBytes >> 20) +
               " MiB; an airfield's JSON is far shorter.";
    }
    text.assign(raw.head.begin(), raw.head.end());
    return std::nullopt;
}

// Writes a result to the named file, or to `out` when none or "-" is named (whose failure
// RunCommandLine reports for every command alike).
bool WriteResult(const std::string& path, const std::string& text, std::ostream& out,
                 std::ostream& err) {
    if (path.empty() || path == "-") {
        out << text;
        return true;
    }
    auto failed = [&](const char* what) {
        err << path << ": " << what << ": " << std::strerror(errno) << ".\n";
        return false;
    };
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return failed("The file cannot be created");
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written) return failed("Writing the file failed");
    return true;
}

// Reports why an input or output named `name` was refused; the command's status.
int Refused(std::ostream& err, const std::string& name, const std::string& why) {
    err << name << ": " << why << "\n";
    return kExitRefused;
}

int Check(const std::vector<std::string>& files, std::istream& in, std::ostream& out) {
    int status = kExitOk;
    for (const std::string& arg : files) {
        const std::string name = DisplayName(arg);
        Loaded loaded;
        if (auto e = Load(arg, in, true, loaded)) {
            out << name << ": " << *e << "\n";
            status = kExitRefused;
            continue;
        }
        const Airfield& airfield = *loaded.airfield;
        out << name << ": ok (" << Totals(airfield) << ")\n";
        for (const std::string& w : ContentWarnings(airfield))
            out << name << ": warning: " << w << "\n";
        for (const std::string& w : LeftoverWarnings(FindLeftoverBytes(loaded.raw, loaded.layout)))
            out << name << ": warning: " << w << "\n";
    }
    return status;
}

int Info(const std::string& arg, std::istream& in, std::ostream& out, std::ostream& err) {
    Loaded loaded;
    if (auto e = Load(arg, in, false, loaded)) return Refused(err, DisplayName(arg), *e);
    out << DisplayName(arg) << ": " << Totals(*loaded.airfield) << "\n"
        << SectionsInfo(*loaded.airfield);
    return kExitOk;
}

int ToJson(const std::string& arg, const std::string& output, std::istream& in, std::ostream& out,
           std::ostream& err) {
    Loaded loaded;
    if (auto e = Load(arg, in, true, loaded)) return Refused(err, DisplayName(arg), *e);
    for (const std::string& w : LeftoverWarnings(FindLeftoverBytes(loaded.raw, loaded.layout)))
        err << DisplayName(arg) << ": warning: " << w << ", which the JSON does not carry\n";
    return WriteResult(output, AirfieldToJson(*loaded.airfield), out, err) ? kExitOk : kExitRefused;
}

int FromJson(const std::string& arg, const std::string& output, std::istream& in, std::ostream& out,
             std::ostream& err) {
    const std::string name = DisplayName(arg);
    std::string text;
    if (auto e = ReadText(arg, in, text)) return Refused(err, name, *e);
    auto airfield = std::make_unique<Airfield>();
    if (auto e = AirfieldFromJson(text, *airfield)) return Refused(err, name, *e);
    // A name the file cannot hold is the document's fault, refused in the words of the
    // editor's save before anything is written.
    std::vector<uint8_t> bytes;
    if (auto e = WriteAirfield(*airfield, bytes)) return Refused(err, name, *e);
    if (output == "-") {
        return WriteResult(output, std::string(bytes.begin(), bytes.end()), out, err)
                   ? kExitOk
                   : kExitRefused;
    }
    if (auto e = SaveAirfieldFile(output, *airfield)) return Refused(err, output, *e);
    return kExitOk;
}

// A named OBJ file gets its material library beside it, written first, so that the OBJ
// never names a library that is not there.
int ToObj(const std::string& arg, const std::string& output, const std::string& textureext,
          std::istream& in, std::ostream& out, std::ostream& err) {
    Loaded loaded;
    if (auto e = Load(arg, in, false, loaded)) return Refused(err, DisplayName(arg), *e);
    const bool named = !output.empty() && output != "-";
    const std::string mtlpath = named ? MtlPathFor(output) : std::string();
    const ObjText obj = AirfieldToObj(*loaded.airfield, DisplayName(arg), {mtlpath, textureext});
    for (const std::string& w : obj.warnings)
        err << DisplayName(arg) << ": warning: " << w << "\n";
    if (obj.withmtl && !WriteResult(mtlpath, obj.mtl, out, err)) return kExitRefused;
    return WriteResult(output, obj.text, out, err) ? kExitOk : kExitRefused;
}

int ToGltf(const std::string& arg, const std::string& output, const std::string& textureext,
           std::istream& in, std::ostream& out, std::ostream& err) {
    Loaded loaded;
    if (auto e = Load(arg, in, false, loaded)) return Refused(err, DisplayName(arg), *e);
    const GltfForm form = output == "-" ? GltfForm::Text : *GltfFormFor(output);
    const GltfFile gltf = AirfieldToGltf(*loaded.airfield, form, {textureext});
    for (const std::string& w : gltf.warnings)
        err << DisplayName(arg) << ": warning: " << w << "\n";
    return WriteResult(output, gltf.bytes, out, err) ? kExitOk : kExitRefused;
}

// As diff does: 0 when the airfields are the same, 1 when they differ, 2 when a file cannot
// be read or is refused.
constexpr int kExitDiffTrouble = 2;

int Diff(const std::vector<std::string>& files, bool json, std::istream& in, std::ostream& out,
         std::ostream& err) {
    Loaded a, b;
    for (std::size_t f = 0; f < 2; ++f) {
        if (auto e = Load(files[f], in, false, f == 0 ? a : b)) {
            Refused(err, DisplayName(files[f]), *e);
            return kExitDiffTrouble;
        }
    }
    const std::vector<Difference> diffs = DiffAirfields(*a.airfield, *b.airfield);
    if (json) {
        out << DiffJson(diffs, *a.airfield, *b.airfield, DisplayName(files[0]),
                        DisplayName(files[1]));
    } else {
        out << DiffText(diffs, *a.airfield, *b.airfield);
    }
    return diffs.empty() ? kExitOk : kExitRefused;
}

// A result that did not reach standard output (a full disk, a closed pipe) is a failure.
int Finish(int status, std::ostream& out, std::ostream& err) {
    if (out << std::flush) return status;
    err << "ostrane-3dz: the output cannot be written.\n";
    return std::max(status, kExitRefused);
}

int UsageError(const std::string& what, const std::string& command, std::ostream& err) {
    err << "ostrane-3dz: " << what << "\n"
        << "Run 'ostrane-3dz " << (command.empty() ? "" : command + " ")
        << "--help' for more information.\n";
    return kExitUsage;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    CLI::App app{"Checks, inspects, converts and exports airfield files (.3dz).", "ostrane-3dz"};
    app.footer(
        "A FILE or JSON named - is read from standard input; results go to standard output\n"
        "unless -o names a file. Exit status: 0 when all went well, 1 when a file is refused\n"
        "or an output cannot be written, 2 for a usage error. 'ostrane-3dz COMMAND --help'\n"
        "describes a command.");
    app.set_version_flag("--version", "ostrane-3dz " OSTRANE_VERSION);
    app.require_subcommand(1);

    std::vector<std::string> files;
    std::string file, output;
    auto* check = app.add_subcommand("check", "Check files as the editor's load would");
    check->footer(
        "Prints 'FILE: ok (counts)' for a valid file and 'FILE: message' with the editor's\n"
        "message for a refused one, and warns about what a valid file may hold that is\n"
        "suspicious: bytes after the last section, name bytes after a name's ending zero,\n"
        "corners outside 0 to 255 or at or above the section's point count, coordinates that\n"
        "are no finite number. Exit status 0 when every file is valid, 1 when any is refused,\n"
        "2 for a usage error.");
    check->add_option("FILE", files, "Airfield files, - for standard input")
        ->required()
        ->type_name("");
    auto* info = app.add_subcommand("info", "List the sections of an airfield");
    info->footer(
        "For each section: its number (from 1), texture, point and element counts, the\n"
        "bounds of x, y and z over the points whose coordinates are finite, and how many\n"
        "points have a coincident partner (another point at the same plan x and y).");
    info->add_option("FILE", file, "Airfield file, - for standard input")
        ->required()
        ->type_name("");
    auto* tojson = app.add_subcommand("to-json", "Write an airfield as JSON");
    tojson->footer(
        "The form: {\"sections\": [{\"texture\": \"...\", \"points\": [{\"x\": 0, \"y\": 0,\n"
        "\"z\": 0, \"u\": 0, \"v\": 0}], \"elements\": [[0, 1, 2]]}]}. Every float is exact:\n"
        "the shortest decimal that reads back to its bits, or {\"bits\": \"0x7fc00000\"} for\n"
        "NaN and the infinities. from-json turns it back into the same file.");
    tojson->add_option("FILE", file, "Airfield file, - for standard input")
        ->required()
        ->type_name("");
    tojson->add_option("-o,--output", output, "JSON file to write")->type_name("OUT");
    auto* fromjson = app.add_subcommand("from-json", "Write the airfield a JSON document gives");
    fromjson->footer(
        "The document has the form that to-json writes. One that does not is refused with\n"
        "what is wrong and where, and nothing is written; the file is saved as the editor\n"
        "saves, replacing OUT.3dz only once the new file is complete. -o - writes the\n"
        "file's bytes to standard output.");
    fromjson->add_option("JSON", file, "JSON document, - for standard input")
        ->required()
        ->type_name("");
    fromjson->add_option("-o,--output", output, "Airfield file to write")
        ->required()
        ->type_name("OUT.3dz");
    auto* toobj = app.add_subcommand("to-obj", "Write an airfield as a Wavefront OBJ");
    toobj->footer(
        "One object per section, named s01_texture (the section's number, then the texture\n"
        "with every character but A-Z a-z 0-9 _ . - as _), with a vertex and a texture\n"
        "coordinate (u, v; v grows up the image) per point and a face per element. Axes:\n"
        "OBJ x = plan x, OBJ y = height z, OBJ z = -(plan y), so y is up. Elements with a\n"
        "corner that names no point are left out, with a warning. -o OUT.obj writes the\n"
        "materials, one per texture name, to OUT.mtl beside it.");
    toobj->add_option("FILE", file, "Airfield file, - for standard input")
        ->required()
        ->type_name("");
    toobj->add_option("-o,--output", output, "OBJ file to write")->type_name("OUT");
    std::string textureext;
    toobj
        ->add_option("--texture-ext", textureext,
                     "Extension of the texture images, for the materials' map_Kd")
        ->type_name("EXT");
    auto* togltf = app.add_subcommand("to-gltf", "Write an airfield as a glTF 2.0 asset");
    togltf->footer(
        "OUT.gltf is JSON with its data inline, OUT.glb the binary form; -o - writes the JSON\n"
        "form to standard output. One node per section, named s01_texture as to-obj names\n"
        "its objects, with a mesh of its points and faces; extras hold the section's number\n"
        "and texture. Axes as to-obj's, y up; texture coordinates (u, 1 - v), since glTF's\n"
        "v grows down an image. One material per texture name, with the image NAME.EXT when\n"
        "--texture-ext EXT is given.");
    togltf->add_option("FILE", file, "Airfield file, - for standard input")
        ->required()
        ->type_name("");
    togltf->add_option("-o,--output", output, "glTF file to write: OUT.gltf or OUT.glb")
        ->required()
        ->type_name("OUT")
        ->check(CLI::Validator(
            [](std::string& name) {
                return name == "-" || GltfFormFor(name) ? std::string()
                                                        : "the name must end in .gltf or .glb";
            },
            "", "glTF name"));
    togltf->add_option("--texture-ext", textureext, "Extension of the texture images")
        ->type_name("EXT");
    auto* diff = app.add_subcommand("diff", "Show what differs between two airfields");
    diff->footer(
        "Section by section, in the editor's numbering (sections from 1, points and elements\n"
        "from 0): texture names, counts, points with the fields that differ before and after,\n"
        "elements, sections added or removed at the end. Floats are compared by their bits.\n"
        "Exit status 0 when the airfields are the same, 1 when they differ, 2 when a file\n"
        "cannot be read or is refused, or for a usage error.");
    std::string fileb;
    diff->add_option("A", file, "The first airfield file, - for standard input")
        ->required()
        ->type_name("");
    diff->add_option("B", fileb, "The second airfield file, - for standard input")
        ->required()
        ->type_name("");
    bool diffjson = false;
    diff->add_flag("--json", diffjson, "Write the differences as one JSON object");

    if (!args.empty() && !args[0].empty() && args[0][0] != '-' &&
        std::find(std::begin(kCommands), std::end(kCommands), args[0]) == std::end(kCommands)) {
        return UsageError("unknown command \"" + args[0] +
                              "\"; the commands are check, info, to-json, from-json, to-obj, "
                              "to-gltf and diff.",
                          "", err);
    }
    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());  // as CLI11 takes them
        app.parse(reversed);
    } catch (const CLI::CallForHelp& e) {
        return Finish(app.exit(e, out, err), out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return Finish(app.exit(e, out, err), out, err);
    } catch (const CLI::CallForVersion&) {
        out << "ostrane-3dz " OSTRANE_VERSION "\n";
        return Finish(kExitOk, out, err);
    } catch (const CLI::ParseError& e) {
        const auto chosen = app.get_subcommands();
        return UsageError(e.what(), chosen.empty() ? "" : chosen.front()->get_name(), err);
    }

    int status;
    if (check->parsed()) {
        status = Check(files, in, out);
    } else if (info->parsed()) {
        status = Info(file, in, out, err);
    } else if (tojson->parsed()) {
        status = ToJson(file, output, in, out, err);
    } else if (fromjson->parsed()) {
        status = FromJson(file, output, in, out, err);
    } else if (toobj->parsed()) {
        status = ToObj(file, output, textureext, in, out, err);
    } else if (togltf->parsed()) {
        status = ToGltf(file, output, textureext, in, out, err);
    } else {
        status = Diff({file, fileb}, diffjson, in, out, err);
    }
    return Finish(status, out, err);
}

}  // namespace ostrane::cli
