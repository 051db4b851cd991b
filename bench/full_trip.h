// The full trip the flight benchmarks run: 20 legs of 1,200 NM at FL410 for 5
// aircraft of the step-climb test type, heavy enough that every profile steps
// from FL330 to FL410 (the type's fuel flow chart has no data above FL330 at
// 17,000 lb and more), with the airport names and cruise titles the report
// layouts print.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/apd_source.h"
#include "engine/performance_file.h"
#include "engine/trip.h"

namespace tavo::bench {

inline PerformanceData loadAircraft() {
  std::ifstream f(std::string(TAVO_SOURCE_DIR) + "/tests/fixtures/apd/trip_step.json");
  std::stringstream text;
  text << f.rdbuf();
  PerformanceData data;
  std::string error = apdFromSource(text.str(), data);
  if (!error.empty()) throw std::runtime_error(error);
  return data;
}

// The trip tables as the trip and aircraft screens leave them, every
// aircraft flying the given performance data.
inline TripTables fullTrip(const PerformanceData& data) {
  TripTables trip;
  for (int k = 0; k < kMaxLegs; ++k) {
    TripLeg& l = trip.legs[static_cast<size_t>(k)];
    l.departureCode = "K" + std::to_string(100 + k);
    l.departureName = "DEPARTURE " + std::to_string(k);
    l.destinationCode = "K" + std::to_string(101 + k);
    l.destinationName = "DESTINATION " + std::to_string(k);
    l.distance = 1200;
    l.flightLevel = 410;
    l.passengers = 10;
    l.freight = 2000;
    l.windsAloft = k % 2 ? -20.0f : 15.0f;
    l.fieldElevation = 1000;
    l.longestRunway = 8000;
    l.isaTemperature = 13;
    l.takeoffTemperature = 25;
  }
  trip.legsCount = kMaxLegs;
  for (int a = 0; a < kMaxAircraft; ++a) {
    AircraftEntry& e = trip.aircraft[static_cast<size_t>(a)];
    e.name = "N" + std::to_string(a + 1) + "TJ";
    e.cruisePower = static_cast<float>(1 + a % 3);
    e.taxiFuel = 150;
    e.taxiTime = 10;
    e.reserveFuel = 1000 + 50.0f * a;
    e.performance = &data;
    e.matrixTitles[1] = {"HIGH SPEED CRUISE", "NORMAL CRUISE", "LONG RANGE CRUISE"};
  }
  trip.aircraftCount = kMaxAircraft;
  return trip;
}

}  // namespace tavo::bench
