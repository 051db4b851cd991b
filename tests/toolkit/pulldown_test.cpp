/*
 * Drives the pulldown menu with queued keys on a console that keeps a copy of the screen at each
 * key read, so a test can check every stage and not just the end. PULLDOWN takes a code by
 * reference: 0 starts on the closed bar, and menu * 100 + item opens that menu on that item. The
 * same variable brings back the choice, with -1 for Esc on the bar and 0 for F10 there. The
 * helpers turn cells into UTF-8 text and attributes into hex strings, so that frames and colours
 * can be compared as plain strings.
 */
#include "toolkit/pulldown.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "support/test_consoles.h"
#include "toolkit/colours.h"
#include "toolkit/context.h"
#include "toolkit/video.h"

namespace tavo {
namespace {

constexpr KeyWord kEsc = 0x011B, kEnter = 0x1C0D, kTab = 0x0F09, kShiftTab = 0x0F00, kUp = 0x4800,
                  kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00, kHome = 0x4700, kEnd = 0x4F00,
                  kQuestion = 0x353F, kLetterA = 0x1E61;
// The scan code goes into the high byte: F1 is 0x3A + 1, giving 0x3B00, and F10 gives 0x4400. The
// low byte stays zero because function keys have no character.
constexpr KeyWord fkey(int n) {
  return static_cast<KeyWord>((n == 10 ? 0x44 : 0x3A + n) << 8);
}

// The screen as the user saw it when each key was read.
using testing_support::SnapshotConsole;

// Row text as UTF-8 (frames readable in the expected lines).
std::string line(const TextScreen& s, int row) {
  std::string out;
  for (int c = 1; c <= kScreenCols; ++c) out += static_cast<char>(s.at(row, c).ch);
  return cp437ToUtf8(out);
}
// Columns from..to of a row as UTF-8.
std::string cols(const TextScreen& s, int row, int from, int to) {
  std::string out;
  for (int c = from; c <= to; ++c) out += static_cast<char>(s.at(row, c).ch);
  return cp437ToUtf8(out);
}
std::string attrs(const TextScreen& s, int row, int from, int to) {
  std::string out;
  // Room for two hex digits and the closing zero. Each cell adds exactly two characters to the
  // result, which is why repeat can build the expected text for a run of equal cells.
  char buf[3];
  for (int c = from; c <= to; ++c) {
    std::snprintf(buf, sizeof buf, "%02X", s.at(row, c).attr);
    out += buf;
  }
  return out;
}
std::string repeat(const std::string& hex, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += hex;
  return out;
}

PulldownMenu flightMenu() {
  PulldownMenu m;
  m.programTitle = "FLIGHT ANALYSIS Ver 5.02";
  const std::vector<std::vector<std::string>> menus = {
      {"Flight.Analysis", "Trip Profiles", "Take Off Distances", "Maximum Range Profiles",
       "Weight Limitations for Takeoff", "Great Circle Calculations"},
      {"Database.Access", "Aircraft Database", "Airport Database"},
      {"System.Options", "System Control", "Execute DOS Command"},
      {"Exit.Program"}};
  // Both indexes start at 0 here, but menus count from 1, while item 0 of a menu is its title. So
  // menus[1][2], "Airport Database", becomes item 2 of menu 2 and is chosen as 202.
  for (size_t k = 0; k < menus.size(); ++k)
    for (size_t i = 0; i < menus[k].size(); ++i)
      m.item(static_cast<int>(k + 1), static_cast<int>(i)) = menus[k][i];
  return m;
}

struct PulldownTest : testing::Test {
  SnapshotConsole console;
  FixedClock clock{{2026, 12, 23}, 36000};
  Context ctx{console, clock};
  PulldownMenu menu = flightMenu();

  void SetUp() override {
    COLORSCHEME(ctx);
    // The store for saved windows is set up before the first pulldown has to save what it covers;
    // 10000 is its nominal capacity.
    DRAWBOX(ctx, box::kInit, {}, {.fill = 10000});
  }
  int run(int code, std::initializer_list<KeyWord> keys) {
    // Snapshots of an earlier run are dropped, so seen.at(0) is the screen at the first key of
    // this run.
    console.seen.clear();
    console.pushKeys(keys);
    PULLDOWN(ctx, menu, code);
    EXPECT_EQ(console.pendingKeys(), 0u) << "keys left unread";
    // Whatever key ended the menu, no window may be left open and the cursor must be visible
    // again.
    EXPECT_EQ(menu.openWindows, 0);
    EXPECT_FALSE(ctx.screen.cursorHidden());
    return code;
  }
};

TEST_F(PulldownTest, BarOfTheFlightProgram) {
  EXPECT_EQ(run(0, {kEsc}), -1);
  const TextScreen& s = console.seen.at(0);
  EXPECT_EQ(line(s, 1), "┌─────────────────────────┤ FLIGHT ANALYSIS Ver 5.02 ├─────────────────────────┐");
  // The dot in a title splits it over two rows: "Flight.Analysis" stands as "Flight" above
  // "Analysis".
  EXPECT_EQ(line(s, 2), "│  Flight                 Database               System                Exit    │");
  EXPECT_EQ(line(s, 3), "│  Analysis               Access                 Options               Program │");
  EXPECT_EQ(line(s, 4), "└──── F1 ─────────────────── F2 ────────────────── F3 ────────────────── F10 ──┘");
  EXPECT_EQ(attrs(s, 1, 1, 1), "1E");
  EXPECT_EQ(attrs(s, 4, 6, 9), repeat("1F", 4));  // labels in the menu-text entry
  // Menu 1 is highlighted: columns 3-12 of rows 2-3 in the alert entry.
  EXPECT_EQ(attrs(s, 2, 2, 13), "1F" + repeat("4F", 10) + "1F");
  EXPECT_EQ(attrs(s, 3, 3, 12), repeat("4F", 10));
  // The hint box for the closed bar.
  EXPECT_EQ(cols(s, 17, 1, 24), "┌──────────────────────┐");
  EXPECT_EQ(cols(s, 18, 1, 24), "│Use arrow keys to move│");
  EXPECT_EQ(cols(s, 19, 1, 24), "│ cursor then  <ENTER> │");
  EXPECT_EQ(cols(s, 20, 1, 24), "│    to select menu.   │");
  EXPECT_EQ(cols(s, 21, 1, 24), "├──────────────────────┤");
  EXPECT_EQ(cols(s, 22, 1, 24), "│Press F10 to EXIT.    │");
  EXPECT_EQ(cols(s, 23, 1, 24), "│Press ? for more help.│");
  EXPECT_EQ(cols(s, 24, 1, 24), "└──────────────────────┘");
  EXPECT_EQ(attrs(s, 20, 1, 24), repeat("1F", 24));
}

TEST_F(PulldownTest, FunctionKeysOnTheBar) {
  // F1-F3 open the first three menus, F4 (the exit menu is labelled F10) does nothing.
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(run(0, {fkey(n), kEnter}), n * 100 + 1) << n;
  // Neither F4 nor F9 opens or ends anything, so Esc is read on the closed bar and answers -1. F10
  // on the bar answers 0 instead, which lets a caller tell the two exits apart.
  EXPECT_EQ(run(0, {fkey(4), fkey(9), kEsc}), -1);
  EXPECT_EQ(run(0, {fkey(10)}), 0);
}

TEST_F(PulldownTest, OpenPulldownShowsItemsWithTheirFunctionKeys) {
  // The snapshots follow the keys: 0 is the bar, 1 the opened menu, 2 the menu after Down, and 3
  // the bar again after the first Esc.
  EXPECT_EQ(run(0, {kEnter, kDown, kEsc, kEsc}), -1);
  const TextScreen& s = console.seen.at(2);  // menu 1 open, item 2 highlighted
  // Window from column 3 (menu column) to 39 (W + X + 5 with W = 30, X = 4).
  EXPECT_EQ(cols(s, 4, 1, 40), "└─┌───────────────────────────────────┐─");
  EXPECT_EQ(cols(s, 5, 1, 40), "  │ Trip Profiles                   F1│ ");
  EXPECT_EQ(cols(s, 6, 1, 40), "  │ Take Off Distances              F2│ ");
  EXPECT_EQ(cols(s, 9, 1, 40), "  │ Great Circle Calculations       F5│ ");
  EXPECT_EQ(cols(s, 10, 1, 40), "  └───────────────────────────────────┘ ");
  // Row 5 is compared from the frame in column 3 on, 36 cells; the highlighted row only from
  // column 4, its first cell inside the frame.
  EXPECT_EQ(attrs(s, 5, 3, 38), repeat("1E", 36));
  EXPECT_EQ(attrs(s, 6, 4, 38), repeat("0D", 35));
  EXPECT_EQ(cols(s, 20, 1, 24), "│ to select menu item. │");
  EXPECT_EQ(cols(s, 22, 1, 24), "│Use F10 to close menu.│");
  // Esc closed the pulldown: the window is gone and the labels are back.
  const TextScreen& closed = console.seen.at(3);
  EXPECT_EQ(cols(closed, 5, 1, 40), std::string(40, ' '));
  // The window's top frame lay over the bar's bottom row, so closing it has to bring the F1 label
  // back.
  EXPECT_EQ(cols(closed, 4, 1, 10), "└──── F1 ─");
}

TEST_F(PulldownTest, EntryCodeReopensTheLastChoice) {
  // 203 opens menu 2 on item 3, past its last item: the last one is highlighted.
  EXPECT_EQ(run(203, {kEnter}), 202);
  EXPECT_EQ(run(202, {kEsc, kEsc}), -1);
  const TextScreen& s = console.seen.at(0);
  EXPECT_EQ(cols(s, 6, 26, 50), "│ Airport Database   F2│ ");
  // Column 26 holds the window's frame, so column 27 is the first cell that shows whether a row is
  // highlighted.
  EXPECT_EQ(attrs(s, 6, 27, 27), "0D");
  EXPECT_EQ(attrs(s, 5, 27, 27), "1E");
  EXPECT_EQ(cols(console.seen.at(1), 5, 26, 51), std::string(26, ' '));
}

TEST_F(PulldownTest, KeysInAnOpenPulldown) {
  struct Case {
    const char* what;
    int code;
    std::vector<KeyWord> keys;
    int result;
  };
  // Right from 302 goes to menu 4, which has no items, and then wraps to menu 1, hence 101. Left
  // from 102 also lands on menu 4, where Enter answers 401 although there is no item to choose.
  const std::vector<Case> cases = {
      {"Enter chooses the highlighted item", 101, {kDown, kDown, kEnter}, 103},
      {"Down after the last item wraps to item 1", 105, {kDown, kEnter}, 101},
      {"Up on item 1 closes the pulldown", 101, {kUp, kEsc}, -1},
      {"Up on item 1 then Enter opens again", 101, {kUp, kEnter, kEnd, kEnter}, 105},
      {"Home and End", 103, {kEnd, kHome, kEnter}, 101},
      {"F-key of an item returns it", 101, {fkey(4)}, 104},
      {"F-key past the last item is ignored", 201, {fkey(5), kEnter}, 201},
      {"Right wraps to the first menu, item 1", 302, {kRight, kRight, kEnter}, 101},
      {"Left from the first menu goes to the last", 102, {kLeft, kEnter}, 401},
      {"Tab and Shift-Tab", 201, {kTab, kShiftTab, kShiftTab, kEnter}, 101},
      {"F10 closes, F10 on the bar returns 0", 101, {fkey(10), fkey(10)}, 0},
      {"other keys are ignored", 101, {kLetterA, kDown, kEnter}, 102},
  };
  for (const Case& c : cases) {
    console.seen.clear();
    for (KeyWord k : c.keys) console.pushKey(k);
    int code = c.code;
    PULLDOWN(ctx, menu, code);
    EXPECT_EQ(code, c.result) << c.what;
    // Keys left over are reported here and then drained, so that a failing case does not feed its
    // keys to the next one.
    EXPECT_EQ(console.pendingKeys(), 0u) << c.what;
    while (console.pendingKeys() > 0) console.pollKey();
  }
}

TEST_F(PulldownTest, KeysOnTheClosedBar) {
  EXPECT_EQ(run(0, {kRight, kRight, kEnter, kEnter}), 301);
  EXPECT_EQ(run(0, {kLeft, kEnter}), 401);      // a menu without items is chosen from the bar
  EXPECT_EQ(run(0, {kLeft, kDown, kEsc}), -1);  // Down on it does nothing
  EXPECT_EQ(run(0, {kTab, kDown, kEnter}), 201);
  // From menu 1 Shift-Tab wraps to menu 4 and then reaches menu 3; the first Enter opens it and
  // the second takes item 1.
  EXPECT_EQ(run(0, {kShiftTab, kShiftTab, kEnter, kEnter}), 301);
}

TEST_F(PulldownTest, SeparatorsAreSkippedAndNeverChosen) {
  menu = PulldownMenu{};
  menu.programTitle = "TEST";
  menu.title(1) = "Menu";
  menu.item(1, 1) = "A";
  // Item 2 stays empty between two filled items, which makes it a separator. It still counts in
  // the numbering, so "C" keeps the code 103 and the label F3.
  menu.item(1, 3) = "C";
  menu.title(2) = "Exit";
  EXPECT_EQ(run(101, {kDown, kEnter}), 103);
  EXPECT_EQ(run(103, {kUp, kEnter}), 101);
  EXPECT_EQ(run(101, {fkey(2), kEnter}), 101);
  EXPECT_EQ(run(101, {kEnter}), 101);
  EXPECT_EQ(run(102, {kEnter}), 103);  // an entry code on the separator highlights the next item
  // The separator row: a line of 196 in the list attribute.
  int code = 101;
  console.pushKeys({kEnter});
  console.seen.clear();
  PULLDOWN(ctx, menu, code);
  const TextScreen& s = console.seen.at(0);
  // A one-line bar (frame rows 1-3): items from row 4, the separator on row 5.
  EXPECT_EQ(cols(s, 3, 1, 1), "└");
  EXPECT_EQ(cols(s, 4, 3, 10), "│ A  F1│");
  EXPECT_EQ(cols(s, 5, 3, 10), "│──────│");
  EXPECT_EQ(cols(s, 6, 3, 10), "│ C  F3│");
  EXPECT_EQ(attrs(s, 5, 4, 9), repeat("1E", 6));
}

TEST_F(PulldownTest, WidePulldownIsShiftedLeftInsideTheScreen) {
  // With an item of its own the exit menu opens as a pulldown, so 401 now stands for its item 1
  // and not for the bare menu.
  menu.item(4, 1) = "A very long item for the last menu of the bar";
  int code = 401;
  console.pushKeys({kEnter});
  PULLDOWN(ctx, menu, code);
  EXPECT_EQ(code, 401);
  const TextScreen& s = console.seen.at(0);
  // Right frame at column 80 exactly.
  const int W = static_cast<int>(menu.item(4, 1).size());
  EXPECT_EQ(cols(s, 5, 78, 80), "F1│");
  // The item is 45 characters long and the window takes W + 7 = 52 columns, so its left frame
  // falls in column 80 - 45 - 6 = 29.
  EXPECT_EQ(cols(s, 4, 80 - W - 6, 80 - W - 6), "┌");
  EXPECT_EQ(cols(s, 6, 80, 80), "┘");
}

TEST_F(PulldownTest, HelpPagesForTheBarAndThePulldown) {
  // Snapshot 1 shows the bar's help page, 3 the menu opened by Enter, 4 the pulldown's help page,
  // and 5 the pulldown after the letter.
  EXPECT_EQ(run(0, {kQuestion, kQuestion, kEnter, kQuestion, kLetterA, kEsc, kEsc}), -1);
  const TextScreen& bar = console.seen.at(1);  // after the first "?"
  EXPECT_EQ(cols(bar, 13, 1, 1), "┌");
  EXPECT_EQ(cols(bar, 13, 66, 66), "┐");
  EXPECT_EQ(cols(bar, 14, 15, 53), "USING THE TAVO PULLDOWN MENUS (Step 1):");
  EXPECT_EQ(cols(bar, 15, 1, 3), "├──");
  EXPECT_EQ(cols(bar, 15, 66, 66), "┤");
  EXPECT_EQ(cols(bar, 16, 5, 50), "              The major options for program...");
  EXPECT_EQ(cols(bar, 17, 22, 45), "FLIGHT ANALYSIS Ver 5.02");  // centred at 34 - 24 div 2
  EXPECT_EQ(attrs(bar, 17, 22, 22), "1E");
  EXPECT_EQ(attrs(bar, 16, 20, 20), "1F");
  EXPECT_EQ(cols(bar, 18, 5, 54), "          are listed across the top of the screen.");
  EXPECT_EQ(cols(bar, 23, 5, 54), "3. Press the <ESC> or F10 key to EXIT the program.");
  // The second "?" was ignored; Enter took the page down and opened menu 1.
  const TextScreen& open = console.seen.at(3);
  EXPECT_EQ(cols(open, 5, 3, 39), "│ Trip Profiles                   F1│");
  EXPECT_EQ(cols(open, 14, 15, 20), "      ");
  const TextScreen& page2 = console.seen.at(4);
  EXPECT_EQ(cols(page2, 14, 15, 53), "USING THE TAVO PULLDOWN MENUS (Step 2):");
  EXPECT_EQ(cols(page2, 16, 5, 55), "       The sub-options for your selected option....");
  // The title keeps its dot here and is centred like the program title: 15 characters start at 34
  // - 15 div 2 = 27.
  EXPECT_EQ(cols(page2, 17, 27, 41), "Flight.Analysis");
  EXPECT_EQ(cols(page2, 23, 5, 61), "3. Press the <ESC> or F10 key to close the pulldown menu.");
  // The letter took page 2 down; the pulldown is back as it was.
  EXPECT_EQ(line(console.seen.at(5), 5), line(open, 5));
  EXPECT_EQ(line(console.seen.at(5), 14), line(open, 14));
}

TEST_F(PulldownTest, OpeningWindowIsRemovedAtTheFirstKey) {
  int openings = 0;
  // The window is drawn with kSaveDraw, so what lies under it is kept and can be put back when it
  // is removed; the window count of 0 below proves that this happened.
  menu.opening = [&](Context& c) {
    ++openings;
    DRAWBOX(c, box::kSaveDraw, {6, 14, 11, 65},
            {.fill = box::kFillBlank, .attr = 0x1E, .frame = box::kFrameSingle});
    WRITEAT(c, 7, 20, 0x1F, "WELCOME");
  };
  int status = 0;
  menu.statusLine = [&](Context&) { ++status; };
  // The letter takes the opening window down and does nothing else, so the Esc after it is read on
  // the bar.
  EXPECT_EQ(run(0, {kLetterA, kEsc}), -1);
  EXPECT_EQ(openings, 1);
  EXPECT_EQ(cols(console.seen.at(0), 7, 20, 26), "WELCOME");
  EXPECT_EQ(cols(console.seen.at(1), 7, 20, 26), "       ");
  EXPECT_EQ(status, 2);  // before each redraw
  EXPECT_EQ(ctx.video.windowCount(), 0u);
  // A reopening call does not show it again.
  EXPECT_EQ(run(101, {kEsc, kEsc}), -1);
  EXPECT_EQ(openings, 1);
}

TEST_F(PulldownTest, LeavesTheScreenAsBeforeExceptBarAndHintBox) {
  CLEARSCREEN(ctx);
  WRITEAT(ctx, 12, 30, 0x0E, "underneath");
  // Opens menu 1, moves on to menu 2 with Tab and chooses there, so both switching and choosing
  // have to put back the covered cells.
  run(0, {kEnter, kDown, kTab, kEnter});
  EXPECT_EQ(cols(ctx.screen, 12, 30, 39), "underneath");
  // Row 5 held the first item of both pulldowns, so blanks here show that neither left anything
  // behind.
  EXPECT_EQ(cols(ctx.screen, 5, 1, 40), std::string(40, ' '));
  EXPECT_EQ(ctx.video.windowCount(), 0u);
}

}  // namespace
}  // namespace tavo
