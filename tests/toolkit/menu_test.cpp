/*
 * Drives the numbered menu on a console without a display: keys are queued first, MENU runs until
 * one of them ends it, and then the returned selection, the cells left on the screen and the beeps
 * are checked. MENU takes the selection by reference, so one variable carries the start item in
 * and the choice out. Items are counted from 1, but the last one is shown and returned as 0.
 */
#include "toolkit/menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless_console.h"
#include "toolkit/colours.h"
#include "toolkit/context.h"

namespace tavo {
namespace {

constexpr KeyWord kEnter = 0x1C0D, kUp = 0x4800, kDown = 0x5000, kHome = 0x4700, kEnd = 0x4F00, kEsc = 0x011B;
constexpr KeyWord fkey(int n) {
  return static_cast<KeyWord>((n == 10 ? 0x44 : 0x3A + n) << 8);
}

struct MenuTest : testing::Test {
  HeadlessConsole console;
  FixedClock clock{{2026, 12, 23}, 36000};
  Context ctx{console, clock};
  NumberedMenu menu;

  void SetUp() override {
    COLORSCHEME(ctx);
    menu.top = 10;
    menu.count = 4;
    menu.item = {"", "Calculate another profile", "Make corrections", "Print", "Return to Main Menu"};
  }
  // The check on unread keys catches a menu that ends too early, so a refused key has to be
  // followed by one that ends the menu.
  int choose(int selection, const std::vector<KeyWord>& keys) {
    for (KeyWord k : keys) console.pushKey(k);
    MENU(ctx, menu, selection);
    EXPECT_EQ(console.pendingKeys(), 0u);
    return selection;
  }
  std::string cells(int row, int from, int to) const {
    std::string s;
    for (int c = from; c <= to; ++c) s += static_cast<char>(ctx.screen.at(row, c).ch);
    return s;
  }
};

TEST_F(MenuTest, ItemsAreNumberedWithTheLastAsZeroAndCentred) {
  choose(2, {kEnter});
  // Longest item 25 characters: column 38 - 25 / 2 = 25.5, rounded to 26.
  EXPECT_EQ(cells(10, 26, 54), "(1) Calculate another profile");
  EXPECT_EQ(cells(11, 26, 54), "(2) Make corrections         ");
  EXPECT_EQ(cells(13, 26, 54), "(0) Return to Main Menu      ");
  EXPECT_EQ(ctx.screen.at(11, 26).attr, 0x0C);  // highlighted when the key was read
  EXPECT_EQ(ctx.screen.at(10, 54).attr, 0x0B);
  std::string legend = "  Move Cursor with (";
  legend += '\x18';
  legend += " \x19) or press a number and then ENTER, OR  Press an F key.  ";
  EXPECT_EQ(cells(25, 1, static_cast<int>(legend.size())), legend);
  EXPECT_EQ(ctx.screen.at(25, 1).attr, 0x1F);
  EXPECT_FALSE(ctx.screen.cursorHidden());
}

TEST_F(MenuTest, KeysChooseMoveOrAreRefused) {
  struct Case {
    const char* what;
    int start;
    std::vector<KeyWord> keys;
    int result;
    int beeps;
  };
  // Digit keys carry their ASCII code in the low byte, 0x0433 being '3', while F keys have zero
  // there. With four items a start of 4 means the last one, yet taking it answers 0.
  const std::vector<Case> cases = {
      {"0 moves to the last item, Enter takes it", 1, {0x0B30, kEnter}, 0, 0},
      {"a digit moves without accepting", 1, {0x0433, kEnter}, 3, 0},
      {"F3 accepts at once", 1, {fkey(3)}, 3, 0},
      {"F4 is refused", 1, {fkey(4), kEnter}, 1, 1},
      {"F10 chooses the last item", 2, {fkey(10)}, 0, 0},
      {"digit 4 is no item", 2, {0x0534, kEnter}, 2, 1},
      {"Up from item 1 wraps to the last", 1, {kUp, kEnter}, 0, 0},
      {"Down from the last wraps to item 1", 4, {kDown, kEnter}, 1, 0},
      {"Home and End", 2, {kEnd, kHome, kEnter}, 1, 0},
      {"a start outside the items is item 1", 9, {kEnter}, 1, 0},
      {"Esc and letters beep", 1, {kEsc, 0x1E61, kDown, kEnter}, 2, 2},
  };
  for (const Case& c : cases) {
    // The beep count runs on from case to case, so only the difference belongs to this one.
    const int before = console.beeps();
    EXPECT_EQ(choose(c.start, c.keys), c.result) << c.what;
    EXPECT_EQ(console.beeps() - before, c.beeps) << c.what;
  }
}

TEST_F(MenuTest, GivenColumnIsUsed) {
  menu.col = 5;
  // With two items the second becomes the last and is labelled (0).
  menu.count = 2;
  choose(1, {kEnter});
  EXPECT_EQ(cells(10, 5, 8), "(1) ");
  EXPECT_EQ(cells(11, 5, 8), "(0) ");
}

}  // namespace
}  // namespace tavo
