/*
 * Builds small airfield sections by hand or from a seeded generator and checks which problems the
 * model reports in them. Square and TiltedPlane give sections whose result is known; a test
 * changes a few records, runs SectionProblems through FoundIn or directly, and compares kinds,
 * point numbers and triangle numbers, in order. Further tests check GradePercent and
 * ElementDrawable on single triangles, and AirfieldProblems on a field of three sections. The
 * random test holds the reports against slow references that compare all pairs, so it covers
 * combinations the hand-made cases don't reach.
 */
#include "model/mesh_problems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace ostrane {
namespace {

// A square of 100 x 100, two triangles on each face: the upper face's points 0 to 3, the lower
// face's 4 to 7, each on the spot of its partner 4 places lower. Nothing is wrong with it.
SectionRec Square() {
    SectionRec sec;
    const PointRec corners[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    sec.numpoints = 8;
    for (int i = 0; i < 4; ++i)
        sec.points[i] = sec.points[i + 4] = corners[i];
    sec.numelements = 4;
    sec.elements[0] = {0, 1, 2};
    sec.elements[1] = {0, 2, 3};
    // The lower face is wound the other way round from the upper one. The faces share places but
    // no point numbers, so a triangle above and one below have no common side and their grades are
    // not compared.
    sec.elements[2] = {4, 6, 5};
    sec.elements[3] = {4, 7, 6};
    return sec;
}

// The part of a Problem the tests compare. Section number and sentence are left out, which lets
// one expected list serve without repeating the wording.
struct Found {
    ProblemKind kind;
    std::vector<int> points, elements;
    // Vectors compare element by element, so the order of the numbers counts: {0, 4} and {4, 0}
    // are different results.
    bool operator==(const Found&) const = default;
};

// GoogleTest picks this up to print a failed comparison as kinds and numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Found& f) {
    os << KindName(f.kind) << " points";
    for (int p : f.points)
        os << " " << p;
    os << " elements";
    for (int e : f.elements)
        os << " " << e;
    return os;
}

std::vector<Found> FoundIn(const SectionRec& sec, double limit = kDefaultGradeLimit) {
    std::vector<Found> out;
    // The section is passed as index 4 and comes back as number 5: callers count from 0, reports
    // from 1.
    for (const Problem& p : SectionProblems(sec, 4, limit)) {
        EXPECT_EQ(p.section, 5);
        EXPECT_FALSE(p.text.empty());
        out.push_back({p.kind, p.points, p.elements});
    }
    return out;
}

TEST(MeshProblems, ACleanSquareHasNone) {
    EXPECT_EQ(FoundIn(Square()), std::vector<Found>{});
}

TEST(MeshProblems, EachKindFromASmallChange) {
    using K = ProblemKind;
    struct Case {
        const char* what;
        std::function<void(SectionRec&)> change;
        std::vector<Found> found;
    };
    // The lists must match in full and in order, so side effects are listed too. Moving element
    // 1's p3 off point 3 leaves that point in no triangle. With element 2's p1 at -1, points 5 and
    // 6 still count as used, since a triangle's good corners count even when another is bad.
    // Raising point 4 by 1 gives both lower triangles a grade of 1 percent, one along x and one
    // along y; only the steepness is compared, so no grade change follows.
    const Case cases[] = {
        {"a corner past the points",
         [](SectionRec& s) { s.elements[1].p3 = 8; },
         {{K::CornerNotAPoint, {}, {1}}, {K::InNoTriangle, {3}, {}}}},
        {"a negative corner",
         [](SectionRec& s) { s.elements[2].p1 = -1; },
         {{K::CornerNotAPoint, {}, {2}}}},
        {"a map value that is no number",
         [](SectionRec& s) { s.points[5].u = std::numeric_limits<float>::quiet_NaN(); },
         {{K::NotANumber, {5}, {}}}},
        {"two equal corners",
         [](SectionRec& s) {
             // Point 1 was a corner of element 0 alone, so doubling corner 0 also leaves it in no
             // triangle.
             s.elements[0] = {0, 0, 2};
         },
         {{K::Degenerate, {}, {0}}, {K::InNoTriangle, {1}, {}}}},
        {"corners on one line",
         [](SectionRec& s) {
             // Two points on one spot partner each other, which keeps NoPartner out of the result.
             // Point 8 lies on the diagonal from 0 to 2, so the triangle has no area, yet it still
             // counts as using point 8; point 9 is left over.
             s.points[8] = s.points[9] = {50, 50};
             s.numpoints = 10;
             s.elements[4] = {0, 8, 2};
             s.numelements = 5;
         },
         {{K::Degenerate, {}, {4}}, {K::InNoTriangle, {9}, {}}}},
        {"the same corners in another order",
         [](SectionRec& s) {
             // Element 0's corners 0, 1, 2 turned round by one place. The report names the first
             // triangle, then the repeat.
             s.elements[4] = {2, 0, 1};
             s.numelements = 5;
         },
         {{K::SameCorners, {}, {0, 4}}}},
        {"a point on its own",
         [](SectionRec& s) {
             // The nearest corners are 50 away in x and 40 in y, too far for the point to be taken
             // as a drifted partner.
             s.points[8] = {50, 60};
             s.numpoints = 9;
         },
         {{K::InNoTriangle, {8}, {}}, {K::NoPartner, {8}, {}}}},
        {"a partner drifted by half a unit",
         [](SectionRec& s) { s.points[4].x = 0.5f; },
         {{K::NoPartner, {0}, {}}, {K::NoPartner, {4}, {}}, {K::DriftedPartners, {0, 4}, {}}}},
        {"a partner drifted across x = 0, where the order of the points changes sign",
         [](SectionRec& s) { s.points[4].x = -0.5f; },
         {{K::NoPartner, {0}, {}}, {K::NoPartner, {4}, {}}, {K::DriftedPartners, {0, 4}, {}}}},
        {"partners at two heights, the lower face tilted evenly",
         [](SectionRec& s) { s.points[4].z = 1; },
         {{K::PartnersApartInZ, {0, 4}, {}}}},
        {"a corner raised on the upper face",
         [](SectionRec& s) { s.points[1].z = 10; },
         {{K::PartnersApartInZ, {1, 5}, {}}, {K::GradeChange, {}, {0, 1}}}},
    };
    for (const Case& c : cases) {
        // A fresh square for each case keeps one change from leaking into the next.
        SectionRec sec = Square();
        c.change(sec);
        EXPECT_EQ(FoundIn(sec), c.found) << c.what;
    }
}

TEST(MeshProblems, SentencesNameTheRecordsAsTheListsDo) {
    SectionRec sec = Square();
    sec.elements[1].p3 = 300;
    sec.points[4].x = 0.5f;
    sec.points[1].z = 10;
    std::vector<std::string> texts;
    for (const Problem& p : SectionProblems(sec, 0))
        texts.push_back(p.text);
    // The bad corner has to come first in the list; the other two sentences are searched for, so
    // their positions are left open.
    EXPECT_EQ(texts[0],
              "Element 1's corner p3 names point 300, but the section's points are 0 to 7.");
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Points 0 and 4 are 0.5 apart: partners that have drifted."),
              texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Points 1 and 5 lie on one spot at heights 10 and 0."),
              texts.end());
}

TEST(MeshProblems, TheGradeLimitIsAdjustable) {
    SectionRec sec = Square();
    sec.points[1].z = 10;  // grades of 14.14 and 0 percent across the diagonal
    // Raising the partner by the same 10 keeps the heights equal, so no PartnersApartInZ appears,
    // and gives the lower face the same bend as the upper.
    sec.points[5].z = 10;
    const Found change{ProblemKind::GradeChange, {}, {0, 1}};
    const Found lower{ProblemKind::GradeChange, {}, {2, 3}};
    EXPECT_EQ(FoundIn(sec, 2), (std::vector<Found>{change, lower}));
    // The limits 14.1 and 14.2 close in on the real difference of 14.142, and a limit that is NaN
    // yields no grade change at all.
    EXPECT_EQ(FoundIn(sec, 14.1), (std::vector<Found>{change, lower}));
    EXPECT_EQ(FoundIn(sec, 14.2), std::vector<Found>{});
    EXPECT_EQ(FoundIn(sec, std::numeric_limits<double>::quiet_NaN()), std::vector<Found>{});
}

// Records numbered past 127, where a repeat and its first are both far down the list, and a
// steep triangle that meets the square only at a corner: no neighbour of it but the one that
// shares a side.
TEST(MeshProblems, RepeatsAndNeighboursFarDownFullLists) {
    SectionRec sec = Square();
    sec.numpoints = 256;
    sec.numelements = 256;
    // Each filler has its own first corner, so no two fillers repeat each other, and its corners
    // of -1 leave it without a grade. The elements set below replace four of them.
    for (int k = 4; k < 256; ++k)
        sec.elements[k] = {static_cast<int16_t>(k), -1, -1};
    // A repeat is found even among triangles whose corners aren't points: both hold 200, -1, -1.
    sec.elements[254] = sec.elements[200];
    sec.elements[255] = {2, 1, 0};
    sec.points[250] = {200, 100, 50};
    sec.points[251] = {200, 200, 0};
    sec.elements[130] = {2, 250, 251};  // a grade of 70.7 percent
    sec.elements[131] = {2, 3, 251};    // flat, a side shared with 130 and one with 1
    std::vector<Found> found;
    // The fillers bring many problems of other kinds, which are dropped here.
    for (const Found& f : FoundIn(sec)) {
        if (f.kind == ProblemKind::SameCorners || f.kind == ProblemKind::GradeChange)
            found.push_back(f);
    }
    // Repeats are ordered by the later triangle, so 254 comes before 255 although its first, 200,
    // is the higher one. Elements 131 and 1 share side 2-3 but are both flat, hence no entry.
    const std::vector<Found> expected = {{ProblemKind::SameCorners, {}, {200, 254}},
                                         {ProblemKind::SameCorners, {}, {0, 255}},
                                         {ProblemKind::GradeChange, {}, {130, 131}}};
    EXPECT_EQ(found, expected);
}

// A tilted plane z = 3i + 4j over a grid of 3 x 3 vertices 100 apart (a grade of 5 percent
// everywhere), cut into eight triangles along both diagonals, one face of points only.
SectionRec TiltedPlane() {
    SectionRec sec;
    sec.numpoints = 9;
    // Points are numbered row by row, so point 4 is the middle vertex, at height 3 + 4 = 7, and it
    // is a corner of all eight triangles.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            sec.points[j * 3 + i] = {100.0f * i, 100.0f * j, 3.0f * i + 4.0f * j};
    const ElementRec cells[] = {{0, 1, 4}, {0, 4, 3}, {1, 2, 4}, {2, 5, 4},
                                {3, 4, 6}, {4, 7, 6}, {4, 5, 8}, {4, 8, 7}};
    sec.numelements = 8;
    for (int e = 0; e < 8; ++e)
        sec.elements[e] = cells[e];
    return sec;
}

TEST(MeshProblems, GradeIsTheSteepestRiseOfThePlaneInPercent) {
    struct Case {
        PointRec a, b, c;
        double grade;
    };
    const Case cases[] = {
        {{0, 0, 0}, {100, 0, 3}, {0, 100, 0}, 3},      // 3 up over 100 along x
        {{0, 0, 0}, {100, 0, 3}, {0, 100, 4}, 5},      // 3 and 4 across: 5
        {{0, 0, 7}, {50, 0, 7}, {0, 20, 7}, 0},        // level
        {{0, 0, 0}, {0, 100, 0}, {100, 0, -3}, 3},     // either winding, falling
        {{10, 10, 2}, {30, 10, 2}, {10, 50, 12}, 25},  // 10 up over 40 along y, off the origin
    };
    for (const Case& c : cases) {
        SectionRec sec;
        sec.numpoints = 3;
        sec.points[0] = c.a;
        sec.points[1] = c.b;
        sec.points[2] = c.c;
        const auto g = GradePercent(sec, {0, 1, 2});
        ASSERT_TRUE(g);
        EXPECT_NEAR(*g, c.grade, 1e-12);
    }
    SectionRec line;
    line.numpoints = 3;
    line.points[0] = {0, 0, 0};
    line.points[1] = {5, 5, 1};
    line.points[2] = {10, 10, 0};
    EXPECT_FALSE(GradePercent(line, {0, 1, 2}));  // on one line in the plan
    EXPECT_FALSE(GradePercent(line, {0, 1, 3}));  // no point 3 in use
    // The third point is now off the line in the plan, so the infinite height alone is what denies
    // a grade.
    line.points[2] = {10, 0, std::numeric_limits<float>::infinity()};
    EXPECT_FALSE(GradePercent(line, {0, 1, 2}));
}

TEST(MeshProblems, APlaneHasNoGradeChangeAndABendHasOne) {
    const SectionRec plane = TiltedPlane();
    for (int e = 0; e < 8; ++e)
        EXPECT_NEAR(*GradePercent(plane, plane.elements[e]), 5, 1e-9) << e;
    // With a single face no point has a partner, so other kinds are filtered out.
    auto grade_changes = [](const SectionRec& sec, double limit) {
        std::vector<Found> out;
        for (const Found& f : FoundIn(sec, limit))
            if (f.kind == ProblemKind::GradeChange) out.push_back(f);
        return out;
    };
    // The limit is tiny but not 0, leaving room for rounding in grades that are equal on paper.
    EXPECT_EQ(grade_changes(plane, 1e-6), std::vector<Found>{});
    // The middle vertex raised by 2, to z 9. Worked out by hand, each triangle's rise per 100
    // along x and y and its grade: 0 (3, 6) 6.708, 1 (5, 4) 6.403, 2 (3, 6) 6.708, 3 (1, 4)
    // 4.123, 4 (5, 4) 6.403, 5 (3, 2) 3.606, 6 (1, 4) 4.123, 7 (3, 2) 3.606. Across the sides
    // they share: 0|1 0.305, 0|2 0, 1|4 0, 2|3 2.585, 3|6 0, 4|5 2.797, 5|7 0, 6|7 0.517.
    SectionRec bent = plane;
    bent.points[4].z = 9;
    const ProblemKind k = ProblemKind::GradeChange;
    EXPECT_EQ(
        grade_changes(bent, 0.1),
        (std::vector<Found>{{k, {}, {0, 1}}, {k, {}, {2, 3}}, {k, {}, {4, 5}}, {k, {}, {6, 7}}}));
    // The default limit lies between the differences 0.517, which goes unreported, and 2.585,
    // which is reported.
    EXPECT_EQ(grade_changes(bent, kDefaultGradeLimit),
              (std::vector<Found>{{k, {}, {2, 3}}, {k, {}, {4, 5}}}));
}

TEST(MeshProblems, FullListsAndWhichTrianglesCanBeDrawn) {
    SectionRec sec = Square();
    sec.numpoints = 256;
    sec.numelements = 256;
    bool points_full = false, elements_full = false;
    for (const Problem& p : SectionProblems(sec, 0)) {
        points_full |= p.kind == ProblemKind::PointsFull;
        elements_full |= p.kind == ProblemKind::ElementsFull;
    }
    EXPECT_TRUE(points_full);
    EXPECT_TRUE(elements_full);

    SectionRec drawn = Square();
    // Only points 0 to 7 are in use, so element 1 can't be drawn. Element 2 fails through point
    // 6's infinite y, and index 4 fails because the square has just elements 0 to 3.
    drawn.elements[1].p2 = 9;
    drawn.points[6].y = std::numeric_limits<float>::infinity();
    drawn.points[1].z = std::numeric_limits<float>::quiet_NaN();  // z is not drawn
    EXPECT_TRUE(ElementDrawable(drawn, 0));
    EXPECT_FALSE(ElementDrawable(drawn, 1));
    EXPECT_FALSE(ElementDrawable(drawn, 2));
    EXPECT_FALSE(ElementDrawable(drawn, 4));
}

// Seeded random sections, crowded so that corners repeat, triangles share sides and points lie
// on and near one another, against references of the test's own that look at every pair: the
// repeated triangles, the neighbours whose grades differ, and the partners.
TEST(MeshProblems, PairsFoundAsEveryPairIsLookedAt) {
    // The fixed seed and plain remainders, rather than library distributions, give the same
    // sections on every platform. The braced lists below draw their numbers from left to right,
    // which keeps that order fixed too.
    std::mt19937 rng(20261225);
    auto section = std::make_unique<SectionRec>();
    SectionRec& sec = *section;
    for (int round = 0; round < 150; ++round) {
        // At least one point is needed, as the corners are drawn with a remainder by the number of
        // points, capped at 12.
        sec.numpoints = 1 + static_cast<int>(rng() % 256);
        sec.numelements = static_cast<int>(rng() % 257);
        // Coordinates on a coarse grid of steps of 10, half a unit off now and then, and -0.
        auto coordinate = [&] {
            float c = static_cast<float>(static_cast<int>(rng() % 21) - 10) * 10.0f;
            if (rng() % 8 == 0) c += 0.5f;
            // -0 equals 0 but has another bit pattern; points at either must count as lying on one
            // spot.
            if (c == 0 && rng() % 2 == 0) c = -0.0f;
            return c;
        };
        for (int i = 0; i < sec.numpoints; ++i) {
            sec.points[i] = {coordinate(), coordinate(), static_cast<float>(rng() % 3), 0, 0};
        }
        // Corners among the first few points, so that sides repeat; now and then one past them.
        const int spread = std::min(sec.numpoints, 12);
        for (int e = 0; e < sec.numelements; ++e) {
            auto corner = [&] {
                return static_cast<int16_t>(rng() % 16 == 0 ? sec.numpoints + 1
                                                            : static_cast<int>(rng() % spread));
            };
            sec.elements[e] = {corner(), corner(), corner()};
        }
        std::vector<Found> same, grades, partners;
        // A limit of 0 makes any difference in grade count, which is what the reference below
        // tests for.
        for (const Problem& p : SectionProblems(sec, 0, 0.0)) {
            const Found f{p.kind, p.points, p.elements};
            if (p.kind == ProblemKind::SameCorners) same.push_back(f);
            if (p.kind == ProblemKind::GradeChange) grades.push_back(f);
            if (p.kind == ProblemKind::DriftedPartners || p.kind == ProblemKind::PartnersApartInZ)
                partners.push_back(f);
        }

        std::vector<Found> expect_same;
        auto sorted = [&](int e) {
            std::array<int16_t, 3> c = {sec.elements[e].p1, sec.elements[e].p2, sec.elements[e].p3};
            std::sort(c.begin(), c.end());
            return c;
        };
        for (int e = 0; e < sec.numelements; ++e) {
            for (int f = 0; f < e; ++f) {
                if (sorted(f) != sorted(e)) continue;
                // Only the first match is paired: if 3, 7 and 9 are alike, the pairs are 3 with 7
                // and 3 with 9, not 7 with 9.
                expect_same.push_back({ProblemKind::SameCorners, {}, {f, e}});
                break;
            }
        }
        EXPECT_EQ(same, expect_same) << "round " << round;

        // The steepest grade as the plane's normal gives it, or none.
        auto grade = [&](int e) -> double {
            const ElementRec& el = sec.elements[e];
            // A real grade is never negative, so -1 can stand for none.
            for (int16_t c : {el.p1, el.p2, el.p3})
                if (c < 0 || c >= sec.numpoints) return -1;
            const PointRec &a = sec.points[el.p1], &b = sec.points[el.p2], &c = sec.points[el.p3];
            const double ux = double{b.x} - a.x, uy = double{b.y} - a.y, uz = double{b.z} - a.z;
            const double vx = double{c.x} - a.x, vy = double{c.y} - a.y, vz = double{c.z} - a.z;
            // Coordinates are multiples of 0.5 no larger than 100.5, so these products are exact
            // in double and nz is 0 exactly when the corners lie on one line in the plan.
            const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
            if (nz == 0) return -1;
            // For sides (100, 0, 3) and (0, 100, 4) the normal is (-300, -400, 10000), which gives
            // 100 * 500 / 10000 = 5 percent.
            return 100 * std::hypot(nx, ny) / std::fabs(nz);
        };
        auto sides = [&](int e) {
            const ElementRec& el = sec.elements[e];
            // The first corner stands again at the end so that the loop also takes the closing
            // side. Each side's ends are put in ascending order, so neighbours running along it in
            // opposite directions still match.
            const int16_t c[] = {el.p1, el.p2, el.p3, el.p1};
            std::vector<std::pair<int16_t, int16_t>> out;
            for (int k = 0; k < 3; ++k)
                out.push_back(std::minmax(c[k], c[k + 1]));
            return out;
        };
        std::vector<Found> expect_grades;
        for (int e = 0; e < sec.numelements; ++e) {
            for (int f = e + 1; f < sec.numelements; ++f) {
                if (grade(e) < 0 || grade(f) < 0 || grade(e) == grade(f)) continue;
                bool shared = false;
                for (const auto& side : sides(e)) {
                    const auto other = sides(f);
                    shared = shared || std::find(other.begin(), other.end(), side) != other.end();
                }
                // One entry for each pair of triangles, even when they have more than one side in
                // common.
                if (shared) expect_grades.push_back({ProblemKind::GradeChange, {}, {e, f}});
            }
        }
        EXPECT_EQ(grades, expect_grades) << "round " << round;

        std::vector<Found> drifted, apart;
        for (int i = 0; i < sec.numpoints; ++i) {
            for (int j = i + 1; j < sec.numpoints; ++j) {
                const PointRec &p = sec.points[i], &q = sec.points[j];
                // Nearness is measured on each axis by itself: points 20.5 apart in both x and y
                // still count as drifted, though they are about 29 apart in a straight line.
                if (std::fabs(p.x - q.x) >= 25 || std::fabs(p.y - q.y) >= 25) continue;
                if (p.x != q.x || p.y != q.y) {
                    drifted.push_back({ProblemKind::DriftedPartners, {i, j}, {}});
                } else if (p.z != q.z) {
                    apart.push_back({ProblemKind::PartnersApartInZ, {i, j}, {}});
                }
            }
        }
        // Drifted pairs are all reported before pairs that differ in height, so the two lists are
        // gathered apart and joined in that order.
        drifted.insert(drifted.end(), apart.begin(), apart.end());
        EXPECT_EQ(partners, drifted) << "round " << round;
    }
}

TEST(MeshProblems, AnAirfieldNumbersItsSectionsFromOne) {
    Airfield field;
    field.numsections = 3;
    field.sections[0] = Square();
    field.sections[1] = Square();
    field.sections[2] = Square();
    field.sections[2].elements[0].p1 = 99;
    // Both the moved point 7 and the point 3 it left behind lose their partner, which is why
    // section 2 appears twice below.
    field.sections[1].points[7].y = 60;  // 40 from its partner, too far to have drifted
    std::vector<std::pair<int, ProblemKind>> seen;
    for (const Problem& p : AirfieldProblems(field))
        seen.push_back({p.section, p.kind});
    EXPECT_EQ(seen, (std::vector<std::pair<int, ProblemKind>>{{2, ProblemKind::NoPartner},
                                                              {2, ProblemKind::NoPartner},
                                                              {3, ProblemKind::CornerNotAPoint}}));
}

}  // namespace
}  // namespace ostrane
