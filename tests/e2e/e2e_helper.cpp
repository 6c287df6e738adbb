// What the editor must show and write at each step of the end-to-end test, worked out with the
// editor's own reader, writer and transform, and checks of screenshots against it.
//
//   point FILE SECTION K              surface pixel "sx sy" of point K in the view a load opens
//   drag FILE SECTION K PX PY TX TY OUT
//                                     writes to OUT the airfield of FILE after a drag that picks
//                                     at surface pixel (PX, PY), which must hit point K and its
//                                     partner, and lets go at (TX, TY)
//   blank SHOT LEFT TOP               the surface, its top-left corner at screen pixel (LEFT, TOP),
//                                     shows nothing but its background
//   view SHOT LEFT TOP FILE SECTION   the surface shows the section's point markers where they
//                                     belong, and no marker anywhere else
//   same SHOT1 SHOT2 LEFT TOP WIDTH HEIGHT
//                                     the two screenshots agree in that rectangle
//   zoomed SHOT LEFT TOP FILE SECTION K NOTCHES
//                                     after NOTCHES wheel notches (positive away from the user)
//                                     with the cursor on point K in the view a load opens, point
//                                     K is still under the cursor, the zoom has changed and the
//                                     surface shows the section's markers where they now belong
//
// Screenshots are binary PPM files. The exit status is 0 when a check holds, 1 when it does not
// (with the reason on stderr) and 2 for a usage error.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/airfield.h"
#include "model/airfield_file.h"
#include "model/edits.h"
#include "model/file3dz.h"
#include "view/transform.h"
#include "view/view_steps.h"
#include "view/view_zoom.h"

namespace {

using ostrane::Airfield;

using ostrane::kLoadZoom;

// pic_airfield is 9375 twips square: 625 pixels. A load opens it at kLoadZoom with the world
// origin at its centre.
constexpr int kSurfaceSize = 625;
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
constexpr Rgb kBackground{192, 255, 192};
constexpr Rgb kMarker{255, 0, 0};

// A red marker is a disc of radius 2.5 pixels; triangle sides cross it, so only part of it
// stays red. Every red pixel lies within this distance of a marker's centre.
constexpr int kMarkerReach = 2;
constexpr int kMinRedPerMarker = 4;

struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(1);
}

int ToInt(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0') {
        std::fprintf(stderr, "not a number: %s\n", text);
        std::exit(2);
    }
    return static_cast<int>(value);
}

std::unique_ptr<Airfield> Load(const std::string& path) {
    auto airfield = std::make_unique<Airfield>();
    if (ostrane::FileError error = ostrane::LoadAirfieldFile(path, *airfield)) {
        Fail(path + ": " + *error);
    }
    return airfield;
}

const ostrane::SectionRec& Section(const Airfield& airfield, int s) {
    if (s < 0 || s >= airfield.numsections) Fail("no section " + std::to_string(s));
    return airfield.sections[s];
}

// The view just after a load.
ostrane::ViewFrame LoadedView() {
    const int16_t origin = ostrane::CentreOrigin(static_cast<float>(kSurfaceSize));
    return {kLoadZoom, origin, origin, kSurfaceSize, kSurfaceSize};
}

std::pair<int, int> SurfacePixel(const ostrane::PointRec& p,
                                 const ostrane::ViewFrame& frame = LoadedView()) {
    const auto s = ostrane::WorldToSurface(p.x, p.y, frame);
    if (!s) Fail("a point has no surface position");
    return {static_cast<int>(s->x), static_cast<int>(s->y)};
}

ostrane::WorldPoint World(int sx, int sy) {
    return ostrane::SurfaceToWorld(static_cast<float>(sx), static_cast<float>(sy), LoadedView());
}

// Binary PPM as screenshot tools write it: "P6", width, height, maximum value, each perhaps
// preceded by comments, then the samples.
Image ReadPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    size_t pos = 0;
    auto field = [&]() -> long {
        while (pos < bytes.size()) {
            if (bytes[pos] == '#') {
                while (pos < bytes.size() && bytes[pos] != '\n')
                    ++pos;
            } else if (std::isspace(static_cast<unsigned char>(bytes[pos]))) {
                ++pos;
            } else {
                break;
            }
        }
        long value = 0;
        bool any = false;
        while (pos < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[pos]))) {
            value = value * 10 + (bytes[pos++] - '0');
            any = true;
            if (value > 1'000'000) return -1;
        }
        return any ? value : -1;
    };
    if (bytes.compare(0, 2, "P6") != 0) Fail(path + ": not a binary PPM file");
    pos = 2;
    const long width = field(), height = field(), maxval = field();
    if (width <= 0 || height <= 0 || (maxval != 255 && maxval != 65535)) {
        Fail(path + ": unexpected PPM header");
    }
    ++pos;  // the single blank before the samples
    const size_t sample = maxval == 255 ? 1 : 2;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (bytes.size() < pos + count * 3 * sample) Fail(path + ": PPM file too short");
    Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(count);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data() + pos);
    for (size_t i = 0; i < count; ++i) {
        // A 16-bit sample is big-endian: its first byte is the 8-bit value.
        const unsigned char* s = data + i * 3 * sample;
        image.pixels[i] = {s[0], s[sample], s[2 * sample]};
    }
    return image;
}

std::string Where(int x, int y) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d)", x, y);
    return text;
}

void RequireSurfaceOnScreen(const Image& shot, int left, int top) {
    if (!shot.Contains(left - 1, top - 1) ||
        !shot.Contains(left + kSurfaceSize, top + kSurfaceSize)) {
        Fail("the surface at " + Where(left, top) + " does not fit on the screen");
    }
}

int Point(char** args) {
    const auto airfield = Load(args[0]);
    const ostrane::SectionRec& sec = Section(*airfield, ToInt(args[1]));
    const int k = ToInt(args[2]);
    if (k < 0 || k >= sec.numpoints) Fail("no point " + std::to_string(k));
    const auto [sx, sy] = SurfacePixel(sec.points[k]);
    std::printf("%d %d\n", sx, sy);
    return 0;
}

// The drag as the user makes it, by the editor's own pick and move: the press must pick point K
// and the point lying on it, and only them; the release leaves both at the cursor.
int Drag(char** args) {
    auto airfield = Load(args[0]);
    const int s = ToInt(args[1]);
    const int k = ToInt(args[2]);
    Section(*airfield, s);
    ostrane::SectionRec& sec = airfield->sections[s];
    const ostrane::WorldPoint press = World(ToInt(args[3]), ToInt(args[4]));
    const ostrane::WorldPoint release = World(ToInt(args[5]), ToInt(args[6]));
    int hits = 0;
    for (int i = 0; i < sec.numpoints; ++i)
        hits += ostrane::PointHit(sec.points[i], press.x, press.y);
    ostrane::DragPoints drag;
    ostrane::PickDragPoints(sec, press.x, press.y, true, drag);
    if (hits != 2 || drag.dragpt != k || drag.dragpt2 == -1) {
        Fail("the press does not pick point " + std::to_string(k) + " and one partner");
    }
    ostrane::MoveDragPoints(sec, drag, release.x, release.y);
    std::vector<uint8_t> bytes;
    if (ostrane::FileError error = ostrane::WriteAirfield(*airfield, bytes)) Fail(*error);
    std::ofstream out(args[7], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) Fail(std::string("cannot write ") + args[7]);
    return 0;
}

int Blank(char** args) {
    const Image shot = ReadPpm(args[0]);
    const int left = ToInt(args[1]), top = ToInt(args[2]);
    RequireSurfaceOnScreen(shot, left, top);
    for (int y = 0; y < kSurfaceSize; ++y) {
        for (int x = 0; x < kSurfaceSize; ++x) {
            if (!(shot.At(left + x, top + y) == kBackground)) {
                Fail("surface pixel " + Where(x, y) + " is not the background");
            }
        }
    }
    // The pixels just outside belong to the window, not to the surface.
    if (shot.At(left - 1, top - 1) == kBackground ||
        shot.At(left + kSurfaceSize, top + kSurfaceSize) == kBackground) {
        Fail("the background reaches beyond the surface's corners: the surface is elsewhere");
    }
    return 0;
}

// The surface shows the section's markers as drawn in the frame, and no marker elsewhere.
int CheckMarkers(const Image& shot, int left, int top, const ostrane::SectionRec& sec,
                 const ostrane::ViewFrame& frame) {
    RequireSurfaceOnScreen(shot, left, top);
    std::vector<std::pair<int, int>> centres;
    for (int k = 0; k < sec.numpoints; ++k)
        centres.push_back(SurfacePixel(sec.points[k], frame));

    std::string problems;
    for (size_t k = 0; k < centres.size(); ++k) {
        const auto [cx, cy] = centres[k];
        int red = 0;
        for (int y = cy - 2; y <= cy + 2; ++y) {
            for (int x = cx - 2; x <= cx + 2; ++x) {
                red += x >= 0 && y >= 0 && x < kSurfaceSize && y < kSurfaceSize &&
                       shot.At(left + x, top + y) == kMarker;
            }
        }
        if (red < kMinRedPerMarker) {
            problems += "no marker for point " + std::to_string(k) + " at " + Where(cx, cy) + " (" +
                        std::to_string(red) + " red pixels)\n";
        }
    }
    int stray = 0;
    for (int y = 0; y < kSurfaceSize; ++y) {
        for (int x = 0; x < kSurfaceSize; ++x) {
            if (!(shot.At(left + x, top + y) == kMarker)) continue;
            const bool near = std::any_of(centres.begin(), centres.end(), [&](const auto& c) {
                return std::abs(c.first - x) <= kMarkerReach &&
                       std::abs(c.second - y) <= kMarkerReach;
            });
            if (!near && stray++ < 5)
                problems += "red pixel away from any point at " + Where(x, y) + "\n";
        }
    }
    if (!problems.empty()) Fail(problems);
    return 0;
}

int View(char** args) {
    const auto airfield = Load(args[3]);
    return CheckMarkers(ReadPpm(args[0]), ToInt(args[1]), ToInt(args[2]),
                        Section(*airfield, ToInt(args[4])), LoadedView());
}

// Each notch zooms as the buttons do, about the cursor.
int Zoomed(char** args) {
    const auto airfield = Load(args[3]);
    const ostrane::SectionRec& sec = Section(*airfield, ToInt(args[4]));
    const int k = ToInt(args[5]);
    if (k < 0 || k >= sec.numpoints) Fail("no point " + std::to_string(k));
    const auto [cx, cy] = SurfacePixel(sec.points[k]);
    ostrane::ViewFrame frame = LoadedView();
    const int notches = ToInt(args[6]);
    for (int i = 0; i < std::abs(notches); ++i) {
        const int16_t zoom =
            notches > 0 ? ostrane::ZoomedIn(frame.zoom) : ostrane::ZoomedOut(frame.zoom);
        frame = ostrane::ZoomAbout(frame, zoom, static_cast<float>(cx), static_cast<float>(cy));
    }
    if (frame.zoom == LoadedView().zoom) Fail("the notches do not change the zoom");
    const auto [sx, sy] = SurfacePixel(sec.points[k], frame);
    if (std::abs(sx - cx) > 1 || std::abs(sy - cy) > 1) {
        Fail("point " + std::to_string(k) + " moves from the cursor at " + Where(cx, cy) + " to " +
             Where(sx, sy));
    }
    return CheckMarkers(ReadPpm(args[0]), ToInt(args[1]), ToInt(args[2]), sec, frame);
}

int Same(char** args) {
    const Image a = ReadPpm(args[0]);
    const Image b = ReadPpm(args[1]);
    const int left = ToInt(args[2]), top = ToInt(args[3]);
    const int width = ToInt(args[4]), height = ToInt(args[5]);
    if (!a.Contains(left, top) || !a.Contains(left + width - 1, top + height - 1) ||
        a.width != b.width || a.height != b.height) {
        Fail("the rectangle does not lie on both screenshots");
    }
    int differ = 0;
    std::string first;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            if (a.At(x, y) == b.At(x, y)) continue;
            if (differ++ == 0) first = Where(x, y);
        }
    }
    if (differ > 0) Fail(std::to_string(differ) + " pixels differ, the first at " + first);
    return 0;
}

struct Command {
    const char* name;
    int args;
    int (*run)(char** args);
};

constexpr Command kCommands[] = {
    {"point", 3, Point}, {"drag", 8, Drag}, {"blank", 3, Blank},
    {"view", 5, View},   {"same", 6, Same}, {"zoomed", 7, Zoomed},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2) {
        for (const Command& command : kCommands) {
            if (std::string(argv[1]) == command.name && argc - 2 == command.args) {
                return command.run(argv + 2);
            }
        }
    }
    std::fprintf(stderr, "usage: see the head of e2e_helper.cpp\n");
    return 2;
}
