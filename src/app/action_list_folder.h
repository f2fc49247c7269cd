// The folder of stored action lists: "actionlists" in the configuration folder, or in the
// program folder in portable mode, like the settings files. With a trailing "/"; empty when
// the configuration folder is unknown (and not portable). Not created here.
#pragma once

#include <string>
#include <string_view>

#include "app/config_folder.h"

namespace orv {

inline constexpr std::string_view kActionListFolderName = "actionlists";
inline constexpr std::string_view kActionListExtension = "al";

std::string ActionListFolder(const TConfigPlaces& places, bool portable);

}  // namespace orv
