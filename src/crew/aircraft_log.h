// The aircraft log files that the crew reports read.
//
// Each aircraft's log (aircraft ID + ".DAT", written by the suite's
// recordkeeping program, only read here) holds 175-byte records: logsheets
// in ascending date order, each one header record followed directly by its
// leg records. A header is recognised by "/" at bytes 9 and 12 (its date
// text); it names up to six crewmembers in crew slots of 10 bytes and says
// how many legs follow. Byte 175 of the header is 255 when the legs carry a
// credit mask (nine digits naming the crew slot credited with each item of
// the leg) instead of the two pilot-in-command IDs of the older form.
//
// Times are 2-byte integers whose decimal digits are hours and minutes
// (130 is 1:30); the integer 8224 (two blanks) means none.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crew/record_fields.h"

namespace tavo {
class FileTable;
}

namespace tavo::crew {

constexpr int kLogRecordLength = 175;
constexpr uint8_t kCreditMaskForm = 255;  // header byte 175 of logsheets whose legs carry a credit mask
constexpr int16_t kBlankTime = 8224;      // two blanks read as an integer
constexpr int kCrewSlots = 6;
constexpr int kMaxLegs = 20;

namespace log_header {
constexpr RecordField date{1, 6};      // YYMMDD digits, what the date search compares
constexpr RecordField dateText{7, 8};  // "MM/DD/YY": "/" at bytes 9 and 12 marks a header
constexpr RecordField sheet{15, 5};    // logsheet number
constexpr RecordField legCount{20, 2, FieldKind::Integer};
constexpr RecordField crewSlots{22, 60};  // six slots of 10 bytes, slot k from byte 10 x k + 12
constexpr RecordField unread{82, 93};
constexpr RecordField format{175, 1};
}  // namespace log_header
static_assert(layoutFits({log_header::date, log_header::dateText, log_header::sheet, log_header::legCount,
                          log_header::crewSlots, log_header::unread, log_header::format},
                         kLogRecordLength));

// The fields of one crew slot, numbered within the slot.
namespace crew_slot {
constexpr int kLength = 10;
constexpr RecordField id{1, 3};  // blank: an empty slot
constexpr RecordField first{4, 2};
constexpr RecordField second{6, 2};
constexpr RecordField duty{8, 2, FieldKind::Integer};  // HHMM
constexpr RecordField nightsAway{10, 1};               // one digit: R.O.N.
}  // namespace crew_slot
static_assert(layoutFits({crew_slot::id, crew_slot::first, crew_slot::second, crew_slot::duty,
                          crew_slot::nightsAway},
                         crew_slot::kLength));

// A slot field as a field of the header record (slot 1-6).
constexpr RecordField slotField(int slot, const RecordField& f) {
  return {10 * slot + 11 + f.offset, f.width, f.kind};
}

namespace log_leg {
constexpr RecordField departure{1, 4};
constexpr RecordField arrival{5, 4};
constexpr RecordField unread9{9, 2};
constexpr RecordField credit{11, 6};  // the older form's two PIC IDs, or the credit mask at bytes 12-15
constexpr RecordField unread17{17, 12};
constexpr RecordField flight{29, 2, FieldKind::Integer};
constexpr RecordField alternate{31, 2, FieldKind::Integer};  // used when the flight time is blank or below 1
constexpr RecordField night{33, 2, FieldKind::Integer};
constexpr RecordField nightTakeoff{35, 1};  // "Y"
constexpr RecordField nightLanding{36, 1};  // "Y"
constexpr RecordField instrument{37, 2, FieldKind::Integer};
constexpr RecordField approach{39, 3};  // CAT ILS LOC NDB OTH RAD VFR VOR
constexpr RecordField unread42{42, 134};
// Overlays of the credit field.
constexpr RecordField creditMask{12, 4, FieldKind::Long};
constexpr RecordField pic1{11, 3};
constexpr RecordField pic2{14, 3};
}  // namespace log_leg
static_assert(layoutFits({log_leg::departure, log_leg::arrival, log_leg::unread9, log_leg::credit,
                          log_leg::unread17, log_leg::flight, log_leg::alternate, log_leg::night,
                          log_leg::nightTakeoff, log_leg::nightLanding, log_leg::instrument,
                          log_leg::approach, log_leg::unread42},
                         kLogRecordLength));

// True for a header record: "/" at bytes 9 and 12.
bool isHeaderRecord(std::span<const uint8_t> record);

// The header's date as the date search compares it: the numeric value of
// bytes 1-6 (their leading numeric part).
int32_t headerDate(std::span<const uint8_t> record);

// True when bytes 1-6 of the header are six digits.
bool headerDateIsDigits(std::span<const uint8_t> record);

// One aircraft's log as read: its whole records.
struct AircraftLog {
  std::string name;            // the file name, ID + ".DAT"
  std::vector<uint8_t> bytes;  // records 1..count, 175 bytes each
  size_t partBytes = 0;        // bytes after the last whole record (not read as a record)

  int32_t count() const { return static_cast<int32_t>(bytes.size() / kLogRecordLength); }
  std::span<const uint8_t> record(int32_t r) const {
    return std::span<const uint8_t>(bytes.data() + static_cast<size_t>(r - 1) * kLogRecordLength,
                                    kLogRecordLength);
  }
};

enum class LogOpen { Read, Missing, BadName };

// Reads the aircraft's log (the ID without blanks around it + ".DAT")
// through the file table, opened shared as fileNumber and closed again. A
// missing log is not created; an ID that cannot name a file inside the data
// folder reads nothing.
LogOpen readAircraftLog(FileTable& files, int fileNumber, std::string_view aircraftId, AircraftLog& log);

// The date search, comparing dates by their full year (log_dates.h).
// FIRSTSHEET: walking back from the end, the first header of the run of
// headers dated on or after `start` that reaches the end of the log; 1 when
// every header is; -1 when the last header lies before start or the log is
// empty. A start of 0 (blank) is on or before every date.
int32_t FIRSTSHEET(const AircraftLog& log, int32_t start);
// LASTSHEET: the last header dated on or before `end`; -1 when none.
int32_t LASTSHEET(const AircraftLog& log, int32_t end);

}  // namespace tavo::crew
