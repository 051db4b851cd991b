// flapcalc weightlimit run as a user would: the search of the weight
// limitations screen over the tj200 fixture, its output, and what it says to
// a command line or a file it cannot use.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/apd_fixtures.h"
#include "support/commands.h"

namespace tavo {
namespace {

namespace fs = std::filesystem;

using testing_support::ToolRun;

class FlapcalcWeightLimitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = fs::path(TAVO_BINARY_DIR) / "flapcalc";
    if (!fs::exists(tool_)) GTEST_SKIP() << "flapcalc is not built in " << TAVO_BINARY_DIR;
  }
  ToolRun run(const std::string& args) {
    return testing_support::runTool("'" + tool_.string() + "' weightlimit " + args);
  }
  static std::string fixture() {
    return "'" + std::string(TAVO_SOURCE_DIR) + "/tests/fixtures/apd/tj200.json'";
  }

  fs::path tool_;
};

TEST_F(FlapcalcWeightLimitTest, TheScreensSearchAndItsResult) {
  const struct {
    std::string args;
    const char* out;
  } cases[] = {
      // 68 F is 20 C: the runway-limited case of the engine tests.
      {fixture() + " 0 3500 68F",
       "maximum takeoff weight allowed 15250 lb\n"
       "weight found 15250 lb\n"
       "takeoff distance 3478 ft\n"
       "flap setting 20\n"
       "speed increase 0 %\n"
       "tries 5\n"
       "message \"\"\n"},
      // Flap 20 typed in degrees: its climb limit of 15,700 lb is the start
      // (3581 ft), 14,700 fits (3351), 15,200 ends it (3466).
      {fixture() + " 0 3500 20 20",
       "maximum takeoff weight allowed 15200 lb\n"
       "weight found 15200 lb\n"
       "takeoff distance 3466 ft\n"
       "flap setting 20\n"
       "speed increase 0 %\n"
       "tries 3\n"
       "message \"\"\n"},
  };
  for (const auto& c : cases) {
    const ToolRun r = run(c.args);
    EXPECT_EQ(r.status, 0) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
}

TEST_F(FlapcalcWeightLimitTest, AnAirportAboveTheChartsPrintsOnlyTheMessage) {
  const ToolRun r = run(fixture() + " 9000 12000 15");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "message \"CONSULT AIRCRAFT FLIGHT OPERATIONS MANUAL FOR TAKEOFFS ABOVE 8000ft ELEVATION\"\n");
}

TEST_F(FlapcalcWeightLimitTest, WhatItCannotUse) {
  const struct {
    std::string args;
    int status;
    const char* says;
  } cases[] = {
      {fixture() + " 0 3500", 2, "usage: flapcalc weightlimit"},
      {fixture() + " 0 3500 warm", 2, "usage: flapcalc weightlimit"},
      {fixture() + " 0 runway 20", 2, "usage: flapcalc weightlimit"},
      {fixture() + " 0 3500 20 10 20", 2, "usage: flapcalc weightlimit"},
      {"/nonexistent/TJ.APD 0 3500 20", 1, "flapcalc: /nonexistent/TJ.APD"},
      {"/tmp 0 3500 20", 1, "flapcalc: /tmp"},
  };
  for (const auto& c : cases) {
    const ToolRun r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
  }
}

}  // namespace
}  // namespace tavo
