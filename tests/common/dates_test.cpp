/*
 * Checks the conversions between typed dates and times, calendar dates, day numbers and display
 * texts. Most tests run a table of inputs through one function and compare the value, the text and
 * the status together, since callers get all three from a single entry. Refused entries also carry
 * a message with its beep and blank-row flags, and the test on row 25 follows such a message from
 * DATESTR through showEntryMessage to the console. Seeded junk and extreme numbers check that odd
 * input still ends in a bounded result.
 */
#include "common/dates.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/headless_console.h"

namespace tavo {
namespace {

// Supplies the year when an entry has none: "1231" becomes 12/31/89.
const CalendarDate kToday{1989, 6, 15};

TEST(DayNumbers, KnownDatesAndRoundTrip) {
  struct Case {
    int month, day, year;
    double dayNumber;
  };
  // Day 0 is December 30, 1979, and earlier dates are negative. For 1/1/89, the nine years from
  // 1980 hold 9 * 365 + 3 = 3288 days, which added to day 2 for 1/1/1980 gives 3290.
  const Case cases[] = {
      {12, 30, 1979, 0}, {1, 1, 1980, 2},    {2, 29, 2000, 7366}, {1, 1, 89, 3290},  {1, 1, 2000, 7307},
      {12, 31, 1979, 1}, {1, 1, 1979, -363}, {3, 1, 1989, 3349},  {2, 29, 1980, 61}, {12, 31, 2099, 43831},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.month << "/" << c.day << "/" << c.year);
    EXPECT_EQ(DAT2JUL(c.month, c.day, c.year), c.dayNumber);
    CalendarDate back = JUL2DAT(c.dayNumber);
    EXPECT_EQ(back.month, c.month);
    EXPECT_EQ(back.day, c.day);
    // JUL2DAT returns the full year, so a two-digit input such as 89 has to be widened before the
    // comparison.
    EXPECT_EQ(back.year, fullYear(c.year));
  }
}

TEST(DayNumbers, EveryDayOfFourCenturiesRoundTrips) {
  // Consecutive day numbers give consecutive calendar dates across month,
  // year and century ends (1900 and 2100 are not leap years, 2000 is).
  double first = DAT2JUL(1, 1, 1800), last = DAT2JUL(12, 31, 2199);
  // Starting one day early lets the first pass check the step from 1799 into 1800 as well.
  CalendarDate prev = JUL2DAT(first - 1);
  for (double n = first; n <= last; ++n) {
    CalendarDate d = JUL2DAT(n);
    // An assertion ends the test at the first bad day; the range holds 146097 of them.
    ASSERT_EQ(DAT2JUL(d.month, d.day, d.year), n);
    bool nextDay = d.year == prev.year && d.month == prev.month && d.day == prev.day + 1;
    bool nextMonth = d.day == 1 && ((d.year == prev.year && d.month == prev.month + 1) ||
                                    (d.year == prev.year + 1 && d.month == 1 && prev.month == 12));
    ASSERT_TRUE(nextDay || nextMonth) << d.month << "/" << d.day << "/" << d.year;
    prev = d;
  }
  // The loop accepts a step to the 1st whatever day the old month ended on, so these two pin the
  // last day of February itself.
  EXPECT_EQ(JUL2DAT(DAT2JUL(3, 1, 1900) - 1).day, 28);
  EXPECT_EQ(JUL2DAT(DAT2JUL(3, 1, 2000) - 1).day, 29);
}

TEST(DayNumbers, JunkNeverCrashes) {
  // Day numbers far outside any calendar still give a date of the calendar.
  for (double n : {1e300, -1e300, std::nan(""), 1e12, -7.5}) {
    CalendarDate d = JUL2DAT(n);
    EXPECT_TRUE(d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31) << n;
  }
  std::string name;
  // Not-a-number counts as day 0, a Sunday, so the weekday index stays within the table.
  EXPECT_EQ(DOW(std::nan(""), name), DOW(0, name));
  (void)DAT2JUL(99999, -5, 30000);
}

TEST(WeekDaysAndMonths, Tables) {
  std::string name;
  EXPECT_EQ(DOW(2, name), 2);
  EXPECT_EQ(name, "Tuesday");
  EXPECT_EQ(DOW(0, name), 0);
  EXPECT_EQ(name, "Sunday");
  // A negative day number wraps to 0-6. A plain remainder would give -1 here.
  EXPECT_EQ(DOW(-1, name), 6);
  EXPECT_EQ(name, "Saturday");
  EXPECT_EQ(DOW(DAT2JUL(3, 1, 1989), name), 3);  // a Wednesday
  EXPECT_EQ(MONSTR(1), "JANUARY");
  EXPECT_EQ(MONSTR(9), "SEPTEMBER");
  EXPECT_EQ(MONSTR(12), "DECEMBER");
  // Months outside 1-12 give an empty name.
  EXPECT_EQ(MONSTR(13), "");
  EXPECT_EQ(MONSTR(0), "");
}

TEST(DateEntry, TypedForms) {
  struct Case {
    const char* input;
    bool european;
    float dateNumber;
    const char* text;
    int status;
  };
  // The status is the number of separated parts used: 1 for "123189", 2 for "12/3189", 3 for
  // "12/31/89". The date number is year, month, day, so January 5, 1989 is 890105 in either order
  // of entry, while the text keeps the entry's order. For 2/29/00 the year part is 0, which leaves
  // 229. These numbers are small enough for a float to hold exactly.
  const Case cases[] = {
      {"123189", false, 891231, "12/31/89", 1},         {"12/31/89", false, 891231, "12/31/89", 3},
      {"12-31-89", false, 891231, "12/31/89", 3},       {"12.31.89", false, 891231, "12/31/89", 3},
      {" 12 / 31 / 89 ", false, 891231, "12/31/89", 3}, {"1/5/89", false, 890105, " 1/ 5/89", 3},
      {"12/31/1989", false, 891231, "12/31/89", 3},     {"12/3189", false, 891231, "12/31/89", 2},
      {"1231", false, 891231, "12/31/89", 1},  // year from today
      {"12/31", false, 891231, "12/31/89", 2},          {"2/29/88", false, 880229, " 2/29/88", 3},
      {"2/29/00", false, 229, " 2/29/ 0", 3},           {"31/12/89", true, 891231, "31/12/89", 3},
      {"311289", true, 891231, "31/12/89", 1},          {"5/1/89", true, 890105, " 5/ 1/89", 3},
      {"1/2/3/4/5", false, 30102, " 1/ 2/ 3", 3},  // a fourth part is ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    DateEntry e = DATESTR(c.input, c.european, kToday);
    EXPECT_EQ(e.status, c.status);
    EXPECT_EQ(e.dateNumber, c.dateNumber);
    EXPECT_EQ(e.text, c.text);
    EXPECT_TRUE(e.message.text.empty());
  }
}

TEST(DateEntry, RefusedDatesCarryTheMessage) {
  // Besides impossible days and months, the list has entries with no digits, one too short to hold
  // a month and a day, and a number too large for an integer.
  const char* refused[] = {"2/29/89",
                           "13/1/89",
                           "0/10/89",
                           "4/31/89",
                           "12/0/89",
                           "31/12/89",
                           "",
                           "/",
                           "abc",
                           "15",
                           "99999999999999999999/1/1"};
  for (const char* input : refused) {
    SCOPED_TRACE(input);
    DateEntry e = DATESTR(input, false, kToday);
    EXPECT_EQ(e.status, -1);
    EXPECT_TRUE(e.message.beep);
    EXPECT_TRUE(e.message.blankRowFirst);
    // The message quotes the formatted text, not the typed input, so 2/29/89 appears with a
    // leading blank.
    EXPECT_EQ(e.message.text, "INVALID DATE = " + e.text + " (Press ESC to re-enter date or F10 to Quit)");
  }
  EXPECT_EQ(DATESTR("2/29/89", false, kToday).text, " 2/29/89");
  EXPECT_EQ(DATESTR("12/31/89", true, kToday).status, -1);  // month 31 in European order
}

TEST(DateEntry, RandomJunkNeverCrashes) {
  std::mt19937 rng(7);
  for (int i = 0; i < 5000; ++i) {
    std::string s(rng() % 40, ' ');
    for (char& c : s) c = static_cast<char>(rng() % 256);
    DateEntry d = DATESTR(s, i % 2 == 1, kToday);
    // The text is eight characters whatever was typed, so it fits its field even when the date is
    // refused. ADDTIME comes last in the calls that follow because it rewrites the string it is
    // given.
    EXPECT_EQ(d.text.size(), 8u);
    (void)STR2DAT(s, false);
    (void)MMYYSTR(s);
    (void)TIMESTR(s);
    (void)ADDLTIME(s);
    (void)ADDTIME(s);
  }
}

TEST(ShortDates, TextToDateAndBack) {
  struct Case {
    const char* text;
    bool european;
    int month, day, year;
  };
  // Two-digit years are placed in a century: 89 is 1989, while 5 and 26 are 2005 and 2026.
  const Case cases[] = {
      {"12/31/89", false, 12, 31, 1989}, {" 1/ 5/89", false, 1, 5, 1989}, {"31/12/89", true, 12, 31, 1989},
      {" 3/ 4/ 5", false, 3, 4, 2005},   {" 5/ 1/26", true, 1, 5, 2026},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CalendarDate d = STR2DAT(c.text, c.european);
    EXPECT_EQ(d.month, c.month);
    EXPECT_EQ(d.day, c.day);
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(DAT2STR(d.year, d.month, d.day, c.european), c.text);
  }
  CalendarDate junk = STR2DAT("x", false);
  // Month 0 is how STR2DAT reports a text that holds no date.
  EXPECT_EQ(junk.month, 0);
}

TEST(MonthEntry, Cases) {
  struct Case {
    const char* input;
    float number;
    const char* text;
    int status;
  };
  // The month number is year * 100 + month, so 12/89 gives 8912. As with dates, the status counts
  // the parts typed. A refused entry returns 0 and an empty text, so its message quotes the input
  // instead.
  const Case cases[] = {
      {"12/89", 8912, "12/89", 2}, {"1289", 8912, "12/89", 1}, {"3/1990", 9003, " 3/90", 2},
      {"13/89", 0, "", -1},        {"0/89", 0, "", -1},        {"", 0, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    MonthEntry m = MMYYSTR(c.input);
    EXPECT_EQ(m.status, c.status);
    EXPECT_EQ(m.monthNumber, c.number);
    EXPECT_EQ(m.text, c.text);
    if (c.status < 0) {
      EXPECT_EQ(m.message.text, "INVALID DATE = " + std::string(c.input) + std::string(59, ' '));
      EXPECT_TRUE(m.message.beep);
    }
  }
}

TEST(TimeEntry, AcceptedForms) {
  struct Case {
    const char* input;
    float hours;
    const char* text;
  };
  // Without a separator the last two digits are minutes, so 930 is 9:30, but one or two digits
  // alone are hours. After a point comes a fraction: 9.25 is 9:15. P adds 12 hours except to 12,
  // and 12A is midnight.
  const Case cases[] = {
      {"930P", 21.5f, "21:30"}, {"12A", 0, " 0:00"},
      {"9.5", 9.5f, " 9:30"},   {"9:30", 9.5f, " 9:30"},
      {"930", 9.5f, " 9:30"},   {"9A", 9, " 9:00"},
      {"9P", 21, "21:00"},      {"12P", 12, "12:00"},
      {"9.25", 9.25f, " 9:15"}, {"23:59", 23 + 59 / 60.0f, "23:59"},
      {"0", 0, " 0:00"},        {"9:30PM", 21.5f, "21:30"},  // the scan ends at P
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    TimeEntry t = TIMESTR(c.input);
    EXPECT_EQ(t.status, 0);
    EXPECT_FLOAT_EQ(t.hours, c.hours);
    EXPECT_EQ(t.text, c.text);
  }
}

TEST(TimeEntry, RefusedTimes) {
  // These can be read but lie outside the day: the hour is above 23 or the minutes above 59. Their
  // message asks for a blanked row and does not beep.
  for (const char* input : {"24:00", "9:75", "2400", "975", "99999999999999999999"}) {
    SCOPED_TRACE(input);
    TimeEntry t = TIMESTR(input);
    EXPECT_EQ(t.status, -1);
    EXPECT_EQ(t.message.text,
              "INVALID TIME = " + std::string(input) + " (Press ESC to re-enter time or F10 to Quit)");
    EXPECT_TRUE(t.message.blankRowFirst);
    EXPECT_FALSE(t.message.beep);
  }
  // These are malformed, with a foreign character or a second separator. They get another message,
  // one that beeps and is padded with 36 blanks.
  for (const char* input : {"9;30", "9:30:00", "9.3.0", "ab"}) {
    SCOPED_TRACE(input);
    TimeEntry t = TIMESTR(input);
    EXPECT_EQ(t.status, -1);
    EXPECT_EQ(t.message.text,
              "INVALID CHARACTER IN " + std::string(input) + " PLEASE RE-ENTER." + std::string(36, ' '));
    EXPECT_TRUE(t.message.beep);
  }
}

TEST(TimeText, RoundsToWholeMinutes) {
  struct Case {
    double in;
    const char* text;
    double out;
  };
  // 9.9999 hours is 599.994 minutes, which rounds to 600 and so to 10:00. Values outside the day
  // wrap by 24 hours: -25 + 48 = 23.
  const Case cases[] = {
      {9.9999, "10:00", 10},   {-1, "23:00", 23},  {9.5, " 9:30", 9.5},
      {0, " 0:00", 0},         {-25, "23:00", 23}, {1.0 / 60, " 0:01", 1.0 / 60},
      {12.508, "12:30", 12.5},
  };
  for (const Case& c : cases) {
    // TIMEDEC writes the rounded hours back into its argument, so it needs a variable of its own.
    // 12.508 comes back as 12.5.
    double h = c.in;
    EXPECT_EQ(TIMEDEC(h), c.text) << c.in;
    EXPECT_NEAR(h, c.out, 1e-9) << c.in;
  }
  double huge = -1e300;
  (void)TIMEDEC(huge);  // junk never loops or overflows
  EXPECT_GE(huge, 0);
}

TEST(LoggedTimes, AddLongTime) {
  struct Case {
    const char* input;
    int32_t minutes;
    double hours;
    const char* text;
  };
  // Bare digits end in minutes, so "5" is five minutes, not five hours. Minutes above 59 carry
  // over, 1:75 being 60 + 75 = 135, where a time of day would be refused. Hours are rounded to two
  // decimals, 65 / 60 to 1.08, so the minutes hold the exact value.
  const Case cases[] = {
      {"130", 90, 1.5, " 1:30"},     {"1.75", 105, 1.75, " 1:45"},     {"1:5", 65, 1.08, " 1:05"},
      {"  1:30", 90, 1.5, "  1:30"}, {"250:00", 15000, 250, "250:00"}, {"5", 5, 0.08, " 0:05"},
      {"1:75", 135, 2.25, " 2:15"},  {"1:", 60, 1, " 1:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    LongTimeEntry e = ADDLTIME(c.input);
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.minutes, c.minutes);
    EXPECT_DOUBLE_EQ(e.hours, c.hours);
    EXPECT_EQ(e.text, c.text);
  }
  EXPECT_EQ(ADDLTIME("-1:30").status, -1);
  EXPECT_EQ(ADDLTIME("99999999999999").status, -1);  // beyond a long time
}

TEST(LoggedTimes, HoursField) {
  struct Case {
    const char* input;
    double hours;
    const char* text;
  };
  // The text is set to the right within the length of the input: "130" with three trailing blanks
  // fills six places. When the input is shorter than the result, the text grows, as "5" does to
  // 0:05. Unlike ADDLTIME, the hours are not rounded to hundredths.
  const Case cases[] = {
      {"130   ", 1.5, "  1:30"},    {"1:75", 2.25, "2:15"},         {"5", 5 / 60.0, "0:05"},
      {"1.5", 1.5, "1:30"},         {"1:5 ", 1 + 5 / 60.0, "1:05"}, {"12:", 12, "12:00"},
      {"  .25  ", 0.25, "   0:15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    std::string in = c.input;
    HoursEntry e = ADDTIME(in);
    EXPECT_EQ(e.status, 0);
    EXPECT_DOUBLE_EQ(e.hours, c.hours);
    EXPECT_EQ(e.text, c.text);
  }
  std::string in = " 1:5 ";
  ADDTIME(in);
  // The argument itself is replaced by the tidied time, without the surrounding blanks.
  EXPECT_EQ(in, "1:05");
  in = "-2";
  EXPECT_EQ(ADDTIME(in).status, -1);
}

TEST(LoggedTimes, LongTimeTexts) {
  struct Case {
    int32_t minutes;
    const char* hm;
    const char* tenths;
    double hours;
  };
  // Tenths are cut, not rounded: 59 minutes is 0.98 hours and shows 0.9. For -30 the whole hours
  // are 0, which has no sign, so the minus must be written separately.
  const Case cases[] = {
      {725, "12:05", "12.0", 12 + 5 / 60.0}, {90, "1:30", "1.5", 1.5},
      {59, "0:59", "0.9", 59 / 60.0},        {0, "0:00", "0.0", 0},
      {-30, "-0:30", "-0.5", -0.5},
  };
  for (const Case& c : cases) {
    LongTimeTexts t = TIMELONG(c.minutes);
    EXPECT_EQ(t.hoursMinutes, c.hm);
    EXPECT_EQ(t.hoursTenths, c.tenths);
    EXPECT_DOUBLE_EQ(t.hours, c.hours);
  }
}

TEST(Today, ValuesFromTheClock) {
  // The clock is in seconds since midnight, here 9:05:30.5. The time text and the hours drop the
  // seconds, and systemTimeText drops only the half second.
  FixedClock clock({1989, 12, 31}, 9 * 3600 + 5 * 60 + 30.5f);
  TodayValues t = TODAY(clock, false);
  EXPECT_EQ(t.longDate, "12-31-1989");
  EXPECT_EQ(t.shortDate, "12/31/89");
  EXPECT_EQ(t.dateNumber, 891231);
  EXPECT_EQ(t.dateNumberText, " 891231");
  EXPECT_EQ(t.timeText, " 9:05");
  EXPECT_FLOAT_EQ(t.hours, 9 + 5 / 60.0f);
  TodayValues e = TODAY(clock, true);
  EXPECT_EQ(e.longDate, "31-12-1989");
  EXPECT_EQ(e.shortDate, "31/12/89");
  // The European setting changes the order in the texts but not the date number.
  EXPECT_EQ(e.dateNumber, 891231);
  EXPECT_EQ(systemTimeText(9 * 3600 + 5 * 60 + 30.5f), "09:05:30");
  EXPECT_EQ(systemDateText({2026, 1, 2}), "01-02-2026");
}

TEST(EntryMessages, ShownOnRow25) {
  TextScreen screen;
  HeadlessConsole console;
  // The message is 67 characters long, so this X at column 70 disappears only if the row is
  // blanked first.
  screen.at(25, 70) = Cell{'X', 0x07};
  DateEntry e = DATESTR("2/30/89", false, kToday);
  showEntryMessage(screen, console, 0x4F, e.message);
  console.present(screen);
  std::string expected = "INVALID DATE =  2/30/89 (Press ESC to re-enter date or F10 to Quit)";
  EXPECT_EQ(console.line(25), expected + std::string(80 - expected.size(), ' '));
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(screen.at(25, c).attr, 0x4F);
  EXPECT_EQ(console.beeps(), 1);
  // A text longer than the row is cut at column 80, nothing runs off the screen.
  MonthEntry m = MMYYSTR("13/89");
  showEntryMessage(screen, console, 0x4F, m.message);
  // The console counts beeps from its creation, so 2 means one more for the second message.
  EXPECT_EQ(console.beeps(), 2);
}

// An input found by fuzzing the date and time entry checks.

// Decimal hours whose fraction rounds up to the next whole hour: the check
// refuses hours above 23 before the fraction is added, and the rounding to
// whole minutes then carries 23.996 to 24:00, a time of day that does not
// exist: refused, as 24:00 itself is.
TEST(FuzzFoundDates, DecimalHoursNeverRoundToTwentyFour) {
  // For 23.996 the fraction is 0.996 * 60 = 59.76 minutes, which rounds up to a full hour.
  for (const char* input : {"23.996", "23.9999", "23.99999999"}) {
    TimeEntry t = TIMESTR(input);
    EXPECT_NE(t.status, 0) << input;
    EXPECT_NE(t.text, "24:00") << input;
  }
  // The last minute of the day stays.
  TimeEntry last = TIMESTR("23.99");
  // Here the fraction is 59.4 minutes and rounds down to 59, so the entry must still be accepted.
  EXPECT_EQ(last.status, 0);
  EXPECT_EQ(last.text, "23:59");
}

}  // namespace
}  // namespace tavo
