// The takeoff weight limit of an aircraft at an airport, and what the takeoff
// screens pass to TOD.
//
// The weight search finds the heaviest takeoff weight that both the
// climb-limit charts and the airport's longest runway allow: it asks TOD for
// the maximum takeoff weight of the charts, then tries weights from there
// down in steps of 1000 pounds until one fits the runway, and halves the step
// towards the runway length until the distance is within 50 feet of it or
// the step is below 10 pounds. Every try is one TOD call. The "Weight
// Limitations for Takeoff" screen and `flapcalc weightlimit` share it.
//
// Nothing is kept between calls.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/engine_sink.h"
#include "engine/performance_file.h"
#include "engine/takeoff.h"

namespace tavo {

// The flap argument of TOD for a flap setting typed in degrees: 0 (the
// computation chooses) for a blank entry, or for an angle that is not among
// the file's flap settings; else -k for the last setting k of the file's list
// with that angle.
int16_t flapSelection(const TakeoffArea& takeoff, std::optional<float> degrees);

// A temperature typed in the unit of the flight settings ("C", else
// Fahrenheit) in degrees Celsius: (F - 32) / 1.8. The answer stays below 300
// degrees either way: TOD takes a magnitude of 300 or more as the question
// for the maximum temperature, which the takeoff screens never ask, so a
// typed 300 (or 600 F) gets the routine's own "exceeds" or "below" message
// instead of a distance of 0 without a word.
float takeoffCelsius(float typed, std::string_view unit);

// The weight the screens show: cut down to whole tens of pounds.
float shownWeight(float weight);

// A search that has not found its weight after this many tries ends as one
// that cannot converge. The charts hold 2-byte integers, so TOD never answers
// a maximum weight above 327,670 pounds: going down 1000 pounds a try from
// there takes about 330 tries and the halving fewer than 20 more, as long as
// a weight that fitted once fits again. The bound is for a computation that
// does not answer the same weight the same way; it keeps the screen from
// hanging on one.
constexpr int kMaxWeightTries = 1500;

struct WeightLimitQuery {
  float maxWeight = 0;    // upper limit of the weights; 0 or less: the file's maximum takeoff weight
  int16_t elevation = 0;  // airport elevation, feet
  int16_t runway = 0;     // longest runway, feet
  float temperature = 0;  // degrees Celsius (see takeoffCelsius)
  int16_t flap = 0;       // 0, or -k for the k-th flap setting of the file only
};

struct WeightLimitResult {
  // The maximum weight query itself failed (the weight, temperature or
  // elevation is outside the charts): only the message is meaningful.
  bool maximumFailed = false;
  float weight = 0;      // pounds, the last weight tried
  int16_t distance = 0;  // feet, at that weight; 0 when none was found
  int16_t flap = 0;      // degrees, the flap angle TOD used at that weight
  float speedIncrease = 0;
  // Empty, the routine's message of the last try, the speed increase note, or
  // "CANNOT CONVERGE ON A RESULT FOR THESE CONDITIONS".
  std::string message;
  int tries = 0;  // TOD calls of the search, the maximum weight query not counted
};

// Runs the search. `trace`, when not null, receives the takeoff trace of
// every TOD call.
WeightLimitResult takeoffWeightLimit(const PerformanceData& file, const WeightLimitQuery& query,
                                     EngineSink& sink, std::ostream* trace = nullptr);

// The search itself, from the maximum weight down, over any takeoff
// computation: tryWeight(w) answers what TOD answers at weight w (its
// distance, flap angle, speed increase and message). takeoffWeightLimit runs
// it over TOD.
using WeightTry = std::function<TakeoffQuery(float weight)>;
WeightLimitResult searchTakeoffWeight(float maximumWeight, int16_t runway, const WeightTry& tryWeight);

// The note the takeoff screens show when TOD needs a speed increase and gave
// no message of its own: " THIS TAKEOFF REQUIRES A SPEED INCREASE OF 2.5%".
std::string speedIncreaseNote(float speedIncrease);

}  // namespace tavo
