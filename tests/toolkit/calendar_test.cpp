#include "toolkit/calendar.h"

#include <gtest/gtest.h>

#include "platform/headless_console.h"
#include "toolkit/context.h"

namespace tavo {
namespace {

constexpr KeyWord kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00;
constexpr KeyWord kEnter = 0x1C0D, kEsc = 0x011B, kF1 = 0x3B00, kF2 = 0x3C00;

struct Calendar : testing::Test {
  FixedClock clock{{1989, 6, 15}, 10 * 3600.0f};
  HeadlessConsole console;
  Context ctx{console, clock};

  // The 22 characters inside the box on a row.
  std::string inside(int row, int left) const {
    std::string s;
    for (int c = left + 1; c <= left + 22; ++c) s += static_cast<char>(ctx.screen.at(row, c).ch);
    return s;
  }
  // Runs the pop-up from a date with the given keys; answers the date text.
  std::string pick(int month, int day, int year, std::initializer_list<KeyWord> keys, int length = 8) {
    console.pushKeys(keys);
    return CALENDAR(ctx, "", false, length, year, day, month, 5, 10);
  }
};

TEST_F(Calendar, MonthLayout) {
  CALENDARMONTH(ctx, 3, 15, 1989, 5, 10);
  const std::string frameTop = "\xC9" + std::string(22, '\xCD') + "\xBB";
  std::string top;
  for (int c = 10; c <= 33; ++c) top += static_cast<char>(ctx.screen.at(5, c).ch);
  EXPECT_EQ(top, frameTop);
  const char* expected[] = {
      " MARCH          1989  ",  //
      "-SU-MO-TU-WE-TH-FR-SA-",  //
      "           1  2  3  4 ",  // 1 March 1989 is a Wednesday: fourth column
      "  5  6  7  8  9 10 11 ",  //
      " 12 13 14 15 16 17 18 ",  //
      " 19 20 21 22 23 24 25 ",  //
      " 26 27 28 29 30 31    ",  //
      "                      ",
  };
  for (int i = 0; i < 8; ++i) EXPECT_EQ(inside(6 + i, 10), expected[i]) << "row " << 6 + i;
  EXPECT_EQ(ctx.screen.at(14, 10).ch, 0xC8);  // bottom-left corner at top + 9
  EXPECT_EQ(ctx.screen.at(14, 33).ch, 0xBC);
  // The current day blinks (entry 8), the others have entry 2.
  EXPECT_EQ(ctx.screen.at(10, 21).attr, ctx.colours.attr(8));
  EXPECT_EQ(ctx.screen.at(10, 22).attr, ctx.colours.attr(8));
  EXPECT_EQ(ctx.screen.at(10, 19).attr, ctx.colours.attr(2));
  EXPECT_EQ(ctx.screen.at(10, 23).attr, ctx.colours.attr(2));
}

TEST_F(Calendar, LeapFebruaryAndSixWeekMonths) {
  struct Case {
    int month, year;
    int lastRow;  // row of the last day (top 5 + 3 + week)
    const char* lastLine;
  };
  const Case cases[] = {
      {2, 1988, 12, " 28 29                "},
      {2, 1989, 12, " 26 27 28             "},
      {2, 2000, 12, " 27 28 29             "},
      {12, 1990, 13, " 30 31                "},  // six weeks: 1 December 1990 is a Saturday
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.month << "/" << c.year);
    CALENDARMONTH(ctx, c.month, 1, c.year, 5, 10);
    EXPECT_EQ(inside(c.lastRow, 10), c.lastLine);
    for (int row = c.lastRow + 1; row <= 13; ++row) EXPECT_EQ(inside(row, 10), std::string(22, ' '));
  }
}

TEST_F(Calendar, NavigationAndChoice) {
  struct Case {
    int month, day, year;
    std::vector<KeyWord> keys;
    const char* chosen;
  };
  const std::vector<Case> cases = {
      {12, 31, 1989, {kRight, kEnter}, " 1/ 1/90"},  // over the year end
      {1, 1, 1990, {kLeft, kF2}, "12/31/89"},        // and back
      {3, 1, 1988, {kLeft, kEnter}, " 2/29/88"},     // leap day
      {6, 15, 1989, {kDown, kEnter}, " 7/ 1/89"},    // next month, day 1
      {1, 20, 1990, {kUp, kEnter}, "12/ 1/89"},      // previous month over the year end
      {12, 10, 1989, {kDown, kDown, kRight, kEnter}, " 2/ 2/90"},
      {6, 15, 1989, {kF1}, ""},  // leaves without a date
      {6, 15, 1989, {kEsc}, ""},
      {6, 15, 1989, {0x1E61, kEnter}, " 6/15/89"},  // other keys are passed over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.month << "/" << c.day << "/" << c.year);
    for (KeyWord k : c.keys) console.pushKey(k);
    int month = c.month, day = c.day, year = c.year;
    EXPECT_EQ(CALENDAR(ctx, "", false, 8, year, day, month, 5, 10), c.chosen);
    EXPECT_EQ(console.pendingKeys(), 0u);
  }
}

TEST_F(Calendar, ScreenIsPutBackAndHelpLineShown) {
  for (int r = 1; r <= 25; ++r) ctx.screen.at(r, 12).ch = 'x';
  const TextScreen before = ctx.screen;
  console.pushKeys({kRight, kF1});
  int month = 6, day = 15, year = 1989;
  CALENDAR(ctx, "", false, 8, year, day, month, 5, 10);
  EXPECT_TRUE(ctx.screen.cells == before.cells);
  // While it was open, row 25 showed the standard help line.
  std::string help = std::string("F1=END HELP F2/ENTER=SELECT ") + char(24) + "=PREV MONTH " + char(25) +
                     "=NEXT MONTH " + char(27) + "=PREV DAY " + char(26) + "=NEXT DAY";
  EXPECT_EQ(console.line(25), help + std::string(80 - help.size(), ' '));
  EXPECT_EQ(month, 6);
  EXPECT_EQ(day, 16);  // month, day and year follow the highlight
}

TEST_F(Calendar, TodayEuropeanOrderAndFieldWidth) {
  ctx.config.dateStyle = "E";
  console.pushKeys({kRight, kEnter});
  int month = 0, day = 0, year = 0;
  EXPECT_EQ(CALENDAR(ctx, "", true, 10 - 1, year, day, month, 14, 56), " 16/ 6/89");
  EXPECT_EQ(year, 1989);

  // The form's F2 starts from the date in the field.
  ctx.config.dateStyle = "";
  std::string text = "12/31/89";
  console.pushKeys({kRight, kEnter});
  EXPECT_TRUE(calendarForField(ctx, 14, 56, text));
  EXPECT_EQ(text, " 1/ 1/90");
  text = "junk";
  console.pushKeys({kEsc});
  EXPECT_FALSE(calendarForField(ctx, 14, 56, text));
  EXPECT_EQ(text, "junk");
}

TEST_F(Calendar, LongDateFieldsGoToTheProgramsHook) {
  std::string seen;
  ctx.fields.hooks.longDate = [&](Context&, int, std::string& text) -> std::optional<double> {
    seen = text;
    text = "06/16/1989";
    return 19890616.0;
  };
  console.pushKeys({kRight, kEnter});
  int month = 6, day = 15, year = 1989;
  EXPECT_EQ(CALENDAR(ctx, "", false, 10, year, day, month, 5, 10), "06/16/1989");
  EXPECT_EQ(seen, "6/16/1989");
  ctx.fields.hooks.longDate = [&](Context&, int, std::string&) -> std::optional<double> {
    return std::nullopt;
  };
  console.pushKeys({kEnter});
  EXPECT_EQ(CALENDAR(ctx, "", false, 10, year, day, month, 5, 10), "");
}

}  // namespace
}  // namespace tavo
