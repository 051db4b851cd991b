#include "engine/takeoff.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/apd_fixtures.h"

namespace tavo {
namespace {

using testing::loadApdFixture;

TakeoffQuery query(float weight, int elevation, float temperature, int flap = 0, float maxGross = 0) {
  TakeoffQuery q;
  q.takeoffWeight = weight;
  q.elevation = static_cast<int16_t>(elevation);
  q.temperature = temperature;
  q.flap = static_cast<int16_t>(flap);
  q.maxGross = maxGross;
  return q;
}

TakeoffQuery run(const PerformanceData& file, TakeoffQuery q, std::string* trace = nullptr) {
  NullSink sink;
  std::ostringstream printer;
  TOD(file, q, sink, trace ? &printer : nullptr);
  if (trace) *trace = printer.str();
  return q;
}

struct DistanceCase {
  const char* fixture;
  float weight;
  int elevation;
  float temperature;
  int flap;
  int distance;
  int flapAngle;
  const char* message;
};

// Expected distances are worked by hand from the fixture charts.
TEST(TodTest, TakeoffDistanceByKind) {
  const DistanceCase cases[] = {
      // Kind 1: flap 20 (last of the list) is tried first; grid point of its band 0.
      {"tj200", 14000, 0, 20, 0, 3190, 20, ""},
      // Too heavy for flap 20's climb limit (15,700): flap 10, grid point 3970.
      {"tj200", 16000, 0, 20, 0, 3970, 10, ""},
      // Between the 4000 and 6000 ft bands (4580 and 5140): their mean.
      {"tj200", 14000, 5000, 20, -1, 4860, 10, ""},
      // Below sea level: the charts' sea-level values.
      {"tj200", 14000, -100, 20, 0, 3190, 20, ""},
      // Kind 2, Fahrenheit charts in tens of pounds: 20 C is 68 F, reference
      // value 17, distance where the 12,000 lb row reaches it.
      {"tj300", 12000, 0, 20, 0, 2700, 15, ""},
      // Kind 3 below the thresholds, then above them (supplemental chart B).
      {"tj310", 15000, 0, 20, 0, 2778, 10, ""},
      {"tj310", 15000, 0, 40, 0, 3348, 10, ""},
      // Kind 6: reference value 12 between 5 (1500 ft) and 15 (2500 ft).
      {"tj600", 12000, 0, 20, 0, 2200, 10, ""},
      // Kind 4: the supplemental chart's 1000 ft band is taken at once for 1500 ft.
      {"tj400", 14000, 1500, 30, 0, 3750, 10,
       "LEAR 55 MAY BE ACCELERATE/GO LIMITED AT 30C, SEE FLIGHT MANUAL"},
      // Below the supplemental chart's first temperature row: the ordinary
      // bands, interpolated between 0 (3305) and 2000 ft (3835): 3702.5,
      // rounded to the even neighbour.
      {"tj400", 14000, 1500, 10, 0, 3702, 10, ""},
      // Lighter than the supplemental chart's first weight column: the
      // ordinary sea-level band between 2480, 2980, 2720 and 3260.
      {"tj400", 11000, 0, 30, 0, 2860, 10, ""},
  };
  for (const auto& c : cases) {
    PerformanceData file = loadApdFixture(c.fixture);
    TakeoffQuery q = run(file, query(c.weight, c.elevation, c.temperature, c.flap));
    EXPECT_EQ(q.distance, c.distance)
        << c.fixture << " " << c.weight << " " << c.elevation << " " << c.temperature;
    EXPECT_EQ(q.flap, c.flapAngle) << c.fixture << " " << c.weight;
    EXPECT_EQ(q.message, c.message) << c.fixture << " " << c.weight;
    EXPECT_EQ(q.speedIncrease, 0) << c.fixture;
  }
}

// Lighter than the distance charts' lightest weight (10,000 lb in every
// fixture): the distance is that of the lightest weight, an upper bound for
// the lighter aircraft, in every kind of chart.
TEST(TodTest, LighterThanTheDistanceChartsGivesTheLightestWeightsDistance) {
  struct Case {
    const char* fixture;
    int elevation;
  };
  const Case cases[] = {{"tj200", 0},    {"tj300", 0}, {"tj310", 0},   {"tj400", 0},
                        {"tj500", 5000}, {"tj600", 0}, {"tj200", 5000}};
  for (const Case& c : cases) {
    PerformanceData file = loadApdFixture(c.fixture);
    TakeoffQuery lightest = run(file, query(10000, c.elevation, 15));
    ASSERT_GT(lightest.distance, 0) << c.fixture;
    for (float weight : {9000.0f, 3000.0f}) {
      TakeoffQuery q = run(file, query(weight, c.elevation, 15));
      EXPECT_EQ(q.message, "") << c.fixture << " " << weight;
      EXPECT_EQ(q.distance, lightest.distance) << c.fixture << " " << weight;
      EXPECT_EQ(q.flap, lightest.flap) << c.fixture << " " << weight;
    }
  }
}

TEST(TodTest, KindFiveAddsTwoPercentPerThousandFeetAboveTheElevationLimit) {
  PerformanceData file = loadApdFixture("tj500");
  // A constant reference value of 30 puts the 12,000 lb distance at 4000 ft.
  for (auto& row : file.takeoff.flaps[0].chartA.values) row.assign(row.size(), 30);
  EXPECT_EQ(run(file, query(12000, 5000, 20)).distance, 4240);  // limit 2000: 4000 x 1.06
  EXPECT_EQ(run(file, query(12000, 1500, 20)).distance, 4000);  // below the limit

  // Against the same charts read as kind 2.
  PerformanceData plain = loadApdFixture("tj500");
  PerformanceData asKind2 = plain;
  asKind2.takeoff.code = 2;
  int base = run(asKind2, query(13000, 6000, 10)).distance;
  ASSERT_GT(base, 0);
  EXPECT_EQ(run(plain, query(13000, 6000, 10)).distance, static_cast<int>(std::nearbyint(base * 1.08)));
}

TEST(TodTest, Messages) {
  struct Case {
    const char* name;
    TakeoffQuery q;
    const char* message;
  };
  const Case cases[] = {
      {"heavier than the maximum gross", query(16500, 0, 20), "TAKEOFF WEIGHT EXCEEDS OPERATIONAL LIMITS"},
      {"airport too high", query(14000, 8500, 20),
       "CONSULT AIRCRAFT FLIGHT OPERATIONS MANUAL FOR TAKEOFFS ABOVE 8000ft ELEVATION"},
      {"too hot", query(14000, 0, 51), "TEMPERATURE EXCEEDS OPERATIONAL LIMIT"},
      {"too cold", query(14000, 0, -21), "TEMPERATURE BELOW OPERATIONAL LIMIT"},
      {"above every climb limit", query(16500, 0, 20, 0, 17000),
       "TAKEOFF WEIGHT EXCEEDS OPERATIONAL CLIMB LIMITATIONS"},
      // Hot and high: the climb-limit charts have no data there.
      {"outside the climb-limit data", query(12000, 7000, 50),
       "TEMPERATURE AND ELEVATION IS OUTSIDE OF WEIGHT MATRIX"},
      {"flap setting not in the file", query(14000, 0, 20, -3),
       "NO TAKEOFF DATA AVAILABLE FOR THIS AIRCRAFT."},
  };
  PerformanceData file = loadApdFixture("tj200");
  for (auto c : cases) {
    TakeoffQuery q = run(file, c.q);
    EXPECT_EQ(q.message, c.message) << c.name;
    EXPECT_EQ(q.distance, 0) << c.name;
  }
  PerformanceData noData = file;
  noData.takeoff.code = 20;  // kind 0
  EXPECT_EQ(run(noData, query(14000, 0, 20)).message, "NO TAKEOFF DATA AVAILABLE FOR THIS AIRCRAFT.");
}

TEST(TodTest, ClimbLimitElevationIsRaisedOnlyUpToSeaLevel) {
  // The climb-limit charts of both flap settings start at `lowest` feet.
  auto withLowest = [](int16_t lowest) {
    PerformanceData file = loadApdFixture("tj200");
    for (auto& f : file.takeoff.flaps) f.climbLimit.columns[0] = lowest;
    return file;
  };
  struct Case {
    int16_t lowest;
    int elevation;
    bool distance;
  };
  const Case cases[] = {
      {-1000, -1500, true},  // below the chart: read at its lowest elevation
      {-1000, -500, true},   // inside the chart as it is
      {0, -100, true},       // below a sea-level chart: read at sea level
      {1000, 500, false},    // a chart that starts above the airport has no limit for it
      {1000, -100, false},   // not even when the airport is below sea level
  };
  for (const Case& c : cases) {
    TakeoffQuery q = run(withLowest(c.lowest), query(14000, c.elevation, 20));
    if (c.distance) {
      EXPECT_GT(q.distance, 0) << c.lowest << " " << c.elevation << " " << q.message;
      EXPECT_EQ(q.message, "") << c.lowest << " " << c.elevation;
    } else {
      EXPECT_EQ(q.distance, 0) << c.lowest << " " << c.elevation;
      EXPECT_EQ(q.message, "TEMPERATURE AND ELEVATION IS OUTSIDE OF WEIGHT MATRIX") << c.lowest;
    }
  }
}

TEST(TodTest, MaximumTakeoffWeight) {
  PerformanceData file = loadApdFixture("tj200");
  // 2000 ft, 40 C: flap 10 allows 14,300 lb, flap 20 13,700: the best wins.
  TakeoffQuery q = run(file, query(0, 2000, 40));
  EXPECT_FLOAT_EQ(q.takeoffWeight, 14300);
  EXPECT_EQ(q.flap, 10);
  EXPECT_EQ(q.message, "");
  // Only the selected flap.
  q = run(file, query(0, 2000, 40, -2));
  EXPECT_FLOAT_EQ(q.takeoffWeight, 13700);
  EXPECT_EQ(q.flap, 20);
  // Limited to the maximum gross weight (header value 2 when none is passed).
  q = run(file, query(0, 0, -20));
  EXPECT_FLOAT_EQ(q.takeoffWeight, 16000);
  EXPECT_FLOAT_EQ(q.maxGross, 16000);
  q = run(file, query(0, 0, -20, 0, 20000));
  EXPECT_FLOAT_EQ(q.takeoffWeight, 18500);
}

TEST(TodTest, WeightUnitTenRoundsHalvesToEvenAndScalesTheResult) {
  PerformanceData file = loadApdFixture("tj300");
  std::string trace;
  run(file, query(12345, 0, 20), &trace);
  EXPECT_NE(trace.find("wmfac%/xwgt/maxgross:  10 1234 1600"), std::string::npos) << trace;
  run(file, query(12346, 0, 20), &trace);
  EXPECT_NE(trace.find("wmfac%/xwgt/maxgross:  10 1235 1600"), std::string::npos) << trace;
  // Maximum weight: the chart value 1630 (20 C = 68 F, sea level) comes back in pounds.
  TakeoffQuery q = run(file, query(0, 0, 20, 0, 20000));
  EXPECT_FLOAT_EQ(q.takeoffWeight, 16300);
}

TEST(TodTest, TemperatureIsRoundedToHundredths) {
  PerformanceData file = loadApdFixture("tj200");
  TakeoffQuery q = run(file, query(14000, 0, 25.456f));
  EXPECT_FLOAT_EQ(q.temperature, 25.46f);
  EXPECT_GT(q.distance, 0);
}

TEST(TodTest, MaximumTemperature) {
  PerformanceData file = loadApdFixture("tj200");
  // Flap 10 at 2000 ft allows 14,300 lb at 40 C exactly.
  TakeoffQuery q = run(file, query(14300, 2000, 300));
  EXPECT_FLOAT_EQ(q.temperature, 40);
  EXPECT_EQ(q.distance, 0);
  // 14,000 lb: between 40 C (14,300) and 50 C (13,750): 45.45 is cut to 45.4.
  q = run(file, query(14000, 2000, -300));
  EXPECT_FLOAT_EQ(q.temperature, 45.4f);
  // Fahrenheit charts come back in Celsius: 1630 (tens) at 68 F, sea level.
  PerformanceData f = loadApdFixture("tj300");
  q = run(f, query(16300, 0, 300, 0, 20000));
  EXPECT_NEAR(q.temperature, 20, 0.1);
  // A weight no flap setting can lift at any temperature keeps the minimum.
  q = run(file, query(18900, 0, 300, 0, 20000));
  EXPECT_FLOAT_EQ(q.temperature, -20);
}

TEST(TodTest, SpeedIncrease) {
  // Climb limit at sea level, 40 C: 15,200 lb. 15,500 lb needs an increase:
  // table 1 gives 12.05 tenths, cut to 1.2 percent.
  PerformanceData one = loadApdFixture("tj200_speed1");
  TakeoffQuery q = run(one, query(15500, 0, 40, 0, 17000));
  EXPECT_EQ(q.message, "");
  EXPECT_FLOAT_EQ(q.speedIncrease, 1.2f);
  const int16_t withoutTable2 = q.distance;
  EXPECT_GT(withoutTable2, 0);
  // With table 2 the distance grows with the increase: at 12 tenths,
  // 1.5 percent per percent of increase.
  PerformanceData two = loadApdFixture("tj200_speed");
  q = run(two, query(15500, 0, 40, 0, 17000));
  EXPECT_FLOAT_EQ(q.speedIncrease, 1.2f);
  EXPECT_NEAR(q.distance, withoutTable2 * (1 + 12 * 0.0015), 2);
  // More than the largest increase allows (16,112 lb at this limit).
  q = run(two, query(16200, 0, 40, 0, 17000));
  EXPECT_EQ(q.message, "TAKEOFF WEIGHT EXCEEDS OPERATIONAL CLIMB LIMITATIONS");
  EXPECT_EQ(q.distance, 0);
  // Maximum weight: the value at the largest increase, and that increase.
  q = run(two, query(0, 0, 20, 0, 20000));
  EXPECT_NEAR(q.takeoffWeight, 17278, 1);
  EXPECT_FLOAT_EQ(q.speedIncrease, 3.0f);
  q = run(two, query(0, 0, 20));
  EXPECT_FLOAT_EQ(q.takeoffWeight, 16000);
}

// Maximum weight with speed-increase tables: a climb limit above table 1's
// last row (18,500 lb at sea level, -20 C, rows up to 18,000) is read from
// the table's end interval: at the largest increase the rows 16,000 and
// 18,000 allow 16,960 and 19,080 lb, so 18,500 allows 19,610.
TEST(TodTest, MaximumWeightBeyondTheSpeedIncreaseTable) {
  PerformanceData two = loadApdFixture("tj200_speed");
  for (int flap : {0, -1}) {
    TakeoffQuery q = run(two, query(0, 0, -20, flap, 20000));
    EXPECT_EQ(q.message, "") << flap;
    EXPECT_NEAR(q.takeoffWeight, 19610, 1) << flap;
    EXPECT_FLOAT_EQ(q.speedIncrease, 3.0f) << flap;
    EXPECT_EQ(q.flap, 15) << flap;
  }
  // Limited to the maximum gross weight, 16,000 lb from the file.
  TakeoffQuery q = run(two, query(0, 0, -20, -1));
  EXPECT_FLOAT_EQ(q.takeoffWeight, 16000);
  EXPECT_EQ(q.message, "");
}

TEST(TodTest, TraceGoesToThePrinter) {
  PerformanceData file = loadApdFixture("tj400");
  std::string trace;
  run(file, query(14000, 1500, 10), &trace);
  for (const char* text : {"ENTERING TOD: MAXGROSS=", "FLAP SETTING = 10degrees    FSET= 1",
                           "TRYING SUPPLEMENTAL MATRIX", "ABANDONING SUPPLEMENTAL MATRIX",
                           "WEIGHT IS ACCEPTABLE AT FLAP= 10", "THE TAKEOFF DISTANCE IS  3702"})
    EXPECT_NE(trace.find(text), std::string::npos) << text << "\n" << trace;
}

// ---- FINDZ and FINDX on small matrices ----

TakeoffMatrix grid(std::vector<float> columns, std::vector<float> rows, std::vector<std::vector<float>> z) {
  TakeoffMatrix m;
  m.nx = static_cast<int>(columns.size());
  m.ny = static_cast<int>(rows.size());
  for (int k = 1; k <= m.nx; ++k) m.X[k] = columns[k - 1];
  for (int i = 1; i <= m.ny; ++i) {
    m.Y[i] = rows[i - 1];
    for (int k = 1; k <= m.nx; ++k) m.Z[i][k] = z[i - 1][k - 1];
  }
  return m;
}

// tj200's flap 10 climb limit around 4000-6000 ft: no data at 50 C and 6000 ft.
TakeoffMatrix climbEdge() {
  return grid({4000, 6000}, {30, 40, 50}, {{13950, 13050}, {13400, 12500}, {12850, 0}});
}

TEST(FindzTest, InterpolatesAndReportsPointsOutside) {
  struct Case {
    const char* name;
    float x, y, value;
    int error;
  };
  const Case cases[] = {
      {"inside", 5000, 35, (13675 + 12775) / 2.0f, 0},
      {"left of the first column", 3000, 35, 0, 1},
      {"below the lowest row", 5000, 20, 0, 1},
      {"beyond the last column: extrapolated", 7000, 30, 12600, 1},
      // Right column ends at 40: the edge runs from (4000, 50) to (6000, 40);
      // at 45 it passes 5000 ft, where the value is the edge's 12,675.
      {"on the edge of the data", 5000, 45, 12675, 0},
      {"beyond the edge", 5500, 45, 0, 1},
  };
  for (const auto& c : cases) {
    TakeoffMatrix m = climbEdge();
    m.targetX = c.x;
    m.targetY = c.y;
    float v = -1;
    int err = -1;
    NullSink sink;
    FINDZ(m, v, err, sink);
    EXPECT_EQ(err, c.error) << c.name;
    if (c.error == 0 || c.value != 0) {
      EXPECT_NEAR(v, c.value, 0.5) << c.name;
    }
  }
}

TEST(FindzTest, RightColumnWhoseDataStartAboveTheTarget) {
  // The right column has no data at 10: the edge runs from the left
  // column's first row (0, 10) to the right column's first row (10, 20).
  struct Case {
    float x, value;
    int error;
  };
  for (const Case& c : {Case{5, 6.5f, 0}, Case{2.5f, 4.0f, 0}, Case{6, 0, 1}}) {
    TakeoffMatrix m = grid({0, 10}, {10, 20, 30}, {{1, 0}, {2, 12}, {3, 13}});
    m.targetX = c.x;
    m.targetY = 15;
    float v = 0;
    int err = -1;
    NullSink sink;
    FINDZ(m, v, err, sink);
    EXPECT_EQ(err, c.error) << c.x;
    if (c.error == 0) {
      EXPECT_FLOAT_EQ(v, c.value) << c.x;
    }
  }
}

TEST(FindzTest, DescendingRowsAreReadInTheirOrder) {
  TakeoffMatrix m = grid({0, 10}, {30, 20, 10}, {{3, 13}, {2, 12}, {1, 11}});
  m.targetX = 5;
  m.targetY = 15;
  float v = 0;
  int err = -1;
  NullSink sink;
  FINDZ(m, v, err, sink);
  EXPECT_EQ(err, 0);
  EXPECT_FLOAT_EQ(v, 6.5f);
}

TEST(FindzTest, StepsOffTheEdgeByLoweringTheTarget) {
  // Exactly at the last row with data in the left column the edge meets
  // the column itself: the target is lowered by 0.01 and the point is then
  // beyond the edge.
  TakeoffMatrix m = climbEdge();
  m.targetX = 5000;
  m.targetY = 50;
  float v = 0;
  int err = 0;
  NullSink sink;
  FINDZ(m, v, err, sink);
  EXPECT_EQ(err, 1);
  EXPECT_FLOAT_EQ(m.targetY, 49.99f);
}

TEST(FindzTest, DivisionByZeroAndEndlessEdgeAreReported) {
  RecordingSink sink;
  TakeoffMatrix equal = grid({0, 1000, 1000}, {10, 20}, {{1, 2, 3}, {4, 5, 6}});
  equal.targetX = 1500;
  equal.targetY = 15;
  float v = -1;
  int err = 0;
  FINDZ(equal, v, err, sink);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(v, 0);
  ASSERT_FALSE(sink.lines.empty());
  EXPECT_EQ(sink.lines[0], "A Division by Zero has Occurred in module FINDZ.");
  EXPECT_EQ(sink.lines[1].rfind("DIVERR=", 0), 0u);

  // So high up a single cannot be lowered by 0.01: the edge is never left.
  sink.lines.clear();
  TakeoffMatrix stuck = grid({0, 10}, {0, 300000}, {{5, 5}, {5, 0}});
  stuck.targetX = 5;
  stuck.targetY = 300000;
  FINDZ(stuck, v, err, sink);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(v, 0);
  ASSERT_EQ(sink.lines.size(), 1u);
  EXPECT_EQ(sink.lines[0], "The Edge of the Data could not be Found in module FINDZ.");
}

TEST(FindxTest, FindsTheColumnValueWhereARowReachesTheTarget) {
  struct Case {
    const char* name;
    TakeoffMatrix m;
    float y, v;
    int mode;
    float x;
    int error;
  };
  // Rising rows: distance columns, reference values.
  TakeoffMatrix rising = grid({2000, 3000, 4000}, {10, 20}, {{10, 20, 30}, {5, 10, 15}});
  // Falling rows: temperature columns, climb-limit weights; no data at 50 in row 2.
  TakeoffMatrix falling = grid({30, 40, 50}, {0, 2000}, {{140, 130, 120}, {135, 125, 0}});
  const Case cases[] = {
      {"on a row, between columns", rising, 10, 25, 0, 3500, 0},
      {"exact value", rising, 10, 20, 0, 3000, 0},
      {"between rows", rising, 15, 15, 0, (2500 + 4000) / 2.0f, 0},
      {"beyond the last column: extrapolated", rising, 10, 40, 0, 5000, 0},
      {"before the first column: extrapolated", rising, 10, 5, 0, 1500, 0},
      {"falling row", falling, 0, 125, 0, 45, 0},
      {"falling, past the data: extrapolated", falling, 2000, 120, 0, 45, 0},
      {"falling, past the data: mode -1 stops at the last column with data", falling, 2000, 120, -1, 40, 0},
      {"below the first row", rising, 5, 20, 0, 0, 1},
      {"above the last row", rising, 25, 20, 0, 0, 1},
  };
  for (auto c : cases) {
    c.m.targetY = c.y;
    c.m.targetValue = c.v;
    float x = -1;
    int e = c.mode;
    FINDX(c.m, x, e);
    EXPECT_EQ(e, c.error) << c.name;
    if (c.error == 0) {
      EXPECT_FLOAT_EQ(x, c.x) << c.name;
    }
  }
  TakeoffMatrix flat = grid({1, 2}, {10}, {{7, 7}});
  flat.targetY = 10;
  flat.targetValue = 8;
  float x = 0;
  int e = 0;
  FINDX(flat, x, e);
  EXPECT_EQ(e, 1) << "a zero denominator";
}

}  // namespace
}  // namespace tavo
