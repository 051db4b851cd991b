// The crew report selection screens on the headless console, the whole
// program around them: the date, crew and aircraft screens of the logbook,
// time-in-aircraft and duty time reports, the report they run written as
// TEMP.CRP exactly as the report run (and so crewreport) writes it, the
// lists' rules, the way back with F5, the nothing-found message and the
// status window's lines across runs.
#include "crew/report_selection_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/dates.h"
#include "common/file_table.h"
#include "crew_fixture.h"
#include "crew_screen_fixture.h"

namespace tavo::crew_test {
namespace {

using crew::CrewReportKind;
using crew::CrewSelection;
using crew::test::LegSpec;
using crew::test::LogBuilder;
using crew::test::SlotSpec;

// A date as the date field shows it once it is left ("12/ 1/99").
std::string dateText(const std::string& typed) {
  std::string text = DATESTR(typed, false, {1990, 1, 15}).text;
  return std::string(8 - std::min<size_t>(8, text.size()), ' ') + text;
}

// Row r of a seen screen, columns from..to, as code page 437 text.
std::string cols(const TextScreen& s, int r, int from, int to) {
  return SnapshotConsole::row(s, r).substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

// Three crewmembers (IDs in name order) and the small fleet of the report
// tests, with logs on both sides of 1 January 2000 and one from 1989:
//   N1: 12/15/99 AAA and BBB, two legs; 1/5/00 AAA, one leg
//   N2: 12/20/99 BBB and CCC, one leg; 1/10/00 CCC, no legs
//   N3: 12/1/89 AAA, one leg
void writeFolder(const std::vector<std::string>& extraCrew = {}) {
  std::vector<std::string> crew = {crew::test::crewRecord("AAA", "ADAMS, AL"),
                                   crew::test::crewRecord("BBB", "BROWN, BO"),
                                   crew::test::crewRecord("CCC", "CLARK, CY")};
  for (const std::string& r : extraCrew) crew.push_back(r);
  crew::test::writeFleet(crew);
  std::string index;
  for (const std::string& r : crew) index += r.substr(0, 3);
  writeBytes("CREW.IDX", index + std::string(3, '\0'));
  LogBuilder()
      .sheet("991215", "101", {{"AAA", 630, '1'}, {"BBB", 630, '1'}})
      .leg({"KTEB", "KPDK", 212, 8224, 0, 40, 'N', 'N', "ILS", 112011111})
      .leg({"KPDK", "KTEB", 158, 8224, 110, 20, 'Y', 'Y', "VOR", 221022222})
      .sheet("000105", "102", {{"AAA", 300}})
      .leg({"KTEB", "KBOS", 100, 8224, 0, 0, 'N', 'N', "VFR", 111011111})
      .write("N1");
  LogBuilder()
      .sheet("991220", "201", {{"BBB", 400}, {"CCC", 400}})
      .leg({"KBOS", "KTEB", 105, 8224, 0, 30, 'N', 'N', "ILS", 112011111})
      .sheet("000110", "202", {{"CCC", 230}})
      .write("N2");
  LogBuilder().sheet("891201", "301", {{"AAA", 200}}).leg({"KTEB", "KACK", 45}).write("N3");
}

class ReportSelectionTest : public testing::Test {
 protected:
  void SetUp() override { writeFolder(); }

  // From the open menu into a report item and through its date screen.
  CrewScreenRun& dates(CrewReportKind kind, const std::string& from, const std::string& to) {
    r.keys({fkey(static_cast<int>(kind))}).type(from).keys({kEnter}).type(to).keys({fkey(1)});
    return r;
  }
  // Leaves the date screen, the menu and the program.
  int leave() {
    r.keys({fkey(10), fkey(10), fkey(10)});
    return r.run();
  }
  // The first screen seen that shows the text at row `row` from column `col`.
  const TextScreen* seenWith(int row, int col, const std::string& text) const {
    for (const TextScreen& s : r.console.seen)
      if (cols(s, row, col, col + static_cast<int>(text.size()) - 1) == text) return &s;
    return nullptr;
  }

  TestFolder folder{"report_selection_test"};
  CrewScreenRun r;
};

// The review's option menu left with "Exit".
constexpr std::initializer_list<KeyWord> kLeaveReview = {'0', kEnter};

TEST_F(ReportSelectionTest, LogbookOfTwoCrewmembersOnTwoAircraftIsTheReportRunsText) {
  dates(CrewReportKind::Logbook, "12/01/99", "01/31/00");
  r.keys({kEnter, kDown, kEnter, fkey(1)});  // ADAMS and BROWN
  r.keys({kEnter, kDown, kEnter, fkey(1)});  // N1 and N2
  r.keys(kLeaveReview);
  EXPECT_EQ(leave(), 0);

  CrewSelection expected =
      crew::test::selectionOf({"AAA", "BBB"}, {"N1", "N2"}, dateText("12/01/99"), dateText("01/31/00"));
  crew::test::ReportServices services;
  const crew::CrewReportResult run = services.run(CrewReportKind::Logbook, expected);
  ASSERT_TRUE(run.found);
  EXPECT_EQ(fileBytes("TEMP.CRP"), run.report.bytes());
  // The run's work files are gone; the report and the review's buffer stay.
  EXPECT_FALSE(FileTable::exists("TEMP.EXT"));
  EXPECT_FALSE(FileTable::exists("TEMP2.EXT"));
  EXPECT_TRUE(FileTable::exists("TEMP.BRP"));

  // The crew screen: its title frame, the date range it goes with, the
  // entries chosen, the keys of mode 1.
  const TextScreen* crew = seenWith(2, 6, "Search Starting Date:");
  ASSERT_NE(crew, nullptr);
  EXPECT_EQ(cols(*crew, 1, 4, 23), " Crewmember Logbook ");
  EXPECT_EQ(cols(*crew, 1, 62, 77), " Logbook Report ");
  EXPECT_EQ(cols(*crew, 2, 29, 36), "12/ 1/99");
  EXPECT_EQ(cols(*crew, 2, 44, 62), "Search Ending Date:");
  EXPECT_EQ(cols(*crew, 2, 65, 72), " 1/31/ 0");
  EXPECT_EQ(SnapshotConsole::row(*crew, 25),
            padTo("F1=Continue  F2/ENTER=Select  F3 Select ALL/Cont  F4=Remove  F5=Prev  F10=Quit", 80));
  const TextScreen* both = seenWith(12, 44, "BBB BROWN, BO");
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(cols(*both, 11, 44, 72), padTo("AAA ADAMS, AL", 29));
  // The aircraft screen over it.
  const TextScreen* aircraft = seenWith(10, 44, "N2       JET TWO");
  ASSERT_NE(aircraft, nullptr);
  EXPECT_EQ(cols(*aircraft, 9, 44, 67), padTo("N1       JET ONE", 24));
  EXPECT_NE(cols(*aircraft, 4, 10, 70).find("Select Aircraft for Reporting"), std::string::npos);
  EXPECT_EQ(SnapshotConsole::row(*aircraft, 25),
            padTo("F1=Report   F2/ENTER=Select   F3=Report ALL   F4=Remove   F5=Prev   F10=Quit", 80));
}

TEST_F(ReportSelectionTest, EachReportForOneTwoAndAllCrewOnOneAndAllAircraft) {
  struct Case {
    CrewReportKind kind;
    std::vector<KeyWord> crewKeys, aircraftKeys;  // up to the key that ends the screen
    std::vector<std::string> crew, aircraft;      // the selection they make ("all")
    const char *from, *to;
  };
  const Case cases[] = {
      {CrewReportKind::Logbook,
       {kEnter, fkey(1)},
       {kEnter, fkey(1)},
       {"AAA"},
       {"N1"},
       "12/01/99",
       "01/31/00"},
      {CrewReportKind::Logbook, {fkey(3)}, {fkey(3)}, {"all"}, {"all"}, "11/01/89", "01/31/00"},
      {CrewReportKind::TimeInAircraft,
       {fkey(3)},
       {kEnter, kDown, kEnter, fkey(1)},
       {"all"},
       {"N1", "N2"},
       "12/01/99",
       "01/31/00"},
      {CrewReportKind::TimeInAircraft,
       {kDown, kEnter, kUp, kEnter, fkey(1)},
       {fkey(3)},
       {"BBB", "AAA"},
       {"all"},
       "11/01/89",
       "12/31/99"},
      {CrewReportKind::DutyTime,
       {kDown, kDown, kEnter, fkey(1)},
       {fkey(3)},
       {"CCC"},
       {"all"},
       "12/01/99",
       "01/31/00"},
      {CrewReportKind::DutyTime, {fkey(3)}, {kEnter, fkey(1)}, {"all"}, {"N1"}, "12/16/99", "01/10/00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(crew::reportTitle(c.kind)) + " " + c.from + "-" + c.to);
    std::remove("TEMP.CRP");
    CrewScreenRun run;
    run.keys({fkey(static_cast<int>(c.kind))}).type(c.from).keys({kEnter}).type(c.to).keys({fkey(1)});
    for (KeyWord k : c.crewKeys) run.keys({k});
    for (KeyWord k : c.aircraftKeys) run.keys({k});
    run.keys(kLeaveReview).keys({fkey(10), fkey(10), fkey(10)});
    EXPECT_EQ(run.run(), 0);

    const bool allCrew = c.crew == std::vector<std::string>{"all"};
    CrewSelection expected = crew::test::selectionOf(allCrew ? std::vector<std::string>{} : c.crew,
                                                     c.aircraft, dateText(c.from), dateText(c.to));
    expected.allCrew = allCrew;
    crew::test::ReportServices services;
    const crew::CrewReportResult report = services.run(c.kind, expected);
    ASSERT_TRUE(report.found);
    EXPECT_EQ(fileBytes("TEMP.CRP"), report.report.bytes());
  }
}

TEST_F(ReportSelectionTest, CrewOnlyReportsRunOverEveryLogFromTheCrewScreen) {
  // The day of the program's clock, 1/15/90: the insurance window (365
  // days) and the recent experience window (180 days) take in the leg of
  // 12/1/89 on N3. The crewmember data report goes back to the menu after
  // its run, the other two back to the crew screen.
  struct Case {
    CrewReportKind kind;
    std::vector<KeyWord> crewKeys;  // up to the key that ends the screen
    std::vector<std::string> crew;
    bool backToCrewScreen;
  };
  const Case cases[] = {
      {CrewReportKind::CrewData, {kEnter, kDown, kEnter, fkey(1)}, {"AAA", "BBB"}, false},
      {CrewReportKind::CrewData, {fkey(3)}, {"all"}, false},
      {CrewReportKind::Insurance, {fkey(5), kEnter, fkey(1)}, {"AAA"}, true},
      {CrewReportKind::RecentExperience, {fkey(3)}, {"all"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(crew::reportTitle(c.kind));
    std::remove("TEMP.CRP");
    CrewScreenRun run;
    run.keys({fkey(static_cast<int>(c.kind))});
    for (KeyWord k : c.crewKeys) run.keys({k});
    run.keys(kLeaveReview);
    if (c.backToCrewScreen) run.keys({fkey(10)});
    run.keys({fkey(10), fkey(10)});
    EXPECT_EQ(run.run(), 0);

    const bool allCrew = c.crew == std::vector<std::string>{"all"};
    CrewSelection expected =
        crew::test::selectionOf(allCrew ? std::vector<std::string>{} : c.crew, {"all"}, "", "");
    expected.allCrew = allCrew;
    crew::CrewReportSettings settings;
    settings.today = run.clock.today();
    crew::test::ReportServices services;
    const crew::CrewReportResult report = services.run(c.kind, expected, settings);
    ASSERT_TRUE(report.found);
    EXPECT_EQ(fileBytes("TEMP.CRP"), report.report.bytes());
    // The crew screen of mode 0: no date range, F1 makes the report.
    bool footer = false;
    for (const TextScreen& s : run.console.seen)
      footer = footer ||
               SnapshotConsole::row(s, 25) ==
                   padTo("F1=Report   F2/ENTER=Select   F3 Select ALL/Report   F4=Remove   F10=Quit", 80);
    EXPECT_TRUE(footer);
  }
}

TEST_F(ReportSelectionTest, CrewListRefusesDuplicatesAndRemovesTheChosenEntry) {
  dates(CrewReportKind::Logbook, "12/01/99", "01/31/00");
  r.keys({fkey(1), 'x'});                                  // nothing chosen yet: the message, a key
  r.keys({kEnter, kEnter, kDown, kEnter, kDown, kEnter});  // ADAMS twice, BROWN, CLARK
  r.keys({fkey(4), kDown, kEnter});                        // BROWN taken out
  r.keys({fkey(10)});
  r.keys({fkey(10), fkey(10)});
  EXPECT_EQ(r.run(), 0);
  EXPECT_TRUE(r.messageShown("YOU MUST SELECT CREWMEMBERS FIRST!"));
  // Before F4: each of the three once, in the order chosen.
  const TextScreen* three = seenWith(13, 44, "CCC CLARK, CY");
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(cols(*three, 11, 44, 56), "AAA ADAMS, AL");
  EXPECT_EQ(cols(*three, 12, 44, 56), "BBB BROWN, BO");
  // The removal window over the box, then the list closed up.
  const TextScreen* removing =
      seenWith(25, 3, " Highlight Item to Remove:  F2/ENTER=Select  F10=Exit Window");
  ASSERT_NE(removing, nullptr);
  EXPECT_NE(cols(*removing, 10, 43, 73).find("Select Member to Remove"), std::string::npos);
  const TextScreen* closedUp = seenWith(12, 44, "CCC CLARK, CY");
  ASSERT_NE(closedUp, nullptr);
  EXPECT_EQ(cols(*closedUp, 11, 44, 56), "AAA ADAMS, AL");
  EXPECT_EQ(cols(*closedUp, 13, 44, 72), std::string(29, ' '));
  // No report was run.
  EXPECT_FALSE(FileTable::exists("TEMP.CRP"));
}

TEST(ReportSelectionCrewList, AnEleventhCrewmemberIsReportedButNotShownAndATwelfthIsRefused) {
  TestFolder folder{"report_selection_test"};
  std::vector<std::string> more;
  for (int i = 1; i <= 12; ++i) {
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    more.push_back(crew::test::crewRecord("D" + n, "DOE " + n));
  }
  writeFolder(more);
  // D11 and D12 flew a logsheet of their own.
  LogBuilder().sheet("991201", "401", {{"D11"}, {"D12"}}).leg({"KTEB", "KMIA", 250}).write("N3");
  CrewScreenRun r;
  r.keys({fkey(static_cast<int>(CrewReportKind::Logbook))}).type("11/01/99").keys({kEnter}).type("12/31/99");
  r.keys({fkey(1)});
  for (int i = 0; i < 3; ++i) r.keys({kDown});  // past AAA, BBB and CCC to D01
  for (int i = 1; i <= 12; ++i) r.keys({kEnter, kDown});
  r.keys({fkey(1), fkey(3)});  // all aircraft
  r.keys(kLeaveReview).keys({fkey(10), fkey(10), fkey(10)});
  EXPECT_EQ(r.run(), 0);
  const std::string report = fileBytes("TEMP.CRP").value_or("");
  EXPECT_NE(report.find("DOE 11"), std::string::npos) << report;
  EXPECT_EQ(report.find("DOE 12"), std::string::npos) << report;
  // The box shows the first ten, never the eleventh.
  bool sawTen = false;
  for (const TextScreen& s : r.console.seen) {
    sawTen = sawTen || (cols(s, 20, 44, 49) == "D10 DO" && cols(s, 11, 44, 49) == "D01 DO");
    for (int row = 11; row <= 20; ++row) EXPECT_NE(cols(s, row, 44, 46), "D11");
  }
  EXPECT_TRUE(sawTen);
}

TEST_F(ReportSelectionTest, DatesMustBothBeGivenAndF5GoesBackWithTheChoicesKept) {
  // The end date left blank: a beep and the form again.
  r.keys({fkey(static_cast<int>(CrewReportKind::DutyTime))}).type("12/01/99").keys({fkey(1)});
  r.keys({kEnter}).type("01/31/00").keys({fkey(1)});
  r.keys({kEnter, fkey(1)});            // ADAMS
  r.keys({kEnter, fkey(5)});            // N1, then back to the crew screen
  r.keys({fkey(5)});                    // and back to the dates
  r.keys({fkey(1), fkey(1), fkey(1)});  // the same dates, crewmember and aircraft
  r.keys(kLeaveReview);
  EXPECT_EQ(leave(), 0);
  EXPECT_GT(r.console.beeps(), 0);
  // The form shown again after the first F1: the start date checked, the
  // end date still blank.
  const TextScreen* again = seenWith(14, 52, "12/ 1/99");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(cols(*again, 15, 52, 59), std::string(8, ' '));

  CrewSelection expected =
      crew::test::selectionOf({"AAA"}, {"N1"}, dateText("12/01/99"), dateText("01/31/00"));
  crew::test::ReportServices services;
  const crew::CrewReportResult run = services.run(CrewReportKind::DutyTime, expected);
  ASSERT_TRUE(run.found);
  EXPECT_EQ(fileBytes("TEMP.CRP"), run.report.bytes());
  // The crew screen came back with ADAMS listed, the dates with theirs.
  int crewScreens = 0;
  for (const TextScreen& s : r.console.seen)
    if (cols(s, 2, 6, 26) == "Search Starting Date:" && cols(s, 11, 44, 56) == "AAA ADAMS, AL") ++crewScreens;
  EXPECT_GE(crewScreens, 2);
}

TEST_F(ReportSelectionTest, F10OnEachScreenLeavesTheReportWithoutARun) {
  const std::vector<std::vector<KeyWord>> ways = {
      {fkey(10)},                   // the date screen
      {fkey(1), fkey(10)},          // the crew screen
      {fkey(1), fkey(3), fkey(10)}  // the aircraft screen
  };
  for (const auto& way : ways) {
    CrewScreenRun run;
    run.keys({fkey(static_cast<int>(CrewReportKind::Logbook))});
    if (way.size() > 1) run.type("12/01/99").keys({kEnter}).type("01/31/00");
    for (KeyWord k : way) run.keys({k});
    run.keys({fkey(10), fkey(10)});
    EXPECT_EQ(run.run(), 0);
    EXPECT_FALSE(FileTable::exists("TEMP.CRP"));
  }
}

TEST_F(ReportSelectionTest, NothingFoundSaysSoAndTheStatusLinesGoOnBelowTheLastRun) {
  // January 1995: every log is searched and nothing lies in the range. A
  // run writes 7 lines: "Creating Extract File" and two for each aircraft.
  for (int run = 0; run < 3; ++run) {
    if (run == 0)
      dates(CrewReportKind::TimeInAircraft, "01/01/95", "01/31/95");
    else
      r.keys({fkey(1)});  // the dates kept
    r.keys({fkey(3), fkey(3), 'x'});
  }
  EXPECT_EQ(leave(), 0);
  EXPECT_FALSE(FileTable::exists("TEMP.CRP"));
  std::vector<const TextScreen*> found;
  for (const TextScreen& s : r.console.seen)
    if (cols(s, 24, 1, 28) == "No Crewmember Data was Found") found.push_back(&s);
  ASSERT_EQ(found.size(), 3u);
  auto status = [](const TextScreen& s, int row) { return trimBlanks(cols(s, row, 10, 71)); };
  // The first run from row 8.
  EXPECT_EQ(status(*found[0], 8), "Creating Extract File");
  EXPECT_EQ(status(*found[0], 9), "Extracting Crew Member Data from Aircraft N1");
  EXPECT_EQ(status(*found[0], 14), "Searching File");
  EXPECT_EQ(status(*found[0], 15), "");
  // The second from row 15 of a fresh window, scrolled up as it fills.
  EXPECT_EQ(status(*found[1], 10), "");
  EXPECT_EQ(status(*found[1], 11), "Creating Extract File");
  EXPECT_EQ(status(*found[1], 17), "Searching File");
  // The third on the last row all the way.
  EXPECT_EQ(status(*found[2], 10), "");
  EXPECT_EQ(status(*found[2], 11), "Creating Extract File");
  EXPECT_EQ(status(*found[2], 16), "Extracting Crew Member Data from Aircraft N3");
  // The window's frame and title.
  EXPECT_NE(cols(*found[0], 7, 9, 72).find("Report Status"), std::string::npos);
  // Back to the date screen after each, the dates kept.
  EXPECT_NE(seenWith(15, 52, " 1/31/95"), nullptr);
}

TEST_F(ReportSelectionTest, ExtractInUseByAnotherWorkstationIsSaidAndTheProgramGoesOn) {
  FileTable other;
  other.open(1, "TEMP.EXT", FileMode::Random, 70, Share::Exclusive);
  dates(CrewReportKind::Logbook, "12/01/99", "01/31/00");
  r.keys({fkey(3), fkey(3), 'x'});
  EXPECT_EQ(leave(), 0);
  other.close(1);
  EXPECT_TRUE(r.messageShown("This Program or File is in use elsewhere...Try Again Later"));
  EXPECT_FALSE(FileTable::exists("TEMP.CRP"));
}

}  // namespace
}  // namespace tavo::crew_test
