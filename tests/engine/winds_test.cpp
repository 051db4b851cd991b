#include "engine/winds.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavo {
namespace {

TEST(Region, FirstMatchingBoxEdgesIncluded) {
  struct Case {
    float lat, lon;
    int region;
  } cases[] = {
      {40, 80, 1},                   // on the edge of regions 1 and 4: the first wins
      {37, 85, 2},                   // on the edge of regions 2 and 4
      {45, 60, 1},                   // corner of regions 1, 12 and 13
      {44, 85, 4},     {10, 20, 0},  // 10 N, 20 W lies in no box
      {-35, -175, 26}, {-45, -170, 27}, {80, 180, 16}, {81, 100, 0}, {NAN, 80, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(REGION(c.lat, c.lon), c.region) << c.lat << "," << c.lon;
}

TEST(Winds, LevelAndDistanceScaling) {
  // Region 0 (270 degrees, 35 knots), course 90: a pure tailwind of 35 knots.
  const float jan5 = 990105;
  const float fl350 = 0.02833f * 35 + 0.06f;
  struct Case {
    float flightLevel, distance, probability, expected;
  } cases[] = {
      {90, 1000, 50, 0},                  // effective level 9: no wind
      {510, 1000, 50, 0},                 // effective level 51: no wind
      {350, 1000, 50, 35 * fl350},        // distance factor at most 1
      {350, 100, 50, 35 * 0.5f * fl350},  // level 35 x 100 / 150 = 23.3 is in range; distance factor .5
      {140, 100, 50, 0},                  // level 14 x 100 / 150 = 9.3: no wind
      {300, 1000, 50, 35 * (0.03f * 30 + 0.01f)},
      {400, 1000, 50, 35 * (1.8f - 0.02f * 40)},
      {350, 1000, 0, 14.932218f},  // 85%: 1.04 standard deviations off each season
      {350, 1000, 85, 14.932218f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(WINDS(10, 20, 90, c.flightLevel, jan5, c.distance, c.probability), c.expected, 0.001)
        << c.flightLevel << " " << c.distance << " " << c.probability;
}

TEST(Winds, AheadAndBehindSpeedsWithCourseTurnedByWholeCircles) {
  // Region 1, course 10: the winter wind from 254 (d = 244) counts from
  // behind at 70 knots; the summer wind from 290 gives d = 280, the course
  // becomes 370, d = -80 and the ahead speed of 32 knots applies. On 3 July
  // the summer component alone remains.
  EXPECT_NEAR(WINDS(40, 70, 10, 350, 890703, 1000, 50), -5.842467f, 0.001);
  // A headwind from the model's default region: course 270 against 270.
  EXPECT_NEAR(WINDS(10, 20, 270, 350, 890703, 1000, 50), -35 * (0.02833f * 35 + 0.06f), 0.001);
  // A course a thousand circles off gives the answer of its equivalent; a
  // meaningless course gives no wind instead of turning for ever.
  EXPECT_FLOAT_EQ(WINDS(40, 70, 10 - 360 * 1000, 350, 890703, 1000, 50),
                  WINDS(40, 70, 10, 350, 890703, 1000, 50));
  EXPECT_EQ(WINDS(40, 70, -1e30f, 350, 890703, 1000, 50), 0);
  EXPECT_EQ(WINDS(40, 70, NAN, 350, 890703, 1000, 50), 0);
}

// The date's month and day are its last four digits: 5 January 2000 (date
// number 105) is January, as 5 January 1999 is, and not October.
TEST(Winds, MonthAndDayOfAYearEndingIn00) {
  float jan2000 = WINDS(40, 70, 10, 350, 105, 1000, 50);
  EXPECT_FLOAT_EQ(jan2000, WINDS(40, 70, 10, 350, 990105, 1000, 50));
  EXPECT_GT(std::fabs(jan2000 - WINDS(40, 70, 10, 350, 1005, 1000, 50)), 1.0f);
}

}  // namespace
}  // namespace tavo
