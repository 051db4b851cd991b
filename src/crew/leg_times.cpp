/*
 * Turns raw extract records into minutes and credits. LEGTIMES and recordTimes both get the credit
 * mask from legCreditMask, the flight, night and instrument values from legValues, and then credit
 * the positions that equal the record's slot. LEGTIMES sums a run of records and moves the
 * caller's index past it; recordTimes judges a single record. Values that are not hours and
 * minutes count as nothing and are named in the caller's notes.
 */
#include "crew/leg_times.h"

#include <string>

#include "crew/aircraft_log.h"
#include "crew/extract.h"
#include "crew/report_lines.h"
#include "platform/text.h"

namespace tavo::crew {

namespace {

using namespace extract_field;

// The times of one leg as the rules take them.
struct LegValues {
  bool hasFlight = false;  // a flight time (or its alternate) to count
  int32_t z = 0;           // flight minutes
  int32_t n = 0;           // night minutes (0 when blank or not above 0)
  // Kept unjudged, bad flag included: instrumentMinutes names a bad value only when the mask
  // credits instrument time, so other legs give no note.
  LegTime instrument;
};

void badTime(std::vector<std::string>& notes, std::span<const uint8_t> rec, const char* what,
             int16_t stored) {
  notes.push_back(legPlace(rec) + ": " + what + " " + std::to_string(stored) +
                  " is not hours and minutes; left out");
}

LegValues legValues(std::span<const uint8_t> rec, std::vector<std::string>& notes) {
  RecordReader in(rec);
  LegValues v;
  const LegTime f = flightTime(rec, notes);
  v.hasFlight = !f.blank;
  v.z = f.minutes;
  const int16_t nightStored = in.integer(night);
  const LegTime nt = legTime(nightStored);
  if (nt.bad) {
    badTime(notes, rec, "the night time", nightStored);
  } else if (!nt.blank && nt.minutes > 0) {
    v.n = nt.minutes;
  }
  // Without the hasFlight test, a leg with no flight time would be named here too, because its z
  // is 0.
  if (v.n > v.z && v.hasFlight)
    notes.push_back(legPlace(rec) + ": the night time is more than the flight time");
  v.instrument = legTime(in.integer(instrument));
  return v;
}

// The instrument minutes credited: the instrument time when it is there and
// above 0 (a bad value is named and left out).
int32_t instrumentMinutes(const LegValues& v, std::span<const uint8_t> rec, std::vector<std::string>& notes) {
  if (v.instrument.bad) {
    badTime(notes, rec, "the instrument time", RecordReader(rec).integer(instrument));
    return 0;
  }
  return !v.instrument.blank && v.instrument.minutes > 0 ? v.instrument.minutes : 0;
}

bool inGroup(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  // Aircraft, date, logsheet and crewmember: bytes 1-22.
  return std::equal(a.begin(), a.begin() + 22, b.begin());
}

}  // namespace

LegTime legTime(int16_t stored) {
  LegTime t;
  // Blank is tested first because 8224 would otherwise pass as 82:24, which is 4944 minutes.
  if (stored == kBlankTime) {
    t.blank = true;
  } else if (stored < 0 || stored % 100 >= 60) {
    t.bad = true;
  } else {
    t.minutes = stored / 100 * 60 + stored % 100;
  }
  return t;
}

LegTime flightTime(std::span<const uint8_t> rec, std::vector<std::string>& notes) {
  RecordReader in(rec);
  const int16_t flightStored = in.integer(flight), alternateStored = in.integer(alternate);
  const LegTime f = legTime(flightStored), a = legTime(alternateStored);
  LegTime none;
  none.blank = true;
  // The alternate stands in for a blank flight time, and for one below 1
  // when the alternate is there.
  if (f.blank ? !a.blank : (flightStored < 1 && !a.blank)) {
    // A flight time of 0 with an alternate of 130 gives 90 minutes. A negative flight time is
    // replaced the same way, without a note.
    if (!a.bad) return a;
    badTime(notes, rec, "the alternate flight time", alternateStored);
    return none;
  }
  // A value such as 199 is not below 1, so the alternate is not tried and the leg ends with no
  // flight time.
  if (f.bad) {
    badTime(notes, rec, "the flight time", flightStored);
    return none;
  }
  return f;
}

int approachEntry(std::string_view type) {
  for (size_t k = 0; k < kApproachTypes.size(); ++k)
    if (type == kApproachTypes[k]) return static_cast<int>(k + 1);
  return kVfrEntry;
}

std::string legCreditMask(std::span<const uint8_t> record, std::string_view crewId) {
  RecordReader in(record);
  const uint8_t s = in.byte(slot);
  if (in.byte(format) == kCreditMaskForm) {
    // The mask is stored as a number and loses its leading zeros: 1011111 is padded to 001011111
    // so that the positions line up again.
    std::string digits = std::to_string(in.longInteger(extract_field::creditMask));
    if (digits.size() < 9) digits.insert(0, 9 - digits.size(), '0');
    return digits.substr(digits.size() - 9);
  }
  // The older form starts with the slot in all nine positions and strikes out what is not earned.
  // For slot 1 a listed pilot in command gets 110011111 and anyone else 001011111.
  std::string mask(9, static_cast<char>(s));
  mask[3] = '0';
  std::string id(crewId.substr(0, 3));
  if (id == in.text(pic1) || id == in.text(pic2)) {
    mask[2] = '0';
  } else {
    mask[0] = mask[1] = '0';
  }
  return mask;
}

std::string legPlace(std::span<const uint8_t> rec) {
  RecordReader in(rec);
  std::string d = in.text(date);
  return trimBlanks(in.text(aircraft)) + " " + d.substr(2, 2) + "/" + d.substr(4, 2) + "/" + d.substr(0, 2) +
         " logsheet " + trimBlanks(in.text(sheet)) + " leg " + trimBlanks(in.text(leg));
}

// Needs r within 1 to the record count, since the record is read before any test. At least one
// record is consumed, so a caller's loop moves on.
LogbookLine LEGTIMES(const Extract& extract, int32_t& r, std::string_view crewId, bool flightCrew,
                     bool european, CounterTable& counters, std::vector<std::string>& notes) {
  const int32_t n = extract.count();
  const std::span<const uint8_t> first = extract.record(r);
  LogbookLine line;
  line.date = RecordReader(first).text(date);
  line.aircraft = RecordReader(first).text(aircraft);
  bool firstLeg = true;
  do {
    const std::span<const uint8_t> rec = extract.record(r);
    RecordReader in(rec);
    const std::string mask = legCreditMask(rec, crewId);
    const char s = static_cast<char>(in.byte(slot));
    const bool credited = mask.find(s) != std::string::npos;
    if (in.byte(format) == kCreditMaskForm && !credited && flightCrew) {
      if (line.route.size() < 43) line.route += firstLeg ? "****/" : "/****";
    } else {
      if (firstLeg) {
        line.route += trimBlanks(in.text(departure));
        firstLeg = false;
      }
      if (line.route.size() < 43) line.route += "/" + trimBlanks(in.text(arrival));
      line.faaType = in.text(faaType);
      const LegValues v = legValues(rec, notes);
      if (mask[3] != s && flightCrew) {
        const int32_t inst = (mask[6] == s || mask[7] == s) ? instrumentMinutes(v, rec, notes) : 0;
        if (inst > 0) {
          line.instrument += inst;
          ++counters.at(16, 1);
        }
        line.night += v.n;
        // Without a flight time the subtraction would turn 30 night minutes into -30 day minutes.
        if (v.hasFlight) line.day += v.z - v.n;
        const bool bothNight = in.byte(nightTakeoff) == 'Y' && in.byte(nightLanding) == 'Y';
        // For a 60 minute leg, 60 night minutes make a night leg, 0 a day leg and 20 a day/night
        // leg. Two "Y" flags make it a night leg whatever the minutes say.
        if (bothNight || (v.n > 0 && v.z - v.n < 1)) {
          ++counters.at(15, 1);
        } else if (v.z > 0 && v.n < 1) {
          ++counters.at(14, 1);
        } else if (v.z - v.n > 0 && v.n > 0) {
          ++counters.at(18, 1);
        }
        if (mask[4] == s && in.byte(nightTakeoff) == 'Y') ++counters.at(19, 1);
        if (mask[5] == s && in.byte(nightLanding) == 'Y') ++counters.at(20, 1);
        // The older form can hold the slot in both positions 1 and 2; one joined test keeps the
        // time from being added twice.
        if (mask[0] == s || mask[1] == s) line.pic += v.z;
        if (mask[2] == s) line.sic += v.z;
        if (mask[5] == s) ++counters.at(13, 1);
        line.total += v.z;
        if (mask[8] == s) ++counters.at(approachEntry(in.text(approach)), 1);
      } else {
        line.night += v.n;
        if (v.hasFlight) line.day += v.z - v.n;
        line.total += v.z;
      }
    }
    // Stepping before the test leaves r on the next group, and r <= n must come first so that no
    // record past the end is read.
    ++r;
  } while (!european && r <= n && inGroup(first, extract.record(r)));
  ++counters.at(17, 1);
  line.credited = !firstLeg;
  return line;
}

RecordTimes recordTimes(std::span<const uint8_t> rec, std::string_view crewId,
                        std::vector<std::string>& notes) {
  RecordReader in(rec);
  RecordTimes t;
  const std::string mask = legCreditMask(rec, crewId);
  const char s = static_cast<char>(in.byte(slot));
  if (in.byte(format) == kCreditMaskForm && mask.find(s) == std::string::npos) return t;
  const LegValues v = legValues(rec, notes);
  t.flight = v.z;
  t.night = v.n;
  if (mask[3] == s) return t;  // time only: no status
  const int32_t pic = (mask[0] == s || mask[1] == s) ? v.z : 0;
  const int32_t sic = mask[2] == s ? v.z : 0;
  // The status rests on minutes, not on the mask alone: a credited leg with no flight time returns
  // as neither, without instrument time, approach, takeoff or landing.
  if (sic > 0) {
    t.status = 'S';
    t.time = sic;
  } else if (pic > 0) {
    t.status = 'P';
    t.time = pic;
  } else {
    return t;
  }
  if (mask[6] == s || mask[7] == s) t.instrument = instrumentMinutes(v, rec, notes);
  if (mask[8] == s && approachEntry(in.text(approach)) != kVfrEntry) t.approaches = 1;
  if (mask[4] == s) (in.byte(nightTakeoff) == 'Y' ? t.nightTakeoffs : t.dayTakeoffs) = 1;
  if (mask[5] == s) (in.byte(nightLanding) == 'Y' ? t.nightLandings : t.dayLandings) = 1;
  return t;
}

}  // namespace tavo::crew
