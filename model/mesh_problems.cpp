/*
 * Checks the mesh of an airfield section and reports what is wrong with it as a list of findings,
 * each with a sentence to show. SectionProblems builds one Finder per section, runs its checks one
 * after another and takes the list; AirfieldProblems joins the lists of the sections in use. The
 * checks only read the section and share nothing but the growing list, so the order of the calls
 * decides the order of the findings. Checks that index points by corner first test that the corner
 * names a point in use, and those that work in the plan leave out points without a finite x and y.
 */
#include "model/mesh_problems.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

#include "model/edits.h"
#include "model/numbers.h"

namespace ostrane {

namespace {

// A stored count may lie outside the range: a negative one reads as an empty list and one above
// the limit as a full one. Loops bounded by this stay within the local arrays of kMaxPoints
// entries.
int PointsInUse(const SectionRec& sec) {
    return std::clamp(sec.numpoints, 0, kMaxPoints);
}

int ElementsInUse(const SectionRec& sec) {
    return std::clamp(sec.numelements, 0, kMaxElements);
}

// Corners are signed, so a negative one has to be refused as well as one at or past the count.
// With no points in use, no corner passes.
bool NamesPoint(const SectionRec& sec, int16_t corner) {
    return corner >= 0 && corner < PointsInUse(sec);
}

// Covers the map coordinates u and v too, so a point can fail here and still take part in the plan
// checks, which ask PlanFinite.
bool AllFinite(const PointRec& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.u) &&
           std::isfinite(p.v);
}

bool PlanFinite(const PointRec& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

std::array<int16_t, 3> CornersOf(const ElementRec& el) {
    return {el.p1, el.p2, el.p3};
}

// The precondition for indexing sec.points with an element's corners; Degenerates, Grades and
// GradePercent test it first.
bool CornersNamePoints(const SectionRec& sec, const ElementRec& el) {
    return NamesPoint(sec, el.p1) && NamesPoint(sec, el.p2) && NamesPoint(sec, el.p3);
}

std::string Num(int n) {
    return std::to_string(n);
}

// Sorts the items by bytes `lowest` to `lowest + count - 1` of their keys, one stable counting
// pass per byte from the lowest; items already in order by the bytes below keep it. The sides
// and neighbours of a section take two passes so, where a comparison sort takes many more steps.
template <typename Item, typename KeyOf>
void SortByBytes(std::vector<Item>& items, KeyOf key, int lowest, int count) {
    // Scratch space of equal size: each pass that moves items writes them here and then swaps, so
    // the result ends up in `items` after any number of passes.
    std::vector<Item> sorted(items.size());
    for (int b = lowest; b < lowest + count; ++b) {
        const int shift = 8 * b;
        // One entry more than there are byte values: the count of byte v goes to entry v + 1, so
        // that the sums below turn entry v into the first place for v. An empty list matches the
        // test for equal bytes and skips the pass.
        std::array<std::size_t, 257> at{};
        for (const Item& item : items)
            ++at[((key(item) >> shift) & 0xFF) + 1];
        // A byte that is the same in every key changes no order.
        if (std::find(at.begin(), at.end(), items.size()) != at.end()) continue;
        // Bytes 5, 3, 5 count as at[4] = 1 and at[6] = 2; summed, at[3] = 0 and at[5] = 1, so the
        // 3 goes to place 0 and the fives to places 1 and 2.
        for (std::size_t v = 1; v < at.size(); ++v)
            at[v] += at[v - 1];
        // Going forward through the items and advancing the place after each write keeps equal
        // bytes in their earlier order, on which the next higher byte's pass relies.
        for (const Item& item : items)
            sorted[at[(key(item) >> shift) & 0xFF]++] = item;
        items.swap(sorted);
    }
}

// The key function for lists whose items are their own sort keys, as the packed sides and pairs in
// Grades are.
uint32_t Itself(uint32_t key) {
    return key;
}

// Collects the findings of one section. It holds the section by reference, so the section must
// outlive it, and numbers it from 1 while points and elements stay 0-based.
class Finder {
  public:
    Finder(const SectionRec& sec, int index) : sec_(sec), section_(index + 1) {}

    void Add(ProblemKind kind, std::vector<int> points, std::vector<int> elements,
             std::string text) {
        found_.push_back({kind, section_, std::move(points), std::move(elements), std::move(text)});
    }

    void Corners() {
        for (int e = 0; e < ElementsInUse(sec_); ++e) {
            const ElementRec& el = sec_.elements[e];
            const char* names[] = {"p1", "p2", "p3"};
            const auto corners = CornersOf(el);
            for (int c = 0; c < 3; ++c) {
                if (NamesPoint(sec_, corners[c])) continue;
                Add(ProblemKind::CornerNotAPoint, {}, {e},
                    "Element " + Num(e) + "'s corner " + names[c] + " names point " +
                        Num(corners[c]) + ", but the section's points are 0 to " +
                        Num(PointsInUse(sec_) - 1) + ".");
                // One finding per element is enough: the first bad corner is named and the others
                // are passed over.
                break;
            }
        }
    }

    void NotNumbers() {
        for (int i = 0; i < PointsInUse(sec_); ++i) {
            if (AllFinite(sec_.points[i])) continue;
            Add(ProblemKind::NotANumber, {i}, {},
                "Point " + Num(i) + " has a coordinate that is no finite number.");
        }
    }

    void Degenerates() {
        for (int e = 0; e < ElementsInUse(sec_); ++e) {
            const ElementRec& el = sec_.elements[e];
            // An element with a corner that names no point is already reported by Corners, and its
            // corners must not be used as indexes.
            if (!CornersNamePoints(sec_, el)) continue;
            if (el.p1 == el.p2 || el.p2 == el.p3 || el.p1 == el.p3) {
                Add(ProblemKind::Degenerate, {}, {e},
                    "Element " + Num(e) + " has two equal corners.");
                // Equal corners also give an area of zero, so going on would report the same
                // element twice.
                continue;
            }
            const PointRec &a = sec_.points[el.p1], &b = sec_.points[el.p2],
                           &c = sec_.points[el.p3];
            if (!PlanFinite(a) || !PlanFinite(b) || !PlanFinite(c)) continue;
            // Twice the signed area in the plan; z plays no part, so an upright triangle counts as
            // having none. Corners (0,0), (1,1), (2,2) give 1 * 2 - 1 * 2 = 0. The sign tells only
            // the winding, and the comparison with zero has no tolerance: a very thin triangle
            // passes.
            const double area = (double{b.x} - a.x) * (double{c.y} - a.y) -
                                (double{b.y} - a.y) * (double{c.x} - a.x);
            if (area == 0) {
                Add(ProblemKind::Degenerate, {}, {e},
                    "Element " + Num(e) + " has no area: its corners lie on one line.");
            }
        }
    }

    // Each element's corners in ascending order as one key, the element's number below them:
    // sorted, equal corners lie side by side, the first element of each run first.
    void SameCorners() {
        // The corners are compared as numbers and need not name points, so two elements that share
        // the same bad corner numbers are found as well.
        const int n = ElementsInUse(sec_);
        std::array<uint64_t, kMaxElements> keyed;
        for (int e = 0; e < n; ++e) {
            auto c = CornersOf(sec_.elements[e]);
            // Sorting makes the comparison blind to winding and to the starting corner: (3, 1, 2)
            // and (2, 3, 1) both become 1, 2, 3.
            std::sort(c.begin(), c.end());
            uint64_t key = 0;
            // Adding 0x8000 maps the signed range to 0 to 65535 in the same order, so a negative
            // corner cannot spill its sign bits into its neighbours: -1 becomes 0x7FFF and 0
            // becomes 0x8000.
            for (int16_t corner : c)
                key = key << 16 | static_cast<uint16_t>(corner + 0x8000);
            // Three corners of 16 bits and an element number of 8 fill 56 of the 64 bits. The low
            // byte holds the number only while kMaxElements is at most 256.
            keyed[static_cast<size_t>(e)] = key << 8 | static_cast<uint64_t>(e);
        }
        // Only the first n keys were written; the rest of the array is uninitialised and must stay
        // out of the sort.
        std::sort(keyed.begin(), keyed.begin() + n);
        // The repeats (element, first element with its corners), in the order of the elements.
        std::vector<std::pair<int, int>> repeats;
        // `first` stays at the head of the run, so each repeat is paired with the lowest element
        // and not with the one before it: elements 0, 4 and 9 with equal corners give (4, 0) and
        // (9, 0), but no pair of 4 and 9.
        for (int k = 1, first = 0; k < n; ++k) {
            const uint64_t key = keyed[static_cast<size_t>(k)];
            if (key >> 8 != keyed[static_cast<size_t>(first)] >> 8) {
                first = k;
                continue;
            }
            repeats.emplace_back(static_cast<int>(key & 0xFF),
                                 static_cast<int>(keyed[static_cast<size_t>(first)] & 0xFF));
        }
        std::sort(repeats.begin(), repeats.end());
        for (const auto& [e, earlier] : repeats) {
            Add(ProblemKind::SameCorners, {}, {earlier, e},
                "Elements " + Num(earlier) + " and " + Num(e) + " have the same three corners.");
        }
    }

    // Naming is all that counts here: a corner of a degenerate element still makes its point
    // belong to something.
    void Unnamed() {
        std::vector<bool> named(static_cast<size_t>(kMaxPoints), false);
        for (int e = 0; e < ElementsInUse(sec_); ++e)
            for (int16_t c : CornersOf(sec_.elements[e]))
                if (NamesPoint(sec_, c)) named[static_cast<size_t>(c)] = true;
        for (int i = 0; i < PointsInUse(sec_); ++i) {
            if (named[static_cast<size_t>(i)]) continue;
            Add(ProblemKind::InNoTriangle, {i}, {}, "Point " + Num(i) + " belongs to no element.");
        }
    }

    // Partners, drifted partners and heights, from the points in order of x then y.
    void Partners() {
        struct Spot {
            float x, y;
            int index;
        };
        std::array<Spot, kMaxPoints> spots;
        size_t count = 0;
        for (int i = 0; i < PointsInUse(sec_); ++i) {
            const PointRec& p = sec_.points[i];
            // A NaN compares false with everything and would break the strict ordering the sort
            // requires, so points without a finite x and y never enter the list.
            if (PlanFinite(p)) spots[count++] = {p.x, p.y, i};
        }
        std::sort(spots.begin(), spots.begin() + static_cast<std::ptrdiff_t>(count),
                  [](const Spot& p, const Spot& q) {
                      return p.x < q.x ||
                             (p.x == q.x && (p.y < q.y || (p.y == q.y && p.index < q.index)));
                  });
        std::bitset<kMaxPoints> partnered;
        std::vector<std::pair<int, int>> drifted, apart_in_z;
        for (size_t a = 0; a < count; ++a) {
            const Spot& sp = spots[a];
            for (size_t b = a + 1; b < count; ++b) {
                const Spot& sq = spots[b];
                // The spots ascend in x, so once one is this far away the later ones are too. This
                // keeps the search from comparing every point with every other.
                if (double{sq.x} - sp.x >= kPickTolerance) break;
                // A distance of the tolerance or more stays so once rounded to a float: such a
                // point is no hit, and most points of a column are that far apart in y.
                if (std::fabs(double{sq.y} - sp.y) >= kPickTolerance) continue;
                const PointRec& p = sec_.points[sp.index];
                const PointRec& q = sec_.points[sq.index];
                if (!PointHit(p, q.x, q.y)) continue;
                // The pair holds references into `spots`, which does not change during the loop;
                // push_back copies the two numbers. The lower number comes first, as the findings
                // list their points in ascending order.
                const auto pair = std::minmax(sp.index, sq.index);
                // Exactly equal x and y make true partners, the only kind that clears NoPartner. A
                // point that has merely drifted from its neighbour is therefore reported both as
                // without a partner and as drifted.
                if (p.x == q.x && p.y == q.y) {
                    partnered.set(static_cast<size_t>(sp.index));
                    partnered.set(static_cast<size_t>(sq.index));
                    if (p.z != q.z && std::isfinite(p.z) && std::isfinite(q.z))
                        apart_in_z.push_back(pair);
                } else {
                    drifted.push_back(pair);
                }
            }
        }
        for (int i = 0; i < PointsInUse(sec_); ++i) {
            if (partnered.test(static_cast<size_t>(i)) || !PlanFinite(sec_.points[i])) continue;
            Add(ProblemKind::NoPartner, {i}, {},
                "Point " + Num(i) + " has no partner on the same spot.");
        }
        // The pairs were met in order of x; sorting puts them in the order of the point numbers,
        // as the findings promise.
        std::sort(drifted.begin(), drifted.end());
        for (const auto& [i, j] : drifted) {
            const PointRec &p = sec_.points[i], &q = sec_.points[j];
            Add(ProblemKind::DriftedPartners, {i, j}, {},
                "Points " + Num(i) + " and " + Num(j) + " are " +
                    FormatFloat(
                        static_cast<float>(std::hypot(double{q.x} - p.x, double{q.y} - p.y)))
                        .str() +
                    " apart: partners that have drifted.");
        }
        std::sort(apart_in_z.begin(), apart_in_z.end());
        for (const auto& [i, j] : apart_in_z) {
            Add(ProblemKind::PartnersApartInZ, {i, j}, {},
                "Points " + Num(i) + " and " + Num(j) + " lie on one spot at heights " +
                    FormatFloat(sec_.points[i].z).str() + " and " +
                    FormatFloat(sec_.points[j].z).str() + ".");
        }
    }

    void Limits() {
        // Reads the stored count without clamping: one above the limit also means a full list.
        if (sec_.numpoints >= kMaxPoints) {
            Add(ProblemKind::PointsFull, {}, {},
                "The section holds " + Num(kMaxPoints) + " points; no more can be added.");
        }
        if (sec_.numelements >= kMaxElements) {
            Add(ProblemKind::ElementsFull, {}, {},
                "The section holds " + Num(kMaxElements) + " elements; no more can be added.");
        }
    }

    // Triangles that share two corners are neighbours across that edge. Each side of a
    // triangle with a grade is one key, its corners' numbers above the element's: sorted, the
    // triangles of one edge lie side by side in ascending order.
    void Grades(double limit) {
        // Written as a negation so that a NaN limit, which fails every comparison, returns here
        // along with the negative ones.
        if (!(limit >= 0)) return;
        const int n = ElementsInUse(sec_);
        std::array<double, kMaxElements> grade;
        std::vector<uint32_t> sides;
        sides.reserve(3 * static_cast<size_t>(n));
        for (int e = 0; e < n; ++e) {
            const ElementRec& el = sec_.elements[e];
            // A marker for an element without a grade. It never enters a difference, since such an
            // element adds no sides and so appears in no pair.
            grade[static_cast<size_t>(e)] = -1;
            if (!CornersNamePoints(sec_, el)) continue;
            const std::optional<double> g = GradePercent(sec_, el);
            if (!g) continue;
            grade[static_cast<size_t>(e)] = *g;
            const auto c = CornersOf(el);
            for (int k = 0; k < 3; ++k) {
                // Corners that name points are 0 to 255: eight bits each.
                const auto [lo, hi] =
                    std::minmax(c[static_cast<size_t>(k)], c[static_cast<size_t>((k + 1) % 3)]);
                // With the lower corner on top, an edge has the same key whichever way a triangle
                // runs along it. The edge between points 3 and 7 in element 5 is 3 << 16 | 7 << 8
                // | 5 = 198405.
                sides.push_back(static_cast<uint32_t>(lo) << 16 | static_cast<uint32_t>(hi) << 8 |
                                static_cast<uint32_t>(e));
            }
        }
        // In the order of the elements already: the corners' two bytes above theirs remain.
        SortByBytes(sides, Itself, 1, 2);
        sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
        // Each pair of neighbours e < f as e above f.
        std::vector<uint32_t> pairs;
        // Pairs each side with the later ones of its run, so three triangles on one edge give
        // three pairs. Within a run the elements ascend, which puts the lower one in the high
        // byte.
        for (size_t a = 0; a < sides.size(); ++a) {
            for (size_t b = a + 1; b < sides.size() && sides[b] >> 8 == sides[a] >> 8; ++b)
                pairs.push_back((sides[a] & 0xFF) << 8 | (sides[b] & 0xFF));
        }
        SortByBytes(pairs, Itself, 0, 2);
        // Triangles that share more than one edge were paired once for each: elements 2 and 5 with
        // the same three corners give 2 << 8 | 5 = 517 three times. One finding is kept.
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        for (const uint32_t pair : pairs) {
            const int e = static_cast<int>(pair >> 8), f = static_cast<int>(pair & 0xFF);
            const double change =
                std::fabs(grade[static_cast<size_t>(e)] - grade[static_cast<size_t>(f)]);
            // A change equal to the limit is still allowed; only a greater one is reported.
            if (!(change > limit)) continue;
            Add(ProblemKind::GradeChange, {}, {e, f},
                "Elements " + Num(e) + " and " + Num(f) + " meet at a change of grade of " +
                    FormatFloat(static_cast<float>(change)).str() + " percentage points.");
        }
    }

    // Moves the list out, so it is to be called once, after the last check.
    std::vector<Problem> Take() { return std::move(found_); }

  private:
    const SectionRec& sec_;
    int section_;
    std::vector<Problem> found_;
};

}  // namespace

// Takes the cross product of two sides as the plane's normal and reads the slope from it. Corners
// (0,0,0), (100,0,1), (0,100,0) give the normal (-100, 0, 10000), so 100 * 100 / 10000 = 1
// percent.
std::optional<double> GradePercent(const SectionRec& sec, const ElementRec& el) {
    if (!CornersNamePoints(sec, el)) return std::nullopt;
    const PointRec& a = sec.points[el.p1];
    const PointRec& b = sec.points[el.p2];
    const PointRec& c = sec.points[el.p3];
    const double ux = double{b.x} - a.x, uy = double{b.y} - a.y, uz = double{b.z} - a.z;
    const double vx = double{c.x} - a.x, vy = double{c.y} - a.y, vz = double{c.z} - a.z;
    // The plane's normal (nx, ny, nz); its gradient is (-nx / nz, -ny / nz).
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    // A zero nz means the corners lie on one line in the plan, and dividing by it would give no
    // slope. A coordinate that is no finite number shows up in the normal and ends here too.
    if (nz == 0 || !std::isfinite(nx) || !std::isfinite(ny) || !std::isfinite(nz))
        return std::nullopt;
    // The absolute value of nz makes the grade independent of the winding, so it is never
    // negative.
    const double grade = 100 * std::hypot(nx, ny) / std::fabs(nz);
    if (!std::isfinite(grade)) return std::nullopt;
    return grade;
}

// The checks run in the order of the ProblemKind values, which is the order the findings are
// promised in; Partners and Limits add several kinds each, in that same order. A new check has to
// be called at the place of its kind.
std::vector<Problem> SectionProblems(const SectionRec& sec, int index, double grade_limit) {
    Finder find(sec, index);
    find.Corners();
    find.NotNumbers();
    find.Degenerates();
    find.SameCorners();
    find.Unnamed();
    find.Partners();
    find.Limits();
    find.Grades(grade_limit);
    return find.Take();
}

std::vector<Problem> AirfieldProblems(const Airfield& field, double grade_limit) {
    std::vector<Problem> all;
    for (int s = 0; s < std::clamp(field.numsections, 0, kMaxSections); ++s) {
        std::vector<Problem> found = SectionProblems(field.sections[s], s, grade_limit);
        // Moves the findings, so their texts and number lists are not copied; `found` is discarded
        // right after.
        all.insert(all.end(), std::make_move_iterator(found.begin()),
                   std::make_move_iterator(found.end()));
    }
    return all;
}

// The switch has no default, so a compiler that warns of unhandled enumerators points out a new
// kind without a name. A value outside the enumeration gives an empty text, not a null pointer.
const char* KindName(ProblemKind kind) {
    switch (kind) {
        case ProblemKind::CornerNotAPoint:
            return "corner not a point";
        case ProblemKind::NotANumber:
            return "not a number";
        case ProblemKind::Degenerate:
            return "degenerate triangle";
        case ProblemKind::SameCorners:
            return "same corners";
        case ProblemKind::InNoTriangle:
            return "in no triangle";
        case ProblemKind::NoPartner:
            return "no partner";
        case ProblemKind::DriftedPartners:
            return "drifted partners";
        case ProblemKind::PartnersApartInZ:
            return "partners apart in z";
        case ProblemKind::PointsFull:
            return "points full";
        case ProblemKind::ElementsFull:
            return "elements full";
        case ProblemKind::GradeChange:
            return "grade change";
    }
    return "";
}

}  // namespace ostrane
