// What the editor must show and write at each step of the end-to-end test, worked out on its own:
// a small reader of the file format and the plan view's mapping as the README gives it, written
// here without the editor's code, so that a fault in the editor's reader, writer or transform
// shows as a difference. Screenshots are checked against it.
//
//   point FILE SECTION K              surface pixel "sx sy" of point K in the view a load opens
//   view SHOT LEFT TOP FILE SECTION [K TX TY]
//                                     the surface, its top-left corner at screen pixel (LEFT,
//                                     TOP), shows the section's point markers where they belong
//                                     in the view a load opens, and no marker anywhere else; with
//                                     K, the points lying on point K are shown at pixel (TX, TY)
//   moved FILE SAVED SECTION K TX TY  SAVED holds FILE's bytes, except that the points lying on
//                                     point K (K and its partner) now lie at the world position
//                                     of surface pixel (TX, TY) in the view a load opens
//   shifted FILE SAVED SECTION COUNT  SAVED holds FILE's bytes, except that COUNT points of the
//                                     section lie elsewhere, all moved by the same displacement
//   blank SHOT LEFT TOP               the surface shows nothing but its background
//   same SHOT1 SHOT2 LEFT TOP WIDTH HEIGHT
//                                     the two screenshots agree in that rectangle
//   zoomed SHOT LEFT TOP FILE SECTION K NOTCHES
//                                     after NOTCHES wheel notches away from the user with the
//                                     cursor on point K in the view a load opens, point K is
//                                     still under the cursor and the surface shows the section's
//                                     markers where they now belong
//
// Screenshots are binary PPM files. The exit status is 0 when a check holds, 1 when it does not
// (with the reason on stderr) and 2 for a usage error.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// pic_airfield is 9375 twips square: 625 pixels. A load opens it at zoom 3000 with the world
// origin at its centre: 312.5, rounded half to even.
constexpr int kSurfaceSize = 625;
constexpr double kHalf = kSurfaceSize / 2.0;
constexpr int kLoadZoom = 3000;
constexpr int kLoadOrigin = 312;
// One wheel notch away from the user zooms in as "Zoom +" does: 500 world units less.
constexpr int kZoomStep = 500;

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
// A dragged point lies where the release puts it to within this many world units; half a
// pixel of the view a load opens is 4.8.
constexpr double kWorldTolerance = 0.01;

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

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot read " + path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// ---- The file, as the README describes it: little-endian fields, a section count, then each
// section's 256-byte name, point count, points of five floats (y, z, x, u, v), element count and
// elements of three 16-bit corners.

struct Point {
    float x, y;
    size_t at;  // the offset of the point's 20 bytes in the file
};

struct File {
    std::string bytes;
    std::vector<std::vector<Point>> sections;
};

File ReadFile(const std::string& path) {
    File file{ReadBytes(path), {}};
    size_t pos = 0;
    auto need = [&](size_t n) {
        if (file.bytes.size() - pos < n) Fail(path + ": ends early at byte " + std::to_string(pos));
    };
    auto u32 = [&]() {
        need(4);
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<unsigned char>(file.bytes[pos + i]);
        pos += 4;
        return v;
    };
    auto f32 = [&]() {
        const uint32_t bits = u32();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    };
    auto count = [&](uint32_t most) {
        const auto n = static_cast<int32_t>(u32());
        if (n < 0 || static_cast<uint32_t>(n) > most) Fail(path + ": a count out of range");
        return n;
    };
    const int numsections = count(65);
    for (int s = 0; s < numsections; ++s) {
        need(256);
        pos += 256;
        std::vector<Point>& points = file.sections.emplace_back();
        const int numpoints = count(256);
        for (int k = 0; k < numpoints; ++k) {
            Point p{};
            p.at = pos;
            p.y = f32();
            f32();  // z
            p.x = f32();
            f32();  // u
            f32();  // v
            points.push_back(p);
        }
        const int numelements = count(256);
        need(6 * static_cast<size_t>(numelements));
        pos += 6 * static_cast<size_t>(numelements);
    }
    return file;
}

const std::vector<Point>& Section(const File& file, int s) {
    if (s < 0 || static_cast<size_t>(s) >= file.sections.size()) {
        Fail("no section " + std::to_string(s));
    }
    return file.sections[s];
}

const Point& PointOf(const std::vector<Point>& sec, int k) {
    if (k < 0 || static_cast<size_t>(k) >= sec.size()) Fail("no point " + std::to_string(k));
    return sec[k];
}

// The points that lie exactly on point K, K included.
std::vector<int> Lying(const std::vector<Point>& sec, int k) {
    const Point& on = PointOf(sec, k);
    std::vector<int> out;
    for (size_t i = 0; i < sec.size(); ++i) {
        if (sec[i].x == on.x && sec[i].y == on.y) out.push_back(static_cast<int>(i));
    }
    return out;
}

// ---- The plan view: sx = x / zoom * (width / 2) + xorigin, sy = yorigin - y / zoom *
// (height / 2), rounded half to even; and back for the mouse.

struct View {
    int zoom = kLoadZoom, xorigin = kLoadOrigin, yorigin = kLoadOrigin;
};

std::pair<int, int> Pixel(float x, float y, const View& v) {
    return {static_cast<int>(std::nearbyint(double{x} / v.zoom * kHalf + v.xorigin)),
            static_cast<int>(std::nearbyint(v.yorigin - double{y} / v.zoom * kHalf))};
}

std::pair<double, double> World(int sx, int sy, const View& v) {
    return {(sx - v.xorigin) / kHalf * v.zoom, (v.yorigin - sy) / kHalf * v.zoom};
}

// Zooming about a cursor pixel keeps the world under it in place.
View ZoomedAbout(const View& v, int zoom, int cx, int cy) {
    const double ratio = static_cast<double>(v.zoom) / zoom;
    return {zoom, static_cast<int>(std::nearbyint(cx - (cx - v.xorigin) * ratio)),
            static_cast<int>(std::nearbyint(cy + (v.yorigin - cy) * ratio))};
}

// ---- Screenshots

// Binary PPM as screenshot tools write it: "P6", width, height, maximum value, each perhaps
// preceded by comments, then the samples.
Image ReadPpm(const std::string& path) {
    const std::string bytes = ReadBytes(path);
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

// The surface shows a marker at each centre, and no marker elsewhere.
int CheckMarkers(const Image& shot, int left, int top,
                 const std::vector<std::pair<int, int>>& centres) {
    RequireSurfaceOnScreen(shot, left, top);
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

std::vector<std::pair<int, int>> Centres(const std::vector<Point>& sec, const View& v) {
    std::vector<std::pair<int, int>> out;
    for (const Point& p : sec)
        out.push_back(Pixel(p.x, p.y, v));
    return out;
}

// ---- Commands

int PointCommand(char** args) {
    const File file = ReadFile(args[0]);
    const Point& p = PointOf(Section(file, ToInt(args[1])), ToInt(args[2]));
    const auto [sx, sy] = Pixel(p.x, p.y, View());
    std::printf("%d %d\n", sx, sy);
    return 0;
}

int ViewCommand(int count, char** args) {
    const File file = ReadFile(args[3]);
    const std::vector<Point>& sec = Section(file, ToInt(args[4]));
    std::vector<std::pair<int, int>> centres = Centres(sec, View());
    if (count == 8) {
        for (int k : Lying(sec, ToInt(args[5])))
            centres[k] = {ToInt(args[6]), ToInt(args[7])};
    }
    return CheckMarkers(ReadPpm(args[0]), ToInt(args[1]), ToInt(args[2]), centres);
}

// The markers of a section as a view of the given zoom and origins shows them: what the window
// must show after a command chose that view.
int FittedCommand(char** args) {
    const File file = ReadFile(args[3]);
    View v;
    v.zoom = ToInt(args[5]);
    v.xorigin = ToInt(args[6]);
    v.yorigin = ToInt(args[7]);
    const std::vector<Point>& sec = Section(file, ToInt(args[4]));
    return CheckMarkers(ReadPpm(args[0]), ToInt(args[1]), ToInt(args[2]), Centres(sec, v));
}

int MovedCommand(char** args) {
    const File before = ReadFile(args[0]);
    const File after = ReadFile(args[1]);
    const int s = ToInt(args[2]);
    const std::vector<Point>& sec = Section(before, s);
    const std::vector<int> pair = Lying(sec, ToInt(args[3]));
    if (pair.size() != 2) Fail("point " + std::string(args[3]) + " has no single partner");
    if (after.bytes.size() != before.bytes.size()) {
        Fail("the saved file has " + std::to_string(after.bytes.size()) + " bytes, not " +
             std::to_string(before.bytes.size()));
    }
    // Every byte stays but the x and y of the pair: bytes 0 to 3 (y) and 8 to 11 (x) of each.
    std::vector<bool> moved(before.bytes.size(), false);
    for (int k : pair) {
        for (size_t i = 0; i < 4; ++i)
            moved[sec[k].at + i] = moved[sec[k].at + 8 + i] = true;
    }
    for (size_t i = 0; i < before.bytes.size(); ++i) {
        if (!moved[i] && before.bytes[i] != after.bytes[i]) {
            Fail("byte " + std::to_string(i) + " of the saved file changed");
        }
    }
    const auto [wx, wy] = World(ToInt(args[4]), ToInt(args[5]), View());
    for (int k : pair) {
        const Point& p = Section(after, s)[k];
        if (std::fabs(p.x - wx) > kWorldTolerance || std::fabs(p.y - wy) > kWorldTolerance) {
            char text[160];
            std::snprintf(text, sizeof text, "point %d lies at (%.4f, %.4f), not at (%.4f, %.4f)",
                          k, p.x, p.y, wx, wy);
            Fail(text);
        }
    }
    return 0;
}

int BlankCommand(char** args) {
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

int ZoomedCommand(char** args) {
    const File file = ReadFile(args[3]);
    const std::vector<Point>& sec = Section(file, ToInt(args[4]));
    const Point& p = PointOf(sec, ToInt(args[5]));
    const auto [cx, cy] = Pixel(p.x, p.y, View());
    const int notches = ToInt(args[6]);
    if (notches <= 0 || kLoadZoom - notches * kZoomStep < kZoomStep) Fail("notches out of range");
    View v;
    for (int i = 0; i < notches; ++i)
        v = ZoomedAbout(v, v.zoom - kZoomStep, cx, cy);
    const auto [sx, sy] = Pixel(p.x, p.y, v);
    if (std::abs(sx - cx) > 1 || std::abs(sy - cy) > 1) {
        Fail("point " + std::string(args[5]) + " moves from the cursor at " + Where(cx, cy) +
             " to " + Where(sx, sy));
    }
    return CheckMarkers(ReadPpm(args[0]), ToInt(args[1]), ToInt(args[2]), Centres(sec, v));
}

int SameCommand(char** args) {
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

}  // namespace

int ShiftedCommand(char** args) {
    const File before = ReadFile(args[0]);
    const File after = ReadFile(args[1]);
    const int s = ToInt(args[2]);
    const std::vector<Point>& was = Section(before, s);
    const std::vector<Point>& now = Section(after, s);
    if (after.bytes.size() != before.bytes.size() || now.size() != was.size())
        Fail("the saved file is not the same size");
    std::vector<bool> may_change(before.bytes.size(), false);
    int moved = 0;
    double dx = 0, dy = 0;
    for (size_t k = 0; k < was.size(); ++k) {
        if (was[k].x == now[k].x && was[k].y == now[k].y) continue;
        const double mx = double{now[k].x} - was[k].x, my = double{now[k].y} - was[k].y;
        if (moved++ == 0) {
            dx = mx;
            dy = my;
        } else if (std::fabs(mx - dx) > kWorldTolerance || std::fabs(my - dy) > kWorldTolerance) {
            char text[160];
            std::snprintf(text, sizeof text, "point %zu moved by (%.4f, %.4f), not (%.4f, %.4f)", k,
                          mx, my, dx, dy);
            Fail(text);
        }
        for (size_t i = 0; i < 4; ++i)
            may_change[was[k].at + i] = may_change[was[k].at + 8 + i] = true;
    }
    if (moved != ToInt(args[3]))
        Fail(std::to_string(moved) + " points moved, not " + std::string(args[3]));
    for (size_t i = 0; i < before.bytes.size(); ++i) {
        if (!may_change[i] && before.bytes[i] != after.bytes[i])
            Fail("byte " + std::to_string(i) + " of the saved file changed");
    }
    return 0;
}

int main(int argc, char** argv) {
    const std::string command = argc >= 2 ? argv[1] : "";
    const int count = argc - 2;
    char** args = argv + 2;
    if (command == "point" && count == 3) return PointCommand(args);
    if (command == "view" && (count == 5 || count == 8)) return ViewCommand(count, args);
    if (command == "moved" && count == 6) return MovedCommand(args);
    if (command == "fitted" && count == 8) return FittedCommand(args);
    if (command == "shifted" && count == 4) return ShiftedCommand(args);
    if (command == "blank" && count == 3) return BlankCommand(args);
    if (command == "same" && count == 6) return SameCommand(args);
    if (command == "zoomed" && count == 7) return ZoomedCommand(args);
    std::fprintf(stderr, "usage: see the head of e2e_helper.cpp\n");
    return 2;
}
