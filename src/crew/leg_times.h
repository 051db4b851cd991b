// LEGTIMES: the time and credit rules of the flight legs, shared by the
// logbook (a group of legs becomes one logbook line, mode 1) and the
// record-by-record reports (time in aircraft, insurance and recent flight
// experience: modes 2, 3 and 4, one extract record each).
//
// Times: every 2-byte time field is read as HHMM digits (130 is 1:30) and
// summed in minutes, so sums carry minutes over 60 into hours. 8224 (two
// blanks) is blank. A value that is not hours and minutes (negative, or
// minutes of 60 or more, such as 199 or 9999) is never counted as a time:
// the leg is named in a note and the value is left out.
//
// Flight time: the leg's flight time; its alternate time when the flight
// time is blank, or below 1 while the alternate is not blank. A leg with
// neither has no flight time.
//
// Credit: nine positions, each naming the crew slot credited: 1-2 pilot in
// command, 3 second in command, 4 time only, 5 night takeoff, 6 landing, 7-8
// instrument time and leg, 9 the approach. Legs of the credit-mask form carry
// it; for legs of the older form it is built from the slot and the leg's two
// pilot-in-command IDs.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavo::crew {

struct Extract;

// A time field read as HHMM.
struct LegTime {
  int32_t minutes = 0;
  bool blank = false;  // the field holds 8224
  bool bad = false;    // not hours and minutes: negative, or minutes of 60 or more
};
LegTime legTime(int16_t stored);

// The flight time of an extract record by the rule above, in minutes; blank
// when the leg has none (neither flight time nor alternate, or the one to
// use is not hours and minutes, which is named in `notes`).
LegTime flightTime(std::span<const uint8_t> record, std::vector<std::string>& notes);

// The approach table, in the order of the logbook's approach counters 1-8.
inline constexpr std::array<std::string_view, 8> kApproachTypes = {"CAT", "ILS", "LOC", "NDB",
                                                                   "OTH", "RAD", "VFR", "VOR"};
// The approach's entry 1-8; a blank type, or one not in the table, is VFR (7).
int approachEntry(std::string_view type);
constexpr int kVfrEntry = 7;

// The credit mask of an extract record for the crewmember (9 characters).
std::string legCreditMask(std::span<const uint8_t> record, std::string_view crewId);

// The counter table of a crewmember: 4-byte counters indexed (0-20, 0-20).
// The logbook uses (1..6, 0) for the period totals in minutes (day, night,
// instrument, PIC, SIC, total), (1..8, 1) for the approaches by type and
// (13..20, 1) for landings, day, night and instrument legs, flight duty
// days, day/night legs, night takeoffs and night landings.
struct CounterTable {
  std::array<std::array<int64_t, 21>, 21> values{};
  int64_t& at(int i, int j) { return values[static_cast<size_t>(i)][static_cast<size_t>(j)]; }
  int64_t at(int i, int j) const { return values[static_cast<size_t>(i)][static_cast<size_t>(j)]; }
};

// One logbook line: a group of consecutive extract records of one aircraft,
// date, logsheet and crewmember (one record in European date style).
struct LogbookLine {
  bool credited = false;  // at least one leg was credited: the line is printed
  std::string date;       // YYMMDD digits of the logsheet
  std::string route;      // "KTEB/KPDK/KTEB", "****" for a leg not credited to the crewmember
  int64_t day = 0, night = 0, instrument = 0, pic = 0, sic = 0, total = 0;  // minutes
  std::string faaType;
  std::string aircraft;  // 8 characters
};

// LEGTIMES mode 1: the group starting at record r (1-based); r is left on
// the first record after the group. flightCrew is false for a crewmember
// whose CREW record says "N" (time only, no credits). Adds to the counter
// table's leg counters; the period totals are the caller's. Values left out
// are named in `notes`.
LogbookLine LEGTIMES(const Extract& extract, int32_t& r, std::string_view crewId, bool flightCrew,
                     bool european, CounterTable& counters, std::vector<std::string>& notes);

// What one extract record gives the crewmember in the record-by-record
// forms (modes 2, 3, 4): the crewmember counts as flight crew.
struct RecordTimes {
  char status = 0;         // 'P' pilot in command, 'S' second in command (wins when both), 0 neither
  int32_t time = 0;        // the time of that status (T), minutes
  int32_t flight = 0;      // the leg's flight time, day and night (z)
  int32_t night = 0;       // C
  int32_t instrument = 0;  // A: the instrument time when position 7 or 8 is the slot
  int approaches = 0;      // 1 when position 9 is the slot and the approach is not VFR
  int dayTakeoffs = 0, nightTakeoffs = 0, dayLandings = 0, nightLandings = 0;
};
RecordTimes recordTimes(std::span<const uint8_t> record, std::string_view crewId,
                        std::vector<std::string>& notes);

// Where a note about a leg points: "N401TV 12/04/89 logsheet 4103 leg 1".
std::string legPlace(std::span<const uint8_t> record);

}  // namespace tavo::crew
