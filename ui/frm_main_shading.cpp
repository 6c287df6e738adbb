// Heights and slopes in the main window: "Show Heights" and "Show Slopes", of which at most one
// is checked, fill the triangles under the picture; the readout then names the ramp's ends and
// the height of the point under the cursor.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>

#include "platform/drawing_surface.h"
#include "ui/frm_main.h"
#include "view/readout.h"
#include "view/shading.h"

namespace ostrane {

void frm_main::ConnectShading() {
    // Checking one unchecks the other; either may be unchecked, leaving none.
    auto* group = new QActionGroup(this);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const Command command : {Command::ShowHeights, Command::ShowSlopes}) {
        group->addAction(commands()[command]);
        connect(commands()[command], &QAction::toggled, this, &frm_main::act_show_shading_Toggled);
    }
}

// Going from one to the other unchecks the first before the second's own change is reported:
// only that one redraws.
void frm_main::act_show_shading_Toggled(bool checked) {
    if (checked || ShownShading() == Shading::None) RedrawCurrentView();
}

Shading frm_main::ShownShading() {
    if (commands()[Command::ShowHeights]->isChecked()) return Shading::Heights;
    if (commands()[Command::ShowSlopes]->isChecked()) return Shading::Slopes;
    return Shading::None;
}

std::optional<float> frm_main::ShadedHeightUnder(const std::optional<WorldPoint>& cursor) {
    if (!cursor || ShownShading() == Shading::None || airfield.numsections == 0 ||
        chk_allsec->isChecked()) {
        return std::nullopt;
    }
    return HeightUnder(CurrentSection(), *cursor);
}

void frm_main::SetShadingRamp(const std::optional<ColourRamp>& ramp) {
    shading_ramp_ = ramp;
}

// The ends of the ramp the plan view was last filled on.
std::string frm_main::ShadingRampText() {
    const Shading shading = ShownShading();
    if (shading == Shading::None || !shading_ramp_) return {};
    return RampText(shading, *shading_ramp_);
}

}  // namespace ostrane
