#include "app/action_list_folder.h"

#include <gtest/gtest.h>

namespace orv {
namespace action_list_folder_test {

TEST(ActionListFolder, BesideTheSettingsFiles) {
  const TConfigPlaces places{"/opt/orvalis/", "/home/u/.config/Halvern/Orvalis/"};
  EXPECT_EQ(ActionListFolder(places, false), "/home/u/.config/Halvern/Orvalis/actionlists/");
  EXPECT_EQ(ActionListFolder(places, true), "/opt/orvalis/actionlists/");
  EXPECT_EQ(ActionListFolder(TConfigPlaces{"/opt/orvalis/", ""}, false), "");
}

}  // namespace action_list_folder_test
}  // namespace orv
