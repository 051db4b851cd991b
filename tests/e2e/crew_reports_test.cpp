// The crew reports of the real tavocrew on a terminal over the demo data
// folder: each report for one, two and all crewmembers on one, two and all
// aircraft, chosen on its screens, gives the very TEMP.CRP that crewreport
// writes for the same choice; the review shows a wide report, scrolls it
// sideways, prints it to a file destination and writes it to a file; Alt-F1
// opens an aircraft's log text in the editor.
#include <ctime>

#include "e2e/crew_fixture.h"

namespace tavo::e2e {
namespace {

// The demo tables in the order of their pick lists.
const std::vector<std::string> kCrewOrder = {"RTB", "MKL", "JDS", "ACW"};
const std::vector<std::string> kAircraftOrder = {"N401TV", "N402TV", "N5TV", "N701TV", "N702TV", "N91TV"};

size_t indexOf(const std::vector<std::string>& list, const std::string& id) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == id) return i;
  ADD_FAILURE() << id << " is not in the demo tables";
  return 0;
}

// Today as MM/DD/YY, and a number of days before it.
std::string dayText(int daysBack) {
  std::time_t t = std::time(nullptr) - static_cast<std::time_t>(daysBack) * 86400;
  std::tm tm{};
  ::localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%m/%d/%y", &tm);
  return buf;
}

std::string joined(const std::vector<std::string>& ids) {
  std::string s;
  for (const std::string& id : ids) s += (s.empty() ? "" : ",") + id;
  return s;
}

// The lines of a text, CR LF or LF ended, trailing blanks removed.
std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(withoutTrailingBlanks(line));
    at = end + 1;
  }
  return out;
}

class CrewReportsTest : public CrewTest {
 protected:
  struct Choice {
    const char* report;  // crewreport's name of it
    int item;            // its item of the Crew.Logbook menu
    const char* title;
    std::vector<std::string> crew, aircraft;  // {"all"} for all
    std::string from, to;                     // empty: a report without dates
  };

  // From the open menu: the report's screens filled in as the choice says,
  // up to its review's option menu.
  void chooseReport(const Choice& c) {
    s_.sendKey("F" + std::to_string(c.item));
    ASSERT_TRUE(s_.waitFor(std::string(" ") + c.title + " Report ")) << s_.text();
    if (!c.from.empty()) {
      ASSERT_TRUE(s_.waitFor("F1=Continue  F2=Help  F10=Quit")) << s_.text();
      s_.sendText(c.from);
      s_.sendKey("Enter");
      s_.sendText(c.to);
      s_.sendKey("F1");
      ASSERT_TRUE(s_.waitFor("Search Starting Date:")) << s_.text();
    }
    ASSERT_TRUE(s_.waitFor("F4=Remove")) << s_.text();
    pick(c.crew, kCrewOrder, 11, "F3");
    if (!c.from.empty()) {
      ASSERT_TRUE(s_.waitFor("F3=Report ALL")) << s_.text();
      pick(c.aircraft, kAircraftOrder, 9, "F3");
    }
    ASSERT_TRUE(s_.waitFor("Enter Option:", std::chrono::seconds(20))) << s_.text();
  }

  // Picks the entries from a pick list (Home, then down to each) and waits
  // for each in the selected box (rows from boxRow on, column 44).
  void pick(const std::vector<std::string>& ids, const std::vector<std::string>& order, int boxRow,
            const std::string& allKey) {
    if (ids == std::vector<std::string>{"all"}) {
      s_.sendKey(allKey);
      return;
    }
    for (size_t n = 0; n < ids.size(); ++n) {
      s_.sendKey("Home");
      for (size_t d = indexOf(order, ids[n]); d > 0; --d) s_.sendKey("Down");
      s_.sendKey("Enter");
      const int row = boxRow + static_cast<int>(n);
      ASSERT_TRUE(s_.waitUntil([&](const std::vector<std::string>&) {
        return s_.at(row, 44, static_cast<int>(ids[n].size())) == ids[n];
      })) << ids[n]
          << "\n"
          << s_.text();
    }
    s_.sendKey("F1");
  }

  // crewreport in the data folder for the same choice; its output.
  std::string crewreport(const Choice& c, int* status) {
    std::string args = std::string(c.report) + " --crew " + joined(c.crew);
    if (!c.from.empty()) args += " --aircraft " + joined(c.aircraft) + " --from " + c.from + " --to " + c.to;
    const fs::path tool = fs::path(TAVO_BINARY_DIR) / "crewreport";
    return runCommand("cd " + shellQuote(s_.dataDir().string()) + " && " + shellQuote(tool.string()) + " " +
                          args + " 2>/dev/null",
                      status);
  }

  // From the review's option menu back to the report's first screen (or
  // the menu), and on to the open menu.
  void leaveReport(const Choice& c) {
    s_.sendText("0");
    s_.sendKey("Enter");
    const bool crewOnly = c.from.empty();
    if (std::string(c.report) != "data") {
      ASSERT_TRUE(s_.waitFor(crewOnly ? "F3 Select ALL/Report" : "F1=Continue  F2=Help  F10=Quit"))
          << s_.text();
      s_.sendKey("F10");
    }
    waitMenu();
  }
};

TEST_F(CrewReportsTest, EveryReportChosenOnItsScreensIsTheTextCrewreportWrites) {
  const std::string today = dayText(0), weeksAgo = dayText(60);
  const std::vector<Choice> choices = {
      {"logbook", 4, "Logbook", {"JDS"}, {"N401TV"}, "11/01/89", "01/31/00"},
      {"logbook", 4, "Logbook", {"JDS", "MKL"}, {"all"}, "12/01/99", "01/31/00"},
      {"logbook", 4, "Logbook", {"all"}, {"all"}, "01/01/80", today},
      {"time", 5, "Time-in-Aircraft", {"RTB"}, {"N701TV", "N91TV"}, "11/01/89", "01/31/00"},
      {"time", 5, "Time-in-Aircraft", {"all"}, {"all"}, weeksAgo, today},
      {"time", 5, "Time-in-Aircraft", {"MKL", "JDS"}, {"N702TV"}, "12/01/99", today},
      {"duty", 6, "Duty Time", {"JDS"}, {"all"}, "12/01/89", "12/31/89"},
      {"duty", 6, "Duty Time", {"all"}, {"N401TV"}, "12/01/99", "01/31/00"},
      {"duty", 6, "Duty Time", {"MKL", "RTB"}, {"all"}, weeksAgo, today},
      {"data", 3, "Crewmember Data", {"JDS", "MKL"}, {}, "", ""},
      {"insurance", 7, "Insurance", {"all"}, {}, "", ""},
      {"recent", 8, "Recent Flight Experience", {"JDS"}, {}, "", ""},
  };
  start();
  for (const Choice& c : choices) {
    SCOPED_TRACE(std::string(c.report) + " " + joined(c.crew) + " " + joined(c.aircraft) + " " + c.from +
                 "-" + c.to);
    chooseReport(c);
    const std::optional<std::string> shown = s_.readFile("TEMP.CRP");
    int status = -1;
    const std::string written = crewreport(c, &status);
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(shown.has_value());
    EXPECT_GT(textLines(*shown).size(), 5u);
    EXPECT_EQ(*shown, written);
    leaveReport(c);
  }
  leaveFromMenu();
}

TEST_F(CrewReportsTest, TheReviewScrollsAWideReportPrintsItAndWritesIt) {
  s_.writeFile("DEVICES.SYS", "LPT1=file:PRINTOUT.PRN\n");
  start();
  const Choice c{"logbook", 4, "Logbook", {"JDS"}, {"all"}, "11/01/89", "01/31/00"};
  chooseReport(c);
  const std::vector<std::string> report = textLines(s_.readFile("TEMP.CRP").value_or(""));
  ASSERT_GT(report.size(), 20u);

  // Display: 76 of the 131 columns from column 3, then 10 further with Tab
  // (rows compared without their trailing blanks).
  s_.sendText("1");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("EDITING KEYS:  Home  PgUp  PgDn  End  Tab")) << s_.text();
  std::vector<std::string> before;
  for (int row = 2; row <= 22; ++row) before.push_back(s_.at(row, 3, 76));
  // Headings start in the first columns, so that the move shows.
  bool leftColumnsUsed = false;
  for (const std::string& row : before)
    leftColumnsUsed = leftColumnsUsed || row.substr(0, 10).find_first_not_of(' ') != std::string::npos;
  ASSERT_TRUE(leftColumnsUsed) << s_.text();
  s_.sendKey("Tab");
  ASSERT_TRUE(s_.waitUntil([&](const std::vector<std::string>&) {
    for (int row = 2; row <= 22; ++row)
      if (withoutTrailingBlanks(s_.at(row, 3, 66)) !=
          withoutTrailingBlanks(before[static_cast<size_t>(row - 2)].substr(10)))
        return false;
    return true;
  })) << s_.text();
  s_.sendKey("F1");
  ASSERT_TRUE(s_.waitFor("Enter Option:")) << s_.text();

  // Print to the file destination: compressed print, every line.
  s_.sendText("3");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("PRINTER READY")) << s_.text();
  s_.sendText("Y");
  ASSERT_TRUE(s_.waitFor("Enter Option:")) << s_.text();
  // The printout is complete once it ends with the page eject and the
  // normal-print code.
  ASSERT_TRUE(s_.waitUntil([&](const std::vector<std::string>&) {
    return s_.readFile("PRINTOUT.PRN").value_or("").find("\x0c\x12") != std::string::npos;
  })) << s_.readFile("PRINTOUT.PRN").value_or("");
  const std::string printed = s_.readFile("PRINTOUT.PRN").value_or("");
  EXPECT_EQ(printed.substr(0, 1), "\x0f");
  size_t at = 0;
  for (const std::string& line : report) {
    if (line.empty() || line[0] == '\x0c' || line[0] == '\x0f' || line[0] == '\x12') continue;
    const size_t found = printed.find(line, at);
    ASSERT_NE(found, std::string::npos) << line;
    at = found + line.size();
  }

  // Write Report to File: the report's lines as the buffer holds them.
  s_.sendText("4");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("Enter File Name :")) << s_.text();
  s_.sendText("JDS.TXT");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("Enter Option:")) << s_.text();
  ASSERT_TRUE(s_.waitUntil([&](const std::vector<std::string>&) { return s_.exists("JDS.TXT"); }));
  EXPECT_EQ(textLines(s_.readFile("JDS.TXT").value_or("")), report);
  leaveReport(c);
  leaveFromMenu();
}

TEST_F(CrewReportsTest, BlankDatesAreRefusedAndNothingFoundComesBackToTheDates) {
  start();
  s_.sendKey("F4");
  ASSERT_TRUE(s_.waitFor("F1=Continue  F2=Help  F10=Quit")) << s_.text();
  s_.sendText("12/01/99");
  s_.sendKey("F1");  // the end date left blank: the form stays
  ASSERT_TRUE(s_.waitUntil([&](const std::vector<std::string>&) { return s_.at(14, 52, 8) == "12/ 1/99"; }))
      << s_.text();
  EXPECT_EQ(s_.text().find("Search Starting Date:"), std::string::npos);
  // A range without a flight in the demo logs.
  s_.sendKey("Enter");
  s_.sendText("06/30/95");
  s_.sendKey("Enter");  // Enter on the last date only beeps
  s_.sendKey("Home");
  s_.sendText("06/01/95");
  s_.sendKey("F1");
  ASSERT_TRUE(s_.waitFor("Search Starting Date:")) << s_.text();
  s_.sendKey("F3");
  ASSERT_TRUE(s_.waitFor("F3=Report ALL")) << s_.text();
  s_.sendKey("F3");
  ASSERT_TRUE(s_.waitFor("No Crewmember Data was Found")) << s_.text();
  EXPECT_NE(s_.text().find("Report Status"), std::string::npos);
  EXPECT_FALSE(s_.exists("TEMP.CRP"));
  s_.sendKey("Space");
  ASSERT_TRUE(s_.waitUntil([&](const std::vector<std::string>&) { return s_.at(14, 52, 8) == " 6/ 1/95"; }))
      << s_.text();
  s_.sendKey("F10");
  waitMenu();
  leaveFromMenu();
}

TEST_F(CrewReportsTest, AltF1OpensTheChosenAircraftsLogText) {
  s_.writeFile("N402TV.LOG", "FIRST LINE\r\n");
  start();
  s_.sendKey("F4");  // from a report screen
  ASSERT_TRUE(s_.waitFor("F1=Continue  F2=Help  F10=Quit")) << s_.text();
  s_.sendKey("M-F1");
  ASSERT_TRUE(s_.waitFor("F2/ENTER=Select Aircraft for Reporting")) << s_.text();
  s_.sendKey("Down");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor(" N402TV AIRCRAFT LOG ")) << s_.text();
  ASSERT_TRUE(s_.waitFor("FIRST LINE")) << s_.text();
  s_.sendKey("F10");  // quit without saving
  ASSERT_TRUE(s_.waitGone(" N402TV AIRCRAFT LOG ")) << s_.text();
  EXPECT_EQ(s_.readFile("N402TV.LOG"), std::optional<std::string>("FIRST LINE\r\n"));
  // The date screen is as it was.
  ASSERT_TRUE(s_.waitFor("F1=Continue  F2=Help  F10=Quit")) << s_.text();
  s_.sendKey("F10");
  waitMenu();
  leaveFromMenu();
}

}  // namespace
}  // namespace tavo::e2e
