// tavocrew on a terminal over the demo data folder: the first screen with
// its menu bar and status lines, every menu, and the way out.
#include "e2e/crew_fixture.h"

namespace tavo::e2e {
namespace {

using CrewMenuTest = CrewTest;

TEST_F(CrewMenuTest, StartsOnCrewLogbookAndOpensEveryMenu) {
  start();
  EXPECT_EQ(s_.at(1, 26, 31), "┤ CREWMEMBER LOGBOOK Ver 5.17 ├");
  EXPECT_TRUE(isClock(s_.at(1, 62, 17))) << s_.at(1, 62, 17);
  for (const char* title : {"Logsheet", "Database", "Crew", "Operational", "System", "Exit"})
    EXPECT_NE(s_.row(2).find(title), std::string::npos) << title;
  EXPECT_EQ(s_.at(20, 40, 19), "Network Status: OFF");
  EXPECT_EQ(s_.at(21, 40, 20), "Security Status: OFF");
  EXPECT_NE(s_.text().find("Crew Information"), std::string::npos);

  // Left and Right move the open pulldown from menu to menu: from
  // Crew.Logbook to menus 2 and 1, then across to 4 and 5.
  struct Step {
    std::vector<std::string> keys;
    std::vector<std::string> items;  // the first and the last item of the menu
  };
  const std::vector<Step> steps = {
      {{"Left"}, {"Aircraft Database", "Passenger Database"}},
      {{"Left"}, {"Add a Logsheet", "Daily Trip Information Sheet"}},
      {{"Right", "Right", "Right"}, {"Aircraft Operations", "Other Reports"}},
      {{"Right"}, {"System Control", "Execute DOS Command"}},
  };
  for (const Step& step : steps) {
    s_.sendKeys(step.keys);
    for (const std::string& item : step.items) EXPECT_TRUE(s_.waitFor(item)) << item << "\n" << s_.text();
  }
  leaveFromMenu();
  expectTerminalGivenBack();
}

TEST_F(CrewMenuTest, TheExitMenuLeavesWithoutHandingOver) {
  start();
  // Right, Right from Crew.Logbook to System.Options, Right to Exit.Program,
  // which is chosen straight from the bar.
  s_.sendKeys({"Right", "Right"});
  EXPECT_TRUE(s_.waitFor("Archive/Restore Recordkeeping Data")) << s_.text();
  s_.sendKeys({"Right", "Enter"});
  EXPECT_EQ(s_.waitExit(), std::optional<int>(0)) << s_.text();
  EXPECT_FALSE(s_.exists("TAVOFLOG.PRM"));
  EXPECT_FALSE(s_.exists("TAVOREPT.PRM"));
}

}  // namespace
}  // namespace tavo::e2e
