// What the trip analysis tests share: a folder with airports laid out along
// one meridian so that their great circle distances are known to the mile,
// a fleet that covers every way an aircraft can be chosen or refused, the
// performance data files built from the engine fixtures, and a key script
// whose marks find the screen as it stood when a given key was read.
//
// Airports (in order of city name, as the airport file keeps them), all on
// W 80 degrees except CITY; distances are from KAAA (N 40 00.0), due south:
//   KAAA  ALPHA FIELD   5000 ft, runway 8000
//   K100  GC 75 NM      trip distance 100 (with the 25 NM addition)
//   K115  GC 100 NM
//   K200  GC 175 NM     trip distance 200
//   K250  GC 250 NM     exactly 250: still the addition for short trips
//   K251  GC 251 NM     the addition for long trips
//   KB99  GC 74 NM      trip distance 99
//   CITY  CITY CENTER
// The fleet, in registration order:
//   N100  TJ200    pounds                    N500  BROKEN  a truncated file
//   N200  (blank)  no performance code       N600  NOTAXI  tj200 with no taxi fuel
//   N300  TJ200    gallons ("G"), reserve 200 N700, N800, N900  TJ200
//   N400  MISSING  no such file              N950  OLDER   tj200 in the older real format
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/apd_fixtures.h"
#include "engine/performance_file.h"
#include "engine/results_file.h"
#include "flight/flight_shell.h"
#include "flight/trip_analysis.h"
#include "screen_test_support.h"
#include "takeoff_screens_fixture.h"
#include "toolkit/context.h"

namespace tavo::flight_test {

inline std::string airport(const std::string& code, const std::string& city, const std::string& latitude,
                           const std::string& longitude, const std::string& elevation,
                           const std::string& runway) {
  return pad(code, 4) + pad(city, 24) + latitude + longitude + rightAligned(elevation, 5) +
         rightAligned(runway, 5) + "  5  2E" + std::string(19, ' ');
}

// A 200-byte aircraft record: registration, performance code, basic
// operating weight, maximum takeoff weight, reserve fuel and fuel unit.
inline std::string fleetRecord(const std::string& registration, const std::string& code, int bow, int mtow,
                               int reserve, char unit) {
  std::string rec = pad(registration, 8) + pad("TJ TEST", 15) + pad(code, 8) + " 6";
  rec +=
      rightAligned(std::to_string(bow), 6) + rightAligned("16500", 6) + rightAligned(std::to_string(mtow), 6);
  rec += rightAligned("11500", 6) + rightAligned("5500", 6) + rightAligned(std::to_string(reserve), 6);
  rec += rightAligned("14500", 6) + "  " + "     " + "N";
  rec += unit;
  return pad(rec, 200);
}

inline std::string fileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Keys to play, with marks: the screen seen at a mark is the screen as it
// stood when the key at that position was read (after every key before it).
struct KeyScript {
  std::vector<KeyWord> keys;
  KeyScript& operator<<(KeyWord k) {
    keys.push_back(k);
    return *this;
  }
  KeyScript& operator<<(const std::string& text) {
    for (unsigned char c : text) keys.push_back(static_cast<KeyWord>(c));
    return *this;
  }
  KeyScript& operator<<(const char* text) { return *this << std::string(text); }
  size_t mark() const { return keys.size(); }
};

class TripAnalysisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console.live = &ctx.screen;
    folder_.emplace("tavo_trip_analysis");
    openEmptyHelpLibrary(ctx);
    std::ofstream("AIRPORTS.DAT", std::ios::binary)
        << airport("KAAA", "ALPHA FIELD", "N 4000.0", "W 8000.0", "5000", "8000")
        << airport("CITY", "CITY CENTER", "N 4100.0", "W 7900.0", "100", "6000")
        << airport("K115", "GC 100 NM", "N 3820.0", "W 8000.0", "10", "7000")
        << airport("K200", "GC 175 NM", "N 3704.9", "W 8000.0", "10", "7000")
        << airport("K250", "GC 250 NM", "N 3550.0", "W 8000.0", "10", "7000")
        << airport("K251", "GC 251 NM", "N 3548.9", "W 8000.0", "10", "7000")
        << airport("KB99", "GC 74 NM", "N 3845.9", "W 8000.0", "10", "7000")
        << airport("K100", "GC 75 NM", "N 3844.9", "W 8000.0", "10", "7000");
    std::ofstream("AIRCRAFT.DAT", std::ios::binary) << fleetRecord("N100", "TJ200", 9100, 15800, 1200, 'L')
                                                    << fleetRecord("N200", "", 9100, 15800, 1200, 'L')
                                                    << fleetRecord("N300", "TJ200", 9100, 15800, 200, 'G')
                                                    << fleetRecord("N400", "MISSING", 9100, 15800, 1200, 'L')
                                                    << fleetRecord("N500", "BROKEN", 9100, 15800, 1200, 'L')
                                                    << fleetRecord("N600", "NOTAXI", 9100, 15800, 1200, 'L')
                                                    << fleetRecord("N700", "TJ200", 9200, 15800, 1000, 'L')
                                                    << fleetRecord("N800", "TJ200", 9300, 15800, 1000, 'L')
                                                    << fleetRecord("N900", "TJ200", 9400, 15800, 1000, 'L')
                                                    << fleetRecord("N950", "OLDER", 9400, 15800, 1000, 'L');
    const std::vector<uint8_t> tj200 = testing::apdFixtureBytes("tj200");
    writeBytes("TJ200.APD", tj200);
    writeBytes("BROKEN.APD", std::vector<uint8_t>(tj200.begin(), tj200.begin() + 60 * 50));
    writeBytes("OLDER.APD", testing::apdFixtureOlderBytes("tj200"));
    PerformanceData noTaxi = testing::loadApdFixture("tj200");
    noTaxi.header[9] = 0;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(writePerformanceData(noTaxi, bytes), "");
    writeBytes("NOTAXI.APD", bytes);
    program.formNumber = 42;
    ctx.fields.count = 3;
  }
  void TearDown() override {
    ctx.files.closeAll();
    folder_.reset();
  }

  // Runs one visit of the trip analysis of the choice (101 trip profiles,
  // 103 maximum range): a key for the introduction screen, then the script.
  // Every key must be read, and the field table and form number come back.
  void run(const KeyScript& script, int choice = 101) {
    first_ = console.seen.size() + 1;  // after the introduction's key
    program.selection = choice;
    program.analysisMode = choice == 103 ? 'M' : 'C';
    console.pushKey(kSpace);
    for (KeyWord k : script.keys) console.pushKey(k);
    tripAnalysisScreen(ctx, program);
    EXPECT_EQ(console.pendingKeys(), 0u) << "keys left unread";
    EXPECT_EQ(program.formNumber, 0);
    EXPECT_EQ(ctx.fields.count, 3);
  }

  // The screen when the key at the mark was read.
  const TextScreen& at(size_t mark) const { return console.seen.at(first_ + mark); }
  std::string row(size_t mark, int r) const { return SnapshotConsole::row(at(mark), r); }
  std::string cols(size_t mark, int r, int from, int length) const {
    return row(mark, r).substr(static_cast<size_t>(from - 1), static_cast<size_t>(length));
  }
  bool seen(const std::string& text) const {
    for (size_t i = first_; i < console.seen.size(); ++i)
      for (int r = 1; r <= kScreenRows; ++r)
        if (SnapshotConsole::row(console.seen[i], r).find(text) != std::string::npos) return true;
    return false;
  }

  // Leg 1 from one airport to another (Enter after each), then the key.
  static KeyScript leg(const std::string& from, const std::string& to, KeyWord end) {
    KeyScript s;
    s << from << kEnter << to << kEnter << end;
    return s;
  }

  std::optional<TestFolder> folder_;
  SnapshotConsole console;
  FixedClock clock{{2026, 1, 15}, 10 * 3600.0f};
  Context ctx{console, clock};
  FlightProgram program;
  size_t first_ = 0;
};

}  // namespace tavo::flight_test
