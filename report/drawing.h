#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "checks/calculation_log.h"
#include "checks/design_loads.h"
#include "report/html_writer.h"

namespace meldrok {

// How the page names a choice: "двутавр № 36", "2 × двутавр № 60".
std::string choiceName(const BeamProfile& profile, Real beamCount);
// The same, short, as a list of candidates has it: "№ 36", "2 × № 60".
std::string candidateName(const BeamProfile& profile, Real beamCount);

// The figure of one profile the run announced: its cross-section to scale,
// with dimensions and points 1, 2 and 3, beside it the normal stress
// diagram and, where a shear force was given, the shear stress diagram, on
// the same vertical scale, each value the screens computed with the profile
// written at its point; `status`, where there is one, follows the profile's
// name in the caption ("не принят: ...").
void drawProfile(HtmlWriter& html, const ProfileCatalogue& catalogue, const DesignLoads& loads,
                 const CheckedProfile& checked, std::size_t figure, std::string_view status);

}  // namespace meldrok
