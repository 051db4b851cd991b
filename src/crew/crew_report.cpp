#include "crew/crew_report.h"

#include <stdexcept>

#include "common/sort.h"
#include "crew/aircraft_time_report.h"
#include "crew/crew_tables.h"
#include "crew/duty_report.h"
#include "crew/logbook_report.h"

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
  if (kind != CrewReportKind::Logbook && kind != CrewReportKind::TimeInAircraft &&
      kind != CrewReportKind::DutyTime)
    throw std::invalid_argument(std::string("the ") + reportTitle(kind) + " report is not built here");
  CrewReportResult result{false, ReportWorkFile(reportWidth(kind)), {}};
  status.line("Creating Extract File");
  ExtractFile file(sort.files);
  Extract extract = extractLegs(file, tables, selection, kind, status);
  result.notes = extract.notes;
  result.found = extract.found;
  if (!extract.found) return result;
  switch (kind) {
    case CrewReportKind::Logbook:
      if (logbookSortsExtract(selection)) sortExtract(file, sort, extract, settings.sextract, status);
      logbookReport(extract, tables, selection, settings, status, result.report, result.notes);
      break;
    case CrewReportKind::TimeInAircraft:
      aircraftTimeReport(sort, extract, tables, selection, settings, status, result.report, result.notes);
      break;
    default:
      dutyReport(sort.files, extract, tables, selection, settings, status, result.report, result.notes);
      break;
  }
  result.notes = uniqueNotes(result.notes);
  return result;
}

}  // namespace tavo::crew
