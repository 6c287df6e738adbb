// The built ostrane-3dz run as a user runs it: each command on hand-made files, with its exact
// output, messages and exit status.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "model/airfield_file.h"
#include "model/file3dz.h"
#include "tests/support/airfield_testing.h"
#include "tests/support/run_program.h"

namespace ostrane {
namespace {

using test::FileBytes;
using test::ReadWhole;
using test::RunProgram;
using test::ScratchFolder;
using test::Text;
using test::WriteWhole;

// The tests share one scratch folder: the Commands fixture creates it once, WriteFixtures fills it
// with small binary and JSON files, and the program is then started inside it, so file names in
// arguments and messages stay short and relative. RunProgram starts it directly and Shell starts
// it through bash; what comes back is compared with text written out here or derived from a second
// run. Single runs with fixed answers are rows of kCases, while behaviour that needs several runs,
// a pipe, a terminal or a full disk has a test of its own. Files that one test writes stay for the
// later ones, so a new name must not replace a fixture with different contents. The string
// constants come before kCases because its rows are built from them during static initialisation,
// which follows the order of definition within a source file.
const std::string kProgram = OSTRANE_3DZ;

// One section "abc": one point (x 100, y -50, z 0, u 0.5, v 1) and one element (0, 0, 0).
FileBytes WorkedExample() {
    // The offsets in the expected messages follow from this layout: section count at byte 0, the
    // 256-byte name at 4, the point count at 260, the point's five floats at 264, the element
    // count at 284 and the element's three 16-bit corners at 288. The file therefore ends at 294,
    // which is where trailing bytes are reported to begin.
    return FileBytes()
        .Long(1)
        .Name("abc")
        .Long(1)
        .Point(100, -50, 0, 0.5f, 1)
        .Long(1)
        .Element(0, 0, 0);
}

// Builds a float from its exact bit pattern, which a decimal literal cannot do for a NaN with a
// chosen payload. The value must only be carried, not calculated with: arithmetic on the
// signalling NaN 0x7F800001 usually sets its quiet bit and gives 0x7FC00001, and the messages that
// quote the bits would no longer match.
float Bits(uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// The files the cases name, written into the folder the program runs in.
void WriteFixtures(const std::filesystem::path& dir) {
    // Takes the builder itself, so a whole chain of calls can be handed over as one argument.
    // Fixtures that are not built from fields, such as the cut file and the JSON, go to WriteWhole
    // directly.
    auto put = [&](const char* name, const FileBytes& f) {
        WriteWhole(dir / name, Text(f.bytes()));
    };
    // The reference file: the expected JSON, info, OBJ and glTF texts all describe it, and several
    // fixtures below are this file with one thing added or altered. A change to it has to be
    // carried through all of those.
    put("valid.3dz", WorkedExample());
    // Four bytes holding a section count of 0, which is a valid airfield with nothing in it. It is
    // the counterpart of zero.3dz, which has no bytes at all and is refused because even the count
    // is absent.
    put("empty.3dz", FileBytes().Long(0));
    // Written without the builder, since there is not a single field to put in. The refusal it
    // brings is a verdict on the contents, so check prints it on standard output, unlike the
    // message for a file that cannot be opened.
    WriteWhole(dir / "zero.3dz", "");
    // A copy of the valid bytes to cut short, so that the early end is the one thing wrong with
    // the file.
    std::string cut = Text(WorkedExample().bytes());
    // Byte 200 lies within the first section's name, which runs from byte 4 to byte 259. That is
    // why the message speaks of the texture name; a cut at 270, say, would fall inside the point
    // instead.
    cut.resize(200);
    WriteWhole(dir / "short.3dz", cut);
    FileBytes many;
    // One section more than the limit of 65. The count is truthful, as 66 complete empty sections
    // follow, so the refusal can come from the limit alone and not from the file ending early.
    many.Long(66);
    // Each round adds 264 bytes: a 256-byte name and two counts of zero.
    for (int s = 0; s < 66; ++s)
        many.Name("s").Long(0).Long(0);
    // Written only after the loop, when the file is complete.
    put("many.3dz", many);
    // The count of -5 is followed by a well-formed element count. It has to be refused as a
    // negative number: taken as unsigned it would be a huge count, and the message could not show
    // -5.
    put("negative.3dz", FileBytes().Long(1).Name("a").Long(-5).Long(0));
    // Fill puts 256 bytes of 'x' where the name belongs, leaving no room for an ending zero. Name
    // is not used here, as the names it writes elsewhere in these fixtures do end with one. The
    // two zero counts complete the section, so the name is its only trouble.
    put("nozero.3dz", FileBytes().Long(1).Fill(256, 'x').Long(0).Long(0));
    // One point above the limit of 256. The points themselves are written too, so the file has the
    // length its count promises.
    FileBytes points257 = FileBytes().Long(1).Name("a").Long(257);
    // The values do not matter, only the number of records: 257 times 20 bytes.
    for (int k = 0; k < 257; ++k)
        points257.Point(0, 0, 0, 0, 0);
    // The element count of zero closes the section before the file is written.
    put("points257.3dz", points257.Long(0));
    // A folder with an airfield's extension: the name looks like an input, yet reading it must
    // fail with the message about a folder, and writing onto it with -o must be refused.
    std::filesystem::create_directory(dir / "folder.3dz");
    // No process holds the other end of this pipe. Opening it for writing in the ordinary blocking
    // way would wait for a reader, so the cases that name it with -o would hang instead of failing
    // if the program did not look at the kind of file first.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    // The worked example again, on one line and without the indentation that to-json gives.
    // FromJsonWritesTheFileThatToJsonCameFrom later replaces it with to-json's own output; both
    // texts describe the same airfield, so tests that read it do not depend on which of them is
    // there.
    WriteWhole(dir / "valid.json",
               "{\"sections\": [{\"texture\": \"abc\", \"points\": [{\"x\": 100, \"y\": -50, "
               "\"z\": 0, \"u\": 0.5, \"v\": 1}], \"elements\": [[0, 0, 0]]}]}");

    // Sixteen bytes after a complete airfield. The file stays valid and check warns, while diff
    // finds no difference from valid.3dz, because these bytes are not part of the airfield that is
    // compared.
    put("trailing.3dz", WorkedExample().Fill(16, 0xEE));
    // A single byte after the end, and a zero one: it is counted although it looks like padding.
    // It also pins the singular wording, "1 byte" beside the "16 bytes" of trailing.3dz.
    put("onemore.3dz", WorkedExample().Raw({0x00}));
    // The second argument of Name fills the rest of the field in place of zeros. The letters take
    // bytes 4 to 6 and the ending zero byte 7, so the filling runs from 8 to 259: the 252 bytes,
    // first at byte 8, that the warning reports. The texture is still "abc".
    put("junk.3dz", FileBytes()
                        .Long(1)
                        .Name("abc", 0x5A)
                        .Long(1)
                        .Point(100, -50, 0, 0.5f, 1)
                        .Long(1)
                        .Element(0, 0, 0));
    // Two tests on the corners overlap here. With 2 points, 300, -1 and 256 lie outside 0 to 255,
    // in elements 0, 1 and 2. The corners 2 and 255 are within that range but name no point, in
    // elements 2 and 3. Element 2 thus counts in both warnings, and each of the four elements has
    // a bad corner, so the OBJ keeps none of them.
    put("corners.3dz", FileBytes()
                           .Long(1)
                           .Name("c")
                           .Long(2)
                           .Point(0, 0, 0, 0, 0)
                           .Point(1, 1, 0, 0, 0)
                           .Long(4)
                           .Element(0, 1, 300)
                           .Element(-1, 0, 1)
                           .Element(0, 2, 256)
                           .Element(255, 0, 1));
    // A NaN in x and a negative infinity in z with an ordinary point between them. Both kinds
    // count as not finite, giving 2 points, and the message quotes the first. In the OBJ only the
    // bad coordinate becomes 0, and the point in the middle keeps its number and its values.
    put("nonfinite.3dz", FileBytes()
                             .Long(1)
                             .Name("n")
                             .Long(3)
                             .Point(Bits(0x7FC00001), 0, 0, 0, 0)
                             .Point(1, 2, 3, 0, 0)
                             .Point(0, 0, Bits(0xFF800000), 0, 0)
                             .Long(0));
    // Section 1 has a bad corner and junk in its name, section 2 a NaN, then bytes follow.
    put("several.3dz", FileBytes()
                           .Long(2)
                           .Name("one", 1)
                           .Long(1)
                           .Point(0, 0, 0, 0, 0)
                           .Long(1)
                           .Element(0, 0, 1)
                           .Name("two")
                           .Long(1)
                           .Point(0, 0, 0, 0, Bits(0x7F800001))
                           .Long(0)
                           .Raw({1, 2, 3}));
    // Points 0 and 1 share a plan position, 3 and 4 too (-0 and 0 are one position); point 2
    // is alone and point 5 has a NaN, which is nowhere.
    put("plan.3dz", FileBytes()
                        .Long(2)
                        .Name("pairs")
                        .Long(6)
                        .Point(1, 2, 5, 0, 0)
                        .Point(1, 2, -3, 0, 0)
                        .Point(1, 3, 0, 0, 0)
                        .Point(-0.0f, 5, 0.25f, 0, 0)
                        .Point(0, 5, 0, 0, 0)
                        .Point(Bits(0x7FC00000), 5, 0, 0, 0)
                        .Long(0)
                        .Name("")
                        .Long(0)
                        .Long(0));
    // The worked example with its texture renamed, point 0 moved in x and z = -0 for 0, a
    // point and an element added, element 0 changed, and a second section.
    put("changed.3dz", FileBytes()
                           .Long(2)
                           .Name("abd")
                           .Long(2)
                           .Point(101, -50, -0.0f, 0.5f, 1)
                           .Point(1, 2, 3, 4, 5)
                           .Long(2)
                           .Element(0, 1, 0)
                           .Element(1, 1, 1)
                           .Name("new")
                           .Long(0)
                           .Long(0));
    // Names that OBJ readers once misread, all legal in the file.
    FileBytes oddnames;
    // The count has to agree with the list of names below; a further name needs a 6 here.
    oddnames.Long(5);
    // A trailing backslash, a blank and a leading "#" have a meaning in the text of an OBJ, so the
    // object names replace such characters with "_". The repeated name shows that sections 4 and 5
    // get objects of their own, s04_dup and s05_dup, but share the material t04_dup.
    for (const char* name : {"tex\\", "two words", "# no comment", "dup", "dup"})
        oddnames.Name(name).Long(0).Long(0);
    // check gives no warning for any of these: the names are odd for an OBJ reader, not for the
    // format itself.
    put("oddnames.3dz", oddnames);
    // Two NaNs that differ only in their payloads.
    put("nan_a.3dz",
        FileBytes().Long(1).Name("n").Long(1).Point(Bits(0x7FC00000), 0, 0, 0, 0).Long(0));
    // Differs from nan_a.3dz in the lowest bit of x. A comparison of the floats would call a NaN
    // different even from itself, so the two files together show that diff compares bits:
    // nan_a.3dz equals itself, and the pair differs in x alone.
    put("nan_b.3dz",
        FileBytes().Long(1).Name("n").Long(1).Point(Bits(0x7FC00001), 0, 0, 0, 0).Long(0));
}

// One run of the program and everything it must answer. The rows of kCases fill the fields by
// position, so the order of the members matters: out and err have the same type, and swapping them
// would still compile.
struct CommandCase {
    // Names the row in a failure message, through SCOPED_TRACE.
    const char* what;
    // The arguments after the program's name. Relative file names resolve against the scratch
    // folder.
    std::vector<std::string> args;
    // A relative name is looked up in the scratch folder and an absolute one, such as /dev/zero,
    // is taken as it is. With nullptr the program finds its standard input empty, which the row
    // about an empty standard input relies on.
    const char* input;  // the file that is standard input, or nullptr
    // The whole of standard output, compared byte for byte, final line break included. For check
    // this is where verdicts and warnings go.
    std::string out;
    // The whole of standard error. An empty string is an expectation too: a stray message makes
    // the row fail.
    std::string err;
    // For check and info, 1 means that a file was refused or could not be read, or, with --strict,
    // that it has warnings. For diff, 1 means that the airfields differ and 2 that they could not
    // be compared. Mistakes on the command line give 2 for each command.
    int status;
};

// Shared by the rows for valid.3dz, for standard input and for junk.3dz, since the JSON has no
// place for the bytes after a name's ending zero. Whole numbers are written without a fraction
// here, 100 and not 100.0, unlike the bounds in the output of --json.
const std::string kValidJson =
    "{\n"
    "  \"sections\": [\n"
    "    {\n"
    "      \"texture\": \"abc\",\n"
    "      \"points\": [\n"
    "        {\"x\": 100, \"y\": -50, \"z\": 0, \"u\": 0.5, \"v\": 1}\n"
    "      ],\n"
    "      \"elements\": [\n"
    "        [0, 0, 0]\n"
    "      ]\n"
    "    }\n"
    "  ]\n"
    "}\n";

// What info prints below its first line. That line is left out because it starts with the name of
// the input, valid.3dz or <stdin>, which the rows put in front. With a single point, each range
// begins and ends at the same number.
const std::string kValidInfo =
    "section 1\n"
    "  texture: \"abc\"\n"
    "  points: 1\n"
    "  elements: 1\n"
    "  x: 100 to 100\n"
    "  y: -50 to -50\n"
    "  z: 0 to 0\n"
    "  points with a coincident partner: 0\n";

// The second line of each OBJ; the first holds the input's name and is written out in each row. By
// this mapping the plan point (1, 2, 3) becomes "v 1 3 -2". A plan y of 0 is written as 0 and not
// as -0, while an x of -0 keeps its sign, as the rows for corners.3dz and plan.3dz show.
const std::string kObjHeader =
    "# Axes: OBJ x = plan x, OBJ y = height z, OBJ z = -(plan y); y is up.\n";

// The worked example as glTF: its point at (100, 0, 50) with the texture coordinate
// (0.5, 1 - 1), one face, one material with its image, and the buffer of those floats and
// corners (00 00 C8 42, 0, 00 00 48 42, 00 00 00 3F, 0, then three zero corners and two bytes
// of padding) in base64.
const std::string kValidGltf = R"({
  "asset": {
    "version": "2.0",
    "generator": "ostrane-3dz )" OSTRANE_VERSION R"("
  },
  "scene": 0,
  "images": [
    {
      "uri": "abc.png"
    }
  ],
  "textures": [
    {
      "source": 0
    }
  ],
  "materials": [
    {
      "name": "t01_abc",
      "pbrMetallicRoughness": {
        "metallicFactor": 0.0,
        "roughnessFactor": 1.0,
        "baseColorTexture": {
          "index": 0
        }
      },
      "extras": {
        "texture": "abc"
      }
    }
  ],
  "bufferViews": [
    {
      "buffer": 0,
      "byteOffset": 0,
      "byteLength": 12,
      "target": 34962
    },
    {
      "buffer": 0,
      "byteOffset": 12,
      "byteLength": 8,
      "target": 34962
    },
    {
      "buffer": 0,
      "byteOffset": 20,
      "byteLength": 6,
      "target": 34963
    }
  ],
  "accessors": [
    {
      "bufferView": 0,
      "componentType": 5126,
      "count": 1,
      "type": "VEC3",
      "min": [
        100.0,
        0.0,
        50.0
      ],
      "max": [
        100.0,
        0.0,
        50.0
      ]
    },
    {
      "bufferView": 1,
      "componentType": 5126,
      "count": 1,
      "type": "VEC2"
    },
    {
      "bufferView": 2,
      "componentType": 5123,
      "count": 3,
      "type": "SCALAR"
    }
  ],
  "meshes": [
    {
      "name": "s01_abc",
      "primitives": [
        {
          "attributes": {
            "POSITION": 0,
            "TEXCOORD_0": 1
          },
          "indices": 2,
          "material": 0
        }
      ],
      "extras": {
        "section": 1,
        "texture": "abc"
      }
    }
  ],
  "nodes": [
    {
      "name": "s01_abc",
      "mesh": 0,
      "extras": {
        "section": 1,
        "texture": "abc"
      }
    }
  ],
  "scenes": [
    {
      "nodes": [
        0
      ]
    }
  ],
  "buffers": [
    {
      "byteLength": 28,
      "uri": "data:application/octet-stream;base64,AADIQgAAAAAAAEhCAAAAPwAAAAAAAAAAAAAAAA=="
    }
  ]
}
)";

// Ends the messages for mistakes made before a command is chosen. Once the command is known the
// hint names that command's own help, so those rows spell it out.
const std::string kUsageHint = "Run 'ostrane-3dz --help' for more information.\n";

// Findings come in a fixed order: for each section its corners and then its points, next the bytes
// after names, last the bytes after the file's end. several.3dz shows it, with section 1 named
// again after section 2. "points_not_finite" counts x, y and z alone, so the NaN in v there is a
// finding while the count stays 0. The endless input stops at 1 GiB: 1073741824 less the 4 bytes
// of the section count is 1073741820.
const CommandCase kCases[] = {
    // check: valid files
    {"a valid file",
     {"check", "valid.3dz"},
     nullptr,
     "valid.3dz: ok (1 section, 1 point, 1 element)\n",
     "",
     0},
    {"two valid files, one with no sections",
     {"check", "valid.3dz", "empty.3dz"},
     nullptr,
     "valid.3dz: ok (1 section, 1 point, 1 element)\n"
     "empty.3dz: ok (0 sections, 0 points, 0 elements)\n",
     "",
     0},
    {"standard input",
     {"check", "-"},
     "valid.3dz",
     "<stdin>: ok (1 section, 1 point, 1 element)\n",
     "",
     0},
    // check: each kind of refused file, in the editor's words
    {"an empty file",
     {"check", "zero.3dz"},
     nullptr,
     "zero.3dz: The file is empty; an airfield file starts with its section count.\n",
     "",
     1},
    {"a file that ends early",
     {"check", "short.3dz"},
     nullptr,
     "short.3dz: The file ends at byte 200, inside the texture name of section 1.\n",
     "",
     1},
    {"66 sections",
     {"check", "many.3dz"},
     nullptr,
     "many.3dz: The file holds 66 sections; an airfield holds at most 65.\n",
     "",
     1},
    {"a negative count",
     {"check", "negative.3dz"},
     nullptr,
     "negative.3dz: Section 1 has a negative point count (-5).\n",
     "",
     1},
    {"257 points",
     {"check", "points257.3dz"},
     nullptr,
     "points257.3dz: Section 1 has 257 points; a section holds at most 256.\n",
     "",
     1},
    {"a name without its zero",
     {"check", "nozero.3dz"},
     nullptr,
     "nozero.3dz: The texture name of section 1 has no ending zero byte in its 256 bytes (from "
     "byte 4).\n",
     "",
     1},
    {"a refused file among valid ones",
     {"check", "valid.3dz", "zero.3dz", "empty.3dz"},
     nullptr,
     "valid.3dz: ok (1 section, 1 point, 1 element)\n"
     "zero.3dz: The file is empty; an airfield file starts with its section count.\n"
     "empty.3dz: ok (0 sections, 0 points, 0 elements)\n",
     "",
     1},
    {"an endless standard input is counted up to 1 GiB",
     {"check", "-"},
     "/dev/zero",
     "<stdin>: ok (0 sections, 0 points, 0 elements)\n"
     "<stdin>: warning: more than 1073741820 bytes after the last section (from byte 4)\n",
     "",
     0},
    {"an empty standard input",
     {"check", "-"},
     nullptr,
     "<stdin>: The file is empty; an airfield file starts with its section count.\n",
     "",
     1},
    {"check is silent about names, which are legal in the format",
     {"check", "oddnames.3dz"},
     nullptr,
     "oddnames.3dz: ok (5 sections, 0 points, 0 elements)\n",
     "",
     0},
    // check: what kept a file from being read goes to standard error, verdicts to the output
    {"check of files that cannot be read",
     {"check", "missing.3dz", "valid.3dz", "folder.3dz"},
     nullptr,
     "valid.3dz: ok (1 section, 1 point, 1 element)\n",
     "missing.3dz: The file cannot be opened: No such file or directory.\n"
     "folder.3dz: The file cannot be opened: it is a folder, not a regular file.\n",
     1},
    {"a device is read as any stream",
     {"check", "/dev/null"},
     nullptr,
     "/dev/null: The file is empty; an airfield file starts with its section count.\n",
     "",
     1},
    {"/dev/stdin is read as a file",
     {"check", "/dev/stdin"},
     "valid.3dz",
     "/dev/stdin: ok (1 section, 1 point, 1 element)\n",
     "",
     0},
    // check --strict and -q
    {"--strict fails a file with warnings",
     {"check", "--strict", "valid.3dz", "trailing.3dz"},
     nullptr,
     "valid.3dz: ok (1 section, 1 point, 1 element)\n"
     "trailing.3dz: ok (1 section, 1 point, 1 element)\n"
     "trailing.3dz: warning: 16 bytes after the last section (from byte 294)\n",
     "",
     1},
    {"--strict passes files without warnings",
     {"check", "--strict", "valid.3dz", "empty.3dz"},
     nullptr,
     "valid.3dz: ok (1 section, 1 point, 1 element)\n"
     "empty.3dz: ok (0 sections, 0 points, 0 elements)\n",
     "",
     0},
    // check --mesh: the mesh's findings after the others. The worked example's one element
    // names point 0 three times, and its one point has no partner.
    {"--mesh adds the mesh's findings after the file's own",
     {"check", "--mesh", "valid.3dz", "trailing.3dz", "empty.3dz"},
     nullptr,
     "valid.3dz: ok (1 section, 1 point, 1 element)\n"
     "valid.3dz: warning: section 1: degenerate triangle: Element 0 has two equal corners.\n"
     "valid.3dz: warning: section 1: no partner: Point 0 has no partner on the same spot.\n"
     "trailing.3dz: ok (1 section, 1 point, 1 element)\n"
     "trailing.3dz: warning: 16 bytes after the last section (from byte 294)\n"
     "trailing.3dz: warning: section 1: degenerate triangle: Element 0 has two equal corners.\n"
     "trailing.3dz: warning: section 1: no partner: Point 0 has no partner on the same spot.\n"
     "empty.3dz: ok (0 sections, 0 points, 0 elements)\n",
     "",
     0},
    {"--strict with --mesh fails a file whose mesh has problems",
     {"check", "--strict", "--mesh", "valid.3dz"},
     nullptr,
     "valid.3dz: ok (1 section, 1 point, 1 element)\n"
     "valid.3dz: warning: section 1: degenerate triangle: Element 0 has two equal corners.\n"
     "valid.3dz: warning: section 1: no partner: Point 0 has no partner on the same spot.\n",
     "",
     1},
    {"check --json --mesh lists the mesh's findings with their kinds and records",
     {"check", "--json", "--mesh", "valid.3dz"},
     nullptr,
     "{\"file\":\"valid.3dz\",\"readable\":true,\"valid\":true,\"refusal\":null,"
     "\"totals\":{\"sections\":1,\"points\":1,\"elements\":1},"
     "\"bounds\":{\"x\":[100.0,100.0],\"y\":[-50.0,-50.0],\"z\":[0.0,0.0]},"
     "\"sections\":[{\"section\":1,\"texture\":\"abc\",\"points\":1,\"elements\":1,"
     "\"bounds\":{\"x\":[100.0,100.0],\"y\":[-50.0,-50.0],\"z\":[0.0,0.0]},"
     "\"points_not_finite\":0,\"points_coincident\":0}],\"findings\":["
     "{\"kind\":\"degenerate-triangle\",\"section\":1,\"records\":[0],\"message\":"
     "\"section 1: degenerate triangle: Element 0 has two equal corners.\"},"
     "{\"kind\":\"no-partner\",\"section\":1,\"records\":[0],\"message\":"
     "\"section 1: no partner: Point 0 has no partner on the same spot.\"}]}\n",
     "",
     0},
    {"-q prints nothing for valid files",
     {"check", "-q", "valid.3dz", "corners.3dz"},
     nullptr,
     "",
     "",
     0},
    {"-q prints nothing for a refused one",
     {"check", "valid.3dz", "--quiet", "zero.3dz"},
     nullptr,
     "",
     "",
     1},
    {"-q prints nothing for one that cannot be read",
     {"check", "-q", "missing.3dz"},
     nullptr,
     "",
     "",
     1},
    {"-q with --strict", {"check", "-q", "--strict", "corners.3dz"}, nullptr, "", "", 1},
    // check --json and info --json: one object per file, on a line of its own
    {"check --json of a valid file, a refused one and one that cannot be read",
     {"check", "--json", "valid.3dz", "zero.3dz", "missing.3dz"},
     nullptr,
     "{\"file\":\"valid.3dz\",\"readable\":true,\"valid\":true,\"refusal\":null,"
     "\"totals\":{\"sections\":1,\"points\":1,\"elements\":1},"
     "\"bounds\":{\"x\":[100.0,100.0],\"y\":[-50.0,-50.0],\"z\":[0.0,0.0]},"
     "\"sections\":[{\"section\":1,\"texture\":\"abc\",\"points\":1,\"elements\":1,"
     "\"bounds\":{\"x\":[100.0,100.0],\"y\":[-50.0,-50.0],\"z\":[0.0,0.0]},"
     "\"points_not_finite\":0,\"points_coincident\":0}],\"findings\":[]}\n"
     "{\"file\":\"zero.3dz\",\"readable\":true,\"valid\":false,\"refusal\":\"The file is "
     "empty; an airfield file starts with its section count.\",\"totals\":null,\"bounds\":null,"
     "\"sections\":[],\"findings\":[]}\n"
     "{\"file\":\"missing.3dz\",\"readable\":false,\"valid\":false,\"refusal\":\"The file "
     "cannot be opened: No such file or directory.\",\"totals\":null,\"bounds\":null,"
     "\"sections\":[],\"findings\":[]}\n",
     "missing.3dz: The file cannot be opened: No such file or directory.\n",
     1},
    {"check --json names each finding's kind, section and records",
     {"check", "--json", "several.3dz"},
     nullptr,
     "{\"file\":\"several.3dz\",\"readable\":true,\"valid\":true,\"refusal\":null,"
     "\"totals\":{\"sections\":2,\"points\":2,\"elements\":1},"
     "\"bounds\":{\"x\":[0.0,0.0],\"y\":[0.0,0.0],\"z\":[0.0,0.0]},\"sections\":["
     "{\"section\":1,\"texture\":\"one\",\"points\":1,\"elements\":1,"
     "\"bounds\":{\"x\":[0.0,0.0],\"y\":[0.0,0.0],\"z\":[0.0,0.0]},"
     "\"points_not_finite\":0,\"points_coincident\":0},"
     "{\"section\":2,\"texture\":\"two\",\"points\":1,\"elements\":0,"
     "\"bounds\":{\"x\":[0.0,0.0],\"y\":[0.0,0.0],\"z\":[0.0,0.0]},"
     "\"points_not_finite\":0,\"points_coincident\":0}],\"findings\":["
     "{\"kind\":\"corner-beyond-points\",\"section\":1,\"records\":[0],\"message\":"
     "\"section 1: 1 corner at or above its point count of 1 (the first: element 0, p3 = 1)\"},"
     "{\"kind\":\"point-not-finite\",\"section\":2,\"records\":[0],\"message\":"
     "\"section 2: 1 point with a coordinate that is no finite number (the first: point 0, v "
     "with the bits 0x7f800001)\"},"
     "{\"kind\":\"name-bytes-after-zero\",\"section\":1,\"records\":[],\"message\":"
     "\"section 1: 252 non-zero bytes after the texture name's ending zero (the first at byte "
     "8)\"},"
     "{\"kind\":\"bytes-after-last-section\",\"section\":null,\"records\":[],\"message\":"
     "\"3 bytes after the last section (from byte 578)\"}]}\n",
     "",
     0},
    {"check --json lists each element with a bad corner once",
     {"check", "--json", "corners.3dz"},
     nullptr,
     "{\"file\":\"corners.3dz\",\"readable\":true,\"valid\":true,\"refusal\":null,"
     "\"totals\":{\"sections\":1,\"points\":2,\"elements\":4},"
     "\"bounds\":{\"x\":[0.0,1.0],\"y\":[0.0,1.0],\"z\":[0.0,0.0]},\"sections\":["
     "{\"section\":1,\"texture\":\"c\",\"points\":2,\"elements\":4,"
     "\"bounds\":{\"x\":[0.0,1.0],\"y\":[0.0,1.0],\"z\":[0.0,0.0]},"
     "\"points_not_finite\":0,\"points_coincident\":0}],\"findings\":["
     "{\"kind\":\"corner-outside-0-255\",\"section\":1,\"records\":[0,1,2],\"message\":"
     "\"section 1: 3 corners outside 0 to 255 (the first: element 0, p3 = 300)\"},"
     "{\"kind\":\"corner-beyond-points\",\"section\":1,\"records\":[2,3],\"message\":"
     "\"section 1: 2 corners at or above its point count of 2 (the first: element 2, p2 = "
     "2)\"}]}\n",
     "",
     0},
    {"info --json of a file with a NaN, an empty section and negative zero",
     {"info", "--json", "plan.3dz"},
     nullptr,
     "{\"file\":\"plan.3dz\",\"readable\":true,\"valid\":true,\"refusal\":null,"
     "\"totals\":{\"sections\":2,\"points\":6,\"elements\":0},"
     "\"bounds\":{\"x\":[-0.0,1.0],\"y\":[2.0,5.0],\"z\":[-3.0,5.0]},\"sections\":["
     "{\"section\":1,\"texture\":\"pairs\",\"points\":6,\"elements\":0,"
     "\"bounds\":{\"x\":[-0.0,1.0],\"y\":[2.0,5.0],\"z\":[-3.0,5.0]},"
     "\"points_not_finite\":1,\"points_coincident\":4},"
     "{\"section\":2,\"texture\":\"\",\"points\":0,\"elements\":0,\"bounds\":null,"
     "\"points_not_finite\":0,\"points_coincident\":0}],\"findings\":["
     "{\"kind\":\"point-not-finite\",\"section\":1,\"records\":[5],\"message\":"
     "\"section 1: 1 point with a coordinate that is no finite number (the first: point 5, x "
     "with the bits 0x7fc00000)\"}]}\n",
     "",
     0},
    {"info --json of a refused file",
     {"info", "--json", "-"},
     "short.3dz",
     "{\"file\":\"<stdin>\",\"readable\":true,\"valid\":false,\"refusal\":\"The file ends "
     "at byte 200, inside the texture name of section 1.\",\"totals\":null,\"bounds\":null,"
     "\"sections\":[],\"findings\":[]}\n",
     "",
     1},
    // check: warnings, which do not fail
    {"bytes after the last section",
     {"check", "trailing.3dz", "onemore.3dz"},
     nullptr,
     "trailing.3dz: ok (1 section, 1 point, 1 element)\n"
     "trailing.3dz: warning: 16 bytes after the last section (from byte 294)\n"
     "onemore.3dz: ok (1 section, 1 point, 1 element)\n"
     "onemore.3dz: warning: 1 byte after the last section (from byte 294)\n",
     "",
     0},
    {"name bytes after the ending zero",
     {"check", "junk.3dz"},
     nullptr,
     "junk.3dz: ok (1 section, 1 point, 1 element)\n"
     "junk.3dz: warning: section 1: 252 non-zero bytes after the texture name's ending zero "
     "(the first at byte 8)\n",
     "",
     0},
    {"corners outside 0 to 255 and at or above the point count",
     {"check", "corners.3dz"},
     nullptr,
     "corners.3dz: ok (1 section, 2 points, 4 elements)\n"
     "corners.3dz: warning: section 1: 3 corners outside 0 to 255 (the first: element 0, p3 = "
     "300)\n"
     "corners.3dz: warning: section 1: 2 corners at or above its point count of 2 (the first: "
     "element 2, p2 = 2)\n",
     "",
     0},
    {"coordinates that are no finite number",
     {"check", "nonfinite.3dz"},
     nullptr,
     "nonfinite.3dz: ok (1 section, 3 points, 0 elements)\n"
     "nonfinite.3dz: warning: section 1: 2 points with a coordinate that is no finite number "
     "(the first: point 0, x with the bits 0x7fc00001)\n",
     "",
     0},
    {"warnings of several kinds and sections",
     {"check", "several.3dz"},
     nullptr,
     "several.3dz: ok (2 sections, 2 points, 1 element)\n"
     "several.3dz: warning: section 1: 1 corner at or above its point count of 1 (the first: "
     "element 0, p3 = 1)\n"
     "several.3dz: warning: section 2: 1 point with a coordinate that is no finite number (the "
     "first: point 0, v with the bits 0x7f800001)\n"
     "several.3dz: warning: section 1: 252 non-zero bytes after the texture name's ending zero "
     "(the first at byte 8)\n"
     "several.3dz: warning: 3 bytes after the last section (from byte 578)\n",
     "",
     0},
    // info
    {"info on a valid file",
     {"info", "valid.3dz"},
     nullptr,
     "valid.3dz: 1 section, 1 point, 1 element\n" + kValidInfo,
     "",
     0},
    {"info from standard input",
     {"info", "-"},
     "valid.3dz",
     "<stdin>: 1 section, 1 point, 1 element\n" + kValidInfo,
     "",
     0},
    {"info with coincident points, a NaN and an empty section",
     {"info", "plan.3dz"},
     nullptr,
     "plan.3dz: 2 sections, 6 points, 0 elements\n"
     "section 1\n"
     "  texture: \"pairs\"\n"
     "  points: 6\n"
     "  elements: 0\n"
     "  x: -0 to 1\n"
     "  y: 2 to 5\n"
     "  z: -3 to 5\n"
     "  points left out of the bounds, with an x, y or z that is no finite number: 1\n"
     "  points with a coincident partner: 4\n"
     "section 2\n"
     "  texture: \"\"\n"
     "  points: 0\n"
     "  elements: 0\n"
     "  x: none\n"
     "  y: none\n"
     "  z: none\n"
     "  points with a coincident partner: 0\n",
     "",
     0},
    {"info of two files",
     {"info", "valid.3dz", "empty.3dz"},
     nullptr,
     "valid.3dz: 1 section, 1 point, 1 element\n" + kValidInfo +
         "empty.3dz: 0 sections, 0 points, 0 elements\n",
     "",
     0},
    {"info of a refused file among valid ones goes on and fails",
     {"info", "zero.3dz", "missing.3dz", "valid.3dz"},
     nullptr,
     "valid.3dz: 1 section, 1 point, 1 element\n" + kValidInfo,
     "zero.3dz: The file is empty; an airfield file starts with its section count.\n"
     "missing.3dz: The file cannot be opened: No such file or directory.\n",
     1},
    {"info on a refused file",
     {"info", "zero.3dz"},
     nullptr,
     "",
     "zero.3dz: The file is empty; an airfield file starts with its section count.\n",
     1},
    // to-json
    {"to-json to standard output", {"to-json", "valid.3dz"}, nullptr, kValidJson, "", 0},
    {"to-json from standard input", {"to-json", "-"}, "valid.3dz", kValidJson, "", 0},
    {"to-json of no sections",
     {"to-json", "empty.3dz"},
     nullptr,
     "{\n  \"sections\": []\n}\n",
     "",
     0},
    {"to-json says which bytes it cannot carry",
     {"to-json", "junk.3dz"},
     nullptr,
     kValidJson,
     "junk.3dz: warning: section 1: 252 non-zero bytes after the texture name's ending zero (the "
     "first at byte 8), which the JSON does not carry\n",
     0},
    {"to-json of a refused file",
     {"to-json", "short.3dz"},
     nullptr,
     "",
     "short.3dz: The file ends at byte 200, inside the texture name of section 1.\n",
     1},
    {"to-json into a folder that does not exist",
     {"to-json", "valid.3dz", "-o", "no/out.json"},
     nullptr,
     "",
     "no/out.json: The file cannot be created: No such file or directory.\n",
     1},
    // Every -o file is written as the editor saves: never onto anything but a regular file,
    // so that a device or a pipe without a reader does not take or hold the result.
    {"to-json onto a device",
     {"to-json", "valid.3dz", "-o", "/dev/full"},
     nullptr,
     "",
     "/dev/full: The file cannot be replaced: it is a device, not a regular file.\n",
     1},
    {"to-obj onto a named pipe",
     {"to-obj", "valid.3dz", "-o", "pipe"},
     nullptr,
     "",
     "pipe: The file cannot be replaced: it is a named pipe, not a regular file.\n",
     1},
    {"from-json onto a named pipe",
     {"from-json", "valid.json", "-o", "pipe"},
     nullptr,
     "",
     "pipe: The file cannot be replaced: it is a named pipe, not a regular file.\n",
     1},
    {"to-json onto a folder",
     {"to-json", "valid.3dz", "-o", "folder.3dz"},
     nullptr,
     "",
     "folder.3dz: The file cannot be replaced: it is a folder, not a regular file.\n",
     1},
    // to-obj
    {"to-obj",
     {"to-obj", "valid.3dz"},
     nullptr,
     "# valid.3dz as a Wavefront OBJ, written by ostrane-3dz.\n" + kObjHeader +
         "o s01_abc\nusemtl t01_abc\nv 100 0 50\nvt 0.5 1\nf 1/1 1/1 1/1\n",
     "",
     0},
    {"to-obj leaves out elements whose corners name no point",
     {"to-obj", "corners.3dz"},
     nullptr,
     "# corners.3dz as a Wavefront OBJ, written by ostrane-3dz.\n" + kObjHeader +
         "o s01_c\nusemtl t01_c\nv 0 0 0\nv 1 0 -1\nvt 0 0\nvt 0 0\n",
     "corners.3dz: warning: section 1: 4 elements left out, as a corner names no point (the "
     "first: element 0)\n",
     0},
    {"to-obj writes non-finite coordinates as 0",
     {"to-obj", "nonfinite.3dz"},
     nullptr,
     "# nonfinite.3dz as a Wavefront OBJ, written by ostrane-3dz.\n" + kObjHeader +
         "o s01_n\nusemtl t01_n\nv 0 0 0\nv 1 3 -2\nv 0 0 0\nvt 0 0\nvt 0 0\nvt 0 0\n",
     "nonfinite.3dz: warning: section 1: 2 points with a coordinate that is no finite number, "
     "written as 0\n",
     0},
    {"to-obj numbers vertices across sections; objects are named by section and texture",
     {"to-obj", "plan.3dz"},
     nullptr,
     "# plan.3dz as a Wavefront OBJ, written by ostrane-3dz.\n" + kObjHeader +
         "o s01_pairs\nusemtl t01_pairs\nv 1 5 -2\nv 1 -3 -2\nv 1 0 -3\nv -0 0.25 -5\nv 0 0 -5\nv "
         "0 0 -5\n"
         "vt 0 0\nvt 0 0\nvt 0 0\nvt 0 0\nvt 0 0\nvt 0 0\no s02_\nusemtl t02_\n",
     "plan.3dz: warning: section 1: 1 point with a coordinate that is no finite number, written "
     "as 0\n",
     0},
    // diff
    {"diff of a file with itself", {"diff", "valid.3dz", "valid.3dz"}, nullptr, "", "", 0},
    {"diff of files that differ only in bytes the airfield does not carry",
     {"diff", "valid.3dz", "trailing.3dz"},
     nullptr,
     "",
     "",
     0},
    {"diff of every kind of change, in the editor's numbering",
     {"diff", "valid.3dz", "changed.3dz"},
     nullptr,
     "sections: 1 -> 2\n"
     "section 1: texture \"abc\" -> \"abd\"\n"
     "section 1: points 1 -> 2\n"
     "section 1: point 0: x 100 -> 101, z 0 -> -0\n"
     "section 1: point 1 added: x 1, y 2, z 3, u 4, v 5\n"
     "section 1: elements 1 -> 2\n"
     "section 1: element 0: 0, 0, 0 -> 0, 1, 0\n"
     "section 1: element 1 added: 1, 1, 1\n"
     "section 2 added: texture \"new\", 0 points, 0 elements\n",
     "",
     1},
    {"diff the other way round",
     {"diff", "changed.3dz", "valid.3dz"},
     nullptr,
     "sections: 2 -> 1\n"
     "section 1: texture \"abd\" -> \"abc\"\n"
     "section 1: points 2 -> 1\n"
     "section 1: point 0: x 101 -> 100, z -0 -> 0\n"
     "section 1: point 1 removed: x 1, y 2, z 3, u 4, v 5\n"
     "section 1: elements 2 -> 1\n"
     "section 1: element 0: 0, 1, 0 -> 0, 0, 0\n"
     "section 1: element 1 removed: 1, 1, 1\n"
     "section 2 removed: texture \"new\", 0 points, 0 elements\n",
     "",
     1},
    {"diff compares NaNs by their bits", {"diff", "nan_a.3dz", "nan_a.3dz"}, nullptr, "", "", 0},
    {"diff shows NaNs of other payloads by their bits",
     {"diff", "nan_a.3dz", "nan_b.3dz"},
     nullptr,
     "section 1: point 0: x 0x7fc00000 -> 0x7fc00001\n",
     "",
     1},
    {"diff from standard input", {"diff", "-", "valid.3dz"}, "valid.3dz", "", "", 0},
    {"diff --json",
     {"diff", "--json", "nan_a.3dz", "nan_b.3dz"},
     nullptr,
     "{\n"
     "  \"a\": \"nan_a.3dz\",\n"
     "  \"b\": \"nan_b.3dz\",\n"
     "  \"same\": false,\n"
     "  \"differences\": [\n"
     "    {\n"
     "      \"what\": \"point\",\n"
     "      \"section\": 1,\n"
     "      \"point\": 0,\n"
     "      \"fields\": [\n"
     "        \"x\"\n"
     "      ],\n"
     "      \"a\": {\n"
     "        \"x\": {\n"
     "          \"bits\": \"0x7fc00000\"\n"
     "        },\n"
     "        \"y\": 0.0,\n"
     "        \"z\": 0.0,\n"
     "        \"u\": 0.0,\n"
     "        \"v\": 0.0\n"
     "      },\n"
     "      \"b\": {\n"
     "        \"x\": {\n"
     "          \"bits\": \"0x7fc00001\"\n"
     "        },\n"
     "        \"y\": 0.0,\n"
     "        \"z\": 0.0,\n"
     "        \"u\": 0.0,\n"
     "        \"v\": 0.0\n"
     "      }\n"
     "    }\n"
     "  ]\n"
     "}\n",
     "",
     1},
    {"diff --json of the same airfield",
     {"diff", "valid.3dz", "valid.3dz", "--json"},
     nullptr,
     "{\n"
     "  \"a\": \"valid.3dz\",\n"
     "  \"b\": \"valid.3dz\",\n"
     "  \"same\": true,\n"
     "  \"differences\": []\n"
     "}\n",
     "",
     0},
    {"diff with a refused file is trouble",
     {"diff", "valid.3dz", "short.3dz"},
     nullptr,
     "",
     "short.3dz: The file ends at byte 200, inside the texture name of section 1.\n",
     2},
    {"diff with a missing file is trouble",
     {"diff", "missing.3dz", "valid.3dz"},
     nullptr,
     "",
     "missing.3dz: The file cannot be opened: No such file or directory.\n",
     2},
    {"diff of one file",
     {"diff", "valid.3dz"},
     nullptr,
     "",
     "ostrane-3dz: B is required\n"
     "Run 'ostrane-3dz diff --help' for more information.\n",
     2},
    // to-gltf
    {"to-gltf of a refused file",
     {"to-gltf", "short.3dz", "-o", "out.glb"},
     nullptr,
     "",
     "short.3dz: The file ends at byte 200, inside the texture name of section 1.\n",
     1},
    {"to-gltf to a name that is neither .gltf nor .glb",
     {"to-gltf", "valid.3dz", "-o", "out.obj"},
     nullptr,
     "",
     "ostrane-3dz: --output: the name must end in .gltf or .glb\n"
     "Run 'ostrane-3dz to-gltf --help' for more information.\n",
     2},
    {"to-gltf without -o",
     {"to-gltf", "valid.3dz"},
     nullptr,
     "",
     "ostrane-3dz: --output is required\n"
     "Run 'ostrane-3dz to-gltf --help' for more information.\n",
     2},
    {"to-gltf to standard output, with images",
     {"to-gltf", "valid.3dz", "-o", "-", "--texture-ext", ".png"},
     nullptr,
     kValidGltf,
     "",
     0},
    {"to-gltf warns as to-obj does",
     {"to-gltf", "corners.3dz", "-o", "corners.glb"},
     nullptr,
     "",
     "corners.3dz: warning: section 1: 4 elements left out, as a corner names no point (the "
     "first: element 0)\n",
     0},
    {"to-obj names each object by its section and its texture's word characters",
     {"to-obj", "oddnames.3dz"},
     nullptr,
     "# oddnames.3dz as a Wavefront OBJ, written by ostrane-3dz.\n" + kObjHeader +
         "o s01_tex_\nusemtl t01_tex_\no s02_two_words\nusemtl t02_two_words\n"
         "o s03___no_comment\nusemtl t03___no_comment\no s04_dup\nusemtl t04_dup\n"
         "o s05_dup\nusemtl t04_dup\n",
     "",
     0},
    // usage errors
    {"no command", {}, nullptr, "", "ostrane-3dz: A subcommand is required\n" + kUsageHint, 2},
    {"an unknown command",
     {"verify", "valid.3dz"},
     nullptr,
     "",
     "ostrane-3dz: unknown command \"verify\"; the commands are check, info, to-json, from-json, "
     "to-obj, to-gltf and diff.\n" +
         kUsageHint,
     2},
    {"check without files",
     {"check"},
     nullptr,
     "",
     "ostrane-3dz: FILE is required\nRun 'ostrane-3dz check --help' for more information.\n",
     2},
    {"an unknown option",
     {"check", "--fast", "valid.3dz"},
     nullptr,
     "",
     "ostrane-3dz: The following argument was not expected: --fast\n"
     "Run 'ostrane-3dz check --help' for more information.\n",
     2},
    {"to-json with an empty output name",
     {"to-json", "valid.3dz", "-o", ""},
     nullptr,
     "",
     "ostrane-3dz: --output: the file name is empty; name a file, or - for standard output.\n"
     "Run 'ostrane-3dz to-json --help' for more information.\n",
     2},
    {"to-obj with an empty output name",
     {"to-obj", "valid.3dz", "-o", ""},
     nullptr,
     "",
     "ostrane-3dz: --output: the file name is empty; name a file, or - for standard output.\n"
     "Run 'ostrane-3dz to-obj --help' for more information.\n",
     2},
    {"from-json with an empty output name",
     {"from-json", "valid.json", "-o", ""},
     nullptr,
     "",
     "ostrane-3dz: --output: the file name is empty; name a file, or - for standard output.\n"
     "Run 'ostrane-3dz from-json --help' for more information.\n",
     2},
    {"to-json of two files",
     {"to-json", "valid.3dz", "empty.3dz"},
     nullptr,
     "",
     "ostrane-3dz: The following argument was not expected: empty.3dz\n"
     "Run 'ostrane-3dz to-json --help' for more information.\n",
     2},
    {"from-json without -o",
     {"from-json", "doc.json"},
     nullptr,
     "",
     "ostrane-3dz: --output is required\n"
     "Run 'ostrane-3dz from-json --help' for more information.\n",
     2},
    {"-o without its file",
     {"to-obj", "valid.3dz", "-o"},
     nullptr,
     "",
     "ostrane-3dz: --output: 1 required OUT missing\n"  // in CLI11's words
     "Run 'ostrane-3dz to-obj --help' for more information.\n",
     2},
    {"--version", {"--version"}, nullptr, "ostrane-3dz " OSTRANE_VERSION "\n", "", 0},
};

// Holds what the tests have in common in static members, because googletest makes a new fixture
// object for each test while the folder has to outlive them all. None of the tests may count on an
// untouched folder, only on the fixtures it names.
class Commands : public ::testing::Test {
  protected:
    // Runs once, before the first test of the suite, so the files are written a single time
    // however many tests follow.
    static void SetUpTestSuite() {
        // Made before WriteFixtures, which needs its path. It is a plain pointer so that its
        // lifetime ends in TearDownTestSuite, rather than at some point after main.
        folder_ = new ScratchFolder;
        // A fatal failure in here is recorded but returns only from WriteFixtures itself.
        WriteFixtures(folder_->path());
    }
    // Runs after the last test of the suite, when no program started here needs the folder any
    // more.
    static void TearDownTestSuite() {
        // Deleted here because the suite owns the folder; the tests only borrow its path.
        delete folder_;
        // Cleared so that a repeated run of the suite starts from the same state as the first.
        folder_ = nullptr;
    }
    // Valid only between the set-up and the tear-down of the suite, as it follows folder_ without
    // a check. It must not be used to initialise a static, which happens before the folder exists.
    static const std::filesystem::path& dir() { return folder_->path(); }
    // Static, as SetUpTestSuite has no fixture object to store it in.
    static ScratchFolder* folder_;
};
// The definition that the declaration in the class needs; it stays null until the suite is set up.
ScratchFolder* Commands::folder_ = nullptr;

// Walks through kCases in order. The rows run in the same folder, so a file that one of them
// writes, such as corners.glb, is there for those that follow.
TEST_F(Commands, GiveTheirExactOutputAndStatus) {
    // The checks in the loop are EXPECTs, so one wrong row does not hide the results of the rest.
    for (const CommandCase& c : kCases) {
        // Without this a failure would show the line in the loop, which is the same for each row,
        // and not which row it was.
        SCOPED_TRACE(c.what);
        // Joining a folder with an absolute path yields the absolute path, which is how
        // "/dev/zero" in a row reaches the device and not a file in the scratch folder. An empty
        // path stands for no input.
        const auto result = RunProgram(kProgram, c.args, dir(),
                                       c.input ? dir() / c.input : std::filesystem::path());
        // The output is compared before the status, so that a failure first shows what the program
        // said.
        EXPECT_EQ(result.out, c.out);
        // A warning that moved from one stream to the other fails here even if its words are
        // right.
        EXPECT_EQ(result.err, c.err);
        // Compared exactly, not just as zero or non-zero, because diff gives 1 and 2 different
        // meanings.
        EXPECT_EQ(result.status, c.status);
    }
}

// A file the load cannot open or read is refused in the load's own words, on standard error.
TEST_F(Commands, CheckGivesTheLoadsMessageForFilesItCannotRead) {
    // One name that does not exist and one that exists but is a folder: two different reasons,
    // each with its own message.
    for (const char* name : {"missing.3dz", "folder.3dz"}) {
        // Tells in a failure which of the two names it was.
        SCOPED_TRACE(name);
        // Held on the heap, so that the size of an airfield does not weigh on the test's stack.
        // Its contents are not looked at; only the load's answer counts.
        auto airfield = std::make_unique<Airfield>();
        // This process does not run in the scratch folder, so the load gets the full path. The
        // program below gets the bare name, and that name is what stands in front of its message.
        const FileError e = LoadAirfieldFile((dir() / name).string(), *airfield);
        // Must stop the test: a true value means that there is a message, and the message is read
        // through *e below.
        ASSERT_TRUE(e);
        // The same file once more, now through the program, so that the two messages can be set
        // side by side.
        const auto result = RunProgram(kProgram, {"check", name}, dir());
        // The expected text is made from the load's own message, so a change of its wording does
        // not break this test, though it would break the rows of kCases that spell it out.
        EXPECT_EQ(result.err, std::string(name) + ": " + *e + "\n");
        // No verdict is given about a file that was never read, not even a refusal.
        EXPECT_EQ(result.out, "");
        // The same status as for a refused file; the stream is what tells the two apart.
        EXPECT_EQ(result.status, 1);
    }
}

// Asks for help in both spellings, --help and -h, and looks for fixed pieces of the text rather
// than comparing all of it, so that descriptions may be reworded without touching this test.
TEST_F(Commands, HelpDescribesTheProgramAndEachCommand) {
    // Each pair holds the arguments and the usage line they must bring. The words after the
    // command show how many files it takes: "FILE..." for one or more, "A B" for exactly two.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--help"}, "Usage: ostrane-3dz [OPTIONS] SUBCOMMAND\n"},
        {{"check", "--help"}, "Usage: ostrane-3dz check [OPTIONS] FILE...\n"},
        {{"info", "-h"}, "Usage: ostrane-3dz info [OPTIONS] FILE...\n"},
        {{"to-json", "--help"}, "Usage: ostrane-3dz to-json [OPTIONS] FILE\n"},
        {{"from-json", "--help"}, "Usage: ostrane-3dz from-json [OPTIONS] JSON\n"},
        {{"to-obj", "--help"}, "Usage: ostrane-3dz to-obj [OPTIONS] FILE\n"},
        {{"to-gltf", "--help"}, "Usage: ostrane-3dz to-gltf [OPTIONS] FILE\n"},
        {{"diff", "--help"}, "Usage: ostrane-3dz diff [OPTIONS] A B\n"},
    };
    // Files need not be given here even though the commands require them: help is answered before
    // a missing argument is complained of.
    for (const auto& [args, usage] : cases) {
        // The first argument is enough to tell the pairs apart, as no two begin alike.
        SCOPED_TRACE(args.front());
        // Run in the scratch folder like the others, although help reads no file.
        const auto result = RunProgram(kProgram, args, dir());
        // Help that was asked for is a success, unlike the hint that follows a mistake, which
        // comes with status 2.
        EXPECT_EQ(result.status, 0);
        // Help belongs on standard output, where it can be piped into a pager.
        EXPECT_EQ(result.err, "");
        // Searched for and not compared from the start, so text may stand before the usage line.
        // On failure the whole help is printed.
        EXPECT_NE(result.out.find(usage), std::string::npos) << result.out;
    }
    // The main help again, this time for its list of commands.
    const std::string main = RunProgram(kProgram, {"--help"}, dir()).out;
    for (const char* command :
         {"check", "info", "to-json", "from-json", "to-obj", "to-gltf", "diff", "--version"})
        EXPECT_NE(main.find(std::string("  ") + command + " "), std::string::npos) << command;
    // The exchange of axes is told in the help as well as in the OBJ itself; this keeps the two
    // from drifting apart.
    EXPECT_NE(RunProgram(kProgram, {"to-obj", "--help"}, dir()).out.find("OBJ z = -(plan y)"),
              std::string::npos);
    // The help of check is read for the way it explains its two output streams and for its
    // options.
    const std::string check = RunProgram(kProgram, {"check", "--help"}, dir()).out;
    // The first piece spans a line break, so it also fixes where that sentence is wrapped.
    for (const char* words : {"These verdicts go to standard output; a file that cannot be\n"
                              "opened or read is told on standard error.",
                              "--strict", "-q,--quiet", "--json"}) {
        // Shows the piece that was not found, as the loop gives no other trace.
        EXPECT_NE(check.find(words), std::string::npos) << words;
    }
}

// Runs each command three times on one input: without -o, with a file, and with "-". The first run
// serves as the expectation for the other two, so the output format is not spelled out again.
TEST_F(Commands, OutputFilesHoldWhatStandardOutputWouldShow) {
    // Both rounds write out.txt, so the OBJ replaces the JSON of the first round.
    for (const char* command : {"to-json", "to-obj"}) {
        // Tells in a failure whether the JSON or the OBJ went wrong.
        SCOPED_TRACE(command);
        // several.3dz makes both commands warn: to-json of the bytes after a name, to-obj of an
        // element whose corner names no point. The comparison of standard error below therefore
        // compares real messages.
        const auto shown = RunProgram(kProgram, {command, "several.3dz"}, dir());
        // out.txt is relative to the scratch folder, where it is read back below.
        const auto written = RunProgram(kProgram, {command, "several.3dz", "-o", "out.txt"}, dir());
        // Warnings do not change the status; the file is written in spite of them.
        EXPECT_EQ(written.status, 0);
        // With a named file nothing of the result may be shown as well.
        EXPECT_EQ(written.out, "");
        // The warnings speak of the input, so they are the same wherever the result goes.
        EXPECT_EQ(written.err, shown.err);
        // A named OBJ names its material library, after the two comment lines.
        std::string expected = shown.out;
        // Turned into a std::string because comparing two char pointers would compare addresses
        // and not letters.
        if (command == std::string("to-obj")) {
            // The inner find gives the end of the first line, the outer one the end of the second,
            // and + 1 steps past it, so the text lands at the start of the third line. The
            // library's name is the whole file name with .mtl added, as .txt is not an OBJ's
            // extension; field.obj gives field.mtl instead.
            expected.insert(expected.find('\n', expected.find('\n') + 1) + 1,
                            "mtllib out.txt.mtl\n");
        }
        // Compared whole, which also shows that nothing of a longer earlier file is left at the
        // end.
        EXPECT_EQ(ReadWhole(dir() / "out.txt"), expected);
        // Two empty texts would be equal, so this makes sure that there was something to compare.
        EXPECT_FALSE(shown.out.empty());
        // "-" has to mean standard output here and not a file of that name.
        const auto dashed = RunProgram(kProgram, {command, "several.3dz", "-o", "-"}, dir());
        // Compared with the plain run and not with the file, since for an OBJ the file has the
        // mtllib line and this output does not.
        EXPECT_EQ(dashed.out, shown.out);
    }
}

// One material per texture name, in the order of first use, shared by the sections that name
// it; its image only when the images' extension is given and MTL can name it.
TEST_F(Commands, ToObjWritesItsMaterialLibraryBesideTheObj) {
    // Four sections with three different names. "grass" comes back in section 3 to show sharing,
    // "two words" makes an image name that MTL cannot hold, and the empty name has no image at
    // all. There are no points, so the files consist of names alone.
    WriteWhole(dir() / "materials.3dz", Text(FileBytes()
                                                 .Long(4)
                                                 .Name("grass")
                                                 .Long(0)
                                                 .Long(0)
                                                 .Name("two words")
                                                 .Long(0)
                                                 .Long(0)
                                                 .Name("grass")
                                                 .Long(0)
                                                 .Long(0)
                                                 .Name("")
                                                 .Long(0)
                                                 .Long(0)
                                                 .bytes()));
    const auto result = RunProgram(
        kProgram, {"to-obj", "materials.3dz", "-o", "field.obj", "--texture-ext", "png"}, dir());
    // An image that cannot be named costs its map_Kd line but does not fail the command.
    EXPECT_EQ(result.status, 0);
    // Exactly one warning: the blank in "two words.png" is the trouble. The empty texture also
    // goes without a map_Kd but is not warned of. The extension was given as "png" and is joined
    // with a dot, just as ".png" is in the glTF row of kCases.
    EXPECT_EQ(result.err,
              "materials.3dz: warning: the image \"two words.png\" cannot be named in an MTL "
              "file (a blank, \"#\", \"\\\" or a control character); its material has no "
              "map_Kd\n");
    // Materials are numbered by first use and not by section: grass is 1, two words is 2, and the
    // empty name, which first appears in section 4, is 3. The texture's real name is kept in a
    // comment, since the material's name has its blank replaced.
    EXPECT_EQ(ReadWhole(dir() / "field.mtl"),
              "# The materials of materials.3dz, written by ostrane-3dz: one for each texture "
              "name.\n"
              "newmtl t01_grass\n# texture \"grass\"\nKd 1 1 1\nmap_Kd grass.png\n"
              "newmtl t02_two_words\n# texture \"two words\"\nKd 1 1 1\n"
              "newmtl t03_\n# texture \"\"\nKd 1 1 1\n");
    // The objects count the sections, s01 to s04, while usemtl counts the materials. Section 3 is
    // thus s03_grass with t01_grass, and section 4 is s04_ with t03_.
    EXPECT_EQ(ReadWhole(dir() / "field.obj"),
              "# materials.3dz as a Wavefront OBJ, written by ostrane-3dz.\n" + kObjHeader +
                  "mtllib field.mtl\n"
                  "o s01_grass\nusemtl t01_grass\no s02_two_words\nusemtl t02_two_words\n"
                  "o s03_grass\nusemtl t01_grass\no s04_\nusemtl t03_\n");
    // To standard output there is no library to name, nor one written.
    const auto shown = RunProgram(kProgram, {"to-obj", "materials.3dz"}, dir());
    // The output has no file name from which a library's name could be made.
    EXPECT_EQ(shown.out.find("mtllib"), std::string::npos);
    // The usemtl lines stay, with the same numbers, so the material names are still there for a
    // reader that can use them.
    EXPECT_NE(shown.out.find("usemtl t03_\n"), std::string::npos);
    // A library whose name has a blank cannot be named in the OBJ.
    const auto blank =
        RunProgram(kProgram, {"to-obj", "materials.3dz", "-o", "my field.obj"}, dir());
    // The OBJ itself is complete, so this too is a warning and not a failure.
    EXPECT_EQ(blank.status, 0);
    // Without --texture-ext no images are named, so the warning about "two words.png" does not
    // come again and this one stands alone.
    EXPECT_EQ(blank.err,
              "materials.3dz: warning: the material library \"my field.mtl\" cannot be named in "
              "an OBJ file; it is not written\n");
    // A library that the OBJ cannot refer to would only lie about unused.
    EXPECT_FALSE(std::filesystem::exists(dir() / "my field.mtl"));
    // The OBJ must not name the library that was left out.
    EXPECT_EQ(ReadWhole(dir() / "my field.obj").find("mtllib"), std::string::npos);
}

// .gltf is the JSON form, .glb the binary container, whatever the case of the extension; both
// hold the same document.
TEST_F(Commands, ToGltfChoosesItsFormByTheName) {
    // The four names differ at least in case, so on a file system that tells case apart each run
    // makes a new file.
    for (const char* name : {"out.gltf", "OUT.GLTF", "out.Glb", "OUT.GLB"}) {
        // Tells in a failure which spelling of the extension it was.
        SCOPED_TRACE(name);
        // The same input each time, so that nothing but the name decides the form.
        const auto result = RunProgram(kProgram, {"to-gltf", "valid.3dz", "-o", name}, dir());
        // A name with an extension that was not recognised would end with status 2, as the row for
        // out.obj in kCases shows.
        EXPECT_EQ(result.status, 0);
        // Joined so that one check covers both streams; valid.3dz gives no cause for a warning.
        EXPECT_EQ(result.out + result.err, "");
        // Read as bytes, since a .glb holds zeros and other values that are not text.
        const std::string bytes = ReadWhole(dir() / name);
        // Keeps the case of the name as it was given, which is why both spellings are asked for
        // below.
        const std::string ext = std::filesystem::path(name).extension().string();
        // Covers the two spellings in the list above. A further one, such as ".Gltf", would have
        // to be added here, or its file would be checked as a binary container.
        if (ext == ".gltf" || ext == ".GLTF") {
            // The indented JSON starts with a brace on a line of its own. The full text is
            // compared in kCases, so the beginning is enough to tell the form.
            EXPECT_EQ(bytes.substr(0, 2), "{\n");
            // The checks that follow are for the binary container alone.
            continue;
        }
        // "glTF", version 2, the whole length, then the JSON chunk.
        ASSERT_GT(bytes.size(), 20u);
        // The length 8 is given because the literal contains zeros; without it the string would
        // end after the byte 2, at five characters.
        EXPECT_EQ(bytes.substr(0, 8), std::string("glTF\x02\0\0\0", 8));
        // The length is stored in four bytes, lowest first; the lower two are enough for a file
        // below 65536 bytes, as this one is. The casts to uint8_t matter where char is signed: a
        // byte of 0x90 would otherwise become a negative number and spoil the sum.
        const auto length = static_cast<uint8_t>(bytes[8]) | static_cast<uint8_t>(bytes[9]) << 8;
        // The length in the header counts the whole file, the header itself included.
        EXPECT_EQ(length, bytes.size());
        // The first chunk's length stands at byte 12 and its type at 16.
        EXPECT_EQ(bytes.substr(16, 4), "JSON");
        // Inside the container the JSON is written without blanks, so there is none after the
        // colon, unlike in the .gltf form.
        EXPECT_NE(bytes.find("\"name\":\"s01_abc\""), std::string::npos);
    }
}

// Sends standard output to /dev/full, where writes fail as on a full disk. Output is often
// buffered, so such a failure may show only when the buffer is flushed; a program that did not
// look at that point would report success.
TEST_F(Commands, AStandardOutputThatCannotBeWrittenFails) {
    // Each run here has something to write. For diff this takes two files that differ, as equal
    // ones print nothing and so could not fail.
    const std::vector<std::string> cases[] = {
        {"check", "valid.3dz"},
        {"info", "valid.3dz"},
        {"to-json", "valid.3dz"},
        {"to-obj", "valid.3dz"},
        {"to-gltf", "valid.3dz", "-o", "-"},
        {"diff", "valid.3dz", "empty.3dz"},
        {"to-json", "valid.3dz", "-o", "-"},
        {"--help"},
        {"--version"},
    };
    for (const auto& args : cases) {
        // to-json appears twice, with and without "-o -", so for that command the trace alone does
        // not tell which run it was.
        SCOPED_TRACE(args.front());
        // The empty braces leave standard input unset; the last argument is where standard output
        // goes.
        const auto result = RunProgram(kProgram, args, dir(), {}, "/dev/full");
        // For diff this is also the status of files that differ, so there the message below is
        // what shows the failure.
        EXPECT_EQ(result.status, 1);
        // The message carries the program's name and not a file's, because the output has no name.
        EXPECT_EQ(result.err, "ostrane-3dz: the output cannot be written.\n");
    }
}

// Sends an airfield to JSON and back and compares bytes. This works with valid.3dz because it has
// only zeros after its name and nothing after its end; junk.3dz would not come back the same, as
// the JSON drops those bytes.
TEST_F(Commands, FromJsonWritesTheFileThatToJsonCameFrom) {
    // Has to succeed before anything else, since the rest reads the file it writes. It replaces
    // the fixture valid.json with another text of the same airfield.
    ASSERT_EQ(RunProgram(kProgram, {"to-json", "valid.3dz", "-o", "valid.json"}, dir()).status, 0);
    // back.3dz does not exist yet, so this is the case of a new file.
    const auto back = RunProgram(kProgram, {"from-json", "valid.json", "-o", "back.3dz"}, dir());
    // Read together with the contents below: a success that wrote the wrong bytes is caught there.
    EXPECT_EQ(back.status, 0);
    // Nothing is lost on the way back, so there is nothing to warn of or to show.
    EXPECT_EQ(back.out + back.err, "");
    // Includes the parts of the file that JSON does not mention, such as the zeros that fill up
    // the name.
    EXPECT_EQ(ReadWhole(dir() / "back.3dz"), ReadWhole(dir() / "valid.3dz"));
    // From standard input, over an existing file.
    const auto piped =
        RunProgram(kProgram, {"from-json", "-", "-o", "back.3dz"}, dir(), dir() / "valid.json");
    // An existing regular file is replaced without asking and without any extra option.
    EXPECT_EQ(piped.status, 0);
    // The same result as from the named file, so the source of the JSON makes no difference.
    EXPECT_EQ(ReadWhole(dir() / "back.3dz"), ReadWhole(dir() / "valid.3dz"));
    // To standard output.
    const auto shown = RunProgram(kProgram, {"from-json", "valid.json", "-o", "-"}, dir());
    // Standard output is not a terminal here; on one the same arguments are refused.
    EXPECT_EQ(shown.status, 0);
    // A message on either stream would be trouble here: on standard output it would end up among
    // the airfield's bytes.
    EXPECT_EQ(shown.err, "");
    // Compared within EXPECT_TRUE, so that a failure does not print hundreds of binary bytes.
    EXPECT_TRUE(shown.out == ReadWhole(dir() / "valid.3dz"));
    // Shows that "-" was taken as standard output and that no file of that name was made as well.
    EXPECT_FALSE(std::filesystem::exists(dir() / "-"));
}

// A line of the shell run in the folder with the program as $0: pipes, process substitution
// and closed descriptors, set up as a user's shell sets them up.
test::ProgramResult Shell(const std::string& line, const std::filesystem::path& dir) {
    // With -c, bash takes the first argument after the command line as $0, so the lines can write
    // "$0" for the program, quoted so that a path with blanks stays one word. It has to be bash,
    // as a plain sh may lack <(...) and PIPESTATUS. The status that comes back is that of the
    // line's last command, not necessarily the program's.
    return RunProgram("/bin/bash", {"-c", line, kProgram}, dir);
}

// An airfield at full capacity, 449,804 bytes: its JSON and OBJ are megabytes long.
std::string FullAirfield() {
    // Written by count: 4 bytes for the number of sections, then 65 times 256 + 4 + 256 * 20 + 4 +
    // 256 * 6 = 6920 bytes, which makes 449804.
    FileBytes full;
    // The largest number of sections that is accepted; many.3dz has one more and is refused.
    full.Long(65);
    // The sections are alike, as their number and size are what counts.
    for (int s = 0; s < 65; ++s) {
        // One name for each section, so an OBJ made from this file needs a single material and its
        // library stays small.
        full.Name("full");
        // The most points a section may hold.
        full.Long(256);
        // Fractions such as 0.1f * k and k / 255.0f need many digits in decimal, which makes the
        // text forms several times longer than the file.
        for (int k = 0; k < 256; ++k)
            full.Point(k * 0.25f, -k * 1.5f, 0.1f * k, k / 255.0f, 1.0f - k / 255.0f);
        // As many elements as points.
        full.Long(256);
        // Each corner stays within 0 to 255 and so names one of the 256 points: for k = 100 they
        // are 100, 155 and 700 % 256 = 188. No element is left out of the OBJ.
        for (int k = 0; k < 256; ++k)
            full.Element(k, 255 - k, (k * 7) % 256);
    }
    // Turned into a string, as that is what WriteWhole takes.
    return Text(full.bytes());
}

// Inputs whose size cannot be asked for beforehand: pipes, named pipes and process substitution,
// and standard input that is closed altogether. Reading has to go on until the end is met.
TEST_F(Commands, ReadAnyStreamToItsEnd) {
    // Has no status, because for a line that ends in another command, such as sed or echo, the
    // status would not be the program's.
    struct StreamCase {
        // Names the case in a failure message.
        const char* what;
        // A line for bash, run in the scratch folder, with "$0" for the program.
        std::string line;
        // What the whole line leaves on standard output, after any filter at its end.
        std::string out;
        // Standard error of the whole line; the filters do not touch it.
        std::string err;
    };
    // Bash picks the number in /dev/fd/63 and its like, so sed replaces the name before the
    // comparison. The writer into the named pipe runs in the background because opening it waits
    // for a reader, which is the program that comes next. "<&-" closes standard input, which is
    // not the same as an empty one: there the file is called empty, here the message says that
    // there is nothing to read.
    const StreamCase cases[] = {
        {"a pipe named /dev/stdin", "cat valid.3dz | \"$0\" check /dev/stdin",
         "/dev/stdin: ok (1 section, 1 point, 1 element)\n", ""},
        {"process substitution",
         "\"$0\" check <(cat valid.3dz) <(cat trailing.3dz) | sed 's|^/dev/fd/[0-9]*|FD|'",
         "FD: ok (1 section, 1 point, 1 element)\nFD: ok (1 section, 1 point, 1 element)\n"
         "FD: warning: 16 bytes after the last section (from byte 294)\n",
         ""},
        {"a named pipe", "mkfifo p && { cat valid.3dz >p & } && \"$0\" to-json p; rm -f p",
         kValidJson, ""},
        {"a JSON document through a pipe",
         "cat valid.json | \"$0\" from-json /dev/stdin -o - | cmp - valid.3dz && echo same",
         "same\n", ""},
        {"a closed standard input", "\"$0\" check - <&-", "",
         "<stdin>: Standard input is closed; there is nothing to read.\n"},
        {"a closed standard input for from-json", "\"$0\" from-json - -o x.3dz <&-", "",
         "<stdin>: Standard input is closed; there is nothing to read.\n"},
    };
    // The lines run one after another, and the named pipe is removed by its own line.
    for (const StreamCase& c : cases) {
        // The description is easier to read in a failure than the shell line.
        SCOPED_TRACE(c.what);
        // Only the output is kept for comparison; the status is looked at after the loop.
        const auto result = Shell(c.line, dir());
        // For from-json the word "same" comes from echo, which runs only if cmp found no
        // difference.
        EXPECT_EQ(result.out, c.out);
        // Also catches complaints of the shell itself, for example about a command that is not
        // installed.
        EXPECT_EQ(result.err, c.err);
    }
    // Here the program is the last command of the line, so its own status comes through.
    EXPECT_EQ(Shell("\"$0\" check - <&-", dir()).status, 1);
}

// The bytes after the largest file are counted for a valid file, to warn of them; a refused one
// is not read further, so that an endless input of noise is refused at once. What the program
// left of its input shows how far it read.
TEST_F(Commands, OnlyAValidFileHasTheRestOfItsInputCounted) {
    // The braces make the program and wc share one standard input: what the program does not read
    // is still in the pipe, and wc counts it. The output is thus the program's lines followed by a
    // number.
    auto left = [&](const char* source) {
        return Shell(std::string("{ \"$0\" check /dev/stdin; wc -c; } < <(") + source + ")", dir());
    };
    // The input is "y" and a line break over and over. Its first four bytes, 79 0A 79 0A, read
    // lowest first are 0x0A790A79 = 175704697, the section count in the message.
    const auto noise = left("yes | head -c 3000000");
    // Takes the first line, its line break included. It has to hold before the next step, because
    // std::stol throws if what follows is not a number.
    ASSERT_EQ(noise.out.substr(0, noise.out.find('\n') + 1),
              "/dev/stdin: The file holds 175704697 sections; an airfield holds at most 65.\n");
    // At most the largest file and one read more.
    EXPECT_GE(std::stol(noise.out.substr(noise.out.find('\n') + 1)), 3000000 - 449804 - (1 << 16));
    // Four zero bytes are a valid airfield without sections, so the other 3000000 - 4 = 2999996
    // are counted for the warning. The final 0 is from wc: nothing was left.
    EXPECT_EQ(left("head -c 3000000 /dev/zero").out,
              "/dev/stdin: ok (0 sections, 0 points, 0 elements)\n"
              "/dev/stdin: warning: 2999996 bytes after the last section (from byte 4)\n0\n");
}

// A reader that goes away early (| head) makes the program fail with status 1, not die of
// the signal that a write into a closed pipe raises.
TEST_F(Commands, AClosedPipeOnStandardOutputFailsWithStatusOne) {
    // Written by this test and not by WriteFixtures, as it is large and needed only here.
    WriteWhole(dir() / "full.3dz", FullAirfield());
    // Each writes more than a pipe holds, so that the write meets the closed end.
    for (const char* command : {"to-json full.3dz", "to-obj full.3dz",
                                "info full.3dz full.3dz full.3dz full.3dz full.3dz full.3dz"}) {
        // The entry is a piece of the shell line itself, with the files in it, and so serves as
        // the trace too.
        SCOPED_TRACE(command);
        // true ends without reading, which closes the pipe. $? would then give the status of true,
        // so the program's is taken from PIPESTATUS. Had the signal killed the program, bash would
        // report 128 + 13 = 141.
        const auto result = Shell(
            std::string("\"$0\" ") + command + " | true; echo \"status ${PIPESTATUS[0]}\"", dir());
        // This is the output of echo; what the program wrote went into the pipe and is gone.
        EXPECT_EQ(result.out, "status 1\n");
        // The same message as for a full device: to the program both are writes that failed.
        EXPECT_EQ(result.err, "ostrane-3dz: the output cannot be written.\n");
    }
}

// Checked in two ways: first by calling the command line within this process with a flag for the
// terminal, then by running the program under a real one, where it must find that out by itself.
// The first part runs even where the second is skipped.
TEST_F(Commands, FromJsonRefusesToWriteBytesOntoATerminal) {
    // Left empty, as the JSON comes from a named file.
    std::istringstream in;
    // These catch what would go to the two standard streams, so the full message can be compared.
    std::ostringstream out, err;
    // The last argument says that standard output is a terminal. The path is a full one, because
    // this process does not run in the scratch folder.
    const int status = cli::RunCommandLine(
        {"from-json", (dir() / "valid.json").string(), "-o", "-"}, in, out, err, true);
    // Counts as a mistake in the command line, hence the 2 and the hint about help in the message.
    EXPECT_EQ(status, 2);
    // Not a single byte may get through before the refusal.
    EXPECT_EQ(out.str(), "");
    // The message names both ways out: redirecting the output, or giving a file name to -o.
    EXPECT_EQ(err.str(),
              "ostrane-3dz: from-json -o - writes an airfield's bytes, which a terminal cannot "
              "show; redirect standard output to a file or a pipe (... -o - >out.3dz), or name "
              "the file with -o.\nRun 'ostrane-3dz from-json --help' for more information.\n");
    // The program asks whether its standard output is one: under a real terminal.
    if (!std::filesystem::exists("/usr/bin/script")) GTEST_SKIP() << "no script(1) for a terminal";
    // script runs the command on a terminal of its own. -q keeps it from adding lines, -e passes
    // on the command's exit status, -c gives the command, and the record it would keep goes to
    // /dev/null.
    const auto shown = RunProgram(
        "/usr/bin/script", {"-qec", kProgram + " from-json valid.json -o -", "/dev/null"}, dir());
    // Comes from the program by way of -e; without that option script would give its own status.
    EXPECT_EQ(shown.status, 2);
    // On the terminal both streams run together, so the message is found in out. Only a piece
    // within a line is looked for, because a terminal turns each line break into a carriage return
    // and a line feed.
    EXPECT_NE(shown.out.find("which a terminal cannot show"), std::string::npos) << shown.out;
    // Text is written onto a terminal as ever.
    const auto text = RunProgram(
        "/usr/bin/script", {"-qec", kProgram + " to-json valid.3dz -o -", "/dev/null"}, dir());
    // JSON is text, so the refusal must not reach to-json with the same "-o -".
    EXPECT_EQ(text.status, 0);
    // One line's worth of the JSON, for the same reason as above.
    EXPECT_NE(text.out.find("\"texture\": \"abc\""), std::string::npos) << text.out;
}

// Covers the three commands that make a text or an airfield with -o. The file exists beforehand
// with a mode of its own, and that mode has to survive the replacement.
TEST_F(Commands, OutputFilesKeepThePermissionsOfTheFilesTheyReplace) {
    // The three runs write to one name, which is prepared afresh before each.
    const std::vector<std::string> commands[] = {
        {"to-json", "valid.3dz", "-o", "kept.out"},
        {"to-obj", "valid.3dz", "-o", "kept.out"},
        {"from-json", "valid.json", "-o", "kept.out"},
    };
    for (const auto& args : commands) {
        // The command's name is enough to tell the runs apart.
        SCOPED_TRACE(args.front());
        // Known contents, so that it can be seen afterwards whether they were replaced.
        WriteWhole(dir() / "kept.out", "old");
        // 0640 is not what a new file gets under the common umask of 022, which gives 0644, so a
        // mode that was not carried over shows up.
        ASSERT_EQ(::chmod((dir() / "kept.out").c_str(), 0640), 0);
        // The arguments are relative, so the program finds kept.out in the scratch folder.
        const auto result = RunProgram(kProgram, args, dir());
        // Prints the program's message on failure, as that tells why the file was not replaced.
        EXPECT_EQ(result.status, 0) << result.err;
        // "struct" is needed, since stat is the name of a function as well.
        struct stat st {};
        // Stops here on failure, as the mode below would be that of an empty structure.
        ASSERT_EQ(::stat((dir() / "kept.out").c_str(), &st), 0);
        // The mask takes away the bits for the kind of file and keeps the permissions along with
        // set-user-ID, set-group-ID and sticky.
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        // Without this, a program that left the file untouched would pass too.
        EXPECT_NE(ReadWhole(dir() / "kept.out"), "old");
    }
    // Leaves the name free for other tests in the shared folder.
    std::filesystem::remove(dir() / "kept.out");
}

// A disk that fills during the write: the file that was there stays whole, and nothing is
// left behind. The disk is a small tmpfs, which needs the privilege to mount one.
TEST(OutputFiles, AFullDiskLeavesTheOldFileWhole) {
    // A folder of its own and not the fixture's, as a file system is mounted inside it. Being
    // declared first, it is destroyed last, after the unmounting below.
    ScratchFolder folder;
    const auto& dir = folder.path();
    // Where the small disk is mounted; the inputs stay outside it, in the folder above.
    const auto small = dir / "small";
    // A mount needs an existing folder to be put on.
    std::filesystem::create_directory(small);
    // 64k leaves room for the old file and a small library but not for the results: the airfield
    // alone has 449804 bytes, and its text forms are longer.
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    }
    // Undoes the mount on each way out of the test, a failed ASSERT included. It is created after
    // the mount has succeeded, so a skipped test does not try to unmount anything.
    struct Unmount {
        // A copy of the path, so the destructor does not lean on another variable.
        std::filesystem::path at;
        // MNT_DETACH takes the mount out of the tree at once even if something still uses it, so
        // that the scratch folder can be removed afterwards.
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{small};
    // Written to the ordinary disk, where there is room for it.
    WriteWhole(dir / "full.3dz", FullAirfield());
    // Makes the input for from-json, also outside the small disk. It must succeed, or that run
    // would fail for want of its input and not for want of room.
    ASSERT_EQ(RunProgram(kProgram, {"to-json", "full.3dz", "-o", "full.json"}, dir).status, 0);
    // The three runs aim at the same file on the small disk.
    const std::vector<std::string> commands[] = {
        {"to-json", "full.3dz", "-o", "small/old"},
        {"to-obj", "full.3dz", "-o", "small/old"},
        {"from-json", "full.json", "-o", "small/old"},
    };
    for (const auto& args : commands) {
        // Tells in a failure which command it was.
        SCOPED_TRACE(args.front());
        // Written again for each command, so a round does not depend on what the one before it
        // left.
        WriteWhole(small / "old", "the file that was there");
        // Runs in the folder above the mount, which is why the output is named small/old.
        const auto result = RunProgram(kProgram, args, dir);
        // A result that could not be written is a failure of the run and not a mistake in its
        // arguments, so it is 1 and not 2.
        EXPECT_EQ(result.status, 1);
        // Names the file that was asked for, with the system's own reason behind it. For to-obj it
        // also shows that the OBJ failed and not its library.
        EXPECT_EQ(result.err, "small/old: Writing the file failed: No space left on device.\n");
        // Compared whole but not printed: a cut result is megabytes long.
        const std::string old = ReadWhole(small / "old");
        // Writing straight into the old file would have emptied or cut it by now. The size is
        // printed, as it tells a cut result from an untouched file.
        EXPECT_TRUE(old == "the file that was there") << old.size() << " bytes";
        // The names of everything on the small disk, so that a half-written file left under some
        // other name is noticed as well.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(small))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, while the comparison below needs one.
        std::sort(names.begin(), names.end());
        // to-obj writes its small material library first, whole, so that the OBJ never names
        // one that is not there.
        const std::vector<std::string> expected = args.front() == "to-obj"
                                                      ? std::vector<std::string>{"old", "old.mtl"}
                                                      : std::vector<std::string>{"old"};
        // Anything more than the expected names is a leftover of the failed write.
        EXPECT_EQ(names, expected);
        // Cleared for the next round, since from-json follows to-obj and expects "old" alone. For
        // the other commands there is no such file, and remove then just returns false.
        std::filesystem::remove(small / "old.mtl");
    }
}

}  // namespace
}  // namespace ostrane
