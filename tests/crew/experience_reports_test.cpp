// The insurance and recent flight experience reports: their windows counted
// back from today at their first and last days, across a year end and a leap
// day; the insurance supplement's two passes over the log times and the
// member-times balances; the recent report's make/model and class analyses,
// the class of a type by engines and category, and the legs they leave out.
#include <gtest/gtest.h>

#include "crew/make_models.h"
#include "crew/report_window.h"
#include "crew_fixture.h"

namespace tavo::crew::test {
namespace {

// Credit masks: slot 1 pilot in command with every item, slot 2 second in
// command; and the other way round.
constexpr int32_t kSlot1Pic = 112011111;
constexpr int32_t kSlot2Pic = 221022222;

// Two jets, a single, a helicopter with two engines, a turboprop, and an
// aircraft whose type code is in no ATYPES record.
void writeExperienceFleet(const std::vector<std::string>& crew) {
  writeTables(crew,
              {{"N1", "JET ONE", "JET"},
               {"N2", "SINGLE", "SE1"},
               {"N3", "HELO", "HEL"},
               {"N4", "ODD", "ZZZ"},
               {"N5", "PROP", "TP"},
               {"N6", "JET TWO", "JET"}},
              {{"J1", "JET", "A JET", "AP", "2"},
               {"S1", "SE1", "A SINGLE", "AP", "1"},
               {"H2", "HEL", "A HELICOPTER", "HE", "2"},
               {"T9", "TP", "A TURBOPROP", "AP", "2"}});
}

std::string yymmdd(const CalendarDate& d) {
  char s[8];
  std::snprintf(s, sizeof s, "%02d%02d%02d", d.year % 100, d.month, d.day);
  return s;
}

std::string daysAgo(const CalendarDate& today, int days) {
  char s[8];
  std::snprintf(s, sizeof s, "%06d", daysBefore(today, days));
  return s;
}

// The report split at its page-eject lines.
std::vector<std::vector<std::string>> pages(const ReportWorkFile& report) {
  std::vector<std::vector<std::string>> out(1);
  for (const std::string& l : lines(report)) {
    if (l == "\x0c") {
      out.emplace_back();
    } else {
      out.back().push_back(l);
    }
  }
  return out;
}

// The first line after the line holding `after` that starts (at the margin)
// with the text; "" when none.
std::string lineAfter(const std::vector<std::string>& sheet, const std::string& after,
                      const std::string& text) {
  bool seen = after.empty();
  for (const std::string& l : sheet) {
    if (!seen) {
      seen = l.find(after) != std::string::npos;
      continue;
    }
    size_t first = l.find_first_not_of(' ');
    if (first != std::string::npos && l.compare(first, text.size(), text) == 0) return l;
  }
  return "";
}

// The lines of a section of the recent experience report: from its title
// to the next section's.
std::vector<std::string> section(const std::vector<std::string>& sheet, const std::string& title) {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& l : sheet) {
    if (l.find("ANALYSIS - ") != std::string::npos) in = l.find(title) != std::string::npos;
    if (in) out.push_back(l);
  }
  return out;
}

bool holds(const std::vector<std::string>& sheet, const std::string& text) {
  for (const std::string& l : sheet)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// The last n words of a line.
std::vector<std::string> lastWords(const std::string& line, size_t n) {
  std::vector<std::string> w = words(line);
  if (w.size() < n) return w;
  return std::vector<std::string>(w.end() - static_cast<long>(n), w.end());
}

class ExperienceReportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeExperienceFleet({crewRecord("JDS", "SANDERS, JOHN D."), crewRecord("MKL", "LOPEZ, MARIA K."),
                          crewRecord("RTB", "BAKER, ROBERT T.")});
  }
  CrewReportResult run(CrewReportKind kind, const std::vector<std::string>& crew, const CalendarDate& today) {
    CrewReportSettings settings;
    settings.today = today;
    return services.run(kind, selectionOf(crew, {}, "", ""), settings);
  }
  TempDir dir;
  ReportServices services;
};

TEST_F(ExperienceReportsTest, WindowsRunFromTheirFirstDayToTodayAcrossYearEndAndLeapDay) {
  struct Case {
    CalendarDate today;
    CalendarDate leg;
    bool inYear, in180, in90;
  };
  const Case cases[] = {
      // 15 January 2000: 12 months from 1/15/99, 6 months from 7/19/99, 90 days from 10/17/99.
      {{2000, 1, 15}, {1999, 1, 14}, false, false, false},
      {{2000, 1, 15}, {1999, 1, 15}, true, false, false},
      {{2000, 1, 15}, {1999, 7, 18}, true, false, false},
      {{2000, 1, 15}, {1999, 7, 19}, true, true, false},
      {{2000, 1, 15}, {1999, 10, 16}, true, true, false},
      {{2000, 1, 15}, {1999, 10, 17}, true, true, true},
      {{2000, 1, 15}, {1999, 12, 31}, true, true, true},
      {{2000, 1, 15}, {2000, 1, 15}, true, true, true},
      {{2000, 1, 15}, {2000, 1, 16}, false, false, false},  // after the day of the report
      // 15 March 2000, with 29 February inside every window: 12 months from 3/16/99.
      {{2000, 3, 15}, {1999, 3, 15}, false, false, false},
      {{2000, 3, 15}, {1999, 3, 16}, true, false, false},
      {{2000, 3, 15}, {1999, 9, 16}, true, false, false},
      {{2000, 3, 15}, {1999, 9, 17}, true, true, false},
      {{2000, 3, 15}, {1999, 12, 15}, true, true, false},
      {{2000, 3, 15}, {1999, 12, 16}, true, true, true},
      {{2000, 3, 15}, {2000, 2, 29}, true, true, true},
      // The leap day itself as today: 12 months from 3/1/99, 90 days from 12/1/99.
      {{2000, 2, 29}, {1999, 2, 28}, false, false, false},
      {{2000, 2, 29}, {1999, 3, 1}, true, false, false},
      {{2000, 2, 29}, {1999, 11, 30}, true, true, false},
      {{2000, 2, 29}, {1999, 12, 1}, true, true, true},
      // Early 1980: the windows start on 1 January 1980 (79 would be 2079).
      {{1980, 2, 1}, {1980, 1, 1}, true, true, true},
  };
  for (const Case& c : cases) {
    const std::string what = yymmdd(c.leg) + " as of " + yymmdd(c.today);
    LegSpec leg;
    leg.flight = 130;
    leg.mask = kSlot1Pic;
    LogBuilder().sheet(yymmdd(c.leg), "1", {{"JDS"}}).leg(leg).write("N1");

    CrewReportResult ins = run(CrewReportKind::Insurance, {"JDS"}, c.today);
    ASSERT_EQ(ins.found, c.inYear) << what;
    if (c.inYear) {
      EXPECT_EQ(lastWords(lineAfter(lines(ins.report), "", "A JET"), 2),
                (std::vector<std::string>{"1:30", c.in90 ? "1:30" : "0:00"}))
          << what;
    }

    CrewReportResult recent = run(CrewReportKind::RecentExperience, {"JDS"}, c.today);
    ASSERT_EQ(recent.found, c.in180) << what;
    if (c.in180) {
      const std::vector<std::string> sheet = lines(recent.report);
      EXPECT_EQ(words(lineAfter(sheet, "MAKE/MODEL ANALYSIS - LAST 6 MONTHS", "A JET"))[2], "1:30") << what;
      EXPECT_EQ(words(lineAfter(sheet, "MAKE/MODEL ANALYSIS - LAST 90 DAYS", "A JET"))[2],
                c.in90 ? "1:30" : "0:00")
          << what;
    }
  }
}

TEST(AircraftClassTest, HelicopterByCategoryElseMultiEngineAboveOneEngine) {
  struct Case {
    const char *engines, *category;
    AircraftClass expected;
  };
  const Case cases[] = {
      {"2", "AP", AircraftClass::MultiEngineLand},  {"4", "AP", AircraftClass::MultiEngineLand},
      {"1", "AP", AircraftClass::SingleEngineLand}, {" ", "AP", AircraftClass::SingleEngineLand},
      {"X", "AP", AircraftClass::SingleEngineLand}, {"2", "HE", AircraftClass::Helicopter},
      {"1", "H ", AircraftClass::Helicopter},       {"2", "  ", AircraftClass::MultiEngineLand},
  };
  for (const Case& c : cases)
    EXPECT_EQ(aircraftClass(c.engines, c.category), c.expected) << c.engines << "/" << c.category;
}

TEST_F(ExperienceReportsTest, InsuranceLinesJoinTheLogTimesToTheMemberTimesBalances) {
  const CalendarDate today{2026, 12, 24};
  std::string error;
  ASSERT_TRUE(writeMemberTimes("JDS",
                               {{"J1", "   10:00", "   50:00", "  100:00", "A JET", ""},
                                {"S1", "    0:00", "    0:30", "   20:00", "A SINGLE", ""},
                                {"H2", "    5:00", "    1:00", "   40:00", "A HELICOPTER", ""},
                                {"X1", "    1:00", "    1:00", "    1:00", "", ""}},
                               error))
      << error;
  LegSpec pic;
  pic.mask = kSlot1Pic;
  pic.flight = 200;
  pic.night = 30;
  pic.instrument = 45;
  LegSpec older = pic;
  older.flight = 130;
  LegSpec sic;
  sic.mask = kSlot1Pic;  // JDS in slot 2 is second in command
  sic.flight = 100;
  LegSpec mklPic;
  mklPic.mask = kSlot2Pic;  // MKL in slot 2 is pilot in command
  LogBuilder()
      .sheet(daysAgo(today, 200), "1", {{"JDS"}})
      .leg(older)
      .sheet(daysAgo(today, 90), "2", {{"JDS"}})
      .leg(pic)
      .write("N1");
  LogBuilder().sheet(daysAgo(today, 20), "3", {{"RTB"}, {"JDS"}}).leg(sic).write("N3");  // JDS SIC only
  LogBuilder().sheet(daysAgo(today, 10), "4", {{"JDS"}}).leg(pic).write("N5");           // no member times
  LogBuilder().sheet(daysAgo(today, 10), "5", {{"JDS"}}).leg(pic).write("N4");           // unknown type
  LogBuilder().sheet(daysAgo(today, 10), "6", {{"RTB"}, {"MKL"}}).leg(mklPic).write("N2");

  CrewReportResult r = run(CrewReportKind::Insurance, {"JDS", "MKL"}, today);
  ASSERT_TRUE(r.found);
  const std::vector<std::vector<std::string>> sheets = pages(r.report);
  ASSERT_EQ(sheets.size(), 2u);
  const std::vector<std::string>& jds = sheets[0];
  // Pass 1, in make/model order: a leg exactly 90 days old is in both columns.
  EXPECT_EQ(words(lineAfter(jds, "", "A JET")),
            (std::vector<std::string>{"A", "JET", "100:00", "10:00", "_______", "50:00", "3:30", "2:00"}));
  EXPECT_EQ(words(lineAfter(jds, "", "A TURBOPROP")),
            (std::vector<std::string>{"A", "TURBOPROP", "_______", "_______", "_______", "_______", "2:00",
                                      "2:00"}));
  // Pass 2: the member-times types not flown as pilot in command, a balance
  // of 0:30 shown and one of 0:00 left to be filled in; the type flown only
  // as second in command, and the one MKL flew, among them; no line for the
  // record without a description.
  EXPECT_EQ(words(lineAfter(jds, "", "A SINGLE")),
            (std::vector<std::string>{"A", "SINGLE", "20:00", "_______", "_______", "0:30", "________",
                                      "________"}));
  EXPECT_EQ(words(lineAfter(jds, "", "A HELICOPTER")),
            (std::vector<std::string>{"A", "HELICOPTER", "40:00", "5:00", "_______", "1:00", "________",
                                      "________"}));
  EXPECT_FALSE(holds(jds, "X1"));
  // The order: pass 1, then pass 2 in the file's order.
  std::vector<std::string> order;
  for (const std::string& l : jds)
    for (const char* t : {"A JET", "A TURBOPROP", "A SINGLE", "A HELICOPTER"})
      if (l.rfind(std::string("  ") + t, 0) == 0) order.push_back(t);
  EXPECT_EQ(order, (std::vector<std::string>{"A JET", "A TURBOPROP", "A SINGLE", "A HELICOPTER"}));
  // The leg on a type the tables do not know is named, not counted.
  EXPECT_TRUE(holds(jds, "Aircraft N4: its type code \"ZZZ\" is not in the aircraft types table"));
  EXPECT_TRUE(holds(jds, "DATE: ___________     SIGNED: "));
  // MKL: no member-times file, the single flown as PIC.
  EXPECT_EQ(lastWords(lineAfter(sheets[1], "", "A SINGLE"), 2), (std::vector<std::string>{"1:00", "1:00"}));
  EXPECT_FALSE(holds(sheets[1], "A JET"));
  EXPECT_FALSE(FileTable::exists("TEMP.INS"));
  EXPECT_FALSE(FileTable::exists("TEMP.EXT"));
}

TEST_F(ExperienceReportsTest, RecentExperienceByMakeModelAndClass) {
  const CalendarDate today{2026, 12, 24};
  LegSpec jet;
  jet.mask = kSlot1Pic;
  jet.flight = 100;
  jet.night = 20;
  jet.instrument = 30;
  jet.approach = "ILS";
  LegSpec jetNight = jet;
  jetNight.nightTakeoff = 'Y';
  jetNight.nightLanding = 'Y';
  jetNight.approach = "VFR";
  LegSpec jetBlankApproach = jet;
  jetBlankApproach.approach = "   ";
  LegSpec helo = jet;
  helo.flight = 45;
  helo.night = 0;
  LegSpec single = jet;
  single.mask = kSlot2Pic;  // JDS in slot 1 is second in command
  single.flight = 110;
  LogBuilder()
      .sheet(daysAgo(today, 30), "1", {{"JDS"}})
      .leg(jet)
      .leg(jetNight)
      .sheet(daysAgo(today, 120), "2", {{"JDS"}})
      .leg(jetBlankApproach)
      .write("N1");
  LogBuilder()
      .sheet(daysAgo(today, 5), "3", {{"JDS"}})
      .leg(jet)
      .write("N6");  // the same type on another aircraft
  LogBuilder().sheet(daysAgo(today, 10), "4", {{"JDS"}}).leg(helo).write("N3");
  LogBuilder().sheet(daysAgo(today, 100), "5", {{"JDS"}, {"RTB"}}).leg(single).write("N2");
  LogBuilder().sheet(daysAgo(today, 10), "6", {{"JDS"}}).leg(jet).write("N4");

  CrewReportResult r = run(CrewReportKind::RecentExperience, {"JDS", "MKL"}, today);
  ASSERT_TRUE(r.found);
  const std::vector<std::vector<std::string>> sheets = pages(r.report);
  ASSERT_EQ(sheets.size(), 2u);
  const std::vector<std::string>& jds = sheets[0];
  // Block, night, instrument, approaches (ILS only: the VFR and the blank
  // type are not counted), day takeoffs and landings, night takeoffs and
  // landings.
  using W = std::vector<std::string>;
  const std::string types90 = "MAKE/MODEL ANALYSIS - LAST 90 DAYS",
                    types180 = "MAKE/MODEL ANALYSIS - LAST 6 MONTHS";
  const std::string classes90 = "CLASS ANALYSIS - LAST 90 DAYS",
                    classes180 = "CLASS ANALYSIS - LAST 6 MONTHS";
  auto row = [&](const std::string& title, const std::string& text) {
    return words(lineAfter(section(jds, title), "", text));
  };
  EXPECT_EQ(row(types90, "A JET"), (W{"A", "JET", "3:00", "1:00", "1:30", "2", "2", "2", "1", "1"}));
  EXPECT_EQ(row(types180, "A JET"), (W{"A", "JET", "4:00", "1:20", "2:00", "2", "3", "3", "1", "1"}));
  EXPECT_EQ(row(types90, "A HELICOPTER"),
            (W{"A", "HELICOPTER", "0:45", "0:00", "0:30", "1", "1", "1", "0", "0"}));
  // Second in command 100 days ago: a zero line in the 90 days; in 6 months
  // the block and night time, and none of the items credited to the PIC.
  EXPECT_EQ(row(types90, "A SINGLE"), (W{"A", "SINGLE", "0:00", "0:00", "0:00", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(row(types180, "A SINGLE"), (W{"A", "SINGLE", "1:10", "0:20", "0:00", "0", "0", "0", "0", "0"}));
  // The classes: the helicopter by its category though it has two engines.
  EXPECT_EQ(row(classes90, "MULTI-ENGINE LAND"),
            (W{"MULTI-ENGINE", "LAND", "3:00", "1:00", "1:30", "2", "2", "2", "1", "1"}));
  EXPECT_EQ(row(classes90, "HELICOPTER"), (W{"HELICOPTER", "0:45", "0:00", "0:30", "1", "1", "1", "0", "0"}));
  EXPECT_EQ(row(classes90, "SINGLE-ENGINE LAND"), W{});
  EXPECT_EQ(row(classes180, "SINGLE-ENGINE LAND"),
            (W{"SINGLE-ENGINE", "LAND", "1:10", "0:20", "0:00", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(row(classes180, "MULTI-ENGINE LAND"),
            (W{"MULTI-ENGINE", "LAND", "4:00", "1:20", "2:00", "2", "3", "3", "1", "1"}));
  EXPECT_TRUE(holds(jds, "Aircraft N4: its type code \"ZZZ\" is not in the aircraft types table"));

  // MKL flew nothing: a zero line for every make/model of the run and one
  // unnamed zero line in each class analysis.
  const std::vector<std::string>& mkl = sheets[1];
  EXPECT_TRUE(holds(mkl, "LOPEZ, MARIA K. -"));
  const W zeros{"0:00", "0:00", "0:00", "0", "0", "0", "0", "0"};
  for (const std::string& title : {types90, types180})
    for (const char* type : {"A JET", "A HELICOPTER", "A SINGLE"})
      EXPECT_EQ(lastWords(lineAfter(section(mkl, title), "", type), 8), zeros) << title << " " << type;
  for (const std::string& title : {classes90, classes180}) {
    EXPECT_EQ(words(lineAfter(section(mkl, title), "", "0:00")), zeros) << title;
    for (const char* name : {"SINGLE-ENGINE LAND", "MULTI-ENGINE LAND", "HELICOPTER"})
      EXPECT_FALSE(holds(section(mkl, title), name)) << title;
  }
  EXPECT_FALSE(FileTable::exists("TEMP.CUR"));
}

TEST_F(ExperienceReportsTest, NoLegInTheWindowIsNothingFound) {
  const CalendarDate today{2026, 12, 24};
  LegSpec leg;
  leg.mask = kSlot1Pic;
  LogBuilder().sheet(daysAgo(today, 400), "1", {{"JDS"}}).leg(leg).write("N1");
  EXPECT_FALSE(run(CrewReportKind::Insurance, {"JDS"}, today).found);
  EXPECT_FALSE(run(CrewReportKind::RecentExperience, {"JDS"}, today).found);
  EXPECT_TRUE(run(CrewReportKind::Insurance, {"JDS"}, {2026, 1, 1}).found);
}

}  // namespace
}  // namespace tavo::crew::test
