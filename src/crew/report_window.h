// The date window of the crew reports that count back from today: the
// insurance report (the last 12 months, 365 days, and the last 90 days) and
// the recent flight experience report (the last 6 months, 180 days, and the
// last 90 days).
//
// The window runs from today minus the days to today, both days included:
// a leg exactly 90 days old is one of the last 90 days. It ends on today, so
// that a report made "as of" an earlier day (crewreport --today) counts no
// leg flown after that day. Dates are compared by their full year
// (log_dates.h), so a window across 1 January 2000 holds the legs of both
// years; a window never starts before 1 January 1980.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "crew/leg_times.h"
#include "platform/clock.h"

namespace tavo::crew {

struct CrewTables;
struct Extract;
struct MakeModel;
class MakeModelList;

struct ReportWindow {
  CalendarDate today;
  int32_t todayNumber = 0;  // YYMMDD
  CalendarDate first;       // the window's first day: today minus its days
  int32_t start = 0;        // YYMMDD of the first day
  int32_t ninety = 0;       // YYMMDD of today minus 90 days
  std::string todayText;    // today's date text for the headings: "12-24-2026" ("24-12-2026" European)

  // True for a YYMMDD date on or after the 90-day date (and not after today).
  bool inLast90Days(int32_t yymmdd) const;
  // True for a YYMMDD date inside the whole window.
  bool inWindow(int32_t yymmdd) const;
};

// The window of `days` days back from today.
ReportWindow reportWindow(const CalendarDate& today, int days, bool european);

// Today's date text for the headings of the crew reports.
std::string reportDateText(const CalendarDate& today, bool european);

// YYMMDD of a date (two-digit year) and of the day `days` before it.
int32_t dateNumber(const CalendarDate& date);
int32_t daysBefore(const CalendarDate& date, int days);

// The logsheet date of an extract record as YYMMDD (its six digits).
int32_t legDate(std::span<const uint8_t> extractRecord);

// A leg the window counts for a crewmember: its logsheet date (YYMMDD), its
// times as pilot in command or second in command and its aircraft's
// make/model.
struct WindowLeg {
  int32_t date;
  const RecordTimes& times;
  const MakeModel& type;
};

// Calls `count` for each of the crewmember's extract records inside the
// window that credits them as PIC or SIC and whose aircraft has a
// make/model (LEGTIMES one record at a time). Every aircraft met in the
// window goes into `makeModels`, also one of a leg that credits nobody; an
// aircraft without a make/model is named in `notes`.
void countWindowLegs(const Extract& extract, const std::string& id, const ReportWindow& window,
                     const CrewTables& tables, MakeModelList& makeModels, std::vector<std::string>& notes,
                     const std::function<void(const WindowLeg&)>& count);

}  // namespace tavo::crew
