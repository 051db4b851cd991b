// The leg rules that carry the logged times: HHMM fields, the alternate
// flight time, the credit mask in both forms, and what a group of legs
// gives a logbook line and its counters (LEGTIMES mode 1) or one record the
// record-by-record reports (modes 2-4).
#include "crew/leg_times.h"

#include <gtest/gtest.h>

#include "crew/extract.h"
#include "crew/report_lines.h"
#include "crew_fixture.h"

namespace tavo::crew::test {
namespace {

// One extract record, as the extraction writes it.
struct Rec {
  std::string date = "891206", aircraft = "N1", sheet = "100", crew = "JDS", leg = " 1";
  char slot = '1';
  int16_t flight = 100, alternate = kBlank, night = 0, instrument = 0;
  int32_t mask = 111011111;  // every credit to slot 1 but second in command and time only
  std::string pics;          // set: the older form with these two PIC IDs
  char nightTakeoff = 'N', nightLanding = 'N';
  std::string approach = "ILS";
};

std::string encode(const Rec& r) {
  std::string b(kExtractRecordLength, ' ');
  RecordWriter out(std::span<uint8_t>(reinterpret_cast<uint8_t*>(b.data()), b.size()));
  using namespace extract_field;
  out.text(date, r.date);
  out.text(aircraft, r.aircraft);
  out.text(sheet, r.sheet);
  out.text(crew, r.crew);
  out.text(leg, r.leg);
  out.byte(slot, static_cast<uint8_t>(r.slot));
  out.integer(flight, r.flight);
  out.integer(alternate, r.alternate);
  out.integer(night, r.night);
  out.integer(instrument, r.instrument);
  if (r.pics.empty()) {
    out.byte(format, kCreditMaskForm);
    out.longInteger(creditMask, r.mask);
  } else {
    out.text(credit, r.pics);
  }
  out.byte(nightTakeoff, static_cast<uint8_t>(r.nightTakeoff));
  out.byte(nightLanding, static_cast<uint8_t>(r.nightLanding));
  out.text(approach, r.approach);
  out.text(faaType, "TF400");
  return b;
}

Extract extractOf(const std::vector<Rec>& recs) {
  Extract e;
  for (const Rec& r : recs) {
    std::string b = encode(r);
    e.bytes.insert(e.bytes.end(), b.begin(), b.end());
  }
  return e;
}

std::span<const uint8_t> spanOf(const std::string& s) {
  return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// The logbook line of the group at record 1 (and the record after it).
struct Group {
  LogbookLine line;
  CounterTable counters;
  std::vector<std::string> notes;
  int32_t next = 1;
};
Group group(const std::vector<Rec>& recs, const std::string& id = "JDS", bool flightCrew = true,
            bool european = false) {
  Group g;
  Extract e = extractOf(recs);
  g.line = LEGTIMES(e, g.next, id, flightCrew, european, g.counters, g.notes);
  return g;
}

TEST(LegTimes, TimeFieldsAreHoursAndMinutesDigitsAndNothingElseCounts) {
  struct Case {
    int16_t stored;
    bool blank, bad;
    int32_t minutes;
  };
  const Case cases[] = {
      {8224, true, false, 0},     {130, false, false, 90},     {0, false, false, 0},  {59, false, false, 59},
      {2359, false, false, 1439}, {10000, false, false, 6000}, {199, false, true, 0}, {-5, false, true, 0},
      {9999, false, true, 0},     {60, false, true, 0},
  };
  for (const Case& c : cases) {
    LegTime t = legTime(c.stored);
    EXPECT_EQ(t.blank, c.blank) << c.stored;
    EXPECT_EQ(t.bad, c.bad) << c.stored;
    EXPECT_EQ(t.minutes, c.minutes) << c.stored;
  }
}

TEST(LegTimes, ABlankOrZeroFlightTimeTakesTheAlternateAndGarbageIsNamedNotCounted) {
  struct Case {
    int16_t flight, alternate;
    bool none;
    int32_t minutes;
    bool note;
  };
  const Case cases[] = {
      {130, kBlank, false, 90, false},  // the flight time
      {130, 45, false, 90, false},      // the flight time wins over an alternate
      {kBlank, 45, false, 45, false},   // blank: the alternate
      {0, 45, false, 45, false},        // below 1 with an alternate: the alternate
      {0, kBlank, false, 0, false},     // zero and no alternate: a flight time of zero
      {-5, 30, false, 30, false},       // below 1 with an alternate
      {-5, kBlank, true, 0, true},      // garbage with nothing to stand in
      {199, 30, true, 0, true},         // 1:99 is no time, and not below 1
      {9999, kBlank, true, 0, true},    {kBlank, 199, true, 0, true},  // a garbage alternate
      {kBlank, kBlank, true, 0, false},                                // no flight time at all
  };
  for (const Case& c : cases) {
    Rec r;
    r.flight = c.flight;
    r.alternate = c.alternate;
    std::vector<std::string> notes;
    std::string b = encode(r);
    LegTime t = flightTime(spanOf(b), notes);
    EXPECT_EQ(t.blank, c.none) << c.flight << " / " << c.alternate;
    EXPECT_EQ(t.minutes, c.minutes) << c.flight << " / " << c.alternate;
    EXPECT_EQ(!notes.empty(), c.note) << c.flight << " / " << c.alternate;
    if (c.note) {
      EXPECT_NE(notes[0].find("N1 12/06/89 logsheet 100 leg 1"), std::string::npos) << notes[0];
    }
  }
}

TEST(LegTimes, CreditMaskOfBothLegForms) {
  struct Case {
    Rec rec;
    const char* id;
    const char* mask;
  };
  Rec maskForm;
  maskForm.mask = 112011111;
  Rec shortMask;
  shortMask.mask = 12345;
  Rec oldPic;
  oldPic.pics = "JDSMKL";
  oldPic.slot = '2';
  Rec oldSic = oldPic;
  oldSic.pics = "JDSRTB";
  const Case cases[] = {
      {maskForm, "JDS", "112011111"},
      {shortMask, "JDS", "000012345"},  // left-padded with "0"
      {oldPic, "MKL", "220022222"},     // named as PIC: everything but SIC and time only
      {oldSic, "MKL", "002022222"},     // not named: SIC and the rest, no PIC
  };
  for (const Case& c : cases) EXPECT_EQ(legCreditMask(spanOf(encode(c.rec)), c.id), c.mask) << c.mask;
}

TEST(LegTimes, RouteShowsLegsNotCreditedAsStarsAndTheyAddNoTime) {
  struct Leg {
    const char* from;
    const char* to;
    int32_t mask;
  };
  auto build = [](const std::vector<Leg>& ls) {
    std::vector<Rec> recs;
    int n = 1;
    for (const Leg& l : ls) {
      Rec r;
      r.leg = " " + std::to_string(n++);
      r.mask = l.mask;
      r.flight = 100;
      recs.push_back(r);
    }
    Extract e = extractOf(recs);
    for (size_t i = 0; i < ls.size(); ++i) {
      RecordWriter out(std::span<uint8_t>(e.bytes.data() + i * kExtractRecordLength, kExtractRecordLength));
      out.text(extract_field::departure, ls[i].from);
      out.text(extract_field::arrival, ls[i].to);
    }
    return e;
  };
  struct Case {
    std::vector<Leg> legs;
    const char* route;
    int64_t total;
  };
  const Case cases[] = {
      {{{"KTEB", "KPDK", 111011111}, {"KPDK", "KASE", 111011111}, {"KASE", "KTEB", 111011111}},
       "KTEB/KPDK/KASE/KTEB",
       180},
      {{{"KTEB", "KPDK", 111011111}, {"KPDK", "KASE", 222022222}, {"KASE", "KTEB", 111011111}},
       "KTEB/KPDK/****/KTEB",
       120},
      {{{"KTEB", "KPDK", 222022222}, {"KPDK", "KASE", 111011111}, {"KASE", "KTEB", 111011111}},
       "****/KPDK/KASE/KTEB",
       120},
  };
  for (const Case& c : cases) {
    Extract e = build(c.legs);
    CounterTable counters;
    std::vector<std::string> notes;
    int32_t r = 1;
    LogbookLine line = LEGTIMES(e, r, "JDS", true, false, counters, notes);
    EXPECT_EQ(line.route, c.route);
    EXPECT_EQ(line.total, c.total) << c.route;
    EXPECT_EQ(r, 4);
    EXPECT_TRUE(line.credited);
    EXPECT_EQ(counters.at(17, 1), 1);  // one flight duty day per group
  }
  // A route reaching 43 characters takes no more arrivals.
  std::vector<Leg> many(12, Leg{"KTEB", "KBOS", 111011111});
  Extract e = build(many);
  CounterTable counters;
  std::vector<std::string> notes;
  int32_t r = 1;
  LogbookLine line = LEGTIMES(e, r, "JDS", true, false, counters, notes);
  EXPECT_EQ(line.route.size(), 44u);  // KTEB + 8 x /KBOS reaches 44 > 43
  EXPECT_EQ(line.total, 12 * 60);     // every leg still counts
}

TEST(LegTimes, SumsInMinutesCarryIntoHours) {
  Rec a, b;
  a.flight = 50;
  b.flight = 20;
  b.leg = " 2";
  Group g = group({a, b});
  EXPECT_EQ(g.line.total, 70);
  EXPECT_EQ(hoursText(g.line.total), "1:10");
  EXPECT_EQ(hoursText(g.line.day), "1:10");
}

TEST(LegTimes, LegsAreNightDayOrDayNightByTheirTimesAndMarks) {
  struct Case {
    int16_t flight, night;
    char takeoff, landing;
    int counter;  // 15 night, 14 day, 18 day/night
  };
  const Case cases[] = {
      {100, 100, 'N', 'N', 15},  // all of it at night
      {100, 0, 'Y', 'Y', 15},    // both marks at night
      {100, 0, 'N', 'N', 14},
      {130, 30, 'N', 'Y', 18},
  };
  for (const Case& c : cases) {
    Rec r;
    r.flight = c.flight;
    r.night = c.night;
    r.nightTakeoff = c.takeoff;
    r.nightLanding = c.landing;
    Group g = group({r});
    for (int k : {14, 15, 18})
      EXPECT_EQ(g.counters.at(k, 1), k == c.counter ? 1 : 0) << c.flight << "/" << c.night;
    EXPECT_EQ(g.line.night + g.line.day, g.line.total);
  }
}

TEST(LegTimes, NightTakeoffsAndLandingsGoToTheSlotsCreditedWithThem) {
  Rec r;
  r.night = 100;
  r.nightTakeoff = 'Y';
  r.nightLanding = 'Y';
  r.mask = 112012111;  // slot 1 takes off, slot 2 lands
  Rec other = r;
  other.crew = "RTB";
  other.slot = '2';
  Group jds = group({r});
  Group rtb = group({other}, "RTB");
  EXPECT_EQ(jds.counters.at(19, 1), 1);
  EXPECT_EQ(jds.counters.at(20, 1), 0);
  EXPECT_EQ(jds.counters.at(13, 1), 0);
  EXPECT_EQ(rtb.counters.at(19, 1), 0);
  EXPECT_EQ(rtb.counters.at(20, 1), 1);
  EXPECT_EQ(rtb.counters.at(13, 1), 1);  // the landing
}

TEST(LegTimes, PilotInCommandAndSecondInCommandInBothForms) {
  // Credit mask: slot 1 PIC, slot 2 SIC.
  Rec pic;
  pic.mask = 112011111;
  Rec sic = pic;
  sic.crew = "MKL";
  sic.slot = '2';
  EXPECT_EQ(group({pic}).line.pic, 60);
  EXPECT_EQ(group({pic}).line.sic, 0);
  EXPECT_EQ(group({sic}, "MKL").line.pic, 0);
  EXPECT_EQ(group({sic}, "MKL").line.sic, 60);
  // Older form: PIC time to the two named, SIC to the others; every
  // crewmember of the logsheet gets the landings, instrument time and
  // approaches.
  Rec oldPic;
  oldPic.pics = "JDSMKL";
  oldPic.instrument = 30;
  Rec oldSic = oldPic;
  oldSic.crew = "RTB";
  oldSic.slot = '3';
  Group a = group({oldPic});
  Group b = group({oldSic}, "RTB");
  EXPECT_EQ(a.line.pic, 60);
  EXPECT_EQ(a.line.sic, 0);
  EXPECT_EQ(b.line.pic, 0);
  EXPECT_EQ(b.line.sic, 60);
  for (const Group* g : {&a, &b}) {
    EXPECT_EQ(g->line.instrument, 30);
    EXPECT_EQ(g->counters.at(13, 1), 1);
    EXPECT_EQ(g->counters.at(2, 1), 1);  // ILS
  }
}

TEST(LegTimes, ApproachesCountByTypeWithBlankAndUnknownAsVfr) {
  std::vector<Rec> legs;
  int n = 1;
  for (const char* type : {"ILS", "   ", "ABC", "VFR", "VOR", "CAT", "NDB"}) {
    Rec r;
    r.leg = " " + std::to_string(n++);
    r.approach = type;
    legs.push_back(r);
  }
  Group g = group(legs);
  const int64_t expected[9] = {0, 1 /*CAT*/, 1 /*ILS*/, 0, 1 /*NDB*/, 0, 0, 3 /*VFR*/, 1 /*VOR*/};
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(g.counters.at(k, 1), expected[k]) << kApproachTypes[k - 1];
}

TEST(LegTimes, TimeOnlyAndNonFlightCrewGetTimeButNoCredits) {
  Rec timeOnly;
  timeOnly.mask = 111111111;  // position 4 names the slot
  timeOnly.night = 30;
  Rec credited = timeOnly;
  credited.mask = 111011111;
  for (const auto& [g, what] : {std::pair{group({timeOnly}), "time only"},
                                std::pair{group({credited}, "JDS", false), "not flight crew"}}) {
    EXPECT_EQ(g.line.total, 60) << what;
    EXPECT_EQ(g.line.night, 30) << what;
    EXPECT_EQ(g.line.day, 30) << what;
    EXPECT_EQ(g.line.pic, 0) << what;
    EXPECT_EQ(g.counters.at(13, 1), 0) << what;
    EXPECT_EQ(g.counters.at(2, 1), 0) << what;
  }
}

TEST(LegTimes, EuropeanStyleMakesEveryRecordALine) {
  Rec a, b;
  b.leg = " 2";
  Group g = group({a, b}, "JDS", true, true);
  EXPECT_EQ(g.next, 2);
  EXPECT_EQ(g.line.total, 60);
}

TEST(LegTimes, GarbageTimesAreLeftOutOfTheLineAndNamed) {
  Rec a, b, c;
  a.flight = 199;
  b.leg = " 2";
  b.night = -5;
  c.leg = " 3";
  c.instrument = 9999;
  Group g = group({a, b, c});
  EXPECT_EQ(g.line.total, 120);  // legs 2 and 3
  EXPECT_EQ(g.line.night, 0);
  EXPECT_EQ(g.line.instrument, 0);
  ASSERT_EQ(g.notes.size(), 3u);
  EXPECT_NE(g.notes[0].find("flight time 199"), std::string::npos) << g.notes[0];
  EXPECT_NE(g.notes[1].find("night time -5"), std::string::npos) << g.notes[1];
  EXPECT_NE(g.notes[2].find("instrument time 9999"), std::string::npos) << g.notes[2];
}

TEST(LegTimes, RecordFormsGiveOneStatusWithSicWinning) {
  struct Case {
    int32_t mask;
    char takeoff, landing;
    const char* approach;
    char status;
    int dayTakeoffs, nightTakeoffs, dayLandings, nightLandings, approaches;
  };
  const Case cases[] = {
      {111011111, 'N', 'N', "ILS", 'S', 1, 0, 1, 0, 1},  // PIC and SIC both: SIC
      {110011111, 'Y', 'N', "ILS", 'P', 0, 1, 1, 0, 1},
      {110010111, 'N', 'N', "VFR", 'P', 1, 0, 0, 0, 0},  // the takeoff but not the landing; VFR not counted
      {110011111, 'N', 'Y', "ABC", 'P', 1, 0, 0, 1, 0},  // an unknown type is VFR
      {111111111, 'N', 'N', "ILS", 0, 0, 0, 0, 0, 0},    // time only: no status
      {222022222, 'N', 'N', "ILS", 0, 0, 0, 0, 0, 0},    // not credited
  };
  for (const Case& c : cases) {
    Rec r;
    r.mask = c.mask;
    r.nightTakeoff = c.takeoff;
    r.nightLanding = c.landing;
    r.approach = c.approach;
    r.instrument = 20;
    std::vector<std::string> notes;
    RecordTimes t = recordTimes(spanOf(encode(r)), "JDS", notes);
    EXPECT_EQ(t.status, c.status) << c.mask;
    EXPECT_EQ(t.time, c.status ? 60 : 0) << c.mask;
    EXPECT_EQ(t.dayTakeoffs, c.dayTakeoffs) << c.mask;
    EXPECT_EQ(t.nightTakeoffs, c.nightTakeoffs) << c.mask;
    EXPECT_EQ(t.dayLandings, c.dayLandings) << c.mask;
    EXPECT_EQ(t.nightLandings, c.nightLandings) << c.mask;
    EXPECT_EQ(t.approaches, c.approaches) << c.mask;
    EXPECT_EQ(t.instrument, c.status ? 20 : 0) << c.mask;
  }
}

}  // namespace
}  // namespace tavo::crew::test
