// The crew report review on the headless console: the five-choice option
// menu, the framed display scrolled sideways and paged by 18, the printout
// through LINEPRT at each page width byte for byte, the buffer written to a
// file as it is, and Edit Report changing what the review shows and writes.
#include "reports/crew_review.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "reports/report_buffer.h"
#include "review_test_support.h"

namespace tavo {
namespace {

using namespace review_test;

class CrewReviewTest : public ScreenTest {
 protected:
  // Runs the whole review over TEMP.CRP at width w; every key must be read
  // and every file closed again.
  void review(int width) {
    request.width = width;
    reviewCrewReport(ctx, request);
    expectAllKeysRead();
    for (int n : {121, 122, 124, 125, 254}) EXPECT_FALSE(ctx.files.isOpen(n)) << n;
  }
  // Screens of the display: the first one shown, then one after each key.
  // The display is opened from the menu and left with F1.
  std::vector<TextScreen> display(int width, std::initializer_list<KeyWord> ks) {
    keys({'1', kEnter});
    keys(ks);
    keys({kF1, '0', kEnter});
    review(width);
    // seen: the menu, the display before each of its keys, then the menu.
    return std::vector<TextScreen>(console.seen.begin() + 2, console.seen.begin() + 2 + ks.size() + 1);
  }
  // Rows 2-22 from column `from`, `width` characters each, trailing blanks
  // removed and rows that end blank left out.
  static std::vector<std::string> shown(const TextScreen& s, int from, int width) {
    std::vector<std::string> out;
    for (int r = 2; r <= 22; ++r) {
      std::string l = cols(s, r, from, from + width - 1);
      l.erase(l.find_last_not_of(' ') + 1);
      if (!l.empty()) out.push_back(l);
    }
    return out;
  }
  CrewReviewRequest request;
};

// A line whose every column says where it is: the decade's letter at each
// tenth column (A at 1, B at 11, ...), digits between.
std::string ruler(int width) {
  std::string line;
  for (int c = 1; c <= width; ++c)
    line += (c - 1) % 10 == 0 ? static_cast<char>('A' + (c - 1) / 10) : static_cast<char>('0' + (c - 1) % 10);
  return line;
}

TEST_F(CrewReviewTest, OptionMenuOffersFiveChoicesAndBufferHoldsOnlyThisReport) {
  writeWorkFile("TEMP.CRP", {"ONE", "TWO"});
  writeFile("TEMP.BRP", std::string(400, 'x'));  // an older, longer report
  keys({'0', kEnter});
  review(40);
  const TextScreen& s = console.seen[0];
  EXPECT_EQ(cols(s, 8, 26, 38), "Enter Option:");
  EXPECT_EQ(cols(s, 10, 26, 54), "(1)  Display Report on Screen");
  EXPECT_EQ(cols(s, 11, 26, 41), "(2)  Edit Report");
  EXPECT_EQ(cols(s, 12, 26, 42), "(3)  Print Report");
  EXPECT_EQ(cols(s, 13, 26, 50), "(4)  Write Report to File");
  EXPECT_EQ(cols(s, 14, 26, 34), "(0)  Exit");
  EXPECT_EQ(readFile("TEMP.BRP"), records({"ONE", "TWO"}, 40));
}

TEST_F(CrewReviewTest, WideReportScrollsSidewaysUntilItsLastColumnShows) {
  writeWorkFile("TEMP.CRP", {ruler(132), "SECOND"});
  struct Step {
    KeyWord key;
    int offset;  // the first column shown after the key
    bool beep;
  } steps[] = {
      {kTab, 11, false},      {kTab, 21, false},      {kCtrlRight, 31, false}, {kTab, 41, false},
      {kTab, 51, false},      {kTab, 61, false},      {kTab, 61, true},        {kLeft, 60, false},
      {kLeft, 59, false},     {kLeft, 58, false},     {kLeft, 57, false},      {kRight, 57, true},
      {kLeft, 56, false},     {kRight, 57, false},    {kShiftTab, 47, false},  {kCtrlLeft, 37, false},
      {kShiftTab, 27, false}, {kShiftTab, 17, false}, {kShiftTab, 7, false},   {kShiftTab, 1, true},
      {kLeft, 1, true},       {kRight, 2, false},
  };
  keys({'1', kEnter});
  for (const Step& st : steps) keys({st.key});
  keys({kF1, '0', kEnter});
  review(132);
  // The display's screens: seen[2] before the first key ... one after each.
  const std::string line = ruler(132);
  const TextScreen& first = console.seen[2];
  EXPECT_EQ(cols(first, 2, 3, 78), line.substr(0, 76));  // 76 columns from screen column 3
  EXPECT_EQ(first.at(2, 1).ch, 0xBA);                    // the double frame
  EXPECT_EQ(first.at(1, 1).ch, 0xC9);
  EXPECT_EQ(first.at(24, 80).ch, 0xBC);
  EXPECT_EQ(cols(first, 3, 3, 8), "SECOND");
  EXPECT_EQ(cols(first, 23, 3, 27), "----- end of report -----");
  EXPECT_EQ(first.at(23, 3).attr, 0x04);
  EXPECT_EQ(row(first, 25),
            "EDITING KEYS:  Home  PgUp  PgDn  End  Tab \x18 \x19 \x1b \x1a (use F1/F10 to return to menu)");
  EXPECT_EQ(first.at(25, 1).attr, colourEntry(ctx, 1));
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    const TextScreen& s = console.seen[3 + i];
    const std::string expected = pad(line.substr(static_cast<size_t>(steps[i].offset - 1)), 76);
    EXPECT_EQ(cols(s, 2, 3, 78), expected);
  }
  int beeps = 0;
  for (const Step& st : steps) beeps += st.beep;
  EXPECT_EQ(console.beeps(), beeps);
}

TEST_F(CrewReviewTest, NarrowReportIsCentredAndDoesNotScrollSideways) {
  writeWorkFile("TEMP.CRP", {ruler(40)});
  const std::vector<TextScreen> screens = display(40, {kTab, kRight, kCtrlRight});
  for (const TextScreen& s : screens) {
    EXPECT_EQ(cols(s, 2, 21, 60), ruler(40));  // v = 40 from column (80 - 40) / 2 + 1
    EXPECT_EQ(cols(s, 2, 2, 20), std::string(19, ' '));
    EXPECT_EQ(cols(s, 23, 21, 45), "----- end of report -----");
  }
  EXPECT_EQ(console.beeps(), 3);
}

TEST_F(CrewReviewTest, PagesMoveEighteenLinesAndArrowsScrollByOne) {
  writeWorkFile("TEMP.CRP", numberedLines(100, "LINE "));
  const std::vector<TextScreen> screens =
      display(80, {kPgDn, kEnd, kPgUp, kUp, kDown, kDown, kPgDn, kHome, kUp, kPgUp});
  const int tops[] = {1, 19, 80, 62, 61, 62, 63, 80, 1, 1, 1};
  ASSERT_EQ(screens.size(), std::size(tops));
  for (size_t i = 0; i < screens.size(); ++i) {
    SCOPED_TRACE(i);
    std::vector<std::string> expected;
    for (int k = tops[i]; k <= tops[i] + 20; ++k) expected.push_back("LINE " + std::to_string(k));
    EXPECT_EQ(shown(screens[i], 3, 76), expected);
    const bool atEnd = tops[i] + 20 >= 100;
    EXPECT_EQ(cols(screens[i], 23, 3, 27), atEnd ? "----- end of report -----" : pad("---- more ----", 25));
  }
}

TEST_F(CrewReviewTest, ShortReportShowsBlankRowsAndPageEndMarks) {
  writeWorkFile("TEMP.CRP", {"FIRST", "\f", "AFTER"});
  const std::vector<TextScreen> screens = display(30, {kPgDn, kEnd});
  for (const TextScreen& s : screens) {
    EXPECT_EQ(cols(s, 2, 26, 55), pad("FIRST", 30));
    EXPECT_EQ(cols(s, 3, 26, 55), pad("--- page end ---", 30));
    EXPECT_EQ(s.at(3, 26).attr, colourEntry(ctx, 10));
    EXPECT_EQ(cols(s, 4, 26, 55), pad("AFTER", 30));
    EXPECT_EQ(cols(s, 5, 2, 79), std::string(78, ' '));
    EXPECT_EQ(cols(s, 23, 26, 50), "----- end of report -----");
  }
}

TEST(CrewPrintLayout, PageWidthMarginAndPrintSizeFollowTheReportWidth) {
  struct Case {
    int width, pageWidth, margin;
    bool compressed;
  } cases[] = {
      {1, 80, 39, false},   {40, 80, 20, false},  {78, 80, 0, false},  {79, 80, 0, false},
      {80, 80, 0, false},   {81, 132, 25, true},  {130, 132, 0, true}, {132, 132, 0, true},
      {133, 196, 31, true}, {150, 196, 23, true}, {196, 196, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const CrewPrintLayout layout = crewPrintLayout(c.width);
    EXPECT_EQ(layout.pageWidth, c.pageWidth);
    EXPECT_EQ(layout.margin, c.margin);
    EXPECT_EQ(layout.compressed, c.compressed);
  }
}

TEST_F(CrewReviewTest, PrintoutIsCentredOnItsPageWidthByteForByte) {
  printToFile("PRINTOUT.PRN");
  struct Case {
    int width;
    std::string margin, lead;
  } cases[] = {
      {60, std::string(10, ' '), "\x12"},   // 80 columns, normal print
      {80, "", "\x12"},                     //
      {100, std::string(16, ' '), "\x0f"},  // 132 columns, compressed
      {132, "", "\x0f"},                    //
      {150, std::string(23, ' '), "\x0f"},  // 196 columns, compressed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const std::string full = std::string(static_cast<size_t>(c.width - 1), '=') + "|";
    // A page end inside the report is printed; the one that ends it is left
    // to the closing codes.
    writeWorkFile("TEMP.CRP", {full, "", "\f", "  INDENTED   ", "\f"});
    std::filesystem::remove("PRINTOUT.PRN");
    keys({'3', kEnter, 'Y'});
    nextStage();
    keys({'0', kEnter});
    review(c.width);
    EXPECT_EQ(readFile("PRINTOUT.PRN"), c.lead + c.margin + full + "\r\n\r\n" + c.margin + "\f\r\n" +
                                            c.margin + "  INDENTED\r\n\f\x12\r\n");
  }
  EXPECT_TRUE(console.presentedRow25(
      pad("REPORT SENT TO PRINTER ...      HIT <ESC> KEY TO TERMINATE PRINTOUT AT ANY TIME.", 80)));
  EXPECT_NE(console.messages().find("PRINTER READY ? (Enter Y=Yes, N=No) : "), std::string::npos);
}

TEST_F(CrewReviewTest, EscStopsThePrintoutAndTheClosingCodesStillGo) {
  printToFile("PRINTOUT.PRN");
  writeWorkFile("TEMP.CRP", numberedLines(50, "LINE "));
  keys({'3', kEnter, 'Y', kEsc});
  nextStage();
  keys({'3', kEnter, 'N', '0', kEnter});  // not ready: nothing printed
  review(80);
  EXPECT_EQ(readFile("PRINTOUT.PRN"), "\x12LINE 1\r\n\f\x12\r\n");
}

TEST_F(CrewReviewTest, FailingPrinterIsReportedAndGivenUp) {
  writeWorkFile("TEMP.CRP", numberedLines(5, "LINE "));
  // A file destination that cannot be written fails at the first line.
  std::filesystem::create_directory("PRINTOUT.PRN");
  printToFile("PRINTOUT.PRN");
  keys({'3', kEnter, 'Y', ' ', kEsc});  // a key retries, Esc gives up
  nextStage();
  keys({'0', kEnter});
  review(80);
  int notices = 0;
  for (const TextScreen& s : console.seen)
    if (cols(s, 11, 27, 40) == "Check Printer!" && cols(s, 12, 27, 51) == "Press any key when ready.")
      ++notices;
  EXPECT_EQ(notices, 2);
  EXPECT_TRUE(std::filesystem::is_directory("PRINTOUT.PRN"));
}

TEST_F(CrewReviewTest, WrittenFileHoldsEveryBufferLineAsItIs) {
  writeWorkFile("TEMP.CRP", {"ONE", "\f", "", "TWO"});
  keys({'4', kEnter});
  type("crew.txt");
  keys({kEnter});
  nextStage();
  keys({'0', kEnter});
  review(20);
  // Lines keep the buffer's width; the page end is not padded out.
  EXPECT_EQ(readFile("CREW.TXT"), pad("ONE", 20) + "\r\n" + pad("\f", 20) + "\r\n" + pad("", 20) + "\r\n" +
                                      pad("TWO", 20) + "\r\n");
  // The name is typed at column 20 of row 25, between the field marks.
  const TextScreen& entry = console.seen[2];
  EXPECT_EQ(cols(entry, 25, 1, 18), " Enter File Name :");
  EXPECT_EQ(cols(entry, 25, 20, 31), std::string(12, ' '));
  EXPECT_EQ(entry.at(25, 20).attr, ctx.config.fieldAttr);
  EXPECT_EQ(cols(entry, 25, 33, 80), pad(std::string(9, ' ') + "Press F10 to QUIT", 48));
  EXPECT_TRUE(console.presentedRow25(pad("WRITING REPORT TO CREW.TXT  HIT <ESC> KEY TO TERMINATE.", 80)));
}

TEST_F(CrewReviewTest, ImproperOrDeclinedFileNamesWriteNothing) {
  writeWorkFile("TEMP.CRP", {"REPORT"});
  writeFile("KEEP.TXT", "the user's own");
  for (const std::string name : {"TWO WORDS", "../ESCAPE", "LPT1"}) {
    SCOPED_TRACE(name);
    keys({'4', kEnter});
    type(name);
    keys({kEnter, ' ', '0', kEnter});
    review(20);
    EXPECT_NE(console.messages().find(pad(" Improper file name : " + name, 80)), std::string::npos);
  }
  keys({'4', kEnter});
  type("KEEP.TXT");
  keys({kEnter, 'N', '4', kEnter, kF10, '0', kEnter});
  review(20);
  EXPECT_EQ(readFile("KEEP.TXT"), "the user's own");
  EXPECT_FALSE(FileTable::exists("../ESCAPE"));
  EXPECT_FALSE(FileTable::exists("TWO"));
}

TEST_F(CrewReviewTest, EditedReportIsWhatTheReviewShowsAndWrites) {
  writeWorkFile("TEMP.CRP", numberedLines(5, "LINE "));
  // Edit: line 1 typed over, a blank line inserted before line 2, line 5 deleted.
  keys({'2', kEnter});
  type("EDITED");
  keys({kDown, kF3, kDown, kDown, kDown, kDown, kF4, kF1});
  keys({'1', kEnter, kF1});
  keys({'4', kEnter});
  type("OUT.TXT");
  keys({kEnter});
  nextStage();
  // Edit again and quit: nothing changes.
  keys({'2', kEnter});
  type("GONE");
  keys({kF10, '0', kEnter});
  review(30);
  const std::vector<std::string> edited = {"EDITED", "", "LINE 2", "LINE 3", "LINE 4"};
  EXPECT_EQ(readFile("TEMP.BRP"), records(edited, 30));
  std::string written;
  for (const std::string& l : edited) written += pad(l, 30) + "\r\n";
  EXPECT_EQ(readFile("OUT.TXT"), written);
  // The editor's window and the display after the edit.
  bool sawEditor = false, sawDisplay = false;
  for (const TextScreen& s : console.seen) {
    if (cols(s, 1, 31, 50) == " TAVO REPORT EDITOR ") sawEditor = true;
    if (s.at(1, 1).ch == 0xC9 && cols(s, 2, 26, 55) == pad("EDITED", 30) &&
        cols(s, 6, 26, 55) == pad("LINE 4", 30) && cols(s, 23, 26, 50) == "----- end of report -----")
      sawDisplay = true;
  }
  EXPECT_TRUE(sawEditor);
  EXPECT_TRUE(sawDisplay);
}

}  // namespace
}  // namespace tavo
