// CREWSUPP's extraction: the flight legs of the chosen crewmembers in the
// chosen date range, read from the chosen aircraft's logs into the extract
// file TEMP.EXT, one 70-byte extract record per leg and crewmember (and, for
// the duty time report, one per logsheet without legs), then sorted by date
// and aircraft when the logbook report covers several aircraft.
//
// TEMP.EXT is created empty for every run and held under an exclusive lock
// until the run ends, so that two workstations making crew reports in one
// data folder never write into each other's extract; it is deleted when the
// run ends (ExtractFile). The records are also kept in memory for the
// reports, always equal to the file.
//
// What the logs hold that cannot be read as they should (a part record at
// the end, a leg count outside 0-20, legs without a header, a date that is
// not six digits, a logsheet cut short by the end of the log or by the next
// header, a crewmember named in two slots of one logsheet) and the chosen
// aircraft whose logs cannot be read are named in the extraction's notes,
// which the reports print, so that no total is shown as whole when legs were
// left out.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crew/record_fields.h"

namespace tavo {
class FileTable;
struct SortContext;
}  // namespace tavo

namespace tavo::crew {

struct CrewTables;

// The crewmember reports of the "Crew.Logbook" menu, by menu item.
enum class CrewReportKind {
  CrewData = 3,
  Logbook = 4,
  TimeInAircraft = 5,
  DutyTime = 6,
  Insurance = 7,
  RecentExperience = 8,
};

// File numbers of the crew reports' files. The program keeps its own open
// files (its table slots, the help library) off these numbers.
namespace crew_file_no {
constexpr int kAdminTimes = 1;
constexpr int kLog = 2;
constexpr int kReportWork = 21;  // TEMP.CRP
constexpr int kExtract = 23;
constexpr int kTags = 24;
constexpr int kScratch = 25;  // a work file's first open, that empties it under its lock
constexpr int kTables = 26;
constexpr int kMemberTimes = 29;
constexpr int kAircraftTimes = 30;  // TEMP.ACM (TEMP.INS, TEMP.CUR)
}  // namespace crew_file_no

// The status window's progress lines (STATUSLINE): a screen shows them, a
// batch run may ignore them.
class ReportStatus {
 public:
  virtual ~ReportStatus() = default;
  virtual void line(std::string_view text) = 0;
};
class NoReportStatus : public ReportStatus {
 public:
  void line(std::string_view) override {}
};

// The selection state of a report run.
struct CrewSelection {
  std::vector<std::string> crew;      // crew list entries: ID (3), " ", name; up to 11
  bool allCrew = false;               // every record of the CREW table instead of the list
  std::vector<std::string> aircraft;  // aircraft list entries: ID (8), " ", AIRCRAFT field 2; up to 9
  bool allAircraft = false;
  std::string startText, endText;      // the date texts as entered (8 characters)
  int32_t startDate = 0, endDate = 0;  // YYMMDD; 0 when blank
};

constexpr int kMaxCrewList = 11;
constexpr int kMaxAircraftList = 9;

// A crew list entry of a CREW record (ID, a blank, the name, 29 characters)
// and an aircraft list entry of an AIRCRAFT record (24 characters).
std::string crewListEntry(const std::string& crewRecord);
std::string aircraftListEntry(const std::string& aircraftRecord);

// The crewmember IDs of the report in its order: every CREW record (those
// with an ID) when allCrew is set, else the crew list's IDs.
std::vector<std::string> reportCrewIds(const CrewSelection& selection, const CrewTables& tables);

// The extract record.
constexpr int kExtractRecordLength = 70;
namespace extract_field {
constexpr RecordField date{1, 6};  // logsheet date, YYMMDD digits
constexpr RecordField aircraft{7, 8};
constexpr RecordField sheet{15, 5};
constexpr RecordField crew{20, 3};
constexpr RecordField leg{23, 2};   // " 1" to "20"; blank in a duty-only record
constexpr RecordField slot{25, 1};  // the crewmember's slot, "1" to "6"
constexpr RecordField slotFirst{26, 2};
constexpr RecordField slotSecond{28, 2};
constexpr RecordField duty{30, 2, FieldKind::Integer};  // HHMM
constexpr RecordField nightsAway{32, 2};                // the slot's digit and a blank
constexpr RecordField departure{34, 4};
constexpr RecordField arrival{38, 4};
constexpr RecordField flight{42, 2, FieldKind::Integer};
constexpr RecordField alternate{44, 2, FieldKind::Integer};
constexpr RecordField night{46, 2, FieldKind::Integer};
constexpr RecordField instrument{48, 2, FieldKind::Integer};
constexpr RecordField credit{50, 6};
constexpr RecordField nightTakeoff{56, 1};
constexpr RecordField nightLanding{57, 1};
constexpr RecordField format{58, 1};  // the logsheet's format byte
constexpr RecordField approach{59, 3};
constexpr RecordField faaType{62, 8};
constexpr RecordField engines{70, 1};
// Overlays: the sort key, and the two forms of the crew credit.
constexpr RecordField sortKey{1, 24};
constexpr RecordField creditMask{51, 4, FieldKind::Long};
constexpr RecordField pic1{50, 3};
constexpr RecordField pic2{53, 3};
}  // namespace extract_field
static_assert(layoutFits({extract_field::date,         extract_field::aircraft,   extract_field::sheet,
                          extract_field::crew,         extract_field::leg,        extract_field::slot,
                          extract_field::slotFirst,    extract_field::slotSecond, extract_field::duty,
                          extract_field::nightsAway,   extract_field::departure,  extract_field::arrival,
                          extract_field::flight,       extract_field::alternate,  extract_field::night,
                          extract_field::instrument,   extract_field::credit,     extract_field::nightTakeoff,
                          extract_field::nightLanding, extract_field::format,     extract_field::approach,
                          extract_field::faaType,      extract_field::engines},
                         kExtractRecordLength));

// The tag record of the large-extract sort (TEMP2.EXT): an extract record's
// sort key and its record number. The number is a 4-byte integer, so that
// extracts of more than 32767 records keep every record.
constexpr int kTagRecordLength = 28;
namespace tag_field {
constexpr RecordField key{1, 24};
constexpr RecordField record{25, 4, FieldKind::Long};
}  // namespace tag_field
static_assert(layoutFits({tag_field::key, tag_field::record}, kTagRecordLength));

// The largest extract sorted in one piece; a larger one (or any with the
// SEXTRACT switch) is ordered through the tag file.
constexpr int64_t kInPlaceSortLimit = 64000;

// The extract records of a run, as TEMP.EXT holds them.
struct Extract {
  std::vector<uint8_t> bytes;  // records 1..count
  bool found = false;          // at least one aircraft gave an extract record
  std::vector<std::string> notes;

  int32_t count() const { return static_cast<int32_t>(bytes.size() / kExtractRecordLength); }
  std::span<const uint8_t> record(int32_t r) const {
    return std::span<const uint8_t>(bytes.data() + static_cast<size_t>(r - 1) * kExtractRecordLength,
                                    kExtractRecordLength);
  }
};

// The open extract file of one run: TEMP.EXT created empty under an
// exclusive lock (a second workstation's run gets "permission denied",
// FileError 70, until this one ends); closed and deleted when the object
// ends, with the tag file.
class ExtractFile {
 public:
  explicit ExtractFile(FileTable& files);
  ~ExtractFile();
  ExtractFile(const ExtractFile&) = delete;
  ExtractFile& operator=(const ExtractFile&) = delete;
  FileTable& files() { return files_; }

 private:
  FileTable& files_;
};

// Opens a work file of the run empty, under an exclusive lock that stays
// with fileNumber: the file is emptied only once the lock is held.
void openEmptyWorkFile(FileTable& files, int fileNumber, std::string_view name, int recordLength);

// EXTRACTALL / EXTRACTLIST: the extraction over every AIRCRAFT record, or
// over the aircraft list, into the open extract file. The duty time report
// also gets one duty-only record per logsheet without legs.
Extract extractLegs(ExtractFile& file, const CrewTables& tables, const CrewSelection& selection,
                    CrewReportKind kind, ReportStatus& status);

// The extract sort of the logbook report (when it covers all aircraft or
// two or more): by date (full year), aircraft, logsheet, crewmember and leg,
// through the disk sort, in one piece up to 64000 bytes unless `sextract`,
// else through the tag file. The file and the records in memory end up
// sorted, with the dates' bytes as they were.
void sortExtract(ExtractFile& file, SortContext& sort, Extract& extract, bool sextract, ReportStatus& status);

// True when the logbook report sorts its extract for this selection.
bool logbookSortsExtract(const CrewSelection& selection);

// "No Crewmember Data was Found": what the program shows on row 24, and
// the batch command on its error output, when no leg matched.
inline constexpr std::string_view kNothingFound = "No Crewmember Data was Found";

}  // namespace tavo::crew
