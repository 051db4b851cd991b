// The recent flight experience report: what each chosen crewmember flew as
// pilot in command or second in command in the last 90 days and the last 6
// months, per aircraft make and model and per aircraft class (single-engine
// land, multi-engine land, helicopter): block, night and instrument time,
// instrument approaches, day and night takeoffs and landings. 79 columns.
//
// The legs of the last 180 days go through LEGTIMES one extract record at a
// time (mode 4) into the recent experience records of TEMP.CUR, one per
// crewmember, make/model and period ("180" for the whole window, " 90" for
// the last 90 days), which is sorted by those keys through the disk sort and
// printed from. TEMP.CUR is created empty for the run and deleted at its
// end.
//
// Every make/model met in the run's legs (by any crewmember) that the
// crewmember did not fly in a period gets a zero line in that period's
// make/model analysis, so that every crewmember's sheet lists the same
// types; a class analysis without a class flown shows one unnamed zero line.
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

// The recent experience record of TEMP.CUR.
constexpr int kRecentRecordLength = 62;
namespace cur_field {
constexpr RecordField crew{1, 3};
constexpr RecordField makeModel{4, 30};                    // ATYPES description
constexpr RecordField period{34, 3};                       // "180" or " 90"
constexpr RecordField block{37, 4, FieldKind::Long};       // minutes: the leg's PIC or SIC time
constexpr RecordField instrument{41, 4, FieldKind::Long};  // minutes
constexpr RecordField night{45, 4, FieldKind::Long};       // minutes
constexpr RecordField approaches{49, 2, FieldKind::Integer};
constexpr RecordField dayTakeoffs{51, 2, FieldKind::Integer};
constexpr RecordField dayLandings{53, 2, FieldKind::Integer};
constexpr RecordField nightTakeoffs{55, 2, FieldKind::Integer};
constexpr RecordField nightLandings{57, 2, FieldKind::Integer};
constexpr RecordField engines{59, 2};  // the engine count and a blank
constexpr RecordField category{61, 2};
constexpr RecordField sortKey{1, 36};
}  // namespace cur_field
static_assert(layoutFits({cur_field::crew, cur_field::makeModel, cur_field::period, cur_field::block,
                          cur_field::instrument, cur_field::night, cur_field::approaches,
                          cur_field::dayTakeoffs, cur_field::dayLandings, cur_field::nightTakeoffs,
                          cur_field::nightLandings, cur_field::engines, cur_field::category},
                         kRecentRecordLength));

// The report's sheets into `out`, from the extract of the window's legs
// over every aircraft. Notes on the legs are printed at the end of the
// crewmember's sheet and added to `notes`.
void recentExperienceReport(SortContext& sort, const Extract& extract, const CrewTables& tables,
                            const CrewSelection& selection, const CrewReportSettings& settings,
                            const ReportWindow& window, ReportStatus& status, ReportWorkFile& out,
                            std::vector<std::string>& notes);

}  // namespace tavo::crew
