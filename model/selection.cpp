/*
 * Holds a set of point indices and applies edits to the points it names in a section. The
 * selection may hold indices past the points in use, so the group operations go through
 * SelectedInUse, which filters them out, and counts from the section are clamped before they serve
 * as bounds. Coordinate edits are computed in double and stored through Set, whose results add up
 * to the returned "changed". Copy and paste pass a clipping whose corners count from 0,
 * independent of the section it came from.
 */
#include "model/selection.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "model/edits.h"
#include "model/same_bits.h"

namespace ostrane {

namespace {

// Compares bits rather than values, so storing 0 over -0 is a change and storing the same NaN
// again is not.
bool Set(float& field, float value) {
    const bool changed = !SameBits(field, value);
    field = value;
    return changed;
}

bool IsSlot(int index) {
    return index >= 0 && index < kMaxPoints;
}

int PointsInUse(const SectionRec& sec) {
    return std::clamp(sec.numpoints, 0, kMaxPoints);
}

// Only x and y matter here; a point with a NaN height still counts as finite.
bool Finite(const PointRec& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The selected indices that name points in use.
std::vector<int> SelectedInUse(const SectionRec& sec, const PointSelection& selection) {
    // The result is a list of its own, so a caller may change the selection while walking it.
    std::vector<int> in_use;
    for (int i : selection.Indices())
        if (i < PointsInUse(sec)) in_use.push_back(i);
    return in_use;
}

// Cosine and sine of an angle in degrees; exact for whole quarter turns.
void CosSin(double degrees, double& c, double& s) {
    const double quarters = degrees / 90.0;
    // Infinity equals its own floor, so it has to be ruled out before the table is used.
    if (std::isfinite(quarters) && quarters == std::floor(quarters)) {
        static constexpr double kCos[] = {1, 0, -1, 0};
        static constexpr double kSin[] = {0, 1, 0, -1};
        // fmod comes first to keep the cast within int, and the added 4 lifts negative turns: -90
        // degrees gives -1, then 3, so cosine 0 and sine -1. 450 degrees gives 5, then 1, the same
        // as 90.
        const auto q = static_cast<int>(std::fmod(quarters, 4.0) + 4) % 4;
        c = kCos[q];
        s = kSin[q];
        return;
    }
    const double radians = degrees * (std::acos(-1.0) / 180.0);
    c = std::cos(radians);
    s = std::sin(radians);
}

}  // namespace

PointSelection::PointSelection(std::initializer_list<int> indices) {
    for (int i : indices)
        Add(i);
}

bool PointSelection::Contains(int index) const {
    return IsSlot(index) && bits_.test(static_cast<size_t>(index));
}

void PointSelection::Add(int index) {
    if (IsSlot(index)) bits_.set(static_cast<size_t>(index));
}

void PointSelection::Remove(int index) {
    if (IsSlot(index)) bits_.reset(static_cast<size_t>(index));
}

void PointSelection::Toggle(int index) {
    if (IsSlot(index)) bits_.flip(static_cast<size_t>(index));
}

std::vector<int> PointSelection::Indices() const {
    std::vector<int> indices;
    indices.reserve(bits_.count());
    for (int i = 0; i < kMaxPoints; ++i)
        if (bits_.test(static_cast<size_t>(i))) indices.push_back(i);
    return indices;
}

PointSelection PointsInRect(const SectionRec& sec, float x1, float y1, float x2, float y2) {
    const float left = std::min(x1, x2), right = std::max(x1, x2);
    const float bottom = std::min(y1, y2), top = std::max(y1, y2);
    PointSelection inside;
    for (int i = 0; i < PointsInUse(sec); ++i) {
        const PointRec& p = sec.points[i];
        if (p.x >= left && p.x <= right && p.y >= bottom && p.y <= top) inside.Add(i);
    }
    return inside;
}

bool ApplyBand(PointSelection& selection, const PointSelection& band, BandMode mode) {
    const PointSelection before = selection;
    switch (mode) {
        case BandMode::Replace:
            selection = band;
            break;
        case BandMode::Add:
            for (int i : band.Indices())
                selection.Add(i);
            break;
        case BandMode::Toggle:
            for (int i : band.Indices())
                selection.Toggle(i);
            break;
    }
    // The sets are compared as a whole, so replacing a selection with an equal one reports no
    // change.
    return !(selection == before);
}

PointSelection AllPoints(const SectionRec& sec) {
    PointSelection all;
    for (int i = 0; i < PointsInUse(sec); ++i)
        all.Add(i);
    return all;
}

bool SelectPartners(const SectionRec& sec, PointSelection& selection) {
    // Taken before anything is added. Partners added below need no search of their own, since they
    // lie on the same spot as the point that brought them in.
    const std::vector<int> chosen = SelectedInUse(sec, selection);
    const PointSelection before = selection;
    for (int i = 0; i < PointsInUse(sec); ++i) {
        const PointRec& p = sec.points[i];
        for (int c : chosen) {
            // These are float comparisons, unlike the bitwise ones in Set. A selected NaN point
            // matches nothing, itself included, but stays selected because points are only added.
            if (p.x == sec.points[c].x && p.y == sec.points[c].y) {
                selection.Add(i);
                break;
            }
        }
    }
    return !(selection == before);
}

void FollowDeletedPoint(PointSelection& selection, int d) {
    // Built as a new set so that shifted indices do not mix with old ones: {2, 5, 7} with d = 5
    // becomes {2, 6}.
    PointSelection after;
    for (int i : selection.Indices()) {
        if (i < d) after.Add(i);
        if (i > d) after.Add(i - 1);
    }
    selection = after;
}

std::optional<WorldBox> SelectionBounds(const SectionRec& sec, const PointSelection& selection) {
    std::optional<WorldBox> box;
    for (int i : SelectedInUse(sec, selection)) {
        const PointRec& p = sec.points[i];
        if (!Finite(p)) continue;
        if (!box) {
            // The first finite point sets all four sides; starting from a zero box would wrongly
            // take in the origin. Without any such point the result stays empty.
            box = WorldBox{p.x, p.y, p.x, p.y};
            continue;
        }
        box->left = std::min<double>(box->left, p.x);
        box->right = std::max<double>(box->right, p.x);
        box->bottom = std::min<double>(box->bottom, p.y);
        box->top = std::max<double>(box->top, p.y);
    }
    return box;
}

bool MoveGroup(SectionRec& sec, const SectionRec& start, const PointSelection& selection,
               int anchor, float wx, float wy) {
    if (anchor < 0 || anchor >= PointsInUse(sec)) return false;
    // The displacement is measured from start, not from the section's present state, so repeated
    // calls during one drag do not pile up rounding errors. start must number its points as sec
    // does.
    const double dx = double{wx} - double{start.points[anchor].x};
    const double dy = double{wy} - double{start.points[anchor].y};
    bool changed = Set(sec.points[anchor].x, wx);
    changed |= Set(sec.points[anchor].y, wy);
    for (int i : SelectedInUse(sec, selection)) {
        // The anchor already has its exact place; adding the displacement to its start could round
        // to a neighbouring float.
        if (i == anchor) continue;
        const PointRec& from = start.points[i];
        if (!Finite(from)) continue;
        changed |= Set(sec.points[i].x, static_cast<float>(double{from.x} + dx));
        changed |= Set(sec.points[i].y, static_cast<float>(double{from.y} + dy));
    }
    return changed;
}

WorldXY ConstrainToAxis(float press_x, float press_y, float wx, float wy) {
    const double off_horizontal = std::fabs(double{wy} - double{press_y});
    const double off_vertical = std::fabs(double{wx} - double{press_x});
    // With the press at (0, 0) and the cursor at (5, 2), the horizontal is 2 away and the vertical
    // 5, so the result is (5, 0).
    if (off_horizontal <= off_vertical) return {wx, press_y};
    return {press_x, wy};
}

bool OffsetGroup(SectionRec& sec, const PointSelection& selection, double dx, double dy) {
    bool changed = false;
    for (int i : SelectedInUse(sec, selection)) {
        PointRec& p = sec.points[i];
        if (!Finite(p)) continue;
        // Works from the present coordinates, so successive calls add up, each with its own
        // rounding, unlike MoveGroup.
        changed |= Set(p.x, static_cast<float>(double{p.x} + dx));
        changed |= Set(p.y, static_cast<float>(double{p.y} + dy));
    }
    return changed;
}

bool TransformGroup(SectionRec& sec, const PointSelection& selection, const GroupTransform& t) {
    // The centre is fixed before any point moves, as the bounds would shift along with the points.
    // If there are no bounds, no selected point is finite and the loop below moves nothing, so (0,
    // 0) does no harm.
    double cx = 0, cy = 0;
    if (t.about) {
        cx = t.about->x;
        cy = t.about->y;
    } else if (const auto box = SelectionBounds(sec, selection)) {
        cx = box->CentreX();
        cy = box->CentreY();
    }
    double c = 1, s = 0;
    CosSin(t.degrees, c, s);
    // Nothing at all moves under a whole number of turns at scale 1, not even a -0's sign.
    if (c == 1 && t.sx == 1 && t.sy == 1 && t.dx == 0 && t.dy == 0) return false;
    bool changed = false;
    for (int i : SelectedInUse(sec, selection)) {
        PointRec& p = sec.points[i];
        if (!Finite(p)) continue;
        const double ox = (double{p.x} - cx) * t.sx;
        const double oy = (double{p.y} - cy) * t.sy;
        // About the centre (10, 10) with sx = 2 and 90 degrees, the point (12, 10) has ox = 4 and
        // oy = 0; with c = 0 and s = 1 it lands on (10, 14).
        const double x = cx + (c * ox - s * oy) + t.dx;
        const double y = cy + (s * ox + c * oy) + t.dy;
        changed |= Set(p.x, static_cast<float>(x));
        changed |= Set(p.y, static_cast<float>(y));
    }
    return changed;
}

bool SetGroupHeight(SectionRec& sec, const PointSelection& selection, float z) {
    bool changed = false;
    // Height does not depend on x and y, so points without a finite position get it too.
    for (int i : SelectedInUse(sec, selection))
        changed |= Set(sec.points[i].z, z);
    return changed;
}

bool WeldGroups(SectionRec& sec, const PointSelection& selection) {
    std::vector<int> members;
    for (int i : SelectedInUse(sec, selection))
        if (Finite(sec.points[i])) members.push_back(i);
    // Groups by union-find over the members' positions in `members`.
    std::vector<size_t> parent(members.size());
    std::iota(parent.begin(), parent.end(), size_t{0});
    auto root = [&](size_t a) {
        // Each step also points a at its grandparent, which shortens the chain for later searches.
        // A root is its own parent and ends the loop.
        while (parent[a] != a)
            a = parent[a] = parent[parent[a]];
        return a;
    };
    for (size_t a = 0; a < members.size(); ++a) {
        for (size_t b = a + 1; b < members.size(); ++b) {
            const PointRec& pb = sec.points[members[b]];
            // Joining the roots, not the points, merges whole groups: if a hits b and b hits c,
            // all three end up together even where a does not hit c.
            if (PointHit(sec.points[members[a]], pb.x, pb.y)) parent[root(b)] = root(a);
        }
    }
    // The sums are complete before the first point is written, so every member gets the mean of
    // the original positions.
    std::vector<double> sum_x(members.size(), 0), sum_y(members.size(), 0);
    std::vector<int> count(members.size(), 0);
    for (size_t a = 0; a < members.size(); ++a) {
        const size_t r = root(a);
        sum_x[r] += sec.points[members[a]].x;
        sum_y[r] += sec.points[members[a]].y;
        ++count[r];
    }
    bool changed = false;
    for (size_t a = 0; a < members.size(); ++a) {
        const size_t r = root(a);
        // A point alone in its group stays where it is.
        if (count[r] < 2) continue;
        PointRec& p = sec.points[members[a]];
        changed |= Set(p.x, static_cast<float>(sum_x[r] / count[r]));
        changed |= Set(p.y, static_cast<float>(sum_y[r] / count[r]));
    }
    return changed;
}

bool DeleteSelection(SectionRec& sec, PointSelection& selection, bool reorder) {
    std::vector<int> doomed = SelectedInUse(sec, selection);
    bool changed = false;
    // A deletion moves later points down one place. Going from the highest index down keeps the
    // remaining indices right; after deleting 2 first, the old 5 would be 4.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        changed |= DeletePoint(sec, *it, reorder);
    selection.Clear();
    return changed;
}

std::vector<int> ElementsWithin(const SectionRec& sec, const PointSelection& selection) {
    std::vector<int> within;
    const int in_use = PointsInUse(sec);
    // Corners come from the file's records and may be any int16_t: the comparison refuses those
    // past the points in use, Contains the negative ones.
    auto chosen = [&](int16_t corner) { return corner < in_use && selection.Contains(corner); };
    for (int e = 0; e < std::clamp(sec.numelements, 0, kMaxElements); ++e) {
        const ElementRec& el = sec.elements[e];
        if (chosen(el.p1) && chosen(el.p2) && chosen(el.p3)) within.push_back(e);
    }
    return within;
}

Clipping CopySelection(const SectionRec& sec, const PointSelection& selection) {
    Clipping clip;
    std::array<int16_t, kMaxPoints> position{};
    for (int i : SelectedInUse(sec, selection)) {
        position[i] = static_cast<int16_t>(clip.points.size());
        clip.points.push_back(sec.points[i]);
    }
    for (int e : ElementsWithin(sec, selection)) {
        const ElementRec& el = sec.elements[e];
        // ElementsWithin returns only elements with three copied corners, so each position read
        // here was set above. With points 4, 7 and 9 copied, the corners (7, 9, 4) become (1, 2,
        // 0).
        clip.elements.push_back({position[el.p1], position[el.p2], position[el.p3]});
    }
    return clip;
}

PasteOutcome PasteClipping(SectionRec& sec, const Clipping& clip, PointSelection& selection) {
    const int points = PointsInUse(sec);
    const int elements = std::clamp(sec.numelements, 0, kMaxElements);
    PasteOutcome outcome;
    // With 250 points in use and 10 in the clipping, 4 are over. Both lists are checked before the
    // selection or the section is touched, which is what makes a refusal leave everything as it
    // was.
    outcome.points_over = std::max(0, points + static_cast<int>(clip.points.size()) - kMaxPoints);
    outcome.elements_over =
        std::max(0, elements + static_cast<int>(clip.elements.size()) - kMaxElements);
    if (outcome.points_over > 0 || outcome.elements_over > 0) return outcome;
    selection.Clear();
    // The clamped counts are stored because they serve as the write positions below.
    sec.numpoints = points;
    sec.numelements = elements;
    for (const PointRec& p : clip.points) {
        selection.Add(sec.numpoints);
        sec.points[sec.numpoints++] = p;
    }
    for (const ElementRec& el : clip.elements) {
        // points is still the count from before the paste, so with 100 points in use, corner 2 of
        // the clipping becomes 102.
        auto moved = [&](int16_t corner) { return static_cast<int16_t>(points + corner); };
        sec.elements[sec.numelements++] = {moved(el.p1), moved(el.p2), moved(el.p3)};
    }
    outcome.pasted = !clip.points.empty() || !clip.elements.empty();
    return outcome;
}

}  // namespace ostrane
