// DrawAirfield: the one routine that shows the airfield, on the surface and in the lists.
#pragma once

#include <cstdint>
#include <string_view>

#include "airfield.h"
#include "controls.h"

namespace ostrane {

// The controls of the main window that the plan view writes to and reads from.
class PlanViewControls {
  public:
    virtual ~PlanViewControls() = default;
    virtual SurfaceControl& Surface() = 0;
    virtual GridControl& PointsGrid() = 0;
    virtual GridControl& ElementsGrid() = 0;
    // Each sets the text of a box; setting txt_texture runs its change handler as typing does.
    virtual void SetTextureText(std::string_view text) = 0;
    virtual void SetPointsText(std::string_view text) = 0;
    virtual void SetElementsText(std::string_view text) = 0;
    // "Show Points?" is checked.
    virtual bool ShowPoints() = 0;
};

// Clears the surface and draws the plan view. secnum -1 draws every section's markers and
// outlines and empties both lists; 0 to 64 draws that section, shows its texture name and
// counts, refills both lists and marks the point of the points grid's current row.
void DrawAirfield(const Airfield& airfield, const EditorState& state, int secnum,
                  PlanViewControls& controls);

}  // namespace ostrane
