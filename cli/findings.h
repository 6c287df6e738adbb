// What ostrane-3dz reports about an airfield that the reader accepted: the facts `info` lists
// and the warnings `check` gives for what a valid file may hold that is suspicious.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/airfield.h"
#include "model/file3dz.h"

namespace ostrane::cli {

// "1 point", "2 points": a count with its noun, whose plural takes an "s".
std::string Counted(uint64_t n, const char* noun);

// Whether a corner names one of the points in use of its section.
bool NamesPoint(const SectionRec& sec, int corner);

// A file's bytes as read: the first ones, as many as the reader can ever consume, and the
// length of the whole, counted up to a limit so that an endless input ends too.
struct RawFile {
    std::vector<uint8_t> head;
    uint64_t length = 0;
    bool endless = false;  // the input went on past the limit; length is that limit
};

// The bytes of a valid file that the airfield does not carry, so that neither a save nor the
// JSON keeps them: non-zero bytes after a texture name's ending zero, and bytes after the last
// section.
struct LeftoverBytes {
    struct Name {
        int section;        // numbered from 1
        std::size_t from;   // offset of the first non-zero byte after the ending zero
        std::size_t count;  // non-zero bytes after the ending zero
    };
    std::vector<Name> names;
    uint64_t end = 0;       // where the last section ends
    uint64_t trailing = 0;  // bytes after it
    bool endless = false;
};

// Looks through a file that ReadAirfield accepted, with the layout it found there.
LeftoverBytes FindLeftoverBytes(const RawFile& file, const FileLayout& layout);

// One thing a valid file holds that is suspicious, of one kind and in one section.
struct Finding {
    // "name-bytes-after-zero", "bytes-after-last-section", "corner-outside-0-255",
    // "corner-beyond-points" or "point-not-finite".
    std::string kind;
    int section = 0;           // numbered from 1, as the editor does; 0 for the whole file
    std::vector<int> records;  // the elements or points concerned, numbered from 0
    std::string text;          // the warning, one line
};

// One finding for each kind of leftover bytes, in file order.
std::vector<Finding> LeftoverFindings(const LeftoverBytes& leftover);

// One finding for each section and kind: corners outside 0 to 255, corners at or above the
// section's point count, and points with a coordinate that is no finite number.
std::vector<Finding> ContentFindings(const Airfield& airfield);

// The mesh's findings that the kinds above do not cover, one for each section and kind, in the
// order of the kinds: degenerate and repeated triangles, points in no triangle or without a
// partner, drifted partners, partners apart in z, full lists and changes of grade beyond
// `grade_limit` percentage points. The kind is the editor's name joined by dashes
// ("drifted-partners"); the records are the points or elements named.
std::vector<Finding> MeshFindings(const Airfield& airfield, double grade_limit);

// The findings' lines.
std::vector<std::string> LeftoverWarnings(const LeftoverBytes& leftover);
std::vector<std::string> ContentWarnings(const Airfield& airfield);

// The totals of `check`'s verdict: "3 sections, 136 points, 120 elements".
std::string Totals(const Airfield& airfield);

// What info tells of a section: the bounds of x, y and z over the points whose x, y and z are
// finite, how many those are, and how many points share their plan position with another.
struct SectionFacts {
    int finite = 0;
    PointRec low{}, high{};  // x, y and z only; meaningless when `finite` is 0
    int coincident = 0;
};
SectionFacts FactsOf(const SectionRec& sec);

// Per section: its number (from 1), texture, counts and facts.
std::string SectionsInfo(const Airfield& airfield);

}  // namespace ostrane::cli
