// A synthetic aircraft for the profile tests, built in memory.
//
// Every chart is linear in weight (hundreds of pounds) and altitude
// (hundreds of feet), so lookups inside the charts are exact and a test can
// work out the expected climb and cruise by hand:
//   climb time  = h (0.04 + 0.0002 w)   minutes, cumulative from sea level
//   climb fuel  = h (1 + 0.01 w)        pounds
//   climb dist  = h (0.25 + 0.001 w)    nautical miles
//   cruise TAS  = 300 + 0.3 h - 0.2 (w - 100)     knots (or a constant)
//   cruise FF   = 2000 - 2.5 h + 6 (w - 100)      pounds per hour
//   descent     = 0.06 h min, (0.6 + 0.001 w) h lb, 0.3 h NM
// Options cut the fuel flow chart into a staircase (no data above an
// altitude at heavy weights) to force step climbs.
#pragma once

#include <functional>
#include <vector>

#include "engine/performance_file.h"

namespace tavo::testing {

struct TripAircraftOptions {
  std::vector<int> altitudes = {10, 50, 100, 150, 200, 250, 290, 330, 370, 410, 450};
  std::vector<int> weights = {220, 200, 185, 170, 155, 140, 125, 110, 95};
  // Fuel flow has no data where this returns true (weight, altitude).
  std::function<bool(int, int)> noFuelFlow = [](int, int) { return false; };
  float constantAirspeed = 0;  // when not 0, the cruise airspeed everywhere
  float maxTakeoffWeight = 20000, maxLandingWeight = 17000, maxZeroFuelWeight = 13500;
  float maxFuel = 7000, basicOperatingWeight = 9500, takeoffFuelAllowance = 0, taxiFuel = 150;
  // Takeoff: one flap setting (15 degrees), climb limit max weight, and a
  // distance chart (kind 1) of distance = 2000 + 0.3 (weight - 10000) +
  // 20 temperature, plus 10 % per 1000 ft of elevation band.
  int takeoffClimbLimit = 21000;
};

inline float climbTime(float w, float h) {
  return h * (0.04f + 0.0002f * w);
}
inline float climbFuel(float w, float h) {
  return h * (1 + 0.01f * w);
}
inline float climbDistance(float w, float h) {
  return h * (0.25f + 0.001f * w);
}
inline float cruiseAirspeed(float w, float h) {
  return 300 + 0.3f * h - 0.2f * (w - 100);
}
inline float cruiseFuelFlow(float w, float h) {
  return 2000 - 2.5f * h + 6 * (w - 100);
}
inline float descentTime(float, float h) {
  return 0.06f * h;
}
inline float descentFuel(float w, float h) {
  return (0.6f + 0.001f * w) * h;
}
inline float descentDistance(float, float h) {
  return 0.3f * h;
}
inline float takeoffDistance(float weight, float temperature, float elevation) {
  return (2000 + 0.3f * (weight - 10000) + 20 * temperature) * (1 + 0.1f * elevation / 1000);
}

inline PerformanceData tripAircraft(const TripAircraftOptions& o = {}) {
  PerformanceData d;
  d.header = {0,
              o.maxTakeoffWeight,
              o.maxLandingWeight,
              o.maxZeroFuelWeight,
              o.maxFuel,
              o.basicOperatingWeight,
              0,
              0,
              o.takeoffFuelAllowance,
              o.taxiFuel};
  using Chart = std::function<float(float, float)>;
  auto fill = [&](int axis, std::vector<Chart> charts, bool fuelFlow) {
    MatrixGroup* g = d.groupAt(axis);
    g->weights.fill(0);
    g->altitudes.fill(0);
    for (size_t k = 0; k < o.weights.size(); ++k) g->weights[k] = static_cast<int16_t>(o.weights[k]);
    for (size_t i = 0; i < o.altitudes.size(); ++i) g->altitudes[i] = static_cast<int16_t>(o.altitudes[i]);
    for (size_t m = 0; m < charts.size(); ++m)
      for (size_t i = 0; i < o.altitudes.size(); ++i)
        for (size_t k = 0; k < o.weights.size(); ++k) {
          bool none = fuelFlow && o.noFuelFlow(o.weights[k], o.altitudes[i]);
          g->matrices[m][i][k] =
              none ? 0.0f : charts[m](static_cast<float>(o.weights[k]), static_cast<float>(o.altitudes[i]));
        }
  };
  Chart speed = o.constantAirspeed != 0 ? Chart([&](float, float) { return o.constantAirspeed; })
                                        : Chart(cruiseAirspeed);
  for (int axis : {kClimbAxis1, kClimbAxis2}) fill(axis, {climbTime, climbFuel, climbDistance}, false);
  for (int axis : {kDescentAxis1, kDescentAxis2})
    fill(axis, {descentTime, descentFuel, descentDistance}, false);
  for (int power = 1; power <= 3; ++power) {
    fill(cruiseSpeedAxis(power), {speed}, false);
    fill(cruiseFuelAxis(power), {cruiseFuelFlow}, true);
  }

  TakeoffArea& t = d.takeoff;
  t.code = 1;  // distances by elevation bands, no speed-increase tables
  t.temperatureUnit = 0;
  t.weightUnit = 1;
  t.maxElevation = 10000;
  t.maxTemperature = 50;
  t.minTemperature = -40;
  FlapBlock f;
  f.angle = 15;
  f.climbLimit.columns = {0, 5000, 10000};
  f.climbLimit.rowValues = {-40, 0, 50};
  f.climbLimit.values.assign(3, std::vector<int16_t>(3, static_cast<int16_t>(o.takeoffClimbLimit)));
  std::vector<int16_t> weights = {10000, 14000, 18000, 22000};
  std::vector<int16_t> temperatures = {-40, 0, 50};
  f.bands.weights = weights;
  for (int16_t elevation : {0, 5000, 10000}) {
    DistanceBand band;
    band.elevation = elevation;
    band.chart.columns = weights;
    band.chart.rowValues = temperatures;
    for (int16_t temperature : temperatures) {
      std::vector<int16_t> row;
      for (int16_t w : weights)
        row.push_back(static_cast<int16_t>(takeoffDistance(w, temperature, elevation)));
      band.chart.values.push_back(row);
    }
    f.bands.bands.push_back(band);
  }
  t.flaps.push_back(f);
  return d;
}

}  // namespace tavo::testing
