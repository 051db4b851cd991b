// The takeoff weight search over the tj200 fixture (kind 1, flaps 10 and
// 20, header maximum 16,000 lb, charts up to 8000 ft), and over scripted
// takeoff computations for the steps of the search; the helpers the takeoff
// screens pass to TOD.
#include "engine/weight_limit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/numbers.h"
#include "engine/apd_fixtures.h"

namespace tavo {
namespace {

using testing::loadApdFixture;

WeightLimitQuery conditions(int elevation, int runway, float temperature, int flap = 0) {
  WeightLimitQuery q;
  q.elevation = static_cast<int16_t>(elevation);
  q.runway = static_cast<int16_t>(runway);
  q.temperature = temperature;
  q.flap = static_cast<int16_t>(flap);
  return q;
}

// The weights TOD was asked for, from its trace ("... WEIGHT= 15000 ...").
std::vector<float> triedWeights(const std::string& trace) {
  std::vector<float> out;
  const std::string tag = "  WEIGHT=";
  for (size_t at = trace.find(tag); at != std::string::npos; at = trace.find(tag, at + 1))
    out.push_back(static_cast<float>(textValue(trace.substr(at + tag.size()))));
  return out;
}

struct SearchCase {
  const char* what;
  WeightLimitQuery query;
  std::vector<float> weights;  // asked of TOD, the maximum weight query (0) first
  int distance;
  int flap;
  const char* message;
};

// Distances worked by hand from the fixture's charts at sea level.
TEST(WeightLimitTest, SearchesDownFromTheMaximumWeight) {
  const SearchCase cases[] = {
      // 16,000 (flap 10: 3970 ft) is too long; 15,000 fits with flap 20
      // (3420 ft), 15,500 does not (3535), 15,000 again, then 15,250 needs
      // 3478 ft: within 50 ft of the runway.
      {"the runway limits", conditions(0, 3500, 20), {0, 16000, 15000, 15500, 15000, 15250}, 3478, 20, ""},
      // 16,000 and 15,000 need more than the runway, 14,000 fits (3190 ft):
      // 14,500 next (step 1000 halved), 14,750 ends it at 3362 ft.
      {"two weights too heavy",
       conditions(0, 3400, 20),
       {0, 16000, 15000, 14000, 14500, 14750},
       3362,
       20,
       ""},
      // At 40 C the climb limit of flap 10 (15,200 lb) is the maximum, and
      // its 4134 ft fit the runway at once, whatever margin is left.
      {"the climb chart limits", conditions(0, 9000, 40), {0, 15200}, 4134, 10, ""},
      // A blank runway never fits: 1000 lb less each try until below 1000.
      // The last try, at 0 lb, is TOD's maximum weight question, whose flap
      // is the one with the heaviest climb limit.
      {"no runway",
       conditions(0, 0, 20),
       {0, 16000, 15000, 14000, 13000, 12000, 11000, 10000, 9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000,
        1000, 0},
       0,
       10,
       "CANNOT CONVERGE ON A RESULT FOR THESE CONDITIONS"},
  };
  const PerformanceData file = loadApdFixture("tj200");
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.what);
    NullSink sink;
    std::ostringstream trace;
    const WeightLimitResult r = takeoffWeightLimit(file, c.query, sink, &trace);
    EXPECT_EQ(triedWeights(trace.str()), c.weights);
    EXPECT_FALSE(r.maximumFailed);
    EXPECT_EQ(r.weight, c.weights.back());
    EXPECT_EQ(r.tries, static_cast<int>(c.weights.size()) - 1);
    EXPECT_EQ(r.distance, c.distance);
    EXPECT_EQ(r.flap, c.flap);
    EXPECT_EQ(r.message, c.message);
  }
}

TEST(WeightLimitTest, ConditionsOutsideTheChartsGiveOnlyTheMaximumQuerysMessage) {
  const PerformanceData file = loadApdFixture("tj200");
  const struct {
    WeightLimitQuery query;
    const char* message;
  } cases[] = {
      {conditions(9000, 12000, 15),
       "CONSULT AIRCRAFT FLIGHT OPERATIONS MANUAL FOR TAKEOFFS ABOVE 8000ft ELEVATION"},
      {conditions(0, 12000, 51), "TEMPERATURE EXCEEDS OPERATIONAL LIMIT"},
      {conditions(0, 12000, takeoffCelsius(300, "C")), "TEMPERATURE EXCEEDS OPERATIONAL LIMIT"},
      {conditions(0, 12000, takeoffCelsius(-1000, "F")), "TEMPERATURE BELOW OPERATIONAL LIMIT"},
  };
  for (const auto& c : cases) {
    NullSink sink;
    std::ostringstream trace;
    const WeightLimitResult r = takeoffWeightLimit(file, c.query, sink, &trace);
    EXPECT_TRUE(r.maximumFailed) << c.message;
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.tries, 0);
    EXPECT_EQ(triedWeights(trace.str()), std::vector<float>{0}) << c.message;
  }
}

TEST(WeightLimitTest, TheSelectedFlapAndTheAircraftsMaximumWeightAreKept) {
  const PerformanceData file = loadApdFixture("tj200");
  NullSink sink;
  // Flap 10 alone (the first setting) at 20 C: its climb limit 16,300 is cut
  // to the aircraft's 15,000, which needs 3720 ft with flap 10.
  WeightLimitQuery q = conditions(0, 5000, 20, -1);
  q.maxWeight = 15000;
  const WeightLimitResult r = takeoffWeightLimit(file, q, sink);
  EXPECT_EQ(r.weight, 15000);
  EXPECT_EQ(r.flap, 10);
  EXPECT_EQ(r.distance, 3720);
  EXPECT_EQ(r.tries, 1);
}

// A scripted takeoff computation: the distance of each weight from a table
// (0 for weights it does not hold), keeping the weights it was asked for.
struct Script {
  explicit Script(std::map<float, int16_t> d, float increase = 0, std::string note = {})
      : distances(std::move(d)), speedIncrease(increase), message(std::move(note)) {}
  TakeoffQuery operator()(float w) {
    tried.push_back(w);
    TakeoffQuery q;
    q.takeoffWeight = w;
    auto it = distances.find(w);
    q.distance = it == distances.end() ? 0 : it->second;
    q.flap = 15;
    q.speedIncrease = speedIncrease;
    q.message = message;
    return q;
  }
  std::map<float, int16_t> distances;
  float speedIncrease;
  std::string message;
  std::vector<float> tried;
};

TEST(WeightLimitTest, TheStepsOfTheSearch) {
  // Fits at 14,000 with 300 ft to spare, then 14,500 within 50 ft.
  Script s({{16000, 5300}, {15000, 5100}, {14000, 4700}, {14500, 4980}});
  WeightLimitResult r = searchTakeoffWeight(16000, 5000, std::ref(s));
  EXPECT_EQ(s.tried, (std::vector<float>{16000, 15000, 14000, 14500}));
  EXPECT_EQ(r.weight, 14500);
  EXPECT_EQ(r.distance, 4980);
  EXPECT_EQ(r.tries, 4);
  EXPECT_EQ(r.message, "");

  // The speed increase of the last try is the note; a message of the
  // routine is kept instead of it.
  Script note({{16000, 4000}}, 2.5f);
  r = searchTakeoffWeight(16000, 5000, std::ref(note));
  EXPECT_EQ(r.message, " THIS TAKEOFF REQUIRES A SPEED INCREASE OF 2.5%");
  Script routine({{16000, 4000}}, 2.5f, "A NOTE OF THE ROUTINE");
  r = searchTakeoffWeight(16000, 5000, std::ref(routine));
  EXPECT_EQ(r.message, "A NOTE OF THE ROUTINE");
}

TEST(WeightLimitTest, AComputationThatNeverSettlesIsStoppedAtTheBound) {
  // Fits once, at 990,000 lb, and never again (990,000 included): the search
  // then goes down 500 lb a try and would need nearly 2000 tries to fall
  // below 1000 lb.
  int calls = 0;
  bool fitted = false;
  auto fickle = [&](float w) {
    ++calls;
    TakeoffQuery q;
    q.distance = 9000;
    if (w == 990000 && !fitted) {
      fitted = true;
      q.distance = 100;
    }
    return q;
  };
  const WeightLimitResult r = searchTakeoffWeight(1000000, 5000, fickle);
  EXPECT_TRUE(fitted);
  EXPECT_EQ(r.message, "CANNOT CONVERGE ON A RESULT FOR THESE CONDITIONS");
  EXPECT_EQ(r.tries, kMaxWeightTries);
  EXPECT_EQ(calls, kMaxWeightTries);
  EXPECT_GT(r.weight, 1000);
}

TEST(WeightLimitTest, WhatTheScreensPassToTod) {
  const PerformanceData file = loadApdFixture("tj200");  // flaps 10 and 20
  EXPECT_EQ(flapSelection(file.takeoff, std::nullopt), 0);
  EXPECT_EQ(flapSelection(file.takeoff, 10.0f), -1);
  EXPECT_EQ(flapSelection(file.takeoff, 20.0f), -2);
  EXPECT_EQ(flapSelection(file.takeoff, 15.0f), 0);  // not a setting: the computation chooses
  TakeoffArea twice = file.takeoff;
  twice.flaps[0].angle = 20;
  EXPECT_EQ(flapSelection(twice, 20.0f), -2);  // the last setting with the angle

  EXPECT_FLOAT_EQ(takeoffCelsius(59, "F"), 15);
  EXPECT_FLOAT_EQ(takeoffCelsius(59, "C"), 59);
  EXPECT_LT(takeoffCelsius(300, "C"), 300);
  EXPECT_GT(takeoffCelsius(-300, "C"), -300);
  EXPECT_LT(takeoffCelsius(1000, "F"), 300);

  EXPECT_EQ(shownWeight(15037.5f), 15030);
  EXPECT_EQ(shownWeight(15040), 15040);
  EXPECT_EQ(speedIncreaseNote(2.5f), " THIS TAKEOFF REQUIRES A SPEED INCREASE OF 2.5%");
}

}  // namespace
}  // namespace tavo
