#include "cli/commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>

#include <CLI/CLI.hpp>

#include "cli/airfield_diff.h"
#include "cli/airfield_gltf.h"
#include "cli/airfield_json.h"
#include "cli/airfield_obj.h"
#include "cli/findings.h"
#include "cli/report_json.h"
#include "model/airfield.h"
#include "model/airfield_file.h"
#include "model/file3dz.h"
#include "model/mesh_problems.h"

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

struct Streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// What the command line chose; each command reads the part it defined.
struct Options {
    std::vector<std::string> files;  // for the commands that take several
    std::string file;
    std::string output;
    std::string second;      // diff's second file
    std::string textureext;  // to-obj's and to-gltf's image extension
    bool json = false;
    bool strict = false;
    bool quiet = false;
    bool mesh = false;  // check: the mesh's findings too
};

std::string DisplayName(const std::string& arg) {
    return arg == "-" ? "<stdin>" : arg;
}

std::string Failed(const char* what, int err) {
    return std::string(what) + ": " + std::strerror(err) + ".";
}

// ---- Reading inputs

// Whether the bytes after the first ones kept are worth counting, given those.
using CountRest = std::function<bool(const std::vector<uint8_t>& head)>;

// Takes the bytes `get` gives, keeping the first `keep` and counting the rest up to `limit`
// (when `countrest` finds them worth it), then tries one byte more to tell whether the input
// goes on. `get(buffer, size)` returns the bytes read, 0 at the end, or -1 with errno set.
// `expected` is the length a regular file says it has (0 when unknown), so that the bytes
// kept are allotted once.
template <typename Get>
bool Drain(Get get, std::size_t keep, uint64_t limit, RawFile& raw, const CountRest& countrest,
           uint64_t expected) {
    raw = RawFile{};
    std::vector<uint8_t>& head = raw.head;
    if (expected > 0) head.reserve(static_cast<std::size_t>(std::min<uint64_t>(keep, expected)));
    std::vector<uint8_t> chunk(std::size_t{1} << 16);
    bool asked = false;
    while (raw.length < limit) {
        const std::size_t kept = head.size();
        if (kept == keep && !asked) {
            asked = true;
            if (countrest && !countrest(head)) break;
        }
        const std::size_t room = head.capacity() - kept;
        // Straight into the room the bytes kept have; once it is full, through the chunk, so
        // that the end of an input of the length expected costs no growth.
        const bool direct = kept < keep && room > 0;
        std::size_t want = direct ? std::min(keep - kept, room) : chunk.size();
        want = static_cast<std::size_t>(std::min<uint64_t>(want, limit - raw.length));
        if (direct) head.resize(kept + want);
        const long got = get(direct ? head.data() + kept : chunk.data(), want);
        if (direct) head.resize(kept + static_cast<std::size_t>(std::max(got, 0L)));
        if (got < 0) return false;
        if (got == 0) return true;
        if (!direct && kept < keep) {
            const auto taken = std::min(static_cast<std::size_t>(got), keep - kept);
            head.insert(head.end(), chunk.begin(), chunk.begin() + static_cast<long>(taken));
        }
        raw.length += static_cast<uint64_t>(got);
    }
    uint8_t more;
    const long got = get(&more, 1);
    if (got < 0) return false;
    raw.endless = got > 0;
    return true;
}

FileError ReadStandardInput(std::istream& in, std::size_t keep, uint64_t limit, RawFile& raw,
                            const CountRest& countrest) {
    auto get = [&in](uint8_t* into, std::size_t size) -> long {
        errno = 0;
        in.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(size));
        const auto got = static_cast<long>(in.gcount());
        // The stream says only that it ended; errno tells an end from a failure.
        if (got == 0 && !in && errno != 0) return -1;
        return got;
    };
    if (Drain(get, keep, limit, raw, countrest, 0)) return std::nullopt;
    if (errno == EBADF) return std::string("Standard input is closed; there is nothing to read.");
    return Failed("The input cannot be read", errno);
}

// Reads any file that can be read: a regular one, a named pipe, a device, a process's
// output as the shell passes it (<(...), /dev/stdin). Only a folder is refused, in the words
// of the editor's load.
FileError ReadNamedInput(const std::string& path, std::size_t keep, uint64_t limit, RawFile& raw,
                         const CountRest& countrest) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Failed("The file cannot be opened", errno);
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    if (known && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::string("The file cannot be opened: it is a folder, not a regular file.");
    }
    auto get = [fd](uint8_t* into, std::size_t size) -> long {
        for (;;) {
            const ssize_t n = ::read(fd, into, size);
            if (n >= 0 || errno != EINTR) return static_cast<long>(n);
        }
    };
    const uint64_t length = known && S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    const bool read = Drain(get, keep, limit, raw, countrest, length);
    const int err = errno;
    ::close(fd);
    if (!read) return Failed("The file cannot be read", err);
    return std::nullopt;
}

FileError ReadInput(const std::string& arg, std::istream& in, std::size_t keep, uint64_t limit,
                    RawFile& raw, const CountRest& countrest = {}) {
    return arg == "-" ? ReadStandardInput(in, keep, limit, raw, countrest)
                      : ReadNamedInput(arg, keep, limit, raw, countrest);
}

// An airfield read as the editor's load reads it: the file's first bytes, as many as the
// largest file has, with the length of the whole when `count` asks for it.
struct Loaded {
    std::unique_ptr<Airfield> airfield = std::make_unique<Airfield>();
    RawFile raw;
    FileLayout layout;  // where its sections lie, once the reader took it
    FileError failure;  // the file could not be opened or read
    FileError refusal;  // the reader refused its bytes
    bool valid() const { return !failure && !refusal; }
    // Why a file that is not valid was not taken.
    const std::string& why() const { return failure ? *failure : *refusal; }
};

void Load(const std::string& arg, std::istream& in, bool count, Loaded& loaded) {
    // The bytes after the largest file are counted only for a file the reader takes, so that
    // an endless input of noise is refused at once.
    std::optional<FileError> early;
    auto valid = [&](const std::vector<uint8_t>& head) {
        early = ReadAirfield(head, *loaded.airfield, &loaded.layout);
        return !*early;
    };
    loaded.failure = ReadInput(arg, in, kMaxFileBytes, count ? kCountingLimit : kMaxFileBytes,
                               loaded.raw, valid);
    if (loaded.failure) return;
    loaded.refusal =
        early ? *early : ReadAirfield(loaded.raw.head, *loaded.airfield, &loaded.layout);
}

// ---- Writing outputs

// Writes a result to the named file, through the same replacement as the editor's save, or
// to standard output for "-" or no name (whose failure Finish reports for every command
// alike).
bool WriteResult(const std::string& path, std::string_view bytes, Streams& io) {
    if (path.empty() || path == "-") {
        io.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return true;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (auto e = SaveFile(path, std::span<const uint8_t>(data, bytes.size()))) {
        io.err << path << ": " << *e << "\n";
        return false;
    }
    return true;
}

// Reports why an input or output named `name` was refused; the command's status.
int Refused(std::ostream& err, const std::string& name, const std::string& why) {
    err << name << ": " << why << "\n";
    return kExitRefused;
}

// ---- The commands

std::vector<Finding> FindingsOf(const Loaded& loaded, bool mesh) {
    std::vector<Finding> findings = ContentFindings(*loaded.airfield);
    for (Finding& f : LeftoverFindings(FindLeftoverBytes(loaded.raw, loaded.layout)))
        findings.push_back(std::move(f));
    if (mesh) {
        for (Finding& f : MeshFindings(*loaded.airfield, kDefaultGradeLimit))
            findings.push_back(std::move(f));
    }
    return findings;
}

FileReport ReportOf(const std::string& name, const Loaded& loaded, bool mesh = false) {
    FileReport report;
    report.file = name;
    report.failure = loaded.failure;
    report.refusal = loaded.refusal;
    if (loaded.valid()) {
        report.airfield = loaded.airfield.get();
        report.findings = FindingsOf(loaded, mesh);
    }
    return report;
}

int Check(const Options& options, Streams& io) {
    int status = kExitOk;
    for (const std::string& arg : options.files) {
        const std::string name = DisplayName(arg);
        Loaded loaded;
        Load(arg, io.in, true, loaded);
        const std::vector<Finding> findings =
            loaded.valid() ? FindingsOf(loaded, options.mesh) : std::vector<Finding>{};
        if (!loaded.valid() || (options.strict && !findings.empty())) status = kExitRefused;
        if (options.quiet) continue;
        // What kept a file from being read is trouble, not a verdict on the file.
        if (loaded.failure) io.err << name << ": " << *loaded.failure << "\n";
        if (options.json) {
            io.out << ReportJson(ReportOf(name, loaded, options.mesh));
        } else if (loaded.refusal) {
            io.out << name << ": " << *loaded.refusal << "\n";
        } else if (!loaded.failure) {
            io.out << name << ": ok (" << Totals(*loaded.airfield) << ")\n";
            for (const Finding& f : findings)
                io.out << name << ": warning: " << f.text << "\n";
        }
    }
    return status;
}

int Info(const Options& options, Streams& io) {
    int status = kExitOk;
    for (const std::string& arg : options.files) {
        const std::string name = DisplayName(arg);
        Loaded loaded;
        Load(arg, io.in, options.json, loaded);
        if (!loaded.valid()) status = kExitRefused;
        if (options.json) {
            if (loaded.failure) io.err << name << ": " << *loaded.failure << "\n";
            io.out << ReportJson(ReportOf(name, loaded));
        } else if (!loaded.valid()) {
            Refused(io.err, name, loaded.why());
        } else {
            io.out << name << ": " << Totals(*loaded.airfield) << "\n"
                   << SectionsInfo(*loaded.airfield);
        }
    }
    return status;
}

// Loads the one file a command reads; false, with the refusal told, when it is not valid.
bool LoadOne(const std::string& arg, Streams& io, bool count, Loaded& loaded) {
    Load(arg, io.in, count, loaded);
    if (loaded.valid()) return true;
    Refused(io.err, DisplayName(arg), loaded.why());
    return false;
}

int ToJson(const Options& options, Streams& io) {
    const std::string& arg = options.file;
    Loaded loaded;
    if (!LoadOne(arg, io, true, loaded)) return kExitRefused;
    for (const std::string& w : LeftoverWarnings(FindLeftoverBytes(loaded.raw, loaded.layout)))
        io.err << DisplayName(arg) << ": warning: " << w << ", which the JSON does not carry\n";
    return WriteResult(options.output, AirfieldToJson(*loaded.airfield), io) ? kExitOk
                                                                             : kExitRefused;
}

int FromJson(const Options& options, Streams& io) {
    const std::string& arg = options.file;
    const std::string name = DisplayName(arg);
    RawFile raw;
    if (auto e = ReadInput(arg, io.in, kMostJsonBytes, kMostJsonBytes, raw)) {
        return Refused(io.err, name, *e);
    }
    if (raw.endless) {
        return Refused(io.err, name,
                       "The JSON is longer than " + std::to_string(kMostJsonBytes >> 20) +
                           " MiB; an airfield's JSON is far shorter.");
    }
    const std::string_view text(reinterpret_cast<const char*>(raw.head.data()), raw.head.size());
    auto airfield = std::make_unique<Airfield>();
    if (auto e = AirfieldFromJson(text, *airfield)) return Refused(io.err, name, *e);
    // A name the file cannot hold is the document's fault, refused in the words of the
    // editor's save before anything is written.
    std::vector<uint8_t> bytes;
    if (auto e = WriteAirfield(*airfield, bytes)) return Refused(io.err, name, *e);
    const std::string_view file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return WriteResult(options.output, file, io) ? kExitOk : kExitRefused;
}

int ToObj(const Options& options, Streams& io) {
    const std::string& arg = options.file;
    Loaded loaded;
    if (!LoadOne(arg, io, false, loaded)) return kExitRefused;
    // A named OBJ file gets its material library beside it, written first, so that the OBJ
    // never names a library that is not there.
    const std::string& output = options.output;
    const bool named = !output.empty() && output != "-";
    const std::string mtlpath = named ? MtlPathFor(output) : std::string();
    const ObjText obj =
        AirfieldToObj(*loaded.airfield, DisplayName(arg), {mtlpath, options.textureext});
    for (const std::string& w : obj.warnings)
        io.err << DisplayName(arg) << ": warning: " << w << "\n";
    if (obj.withmtl && !WriteResult(mtlpath, obj.mtl, io)) return kExitRefused;
    return WriteResult(output, obj.text, io) ? kExitOk : kExitRefused;
}

int ToGltf(const Options& options, Streams& io) {
    const std::string& arg = options.file;
    Loaded loaded;
    if (!LoadOne(arg, io, false, loaded)) return kExitRefused;
    const GltfForm form = options.output == "-" ? GltfForm::Text : *GltfFormFor(options.output);
    const GltfFile gltf = AirfieldToGltf(*loaded.airfield, form, {options.textureext});
    for (const std::string& w : gltf.warnings)
        io.err << DisplayName(arg) << ": warning: " << w << "\n";
    return WriteResult(options.output, gltf.bytes, io) ? kExitOk : kExitRefused;
}

// As diff does: 0 when the airfields are the same, 1 when they differ, 2 when a file cannot
// be read or is refused.
constexpr int kExitDiffTrouble = 2;

int Diff(const Options& options, Streams& io) {
    const std::string* names[] = {&options.file, &options.second};
    Loaded loaded[2];
    for (int f = 0; f < 2; ++f) {
        Load(*names[f], io.in, false, loaded[f]);
        if (!loaded[f].valid()) {
            Refused(io.err, DisplayName(*names[f]), loaded[f].why());
            return kExitDiffTrouble;
        }
    }
    const Airfield &a = *loaded[0].airfield, &b = *loaded[1].airfield;
    const std::vector<Difference> diffs = DiffAirfields(a, b);
    if (options.json) {
        io.out << DiffJson(diffs, a, b, DisplayName(options.file), DisplayName(options.second));
    } else {
        io.out << DiffText(diffs, a, b);
    }
    return diffs.empty() ? kExitOk : kExitRefused;
}

// ---- The command line

void AddFiles(CLI::App& command, Options& options) {
    command.add_option("FILE", options.files, "Airfield files, - for standard input")
        ->required()
        ->type_name("");
}

void AddFile(CLI::App& command, Options& options, const char* name, const char* what) {
    command.add_option(name, options.file, what)->required()->type_name("");
}

void AddJson(CLI::App& command, Options& options) {
    command.add_flag("--json", options.json,
                     "One JSON object per file, on a line of its own (see the README)");
}

void SetUpCheck(CLI::App& command, Options& options) {
    AddFiles(command, options);
    AddJson(command, options);
    command.add_flag("--strict", options.strict, "Fail a valid file that has warnings");
    command.add_flag("--mesh", options.mesh,
                     "Warn also of the mesh's problems, as the editor's Problems window lists "
                     "them");
    command.add_flag("-q,--quiet", options.quiet, "Print nothing; the exit status tells");
}

void SetUpInfo(CLI::App& command, Options& options) {
    AddFiles(command, options);
    AddJson(command, options);
}

void SetUpToJson(CLI::App& command, Options& options) {
    AddFile(command, options, "FILE", "Airfield file, - for standard input");
    command.add_option("-o,--output", options.output, "JSON file to write, - for standard output")
        ->type_name("OUT");
}

void SetUpFromJson(CLI::App& command, Options& options) {
    AddFile(command, options, "JSON", "JSON document, - for standard input");
    command.add_option("-o,--output", options.output, "Airfield file to write")
        ->required()
        ->type_name("OUT.3dz");
}

void SetUpToObj(CLI::App& command, Options& options) {
    AddFile(command, options, "FILE", "Airfield file, - for standard input");
    command.add_option("-o,--output", options.output, "OBJ file to write, - for standard output")
        ->type_name("OUT");
    command
        .add_option("--texture-ext", options.textureext,
                    "Extension of the texture images, for the materials' map_Kd")
        ->type_name("EXT");
}

void SetUpToGltf(CLI::App& command, Options& options) {
    AddFile(command, options, "FILE", "Airfield file, - for standard input");
    command.add_option("-o,--output", options.output, "glTF file to write: OUT.gltf or OUT.glb")
        ->required()
        ->type_name("OUT")
        ->check(CLI::Validator(
            [](std::string& name) {
                return name.empty() || name == "-" || GltfFormFor(name)
                           ? std::string()
                           : "the name must end in .gltf or .glb";
            },
            "", "glTF name"));
    command.add_option("--texture-ext", options.textureext, "Extension of the texture images")
        ->type_name("EXT");
}

void SetUpDiff(CLI::App& command, Options& options) {
    AddFile(command, options, "A", "The first airfield file, - for standard input");
    command.add_option("B", options.second, "The second airfield file, - for standard input")
        ->required()
        ->type_name("");
    command.add_flag("--json", options.json, "Write the differences as one JSON object");
}

struct Command {
    const char* name;
    const char* summary;
    const char* footer;
    void (*setup)(CLI::App& command, Options& options);
    int (*run)(const Options& options, Streams& io);
};

// Every command of the program, in the order --help lists them.
const Command kCommands[] = {
    {"check", "Check files as the editor's load would",
     "Prints 'FILE: ok (counts)' for a valid file and 'FILE: message' with the editor's\n"
     "message for a refused one, and warns about what a valid file may hold that is\n"
     "suspicious: bytes after the last section, name bytes after a name's ending zero,\n"
     "corners outside 0 to 255 or at or above the section's point count, coordinates that\n"
     "are no finite number. These verdicts go to standard output; a file that cannot be\n"
     "opened or read is told on standard error. Exit status 0 when every file is valid\n"
     "(and, with --strict, without warnings), 1 when any is refused or cannot be read,\n"
     "2 for a usage error.",
     SetUpCheck, Check},
    {"info", "List the sections of airfields",
     "For each section: its number (from 1), texture, point and element counts, the\n"
     "bounds of x, y and z over the points whose coordinates are finite, and how many\n"
     "points have a coincident partner (another point at the same plan x and y). A file\n"
     "that is refused or cannot be read is told on standard error, and the exit status\n"
     "is 1.",
     SetUpInfo, Info},
    {"to-json", "Write an airfield as JSON",
     "The form: {\"sections\": [{\"texture\": \"...\", \"points\": [{\"x\": 0, \"y\": 0,\n"
     "\"z\": 0, \"u\": 0, \"v\": 0}], \"elements\": [[0, 1, 2]]}]}. Every float is exact:\n"
     "the shortest decimal that reads back to its bits, -0.0 for negative zero, or\n"
     "{\"bits\": \"0x7fc00000\"} for NaN and the infinities. from-json turns it back into\n"
     "the same file. OUT is replaced only once the new file is complete.",
     SetUpToJson, ToJson},
    {"from-json", "Write the airfield a JSON document gives",
     "The document has the form that to-json writes. One that does not is refused with\n"
     "what is wrong and where, and nothing is written; the file is saved as the editor\n"
     "saves, replacing OUT.3dz only once the new file is complete. -o - writes the\n"
     "file's bytes to standard output, which must then not be a terminal.",
     SetUpFromJson, FromJson},
    {"to-obj", "Write an airfield as a Wavefront OBJ",
     "One object per section, named s01_texture (the section's number, then the texture\n"
     "with every character but A-Z a-z 0-9 _ . - as _), with a vertex and a texture\n"
     "coordinate (u, v; v grows up the image) per point and a face per element. Axes:\n"
     "OBJ x = plan x, OBJ y = height z, OBJ z = -(plan y), so y is up. Elements with a\n"
     "corner that names no point are left out, with a warning. -o OUT.obj writes the\n"
     "materials, one per texture name, to OUT.mtl beside it. OUT is replaced only once\n"
     "the new file is complete.",
     SetUpToObj, ToObj},
    {"to-gltf", "Write an airfield as a glTF 2.0 asset",
     "OUT.gltf is JSON with its data inline, OUT.glb the binary form; -o - writes the JSON\n"
     "form to standard output. One node per section, named s01_texture as to-obj names\n"
     "its objects, with a mesh of its points and faces; extras hold the section's number\n"
     "and texture. Axes as to-obj's, y up; texture coordinates (u, 1 - v), since glTF's\n"
     "v grows down an image. One material per texture name, with the image NAME.EXT when\n"
     "--texture-ext EXT is given. OUT is replaced only once the new file is complete.",
     SetUpToGltf, ToGltf},
    {"diff", "Show what differs between two airfields",
     "Section by section, in the editor's numbering (sections from 1, points and elements\n"
     "from 0): texture names, counts, points with the fields that differ before and after,\n"
     "elements, sections added or removed at the end. Floats are compared by their bits.\n"
     "Exit status 0 when the airfields are the same, 1 when they differ, 2 when a file\n"
     "cannot be read or is refused, or for a usage error.",
     SetUpDiff, Diff},
};

// "check, info, to-json, from-json and to-obj".
std::string CommandNames() {
    std::string names;
    const std::size_t n = std::size(kCommands);
    for (std::size_t k = 0; k < n; ++k) {
        if (k > 0) names += k + 1 == n ? " and " : ", ";
        names += kCommands[k].name;
    }
    return names;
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
                   std::ostream& err, bool outterminal) {
    CLI::App app{"Checks, inspects, converts and exports airfield files (.3dz).", "ostrane-3dz"};
    app.footer(
        "A FILE or JSON named - is read from standard input, and any file that can be read\n"
        "(a named pipe, /dev/stdin) is read to its end. Results go to standard output unless\n"
        "-o names a file, which replaces the old one only once it is complete. Exit status:\n"
        "0 when all went well, 1 when a file is refused or cannot be read or an output cannot\n"
        "be written, 2 for a usage error. 'ostrane-3dz COMMAND --help' describes a command.");
    app.set_version_flag("--version", "ostrane-3dz " OSTRANE_VERSION);
    app.require_subcommand(1);

    Options options;
    for (const Command& c : kCommands) {
        CLI::App* command = app.add_subcommand(c.name, c.summary);
        command->footer(c.footer);
        c.setup(*command, options);
    }

    if (!args.empty() && !args[0].empty() && args[0][0] != '-' &&
        std::none_of(std::begin(kCommands), std::end(kCommands),
                     [&](const Command& c) { return args[0] == c.name; })) {
        return UsageError("unknown command \"" + Excerpt(args[0]) + "\"; the commands are " +
                              CommandNames() + ".",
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

    const CLI::App* chosen = app.get_subcommands().front();
    const Command& command =
        *std::find_if(std::begin(kCommands), std::end(kCommands),
                      [&](const Command& c) { return chosen->get_name() == c.name; });
    // An empty name is most often a variable that was never set: writing to standard output
    // instead would pour the result onto the terminal.
    if (chosen->get_option_no_throw("--output") != nullptr && chosen->count("--output") > 0 &&
        options.output.empty()) {
        return UsageError(
            "--output: the file name is empty; name a file, or - for standard output.",
            command.name, err);
    }
    if (command.run == FromJson && options.output == "-" && outterminal) {
        return UsageError(
            "from-json -o - writes an airfield's bytes, which a terminal cannot show; redirect "
            "standard output to a file or a pipe (... -o - >out.3dz), or name the file with -o.",
            command.name, err);
    }
    Streams io{in, out, err};
    return Finish(command.run(options, io), out, err);
}

}  // namespace ostrane::cli
