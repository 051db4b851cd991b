// The calendar pop-up: a one-month calendar in a double-framed box (10 rows x
// 24 columns) from which the user takes a date for a date field.
//
// Up and Down page to the previous and next month (day 1 highlighted), Left
// and Right move by one day across month and year ends, F2 or Enter takes the
// highlighted day, F1 or Esc leave without a date. Days are drawn with colour
// scheme entry 2, the current day with entry 8 (blinking). The screen under
// the pop-up is put back when it closes.
#pragma once

#include <string>

namespace tavo {

struct Context;

// Draws the month with the given day highlighted, the box from (top, left) to
// (top + 9, left + 23).
void CALENDARMONTH(Context& ctx, int month, int day, int year, int top, int left);

// Runs the pop-up. month, day and year (four digits) are in and out; with
// takeToday they start from today's date. An empty help line gives the
// standard one. Answers the chosen date as a short date text right-aligned to
// fieldLength (for a field of length 10, the program's long-date hook checks
// the date), or an empty text when the user left with F1 or Esc or the date
// was refused.
std::string CALENDAR(Context& ctx, const std::string& helpLine, bool takeToday, int fieldLength, int& year,
                     int& day, int& month, int top, int left);

// The form engine's F2 on a date field: the pop-up at (top, left), starting
// from the date in text when it holds a valid one, else from today; true when
// a date was taken into text (a short date text, fieldLength wide).
bool calendarForField(Context& ctx, int top, int left, std::string& text, int fieldLength = 8);

}  // namespace tavo
