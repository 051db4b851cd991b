/*
 * Shows a month and lets the user walk through the days until one is taken or the pop-up is left.
 * calendarForField picks the starting date and calls CALENDAR, whose loop saves the screen, draws
 * through CALENDARMONTH, waits for one key and puts the screen back. The keys only change month,
 * day and year; the next pass brings them into range before drawing. A taken day is turned into
 * text and checked like a typed date, and an empty answer means that no date was taken.
 */
#include "toolkit/calendar.h"

#include <algorithm>
#include <cstdio>

#include "common/dates.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"

namespace tavo {

namespace {

constexpr int kLongDateLength = 10;

// Days in a month: the last day whose following day is the 1st.
int monthLength(int month, int year) {
  // first + d is the day after day d. In a February of 28 days, 31, 30 and 29 lead to March 4, 3
  // and 2, and 28 leads to March 1, so 28 is the answer.
  double first = DAT2JUL(month, 1, year);
  for (int d = 31; d >= 28; --d) {
    if (JUL2DAT(first + d).day == 1) return d;
  }
  return 28;
}

// Four characters wide although the columns are three apart: the next day in the row overwrites
// the trailing blank.
std::string dayCell(int day) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%3d ", day);
  return buf;
}

// Month 0 is December of the year before, month 13 January of the next.
void normaliseMonth(int& month, int& year) {
  if (month < 1) {
    month = 12;
    --year;
  } else if (month > 12) {
    month = 1;
    ++year;
  }
}

std::string standardHelpLine() {
  return std::string("F1=END HELP F2/ENTER=SELECT ") + char(24) + "=PREV MONTH " + char(25) + "=NEXT MONTH " +
         char(27) + "=PREV DAY " + char(26) + "=NEXT DAY";
}

}  // namespace

void CALENDARMONTH(Context& ctx, int month, int day, int year, int top, int left) {
  const uint8_t normal = ctx.colours.attr(2), current = ctx.colours.attr(8);
  BOXDOUBLE(ctx, top, left, top + 9, left + 23, normal);

  std::string title = " " + MONSTR(month);
  title.resize(22, ' ');
  std::string yearText = " " + std::to_string(year) + " ";
  // The year replaces as many characters as it has, so the title keeps its 22 columns and the
  // frame stays whole.
  title.replace(15, std::min<size_t>(yearText.size(), 7), yearText.substr(0, 7));
  title.resize(22, ' ');
  WRITEAT(ctx, top + 1, left + 1, normal, title);
  WRITEAT(ctx, top + 2, left + 1, normal, "-SU-MO-TU-WE-TH-FR-SA-");

  std::string name;
  const int w = DOW(DAT2JUL(month, 1, year), name);
  const int days = monthLength(month, year);
  for (int week = 0; week < 6; ++week) WRITEAT(ctx, top + 3 + week, left + 1, normal, std::string(22, ' '));
  for (int i = 1; i <= days; ++i) {
    // The cell counts from 0 at the top left, under SU. With w = 5, day 1 falls in cell 5, under
    // FR, and day 31 in cell 35, under SU in the sixth row, the last one the box has.
    int cell = i + w - 1;
    WRITEAT(ctx, top + cell / 7 + 3, left + 3 * (cell % 7) + 1, i == day ? current : normal, dayCell(i));
  }
}

// month, day and year are the caller's variables and follow the highlight, so they can have
// changed even when the answer is empty.
std::string CALENDAR(Context& ctx, const std::string& helpLine, bool takeToday, int fieldLength, int& year,
                     int& day, int& month, int top, int left) {
  const bool european = europeanDates(ctx);
  if (takeToday) {
    CalendarDate t = STR2DAT(TODAY(ctx.clock, european).shortDate, european);
    month = t.month;
    day = t.day;
    year = t.year;
  }
  year = fullYear(year);
  std::string help = helpLine.empty() ? standardHelpLine() : helpLine;
  help.resize(kScreenCols, ' ');

  std::string chosen;
  for (bool done = false; !done;) {
    const TextScreen saved = ctx.screen;
    // The month has to be in range first, because the limit for the day depends on it.
    normaliseMonth(month, year);
    day = std::clamp(day, 1, monthLength(month, year));
    CALENDARMONTH(ctx, month, day, year, top, left);
    const double dayNumber = DAT2JUL(month, day, year);
    WRITEAT(ctx, kScreenRows, 1, ctx.colours.attr(1), help);

    std::string keyText;
    int code = GETKEY(ctx, keyText);
    // Stepping by day number crosses month and year ends without a special case: January 1 less
    // one day is December 31 of the year before.
    auto moveTo = [&](double n) {
      CalendarDate d = JUL2DAT(n);
      month = d.month;
      day = d.day;
      year = d.year;
    };
    switch (code) {
      case key::kUp:
        --month;
        day = 1;
        break;
      case key::kDown:
        ++month;
        day = 1;
        break;
      case key::kLeft:
        moveTo(dayNumber - 1);
        break;
      case key::kRight:
        moveTo(dayNumber + 1);
        break;
      case key::kF1:
      case key::kEsc:
        done = true;
        break;
      case key::kF2:
      case key::kEnter: {
        done = true;
        std::string m = std::to_string(month), d = std::to_string(day), y = std::to_string(year);
        // The parts go in the order that DATESTR is told to expect: 7 March 2024 is 7/3/2024 when
        // european is set, else 3/7/2024.
        std::string typed = european ? d + "/" + m + "/" + y : m + "/" + d + "/" + y;
        if (fieldLength == kLongDateLength) {
          // Without a longDate hook, a field of this length gets no date.
          if (ctx.fields.hooks.longDate && ctx.fields.hooks.longDate(ctx, 0, typed)) chosen = typed;
        } else {
          DateEntry e = DATESTR(typed, european, ctx.clock.today());
          if (e.status >= 0) chosen = e.text;
        }
        // A text of six characters gets two leading blanks in a field of 8; a longer text is not
        // cut.
        if (!chosen.empty() && static_cast<int>(chosen.size()) < fieldLength) {
          chosen.insert(0, static_cast<size_t>(fieldLength) - chosen.size(), ' ');
        }
        break;
      }
      default:
        break;
    }
    ctx.screen = saved;
  }
  return chosen;
}

bool calendarForField(Context& ctx, int top, int left, std::string& text, int fieldLength) {
  const bool european = europeanDates(ctx);
  int month = 0, day = 0, year = 0;
  bool takeToday = true;
  DateEntry typed = DATESTR(text, european, ctx.clock.today());
  // A blank field starts from today, whatever status DATESTR gives it.
  if (!trimBlanks(text).empty() && typed.status >= 0) {
    month = typed.month;
    day = typed.day;
    year = typed.year;
    takeToday = false;
  }
  std::string chosen = CALENDAR(ctx, "", takeToday, fieldLength, year, day, month, top, left);
  if (chosen.empty()) return false;
  text = chosen;
  return true;
}

}  // namespace tavo
