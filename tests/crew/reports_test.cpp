// The three reports as the review and the printer get them: logbook page
// and period totals that add up, the current balances, wide numbers marked
// instead of cut, time in aircraft by status, duty hours with the
// administrative hours, weekend days and nights away, and the notes that
// name what the totals leave out.
#include <gtest/gtest.h>

#include "common/dates.h"
#include "crew/admin_times.h"
#include "crew_fixture.h"

namespace tavo::crew::test {
namespace {

// Minutes of an "h:mm" text (the last word of a column), -1 when it is none.
int64_t minutesOf(const std::string& text) {
  size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return -1;
  return std::stoll(text.substr(0, colon)) * 60 + std::stoll(text.substr(colon + 1));
}

// The text of print columns [from, from + width) of a line.
std::string columns(const std::string& line, int from, int width) {
  if (static_cast<int>(line.size()) < from) return "";
  return line.substr(static_cast<size_t>(from - 1), static_cast<size_t>(width));
}

class ReportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string jds = crewRecord("JDS", "SANDERS, JOHN D.");
    RecordWriter out(std::span<uint8_t>(reinterpret_cast<uint8_t*>(jds.data()), jds.size()));
    out.text(crew_field::day, " 6120:30");
    out.text(crew_field::night, " 1450:00");
    out.text(crew_field::total, " 7570:30");
    out.text(crew_field::currentTo, " 6/30/91");
    writeFleet({jds, crewRecord("MKL", "LOPEZ, MARIA K."), crewRecord("RTB", "BAKER, ROBERT T."),
                crewRecord("ACW", "WU, ANNA C.", 'N')});
  }
  TempDir dir;
  ReportServices services;
};

constexpr int M = 5;  // the logbook's margin

// A logbook line: its date at the margin.
bool isLogbookLine(const std::string& line) {
  return line.size() > M + 20 && line[M + 1] == '/' && line[M + 4] == '/';
}

TEST_F(ReportsTest, LogbookPageTotalsRunUpToThePeriodTotalAndPagesBreakAfter44Lines) {
  LogBuilder log;
  int64_t sum = 0;
  for (int d = 0; d < 60; ++d) {
    LegSpec leg;
    leg.mask = 112011111;
    leg.flight = static_cast<int16_t>(100 + d % 50);  // 1:00 to 1:49
    leg.night = static_cast<int16_t>(d % 3 == 0 ? 30 : 0);
    sum += 60 + d % 50;
    char date[8];
    std::snprintf(date, sizeof date, "89%02d%02d", 1 + d / 28, 1 + d % 28);
    log.sheet(date, std::to_string(100 + d), {{"JDS", 500}, {"MKL", 500}}).leg(leg);
  }
  log.write("N1");
  CrewReportResult r =
      services.run(CrewReportKind::Logbook, selectionOf({"JDS"}, {"N1"}, "01/01/89", "12/31/89"));
  ASSERT_TRUE(r.found);
  int64_t running = 0, dataLines = 0, linesOnPage = 0;
  std::vector<int64_t> pageTotals;
  for (const std::string& line : lines(r.report)) {
    if (line == "\x0c") linesOnPage = 0;
    if (isLogbookLine(line)) {
      ++dataLines;
      ++linesOnPage;
      running += minutesOf(words(columns(line, M + 120, 6)).back());
    }
    if (line.find("TOTALS THIS PAGE:") != std::string::npos) {
      EXPECT_EQ(linesOnPage, 44);
      pageTotals.push_back(minutesOf(words(columns(line, M + 119, 7)).back()));
      EXPECT_EQ(pageTotals.back(), running);
    }
  }
  EXPECT_EQ(dataLines, 60);
  EXPECT_EQ(pageTotals.size(), 1u);
  const std::string period = lineWith(r.report, "TOTALS From: 01/01/89 TO 12/31/89:");
  ASSERT_NE(period, "");
  EXPECT_EQ(minutesOf(words(columns(period, M + 119, 7)).back()), sum);
  // Day and night of the period add up to its total; all of it was PIC.
  int64_t day = minutesOf(words(columns(period, M + 58, 6)).back());
  int64_t night = minutesOf(words(columns(period, M + 66, 6)).back());
  EXPECT_EQ(day + night, sum);
  EXPECT_EQ(night, 20 * 30);
  EXPECT_EQ(minutesOf(words(columns(period, M + 83, 6)).back()), sum);
  // The current balances of the crewmember record.
  const std::string current = lineWith(r.report, "CURRENT TOTALS AS OF  6/30/91");
  EXPECT_EQ(columns(current, M + 56, 8), " 6120:30");
  EXPECT_EQ(columns(current, M + 64, 8), " 1450:00");
  EXPECT_EQ(columns(current, M + 118, 8), " 7570:30");
  // The summary page: one landing and one ILS approach a leg, 60 duty days.
  EXPECT_NE(lineWith(r.report, "TOTAL NUMBER OF LANDINGS: 60"), "");
  EXPECT_NE(lineWith(r.report, "TOTAL NUMBER OF FLIGHT DUTY DAYS: 60"), "");
  EXPECT_EQ(words(lineWith(r.report, "CAT ")), (std::vector<std::string>{"CAT", "0", "ILS", "60"}));
  // Printer codes: compressed first, normal last, an eject before the summary.
  EXPECT_EQ(lines(r.report).front(), "\x0f");
  EXPECT_EQ(lines(r.report).back(), "\x12");
}

TEST_F(ReportsTest, NumbersTooWideForTheirColumnsAreMarkedNotCut) {
  LogBuilder log;
  log.sheet("891201", "1", {{"JDS"}});
  for (int l = 0; l < 20; ++l) {
    LegSpec leg;
    leg.mask = 111011111;
    leg.flight = 959;  // 20 legs of 9:59: 199:40 in a 5-character column
    log.leg(leg);
  }
  log.write("N1");
  CrewReportResult r =
      services.run(CrewReportKind::Logbook, selectionOf({"JDS"}, {"N1"}, "12/01/89", "12/31/89"));
  const std::string line = lineWith(r.report, "12/ 1/89");
  ASSERT_NE(line, "");
  EXPECT_NE(line.find("%199:40"), std::string::npos) << line;
  for (const std::string& w : words(line)) EXPECT_NE(w, "99:40") << line;  // never the smaller number
  // The marked number takes the blanks before its column: the columns after it stay.
  EXPECT_EQ(columns(line, M + 101, 5), "J1   ");
  EXPECT_EQ(columns(line, M + 111, 2), "N1");
  EXPECT_EQ(words(columns(line, M + 120, 7)).back(), "199:40");
}

TEST_F(ReportsTest, ARangeAcrossNewYear2000ListsTheLogsheetsInDateOrder) {
  for (const char* ac : {"N1", "N2"}) {
    LogBuilder log;
    for (const char* d : ac[1] == '1' ? std::vector<const char*>{"991220", "000103"}
                                      : std::vector<const char*>{"991228", "000110"})
      log.sheet(d, ac, {{"JDS"}}).leg(LegSpec{.mask = 111011111});
    log.write(ac);
  }
  CrewReportResult r =
      services.run(CrewReportKind::Logbook, selectionOf({"JDS"}, {"N1", "N2"}, "12/15/99", "01/15/00"));
  std::vector<std::string> dates;
  for (const std::string& line : lines(r.report))
    if (isLogbookLine(line)) dates.push_back(columns(line, M, 8));
  EXPECT_EQ(dates, (std::vector<std::string>{"12/20/99", "12/28/99", " 1/ 3/ 0", " 1/10/ 0"}));
}

TEST_F(ReportsTest, TimeInAircraftGivesOneLinePerAircraftAndStatusWithoutVfrApproaches) {
  LogBuilder log;
  LegSpec asPic{.approach = "ILS", .mask = 112011111};
  asPic.night = 20;
  LegSpec asSic{.approach = "VFR", .mask = 221022221};  // the approach is JDS's, but VFR
  LegSpec both{.approach = "VOR", .mask = 111011111};   // PIC and SIC: counted once, as SIC
  log.sheet("891201", "1", {{"JDS"}, {"MKL"}}).leg(asPic).leg(asSic).leg(both);
  log.write("N1");
  CrewReportResult r =
      services.run(CrewReportKind::TimeInAircraft, selectionOf({"JDS"}, {"N1"}, "12/01/89", "12/31/89"));
  const int m = 8;
  const std::string pic = lineWith(r.report, " PIC ");
  const std::string sic = lineWith(r.report, " SIC ");
  EXPECT_EQ(words(pic), (std::vector<std::string>{"SANDERS,", "JOHN", "D.", "N1", "JET", "ONE", "PIC", "1:00",
                                                  "0:20", "0:00", "1", "1", "0", "1", "0"}));
  // The SIC line carries neither name nor aircraft again; the VFR approach is not counted.
  EXPECT_EQ(columns(sic, m, 30).find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(words(sic), (std::vector<std::string>{"SIC", "2:00", "0:00", "0:00", "1", "1", "0", "1", "0"}));
  const std::vector<std::string> all = lines(r.report);
  auto it = std::find(all.begin(), all.end(), sic);
  ASSERT_NE(it, all.end());
  ASSERT_NE(it + 2, all.end());
  EXPECT_EQ(words(*(it + 2)), (std::vector<std::string>{"3:00", "0:20", "0:00", "2", "2", "0", "2", "0"}));
  EXPECT_FALSE(FileTable::exists("TEMP.ACM"));
}

TEST_F(ReportsTest, DutyTimeCountsEachLogsheetOnceWithAdminHoursWeekendsAndNightsAway) {
  LogBuilder n1, n2;
  LegSpec leg{.mask = 112011111};
  // Saturday 2 December 1989: three legs, duty and R.O.N. once.
  n1.sheet("891202", "1", {{"JDS", 900, '2'}, {"MKL", 900, '2'}}).leg(leg).leg(leg).leg(leg);
  // A second logsheet of the same day: no second duty day.
  n1.sheet("891202", "2", {{"JDS", 100, '0'}}).leg(leg);
  // Monday 4 December 1989: a standby day without legs.
  n1.sheet("891204", "3", {{"JDS", 400, '1'}});
  // Saturday 2 December again, on the second aircraft after another date: counted again.
  n2.sheet("891202", "4", {{"JDS", 230, '0'}}).leg(leg);
  n1.write("N1");
  n2.write("N2");
  // Administrative hours on 3 and 5 December 1989, and one outside the range.
  FileTable files;
  AdminFile adm = OPENADM(files, 1, "JDS", false);
  std::array<std::string, adm_layout::kBlockDays> cells;
  cells.fill("     ");
  const int32_t start = gridStartDay(1989, 12);  // Sunday 26 November 1989
  cells[static_cast<size_t>(DAT2JUL(12, 3, 1989) - start)] = "1:30 ";
  cells[static_cast<size_t>(DAT2JUL(12, 5, 1989) - start)] = "2.5  ";
  cells[static_cast<size_t>(DAT2JUL(12, 30, 1989) - start)] = "8:00 ";
  ASSERT_TRUE(WRITEADM(files, adm, start, cells).written);
  files.close(1);

  CrewReportResult r = services.run(CrewReportKind::DutyTime,
                                    selectionOf({"JDS", "MKL"}, {"N1", "N2"}, "12/01/89", "12/10/89"));
  ASSERT_TRUE(r.found);
  const int m = 3;
  const std::string jds = lineWith(r.report, "SANDERS");
  EXPECT_EQ(columns(jds, m, 25), "SANDERS, JOHN D.         ");
  // Block 5 legs of 1:00; duty 9:00 + 1:00 + 4:00 + 2:30; admin 1:30 + 2:30;
  // days: 2 Dec, 4 Dec, 2 Dec again; weekend days: both Saturdays; R.O.N. 2 + 1.
  EXPECT_EQ(words(columns(jds, m + 26, 50)),
            (std::vector<std::string>{"5:00", "16:30", "4:00", "3", "2", "3"}));
  const std::string mkl = lineWith(r.report, "LOPEZ");
  // MKL has no administrative-times file: 0, and a note says so.
  EXPECT_EQ(words(columns(mkl, m + 26, 50)),
            (std::vector<std::string>{"3:00", "9:00", "0:00", "1", "1", "2"}));
  EXPECT_EQ(words(columns(lineWith(r.report, "TOTALS"), m + 26, 50)),
            (std::vector<std::string>{"8:00", "25:30", "4:00", "4", "3", "5"}));
  EXPECT_NE(lineWith(r.report, "No administrative times file MKL.adm"), "");
  EXPECT_NE(lineWith(r.report, "Adminstrative hours may include 'Standby' time not included in Duty time"),
            "");
}

TEST_F(ReportsTest, TheOlderLegFormCreditsEveryCrewmemberOfTheLogsheetWithTheBlockTime) {
  LogBuilder log;
  log.sheet("891201", "1", {{"JDS", 300}, {"MKL", 300}, {"RTB", 300}}, false).leg(LegSpec{.pics = "JDSMKL"});
  log.write("N1");
  CrewReportResult r =
      services.run(CrewReportKind::DutyTime, selectionOf({"JDS", "RTB"}, {"N1"}, "12/01/89", "12/31/89"));
  EXPECT_EQ(words(columns(lineWith(r.report, "SANDERS"), 29, 20))[0], "1:00");
  EXPECT_EQ(words(columns(lineWith(r.report, "BAKER"), 29, 20))[0], "1:00");
}

TEST_F(ReportsTest, NothingFoundWritesNoReport) {
  LogBuilder log;
  log.sheet("891201", "1", {{"MKL"}}).leg({});
  log.write("N1");
  CrewReportResult r =
      services.run(CrewReportKind::Logbook, selectionOf({"JDS"}, {"N1"}, "12/01/89", "12/31/89"));
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.report.bytes(), "");
  EXPECT_FALSE(FileTable::exists("TEMP.EXT"));
}

TEST_F(ReportsTest, WhatTheTotalsLeaveOutIsNamedInTheReport) {
  LogBuilder log;
  log.sheet("891201", "1", {{"JDS"}})
      .leg(LegSpec{.flight = 199, .mask = 111011111})
      .leg(LegSpec{.mask = 111011111});
  log.write("N1");
  writeFile("N1.DAT", readFile("N1.DAT") + "x");
  for (CrewReportKind kind :
       {CrewReportKind::Logbook, CrewReportKind::TimeInAircraft, CrewReportKind::DutyTime}) {
    CrewReportResult r = services.run(kind, selectionOf({"JDS"}, {"N1", "N2"}, "12/01/89", "12/31/89"));
    const std::string text = r.report.bytes();
    EXPECT_NE(
        text.find("N1 12/01/89 logsheet 1 leg 1: the flight time 199 is not hours and minutes; left out"),
        std::string::npos)
        << reportTitle(kind);
    EXPECT_NE(text.find("N1.DAT: the last 1 bytes are not a whole 175-byte record; not read"),
              std::string::npos)
        << reportTitle(kind);
    EXPECT_NE(text.find("Aircraft N2: no log file N2.DAT"), std::string::npos) << reportTitle(kind);
    EXPECT_NE(text.find("NOTES ON THE LOGS READ FOR THIS REPORT:"), std::string::npos) << reportTitle(kind);
  }
}

TEST_F(ReportsTest, EuropeanStyleTakesDayFirstDatesAndTheSmallerMargin) {
  LogBuilder log;
  log.sheet("891203", "1", {{"JDS"}}).leg(LegSpec{.mask = 111011111}).leg(LegSpec{.mask = 111011111});
  log.write("N1");
  CrewReportSettings euro;
  euro.european = true;
  CrewSelection s = selectionOf({"JDS"}, {"N1"}, "", "");
  s.startText = "01/12/89";
  s.endText = "31/12/89";
  s.startDate = 891201;
  s.endDate = 891231;
  CrewReportResult r = services.run(CrewReportKind::Logbook, s, euro);
  int dated = 0;
  for (const std::string& line : lines(r.report))
    if (line.rfind("   3/12/89 ", 0) == 0) ++dated;  // margin 3, day first
  EXPECT_EQ(dated, 2);                               // every leg a line of its own
  EXPECT_EQ(lineWith(r.report, "FLIGHT DUTY DAYS"), "");
}

}  // namespace
}  // namespace tavo::crew::test
