// The crew administrative times screen on the headless console, the whole
// program around it: the month grid and its labels, the administrative-times
// file made, read and written block by block, the month entry, and files
// that are short or damaged.
#include "crew/admin_times_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "common/dates.h"
#include "common/file_table.h"
#include "crew/admin_times.h"
#include "crew_screen_fixture.h"

namespace tavo::crew_test {
namespace {

// The file position (0-based) of day number D's cell in a file of base 2559.
size_t cellAt(int month, int day, int year) {
  return static_cast<size_t>(5 * (static_cast<int>(DAT2JUL(month, day, year)) - 2559) + 5 - 1);
}

class AdminTimesScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    writeCrew({crewRecord("RTB", "BAKER, ROBERT T."), crewRecord("JDS", "SANDERS, JOHN D.")});
  }
  // From the menu (open on "Crew Information") into Crew Admin Times.
  CrewScreenRun& enter() { return r.keys({fkey(2)}); }
  // F10 leaves the screen, then the menu and the program.
  int leaveAndRun() {
    r.keys({fkey(10), fkey(10), fkey(10)});
    return r.run();
  }
  // The grid's cell k (1-42) as seen when key n was read.
  std::string cell(size_t n, int k) const {
    const int row = 16 + (k - 1) / 7, col = 15 + 9 * ((k - 1) % 7);
    return r.seen(n, row, col, col + 4);
  }

  TestFolder folder{"admin_times_test"};
  CrewScreenRun r;
};

TEST_F(AdminTimesScreenTest, ACrewmemberWithoutAFileGetsOneWithItsHeaderOnly) {
  enter();
  EXPECT_EQ(leaveAndRun(), 0);
  // January 1990 (the clock's month): BAKER highlighted, "NEW FILE".
  EXPECT_EQ(r.seen(1, 11, 50, 65), "BAKER, ROBERT T.");
  EXPECT_EQ(r.seen(1, 13, 40, 47), "NEW FILE");
  EXPECT_EQ(r.seen(1, 12, 45, 49), " 1/90");
  EXPECT_EQ(r.seen(1, 14, 2, 79).find("JANUARY 1990"), 32u);  // centred: from column (80 - 12) / 2
  EXPECT_EQ(cell(1, 1), "     ");
  EXPECT_EQ(fileBytes("RTB.adm"), " 2559");
  EXPECT_FALSE(FileTable::exists("JDS.adm"));  // never highlighted
  EXPECT_EQ(r.seen(1, 25, 1, 67), "↑↓ Move Highlight to crewmember and press ENTER.  F3=Date  F10=Quit");
}

TEST_F(AdminTimesScreenTest, March1988StartsOnSundayTheTwentyEighthOfFebruary) {
  enter().keys({fkey(3)}).type("03/88").keys({kEnter});
  EXPECT_EQ(leaveAndRun(), 0);
  // As the first F10 was read: the grid of March 1988.
  const size_t n = r.console.seen.size() - 3;
  EXPECT_EQ(r.seen(n, 14, 2, 79).find("MARCH 1988"), 33u);
  EXPECT_EQ(r.seen(n, 12, 45, 49), " 3/88");
  EXPECT_EQ(r.seen(n, 16, 7, 9), "FEB");
  EXPECT_EQ(r.seen(n, 16, 12, 13), "28");
  EXPECT_EQ(r.seen(n, 16, 21, 22), "29");
  EXPECT_EQ(r.seen(n, 16, 30, 31), " 1");
  EXPECT_EQ(r.seen(n, 17, 7, 9), "MAR");
  EXPECT_EQ(r.seen(n, 21, 7, 9), "APR");  // the sixth week starts on 3 April
}

TEST_F(AdminTimesScreenTest, HoursOfTwoMonthsAcrossTheYearEndAreStoredOnTheirDays) {
  // December 1989 (its grid from Sunday 26 November): Friday the 1st (cell
  // 6), then in the last row Sunday 31 December and Monday 1 January (cells
  // 36 and 37); F1. Then January 1990, whose first row starts on 31
  // December: Tuesday 2 January (cell 3); F1.
  enter().keys({fkey(3)}).type("12/89").keys({kEnter, kEnter});
  for (int k = 1; k < 6; ++k) r.keys({kEnter});
  r.type("1.5");
  for (int k = 6; k < 36; ++k) r.keys({kEnter});
  r.type("2:15").keys({kEnter}).type("3:00").keys({fkey(1)});
  r.keys({fkey(3)}).type("01/90").keys({kEnter, kEnter, kEnter, kEnter}).type("4:45").keys({fkey(1)});
  EXPECT_EQ(leaveAndRun(), 0);

  const std::string adm = fileBytes("RTB.adm").value_or("");
  EXPECT_EQ(adm.substr(0, 5), " 2559");
  ASSERT_GE(adm.size(), cellAt(1, 6, 1990) + 5);
  EXPECT_EQ(adm.substr(cellAt(12, 1, 1989), 5), " 1:30");
  EXPECT_EQ(adm.substr(cellAt(12, 31, 1989), 5), " 2:15");
  EXPECT_EQ(adm.substr(cellAt(1, 1, 1990), 5), " 3:00");
  EXPECT_EQ(adm.substr(cellAt(1, 2, 1990), 5), " 4:45");
  EXPECT_EQ(adm.substr(cellAt(12, 30, 1989), 5), "     ");
  EXPECT_EQ(adm.substr(cellAt(11, 30, 1989), 5), "     ");
  // January's grid showed the year-end days in its first row when the
  // times form opened (the key after the Enter on BAKER).
  bool shown = false;
  for (size_t n = 0; n < r.console.seen.size(); ++n)
    if (r.seen(n, 14, 2, 79).find("JANUARY 1990") != std::string::npos && cell(n, 1) == " 2:15" &&
        cell(n, 2) == " 3:00")
      shown = true;
  EXPECT_TRUE(shown);
}

TEST_F(AdminTimesScreenTest, BlocksBelowTheEndAreWrittenInPlaceAndBeyondItGrowTheFile) {
  // A file of 4000 bytes (blanks after the header): January 1988 lies
  // inside it, December 1990 beyond it.
  const std::string before = " 2559" + std::string(3995, ' ');
  writeBytes("RTB.adm", before);
  enter().keys({fkey(3)}).type("01/88").keys({kEnter, kEnter}).type("1:00").keys({fkey(1)});
  r.keys({fkey(3)}).type("12/90").keys({kEnter, kEnter}).type("2:00").keys({fkey(1)});
  EXPECT_EQ(leaveAndRun(), 0);
  const std::string adm = *fileBytes("RTB.adm");

  // January 1988: its grid starts on Sunday 27 December 1987, inside the file.
  const size_t jan88 = cellAt(12, 27, 1987);
  ASSERT_LT(jan88 + 210, before.size());
  EXPECT_EQ(adm.substr(jan88, 5), " 1:00");
  EXPECT_EQ(adm.substr(0, jan88), before.substr(0, jan88));
  EXPECT_EQ(adm.substr(jan88 + 5, before.size() - jan88 - 5), before.substr(jan88 + 5));

  // December 1990: its grid starts on Sunday 25 November 1990, far beyond
  // the end: the file grew with blanks to the block's position plus 500.
  const size_t dec90 = cellAt(11, 25, 1990);
  ASSERT_GT(dec90, before.size());
  EXPECT_EQ(adm.size(), dec90 + 1 + 500);
  EXPECT_EQ(adm.substr(dec90, 5), " 2:00");
  EXPECT_EQ(adm.substr(before.size(), dec90 - before.size()), std::string(dec90 - before.size(), ' '));
  EXPECT_EQ(adm.substr(dec90 + 5), std::string(adm.size() - dec90 - 5, ' '));
}

TEST_F(AdminTimesScreenTest, January1987KeepsItsHeaderAndHasNoDaysBeforeIt) {
  // A new file. January 1987's grid starts on Sunday 28 December 1986:
  // cells 1-4 are no fields, the form starts on Thursday 1 January (cell 5),
  // which shows blank, not the header's last digit.
  enter().keys({fkey(3)}).type("03/86").keys({kEnter});  // refused
  r.type("01/87").keys({kEnter, kEnter}).type("2:00").keys({fkey(1)});
  EXPECT_EQ(leaveAndRun(), 0);
  EXPECT_TRUE(r.messageShown(" You must enter a date after the year 1986." + std::string(37, ' ')));
  const std::string adm = *fileBytes("RTB.adm");
  EXPECT_EQ(adm.substr(0, 5), " 2559");
  EXPECT_EQ(adm.substr(5, 4), "2:00");
  // As "2:00" was typed, cell 5 was a blank field, cells 1-4 showed nothing.
  bool checked = false;
  for (size_t n = 0; n < r.console.seen.size(); ++n) {
    if (r.seen(n, 25, 1, 26) != " Enter Times for each day.") continue;
    EXPECT_EQ(r.seen(n, 16, 15, 19), "     ");
    EXPECT_EQ(r.seen(n, 16, 50, 55), "▌     ") << "cell 5";
    EXPECT_EQ(r.seen(n, 16, 41, 42), "  ") << "cell 4 has no field marks";
    checked = true;
    break;
  }
  EXPECT_TRUE(checked);
  // After the save, the grid reads the base day's time back.
  EXPECT_EQ(cell(r.console.seen.size() - 3, 5), " 2:00");
}

TEST_F(AdminTimesScreenTest, BrowseAndQuitInTheTimesFormWriteNothing) {
  writeBytes("RTB.adm", " 2559");
  enter().keys({kEnter}).type("5:00").keys({fkey(9)});                 // F9: back to the list
  r.keys({kEnter}).type("6:00").keys({fkey(10), fkey(10), fkey(10)});  // F10 leaves the screen
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(fileBytes("RTB.adm"), " 2559");
}

TEST_F(AdminTimesScreenTest, DamagedFilesAreShownAsSuchAndNeverWritten) {
  // BAKER's file is shorter than its header; SANDERS's has garbage cells
  // in the January 1990 grid (from Sunday 31 December 1989).
  writeBytes("RTB.adm", "25");
  std::string jds =
      " 2559" + std::string(cellAt(12, 31, 1989) - 5, ' ') + std::string("\x01\x02") + "abc" + "XYZ12";
  writeBytes("JDS.adm", jds);
  enter().keys({kEnter, 'x', kDown});
  EXPECT_EQ(leaveAndRun(), 0);
  EXPECT_EQ(r.seen(1, 22, 3, 20), "RTB.adm is damaged");  // as Enter was read
  EXPECT_TRUE(r.messageShown("RTB.adm is damaged"));
  EXPECT_EQ(fileBytes("RTB.adm"), "25");
  // SANDERS: a cell with control characters shows blank, other text as it is.
  const size_t n = r.console.seen.size() - 3;
  EXPECT_EQ(cell(n, 1), "     ");
  EXPECT_EQ(cell(n, 2), "XYZ12");
  EXPECT_EQ(fileBytes("JDS.adm"), jds);
}

TEST_F(AdminTimesScreenTest, NoCrewmembersOrAClockBefore1987EndTheScreenAtOnce) {
  {
    CrewScreenRun run;
    run.clock.set({1986, 12, 31}, 0);
    run.keys({fkey(2), 'x', fkey(10), fkey(10)});
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(
        run.messageShown("You may not ACCESS Admin times...Your Computer Date is incorrect as 12-31-1986"));
  }
  writeCrew({});
  CrewScreenRun run;
  run.keys({fkey(2), 'x', fkey(10), fkey(10)});
  EXPECT_EQ(run.run(), 0);
  EXPECT_TRUE(
      run.messageShown("Warning NO CREWMEMBERS exist in TAVO!  Enter CREW in Crew Information First!"));
  EXPECT_FALSE(FileTable::exists("RTB.adm"));
}

}  // namespace
}  // namespace tavo::crew_test
