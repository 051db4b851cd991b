// The time-in-aircraft report: for each crewmember one line per aircraft and
// flight status (pilot or second in command) with block, night and
// instrument time, instrument approaches, day and night takeoffs and
// landings over the date range, and the crewmember's totals. 131 columns in
// compressed print.
//
// The legs go through LEGTIMES one extract record at a time (mode 2) into
// the aircraft time records of TEMP.ACM, one per crewmember, aircraft and
// status, which is sorted by those keys through the disk sort and printed
// from. TEMP.ACM is created empty for the run and deleted at its end.
#pragma once

#include <string>
#include <vector>

#include "common/report_file.h"
#include "crew/record_fields.h"

namespace tavo {
struct SortContext;
}

namespace tavo::crew {

struct CrewReportSettings;
struct CrewSelection;
struct CrewTables;
struct Extract;
class ReportStatus;

// The aircraft time record of TEMP.ACM.
constexpr int kAircraftTimeRecordLength = 39;
namespace acm_field {
constexpr RecordField crew{1, 3};
constexpr RecordField aircraft{4, 8};
constexpr RecordField status{12, 3};                       // "PIC" or "SIC"
constexpr RecordField block{15, 4, FieldKind::Long};       // minutes
constexpr RecordField night{19, 4, FieldKind::Long};       // minutes
constexpr RecordField instrument{23, 4, FieldKind::Long};  // minutes
constexpr RecordField approaches{27, 2, FieldKind::Integer};
constexpr RecordField dayTakeoffs{29, 2, FieldKind::Integer};
constexpr RecordField nightTakeoffs{31, 2, FieldKind::Integer};
constexpr RecordField dayLandings{33, 2, FieldKind::Integer};
constexpr RecordField nightLandings{35, 2, FieldKind::Integer};
constexpr RecordField unused{37, 3};
constexpr RecordField sortKey{1, 14};
}  // namespace acm_field
static_assert(layoutFits({acm_field::crew, acm_field::aircraft, acm_field::status, acm_field::block,
                          acm_field::night, acm_field::instrument, acm_field::approaches,
                          acm_field::dayTakeoffs, acm_field::nightTakeoffs, acm_field::dayLandings,
                          acm_field::nightLandings, acm_field::unused},
                         kAircraftTimeRecordLength));

// The report's lines into `out`, through TEMP.ACM (file number 30).
void aircraftTimeReport(SortContext& sort, const Extract& extract, const CrewTables& tables,
                        const CrewSelection& selection, const CrewReportSettings& settings,
                        ReportStatus& status, ReportWorkFile& out, std::vector<std::string>& notes);

}  // namespace tavo::crew
