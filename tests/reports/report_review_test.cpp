// The report review on the headless console, over work files of the test's
// own: the option menu, paging through the display, printing to a file
// destination byte for byte, writing the report to a file with the name
// check, the overwrite question and the page ends padded to 66 lines.
#include "reports/report_review.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reports/report_buffer.h"
#include "reports/report_output.h"
#include "review_test_support.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"

namespace tavo {
namespace {

using namespace review_test;

class ReportReviewTest : public ScreenTest {
 protected:
  ReportReviewTest() : ScreenTest("tavo_review", 9 * 3600.0f) {}
  void SetUp() override {
    ScreenTest::SetUp();
    request.screenFile = "SHOW.SEQ";
    request.printFile = "WIDE.SEQ";
    request.bufferFile = "BUFFER.TMP";
    request.width = 80;
  }
  // Runs the whole review; every key must be read.
  void review() {
    reviewReport(ctx, request);
    expectAllKeysRead();
    for (int n = 121; n <= 125; ++n) EXPECT_FALSE(ctx.files.isOpen(n)) << n;
  }
  // The display of the screen file alone, with its keys.
  void display(std::initializer_list<KeyWord> ks) {
    keys(ks);
    ReportBuffer buffer = loadReportBuffer(ctx, request.screenFile, 121, request.bufferFile, 122, 80);
    displayReport(ctx, buffer);
    closeReportBuffer(ctx, buffer);
    EXPECT_EQ(console.pendingKeys(), 0u);
  }
  // Rows 2-23 of a display screen, trailing blanks removed, empty rows left out.
  static std::vector<std::string> shownLines(const TextScreen& s) {
    std::vector<std::string> out;
    for (int r = 2; r <= 23; ++r) {
      std::string l = row(s, r);
      l.erase(l.find_last_not_of(' ') + 1);
      if (!l.empty()) out.push_back(l);
    }
    return out;
  }
  static std::vector<std::string> expectedLines(int from, int to) {
    std::vector<std::string> out;
    for (int k = from; k <= to; ++k) out.push_back("LINE " + std::to_string(k));
    return out;
  }

  ReviewRequest request;
};

TEST_F(ReportReviewTest, OptionMenuOffersTheFourChoices) {
  writeWorkFile("SHOW.SEQ", {"ONE"});
  keys({kF10});
  review();
  ASSERT_FALSE(console.seen.empty());
  const TextScreen& s = console.seen[0];
  EXPECT_EQ(s.at(7, 20).ch, 0xC9);  // the double box 7-15, 20-60
  EXPECT_EQ(s.at(15, 60).ch, 0xBC);
  EXPECT_EQ(s.at(7, 20).attr, colourEntry(ctx, 16));
  EXPECT_EQ(row(s, 8).substr(25, 13), "Enter Option:");
  EXPECT_EQ(s.at(8, 26).attr, colourEntry(ctx, 12));
  EXPECT_EQ(s.at(9, 21).attr, colourEntry(ctx, 10));
  EXPECT_EQ(row(s, 10).substr(25, 29), "(1)  Display Report on Screen");
  EXPECT_EQ(row(s, 11).substr(25, 17), "(2)  Print Report");
  EXPECT_EQ(row(s, 12).substr(25, 25), "(3)  Write Report to File");
  EXPECT_EQ(row(s, 13).substr(25, 26), "(0)  Done with this Report");
  // The buffer holds the line padded to 80.
  EXPECT_EQ(readFile("BUFFER.TMP"), pad("ONE", 80));
}

TEST_F(ReportReviewTest, ShortReportStaysOnOneWindowWhateverTheKey) {
  writeWorkFile("SHOW.SEQ", numberedLines(10, "LINE ", "   "));
  display({kPgDn, kEnd, kDown, kPgUp, kUp, kHome, 'x', kF1});
  ASSERT_EQ(console.seen.size(), 8u);
  for (const TextScreen& s : console.seen) {
    EXPECT_EQ(row(s, 1), pad("----- top of report -----", 80));
    EXPECT_EQ(s.at(1, 1).attr, 0x04);
    EXPECT_EQ(shownLines(s), expectedLines(1, 10));
    EXPECT_EQ(row(s, 12), pad("", 80));  // rows past the report are blank
    EXPECT_EQ(row(s, 24), pad("----- end of report -----", 80));
    EXPECT_EQ(s.at(24, 1).attr, 0x04);
  }
  const TextScreen& s = console.seen[0];
  EXPECT_EQ(s.at(2, 1).attr, colourEntry(ctx, 2));
  std::string legend =
      " EDITING KEYS:  Home  PgUp  PgDn  End  \x18  \x19         (use F1 to return to menu)  ";
  EXPECT_EQ(row(s, 25), legend);
  EXPECT_EQ(s.at(25, 1).attr, colourEntry(ctx, 1));
}

TEST_F(ReportReviewTest, HundredLineReportPagesByTwentyAndEndsOnItsLastWindow) {
  writeWorkFile("SHOW.SEQ", numberedLines(100, "LINE ", "   "));
  display({kPgDn, kEnd, kPgUp, kDown, kPgDn, kHome, kUp, kF1});
  const std::vector<TextScreen>& seen = console.seen;
  ASSERT_EQ(seen.size(), 8u);
  const std::string more = pad("---- more ----", 80);
  struct View {
    int first, last;
  } views[] = {{1, 22}, {21, 42}, {79, 100}, {59, 80}, {60, 81}, {79, 100}, {1, 22}, {1, 22}};
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(shownLines(seen[i]), expectedLines(views[i].first, views[i].last)) << "view " << i;
    EXPECT_EQ(row(seen[i], 1), views[i].first == 1 ? pad("----- top of report -----", 80) : more) << i;
    EXPECT_EQ(row(seen[i], 24), views[i].last == 100 ? pad("----- end of report -----", 80) : more) << i;
  }
  EXPECT_EQ(seen[1].at(1, 1).attr, colourEntry(ctx, 10));
}

TEST_F(ReportReviewTest, PageEndLinesShowAsMarks) {
  writeWorkFile("SHOW.SEQ", {"BEFORE", "\f", "AFTER"});
  display({kF1});
  const TextScreen& s = console.seen[0];
  EXPECT_EQ(row(s, 3), pad("--- page end ---", 80));
  EXPECT_EQ(s.at(3, 1).attr, colourEntry(ctx, 10));
  EXPECT_EQ(s.at(3, 80).attr, colourEntry(ctx, 10));
  EXPECT_EQ(row(s, 4), pad("AFTER", 80));
}

TEST_F(ReportReviewTest, PrintingSendsTheWideReportToThePrinterByteForByte) {
  writeWorkFile("SHOW.SEQ", {"SHORT"});
  writeWorkFile("WIDE.SEQ", {"  FIRST LINE     ", "", "   ", "LAST"});
  printToFile("PRINTOUT.PRN");
  keys({'2', kEnter, 'Y', 'Y'});
  nextStage();
  keys({'2', kEnter, 'y', 'n'});
  nextStage();
  keys({'2', kEnter, 'N', '0', kEnter});
  review();
  const std::string body = "\r\n\r\n\r\n\r\n\r\n  FIRST LINE\r\n\r\n\r\nLAST\r\n\f";
  // Compressed, then normal print; the third time the printer was not ready.
  EXPECT_EQ(readFile("PRINTOUT.PRN"), "\x0f" + body + "\x12" + body);
  bool sawQuestion = false;
  for (const TextScreen& s : console.seen)
    if (row(s, 3).rfind("DO YOU WANT TO USE COMPRESSED PRINT (Y/N)", 0) == 0) sawQuestion = true;
  EXPECT_TRUE(sawQuestion);
  EXPECT_TRUE(console.presentedText(pad("REPORT SENT TO PRINTER ...", 80) + "\n" +
                                    pad("HIT <ESC> KEY TO TERMINATE PRINTOUT AT ANY TIME.", 80)));
}

TEST_F(ReportReviewTest, EscStopsThePrintoutAfterTheLineBeingSent) {
  writeWorkFile("SHOW.SEQ", {"SHORT"});
  writeWorkFile("WIDE.SEQ", numberedLines(50, "LINE ", "   "));
  printToFile("PRINTOUT.PRN");
  keys({'2', kEnter, 'Y', 'N', kEsc});
  nextStage();
  keys({'0', kEnter});
  review();
  EXPECT_EQ(readFile("PRINTOUT.PRN"), "\x12\r\n\r\n\r\n\r\n\r\nLINE 1\r\n\f");
}

TEST_F(ReportReviewTest, FailingPrinterIsReportedAndGivenUp) {
  writeWorkFile("SHOW.SEQ", {"SHORT"});
  writeWorkFile("WIDE.SEQ", {"LINE"});
  auto noticeShown = [&] {
    for (const TextScreen& s : console.seen)
      if (row(s, 11).substr(26, 14) == "Check Printer!" &&
          row(s, 12).substr(26, 25) == "Press any key when ready.")
        return true;
    return false;
  };
  // A file destination that cannot be written fails at the first code sent.
  std::filesystem::create_directory("PRINTOUT.PRN");
  printToFile("PRINTOUT.PRN");
  keys({'2', kEnter, 'Y', 'Y', kEsc});
  nextStage();
  keys({'0', kEnter});
  review();
  EXPECT_TRUE(noticeShown());

  // A spooler that refuses the job fails when the printout ends; the job is
  // kept for the next try.
  console.seen.clear();
  ctx.files.printerPort(1).setDestination(PrintDestination{});
  ctx.files.printerPort(1).setSpoolerProgram("false");
  keys({'2', kEnter, 'Y', 'N'});
  nextStage();
  keys({kEsc});
  nextStage();
  keys({'0', kEnter});
  review();
  EXPECT_TRUE(noticeShown());
  EXPECT_TRUE(ctx.files.printerPort(1).hasPendingJob());
  ctx.files.printerPort(1).setSpoolerProgram("true");
}

TEST_F(ReportReviewTest, WrittenFilePadsEachPageEndTo66Lines) {
  std::vector<std::string> lines = numberedLines(20, "P1 ", "   ");
  lines.push_back("\f");
  lines.push_back("P2 1");
  lines.push_back("\f");
  lines.push_back("P3 1");
  writeWorkFile("SHOW.SEQ", {"SHORT"});
  writeWorkFile("WIDE.SEQ", lines);
  keys({'3', kEnter});
  type("trip1.txt");
  keys({kEnter});
  nextStage();
  keys({'0', kEnter});
  review();
  const std::string written = readFile("TRIP1.TXT");  // the entry takes upper case
  std::vector<std::string> out;
  for (size_t from = 0; from < written.size();) {
    size_t end = written.find("\r\n", from);
    ASSERT_NE(end, std::string::npos);
    out.push_back(written.substr(from, end - from));
    from = end + 2;
  }
  ASSERT_EQ(out.size(), 66u + 66u + 1u);
  EXPECT_EQ(out[0], "P1 1   ");  // lines are copied unchanged
  EXPECT_EQ(out[19], "P1 20   ");
  for (size_t k = 20; k < 66; ++k) EXPECT_EQ(out[k], "") << k;  // 46 blank lines
  EXPECT_EQ(out[66], "P2 1");                                   // line 67 of the file
  EXPECT_EQ(out[132], "P3 1");
  // The entry screen, and what it showed while writing.
  const TextScreen& entry = console.seen[2];
  EXPECT_EQ(row(entry, 10).substr(4, 17), "Enter File Name :");
  EXPECT_EQ(row(entry, 25), pad(" Press F10 to QUIT", 80));
  EXPECT_TRUE(console.presentedText(pad("WRITING REPORT TO TRIP1.TXT", 68) + " Please Wait"));
}

TEST_F(ReportReviewTest, ImproperFileNamesAreRefusedAndNothingIsWritten) {
  writeWorkFile("SHOW.SEQ", {"SHORT"});
  writeWorkFile("WIDE.SEQ", {"WIDE"});
  std::filesystem::create_directory("FOLDER");
  for (const std::string name :
       {"TWO WORDS", "../ESCAPE", "/ETC/PASSWD", "SUB/FILE", "LPT1", "FOLDER", ".", ""}) {
    SCOPED_TRACE(name);
    console.seen.clear();
    keys({'3', kEnter});
    type(name);
    keys({kEnter, ' ', '0', kEnter});
    review();
    EXPECT_NE(console.messages().find(" Improper file name : " + name), std::string::npos);
  }
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"BUFFER.TMP", "FOLDER", "SHOW.SEQ", "WIDE.SEQ"}));
  EXPECT_FALSE(std::filesystem::exists("../ESCAPE"));
  // Longer names cannot be typed, nor pass the check.
  EXPECT_EQ(reportFileNameProblem("ABCDEFGH.TXTX"), "more than 12 characters");

  // F10 leaves the entry; a name of twelve characters is taken.
  keys({'3', kEnter, kF10, '3', kEnter});
  type("ABCDEFGH.TXT");
  keys({kEnter});
  nextStage();
  keys({'0', kEnter});
  review();
  EXPECT_EQ(readFile("ABCDEFGH.TXT"), "WIDE\r\n");
}

TEST_F(ReportReviewTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  writeWorkFile("SHOW.SEQ", {"SHORT"});
  writeWorkFile("WIDE.SEQ", {"NEW REPORT"});
  std::ofstream("KEEP.TXT") << "the user's own text";
  keys({'3', kEnter});
  type("KEEP.TXT");
  keys({kEnter, 'N', '3', kEnter});
  type("keep.txt");
  keys({kEnter, 'Y'});
  nextStage();
  keys({'0', kEnter});
  review();
  EXPECT_NE(console.messages().find("FILE KEEP.TXT ALREADY EXITS.  OVERWRITE (Y/N)?"), std::string::npos);
  EXPECT_EQ(readFile("KEEP.TXT"), "NEW REPORT\r\n");
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(".")) ++files;
  EXPECT_EQ(files, 4u);  // nothing left beside it

  // Esc before the first line: the file holds what was copied, nothing.
  writeWorkFile("WIDE.SEQ", numberedLines(30, "L", "   "));
  keys({'3', kEnter});
  type("KEEP.TXT");
  keys({kEnter, 'Y', kEsc});
  nextStage();
  keys({'0', kEnter});
  review();
  EXPECT_EQ(readFile("KEEP.TXT"), "");
}

}  // namespace
}  // namespace tavo
