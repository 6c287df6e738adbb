// What each edit does to a section: picking and moving points with the mouse, adding and
// deleting records, the values of the two dialogs and the texture name. Every operation works on
// the section and its arguments only and tells whether it changed anything.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/airfield.h"

namespace ostrane {

// Half the pick square's side, in world units on each axis: a point is hit anywhere in the open
// 50 x 50 square centred on it.
inline constexpr float kPickTolerance = 25.0f;

// True when the cursor at world (wx, wy) lies in the point's pick square. Each distance is
// formed in double precision and rounded to a float before it is compared with the tolerance.
bool PointHit(const PointRec& point, float wx, float wy);

// The points a drag moves: dragpt, and dragpt2 moving along with it; -1 for none.
struct DragPoints {
    int16_t dragpt = -1;
    int16_t dragpt2 = -1;
    bool operator==(const DragPoints&) const = default;
};

// The drag that the editor state holds, and setting it; DragPoints{} is no drag.
inline DragPoints DragOf(const EditorState& st) {
    return {st.dragpt, st.dragpt2};
}
inline void SetDrag(EditorState& st, DragPoints drag) {
    st.dragpt = drag.dragpt;
    st.dragpt2 = drag.dragpt2;
}

// A press at world (wx, wy): every point in use is visited in index order. The first hit while
// no drag is under way becomes dragpt; every further hit, or every hit while a drag is under
// way, becomes dragpt2 when `both` ("Select Both Points") is set. So a new drag takes the
// lowest index in the square and, with `both`, the highest one as its partner.
bool PickDragPoints(const SectionRec& sec, float wx, float wy, bool both, DragPoints& drag);

// Places the dragged point, and its partner if there is one, at world (wx, wy); only x and y
// change. Nothing when no drag is under way.
bool MoveDragPoints(SectionRec& sec, DragPoints drag, float wx, float wy);

// Adds a point at the origin with map values 0 (z 0 too), or an element whose corners are all
// point 0, filling the slot completely. Refused, changing nothing, when the list holds 256.
bool AddPoint(SectionRec& sec);
bool AddElement(SectionRec& sec);

// Deletes point d: the later points move down one place and the freed last slot keeps what it
// held. With `reorder`, every element corner greater than d is lowered by one; a corner equal
// to d is left as it is. Nothing for a d outside the points in use.
bool DeletePoint(SectionRec& sec, int d, bool reorder);

// Deletes element k the same way; no corner and no point changes.
bool DeleteElement(SectionRec& sec, int k);

// What the point dialog reports once confirmed: its four results and which of its boxes the
// person typed in.
struct PointDialogValues {
    float x = 0, y = 0;
    int16_t xmap = 0, ymap = 0;
    bool edited_x = false, edited_y = false, edited_xmap = false, edited_ymap = false;
};

// Sets point `index` from the point dialog: x and y to the typed coordinates, u and v to the
// map values on the 0 to 255 scale; z stays. Only the boxes the person typed in are taken,
// also when typed back to the text they showed: a box left as it was keeps the point's own
// value bit for bit, as no box shows every float or fraction exactly. Nothing for an index
// outside the points in use.
bool SetPoint(SectionRec& sec, int index, const PointDialogValues& values);

// Sets the corners of element `index` as given; they are not compared with numpoints. Nothing
// for an index outside the elements in use.
bool SetElementCorners(SectionRec& sec, int index, ElementRec corners);

// Whether the texture field's text renames the section: the field never empties a name, and
// the name it already has is no change.
bool RenamesTexture(const SectionRec& sec, std::string_view text);
bool SetTexture(SectionRec& sec, std::string_view text);

}  // namespace ostrane
