#include "model/mesh_problems.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

#include "model/edits.h"
#include "model/numbers.h"

namespace ostrane {

namespace {

int PointsInUse(const SectionRec& sec) {
    return std::clamp(sec.numpoints, 0, kMaxPoints);
}

int ElementsInUse(const SectionRec& sec) {
    return std::clamp(sec.numelements, 0, kMaxElements);
}

bool NamesPoint(const SectionRec& sec, int16_t corner) {
    return corner >= 0 && corner < PointsInUse(sec);
}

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

bool CornersNamePoints(const SectionRec& sec, const ElementRec& el) {
    return NamesPoint(sec, el.p1) && NamesPoint(sec, el.p2) && NamesPoint(sec, el.p3);
}

std::string Num(int n) {
    return std::to_string(n);
}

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
            if (!CornersNamePoints(sec_, el)) continue;
            if (el.p1 == el.p2 || el.p2 == el.p3 || el.p1 == el.p3) {
                Add(ProblemKind::Degenerate, {}, {e},
                    "Element " + Num(e) + " has two equal corners.");
                continue;
            }
            const PointRec &a = sec_.points[el.p1], &b = sec_.points[el.p2],
                           &c = sec_.points[el.p3];
            if (!PlanFinite(a) || !PlanFinite(b) || !PlanFinite(c)) continue;
            const double area = (double{b.x} - a.x) * (double{c.y} - a.y) -
                                (double{b.y} - a.y) * (double{c.x} - a.x);
            if (area == 0) {
                Add(ProblemKind::Degenerate, {}, {e},
                    "Element " + Num(e) + " has no area: its corners lie on one line.");
            }
        }
    }

    void SameCorners() {
        std::map<std::array<int16_t, 3>, int> first;
        for (int e = 0; e < ElementsInUse(sec_); ++e) {
            auto key = CornersOf(sec_.elements[e]);
            std::sort(key.begin(), key.end());
            const auto [it, fresh] = first.emplace(key, e);
            if (fresh) continue;
            Add(ProblemKind::SameCorners, {}, {it->second, e},
                "Elements " + Num(it->second) + " and " + Num(e) + " have the same three corners.");
        }
    }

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
        std::vector<int> order;
        for (int i = 0; i < PointsInUse(sec_); ++i)
            if (PlanFinite(sec_.points[i])) order.push_back(i);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const PointRec &p = sec_.points[a], &q = sec_.points[b];
            return p.x < q.x || (p.x == q.x && (p.y < q.y || (p.y == q.y && a < b)));
        });
        std::vector<bool> partnered(static_cast<size_t>(kMaxPoints), false);
        std::vector<std::pair<int, int>> drifted, apart_in_z;
        for (size_t a = 0; a < order.size(); ++a) {
            const PointRec& p = sec_.points[order[a]];
            for (size_t b = a + 1; b < order.size(); ++b) {
                const PointRec& q = sec_.points[order[b]];
                if (double{q.x} - p.x >= kPickTolerance) break;
                if (!PointHit(p, q.x, q.y)) continue;
                const auto pair = std::minmax(order[a], order[b]);
                if (p.x == q.x && p.y == q.y) {
                    partnered[static_cast<size_t>(order[a])] = true;
                    partnered[static_cast<size_t>(order[b])] = true;
                    if (p.z != q.z && std::isfinite(p.z) && std::isfinite(q.z))
                        apart_in_z.push_back(pair);
                } else {
                    drifted.push_back(pair);
                }
            }
        }
        for (int i = 0; i < PointsInUse(sec_); ++i) {
            if (partnered[static_cast<size_t>(i)] || !PlanFinite(sec_.points[i])) continue;
            Add(ProblemKind::NoPartner, {i}, {},
                "Point " + Num(i) + " has no partner on the same spot.");
        }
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
        if (sec_.numpoints >= kMaxPoints) {
            Add(ProblemKind::PointsFull, {}, {},
                "The section holds " + Num(kMaxPoints) + " points; no more can be added.");
        }
        if (sec_.numelements >= kMaxElements) {
            Add(ProblemKind::ElementsFull, {}, {},
                "The section holds " + Num(kMaxElements) + " elements; no more can be added.");
        }
    }

    // Triangles that share two corners are neighbours across that edge.
    void Grades(double limit) {
        if (!(limit >= 0)) return;
        std::map<std::pair<int16_t, int16_t>, std::vector<int>> by_edge;
        std::vector<double> grade(static_cast<size_t>(ElementsInUse(sec_)), -1);
        for (int e = 0; e < ElementsInUse(sec_); ++e) {
            const ElementRec& el = sec_.elements[e];
            if (!CornersNamePoints(sec_, el)) continue;
            const std::optional<double> g = GradePercent(sec_, el);
            if (!g) continue;
            grade[static_cast<size_t>(e)] = *g;
            const auto c = CornersOf(el);
            for (int k = 0; k < 3; ++k) {
                const auto edge =
                    std::minmax(c[static_cast<size_t>(k)], c[static_cast<size_t>((k + 1) % 3)]);
                auto& list = by_edge[{edge.first, edge.second}];
                if (std::find(list.begin(), list.end(), e) == list.end()) list.push_back(e);
            }
        }
        std::vector<std::pair<int, int>> pairs;
        for (const auto& [edge, list] : by_edge)
            for (size_t a = 0; a < list.size(); ++a)
                for (size_t b = a + 1; b < list.size(); ++b)
                    pairs.push_back(std::minmax(list[a], list[b]));
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        for (const auto& [e, f] : pairs) {
            const double change =
                std::fabs(grade[static_cast<size_t>(e)] - grade[static_cast<size_t>(f)]);
            if (!(change > limit)) continue;
            Add(ProblemKind::GradeChange, {}, {e, f},
                "Elements " + Num(e) + " and " + Num(f) + " meet at a change of grade of " +
                    FormatFloat(static_cast<float>(change)).str() + " percentage points.");
        }
    }

    std::vector<Problem> Take() { return std::move(found_); }

  private:
    const SectionRec& sec_;
    int section_;
    std::vector<Problem> found_;
};

}  // namespace

std::optional<double> GradePercent(const SectionRec& sec, const ElementRec& el) {
    if (!CornersNamePoints(sec, el)) return std::nullopt;
    const PointRec& a = sec.points[el.p1];
    const PointRec& b = sec.points[el.p2];
    const PointRec& c = sec.points[el.p3];
    const double ux = double{b.x} - a.x, uy = double{b.y} - a.y, uz = double{b.z} - a.z;
    const double vx = double{c.x} - a.x, vy = double{c.y} - a.y, vz = double{c.z} - a.z;
    // The plane's normal (nx, ny, nz); its gradient is (-nx / nz, -ny / nz).
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    if (nz == 0 || !std::isfinite(nx) || !std::isfinite(ny) || !std::isfinite(nz))
        return std::nullopt;
    const double grade = 100 * std::hypot(nx, ny) / std::fabs(nz);
    if (!std::isfinite(grade)) return std::nullopt;
    return grade;
}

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
        all.insert(all.end(), std::make_move_iterator(found.begin()),
                   std::make_move_iterator(found.end()));
    }
    return all;
}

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
