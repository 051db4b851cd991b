#include "engine/interpolation.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "engine/apd_fixtures.h"

namespace tavo {
namespace {

// A current matrix from weights (heaviest first), altitudes and rows.
CurrentMatrix matrix(std::vector<float> weights, std::vector<float> altitudes,
                     std::vector<std::vector<float>> rows) {
  CurrentMatrix m;
  m.nx = static_cast<int>(weights.size());
  m.ny = static_cast<int>(altitudes.size());
  for (int k = 1; k <= m.nx; ++k) m.X[k] = weights[k - 1];
  for (int i = 1; i <= m.ny; ++i) {
    m.Y[i] = altitudes[i - 1];
    for (int k = 1; k <= m.nx; ++k) m.Z[i][k] = rows[i - 1][k - 1];
  }
  return m;
}

// Value = weight + 10 x altitude over weights 150, 130, 110 and altitudes
// 10, 20, 30: every interpolation and extrapolation is exact.
CurrentMatrix planeMatrix() {
  return matrix({150, 130, 110}, {10, 20, 30}, {{250, 230, 210}, {350, 330, 310}, {450, 430, 410}});
}

struct LookupCase {
  const char* name;
  float weight;
  float altitude;
  float value;
  int error;
  float altitudeAfter;
};

TEST(MatlookTest, InterpolatesExtrapolatesAndClamps) {
  const LookupCase cases[] = {
      {"inside", 140, 15, 290, 0, 15},
      {"exact column weight", 130, 25, 380, 0, 25},
      {"exact lightest weight (XSPOT = nx)", 110, 20, 310, 0, 20},
      {"heavier than the heaviest: along 150-130", 160, 20, 360, 2, 20},
      {"lighter than the lightest: along 130-110", 100, 20, 300, 1, 20},
      {"below the lowest row", 140, 0, 240, 3, 10},
      {"above the highest row", 140, 45, 440, 4, 30},
  };
  for (const auto& c : cases) {
    CurrentMatrix m = planeMatrix();
    float a = c.altitude, v = -1;
    int err = -1;
    MATLOOK(m, c.weight, a, v, err);
    EXPECT_FLOAT_EQ(v, c.value) << c.name;
    EXPECT_EQ(err, c.error) << c.name;
    EXPECT_FLOAT_EQ(a, c.altitudeAfter) << c.name;
  }
}

TEST(MatlookTest, ErrorsWithoutValue) {
  struct Case {
    const char* name;
    CurrentMatrix m;
    float weight, altitude;
    int error;
  };
  const Case cases[] = {
      {"two equal weights", matrix({150, 150}, {10, 20}, {{1, 2}, {3, 4}}), 140, 15, 5},
      {"a single column", matrix({150}, {10, 20}, {{1}, {3}}), 140, 15, 5},
      {"all-zero axes", CurrentMatrix{}, 140, 15, 5},
      // A damaged altitude axis repeating 30 around a row without data.
      {"equal altitudes", matrix({150, 130}, {10, 30, 20, 30}, {{1, 1}, {2, 2}, {0, 0}, {4, 4}}), 150, 25, 6},
      {"no data at or below", matrix({150, 130}, {10, 20}, {{0, 5}, {6, 7}}), 150, 10, 7},
      {"right column without data below", matrix({150, 130}, {10, 20}, {{5, 0}, {6, 7}}), 140, 10, 7},
  };
  for (auto c : cases) {
    float a = c.altitude, v = -1;
    int err = -1;
    MATLOOK(c.m, c.weight, a, v, err);
    EXPECT_EQ(err, c.error) << c.name;
    EXPECT_EQ(v, 0) << c.name;
  }
}

TEST(MatlookTest, LeftColumnWithoutDataAboveLowersTheAltitude) {
  // The heavy column has no data above 20.
  CurrentMatrix m = matrix({150, 130}, {10, 20, 30}, {{100, 90}, {200, 180}, {0, 270}});
  float a = 25, v = 0;
  int err = 0;
  MATLOOK(m, 150, a, v, err);
  EXPECT_EQ(err, 8);
  EXPECT_FLOAT_EQ(a, 20);
  EXPECT_FLOAT_EQ(v, 200);
  EXPECT_EQ(m.YSPOT2, 2);
}

TEST(MatlookTest, RightColumnWithoutDataAboveExtrapolatesUpward) {
  // The light column stops at 20; at 25 it is extrapolated from rows 10 and
  // 20 (90 -> 180 gives 225), the heavy column interpolated (100 -> 200 ... 250).
  CurrentMatrix m = matrix({150, 130}, {10, 20, 30}, {{100, 90}, {200, 180}, {300, 0}});
  float a = 25, v = 0;
  int err = 0;
  MATLOOK(m, 140, a, v, err);
  EXPECT_EQ(err, 8);
  EXPECT_FLOAT_EQ(a, 25);
  EXPECT_FLOAT_EQ(v, (250 + 225) / 2.0f);
}

TEST(NextaltTest, NextRowAndItsHeaviestWeightWithData) {
  // Fuel flow without data above 20 at the heaviest weight: after the
  // lookup runs out of data, the next altitude is 30 and the heaviest weight
  // with data there is 130.
  CurrentMatrix m = matrix({150, 130, 110}, {10, 20, 30}, {{9, 8, 7}, {9, 8, 7}, {0, 8, 7}});
  float a = 25, v = 0, next = 0, weight = 0;
  int err = 0;
  MATLOOK(m, 150, a, v, err);
  ASSERT_EQ(err, 8);
  NEXTALT(m, next, weight, err);
  EXPECT_EQ(err, 0);
  EXPECT_FLOAT_EQ(next, 30);
  EXPECT_FLOAT_EQ(weight, 130);

  // Top of the chart: no row above.
  CurrentMatrix top = matrix({150, 130}, {10, 20}, {{9, 8}, {9, 8}});
  a = 20;
  MATLOOK(top, 150, a, v, err);
  NEXTALT(top, next, weight, err);
  EXPECT_EQ(err, 1);

  // The row above has no data at any weight.
  CurrentMatrix empty = matrix({150, 130}, {10, 20, 30}, {{9, 8}, {9, 8}, {0, 0}});
  a = 25;
  MATLOOK(empty, 150, a, v, err);
  NEXTALT(empty, next, weight, err);
  EXPECT_EQ(err, 2);
}

TEST(CruiseffTest, AveragesOverIntervalsOfAtMostFiveHundredPounds) {
  // Fuel flow = weight^2 / 10 (not linear, so the midpoints matter).
  std::vector<std::vector<float>> rows(2);
  std::vector<float> weights;
  for (float w = 150; w >= 100; w -= 1) weights.push_back(w);
  weights.resize(15);  // 150 .. 136, one column per hundred pounds
  for (auto& row : rows)
    for (float w : weights) row.push_back(w * w / 10);
  CurrentMatrix m = matrix(weights, {10, 20}, rows);
  std::ostringstream printer;
  m.debugLevel = 2;
  m.printer = &printer;
  float a = 15, average = 0;
  int err = -1;
  // 1,200 pounds: three intervals of 400 pounds at 148, 144 and 140.
  CRUISEFF(m, 150, 138, a, average, err);
  EXPECT_EQ(err, 0);
  EXPECT_NEAR(average, (148 * 148 + 144 * 144 + 140 * 140) / 30.0f, 0.01);
  std::string trace = printer.str();
  EXPECT_NE(trace.find("CRUISE FUEL: INTERVAL= 1  WEIGHT= 14800  FUEL FLOW="), std::string::npos) << trace;
  EXPECT_NE(trace.find("CRUISE FUEL: INTERVAL= 3  WEIGHT= 14000"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("INTERVAL= 4"), std::string::npos) << trace;

  // No burn: no average.
  CRUISEFF(m, 140, 140, a, average, err);
  EXPECT_EQ(average, 0);
  EXPECT_EQ(err, 0);
  // A burn no aircraft makes (a damaged chart upstream) ends at once
  // instead of looking up millions of intervals.
  CRUISEFF(m, 3e9f, 140, a, average, err);
  EXPECT_EQ(err, 5);
  EXPECT_EQ(average, 0);
}

TEST(CruiseffTest, ExtrapolationInTheFirstIntervalReturnsThatIntervalsFlow) {
  CurrentMatrix m = planeMatrix();
  float a = 20, average = 0;
  int err = 0;
  // From 110 down to 98: the first midpoint, 108, is below the lightest
  // column already.
  CRUISEFF(m, 110, 98, a, average, err);
  EXPECT_EQ(err, 1);
  EXPECT_FLOAT_EQ(average, 108 + 200);  // the lookup at the first midpoint, 108
}

TEST(MatlookTest, TraceLineAtDebugLevelTwo) {
  CurrentMatrix m = planeMatrix();
  std::ostringstream printer;
  m.debugLevel = 2;
  m.printer = &printer;
  float a = 15, v = 0;
  int err = 0;
  MATLOOK(m, 140, a, v, err);
  EXPECT_EQ(printer.str(),
            "XSPOT= 1 YSPOT= 1YSPOT2= 2 YSPOT3= 2 WEIGHT= 140  ALTITUDE= 15 VALUE= 290 ERR= 0\n");
  m.debugLevel = 1;
  printer.str("");
  MATLOOK(m, 140, a, v, err);
  EXPECT_EQ(printer.str(), "");
}

TEST(MatloadTest, CountsRowsAndZeroesTheRowAboveTheLast) {
  PerformanceData data;
  MatrixGroup& g = *data.groupAt(cruiseFuelAxis(2));
  g.weights = {150, 130};
  g.altitudes = {0, 10, 50};  // sea level is a valid first row
  for (int i = 0; i < kMatrixRows; ++i)
    g.matrices[0][i] = {static_cast<float>(100 + i), static_cast<float>(90 + i)};
  CurrentMatrix m;
  ASSERT_TRUE(MATLOAD(m, data, cruiseFuelAxis(2), cruiseFuelAxis(2) + 2));
  EXPECT_EQ(m.nx, 2);
  EXPECT_EQ(m.ny, 3);
  EXPECT_FLOAT_EQ(m.Z[3][2], 92);
  EXPECT_EQ(m.Z[4][1], 0) << "the row above the last is no data, whatever the file holds";

  // Twenty rows in use: no sentinel row, lookups bounded by the count.
  for (int i = 0; i < kMatrixRows; ++i) g.altitudes[i] = static_cast<int16_t>(10 * (i + 1));
  ASSERT_TRUE(MATLOAD(m, data, cruiseFuelAxis(2), cruiseFuelAxis(2) + 2));
  EXPECT_EQ(m.ny, 20);
  float a = 250, v = 0;
  int err = 0;
  MATLOOK(m, 150, a, v, err);
  EXPECT_EQ(err, 4);
  EXPECT_FLOAT_EQ(v, 119);

  // Record numbers that name no matrix.
  EXPECT_FALSE(MATLOAD(m, data, 100, 102));
  EXPECT_FALSE(MATLOAD(m, data, kClimbAxis1, kClimbAxis1 + 3));
  EXPECT_EQ(m.nx, 0);
}

TEST(MatloadTest, EmptyAxesMakeEveryLookupFail) {
  PerformanceData data;  // all axes zero
  CurrentMatrix m;
  ASSERT_TRUE(MATLOAD(m, data, kClimbAxis1, kClimbAxis1 + 2));
  float a = 100, v = 0;
  int err = 0;
  MATLOOK(m, 120, a, v, err);
  EXPECT_TRUE(err == 5 || err == 7) << err;
}

TEST(MatloadTest, ScheduleMatricesShareTheirAxes) {
  PerformanceData data = testing::loadApdFixture("tj200");
  CurrentMatrix time, fuel;
  ASSERT_TRUE(MATLOAD(time, data, kClimbAxis1, 4));
  ASSERT_TRUE(MATLOAD(fuel, data, kClimbAxis1, 24));
  EXPECT_EQ(time.X, fuel.X);
  EXPECT_EQ(time.Y, fuel.Y);
  EXPECT_FLOAT_EQ(time.Z[2][1], 2.6f);
  EXPECT_FLOAT_EQ(fuel.Z[2][1], 120);
}

TEST(MatlookTest, StepClimbFixtureRunsOutOfFuelFlowDataAtHeavyWeights) {
  // tj200's normal-power fuel flow has no data above 35,000 ft at 16,000 lb.
  PerformanceData data = testing::loadApdFixture("tj200");
  CurrentMatrix m;
  ASSERT_TRUE(MATLOAD(m, data, cruiseFuelAxis(2), cruiseFuelAxis(2) + 2));
  float a = 410, v = 0, next = 0, weight = 0;
  int err = 0;
  MATLOOK(m, 160, a, v, err);
  EXPECT_EQ(err, 8);
  EXPECT_FLOAT_EQ(a, 330);
  NEXTALT(m, next, weight, err);
  EXPECT_EQ(err, 0);
  EXPECT_FLOAT_EQ(next, 370);
  EXPECT_FLOAT_EQ(weight, 140);
}

}  // namespace
}  // namespace tavo
