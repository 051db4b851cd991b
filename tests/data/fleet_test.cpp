// The demo fleet: the performance sources build clean charts whose takeoff
// answers are plausible, and the aircraft and settings files written from the
// readable sources open as the programs read them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "common/config.h"
#include "crew/log_dates.h"
#include "engine/apd_check.h"
#include "engine/apd_source.h"
#include "engine/engine_sink.h"
#include "engine/flapanal.h"
#include "engine/takeoff.h"
#include "fleettool/fleet_records.h"
#include "tables/aircraft.h"
#include "tables/table_fixture.h"

namespace tavo::fleet {
namespace {

// Reads the whole file in binary mode, so the bytes arrive unchanged on every platform. A file
// that cannot be opened gives an empty string and no error here; the caller's own check has to
// report it.
std::string source(const std::string& relative) {
  std::ifstream in(std::string(TAVO_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One row per aircraft type. The code is also the name of the JSON source under data/aircraft, so
// a new row needs a file of the same name.
struct DemoType {
  const char* code;
  int kind;
  float maxTakeoffWeight;
  int shortest, longest;  // plausible balanced field lengths at that weight, sea level ISA, feet
};
const DemoType kTypes[] = {
    {"TFJ400", 1, 16300, 3000, 5500},
    {"TFJ700", 2, 23500, 3500, 6500},
    {"TFT90", 6, 12500, 2500, 5000},
};

TEST(DemoFleet, PerformanceSourcesBuildCleanChartsWithPlausibleTakeoffs) {
  std::set<int> kinds;
  for (const DemoType& t : kTypes) {
    PerformanceData data;
    // The return value is the error text, empty on success. ASSERT leaves the whole test, so after
    // a source that fails to build, the remaining types are not tried.
    ASSERT_EQ(apdFromSource(source(std::string("data/aircraft/") + t.code + ".json"), data), "") << t.code;
    // Each finding is a non-fatal failure, so one run lists all the faults of a chart and still
    // goes on to the takeoff checks.
    for (const ApdFinding& f : checkPerformanceData(data))
      ADD_FAILURE() << t.code << " " << f.where << ": " << f.what;
    kinds.insert(data.takeoff.kind());
    EXPECT_EQ(data.takeoff.kind(), t.kind) << t.code;

    NullSink sink;
    // The query carries both input and answer: TOD writes the message and the distance back into
    // it, which is why each computation below gets a fresh one.
    TakeoffQuery q;
    q.takeoffWeight = t.maxTakeoffWeight;
    q.temperature = 15;
    TOD(data, q, sink);
    EXPECT_EQ(q.message, "") << t.code;
    EXPECT_GE(q.distance, t.shortest) << t.code;
    EXPECT_LE(q.distance, t.longest) << t.code;

    // Hot and high needs more runway, and the climb limit comes down.
    TakeoffQuery hot = q;
    hot = TakeoffQuery{};
    // Both queries use the same reduced weight, 13855 for the TFJ400 (16300 * 0.85), so a longer
    // distance can come only from the elevation and the temperature.
    hot.takeoffWeight = t.maxTakeoffWeight * 0.85f;
    hot.elevation = 5000;
    hot.temperature = 30;
    TOD(data, hot, sink);
    TakeoffQuery cool;
    cool.takeoffWeight = t.maxTakeoffWeight * 0.85f;
    cool.temperature = 15;
    TOD(data, cool, sink);
    EXPECT_EQ(hot.message, "") << t.code;
    EXPECT_GT(hot.distance, cool.distance) << t.code;

    // No weight is given here. TOD then answers with the limiting weight in takeoffWeight, which
    // at this elevation and temperature must fall below the type's maximum.
    TakeoffQuery limit;
    limit.elevation = 6000;
    limit.temperature = 40;
    TOD(data, limit, sink);
    EXPECT_GT(limit.takeoffWeight, 0) << t.code;
    EXPECT_LT(limit.takeoffWeight, t.maxTakeoffWeight) << t.code;
  }
  EXPECT_EQ(kinds.size(), 3u);  // three different kinds of takeoff data
}

TEST(DemoFleet, HeavyAircraftCannotCruiseAtTheTopAltitudes) {
  // At the heaviest weight the top rows hold no data, so a heavy aircraft
  // starts lower and climbs in steps as it burns fuel.
  for (const DemoType& t : kTypes) {
    PerformanceData data;
    ASSERT_EQ(apdFromSource(source(std::string("data/aircraft/") + t.code + ".json"), data), "");
    const MatrixGroup& cruise = data.groups[2];  // high speed true airspeed
    // Counts the altitude rows in use. The first row counts even at altitude 0, while a later 0
    // ends the list: altitudes 0, 5000, 10000, 0 give 3 rows, so the top row has index 2. The
    // limit of 20 ends the count for a full table.
    int rows = 0;
    while (rows < 20 && (rows == 0 || cruise.altitudes[rows] != 0)) ++rows;
    // Column 0 is the heaviest weight and column 4 the lightest; a value of zero or less means no
    // data. The next check looks one row further down, so the chart must hold at least two
    // altitudes.
    EXPECT_LE(cruise.matrices[0][rows - 1][0], 0.0f) << t.code << ": heaviest weight at the top altitude";
    EXPECT_GT(cruise.matrices[0][rows - 2][4], 0.0f) << t.code << ": lightest weight near the top";
  }
}

// Trip and maximum range profiles of each type from Teterboro with four
// passengers: the computation runs through without errors and gives figures
// in the class of the aircraft.
TEST(DemoFleet, ProfilesRunCleanWithPlausibleFigures) {
  // One row serves both modes below: tripDistance is used only in mode 'C', the range bounds only
  // in mode 'M'.
  struct Case {
    const char* code;
    float flightLevel, reserve, tripDistance, maxFuel, mtow;
    float rangeLow, rangeHigh;  // maximum range, nautical miles
  };
  const Case cases[] = {
      {"TFJ400", 410, 1200, 650, 5400, 16300, 900, 1800},
      {"TFJ700", 430, 1600, 1200, 8200, 23500, 1200, 2500},
      {"TFT90", 250, 800, 450, 3600, 12500, 800, 1600},
  };
  // Drops the displayed lines. Errors are still caught, because the test looks for them in the
  // result records.
  struct QuietSink : EngineSink {
    void showLine(std::string_view) override {}
  };
  for (const Case& c : cases) {
    PerformanceData data;
    ASSERT_EQ(apdFromSource(source(std::string("data/aircraft/") + c.code + ".json"), data), "");
    // Mode 'C' flies a fixed trip to a named destination. Mode 'M' leaves the destination blank
    // and the distance 0, and the range comes back as a result.
    for (char mode : {'C', 'M'}) {
      TripTables trip;
      TripLeg& leg = trip.legs[0];
      leg.departureCode = "KTEB";
      leg.departureName = "TETERBORO";
      leg.destinationCode = mode == 'C' ? "KPDK" : "";
      leg.destinationName = mode == 'C' ? "ATLANTA/DEKALB PEACHTREE" : "";
      leg.distance = mode == 'C' ? c.tripDistance : 0;
      leg.flightLevel = c.flightLevel;
      leg.passengers = 4;
      leg.freight = 100;
      leg.fieldElevation = 9;
      leg.longestRunway = 7000;
      leg.isaTemperature = 15;
      leg.takeoffTemperature = 25;
      trip.legsCount = 1;
      AircraftEntry& a = trip.aircraft[0];
      a.name = c.code;
      a.taxiFuel = 150;
      a.taxiTime = 10;
      a.reserveFuel = c.reserve;
      // Only a pointer is stored, so data must outlive the FLAPANAL call. It is declared outside
      // the mode loop and serves both modes.
      a.performance = &data;
      // The list is closed by an entry named "END" after the last aircraft; aircraftCount does not
      // include it.
      trip.aircraft[1].name = "END";
      trip.aircraftCount = 1;
      QuietSink sink;
      FlapanalOptions options;
      options.modeLetter = mode;
      FlapanalOutcome out = FLAPANAL(trip, options, sink, {});
      int aircraftRecords = 0;
      for (const ResultBytes& b : out.results.records) {
        // Results come as encoded bytes and are decoded into a variant. A message record of any
        // kind fails the test, an aircraft record is checked against the limits, and other kinds
        // are passed over.
        ResultRecord r;
        ASSERT_TRUE(decodeResult(b, r));
        if (const auto* m = std::get_if<ResultMessage>(&r))
          ADD_FAILURE() << c.code << " " << mode << ": " << m->text;
        if (const auto* ar = std::get_if<AircraftResult>(&r)) {
          ++aircraftRecords;
          EXPECT_LE(ar->isaTakeoffWeight, c.mtow) << c.code << " " << mode;
          EXPECT_LE(ar->blockFuel, c.maxFuel) << c.code << " " << mode;
          EXPECT_GT(ar->isaTakeoffDistance, 0) << c.code << " " << mode;
          if (mode == 'M') {
            EXPECT_GE(ar->isaRange, c.rangeLow) << c.code;
            EXPECT_LE(ar->isaRange, c.rangeHigh) << c.code;
          }
        }
      }
      // Without this count, a run that produced no aircraft record would pass, since the checks in
      // the loop would never execute.
      EXPECT_EQ(aircraftRecords, 1) << c.code << " " << mode;
    }
  }
}

// The fixture supplies ctx, console and writeFile, so the files built here are opened by the same
// table routines that the programs use.
struct FleetFilesTest : test::TableFixture {};

TEST_F(FleetFilesTest, AircraftFileOpensWithOneRecordPerAircraftInRegistrationOrder) {
  std::string error;
  std::string bytes = aircraftFile(source("data/fleet/aircraft.json"), error);
  ASSERT_NE(bytes, "") << error;
  writeFile("AIRCRAFT.DAT", bytes);
  TableSlot slot;
  ACOPEN(ctx, slot, 9);
  EXPECT_EQ(slot.def.listHeight, 6);
  std::vector<std::string> regs;
  int withoutCode = 0;
  // Records are 200 bytes long, and a zero first byte ends them. The registration fills bytes 0 to
  // 7 and the type code bytes 23 to 30, so the second record's code starts at byte 223.
  for (size_t i = 0; i + 200 <= bytes.size() && bytes[i] != 0; i += 200) {
    regs.push_back(bytes.substr(i, 8));
    if (bytes.substr(i + 23, 8) == std::string(8, ' ')) ++withoutCode;
  }
  // Equal neighbours would pass this check; duplicate registrations are refused earlier, when
  // aircraftFile builds the bytes.
  EXPECT_TRUE(std::is_sorted(regs.begin(), regs.end()));
  EXPECT_EQ(withoutCode, 1);
}

TEST_F(FleetFilesTest, CrewTablesOpenAndFindTheirMembers) {
  std::string data, index, error;
  ASSERT_TRUE(crewFiles(source("data/crew/crew.json"), data, index, error)) << error;
  writeFile("CREW.DAT", data);
  writeFile("CREW.IDX", index);
  std::string types = aircraftTypesFile(source("data/crew/atypes.json"), error);
  ASSERT_NE(types, "") << error;
  writeFile("ATYPES.DAT", types);

  TableSlots slots(true);
  openCrewTable(ctx, slots, 3, 4, 4, 5);
  EXPECT_EQ(console.text().find("Reading codes"), std::string::npos);  // the index was good as written
  EXPECT_EQ(tableCount(ctx, slots[4]), 4);
  // INDEXFIND gives the record number that readRecord takes, and 0 when the code is not in the
  // index, as the "XYZ" lookup below shows.
  std::vector<uint8_t> rec = readRecord(ctx, slots[4], INDEXFIND(ctx, slots[4], "JDS"));
  std::string r(rec.begin(), rec.end());
  EXPECT_EQ(r.substr(3, 25), "SANDERS, JOHN D.         ");
  EXPECT_EQ(r.substr(180, 8), " 7570:30");  // total hours as the hours entry keeps them
  EXPECT_EQ(r.substr(236, 8), " 1/ 1/90");  // balance date as the date entry keeps it
  EXPECT_EQ(INDEXFIND(ctx, slots[4], "XYZ"), 0);

  openCrewTable(ctx, slots, 6, 6, 3, 7);
  EXPECT_EQ(tableCount(ctx, slots[3]), 4);
  // Every type of the demo fleet is there under the code its aircraft carry.
  for (const char* code : {"TFJ400  ", "TFJ700  ", "TFT90   "})
    EXPECT_NE(types.find(code), std::string::npos) << code;

  // Member times: one 70-byte record per type, of types the table knows.
  std::vector<std::pair<std::string, std::string>> times;
  ASSERT_TRUE(memberTimesFiles(source("data/crew/crew.json"), times, error)) << error;
  ASSERT_FALSE(times.empty());
  for (const auto& [name, bytes] : times) {
    // The file name is the three-character member code followed by a fixed ending, so a member JDS
    // would have JDSTYP2.DAT.
    EXPECT_EQ(name.substr(3), "TYP2.DAT");
    EXPECT_NE(index.find(name.substr(0, 3)), std::string::npos) << name;
    ASSERT_EQ(bytes.size() % 70, 0u) << name;
    for (size_t at = 0; at < bytes.size(); at += 70) {
      // Compares the first 8 bytes of the time record with the first 8 of each 100-byte type
      // record. Stepping by whole records keeps a chance match inside another field from counting.
      bool known = false;
      for (size_t t = 0; t + 100 <= types.size(); t += 100)
        known = known || types.compare(t, 8, bytes, at, 8) == 0;
      EXPECT_TRUE(known) << name << ": type " << bytes.substr(at, 8);
    }
  }
}

// The demo logs as the crew reports read them: each aircraft's logsheets in
// date order, a header (recognised by "/" at bytes 9 and 12) followed by as
// many legs as it says, crew of the CREW table, and credit masks that name
// only crew slots in use.
TEST(FleetRecords, DemoLogsHoldConsistentLogsheets) {
  std::vector<std::pair<std::string, std::string>> files;
  std::string error;
  ASSERT_TRUE(logFiles(source("data/logs/logs.json"), files, error, CalendarDate{2026, 12, 24})) << error;
  std::string crewData, crewIndex, aircraft = aircraftFile(source("data/fleet/aircraft.json"), error);
  ASSERT_TRUE(crewFiles(source("data/crew/crew.json"), crewData, crewIndex, error));
  ASSERT_FALSE(files.empty());
  // Reads a little-endian 16-bit number. The casts to uint8_t matter where char is signed: without
  // them a low byte of 0x80 or more would sign-extend and overwrite the high byte.
  auto i16 = [](const std::string& r, size_t at) {
    return static_cast<int16_t>(static_cast<uint8_t>(r[at]) | (static_cast<uint8_t>(r[at + 1]) << 8));
  };
  for (const auto& [name, bytes] : files) {
    // Drops the four-character extension, then pads the registration to its 8-byte field. The
    // blanks keep "N1" from matching the start of "N12".
    std::string id = name.substr(0, name.size() - 4);
    EXPECT_NE(aircraft.find((id + "        ").substr(0, 8)), std::string::npos)
        << name << " is not in the fleet";
    ASSERT_EQ(bytes.size() % 175, 0u) << name;
    int32_t lastDate = 0;
    // There is no step in the loop head: the body moves on by a header and its legs, so a header
    // with 3 legs advances 700 bytes. A wrong leg count would land on a record that is not a
    // header, and the ASSERT below stops there.
    for (size_t at = 0; at < bytes.size();) {
      std::string h = bytes.substr(at, 175);
      ASSERT_TRUE(h[8] == '/' && h[11] == '/') << name << " record " << at / 175 + 1 << " is not a header";
      EXPECT_EQ(static_cast<uint8_t>(h[174]), 0xFF);
      // In date order by the full year: the 1999 logsheets before the 2000 ones.
      int32_t date = crew::fullDate(std::stoi(h.substr(0, 6)));
      // Equal dates are allowed, so an aircraft may have several logsheets for one day.
      EXPECT_GE(date, lastDate) << name;
      lastDate = date;
      // The number is year, month, day and the text is month/day/year: "991224" belongs with
      // "12/24/99".
      EXPECT_EQ(h.substr(0, 6), h.substr(12, 2) + h.substr(6, 2) + h.substr(9, 2))
          << "date number and text differ";
      std::set<char> slots;
      // The six crew codes stand 10 bytes apart, from byte 21 for slot 1 to byte 71 for slot 6. A
      // blank code is an unused slot, and credit digits may not name it.
      for (int k = 1; k <= 6; ++k) {
        std::string crewId = h.substr(10 * k + 11, 3);
        if (crewId == "   ") continue;
        slots.insert(static_cast<char>('0' + k));
        EXPECT_NE(crewIndex.find(crewId), std::string::npos)
            << name << ": " << crewId << " is not a crewmember";
      }
      int legs = i16(h, 19);  // 0 for a standby day
      ASSERT_GE(legs, 0);
      ASSERT_LE(legs, 20);
      for (int l = 1; l <= legs; ++l) {
        std::string leg = bytes.substr(at + 175 * l, 175);
        // The file size is a multiple of 175, so a leg missing at the end shows up as an empty
        // string. Stopping at the first one keeps substr from being called with a start beyond the
        // end, which would throw.
        ASSERT_EQ(leg.size(), 175u);
        EXPECT_FALSE(leg[8] == '/' && leg[11] == '/') << name << ": a leg that reads as a header";
        // The credit mask is a 32-bit little-endian number whose decimal digits are the slots. The
        // top byte is shifted as unsigned so that it cannot overflow a signed int.
        int32_t mask =
            static_cast<int32_t>(static_cast<uint8_t>(leg[11]) | (static_cast<uint8_t>(leg[12]) << 8) |
                                 (static_cast<uint8_t>(leg[13]) << 16) |
                                 (static_cast<uint32_t>(static_cast<uint8_t>(leg[14])) << 24));
        std::string digits = std::to_string(mask);
        // Restores the leading zeros that the number lost: 20300 becomes "000020300", which
        // credits slots 2 and 3. The min keeps the unsigned subtraction from wrapping when there
        // are ten digits.
        digits = std::string(9 - std::min<size_t>(9, digits.size()), '0') + digits;
        for (char c : digits) EXPECT_TRUE(c == '0' || slots.count(c)) << name << ": credit " << digits;
        int flight = i16(leg, 28);
        EXPECT_GT(flight, 0);
        // The flight time is hours * 100 + minutes: 130 is 1:30, while 175 would fail because its
        // minutes are 75.
        EXPECT_LT(flight % 100, 60);
      }
      at += 175 * (legs + 1);
    }
  }
}

TEST(FleetRecords, FaultsInTheSourcesAreNamed) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Each message is only a fragment that the error must contain, so the wording around it can
  // change. A fault must also leave the returned file empty, not partly built.
  const Case cases[] = {
      {"[]", "must be an object"},
      {"{", "not valid JSON"},
      {R"({"aircraft": [{"type": "X"}]})", "aircraft[0].registration is missing"},
      {R"({"aircraft": [{"registration": "N123456789"}]})", "is wider than its 8 characters"},
      {R"({"aircraft": [{"registration": "A", "seats": 123}]})", "aircraft[0].seats \"123\" is wider"},
      {R"({"aircraft": [{"registration": "A", "seats": -1}]})", "whole number"},
      {R"({"aircraft": [{"registration": "A", "fuelUnit": "P"}]})", "must be one of GL"},
      {R"({"aircraft": [{"registration": "A"}, {"registration": "A"}]})", "is there twice"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(aircraftFile(c.json, error), "") << c.json;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  struct CrewCase {
    const char* json;
    const char* message;
  };
  const CrewCase crewCases[] = {
      {R"({"crewmembers": [{"name": "X"}]})", "crewmembers[0].id is missing"},
      {R"({"crewmembers": [{"id": "A", "total": "12:75"}]})", "is not hours as h:mm"},
      {R"({"crewmembers": [{"id": "A", "birthDate": "13/01/60"}]})", "is not a date"},
      {R"({"crewmembers": [{"id": "A", "birthDate": "1/01/1960"}]})", "two-digit year"},
      {R"({"crewmembers": [{"id": "A", "flightCrew": "X"}]})", "must be one of YN"},
      {R"({"crewmembers": [{"id": "A", "shoeSize": "9"}]})", "is not a crewmember field"},
      {R"({"crewmembers": [{"id": "A"}, {"id": "A"}]})", "is there twice"},
  };
  for (const CrewCase& c : crewCases) {
    std::string data, index, error;
    EXPECT_FALSE(crewFiles(c.json, data, index, error)) << c.json;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // Log files are named after the registration, so one with path characters is refused. The credit
  // must give all nine digits, zeros included; "12" is too short.
  const CrewCase logCases[] = {
      {R"({"logs": [{"aircraft": "../ETC", "logsheets": []}]})", "must be a registration"},
      {R"({"logs": [{"aircraft": "N1", "logsheets": [{"date": "1/2/3/4"}]}]})", "is not a date"},
      {R"({"logs": [{"aircraft": "N1", "logsheets": [{"date": "1/2/90", "legs": [{"credit": "12"}]}]}]})",
       "nine crew slot digits"},
      {R"({"logs": [{"aircraft": "N1", "logsheets": [{"date": "1/2/90", "legs": [{"credit": "111111111",
          "approach": "GPS"}]}]}]})",
       "approach must be"},
  };
  for (const CrewCase& c : logCases) {
    std::vector<std::pair<std::string, std::string>> files;
    std::string error;
    EXPECT_FALSE(logFiles(c.json, files, error)) << c.json;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(companyFile(R"({"tempUnit": "K"})", error), "");
  EXPECT_NE(error.find("tempUnit must be one of CF"), std::string::npos) << error;
}

TEST(FleetRecords, CompanyFileHoldsTheSettingsWhereTheProgramsReadThem) {
  std::string error;
  std::string bytes = companyFile(source("data/company/company.json"), error);
  // 15 records of 80 bytes, 1200 in all. This has to be an ASSERT, because the two readers below
  // get bare pointers with no length.
  ASSERT_EQ(bytes.size(), 15u * 80) << error;
  Config config;
  applyGeneralSettings(config, reinterpret_cast<const uint8_t*>(bytes.data()));
  // The flight settings start at byte 160, the third 80-byte record; the general settings are read
  // from the first.
  applyFlightSettings(config, reinterpret_cast<const uint8_t*>(bytes.data()) + 160);
  EXPECT_EQ(config.companyName, "TAVO DEMO FLIGHT DEPARTMENT");
  EXPECT_EQ(config.networkMode, "");
  EXPECT_EQ(config.logAirportChanges, "N");
  EXPECT_EQ(config.addMilesShort, 25);
  EXPECT_EQ(config.addMilesLong, 40);
  EXPECT_EQ(config.tempUnit, "F");
  EXPECT_EQ(config.defaultPower, "2");
}

}  // namespace
}  // namespace tavo::fleet
