// The built ostrane-3dz run as a user runs it: each command on hand-made files, with its exact
// output, messages and exit status.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/airfield_file.h"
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

const std::string kProgram = OSTRANE_3DZ;

// One section "abc": one point (x 100, y -50, z 0, u 0.5, v 1) and one element (0, 0, 0).
FileBytes WorkedExample() {
    return FileBytes()
        .Long(1)
        .Name("abc")
        .Long(1)
        .Point(100, -50, 0, 0.5f, 1)
        .Long(1)
        .Element(0, 0, 0);
}

float Bits(uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// The files the cases name, written into the folder the program runs in.
void WriteFixtures(const std::filesystem::path& dir) {
    auto put = [&](const char* name, const FileBytes& f) {
        WriteWhole(dir / name, Text(f.bytes()));
    };
    put("valid.3dz", WorkedExample());
    put("empty.3dz", FileBytes().Long(0));
    WriteWhole(dir / "zero.3dz", "");
    std::string cut = Text(WorkedExample().bytes());
    cut.resize(200);
    WriteWhole(dir / "short.3dz", cut);
    FileBytes many;
    many.Long(66);
    for (int s = 0; s < 66; ++s)
        many.Name("s").Long(0).Long(0);
    put("many.3dz", many);
    put("negative.3dz", FileBytes().Long(1).Name("a").Long(-5).Long(0));
    put("nozero.3dz", FileBytes().Long(1).Fill(256, 'x').Long(0).Long(0));
    FileBytes points257 = FileBytes().Long(1).Name("a").Long(257);
    for (int k = 0; k < 257; ++k)
        points257.Point(0, 0, 0, 0, 0);
    put("points257.3dz", points257.Long(0));
    std::filesystem::create_directory(dir / "folder.3dz");

    put("trailing.3dz", WorkedExample().Fill(16, 0xEE));
    put("onemore.3dz", WorkedExample().Raw({0x00}));
    put("junk.3dz", FileBytes()
                        .Long(1)
                        .Name("abc", 0x5A)
                        .Long(1)
                        .Point(100, -50, 0, 0.5f, 1)
                        .Long(1)
                        .Element(0, 0, 0));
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
    oddnames.Long(5);
    for (const char* name : {"tex\\", "two words", "# no comment", "dup", "dup"})
        oddnames.Name(name).Long(0).Long(0);
    put("oddnames.3dz", oddnames);
    // Two NaNs that differ only in their payloads.
    put("nan_a.3dz",
        FileBytes().Long(1).Name("n").Long(1).Point(Bits(0x7FC00000), 0, 0, 0, 0).Long(0));
    put("nan_b.3dz",
        FileBytes().Long(1).Name("n").Long(1).Point(Bits(0x7FC00001), 0, 0, 0, 0).Long(0));
}

struct CommandCase {
    const char* what;
    std::vector<std::string> args;
    const char* input;  // the file that is standard input, or nullptr
    std::string out;
    std::string err;
    int status;
};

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

const std::string kValidInfo =
    "section 1\n"
    "  texture: \"abc\"\n"
    "  points: 1\n"
    "  elements: 1\n"
    "  x: 100 to 100\n"
    "  y: -50 to -50\n"
    "  z: 0 to 0\n"
    "  points with a coincident partner: 0\n";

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

const std::string kUsageHint = "Run 'ostrane-3dz --help' for more information.\n";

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
    {"to-json onto a full disk",
     {"to-json", "valid.3dz", "-o", "/dev/full"},
     nullptr,
     "",
     "/dev/full: Writing the file failed: No space left on device.\n",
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
    {"info of two files",
     {"info", "valid.3dz", "empty.3dz"},
     nullptr,
     "",
     "ostrane-3dz: The following argument was not expected: empty.3dz\n"
     "Run 'ostrane-3dz info --help' for more information.\n",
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

class Commands : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new ScratchFolder;
        WriteFixtures(folder_->path());
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static const std::filesystem::path& dir() { return folder_->path(); }
    static ScratchFolder* folder_;
};
ScratchFolder* Commands::folder_ = nullptr;

TEST_F(Commands, GiveTheirExactOutputAndStatus) {
    for (const CommandCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const auto result = RunProgram(kProgram, c.args, dir(),
                                       c.input ? dir() / c.input : std::filesystem::path());
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, c.status);
    }
}

// A file the load cannot open or read is refused in the load's own words.
TEST_F(Commands, CheckGivesTheLoadsMessageForFilesItCannotRead) {
    for (const char* name : {"missing.3dz", "folder.3dz"}) {
        SCOPED_TRACE(name);
        auto airfield = std::make_unique<Airfield>();
        const FileError e = LoadAirfieldFile((dir() / name).string(), *airfield);
        ASSERT_TRUE(e);
        const auto result = RunProgram(kProgram, {"check", name}, dir());
        EXPECT_EQ(result.out, std::string(name) + ": " + *e + "\n");
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 1);
    }
    EXPECT_EQ(RunProgram(kProgram, {"check", "missing.3dz"}, dir()).out,
              "missing.3dz: The file cannot be opened: No such file or directory.\n");
}

TEST_F(Commands, HelpDescribesTheProgramAndEachCommand) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--help"}, "Usage: ostrane-3dz [OPTIONS] SUBCOMMAND\n"},
        {{"check", "--help"}, "Usage: ostrane-3dz check [OPTIONS] FILE...\n"},
        {{"info", "-h"}, "Usage: ostrane-3dz info [OPTIONS] FILE\n"},
        {{"to-json", "--help"}, "Usage: ostrane-3dz to-json [OPTIONS] FILE\n"},
        {{"from-json", "--help"}, "Usage: ostrane-3dz from-json [OPTIONS] JSON\n"},
        {{"to-obj", "--help"}, "Usage: ostrane-3dz to-obj [OPTIONS] FILE\n"},
        {{"to-gltf", "--help"}, "Usage: ostrane-3dz to-gltf [OPTIONS] FILE\n"},
        {{"diff", "--help"}, "Usage: ostrane-3dz diff [OPTIONS] A B\n"},
    };
    for (const auto& [args, usage] : cases) {
        SCOPED_TRACE(args.front());
        const auto result = RunProgram(kProgram, args, dir());
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_NE(result.out.find(usage), std::string::npos) << result.out;
    }
    const std::string main = RunProgram(kProgram, {"--help"}, dir()).out;
    for (const char* command :
         {"check", "info", "to-json", "from-json", "to-obj", "to-gltf", "diff", "--version"})
        EXPECT_NE(main.find(std::string("  ") + command + " "), std::string::npos) << command;
    EXPECT_NE(RunProgram(kProgram, {"to-obj", "--help"}, dir()).out.find("OBJ z = -(plan y)"),
              std::string::npos);
}

TEST_F(Commands, OutputFilesHoldWhatStandardOutputWouldShow) {
    for (const char* command : {"to-json", "to-obj"}) {
        SCOPED_TRACE(command);
        const auto shown = RunProgram(kProgram, {command, "several.3dz"}, dir());
        const auto written = RunProgram(kProgram, {command, "several.3dz", "-o", "out.txt"}, dir());
        EXPECT_EQ(written.status, 0);
        EXPECT_EQ(written.out, "");
        EXPECT_EQ(written.err, shown.err);
        // A named OBJ names its material library, after the two comment lines.
        std::string expected = shown.out;
        if (command == std::string("to-obj")) {
            expected.insert(expected.find('\n', expected.find('\n') + 1) + 1,
                            "mtllib out.txt.mtl\n");
        }
        EXPECT_EQ(ReadWhole(dir() / "out.txt"), expected);
        EXPECT_FALSE(shown.out.empty());
        const auto dashed = RunProgram(kProgram, {command, "several.3dz", "-o", "-"}, dir());
        EXPECT_EQ(dashed.out, shown.out);
    }
}

// One material per texture name, in the order of first use, shared by the sections that name
// it; its image only when the images' extension is given and MTL can name it.
TEST_F(Commands, ToObjWritesItsMaterialLibraryBesideTheObj) {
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
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err,
              "materials.3dz: warning: the image \"two words.png\" cannot be named in an MTL "
              "file (a blank, \"#\", \"\\\" or a control character); its material has no "
              "map_Kd\n");
    EXPECT_EQ(ReadWhole(dir() / "field.mtl"),
              "# The materials of materials.3dz, written by ostrane-3dz: one for each texture "
              "name.\n"
              "newmtl t01_grass\n# texture \"grass\"\nKd 1 1 1\nmap_Kd grass.png\n"
              "newmtl t02_two_words\n# texture \"two words\"\nKd 1 1 1\n"
              "newmtl t03_\n# texture \"\"\nKd 1 1 1\n");
    EXPECT_EQ(ReadWhole(dir() / "field.obj"),
              "# materials.3dz as a Wavefront OBJ, written by ostrane-3dz.\n" + kObjHeader +
                  "mtllib field.mtl\n"
                  "o s01_grass\nusemtl t01_grass\no s02_two_words\nusemtl t02_two_words\n"
                  "o s03_grass\nusemtl t01_grass\no s04_\nusemtl t03_\n");
    // To standard output there is no library to name, nor one written.
    const auto shown = RunProgram(kProgram, {"to-obj", "materials.3dz"}, dir());
    EXPECT_EQ(shown.out.find("mtllib"), std::string::npos);
    EXPECT_NE(shown.out.find("usemtl t03_\n"), std::string::npos);
    // A library whose name has a blank cannot be named in the OBJ.
    const auto blank =
        RunProgram(kProgram, {"to-obj", "materials.3dz", "-o", "my field.obj"}, dir());
    EXPECT_EQ(blank.status, 0);
    EXPECT_EQ(blank.err,
              "materials.3dz: warning: the material library \"my field.mtl\" cannot be named in "
              "an OBJ file; it is not written\n");
    EXPECT_FALSE(std::filesystem::exists(dir() / "my field.mtl"));
    EXPECT_EQ(ReadWhole(dir() / "my field.obj").find("mtllib"), std::string::npos);
}

// .gltf is the JSON form, .glb the binary container, whatever the case of the extension; both
// hold the same document.
TEST_F(Commands, ToGltfChoosesItsFormByTheName) {
    for (const char* name : {"out.gltf", "OUT.GLTF", "out.Glb", "OUT.GLB"}) {
        SCOPED_TRACE(name);
        const auto result = RunProgram(kProgram, {"to-gltf", "valid.3dz", "-o", name}, dir());
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out + result.err, "");
        const std::string bytes = ReadWhole(dir() / name);
        const std::string ext = std::filesystem::path(name).extension().string();
        if (ext == ".gltf" || ext == ".GLTF") {
            EXPECT_EQ(bytes.substr(0, 2), "{\n");
            continue;
        }
        // "glTF", version 2, the whole length, then the JSON chunk.
        ASSERT_GT(bytes.size(), 20u);
        EXPECT_EQ(bytes.substr(0, 8), std::string("glTF\x02\0\0\0", 8));
        const auto length = static_cast<uint8_t>(bytes[8]) | static_cast<uint8_t>(bytes[9]) << 8;
        EXPECT_EQ(length, bytes.size());
        EXPECT_EQ(bytes.substr(16, 4), "JSON");
        EXPECT_NE(bytes.find("\"name\":\"s01_abc\""), std::string::npos);
    }
}

TEST_F(Commands, AStandardOutputThatCannotBeWrittenFails) {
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
        SCOPED_TRACE(args.front());
        const auto result = RunProgram(kProgram, args, dir(), {}, "/dev/full");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "ostrane-3dz: the output cannot be written.\n");
    }
}

TEST_F(Commands, FromJsonWritesTheFileThatToJsonCameFrom) {
    ASSERT_EQ(RunProgram(kProgram, {"to-json", "valid.3dz", "-o", "valid.json"}, dir()).status, 0);
    const auto back = RunProgram(kProgram, {"from-json", "valid.json", "-o", "back.3dz"}, dir());
    EXPECT_EQ(back.status, 0);
    EXPECT_EQ(back.out + back.err, "");
    EXPECT_EQ(ReadWhole(dir() / "back.3dz"), ReadWhole(dir() / "valid.3dz"));
    // From standard input, over an existing file.
    const auto piped =
        RunProgram(kProgram, {"from-json", "-", "-o", "back.3dz"}, dir(), dir() / "valid.json");
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(ReadWhole(dir() / "back.3dz"), ReadWhole(dir() / "valid.3dz"));
    // To standard output.
    const auto shown = RunProgram(kProgram, {"from-json", "valid.json", "-o", "-"}, dir());
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.err, "");
    EXPECT_TRUE(shown.out == ReadWhole(dir() / "valid.3dz"));
    EXPECT_FALSE(std::filesystem::exists(dir() / "-"));
}

}  // namespace
}  // namespace ostrane
