// The insurance report: for each chosen crewmember a "CREWMEMBER INSURANCE
// REPORT SUPPLEMENT": the personal lines and flight time balances of the
// crewmember data report, then one line per aircraft make and model with
// the total, instrument and pilot-in-command balances of the member-times
// file and the pilot-in-command time flown in the last 12 months and the
// last 90 days, from every aircraft's log; a signature block closes it.
// 79 columns.
//
// The legs of the last 365 days go through LEGTIMES one extract record at a
// time (mode 3) into the insurance time records of TEMP.INS, one per
// crewmember, make/model and status (PIC or SIC), which is sorted by those
// keys through the disk sort and printed from. TEMP.INS is created empty for
// the run and deleted at its end.
//
// The experience lines come in two passes: first the make/models the
// crewmember flew as pilot in command in the window, with the balances of
// the member-times record of the same description (underscores, to be
// filled in by hand, when there is none); then the member-times types this
// crewmember did not fly as pilot in command in the window, with their
// balances and underscores in the two log columns.
#pragma once

#include <string>
#include <vector>

#include "common/record_layout.h"
#include "common/report_file.h"

namespace tavo {
struct SortContext;
}

namespace tavo::crew {

struct CrewReportSettings;
struct CrewSelection;
struct CrewTables;
struct Extract;
struct ReportWindow;
class ReportStatus;

// The insurance time record of TEMP.INS.
constexpr int kInsuranceRecordLength = 56;
namespace ins_field {
constexpr RecordField crew{1, 3};
constexpr RecordField makeModel{4, 30};                    // ATYPES description
constexpr RecordField status{34, 3};                       // "PIC" or "SIC"
constexpr RecordField total{37, 4, FieldKind::Long};       // minutes, day and night
constexpr RecordField time{41, 4, FieldKind::Long};        // PIC or SIC minutes, the whole window
constexpr RecordField ninety{45, 4, FieldKind::Long};      // PIC or SIC minutes, the last 90 days
constexpr RecordField instrument{49, 4, FieldKind::Long};  // minutes
constexpr RecordField night{53, 4, FieldKind::Long};       // minutes
constexpr RecordField sortKey{1, 36};
}  // namespace ins_field
static_assert(layoutFits({ins_field::crew, ins_field::makeModel, ins_field::status, ins_field::total,
                          ins_field::time, ins_field::ninety, ins_field::instrument, ins_field::night},
                         kInsuranceRecordLength));

// The report's supplements into `out`, from the extract of the window's
// legs over every aircraft. Notes on the legs and the records are printed in
// the crewmember's supplement (above the signature) and added to `notes`.
void insuranceReport(SortContext& sort, const Extract& extract, const CrewTables& tables,
                     const CrewSelection& selection, const CrewReportSettings& settings,
                     const ReportWindow& window, ReportStatus& status, ReportWorkFile& out,
                     std::vector<std::string>& notes);

}  // namespace tavo::crew
