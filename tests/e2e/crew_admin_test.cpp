// Crew Admin Times of the real tavocrew on a terminal over the demo data
// folder: hours entered for days of two months, one grid across a year end,
// and the hours there again after a restart.
#include "e2e/crew_fixture.h"

namespace tavo::e2e {
namespace {

using CrewAdminTest = CrewTest;

// The 0-based file position of a day's cell (base day 2559, 1 January 1987).
size_t cellAt(int month, int day, int year) {
  // Days from 1 January 1987, counted by the calendar.
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  long days = 0;
  for (int y = 1987; y < year; ++y) days += (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365;
  for (int m = 1; m < month; ++m) days += kDays[m - 1] + (m == 2 && year % 4 == 0 ? 1 : 0);
  days += day - 1;
  return static_cast<size_t>(5 * days + 5 - 1);
}

TEST_F(CrewAdminTest, HoursOfTwoMonthsAcrossAYearEndStayAfterARestart) {
  start();
  s_.sendKey("F2");  // "Crew Admin Times"
  ASSERT_TRUE(s_.waitFor("Move Highlight to crewmember and press ENTER.")) << s_.text();
  // December 1989 for SANDERS (the third in the list): the grid from Sunday
  // 26 November; Wednesday 27 December (cell 32) and, in the last row,
  // Monday 1 January 1990 (cell 37).
  s_.sendKey("F3");
  ASSERT_TRUE(s_.waitFor("Enter month in the form MM/YY")) << s_.text();
  s_.sendText("12/89");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("DECEMBER 1989")) << s_.text();
  s_.sendKeys({"Down", "Down"});
  ASSERT_TRUE(s_.waitFor("SANDERS, JOHN D.")) << s_.text();
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("Enter Times for each day.   F1=Save  F9=Browse  F10=Quit")) << s_.text();
  for (int k = 1; k < 32; ++k) s_.sendKey("Enter");
  s_.sendText("1.5");
  for (int k = 32; k < 37; ++k) s_.sendKey("Enter");
  s_.sendText("6:45");
  s_.sendKey("F1");
  ASSERT_TRUE(s_.waitFor("Move Highlight to crewmember")) << s_.text();
  // February 1990 (from Sunday 28 January): Thursday 15 February (cell 19).
  s_.sendKey("F3");
  ASSERT_TRUE(s_.waitFor("Enter month in the form MM/YY")) << s_.text();
  s_.sendText("02/90");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("FEBRUARY 1990")) << s_.text();
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("Enter Times for each day.")) << s_.text();
  for (int k = 1; k < 19; ++k) s_.sendKey("Enter");
  s_.sendText("8");
  s_.sendKey("F1");
  ASSERT_TRUE(s_.waitFor("Move Highlight to crewmember")) << s_.text();
  s_.sendKey("F10");
  waitMenu();
  leaveFromMenu();

  const std::string adm = s_.readFile("JDS.adm").value_or("");
  ASSERT_GT(adm.size(), cellAt(2, 15, 1990) + 5);
  EXPECT_EQ(adm.substr(0, 5), " 2559");
  EXPECT_EQ(adm.substr(cellAt(12, 27, 1989), 5), " 1:30");
  EXPECT_EQ(adm.substr(cellAt(1, 1, 1990), 5), " 6:45");
  EXPECT_EQ(adm.substr(cellAt(2, 15, 1990), 5), " 0:08");

  // After a restart, January 1990 shows the first of January in its first
  // row (from Sunday 31 December: cell 2, row 16, column 24).
  restart();
  s_.sendKey("F2");
  ASSERT_TRUE(s_.waitFor("Move Highlight to crewmember and press ENTER.")) << s_.text();
  s_.sendKey("F3");
  ASSERT_TRUE(s_.waitFor("Enter month in the form MM/YY")) << s_.text();
  s_.sendText("01/90");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("JANUARY 1990")) << s_.text();
  s_.sendKeys({"Down", "Down"});
  EXPECT_TRUE(s_.waitUntil([&](const std::vector<std::string>&) { return s_.at(16, 24, 5) == " 6:45"; }))
      << s_.text();
  s_.sendKey("F3");
  ASSERT_TRUE(s_.waitFor("Enter month in the form MM/YY")) << s_.text();
  s_.sendText("12/89");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("DECEMBER 1989")) << s_.text();
  // Wednesday 27 December: cell 32, row 20, column 42.
  EXPECT_TRUE(s_.waitUntil([&](const std::vector<std::string>&) { return s_.at(20, 42, 5) == " 1:30"; }))
      << s_.text();
  s_.sendKey("F10");
  waitMenu();
  leaveRestarted();
}

}  // namespace
}  // namespace tavo::e2e
