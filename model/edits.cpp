/*
 * Applies edits to one section, whose records fill the leading slots of fixed arrays up to a
 * count. A press stores up to two point indices in a DragPoints that the caller keeps, and later
 * moves write the cursor position through those indices. Adding and deleting shift records and the
 * count, while the setters overwrite a record in use. The returned bool tells the caller whether
 * the section or the drag differs afterwards.
 */
#include "model/edits.h"

#include <cmath>

#include "model/numbers.h"
#include "model/same_bits.h"

namespace ostrane {

namespace {

// Sets a float and tells whether its bits changed.
bool Set(float& field, float value) {
    // Compared before the store, and by bits: with != a -0.0 over 0.0 would pass as no change.
    const bool changed = !SameBits(field, value);
    field = value;
    return changed;
}

// Whether an index names one of the first `count` slots.
bool IndexWithin(int index, int32_t count) {
    return index >= 0 && index < count;
}

}  // namespace

bool PointHit(const PointRec& point, float wx, float wy) {
    const auto dx = static_cast<float>(std::fabs(double{wx} - double{point.x}));
    const auto dy = static_cast<float>(std::fabs(double{wy} - double{point.y}));
    // A NaN distance fails both comparisons, so such a point is never hit.
    return dx < kPickTolerance && dy < kPickTolerance;
}

bool PickDragPoints(const SectionRec& sec, float wx, float wy, bool both, DragPoints& drag) {
    const DragPoints before = drag;
    for (int i = 0; i < sec.numpoints && i < kMaxPoints; ++i) {
        if (!PointHit(sec.points[i], wx, wy)) continue;
        // With no drag and `both` set, hits on 3, 7 and 9 give dragpt 3, then dragpt2 7, then 9.
        if (drag.dragpt == -1) {
            drag.dragpt = static_cast<int16_t>(i);
        } else if (both) {
            drag.dragpt2 = static_cast<int16_t>(i);
        }
    }
    // A hit can store the index already held, so the result comes from comparing values.
    return !(drag == before);
}

bool MoveDragPoints(SectionRec& sec, DragPoints drag, float wx, float wy) {
    if (!IndexWithin(drag.dragpt, kMaxPoints)) return false;
    bool changed = Set(sec.points[drag.dragpt].x, wx);
    // |= still runs Set when `changed` is already true; a short-circuiting || would skip the
    // store.
    changed |= Set(sec.points[drag.dragpt].y, wy);
    if (IndexWithin(drag.dragpt2, kMaxPoints)) {
        changed |= Set(sec.points[drag.dragpt2].x, wx);
        changed |= Set(sec.points[drag.dragpt2].y, wy);
    }
    return changed;
}

bool AddPoint(SectionRec& sec) {
    if (sec.numpoints >= kMaxPoints) return false;
    // The slot may still hold a deleted record, so all its fields are reset.
    sec.points[sec.numpoints++] = PointRec{};
    return true;
}

bool AddElement(SectionRec& sec) {
    if (sec.numelements >= kMaxElements) return false;
    sec.elements[sec.numelements++] = ElementRec{};
    return true;
}

bool DeletePoint(SectionRec& sec, int d, bool reorder) {
    if (!IndexWithin(d, sec.numpoints)) return false;
    if (reorder) {
        // Corners naming later points follow them down; a corner naming the deleted point then
        // names the point that takes its place.
        for (int e = 0; e < sec.numelements && e < kMaxElements; ++e) {
            for (int16_t* c : {&sec.elements[e].p1, &sec.elements[e].p2, &sec.elements[e].p3}) {
                // Deleting point 2 turns corners 1, 2, 5 into 1, 2, 4.
                if (*c > d) --*c;
            }
        }
    }
    // Ascending order reads each slot before overwriting it; deleting the last point copies
    // nothing.
    for (int i = d; i <= sec.numpoints - 2; ++i)
        sec.points[i] = sec.points[i + 1];
    --sec.numpoints;
    return true;
}

bool DeleteElement(SectionRec& sec, int k) {
    if (!IndexWithin(k, sec.numelements)) return false;
    for (int i = k; i <= sec.numelements - 2; ++i)
        sec.elements[i] = sec.elements[i + 1];
    --sec.numelements;
    return true;
}

bool SetPoint(SectionRec& sec, int index, const PointDialogValues& values) {
    if (!IndexWithin(index, sec.numpoints)) return false;
    PointRec& p = sec.points[index];
    bool changed = false;
    if (values.edited_x) changed |= Set(p.x, values.x);
    if (values.edited_y) changed |= Set(p.y, values.y);
    // The fraction's bits are compared, so retyping the number shown can still count as a change.
    if (values.edited_xmap) changed |= Set(p.u, MapFraction(values.xmap));
    if (values.edited_ymap) changed |= Set(p.v, MapFraction(values.ymap));
    return changed;
}

bool SetElementCorners(SectionRec& sec, int index, ElementRec corners) {
    if (!IndexWithin(index, sec.numelements)) return false;
    ElementRec& el = sec.elements[index];
    const bool changed = !SameBits(el, corners);
    el = corners;
    return changed;
}

bool RenamesTexture(const SectionRec& sec, std::string_view text) {
    return !text.empty() && text != sec.texture;
}

bool SetTexture(SectionRec& sec, std::string_view text) {
    if (!RenamesTexture(sec, text)) return false;
    sec.texture = text;
    return true;
}

}  // namespace ostrane
