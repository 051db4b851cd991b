// Fixture aircraft for the engine tests: performance data files built from
// the readable sources in tests/fixtures/apd/ by the library's own source
// reader and file writer, then read back from the bytes as a program would.
//   tj200        complete aircraft, takeoff kind 1, flaps 10 and 20; cruise
//                fuel flow without data high up at heavy weights (step climbs)
//   tj200_speed  kind 1 with two speed-increase tables (code 21)
//   tj200_speed1 kind 1 with one speed-increase table (code 11)
//   tj300        kind 2, Fahrenheit charts, weights in tens of pounds
//   tj310        kind 3 (threshold and supplemental chart B)
//   tj400        kind 4 (supplemental distance chart)
//   tj500        kind 5 (elevation limit 2000 ft)
//   tj600        kind 6
// Any of them as a file in the older real format: apdFixtureOlderBytes.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/apd_source.h"
#include "engine/conversion.h"
#include "engine/performance_file.h"

namespace tavo::testing {

inline std::string apdFixtureSource(const std::string& name) {
  std::ifstream in(std::string(TAVO_SOURCE_DIR) + "/tests/fixtures/apd/" + name + ".json");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The fixture as the bytes of an .APD file.
inline std::vector<uint8_t> apdFixtureBytes(const std::string& name) {
  PerformanceData data;
  std::string error = apdFromSource(apdFixtureSource(name), data);
  EXPECT_EQ(error, "") << name;
  std::vector<uint8_t> bytes;
  error = writePerformanceData(data, bytes);
  EXPECT_EQ(error, "") << name;
  return bytes;
}

// The fixture as a file of the older kind: its reals in the older format,
// not yet marked as converted.
inline std::vector<uint8_t> apdFixtureOlderBytes(const std::string& name) {
  std::vector<uint8_t> bytes = apdFixtureBytes(name);
  EXPECT_EQ(toOlderFormat(bytes), "") << name;
  return bytes;
}

// The fixture as a program sees it after opening the file.
inline PerformanceData loadApdFixture(const std::string& name) {
  PerformanceData data;
  std::string error = readPerformanceData(apdFixtureBytes(name), data);
  EXPECT_EQ(error, "") << name;
  return data;
}

}  // namespace tavo::testing
