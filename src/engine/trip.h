// The trip leg table and the aircraft selection table.
//
// The flight program's trip screen fills one TripLeg per leg (up to 20) and
// its aircraft screens one AircraftEntry per selected aircraft (up to 5); the
// flight program owns both tables and lends them to the profile computation
// (flapanal.h), which reads them and, in a maximum range profile, writes the
// computed range back into each leg's distance. Weights and fuel are in
// pounds, temperatures in degrees Celsius, flight levels in hundreds of feet.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tavo {

struct PerformanceData;

constexpr int kMaxLegs = 20;
constexpr int kMaxAircraft = 5;

// One leg of the trip.
struct TripLeg {
  std::string departureCode;    // 4 characters
  std::string departureName;    // airport name (24 characters in the results)
  std::string destinationCode;  // empty in maximum range mode
  std::string destinationName;
  float distance = 0;            // nautical miles; the computed range in a maximum range profile
  std::string reservedText;      // always empty on the trip screen; its first character is carried
  float windsAloft = 0;          // knots, wind component, a tailwind positive
  float passengers = 0;          // at 200 pounds each
  float freight = 0;             // pounds
  float flightLevel = 0;         // hundreds of feet
  std::string tankerFuel = "N";  // "Y": fuel for the next leg is carried
  int16_t fieldElevation = 0;    // feet
  int16_t longestRunway = 0;     // feet
  float isaTemperature = 0;      // degrees Celsius
  float takeoffTemperature = 0;  // the optional temperature, degrees Celsius
};

// One selected aircraft. A name of "END" after the last selected aircraft
// marks the end of the list.
struct AircraftEntry {
  std::string name;                         // registration, 8 characters
  float cruisePower = 2;                    // 1 high speed, 2 normal, 3 long range
  float taxiFuel = 0;                       // pounds (already multiplied by the fuel factor)
  float taxiTime = 0;                       // minutes
  float basicOperatingWeight = 0;           // zero or negative: the performance file's value
  float maxTakeoffWeight = 0;               // zero or negative: the performance file's value
  float fuelFactor = 1;                     // 6.0 for fuel entered in the unit it converts, else 1.0
  float reserveFuel = 0;                    // pounds (already multiplied by the fuel factor)
  int16_t selectedFlap = 0;                 // 0 = none chosen, -k = the k-th possible flap setting
  int possibleFlapCount = 0;                // 0-10
  std::array<int16_t, 10> possibleFlaps{};  // flap angles, degrees
  std::array<std::array<std::string, 3>, 3> matrixTitles;  // [climb, cruise, descent][power 1-3]
  const PerformanceData* performance = nullptr;            // the aircraft's open performance data file
};

// The tables as the flight program keeps them: legs 1..legsCount at
// legs[0..legsCount-1], aircraft 1..5 at aircraft[0..4] with room for the
// "END" marker after the fifth.
struct TripTables {
  std::array<TripLeg, kMaxLegs> legs;
  int legsCount = 0;
  std::array<AircraftEntry, kMaxAircraft + 1> aircraft;
  int aircraftCount = 0;
};

}  // namespace tavo
