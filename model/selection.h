// A selection of points of one section, and what the editor does to many points at once: pick
// them with a rubber band, move them together, transform them exactly, weld drifted partners,
// delete them, copy and paste them. Every operation that edits the section tells whether it
// changed anything, as the single edits of model/edits.h do.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/airfield.h"

namespace ostrane {

// A set of point indices of the current section. Indices outside 0 to 255 are never held.
class PointSelection {
  public:
    PointSelection() = default;
    PointSelection(std::initializer_list<int> indices);

    bool Contains(int index) const;
    int Count() const { return static_cast<int>(bits_.count()); }
    bool Empty() const { return bits_.none(); }
    void Clear() { bits_.reset(); }
    void Add(int index);
    void Remove(int index);
    void Toggle(int index);
    // The selected indices in ascending order.
    std::vector<int> Indices() const;

    bool operator==(const PointSelection&) const = default;

  private:
    std::bitset<kMaxPoints> bits_;
};

// How the points a rubber band encloses combine with the selection there was: they replace it,
// are added to it (Shift) or toggle their membership (Ctrl).
enum class BandMode { Replace, Add, Toggle };

// The points in use whose x and y lie on or within the rectangle with corners (x1, y1) and
// (x2, y2), in either order. A point that is no finite number lies in no rectangle.
PointSelection PointsInRect(const SectionRec& sec, float x1, float y1, float x2, float y2);

// Combines a rubber band's points with the selection; tells whether the selection changed.
bool ApplyBand(PointSelection& selection, const PointSelection& band, BandMode mode);

// Every point in use.
PointSelection AllPoints(const SectionRec& sec);

// Adds every point in use with exactly the same x and y as a selected point (0 and -0 are the
// same spot; a NaN is on no spot). Tells whether the selection grew.
bool SelectPartners(const SectionRec& sec, PointSelection& selection);

// Keeps the selection on the same points after point d was deleted: d leaves it, and every
// later index moves down one place.
void FollowDeletedPoint(PointSelection& selection, int d);

// The selected points in use, without those that are no finite number.
struct WorldBox {
    double left = 0, bottom = 0, right = 0, top = 0;
    double Width() const { return right - left; }
    double Height() const { return top - bottom; }
    double CentreX() const { return (left + right) / 2; }
    double CentreY() const { return (bottom + top) / 2; }
};
std::optional<WorldBox> SelectionBounds(const SectionRec& sec, const PointSelection& selection);

// A group drag: `anchor`, the pressed point, is placed at (wx, wy) exactly as a single dragged
// point is; every other selected point moves from where it was when the drag began (`start`)
// by the anchor's displacement, computed in double precision and rounded once to a float per
// coordinate. Only x and y change.
bool MoveGroup(SectionRec& sec, const SectionRec& start, const PointSelection& selection,
               int anchor, float wx, float wy);

// The cursor's world position held to the horizontal or the vertical through the press,
// whichever lies nearer to it (the horizontal on a tie).
struct WorldXY {
    float x = 0, y = 0;
    bool operator==(const WorldXY&) const = default;
};
WorldXY ConstrainToAxis(float press_x, float press_y, float wx, float wy);

// Moves every selected point by (dx, dy) world units, computed in double and rounded once.
bool OffsetGroup(SectionRec& sec, const PointSelection& selection, double dx, double dy);

// An exact transform of the selection: each point is scaled by (sx, sy) about the centre, then
// rotated counter-clockwise by `degrees` about it (world y up), then moved by (dx, dy). The
// centre is the selection's bounding box centre unless a point is given. Computed in double
// from the original coordinates and rounded once; quarter turns use exact sines and cosines, so
// that 90, 180 and 360 degrees and a scale of 1 move points by whole amounts.
struct GroupTransform {
    double dx = 0, dy = 0;
    double degrees = 0;
    double sx = 1, sy = 1;
    std::optional<WorldXY> about;
};
bool TransformGroup(SectionRec& sec, const PointSelection& selection, const GroupTransform& t);

// Sets z of every selected point.
bool SetGroupHeight(SectionRec& sec, const PointSelection& selection, float z);

// Every group of selected points that lie in each other's pick squares, directly or through
// other selected points, gets the group's mean x and y (in double, rounded once); z, u and v
// stay, as they belong to the faces. Points that are no finite number take no part.
bool WeldGroups(SectionRec& sec, const PointSelection& selection);

// Deletes the selected points from the highest index down, each as a single deletion does,
// renumbering the corners with `reorder`; the selection empties.
bool DeleteSelection(SectionRec& sec, PointSelection& selection, bool reorder);

// The elements whose three corners are all selected points in use, in index order.
std::vector<int> ElementsWithin(const SectionRec& sec, const PointSelection& selection);

// What copy takes and paste gives: the selected points in index order, and the elements whose
// corners are all selected, their corners renumbered to positions in `points`.
struct Clipping {
    std::vector<PointRec> points;
    std::vector<ElementRec> elements;
};
Clipping CopySelection(const SectionRec& sec, const PointSelection& selection);

// Appends the clipping's points and elements (corners renumbered to the new points) and makes
// the pasted points the selection. A paste that would take a list past 256 is refused whole:
// nothing changes and the counts say how many would not fit.
struct PasteOutcome {
    bool pasted = false;
    int points_over = 0;
    int elements_over = 0;
};
PasteOutcome PasteClipping(SectionRec& sec, const Clipping& clip, PointSelection& selection);

}  // namespace ostrane
