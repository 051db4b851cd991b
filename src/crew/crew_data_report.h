// The crewmember data report: for each chosen crewmember the crewmember
// record as a data sheet (personal data, passport and next of kin, the
// airman's records, the flight time balances) and the time-by-aircraft list
// of the member-times file. No aircraft log is read. 79 columns.
//
// The personal lines and the flight time balances (PERSONALPART,
// BALANCEPART) are also the first sections of the insurance report.
//
// Every value is printed as the record holds it. What a record holds that
// is not what its field takes (a balance that is not hours and minutes, a
// date that is not a date, bytes that are not text, which are printed as
// "?") is named in notes at the end of the crewmember's sheet, so that a
// damaged record never passes for a sound one.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/record_layout.h"
#include "common/report_file.h"
#include "crew/crew_record.h"
#include "platform/clock.h"

namespace tavo {
class FileTable;
}

namespace tavo::crew {

struct CrewReportSettings;
struct CrewSelection;
struct CrewTables;
class ReportStatus;

// The report's sheets into `out`; false when the report has no crewmember.
// Notes on the records are printed in the sheets and added to `notes`.
bool crewDataReport(FileTable& files, const CrewTables& tables, const CrewSelection& selection,
                    const CrewReportSettings& settings, const CalendarDate& today, ReportStatus& status,
                    ReportWorkFile& out, std::vector<std::string>& notes);

// The sections shared with the insurance report, from the crewmember's
// 600-byte CREW record, at the margin; each answers the lines written.
int PERSONALPART(ReportWorkFile& out, int margin, const std::string& crewRecord);
int BALANCEPART(ReportWorkFile& out, int margin, const std::string& crewRecord);

// A field of a record as the report prints it: the stored text, with bytes
// that are not text (below 32, and 127) shown as "?".
std::string shownText(std::string_view stored);
std::string shownField(const std::string& record, const RecordField& field);

// True for an hours text as the hours fields keep it, or blanks: digits,
// optionally ":" and two digits of minutes below 60, or "." and decimals.
bool isHoursText(std::string_view text);

// Which sections of the CREW record a report prints, for the notes.
enum class CrewSections { PersonalAndBalances, WholeSheet };

// Notes on the printed fields of a CREW record that do not hold what their
// fields take ("CREW record of JDS: the NIGHT balance "1x:00" is not hours
// and minutes").
std::vector<std::string> crewRecordNotes(const std::string& crewRecord, CrewSections sections, bool european,
                                         const CalendarDate& today);

// The crewmember's member-times records 1 to LASTREC (the records after the
// last used one, whose first byte is 0 or 26, are not counted), with notes
// on the file (it cannot be named or read whole) and on records whose
// balances are not hours or that hold bytes that are not text.
std::vector<MemberTimes> memberTimesOf(FileTable& files, std::string_view crewId,
                                       std::vector<std::string>& notes);

}  // namespace tavo::crew
