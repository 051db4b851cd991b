// The duty time report: one line per crewmember for the date range with the
// block hours flown, the flight duty hours of the logsheets' crew slots, the
// administrative hours of the crewmember's administrative-times file, the
// days with flight duty, the weekend days among them and the nights away
// (R.O.N.), then the totals of all crewmembers. 79 columns, on the unsorted
// extract with its duty-only records; no page breaks.
#pragma once

#include <string>
#include <vector>

#include "common/report_file.h"

namespace tavo {
class FileTable;
}

namespace tavo::crew {

struct CrewReportSettings;
struct CrewSelection;
struct CrewTables;
struct Extract;
class ReportStatus;

void dutyReport(FileTable& files, const Extract& extract, const CrewTables& tables,
                const CrewSelection& selection, const CrewReportSettings& settings, ReportStatus& status,
                ReportWorkFile& out, std::vector<std::string>& notes);

}  // namespace tavo::crew
