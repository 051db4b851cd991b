// The crewmember data report: the sheet's sections at their columns, the
// balances' date, the time-by-aircraft list over pages and a sheet per
// crewmember; and CREW and member-times records of garbage, which give a
// report of text with notes naming what cannot be trusted, in the data
// report and in the insurance report that shares its sections.
#include "crew/crew_data_report.h"

#include <gtest/gtest.h>

#include <random>

#include "crew_fixture.h"

namespace tavo::crew::test {
namespace {

// Runs the crewmember data report and the insurance report against small tables and member-times
// files written to a temporary folder, then checks the printed lines and the notes. Each report
// test writes CREW.DAT first, then any member-times files or logs, and only then calls the
// fixture's run, because building the selection already reads the crew table. Sound records are
// compared column by column and page by page; records with random or control bytes must still give
// printable text plus notes. The hours check is also tested on its own, without a folder.
std::span<uint8_t> bytesOf(std::string& s) {
  return std::span<uint8_t>(reinterpret_cast<uint8_t*>(s.data()), s.size());
}

// A CREW record with a few of every kind of field.
std::string sandersRecord(const std::string& currentTo, const std::string& balanceDate) {
  std::string r = crewRecord("JDS", "SANDERS, JOHN D.");
  // The writer works on r's own buffer, so r must not grow or be reassigned while out is in use.
  // Fields not written here keep the blanks from crewRecord, which is why the sheet test expects
  // an empty SSN and an empty DUAL balance.
  RecordWriter out(bytesOf(r));
  out.text(crew_field::title, "CHIEF PILOT");
  out.text(crew_field::phone, "201-555-0101");
  out.text(crew_field::city, "TETERBORO");
  out.text(crew_field::state, "NJ");
  out.text(crew_field::day, " 6120:30");
  out.text(crew_field::total, " 7570:30");
  out.text(crew_field::jet, " 5050:00");
  out.text(crew_field::other, "  120:00");
  out.text(crew_field::currentTo, currentTo);
  out.text(crew_field::balanceDate, balanceDate);
  out.text(crew_field::birthDate, " 4/12/48");
  out.text(crew_field::medicalClass, "FIRST");
  out.text(crew_field::medicalExpires, " 6/30/90");
  out.text(crew_field::ratings2, "TF-700");
  return r;
}

MemberTimes memberTimes(const std::string& type, const std::string& description) {
  // The three times go in as instrument, PIC and total, each a different value, so that swapped
  // columns would show up in the printed line.
  return {type, "   10:00", "   20:00", "   30:00", description, ""};
}

// True when every line is text or a page-eject line of its own.
bool onlyTextLines(const ReportWorkFile& report) {
  for (const std::string& l : lines(report)) {
    if (l == "\x0c") continue;
    // Reading the bytes as unsigned keeps values from 128 up out of the below-32 test. Since
    // lines() cuts only at CR LF, a lone CR or LF stays in its line and fails here.
    for (unsigned char c : l)
      if (c < 32 || c == 127) return false;
  }
  return true;
}

std::string garbage(std::mt19937& random, size_t n) {
  std::string s(n, '\0');
  // The generator is passed by reference, so each call continues the same sequence. With a fixed
  // seed the bytes repeat on every run, but adding or reordering calls changes what later ones
  // get.
  for (char& c : s) c = static_cast<char>(random() & 0xff);
  return s;
}

class CrewDataReportTest : public ::testing::Test {
 protected:
  CrewReportResult run(CrewReportKind kind, const std::vector<std::string>& crew, bool all = false) {
    // An ID found in CREW.DAT becomes its list entry; one that is not found stays a bare ID. The
    // empty dates leave the period open, with blank texts and zero numbers.
    CrewSelection s = selectionOf(crew, {}, "", "");
    s.allCrew = all;
    CrewReportSettings settings;
    // A fixed day keeps the "AS OF 12-24-2026" line independent of the clock.
    settings.today = CalendarDate{2026, 12, 24};
    return services.run(kind, s, settings);
  }
  // Declared before services so that the folder exists before the file table is built and outlives
  // it on the way out.
  TempDir dir;
  ReportServices services;
};

TEST_F(CrewDataReportTest, SheetSectionsStandAtTheirColumns) {
  struct Case {
    std::string currentTo, balanceDate, heading;
  };
  const Case cases[] = {
      {" 6/30/91", " 1/01/90", "  FLIGHT TIME BALANCES AS OF 6/30/91"},
      // A blank current-totals date: the balances' own date.
      {"        ", " 1/01/90", "  FLIGHT TIME BALANCES AS OF 1/01/90"},
  };
  for (const Case& c : cases) {
    writeFleet({sandersRecord(c.currentTo, c.balanceDate)});
    std::string error;
    ASSERT_TRUE(writeMemberTimes("JDS", {memberTimes("TF400", "TF-400 SWIFT LIGHT JET")}, error)) << error;
    CrewReportResult r = run(CrewReportKind::CrewData, {"JDS"});
    ASSERT_TRUE(r.found);
    const std::vector<std::string> l = lines(r.report);
    // Stops the test before the fixed indexes below could reach past the end of a short report.
    ASSERT_GE(l.size(), 45u);
    EXPECT_EQ(l[0], std::string(27, ' ') + "CREWMEMBER DATA REPORT");
    EXPECT_EQ(l[1], std::string(29, ' ') + "FOR SANDERS, JOHN D.");
    EXPECT_EQ(l[2], std::string(31, ' ') + "AS OF 12-24-2026");
    EXPECT_EQ(l[7], "  PERSONAL:");
    EXPECT_EQ(l[9], "  NAME    : SANDERS, JOHN D.                        PHONE  : 201-555-0101");
    EXPECT_EQ(l[11], "  CITY    : TETERBORO                               STATE  : NJ");
    EXPECT_EQ(l[13], "  SSN NO  :                                         DOB    :  4/12/48");
    EXPECT_EQ(lineWith(r.report, "JOB TITLE"), "  JOB TITLE         : CHIEF PILOT");
    EXPECT_EQ(lineWith(r.report, "TYPE MEDICAL"), "  TYPE MEDICAL      : FIRST          EXPIRES:  6/30/90");
    // The second ratings line has no label, so the whole line must be 22 blanks and the value,
    // with nothing trailing.
    EXPECT_NE(std::find(l.begin(), l.end(), std::string(22, ' ') + "TF-700"), l.end());
    const auto heading = std::find(l.begin(), l.end(), c.heading);
    // Must be an ASSERT: the lines below step forward from this iterator, which is not allowed
    // from end().
    ASSERT_NE(heading, l.end()) << c.heading;
    // The underline starts under the text, after the two-blank indent: a 36-character heading has
    // 34 dashes.
    EXPECT_EQ(*(heading + 1), "  " + std::string(c.heading.size() - 2, '-'));
    EXPECT_EQ(*(heading + 2), "  DAY       :  6120:30                          SINGLE ENGINE:");
    EXPECT_EQ(*(heading + 5), "  DUAL      :                                   JET          :  5050:00");
    EXPECT_EQ(*(heading + 7), "  PIC       :                                   OTHER        :   120:00");
    EXPECT_EQ(*(heading + 10), "  TOTAL     :  7570:30");
    EXPECT_EQ(lineWith(r.report, "FAA TYPE"),
              "   FAA TYPE AIRCRAFT DESCRIPTION            INSTRUMENT     PIC      TOTAL");
    EXPECT_EQ(lineWith(r.report, "TF400"),
              "   TF400    TF-400 SWIFT LIGHT JET             10:00       20:00     30:00");
    EXPECT_TRUE(r.notes.empty());
    EXPECT_FALSE(FileTable::exists("TEMP.EXT"));
  }
}

TEST_F(CrewDataReportTest, TimeByAircraftContinuesUnderItsHeaderAndEachCrewmemberStartsAPage) {
  writeFleet(
      {sandersRecord(" 6/30/91", ""), crewRecord("MKL", "LOPEZ, MARIA K."), crewRecord("RTB", "BAKER")});
  std::vector<MemberTimes> types;
  for (int i = 1; i <= 20; ++i)
    types.push_back(memberTimes("T" + std::to_string(i), "TYPE " + std::to_string(i)));
  std::string error;
  ASSERT_TRUE(writeMemberTimes("JDS", types, error)) << error;
  // With allCrew set, the empty ID list still gives a sheet for all three crewmembers.
  CrewReportResult r = run(CrewReportKind::CrewData, {}, true);
  ASSERT_TRUE(r.found);
  // Starts with one page because the ejects stand between pages: three ejects make the four pages
  // expected below.
  std::vector<std::vector<std::string>> pages(1);
  for (const std::string& l : lines(r.report)) {
    if (l == "\x0c") {
      pages.emplace_back();
    } else {
      pages.back().push_back(l);
    }
  }
  // JDS over two pages (the list reaches line 60 after 12 types), then MKL
  // and RTB, each with an empty list.
  ASSERT_EQ(pages.size(), 4u);
  auto count = [](const std::vector<std::string>& page, const std::string& text) {
    return std::count_if(page.begin(), page.end(),
                         [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  auto typeLines = [](const std::vector<std::string>& page) {
    return std::count_if(page.begin(), page.end(), [](const std::string& l) {
      // rfind with position 0 is a starts-with test. The digit required after the T keeps out
      // other lines that begin with a T in that column, and the size check guards l[4].
      return l.rfind("   T", 0) == 0 && l.size() > 4 && l[4] >= '0' && l[4] <= '9';
    });
  };
  EXPECT_EQ(typeLines(pages[0]), 12);
  EXPECT_EQ(typeLines(pages[1]), 8);
  EXPECT_EQ(pages[1][0], std::string(31, ' ') + "TIME-BY-AIRCRAFT");
  // Row 13 follows directly on the 12 rows of the first page, below four lines of repeated
  // heading, so no type is lost or printed twice at the break.
  EXPECT_EQ(words(pages[1][4]), (std::vector<std::string>{"T13", "TYPE", "13", "10:00", "20:00", "30:00"}));
  EXPECT_EQ(words(pages[1].back()),
            (std::vector<std::string>{"T20", "TYPE", "20", "10:00", "20:00", "30:00"}));
  for (size_t p : {2u, 3u}) {
    EXPECT_EQ(pages[p][0], std::string(27, ' ') + "CREWMEMBER DATA REPORT");
    EXPECT_EQ(count(pages[p], "FAA TYPE"), 1);
    EXPECT_EQ(pages[p].back().substr(0, 11), "   --------");  // the header and no lines
  }
}

TEST(HoursTextTest, BalancesAreHoursAndMinutesOrBlank) {
  struct Case {
    const char* text;
    bool hours;
  };
  // Blank, H:MM, decimal and whole hours pass. Minutes of 75, a letter, a minus sign, a single
  // minute digit, a second colon and a point without digits do not.
  const Case cases[] = {{"        ", true},  {" 6120:30", true},  {"    0:05", true},  {"     1.5", true},
                        {"     130", true},  {"   1:75", false},  {"  12x:45", false}, {"   -1:00", false},
                        {"   1:5  ", false}, {"  1:30:0", false}, {"   .", false}};
  for (const Case& c : cases) EXPECT_EQ(isHoursText(c.text), c.hours) << c.text;
}

TEST_F(CrewDataReportTest, DamagedRecordsGiveTextAndNotesNeverTrustedNumbers) {
  std::string bad = sandersRecord(" 6/30/91", "");
  RecordWriter out(bytesOf(bad));
  out.text(crew_field::night, "  12x:45");
  out.text(crew_field::birthDate, "13/45/99");
  // The length of 11 counts the line feed and the form feed; each must come out as one question
  // mark, giving "TETER?BORO?".
  out.text(crew_field::city, std::string("TETER\nBORO\x0c", 11));
  std::mt19937 random(15);
  // The record keeps a readable ID so that it can be selected by "GBG"; everything after those
  // three bytes is random.
  std::string noise = "GBG" + garbage(random, kCrewRecordLength - 3);
  writeFleet({bad, noise});
  std::string error;
  ASSERT_TRUE(writeMemberTimes("JDS",
                               {{"TF400", "   10:00", "   ab:cd", "   30:00", "TF-400 SWIFT", ""},
                                {"TF700", "   10:00", "   20:00", "   30:00", std::string("MERI\rDIAN"), ""}},
                               error))
      << error;
  // Three whole records of noise and 17 bytes over, which the part-record note must report by that
  // number.
  writeFile("GBGTYP2.DAT", garbage(random, 3 * kMemberTimesRecordLength + 17));
  // Legs for the insurance report, which prints the same sections.
  LegSpec leg;
  // LegSpec's pics stays empty, so LogBuilder stores this mask, matching the credit-mask form that
  // sheet() marks by default.
  leg.mask = 112011111;
  // A logsheet whose number holds a page eject, named in a note.
  LogBuilder()
      .sheet("261201", "1", {{"JDS"}})
      .leg(leg)
      .sheet("261202", "2", {{"GBG"}})
      .leg(leg)
      .sheet("261203", "3\x0c", {{"JDS"}, {"JDS"}})
      .leg(leg)
      .write("N1");

  for (CrewReportKind kind : {CrewReportKind::CrewData, CrewReportKind::Insurance}) {
    const std::string what = kind == CrewReportKind::CrewData ? "data" : "insurance";
    CrewReportResult r = run(kind, {"JDS", "GBG"});
    ASSERT_TRUE(r.found) << what;
    EXPECT_TRUE(onlyTextLines(r.report)) << what;
    // A note counts only if it is both in the result's list and on a printed line, so one that is
    // collected but never printed fails.
    auto noted = [&](const std::string& text) {
      for (const std::string& n : r.notes)
        if (n.find(text) != std::string::npos) return lineWith(r.report, text) != "";
      return false;
    };
    EXPECT_TRUE(noted("CREW record of JDS: the NIGHT balance \"12x:45\" is not hours and minutes")) << what;
    EXPECT_TRUE(noted("CREW record of JDS: the DOB \"13/45/99\" is not a date")) << what;
    EXPECT_TRUE(noted("CREW record of JDS: CITY hold bytes that are not text, printed as \"?\"")) << what;
    EXPECT_TRUE(noted("JDSTYP2.DAT record 1: the PIC balance \"ab:cd\" is not hours and minutes")) << what;
    EXPECT_TRUE(noted("JDSTYP2.DAT record 2: holds bytes that are not text")) << what;
    // Only the record is named here, since which fields get a note depends on the random bytes.
    EXPECT_TRUE(noted("CREW record of GBG")) << what;
    EXPECT_TRUE(noted("GBGTYP2.DAT ends in a part record of 17 bytes")) << what;
    EXPECT_NE(lineWith(r.report, "TETER?BORO?"), "") << what;
    // The logsheet number is checked for this kind alone; its form feed must show as a question
    // mark in the note.
    if (kind == CrewReportKind::Insurance) {
      EXPECT_NE(lineWith(r.report, "(logsheet 3? of 12/03/26)"), "");
    }
  }
}

TEST_F(CrewDataReportTest, ACrewmemberNoLongerInTheTableGetsABlankSheetAndANote) {
  writeFleet({sandersRecord(" 6/30/91", "")});
  // OLD has no CREW record, so the selection carries just the ID.
  CrewReportResult r = run(CrewReportKind::CrewData, {"JDS", "OLD"});
  ASSERT_TRUE(r.found);
  EXPECT_NE(lineWith(r.report, "OLD is no longer in the crew table"), "");
  EXPECT_NE(lineWith(r.report, "FOR SANDERS, JOHN D."), "");
  // A single eject in the raw bytes means two sheets: the missing crewmember still gets a page,
  // and no eject follows the last one.
  EXPECT_EQ(std::count(r.report.bytes().begin(), r.report.bytes().end(), '\x0c'), 1);
}

}  // namespace
}  // namespace tavo::crew::test
