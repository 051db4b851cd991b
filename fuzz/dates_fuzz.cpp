// Fuzz target: the date and time entry checks and conversions. The input is
// the typed text; its bytes also give the numbers the conversions take. A
// date the check accepts must be a real calendar date whose day number
// converts back to it; a time accepted must lie within the day; and the text
// an accepted entry shows must be accepted again with the same value.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/dates.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavo;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const CalendarDate today{1989, 12, 31};
  for (bool european : {false, true}) {
    DateEntry d = DATESTR(text, european, today);
    if (d.status >= 0) {
      if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonthLimit(d.month))
        fuzz::fail("DATESTR accepted " + d.text);
      CalendarDate back = JUL2DAT(DAT2JUL(d.month, d.day, d.year));
      if (back.month != d.month || back.day != d.day || back.year % 100 != d.year)
        fuzz::fail("the day number of " + d.text + " converts back to another date");
      CalendarDate again = STR2DAT(d.text, european);
      if (again.month != d.month || again.day != d.day) fuzz::fail("STR2DAT does not read " + d.text);
      // The text the check shows is itself an entry that gives the same date.
      DateEntry retyped = DATESTR(d.text, european, today);
      if (retyped.status < 0 || retyped.dateNumber != d.dateNumber)
        fuzz::fail("DATESTR refuses or changes its own text " + d.text);
    }
    (void)STR2DAT(text, european);
  }
  MonthEntry m = MMYYSTR(text);
  if (m.status >= 0) {
    MonthEntry retyped = MMYYSTR(m.text);
    if (retyped.status < 0 || retyped.monthNumber != m.monthNumber)
      fuzz::fail("MMYYSTR refuses or changes its own text " + m.text);
  }
  TimeEntry t = TIMESTR(text);
  if (t.status == 0) {
    if (!(t.hours >= 0 && t.hours < 24)) fuzz::fail("TIMESTR accepted " + t.text);
    TimeEntry retyped = TIMESTR(t.text);
    if (retyped.status != 0 || retyped.hours != t.hours)
      fuzz::fail("TIMESTR refuses or changes its own text " + t.text);
  }
  LongTimeEntry l = ADDLTIME(text);
  if (l.status == 0) (void)TIMELONG(l.minutes);
  std::string hours(text);
  (void)ADDTIME(hours);
  (void)m;

  if (size >= 8) {
    float f;
    double g;
    int32_t minutes;
    std::memcpy(&f, data, 4);
    std::memcpy(&minutes, data + 4, 4);
    std::memcpy(&g, data + size - 8, 8);
    (void)TIMEDEC(f);
    (void)TIMEDEC(g);
    (void)TIMELONG(minutes);
    (void)JUL2DAT(g);
    int dow = DOW(g, hours);
    if (std::isfinite(g) && std::fabs(g) < 1e9 && (dow < 0 || dow > 6)) fuzz::fail("a week day outside 0-6");
    (void)DAT2JUL(data[0], data[1], data[2]);
  }
  return 0;
}
