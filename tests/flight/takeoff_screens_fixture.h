// What the tests of the two takeoff screens share: a folder with a small
// fleet whose aircraft cover every way an aircraft can be chosen or refused,
// their performance data files built from the engine fixtures, a few
// airports, and the screens of a visit that a test looks for.
//
// The fleet, in registration order:
//   N100  TJ200   max 15800  kind 1, flaps 10 and 20 (file maximum 16000)
//   N200  (blank code)
//   N300  TJ200   max 0      the file's maximum 16000 applies
//   N400  TJSPD   max 17000  kind 1 with two speed-increase tables
//   N500  MISSING            no such file
//   N600  BROKEN             a truncated file
//   N700  OLDER              tj200 with its reals in the older format
//   N800  ../TJ200           not a plain file name
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/apd_fixtures.h"
#include "flight/flight_shell.h"
#include "screen_test_support.h"
#include "screen_visit_fixture.h"
#include "toolkit/context.h"

namespace tavo::flight_test {

// n presses of Down from the top of the list: the (n+1)-th aircraft.
inline std::vector<KeyWord> down(int n) {
  return std::vector<KeyWord>(static_cast<size_t>(n), kDown);
}

inline std::string rightAligned(const std::string& s, size_t w) {
  return std::string(w > s.size() ? w - s.size() : 0, ' ') + s;
}

// A 200-byte aircraft record: registration, type, performance code, the
// maximum takeoff weight (bytes 46-51, right-aligned), the rest blank.
inline std::string aircraftRecord(const std::string& registration, const std::string& code, int maxTakeoff) {
  std::string rec = pad(registration, 8) + pad("TJ TEST", 15) + pad(code, 8) + " 6";
  rec += rightAligned("9000", 6) + rightAligned("16500", 6) + rightAligned(std::to_string(maxTakeoff), 6);
  return pad(rec, 200);
}

// An 80-byte airport record with its elevation and longest runway texts.
inline std::string airportRecord(const std::string& code, const std::string& city,
                                 const std::string& elevation, const std::string& runway) {
  return pad(code, 4) + pad(city, 24) + "N 4000.0W 7400.0" + rightAligned(elevation, 5) +
         rightAligned(runway, 5) + "  5  2E" + std::string(19, ' ');
}

inline void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class TakeoffScreensTest : public ScreenVisitTest {
 protected:
  TakeoffScreensTest() : ScreenVisitTest("tavo_takeoff_screens") {}
  void SetUp() override {
    ScreenVisitTest::SetUp();
    std::ofstream("AIRCRAFT.DAT", std::ios::binary)
        << aircraftRecord("N100", "TJ200", 15800) << aircraftRecord("N200", "", 16000)
        << aircraftRecord("N300", "TJ200", 0) << aircraftRecord("N400", "TJSPD", 17000)
        << aircraftRecord("N500", "MISSING", 16000) << aircraftRecord("N600", "BROKEN", 16000)
        << aircraftRecord("N700", "OLDER", 0) << aircraftRecord("N800", "../TJ200", 16000);
    const std::vector<uint8_t> tj200 = testing::apdFixtureBytes("tj200");
    writeBytes("TJ200.APD", tj200);
    writeBytes("TJSPD.APD", testing::apdFixtureBytes("tj200_speed"));
    writeBytes("BROKEN.APD", std::vector<uint8_t>(tj200.begin(), tj200.begin() + 60 * 50));
    writeBytes("OLDER.APD", testing::apdFixtureOlderBytes("tj200"));
    // In order of city name, as the airport file keeps them.
    std::ofstream("AIRPORTS.DAT", std::ios::binary)
        << airportRecord("KHIG", "HIGH PLATEAU", "9000", "12000")
        << airportRecord("KLOW", "LOW FIELD", "0", "3500") << airportRecord("KNOR", "NO RUNWAY", "0", "")
        << airportRecord("KSEA", "SEA LEVEL", "0", "9000");
  }

  // The screens on which a calculation's closing lines waited for a key.
  std::vector<TextScreen> results() const {
    std::vector<TextScreen> out;
    for (const TextScreen& s : console.seen)
      if (cols(s, 20, 7, 20) == "Hit ENTER to enter n") out.push_back(s);
    return out;
  }
  // The first screen seen with the text in row r.
  std::optional<TextScreen> firstWith(int r, const std::string& text) const {
    for (const TextScreen& s : console.seen)
      if (SnapshotConsole::row(s, r).find(text) != std::string::npos) return s;
    return std::nullopt;
  }
};

}  // namespace tavo::flight_test
