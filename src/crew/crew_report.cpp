/*
 * Runs one crew report from a selection to finished text and notes. The crewmember data report is
 * made straight from the loaded tables and returns early. The others first extract matching legs
 * from the logs, stop there if none match, and then pass the extract to the report function for
 * their kind. Insurance and recent flight experience swap the selection's aircraft and dates for a
 * window ending today before the extraction.
 */
#include "crew/crew_report.h"

#include "common/dates.h"
#include "common/sort.h"
#include "crew/aircraft_time_report.h"
#include "crew/crew_data_report.h"
#include "crew/crew_tables.h"
#include "crew/duty_report.h"
#include "crew/insurance_report.h"
#include "crew/logbook_report.h"
#include "crew/recent_experience_report.h"
#include "crew/report_window.h"

namespace tavo::crew {

const char* reportTitle(CrewReportKind kind) {
  switch (kind) {
    case CrewReportKind::CrewData:
      return "Crewmember Data";
    case CrewReportKind::Logbook:
      return "Logbook";
    case CrewReportKind::TimeInAircraft:
      return "Time-in-Aircraft";
    case CrewReportKind::DutyTime:
      return "Duty Time";
    case CrewReportKind::Insurance:
      return "Insurance";
    case CrewReportKind::RecentExperience:
      return "Recent Flight Experience";
  }
  return "";
}

int reportWidth(CrewReportKind kind) {
  return kind == CrewReportKind::Logbook || kind == CrewReportKind::TimeInAircraft ? 131 : 79;
}

// Builds the text of the Unanswered exception. Trailing blanks are cut and blank rows skipped, so
// "Retry?" above "Y or N" gives "Retry? / Y or N", and a single filled row gets no separator. The
// fixed text keeps the message from being empty when both rows are blank.
std::string BatchPromptIo::question() const {
  std::string text;
  for (int row : {24, 25}) {
    std::string line;
    for (int c = 1; c <= kScreenCols; ++c) line += static_cast<char>(screen_.at(row, c).ch);
    size_t last = line.find_last_not_of(' ');
    if (last != std::string::npos) text += (text.empty() ? "" : " / ") + line.substr(0, last + 1);
  }
  return text.empty() ? "a question no one can answer in a batch run" : text;
}

CrewReportResult runCrewReport(SortContext& sort, CrewReportKind kind, const CrewSelection& selection,
                               const CrewReportSettings& settings, ReportStatus& status) {
  const CrewTables tables = loadCrewTables(sort.files, crew_file_no::kTables);
  return runCrewReport(sort, tables, kind, selection, settings, status);
}

CrewReportResult runCrewReport(SortContext& sort, const CrewTables& tables, CrewReportKind kind,
                               const CrewSelection& selection, const CrewReportSettings& settings,
                               ReportStatus& status) {
  CrewReportResult result{false, ReportWorkFile(reportWidth(kind)), {}};
  // The date is taken once, so the window and the report dates agree even if the run passes
  // midnight.
  const CalendarDate today = settings.today ? *settings.today : SystemClock().today();
  if (kind == CrewReportKind::CrewData) {
    result.found =
        crewDataReport(sort.files, tables, selection, settings, today, status, result.report, result.notes);
    result.notes = uniqueNotes(result.notes);
    return result;
  }
  // The insurance and recent flight experience reports read every log over
  // the window that ends today.
  const bool counted = kind == CrewReportKind::Insurance || kind == CrewReportKind::RecentExperience;
  // Worked out for every kind that gets this far, but used only by the two counted reports: 365
  // goes in for insurance and 180 for recent flight experience.
  const ReportWindow window =
      reportWindow(today, kind == CrewReportKind::Insurance ? 365 : 180, settings.european);
  // A copy, because the caller's selection is const. For the reports that are not counted it stays
  // equal to `selection`.
  CrewSelection chosen = selection;
  if (counted) {
    chosen.allAircraft = true;
    chosen.aircraft.clear();
    chosen.startDate = window.start;
    chosen.endDate = window.todayNumber;
    // The text dates are set along with the numeric ones, so that both forms describe the same
    // window.
    chosen.startText = DAT2STR(window.first.year, window.first.month, window.first.day, settings.european);
    chosen.endText = DAT2STR(today.year, today.month, today.day, settings.european);
  }
  status.line("Creating Extract File");
  // Declared at function level so that it outlives the report calls below, which work from the
  // extract made with it.
  ExtractFile file(sort.files);
  Extract extract = extractLegs(file, tables, chosen, kind, status);
  // Copied before the test for no legs, so the caller still gets the extraction's notes when there
  // is no report.
  result.notes = extract.notes;
  result.found = extract.found;
  if (!extract.found) return result;
  switch (kind) {
    case CrewReportKind::Logbook:
      // Sorting has to come before logbookReport, which receives the extract in whatever order it
      // then has.
      if (logbookSortsExtract(selection)) sortExtract(file, sort, extract, settings.sextract, status);
      logbookReport(extract, tables, selection, settings, status, result.report, result.notes);
      break;
    case CrewReportKind::TimeInAircraft:
      aircraftTimeReport(sort, extract, tables, selection, settings, status, result.report, result.notes);
      break;
    case CrewReportKind::DutyTime:
      dutyReport(sort.files, extract, tables, selection, settings, status, result.report, result.notes);
      break;
    case CrewReportKind::Insurance:
      // Takes `chosen`, not `selection`, so that the report sees the same aircraft and dates the
      // extraction used.
      insuranceReport(sort, extract, tables, chosen, settings, window, status, result.report, result.notes);
      break;
    case CrewReportKind::RecentExperience:
      recentExperienceReport(sort, extract, tables, chosen, settings, window, status, result.report,
                             result.notes);
      break;
    // Already returned above, so no extract reaches this case.
    case CrewReportKind::CrewData:
      break;
  }
  result.notes = uniqueNotes(result.notes);
  return result;
}

}  // namespace tavo::crew
