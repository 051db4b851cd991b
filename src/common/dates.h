// Dates and times: conversions between the texts users type or the system
// clock gives and the numbers the programs compute with.
//
// Forms kept here:
//  - day number: days counted from 30 December 1979 (day 0), so 1 January 1980
//    is day 2; proleptic Gregorian calendar, negative before day 0;
//  - date number: YYMMDD as a number (year modulo 100);
//  - month number: YYMM;
//  - short date text "MM/DD/YY" (or "DD/MM/YY" in European style), each part
//    the number cut to its last two characters, so single digits carry a
//    leading blank (" 1/ 5/89");
//  - time text "HH:MM" with a leading blank below 10 hours;
//  - decimal hours (9.5 for 9:30) and long times (whole minutes, hours may
//    exceed a day).
//
// The routines are pure: the date style is a parameter and today's date comes
// from the caller (a Clock). An entry check that refuses its input returns the
// row-25 message the user is shown; showEntryMessage() puts it on the screen.
//
// Two-digit years: date numbers and short dates keep two-digit years as the
// stored files do. Where a full year is needed (day numbers, the calendar),
// 80-99 are taken as 1980-1999 and 00-79 as 2000-2079, since no date of the
// system lies before its day 0 at the end of 1979.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/screen.h"

namespace tavo {

// What a refused entry shows on row 25 (written from column 1 with colour
// scheme entry 3). An empty text shows nothing.
struct EntryMessage {
  std::string text;
  bool blankRowFirst = false;  // row 25 is blanked (80 blanks) before the text
  bool beep = false;           // ERRORBEEP sounds
};

// Shows an entry message on row 25 with the attribute of colour entry 3 and
// sounds the beep it asks for. Text past column 80 is cut off.
void showEntryMessage(TextScreen& screen, Console& console, uint8_t attr, const EntryMessage& message);

// True for the European day-month order (`dateStyle` "E").
inline bool isEuropean(std::string_view dateStyle) {
  return dateStyle == "E";
}

// The full year for a year as the files keep it: four-digit years stand,
// 80-99 are 1980-1999, 0-79 are 2000-2079.
int fullYear(int year);

// Tables.
std::string_view dayName(int index);  // 0 Sunday ... 6 Saturday, else empty
std::string MONSTR(int month);        // "JANUARY" ... "DECEMBER"; empty outside 1-12
int daysInMonthLimit(int month);      // 31, 29, 31, 30, ... as the entry checks use them (0 outside 1-12)

// Day number of a date (a two-digit year is made full by fullYear()).
double DAT2JUL(int month, int day, int year);

// The date of a day number (year with four digits).
CalendarDate JUL2DAT(double dayNumber);

// Week day index 0-6 (0 = Sunday) of a day number; name receives its name.
int DOW(double dayNumber, std::string& name);

// A number's text cut to its last two characters (" 5", "12", "89").
std::string twoChars(long long n);

// Result of the date entry check.
struct DateEntry {
  float dateNumber = 0;              // YYMMDD
  std::string text;                  // short date text in the typed order
  int status = -1;                   // number of parts typed (0 or more) when valid, -1 invalid
  int month = 0, day = 0, year = 0;  // year with two digits
  EntryMessage message;              // shown when invalid
};

// Checks a typed date: "12/31/89", "12-31-89", "12.31.89", "123189",
// "12/3189", "1231" (year of today). In European style the day comes first.
DateEntry DATESTR(std::string_view input, bool european, const CalendarDate& today);

// Month, day and full year of a short date text.
CalendarDate STR2DAT(std::string_view text, bool european);

// Short date text of a date, in European order when asked.
std::string DAT2STR(int year, int month, int day, bool european);

// Result of the month entry check.
struct MonthEntry {
  float monthNumber = 0;  // YYMM
  std::string text;       // "MM/YY"
  int status = -1;
  EntryMessage message;
};
MonthEntry MMYYSTR(std::string_view input);

// Result of the time entry check.
struct TimeEntry {
  float hours = 0;   // decimal hours, rounded to whole minutes
  std::string text;  // "HH:MM"
  int status = -1;   // 0 valid, -1 refused
  EntryMessage message;
};
// Checks a typed time: "9:30", "930", "9.5" (decimal hours), "930P", "12A".
TimeEntry TIMESTR(std::string_view input);

// Time text of decimal hours; hours becomes the value rounded to whole
// minutes (negative hours are taken modulo one day).
std::string TIMEDEC(double& hours);
std::string TIMEDEC(float& hours);

// The system clock's texts: "MM-DD-YYYY" and "HH:MM:SS".
std::string systemDateText(const CalendarDate& date);
std::string systemTimeText(float secondsSinceMidnight);

// Today's values as the programs keep them for the run.
struct TodayValues {
  std::string longDate;        // "12-31-1989" ("31-12-1989" in European style)
  std::string shortDate;       // "12/31/89" (the menu-bar clock shows it)
  float dateNumber = 0;        // 891231
  std::string dateNumberText;  // " 891231"
  float hours = 0;             // time of day, whole minutes
  std::string timeText;        // "HH:MM"
};
TodayValues TODAY(const Clock& clock, bool european);

// Result of the logged-time conversion (hours may exceed a day).
struct LongTimeEntry {
  int32_t minutes = 0;  // long time
  double hours = 0;     // decimal hours rounded to 0.01
  std::string text;     // hours right-aligned + ":" + two-digit minutes
  int status = -1;      // 0 valid, -1 refused
};
LongTimeEntry ADDLTIME(std::string_view input);

// Texts of a long time: "12:05", "12.0" (tenths) and decimal hours.
struct LongTimeTexts {
  std::string hoursMinutes;
  std::string hoursTenths;
  double hours = 0;
};
LongTimeTexts TIMELONG(int32_t minutes);

// Result of the hours-field conversion.
struct HoursEntry {
  double hours = 0;  // decimal hours, not rounded
  std::string text;  // hours right-aligned to the field width - 3, ":" and two-digit minutes
  int status = -1;   // 0 valid, -1 refused
};
// Converts an hours field ("130", "1:30", "1.5"); input is trimmed and
// normalised in place (minutes padded to two digits).
HoursEntry ADDTIME(std::string& input);

}  // namespace tavo
