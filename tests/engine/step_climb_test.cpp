#include "engine/step_climb.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/trip_aircraft.h"

namespace tavo {
namespace {

using testing::TripAircraftOptions;

ClimbCruiseInput input(const PerformanceData& file, float G, float elevation, float T, bool maxRange) {
  ClimbCruiseInput in;
  in.file = &file;
  in.identifier = "N1";
  in.cruisePower = 2;
  in.maxRange = maxRange;
  in.takeoffWeight = G;
  in.fieldElevation = elevation;
  in.topOfDescentWeight = T;
  return in;
}

struct Flight {
  ClimbCruiseResult r;
  float W;
  ProfileNotes notes;
  RecordingSink sink;
  std::string trace;
};

Flight fly(ClimbCruiseInput in, float W, int debugLevel = 0) {
  Flight f;
  f.W = W;
  std::ostringstream printer;
  ChartCache charts(debugLevel, &printer);
  f.r = climbAndCruise(in, f.W, f.notes, charts, debugLevel, &printer, f.sink);
  f.trace = printer.str();
  return f;
}

// One climb step to FL250 from a 1000 ft field at 16,000 lb: the climb is the
// chart difference between FL250 and the field (whose row is the lowest, 10).
TEST(StepClimb, OneStepMaximumRange) {
  PerformanceData file = testing::tripAircraft();
  Flight f = fly(input(file, 16000, 1000, 13000, true), 250);
  ASSERT_EQ(f.r.end, SegmentsEnd::Done) << f.r.error;
  EXPECT_EQ(f.r.steps, 1);
  EXPECT_NEAR(f.r.climbTime, testing::climbTime(160, 250) - testing::climbTime(160, 10), 0.01);
  EXPECT_NEAR(f.r.climbFuel, 624, 0.05);
  EXPECT_NEAR(f.r.climbDistance, 98.4, 0.01);
  // Cruise from the top of climb (160 - 6.24 hundred pounds) down to the
  // top-of-descent weight: the fuel flow and airspeed of the mean weight.
  float mean = (153.76f + 130) / 2;
  float ff = testing::cruiseFuelFlow(mean, 250), tas = testing::cruiseAirspeed(mean, 250);
  EXPECT_NEAR(f.r.cruiseFuel, 2376, 0.1);
  EXPECT_NEAR(f.r.cruiseTime, 2376 * 60 / ff, 0.01);
  EXPECT_NEAR(f.r.cruiseDistance, 2376 * tas / ff, 0.05);
  EXPECT_NEAR(f.r.endWeight, 130, 1e-4);
  EXPECT_EQ(f.W, 250);
}

// A trip profile flies the last segment over the distance left, with the
// wind: half of it in the climb, all of it in the cruise.
TEST(StepClimb, TripSegmentOverDistanceLeftWithWind) {
  PerformanceData file = testing::tripAircraft();
  ClimbCruiseInput in = input(file, 16000, 1000, 13000, false);
  in.winds = -40;
  in.distanceLeft = 600;
  Flight f = fly(in, 250);
  ASSERT_EQ(f.r.end, SegmentsEnd::Done) << f.r.error;
  float s = 98.4f * 60 / 17.28f;
  float climb = 98.4f * (-20 + s) / s;
  EXPECT_NEAR(f.r.climbDistance, climb, 0.01);
  float mean = (153.76f + 130) / 2;
  float gs = testing::cruiseAirspeed(mean, 250) - 40;
  float x = 600 - climb;
  float fuel = testing::cruiseFuelFlow(mean, 250) * x / gs;
  EXPECT_NEAR(f.r.cruiseDistance, x, 0.01);
  EXPECT_NEAR(f.r.cruiseTime, x * 60 / gs, 0.01);
  EXPECT_NEAR(f.r.cruiseFuel, fuel, 0.1);
  EXPECT_NEAR(f.r.endWeight, (16000 - fuel - 624) / 100, 0.002);
}

// Without fuel flow data above FL330 at 18,500 lb and more, a heavy aircraft
// asking for FL410 levels off at FL330, cruises until it is light enough and
// climbs on: two climb steps and two cruise segments.
TEST(StepClimb, StepClimbWhenFuelFlowChartEndsBelowRequestedLevel) {
  TripAircraftOptions o;
  o.noFuelFlow = [](int w, int h) { return w >= 185 && h > 330; };
  PerformanceData file = testing::tripAircraft(o);
  Flight f = fly(input(file, 19500, 1000, 13000, true), 410, 1);
  ASSERT_EQ(f.r.end, SegmentsEnd::Done) << f.r.error;
  EXPECT_EQ(f.r.steps, 2);
  EXPECT_EQ(f.W, 410);
  size_t cruise = f.trace.find("CRUISE SEGMENTS:");
  ASSERT_NE(cruise, std::string::npos) << f.trace;
  std::string segments = f.trace.substr(cruise);
  EXPECT_NE(segments.find("\n 1         33000"), std::string::npos) << segments;
  EXPECT_NE(segments.find("\n 2         41000"), std::string::npos) << segments;
  ASSERT_EQ(f.sink.lines.size(), 1u);
  EXPECT_EQ(f.sink.lines[0], "STEP CLIMB MODIFIED DUE TO LIMITATIONS IN FUEL FLOW MATRIX.");
  // The whole fuel burnt down to the top of descent is climb plus cruise.
  EXPECT_NEAR(f.r.climbFuel + f.r.cruiseFuel, 19500 - 13000, 1.0);
}

// The re-targetings of one climb step are bounded: the same step climb with
// room for a single pass over the charts of a step ends in an error.
TEST(StepClimb, RetargetingOfAStepIsBounded) {
  TripAircraftOptions o;
  o.noFuelFlow = [](int w, int h) { return w >= 185 && h > 330; };
  PerformanceData file = testing::tripAircraft(o);
  ClimbCruiseInput in = input(file, 19500, 1000, 13000, true);
  in.maxStepRetargets = 1;
  Flight f = fly(in, 410);
  EXPECT_EQ(f.r.end, SegmentsEnd::Error);
  EXPECT_EQ(f.r.error, "CANNOT CONVERGE ON A RESULT FOR CLIMB CONDITIONS");
}

TEST(StepClimb, AltitudeOutsideTheChartRestartsTheProfile) {
  PerformanceData file = testing::tripAircraft();
  Flight f = fly(input(file, 16000, 1000, 13000, true), 500);
  EXPECT_EQ(f.r.end, SegmentsEnd::Restart);
  EXPECT_EQ(f.W, 450);
  EXPECT_EQ(f.notes.altitudeNote, "CRUISE ALTITUDE ADJUSTED TO CLIMB MATRIX MAXIMUM 450 FOR N1");
}

// Degenerate charts and inputs end the leg with a message instead of a
// division by zero.
TEST(StepClimb, ErrorsOfTheLeg) {
  TripAircraftOptions seaLevelRow;
  seaLevelRow.altitudes = {0, 50, 100, 150, 200, 250, 290, 330, 370, 410, 450};
  TripAircraftOptions noWindSpeed;
  noWindSpeed.constantAirspeed = 400;
  struct Case {
    const char* name;
    TripAircraftOptions options;
    float G, elevation, T, W, winds;
    bool maxRange;
    const char* error;
    void (*change)(PerformanceData&) = nullptr;
  } cases[] = {
      {"heavier than the chart",
       {},
       23000,
       1000,
       13000,
       250,
       0,
       true,
       "TAKEOFF WEIGHT EXCEEDS MAXIMUM ALLOWABLE FOR N1"},
      {"sea level field, chart from 0", seaLevelRow, 16000, 0, 13000, 250, 0, true,
       "A DIVIDE BY ZERO ERROR HAS OCCURRED IN THE CLIMB FROM FIELD ELEVATION"},
      {"field at the cruise level: no climb time",
       {},
       16000,
       25000,
       13000,
       250,
       0,
       true,
       "A DIVIDE BY ZERO ERROR HAS OCCURRED IN THE CLIMB WIND CORRECTION"},
      {"headwind equal to the airspeed", noWindSpeed, 16000, 1000, 13000, 250, -400, false,
       "A DIVIDE BY ZERO ERROR HAS OCCURRED IN THE CRUISE SEGMENT"},
      {"top of descent above top of climb",
       {},
       16000,
       1000,
       15500,
       250,
       0,
       true,
       "INSUFFICIENT FUEL TO TAKE AIRCRAFT TO CRUISE ALTITUDE."},
      {"climb that takes time but covers no distance: no mean climb speed",
       {},
       16000,
       1000,
       13000,
       250,
       0,
       true,
       "A DIVIDE BY ZERO ERROR HAS OCCURRED IN THE CLIMB WIND CORRECTION",
       [](PerformanceData& file) {
         for (auto& row : file.groupAt(kClimbAxis2)->matrices[2])
           for (float& v : row)
             if (v > 0) v = 5;
       }},
      // Climb fuel the same at every altitude (no weight burnt in the climb,
      // top of climb 8,200 lb) and a fuel flow of 10 (w - 80): the cruise
      // from 8,200 to 7,800 lb has its mean weight at 8,000 lb, where the
      // extrapolated fuel flow is exactly 0.
      {"zero cruise fuel flow",
       {},
       8200,
       1000,
       7800,
       250,
       0,
       true,
       "A DIVIDE BY ZERO ERROR HAS OCCURRED IN THE CRUISE SEGMENT",
       [](PerformanceData& file) {
         for (auto& row : file.groupAt(kClimbAxis2)->matrices[1])
           for (float& v : row) v = 10;
         MatrixGroup* ff = file.groupAt(cruiseFuelAxis(2));
         for (auto& row : ff->matrices[0])
           for (size_t k = 0; k < row.size(); ++k)
             if (ff->weights[k] != 0) row[k] = 10.0f * (ff->weights[k] - 80);
       }},
  };
  for (const auto& c : cases) {
    PerformanceData file = testing::tripAircraft(c.options);
    if (c.change) c.change(file);
    ClimbCruiseInput in = input(file, c.G, c.elevation, c.T, c.maxRange);
    in.winds = c.winds;
    in.distanceLeft = 600;
    Flight f = fly(in, c.W);
    EXPECT_EQ(f.r.end, SegmentsEnd::Error) << c.name;
    EXPECT_EQ(f.r.error, c.error) << c.name;
  }
}

// Fuel flow and climb charts that both end lower the heavier the aircraft:
// every step climbs 3000 ft, and at step 10 (FL450) the requested FL460 is
// still not reached. The step tables end at ten steps, so the climb ends at
// the altitude reached, which becomes the cruise altitude of a new profile.
TEST(StepClimb, ClimbNeedingAnEleventhStepEndsAtTheAltitudeReached) {
  TripAircraftOptions o;
  o.altitudes = {10, 50, 100, 130, 160, 190, 220, 250, 280, 310, 340, 370, 400, 430, 450, 470, 490};
  o.weights = {220, 210, 200, 190, 180, 170, 160, 150, 140, 130, 120, 110, 100, 95};
  o.noFuelFlow = [](int w, int h) { return h > 185 + 2.65 * (220 - w); };
  PerformanceData file = testing::tripAircraft(o);
  MatrixGroup* climb = file.groupAt(kClimbAxis2);
  for (auto& chart : climb->matrices)
    for (size_t i = 0; i < o.altitudes.size(); ++i)
      for (size_t k = 0; k < o.weights.size(); ++k)
        if (o.altitudes[i] > 206 + 3.37 * (220 - o.weights[k])) chart[i][k] = 0;
  Flight f = fly(input(file, 21800, 1000, 10455, true), 460, 1);
  EXPECT_EQ(f.r.end, SegmentsEnd::Restart) << f.r.error;
  EXPECT_EQ(f.W, 450);
  EXPECT_NE(f.trace.find("\n 10        45000"), std::string::npos) << f.trace;
  EXPECT_EQ(f.trace.find("\n 11 "), std::string::npos) << f.trace;
}

}  // namespace
}  // namespace tavo
