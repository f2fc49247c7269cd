/*
 * Appends the list folder's name to a base path that must already end in "/".
 */
#include "app/action_list_folder.h"

namespace orv {

std::string ActionListFolder(const TConfigPlaces& places, bool portable) {
  const std::string& base = portable ? places.ProgramFolder : places.ConfigFolder;
  if (base.empty()) return {};
  return base + std::string(kActionListFolderName) + "/";
}

}  // namespace orv
