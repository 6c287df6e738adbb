#include "view/view_fit.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "model/numbers.h"
#include "view/view_steps.h"

namespace ostrane {

namespace {

// The origin that puts world coordinate `centre` at surface position `middle`, or nothing when
// it lies outside the signed 16-bit range.
std::optional<int16_t> OriginFor(double middle, double offset) {
    const double origin = RoundHalfEven(middle + offset);
    if (!(origin >= INT16_MIN && origin <= INT16_MAX)) return std::nullopt;
    return static_cast<int16_t>(origin);
}

int16_t HeldOrigin(double middle, double offset) {
    const double origin = RoundHalfEven(middle + offset);
    if (std::isnan(origin)) return 0;
    return static_cast<int16_t>(std::clamp(origin, double{INT16_MIN}, double{INT16_MAX}));
}

}  // namespace

ViewFrame FitFrame(const WorldBox& box, const ViewFrame& frame) {
    // At zoom z the view spans 2z world units across and 2z down; the box may take all but the
    // two margins of each.
    const double usable = 2 * (1 - 2 * kFitMargin);
    const double needed = std::max(box.Width(), box.Height()) / usable;
    int zoom = kZoomStep;
    if (needed > kZoomStep) zoom = static_cast<int>(std::ceil(needed / kZoomStep)) * kZoomStep;
    const double half_w = double{frame.scalewidth} / 2, half_h = double{frame.scaleheight} / 2;
    ViewFrame out = frame;
    for (; zoom <= kFitMaxZoom; zoom += kZoomStep) {
        // Rounding the division could leave the box a hair too wide for a zoom it just fits.
        if (box.Width() > usable * zoom || box.Height() > usable * zoom) continue;
        const auto x = OriginFor(half_w, -box.CentreX() / zoom * half_w);
        const auto y = OriginFor(half_h, box.CentreY() / zoom * half_h);
        if (!x || !y) continue;
        out.zoom = static_cast<int16_t>(zoom);
        out.xorigin = *x;
        out.yorigin = *y;
        return out;
    }
    out.zoom = kFitMaxZoom;
    out.xorigin = HeldOrigin(half_w, -box.CentreX() / kFitMaxZoom * half_w);
    out.yorigin = HeldOrigin(half_h, box.CentreY() / kFitMaxZoom * half_h);
    return out;
}

std::optional<WorldBox> SectionBounds(const SectionRec& sec) {
    return SelectionBounds(sec, AllPoints(sec));
}

std::optional<WorldBox> AirfieldBounds(const Airfield& field) {
    std::optional<WorldBox> all;
    for (int s = 0; s < std::clamp(field.numsections, 0, kMaxSections); ++s) {
        const auto box = SectionBounds(field.sections[s]);
        if (!box) continue;
        if (!all) {
            all = box;
            continue;
        }
        all->left = std::min(all->left, box->left);
        all->bottom = std::min(all->bottom, box->bottom);
        all->right = std::max(all->right, box->right);
        all->top = std::max(all->top, box->top);
    }
    return all;
}

PointSelection TriangleCorners(const SectionRec& sec, int element) {
    PointSelection corners;
    if (element < 0 || element >= std::clamp(sec.numelements, 0, kMaxElements)) return corners;
    const ElementRec& e = sec.elements[element];
    const int np = std::clamp(sec.numpoints, 0, kMaxPoints);
    for (const int16_t c : {e.p1, e.p2, e.p3}) {
        if (c >= 0 && c < np) corners.Add(c);
    }
    return corners;
}

ViewFrame FitFrameOr(const std::optional<WorldBox>& box, const ViewFrame& frame) {
    return box ? FitFrame(*box, frame) : frame;
}

}  // namespace ostrane
