// What may be wrong with a section's mesh although the file is valid: corners that name no
// point, points that are no number, triangles that cannot be seen, points that belong to
// nothing, partners that have drifted apart, full lists, and sudden changes of grade. Each
// finding names its section (from 1) and its records (0-based, as the lists number them).
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "model/airfield.h"

namespace ostrane {

enum class ProblemKind {
    CornerNotAPoint,   // an element's corner names no point in use
    NotANumber,        // a point with a coordinate that is no finite number
    Degenerate,        // a triangle with two equal corners or no area
    SameCorners,       // two triangles with the same three corners
    InNoTriangle,      // a point no element names
    NoPartner,         // a point with no other point on the same spot
    DriftedPartners,   // two points close enough to be one vertex but not on one spot
    PartnersApartInZ,  // two points on one spot at different heights
    PointsFull,        // the section holds 256 points
    ElementsFull,      // the section holds 256 elements
    GradeChange,       // neighbouring triangles whose grades differ by more than the limit
};

struct Problem {
    ProblemKind kind;
    int section = 0;            // numbered from 1
    std::vector<int> points;    // 0-based, ascending
    std::vector<int> elements;  // 0-based, ascending
    std::string text;           // one short sentence
};

// The neighbouring triangles whose grades differ by more than this many percentage points.
inline constexpr double kDefaultGradeLimit = 2.0;

// What the checks find in one section (`index` 0-based), in the order of the kinds above and
// then of the records. `grade_limit` in percentage points; a limit that is no number or below 0
// finds no grade changes.
std::vector<Problem> SectionProblems(const SectionRec& sec, int index,
                                     double grade_limit = kDefaultGradeLimit);

// Every section's findings, section by section.
std::vector<Problem> AirfieldProblems(const Airfield& field,
                                      double grade_limit = kDefaultGradeLimit);

// A short name of the kind, for lists and scripts: "corner not a point", "drifted partners".
const char* KindName(ProblemKind kind);

// The steepest grade of the plane through the element's three corners (their x, y and z), in
// percent: 100 times the length of the plane's gradient (a rise of 1 over a run of 100 is 1
// percent). Nothing for a corner that names no point in use or is no finite number, or corners
// that lie on one line in the plan (the plane has no gradient there).
std::optional<double> GradePercent(const SectionRec& sec, const ElementRec& el);

// Whether an element's outline may be drawn at all: every corner names a point in use whose x
// and y are finite numbers. Inline, as the plan view asks it of every triangle it fills.
inline bool ElementDrawable(const SectionRec& sec, int element) {
    if (element < 0 || element >= std::clamp(sec.numelements, 0, kMaxElements)) return false;
    const ElementRec& el = sec.elements[element];
    const int points = std::clamp(sec.numpoints, 0, kMaxPoints);
    for (const int16_t c : {el.p1, el.p2, el.p3}) {
        if (c < 0 || c >= points) return false;
        if (!std::isfinite(sec.points[c].x) || !std::isfinite(sec.points[c].y)) return false;
    }
    return true;
}

}  // namespace ostrane
