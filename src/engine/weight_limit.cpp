#include "engine/weight_limit.h"

#include <algorithm>
#include <cmath>

#include "common/numbers.h"

namespace tavo {

int16_t flapSelection(const TakeoffArea& takeoff, std::optional<float> degrees) {
  if (!degrees) return 0;
  int16_t selected = 0;
  for (size_t k = 0; k < takeoff.flaps.size(); ++k)
    if (static_cast<float>(takeoff.flaps[k].angle) == *degrees) selected = static_cast<int16_t>(-(k + 1));
  return selected;
}

float takeoffCelsius(float typed, std::string_view unit) {
  const float celsius = unit == "C" ? typed : (typed - 32) / 1.8f;
  // Just under the magnitude at which TOD answers another question.
  constexpr float kHighest = 299.99f;
  return std::clamp(celsius, -kHighest, kHighest);
}

float shownWeight(float weight) {
  return static_cast<float>(intPart(weight / 10) * 10);
}

std::string speedIncreaseNote(float speedIncrease) {
  return " THIS TAKEOFF REQUIRES A SPEED INCREASE OF" + numText(speedIncrease) + "%";
}

namespace {

// One TOD call at weight w with the query's conditions; the flap selection
// is made again for every call, since TOD answers the angle in its place.
TakeoffQuery tryWeight(const PerformanceData& file, const WeightLimitQuery& query, float w, EngineSink& sink,
                       std::ostream* trace) {
  TakeoffQuery q;
  q.maxGross = query.maxWeight;
  q.takeoffWeight = w;
  q.elevation = query.elevation;
  q.temperature = query.temperature;
  q.flap = query.flap;
  TOD(file, q, sink, trace);
  return q;
}

}  // namespace

WeightLimitResult searchTakeoffWeight(float maximumWeight, int16_t runway, const WeightTry& tryWeight) {
  WeightLimitResult out;
  const float r = runway;
  float w = maximumWeight;
  float previous = w;
  bool firstPass = true;
  for (;;) {
    const TakeoffQuery q = tryWeight(w);
    ++out.tries;
    out.weight = w;
    out.distance = q.distance;
    out.flap = q.flap;
    out.speedIncrease = q.speedIncrease;
    out.message = q.message;
    if (q.speedIncrease > 0 && q.message.empty()) out.message = speedIncreaseNote(q.speedIncrease);
    const float d = q.distance;

    if (firstPass) {
      // The maximum weight fits the runway as it is, whatever margin is left.
      if (d > 0 && d <= r) break;
      previous = w;
      firstPass = false;
      w -= 1000;
      continue;
    }
    const float step = std::fabs(previous - w);
    if (step < 4 || w < 1000 || out.tries >= kMaxWeightTries) {
      out.message = "CANNOT CONVERGE ON A RESULT FOR THESE CONDITIONS";
      break;
    }
    previous = w;
    if (d > r || d == 0) {  // too long, or no distance: lighter
      w -= step;
      continue;
    }
    // It fits: done when within 50 feet of the runway length, else heavier
    // by half the step.
    if (d > r - 50 || step < 10) break;
    w += step / 2;
  }
  return out;
}

WeightLimitResult takeoffWeightLimit(const PerformanceData& file, const WeightLimitQuery& query,
                                     EngineSink& sink, std::ostream* trace) {
  // The maximum takeoff weight the climb-limit charts allow.
  const TakeoffQuery maximum = tryWeight(file, query, 0, sink, trace);
  if (!maximum.message.empty()) {
    WeightLimitResult out;
    out.maximumFailed = true;
    out.message = maximum.message;
    return out;
  }
  return searchTakeoffWeight(maximum.takeoffWeight, query.runway,
                             [&](float w) { return tryWeight(file, query, w, sink, trace); });
}

}  // namespace tavo
