// The crewmember logbook report: for each crewmember one line per logsheet
// flown in the date range (route, day, night, instrument, PIC, SIC and total
// time, FAA type, aircraft), page totals and period totals, the current
// balances of the crewmember record, a summary page of approaches by type,
// landings and legs, and the aircraft of the report. 131 columns, in
// compressed print, on the sorted extract.
//
// Also here, for the other crew reports: ACFTUSED (the aircraft of the
// report) and the notes block that names what the logs held that a report
// could not count.
#pragma once

#include <string>
#include <vector>

#include "common/report_file.h"

namespace tavo::crew {

struct CrewReportSettings;
struct CrewSelection;
struct CrewTables;
struct Extract;
class ReportStatus;

// The logbook report's lines into `out` (from the compressed-print line to
// the normal-print line). Leg values left out are added to `notes` and
// printed in the crewmember's section; the extraction's notes close the
// report.
void logbookReport(const Extract& extract, const CrewTables& tables, const CrewSelection& selection,
                   const CrewReportSettings& settings, ReportStatus& status, ReportWorkFile& out,
                   std::vector<std::string>& notes);

// ACFTUSED: three empty lines, then "Aircraft used in this report: " at the
// margin and the aircraft one a line at margin + 31 (every AIRCRAFT record
// for all aircraft, else the aircraft list's entries).
void ACFTUSED(ReportWorkFile& out, int margin, const CrewSelection& selection, const CrewTables& tables);

// The notes block: an empty line, the title at the margin, each note below
// it once (at most 50, then how many more); nothing without notes.
void writeNotes(ReportWorkFile& out, int margin, const std::string& title,
                const std::vector<std::string>& notes);

// The notes without repeats, in their order.
std::vector<std::string> uniqueNotes(const std::vector<std::string>& notes);

}  // namespace tavo::crew
