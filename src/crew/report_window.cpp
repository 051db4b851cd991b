/*
 * Turns today's date and a number of days into a reporting window, then walks an extract and hands
 * each of one crewmember's legs inside that window to a callback. Dates are held as yymmdd
 * numbers, while day arithmetic goes through julian day numbers and comparisons through fullDate.
 */
#include "crew/report_window.h"

#include <algorithm>

#include "common/dates.h"
#include "common/numbers.h"
#include "crew/extract.h"
#include "crew/log_dates.h"
#include "crew/make_models.h"

namespace tavo::crew {

int32_t dateNumber(const CalendarDate& date) {
  // 5 March 2024 gives 240305. The century is dropped, so 31 December 1999 (991231) is larger than
  // 1 January 2000 (101); such numbers must not be compared directly.
  return date.year % 100 * 10000 + date.month * 100 + date.day;
}

int32_t daysBefore(const CalendarDate& date, int days) {
  return dateNumber(JUL2DAT(DAT2JUL(date.month, date.day, date.year) - days));
}

std::string reportDateText(const CalendarDate& today, bool european) {
  return TODAY(FixedClock(today, 0), european).longDate;
}

ReportWindow reportWindow(const CalendarDate& today, int days, bool european) {
  ReportWindow w;
  w.today = today;
  w.todayNumber = dateNumber(today);
  // No date of the system lies before 1980, and a two-digit year 79 would
  // read as 2079: a window reaching back past 1 January 1980 starts there.
  const double first = DAT2JUL(today.month, today.day, today.year);
  const double earliest = DAT2JUL(1, 1, 1980);
  w.first = JUL2DAT(std::max(first - days, earliest));
  w.start = dateNumber(w.first);
  // Counted from today whatever the days asked for, so it can lie before the start of a shorter
  // window.
  w.ninety = dateNumber(JUL2DAT(std::max(first - 90, earliest)));
  w.todayText = reportDateText(today, european);
  return w;
}

bool ReportWindow::inLast90Days(int32_t yymmdd) const {
  const int32_t d = fullDate(yymmdd);
  return d >= fullDate(ninety) && d <= fullDate(todayNumber);
}

bool ReportWindow::inWindow(int32_t yymmdd) const {
  const int32_t d = fullDate(yymmdd);
  // Both ends count: a window of 30 days covers 31 dates, today included.
  return d >= fullDate(start) && d <= fullDate(todayNumber);
}

int32_t legDate(std::span<const uint8_t> record) {
  return static_cast<int32_t>(textValue(RecordReader(record).text(extract_field::date)));
}

void countWindowLegs(const Extract& extract, const std::string& id, const ReportWindow& window,
                     const CrewTables& tables, MakeModelList& makeModels, std::vector<std::string>& notes,
                     const std::function<void(const WindowLeg&)>& count) {
  for (int32_t r = 1; r <= extract.count(); ++r) {
    std::span<const uint8_t> rec = extract.record(r);
    RecordReader in(rec);
    // The field is compared untrimmed, so the id must carry its padding blanks.
    if (in.text(extract_field::crew) != id) continue;
    const int32_t date = legDate(rec);
    if (!window.inWindow(date)) continue;
    const RecordTimes t = recordTimes(rec, id, notes);
    std::string why;
    const MakeModel* type = makeModels.ofAircraft(tables, in.text(extract_field::aircraft), why);
    // Tested before the type, so a leg with status 0 leaves no make and model note.
    if (t.status == 0) continue;
    if (!type) {
      notes.push_back(why);
      continue;
    }
    count(WindowLeg{date, t, *type});
  }
}

}  // namespace tavo::crew
