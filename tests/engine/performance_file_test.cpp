#include "engine/performance_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "engine/apd_fixtures.h"
#include "engine/interpolation.h"
#include "engine/takeoff.h"
#include "platform/bytes.h"

namespace tavo {
namespace {

using testing::apdFixtureBytes;
using testing::loadApdFixture;

uint8_t* record(std::vector<uint8_t>& bytes, int n) {
  return bytes.data() + static_cast<size_t>(n - 1) * kApdRecordLength;
}

TEST(PerformanceFileTest, RecordLayout) {
  std::vector<uint8_t> bytes = apdFixtureBytes("tj200");
  // Header: reals 1-10, then the marker in bytes 58-60.
  EXPECT_FLOAT_EQ(getSingle(record(bytes, 1) + 4), 16000);  // maximum takeoff weight
  EXPECT_FLOAT_EQ(getSingle(record(bytes, 1) + 20), 9000);  // basic operating weight
  EXPECT_FLOAT_EQ(getSingle(record(bytes, 1) + 36), 150);   // taxi fuel
  EXPECT_EQ(getText(record(bytes, 1) + 57, 3), "MBF");
  // Cruise fuel flow, normal power: axis records 214, 215, rows from 216.
  EXPECT_EQ(getInt16(record(bytes, 214)), 160);
  EXPECT_EQ(getText(record(bytes, 214) + 40, 20), "FUEL FLOW NORMAL    ");
  EXPECT_EQ(getInt16(record(bytes, 215) + 2), 100);
  EXPECT_FLOAT_EQ(getSingle(record(bytes, 216) + 4), 1850 - 26 * 5 + 55 * 4);
  // Climb schedule 1: fuel rows follow the time rows at 24.
  EXPECT_FLOAT_EQ(getSingle(record(bytes, 25)), 120);
  // Takeoff area: data code, flap count and the first flap block at 404 + 4.
  EXPECT_EQ(getInt16(record(bytes, 405)), 1);
  EXPECT_EQ(getInt16(record(bytes, 406) + 4), 8000);
  EXPECT_EQ(getInt16(record(bytes, 407)), 2);
  EXPECT_EQ(getInt16(record(bytes, 407) + 2), 4);
  EXPECT_EQ(getInt16(record(bytes, 408)), 10);     // flap angle
  EXPECT_EQ(getInt16(record(bytes, 409)), 6);      // climb limit: 6 rows
  EXPECT_EQ(getInt16(record(bytes, 409) + 2), 5);  // of 5 columns
}

TEST(PerformanceFileTest, WriteReadWriteGivesTheSameBytes) {
  for (const char* name : {"tj200", "tj200_speed", "tj300", "tj310", "tj400", "tj500", "tj600"}) {
    std::vector<uint8_t> bytes = apdFixtureBytes(name);
    PerformanceData data;
    ASSERT_EQ(readPerformanceData(bytes, data), "") << name;
    std::vector<uint8_t> again;
    ASSERT_EQ(writePerformanceData(data, again), "") << name;
    EXPECT_EQ(again, bytes) << name;
  }
}

TEST(PerformanceFileTest, EmptyAndNewFiles) {
  PerformanceData data;
  EXPECT_EQ(readPerformanceData({}, data), "");
  EXPECT_EQ(data.takeoff.code, 0);
  EXPECT_FALSE(data.hasFlightAnalysisData());
  // Record 1 entirely NUL: zero header values, nothing to convert.
  std::vector<uint8_t> bytes = apdFixtureBytes("tj200");
  std::memset(record(bytes, 1), 0, kApdRecordLength);
  ASSERT_EQ(readPerformanceData(bytes, data), "");
  EXPECT_EQ(data.basicOperatingWeight(), 0);
  EXPECT_EQ(data.maxTakeoffWeight(), 0);
  EXPECT_TRUE(data.hasFlightAnalysisData());
  // A file holding the matrices only: no takeoff data.
  bytes.resize(404 * kApdRecordLength);
  ASSERT_EQ(readPerformanceData(bytes, data), "");
  EXPECT_EQ(data.takeoff.code, 0);
  // A data code outside 1..29 (three speed-increase tables) is no takeoff
  // data: the file reads, the aircraft is refused and TOD says so.
  bytes = apdFixtureBytes("tj200");
  putInt16(record(bytes, 405), 31);
  ASSERT_EQ(readPerformanceData(bytes, data), "");
  EXPECT_FALSE(data.hasFlightAnalysisData());
  TakeoffQuery q;
  q.takeoffWeight = 14000;
  q.temperature = 20;
  NullSink none;
  TOD(data, q, none);
  EXPECT_EQ(q.message, "NO TAKEOFF DATA AVAILABLE FOR THIS AIRCRAFT.");
  // A missing file reads as an empty one.
  NullSink sink;
  EXPECT_EQ(loadPerformanceFile("/nonexistent/NOPE.APD", data, sink), "");
  EXPECT_FALSE(data.hasFlightAnalysisData());
}

// Each damage gives an error for the aircraft, never a crash or a read
// outside the file.
TEST(PerformanceFileTest, DamagedFilesGiveAnError) {
  struct Case {
    const char* name;
    void (*damage)(std::vector<uint8_t>&);
    const char* error;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  static float badReal;
  badReal = nan;
  const Case cases[] = {
      {"cut in the matrices", [](std::vector<uint8_t>& b) { b.resize(200 * kApdRecordLength); },
       "PERFORMANCE DATA FILE IS TRUNCATED AT RECORD 201"},
      {"cut in a flap block", [](std::vector<uint8_t>& b) { b.resize(420 * kApdRecordLength + 13); },
       "PERFORMANCE DATA FILE IS TRUNCATED AT RECORD 421"},
      {"cut after the takeoff code", [](std::vector<uint8_t>& b) { b.resize(405 * kApdRecordLength); },
       "PERFORMANCE DATA FILE IS TRUNCATED AT RECORD 406"},
      {"NaN in a chart cell", [](std::vector<uint8_t>& b) { putSingle(record(b, 216) + 4, badReal); },
       "PERFORMANCE DATA FILE HAS AN INVALID VALUE IN RECORD 216"},
      {"infinite header value",
       [](std::vector<uint8_t>& b) { putSingle(record(b, 1) + 8, std::numeric_limits<float>::infinity()); },
       "PERFORMANCE DATA FILE HAS AN INVALID VALUE IN RECORD 1"},
      {"eleven flap settings", [](std::vector<uint8_t>& b) { putInt16(record(b, 407), 11); },
       "PERFORMANCE DATA FILE HAS 11 FLAP SETTINGS (AT MOST 10)"},
      {"negative flap count", [](std::vector<uint8_t>& b) { putInt16(record(b, 407), -1); },
       "PERFORMANCE DATA FILE HAS -1 FLAP SETTINGS (AT MOST 10)"},
      {"flap offset beyond the file", [](std::vector<uint8_t>& b) { putInt16(record(b, 407) + 4, 3000); },
       "FLAP SETTING 2 STARTS BEYOND THE END OF THE PERFORMANCE DATA FILE"},
      {"flap offset zero", [](std::vector<uint8_t>& b) { putInt16(record(b, 407) + 2, 0); },
       "FLAP SETTING 1 STARTS BEYOND THE END OF THE PERFORMANCE DATA FILE"},
      {"36 climb-limit rows", [](std::vector<uint8_t>& b) { putInt16(record(b, 409), 36); },
       "TAKEOFF CHART AT RECORD 409 IS LARGER THAN THE TAKEOFF MATRIX"},
      {"31 climb-limit columns", [](std::vector<uint8_t>& b) { putInt16(record(b, 409) + 2, 31); },
       "TAKEOFF CHART AT RECORD 409 IS LARGER THAN THE TAKEOFF MATRIX"},
      {"negative chart count", [](std::vector<uint8_t>& b) { putInt16(record(b, 409), -5); },
       "TAKEOFF CHART AT RECORD 409 IS LARGER THAN THE TAKEOFF MATRIX"},
      {"reals still in the older format",
       [](std::vector<uint8_t>& b) { std::memcpy(record(b, 1) + 57, "XYZ", 3); },
       "PERFORMANCE DATA FILE IS NOT CONVERTED"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = apdFixtureBytes("tj200");
    c.damage(bytes);
    PerformanceData data;
    EXPECT_EQ(readPerformanceData(bytes, data), c.error) << c.name;
  }
  // NaN where no lookup reads (beyond the row count) is harmless.
  std::vector<uint8_t> bytes = apdFixtureBytes("tj200");
  putSingle(record(bytes, 216 + 15), nan);
  PerformanceData data;
  EXPECT_EQ(readPerformanceData(bytes, data), "");
}

TEST(PerformanceFileTest, ZeroAndNegativeAxesOnlyMakeLookupsFail) {
  std::vector<uint8_t> bytes = apdFixtureBytes("tj200");
  std::memset(record(bytes, 2), 0, 30);  // climb 1 weights all zero
  for (int k = 0; k < 20; ++k) putInt16(record(bytes, 149) + 2 * k, static_cast<int16_t>(-10 * k));
  PerformanceData data;
  ASSERT_EQ(readPerformanceData(bytes, data), "");
  CurrentMatrix m;
  ASSERT_TRUE(MATLOAD(m, data, kClimbAxis1, 4));
  float a = 100, v = 0;
  int err = 0;
  MATLOOK(m, 140, a, v, err);
  EXPECT_TRUE(err == 5 || err == 7) << err;
  ASSERT_TRUE(MATLOAD(m, data, cruiseSpeedAxis(2), cruiseSpeedAxis(2) + 2));
  a = 100;
  MATLOOK(m, 140, a, v, err);  // any code, but no crash and a finite value
  EXPECT_TRUE(std::isfinite(v));
}

// Random damage to a file never crashes the reader or the computations on
// what it accepts (run under the sanitizers by the test script).
TEST(PerformanceFileTest, RandomDamageNeverCrashes) {
  const std::vector<uint8_t> good = apdFixtureBytes("tj200_speed");
  std::mt19937 random(20261223);
  NullSink sink;
  int accepted = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> bytes = good;
    int flips = 1 + static_cast<int>(random() % 8);
    for (int f = 0; f < flips; ++f) {
      // Mostly the takeoff area, where counts and offsets live.
      size_t at = random() % 4 == 0
                      ? random() % bytes.size()
                      : 404 * kApdRecordLength + random() % (bytes.size() - 404 * kApdRecordLength);
      bytes[at] = static_cast<uint8_t>(random());
    }
    if (random() % 5 == 0) bytes.resize(random() % bytes.size());
    PerformanceData data;
    if (!readPerformanceData(bytes, data).empty()) continue;
    ++accepted;
    for (float weight : {0.0f, 14000.0f})
      for (float temperature : {15.0f, 300.0f}) {
        TakeoffQuery q;
        q.takeoffWeight = weight;
        q.temperature = temperature;
        q.elevation = 1000;
        q.maxGross = 17000;
        TOD(data, q, sink);
        EXPECT_TRUE(q.distance > 0 || !q.message.empty() || weight == 0 || temperature == 300);
      }
  }
  EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace tavo
