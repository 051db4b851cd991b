// The report editor on the headless console: its window and legends, typing
// over lines, insert and delete, protected printer-control lines, wide lines
// scrolled by ten columns, the paging keys, printing to a file destination
// byte for byte, refused function keys, quitting without a trace, a file
// another workstation saved meanwhile, and log texts that are not clean text.
#include "reports/editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "review_test_support.h"

namespace tavo {
namespace {

using namespace review_test;

// A line whose every column says where it is: the decade's letter at each
// tenth column, digits between.
std::string ruler(int width) {
  // Column 1 gives 'A', columns 2 to 10 give '1' to '9', column 11 gives 'B'. The letters start
  // over after 260 columns, so in the 200 columns used below no decade's letter comes twice and a
  // shifted or lost piece shows.
  std::string line;
  for (int c = 1; c <= width; ++c)
    line += (c - 1) % 10 == 0 ? static_cast<char>('A' + (c - 1) / 10 % 26)
                              : static_cast<char>('0' + (c - 1) % 10);
  return line;
}

// The last line gets its CR LF too, and an empty list gives an empty string.
std::string textLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  return bytes;
}

// A test writes the file and queues its keys before calling edit(), which returns when the editor
// has ended. The screens are then read from console.seen: entry 0 is the view before the first key
// acts, entry 1 the view after it. A reference into that vector must not be used after a further
// edit(), which adds screens and may move the old ones.
class EditorTest : public ScreenTest {
 protected:
  // Runs the editor; every key must be read and no file left open.
  EditorEnd edit(const EditorRequest& rq) {
    const EditorEnd end = EDITOR(ctx, rq);
    expectAllKeysRead();
    EXPECT_FALSE(ctx.files.isOpen(254));
    return end;
  }
  // The width is the record length, so it must be the one given to records() when the test wrote
  // TEMP.BRP.
  static EditorRequest report(int width) { return reportEditor("TEMP.BRP", width); }
  static EditorRequest log() { return textFileEditor("N1.LOG", " N1 AIRCRAFT LOG "); }
  // The text of rows first ... last from column 3, v columns, trailing blanks removed.
  static std::vector<std::string> texts(const TextScreen& s, int first, int last, int v = 76) {
    std::vector<std::string> out;
    for (int r = first; r <= last; ++r) {
      std::string l = cols(s, r, 3, 2 + v);
      // On a blank row find_last_not_of gives npos, npos + 1 wraps to 0, and the whole string is
      // erased, so the row comes out empty.
      l.erase(l.find_last_not_of(' ') + 1);
      out.push_back(l);
    }
    return out;
  }
  static std::vector<std::string> lineRange(int from, int to, const std::string& prefix = "LINE ") {
    std::vector<std::string> out;
    for (int k = from; k <= to; ++k) out.push_back(prefix + std::to_string(k));
    return out;
  }
};

TEST_F(EditorTest, WindowLegendsAndTitleThenTheScreenComesBack) {
  // Each row gets a letter of its own, 'b' on row 1 up to 'z' on row 25, so a row put back in the
  // wrong place, or not at all, fails the comparison with the copy.
  for (int r = 1; r <= 25; ++r) putText(ctx.screen, r, 1, std::string(80, static_cast<char>('a' + r)), 0x1A);
  const TextScreen before = ctx.screen;
  writeFile("TEMP.BRP", records({"FIRST", "SECOND"}, 80));
  keys({kF10});
  EXPECT_EQ(edit(report(80)), EditorEnd::Quit);
  const TextScreen& s = console.seen[0];
  EXPECT_EQ(s.at(1, 1).ch, 0xDA);  // a single frame, rows 1-23
  EXPECT_EQ(s.at(23, 80).ch, 0xD9);
  EXPECT_EQ(s.at(1, 1).attr, colourEntry(ctx, 10));
  // The title is 20 characters long, so centring on 80 columns leaves 30 before it and it starts
  // in column 31.
  EXPECT_EQ(cols(s, 1, 31, 50), " TAVO REPORT EDITOR ");
  EXPECT_EQ(row(s, 24), "F1=Save          F3=Insert          F4=Delete          F9=Print         F10=Quit");
  EXPECT_EQ(s.at(24, 1).attr, colourEntry(ctx, 1));
  EXPECT_EQ(row(s, 25),
            "\x18 \x19             TAB              HOME              END              PAGE UP/DOWN");
  EXPECT_EQ(s.at(25, 1).attr, colourEntry(ctx, 9));
  // Column 2 is a blank margin inside the frame; the text of a line starts in column 3.
  EXPECT_EQ(cols(s, 3, 2, 10), " SECOND  ");
  EXPECT_EQ(s.at(3, 3).attr, colourEntry(ctx, 17));
  // The report has two lines, so row 4 is past its end and blank between the frame's sides.
  EXPECT_EQ(cols(s, 4, 2, 79), std::string(78, ' '));
  // The cursor line is the field being edited.
  EXPECT_EQ(s.cursorRow, 2);
  EXPECT_EQ(s.cursorCol, 3);
  EXPECT_EQ(s.at(2, 3).attr, ctx.config.fieldAttr);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(ctx.screen, r), row(before, r)) << r;
  EXPECT_EQ(ctx.video.windowCount(), 0u);

  // The aircraft log's window: rows 5-23, its title centred (half-even).
  writeFile("N1.LOG", "TEXT\r\n");
  keys({kF10});
  edit(log());
  const TextScreen& w = console.seen.back();
  EXPECT_EQ(w.at(5, 1).ch, 0xDA);
  EXPECT_EQ(w.at(23, 1).ch, 0xC0);
  // 17 characters centred on 80 columns would start at 32.5, and rounding half to even gives 32.
  // Rounding half up would give 33 and fail here.
  EXPECT_EQ(cols(w, 5, 32, 48), " N1 AIRCRAFT LOG ");
  EXPECT_EQ(cols(w, 6, 3, 6), "TEXT");
  EXPECT_EQ(row(w, 4), row(before, 4));
}

TEST_F(EditorTest, TypedLinesReachTheFileOnlyOnSave) {
  const std::string original = records({"LINE 1", "LINE 2", "LINE 3"}, 20);
  writeFile("TEMP.BRP", original);
  type("ab");
  keys({kDown});
  type("cd");
  keys({kF10});
  EXPECT_EQ(edit(report(20)), EditorEnd::Quit);
  EXPECT_EQ(readFile("TEMP.BRP"), original);

  // The same keys as before except the last, so the difference in the file comes from F1 alone.
  type("ab");
  keys({kDown});
  type("cd");
  keys({kF1});
  EXPECT_EQ(edit(report(20)), EditorEnd::Saved);
  // Lower case stays; the rest of each line is kept; the next line's edit
  // starts where the last one ended.
  EXPECT_EQ(readFile("TEMP.BRP"), records({"abNE 1", "LIcd 2", "LINE 3"}, 20));

  // Quitting a log that does not exist leaves no file.
  type("new text");
  keys({kF10});
  edit(log());
  EXPECT_FALSE(FileTable::exists("N1.LOG"));
}

TEST_F(EditorTest, InsertAndDeleteLines) {
  struct Case {
    const char* name;
    int lines;
    std::vector<KeyWord> keys;
    std::vector<std::string> expected;
  };
  std::vector<std::string> insertAt5 = lineRange(1, 30), insertAtTop = lineRange(1, 30),
                           deleteLast = lineRange(1, 29), deleteLastOfThree = lineRange(1, 2);
  insertAt5.insert(insertAt5.begin() + 4, "");
  insertAtTop.insert(insertAtTop.begin(), "");
  const Case cases[] = {
      {"F3 on line 5", 30, {kDown, kDown, kDown, kDown, kF3, kF1}, insertAt5},
      {"F3 at the top", 30, {kF3, kF1}, insertAtTop},
      {"F4 on the last line", 30, {kEnd, kF4, kF1}, deleteLast},
      {"F4 on the last of three", 3, {kDown, kDown, kF4, kF1}, deleteLastOfThree},
      {"F4 past the last line", 3, {kDown, kDown, kDown, kF4, kF1}, lineRange(1, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is written anew for each case, because the case before saved its changes into it.
    writeFile("TEMP.BRP", records(lineRange(1, c.lines), 40));
    for (KeyWord k : c.keys) keys({k});
    edit(report(40));
    EXPECT_EQ(readFile("TEMP.BRP"), records(c.expected, 40));
  }
}

TEST_F(EditorTest, PrinterControlLinesAreProtectedMarkers) {
  // The literal with \x1b is split before the E because a hex escape takes in every hex digit that
  // follows, and E is one.
  const std::vector<std::string> lines = {"\f",
                                          "\x0f",
                                          "BOLD ON \x1b"
                                          "E",
                                          "\x12",
                                          "U \x1b-0 OFF",
                                          "PLAIN"};
  writeFile("TEMP.BRP", records(lines, 80));
  // Three refused keys on each of five lines make the 15 beeps expected below. The Down is
  // accepted, so the loop ends on PLAIN, still in the first column, where the next 'z' replaces
  // the P.
  for (int i = 0; i < 5; ++i) keys({'z', kEsc, kLeft, kDown});  // refused on each protected line
  type("z");
  keys({kF1});
  edit(report(80));
  std::vector<std::string> expected = lines;
  expected[5] = "zLAIN";
  EXPECT_EQ(readFile("TEMP.BRP"), records(expected, 80));
  EXPECT_EQ(console.beeps(), 15);
  const std::string warning = " PRINT (WARNING: PRINTER CONTROL CODE...DO NOT MODIFY!!)";
  const TextScreen& s = console.seen[0];
  // A control code in the middle of a line is enough: the marker stands in place of the whole
  // line, and its other text, such as "BOLD ON", is not shown.
  EXPECT_EQ(texts(s, 2, 6),
            (std::vector<std::string>{"--- page end ---" + warning, "COMPRESSED" + warning, "BOLD" + warning,
                                      "CANCEL COMPRESSED" + warning, "CANCEL UNDERLINE" + warning}));
  EXPECT_EQ(s.at(3, 3).attr, colourEntry(ctx, 13));
  EXPECT_EQ(s.at(2, 3).attr, colourEntry(ctx, 3));  // the cursor's protected line
  EXPECT_EQ(s.cursorCol, 3);
}

TEST_F(EditorTest, WideLinesScrollByTenColumns) {
  writeFile("N1.LOG", textLines({ruler(78), "\f", "0123456789ABCDEF"}));
  // The window shows 76 columns and the line has 78, so one step of ten brings its end into view
  // and the second Tab is refused. The cursor is then on column 11, which is index 10 of the
  // edited line.
  keys({kTab, kTab});
  type("q");
  keys({kDown, kDown, kShiftTab, kF1});
  edit(log());
  std::string edited = ruler(78);
  edited[10] = 'q';
  EXPECT_EQ(readFile("N1.LOG"), textLines({edited, "\f", "0123456789ABCDEF"}));
  EXPECT_EQ(console.beeps(), 1);  // the second Tab: column 78 already shows
  const TextScreen& first = console.seen[0];
  EXPECT_EQ(cols(first, 6, 3, 78), ruler(78).substr(0, 76));
  // After the first Tab the view starts at column 11 and the field covers
  // the 68 columns left.
  const TextScreen& scrolled = console.seen[1];
  EXPECT_EQ(cols(scrolled, 6, 3, 70), ruler(78).substr(10));
  EXPECT_EQ(scrolled.at(6, 71).ch, ctx.config.fieldMarkRight);
  // The offset applies to the other lines too: ten characters of the third line are scrolled off,
  // leaving ABCDEF.
  EXPECT_EQ(cols(scrolled, 8, 3, 9), "ABCDEF ");
  // A page end shows whole at any offset.
  EXPECT_EQ(cols(scrolled, 7, 3, 18), "--- page end ---");
}

TEST_F(EditorTest, PagingKeysMoveTheWindowAndTheCursor) {
  struct Step {
    KeyWord key;
    int firstShown, cursorLine;
    bool beep;
  };
  struct Case {
    int lines;
    std::vector<Step> steps;
  } cases[] = {
      {50,
       {{kEnd, 30, 50, false},
        {kPgUp, 9, 9, false},
        {kPgUp, 1, 1, true},
        {kPgDn, 22, 22, false},
        {kPgDn, 43, 43, false},
        {kPgDn, 43, 43, true},
        {kDown, 43, 44, false},
        {kHome, 1, 1, false},
        {kUp, 1, 1, true}}},
      // End shows the last line whenever it is below the first window.
      {30, {{kEnd, 10, 30, false}, {kDown, 11, 31, false}, {kUp, 11, 30, false}}},
      {15, {{kEnd, 1, 1, false}, {kPgDn, 1, 1, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    writeFile("TEMP.BRP", records(lineRange(1, c.lines), 30));
    // The screens are cleared so that the indexes below start with this case; the beep counter
    // runs on, so its earlier value is subtracted instead.
    console.seen.clear();
    const int beepsBefore = console.beeps();
    int beeps = 0;
    for (const Step& st : c.steps) {
      keys({st.key});
      beeps += st.beep;
    }
    keys({kF10});
    edit(report(30));
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(i);
      const TextScreen& s = console.seen[i + 1];
      const int first = c.steps[i].firstShown;
      EXPECT_EQ(cols(s, 2, 3, 32), pad("LINE " + std::to_string(first), 30));
      // For End in 50 lines this is 2 + 50 - 30 = 22, the last text row.
      EXPECT_EQ(s.cursorRow, 2 + c.steps[i].cursorLine - first);
      const int k = c.steps[i].cursorLine;
      EXPECT_EQ(cols(s, s.cursorRow, 3, 32), pad(k <= c.lines ? "LINE " + std::to_string(k) : "", 30));
    }
    EXPECT_EQ(console.beeps() - beepsBefore, beeps);
    EXPECT_EQ(readFile("TEMP.BRP"), records(lineRange(1, c.lines), 30));
  }
}

TEST_F(EditorTest, LogPrintoutHasItsHeadingAndEndsWithOneFormFeed) {
  printToFile("PRINTOUT.PRN");
  writeFile("N1.LOG", textLines({"FIRST   ", "", "SECOND", "\f"}));
  keys({kF9, 'Y'});
  // F10 has to wait for the next stage: queued straight after the 'Y' it would count as the key
  // that stops the printout, as the 'x' does in the next test.
  nextStage();
  keys({kF10});
  edit(log());
  const std::string heading = " N1 AIRCRAFT LOG  REPORT";
  // The heading has 24 characters, so 28 blanks centre it on 80 columns. The string with NUL bytes
  // needs its length of 6 given, or it would end at the first NUL. The log's own page end at its
  // close is not followed by a second form feed.
  EXPECT_EQ(readFile("PRINTOUT.PRN"), std::string(28, ' ') + heading + "\r\n" + std::string(62, ' ') +
                                          "Date: 03-04-2026\r\n" + std::string(62, ' ') + "Time: 09:07\r\n" +
                                          std::string("\0\r\n\0\r\n", 6) +
                                          "FIRST\r\n\r\nSECOND\r\n\f\x12\r\n");
  EXPECT_TRUE(console.presentedRow25(pad("Press Any Key to Terminate Printing", 80)));
}

TEST_F(EditorTest, AKeyStopsThePrintoutAndTheClosingCodesStillGo) {
  printToFile("PRINTOUT.PRN");
  EditorRequest rq = report(40);
  rq.headingLines = {"HEADING ONE", "HEADING TWO"};  // printed only with the print heading on
  writeFile("TEMP.BRP", records(lineRange(1, 20), 40));
  keys({kF9, 'Y', 'x'});
  nextStage();
  keys({kF9, 'N'});  // not ready: nothing
  nextStage();
  keys({kF9, 'Y'});
  nextStage();
  keys({kF10});
  edit(rq);
  std::string all;
  for (const std::string& l : lineRange(1, 20)) all += l + "\r\n";
  // The 'x' was already waiting, so the first printout sends no line, just its closing codes. The
  // 'N' adds nothing, and the last printout goes behind the first in the same file.
  EXPECT_EQ(readFile("PRINTOUT.PRN"), "\f\x12\r\n" + all + "\f\x12\r\n");
  EXPECT_EQ(readFile("TEMP.BRP"), records(lineRange(1, 20), 40));
}

TEST_F(EditorTest, RefusedFunctionKeysAndTheCallersLegend) {
  writeFile("TEMP.BRP", records({"ONE", "TWO"}, 40));
  EditorRequest rq = report(40);
  // Each digit stands for one function key: F3 and F9 are refused here. The blank queued after
  // each of them answers the notice that waits for a key.
  rq.refusedKeys = "39";
  rq.legend = "THE CALLER'S OWN KEYS";
  putText(ctx.screen, 24, 1, pad("ROW 24 AS IT WAS", 80), 0x07);
  keys({kF3, ' ', kF9, ' ', kF4, kF1});
  EXPECT_EQ(edit(rq), EditorEnd::Saved);
  EXPECT_EQ(readFile("TEMP.BRP"), records({"TWO"}, 40));  // F4 was allowed
  EXPECT_EQ(console.beeps(), 4);
  EXPECT_EQ(row(console.seen[0], 25), pad("THE CALLER'S OWN KEYS", 80));
  // With a legend from the caller, row 25 carries it and the editor's own line of function keys is
  // not drawn on row 24.
  EXPECT_EQ(row(console.seen[0], 24), pad("ROW 24 AS IT WAS", 80));
  EXPECT_EQ(row(console.seen[1], 25), pad("FUNCTION NOT PERMITTED...PRESS ANY KEY TO CONTINUE", 80));
  EXPECT_EQ(row(console.seen[2], 25), pad("THE CALLER'S OWN KEYS", 80));
}

TEST_F(EditorTest, FileSavedElsewhereMeanwhileIsNotOverwrittenUnasked) {
  for (const char answer : {'N', 'Y'}) {
    SCOPED_TRACE(answer);
    writeFile("N1.LOG", "ORIGINAL\r\n");
    type("MINE");
    // Another workstation saves the log while this one edits it.
    nextStage([] { writeFile("N1.LOG", "THEIRS\r\n"); });
    keys({kF1, static_cast<KeyWord>(answer)});
    // After 'N' the editor goes on with the text unsaved, so it takes another key to leave.
    if (answer == 'N') keys({kF10});
    const EditorEnd end = edit(log());
    EXPECT_NE(console.messages().find("FILE N1.LOG WAS CHANGED SINCE IT WAS OPENED.  OVERWRITE (Y/N)?"),
              std::string::npos);
    if (answer == 'N') {
      EXPECT_EQ(end, EditorEnd::Quit);
      EXPECT_EQ(readFile("N1.LOG"), "THEIRS\r\n");
    } else {
      EXPECT_EQ(end, EditorEnd::Saved);
      EXPECT_EQ(readFile("N1.LOG"), "MINEINAL\r\n");
    }
  }
}

TEST_F(EditorTest, LogTextsThatAreNotCleanText) {
  const std::string longLine = ruler(200);
  // This puts together a line too long to hold, a NUL and an end-of-file mark inside a line, a
  // bare LF as line end, and a last line without one. The length of 5 keeps the NUL in the string,
  // and C stands apart so that it does not join the hex escape.
  const std::string bytes = longLine + "\r\n" +
                            std::string(
                                "A\0B\x1a"
                                "C",
                                5) +
                            "\n" + "no line end";
  writeFile("N1.LOG", bytes);
  keys({' ', kF10});  // the notice waits for a key
  edit(log());
  EXPECT_EQ(readFile("N1.LOG"), bytes);
  const TextScreen& notice = console.seen[0];
  EXPECT_EQ(row(notice, 25),
            pad("LONG LINES SPLIT AT 78 CHARACTERS, NUL BYTES SHOWN AS BLANKS - PRESS ANY KEY", 80));
  // The 200 characters split into 78, 78 and 44. The window shows 76 of them, so the first two
  // pieces appear without their last two characters.
  EXPECT_EQ(texts(notice, 6, 11),
            (std::vector<std::string>{longLine.substr(0, 76), longLine.substr(78, 76), longLine.substr(156),
                                      "A B C", "no line end", ""}));

  // Saved, nothing of the long line is lost: it comes back as lines of 78.
  keys({' ', kF1});
  edit(log());
  EXPECT_EQ(readFile("N1.LOG"), textLines({longLine.substr(0, 78), longLine.substr(78, 78),
                                           longLine.substr(156), "A B C", "no line end"}));

  // Only the end-of-file mark: no lines.
  writeFile("N1.LOG", "\x1a");
  keys({kF1});
  edit(log());
  EXPECT_EQ(readFile("N1.LOG"), "");
}

TEST_F(EditorTest, NamesOutsideTheDataFolderAreRefused) {
  for (const char* id : {"../N1", "A/B"}) {
    SCOPED_TRACE(id);
    console.seen.clear();
    keys({' '});
    EXPECT_EQ(editAircraftLog(ctx, id), EditorEnd::Quit);
    expectAllKeysRead();
    EXPECT_EQ(row(console.seen[0], 25), pad(" Improper file name : " + std::string(id) + ".LOG", 80));
  }
  // A trimmed identifier names its log.
  writeFile("N7TV.LOG", "SEVEN\r\n");
  keys({kF10});
  EXPECT_EQ(editAircraftLog(ctx, "N7TV    "), EditorEnd::Quit);
  EXPECT_EQ(cols(console.seen.back(), 5, 32, 50), " N7TV AIRCRAFT LOG ");  // column 31.5, half-even
  EXPECT_EQ(cols(console.seen.back(), 6, 3, 7), "SEVEN");
}

TEST_F(EditorTest, TenThousandLineReport) {
  std::vector<std::string> lines = lineRange(1, 10000);
  writeFile("TEMP.BRP", records(lines, 132));
  keys({kEnd, kF3, kHome, kF3, kF1});
  edit(report(132));
  lines.insert(lines.end() - 1, "");
  lines.insert(lines.begin(), "");
  EXPECT_EQ(readFile("TEMP.BRP"), records(lines, 132));
  EXPECT_EQ(cols(console.seen[1], 22, 3, 12), "LINE 10000");
}

}  // namespace
}  // namespace tavo
