#include "engine/flapanal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/numbers.h"
#include "engine/apd_source.h"
#include "engine/trip_aircraft.h"

namespace tavo {
namespace {

using testing::TripAircraftOptions;

TripLeg makeLeg(const char* from, const char* to, float distance, float flightLevel) {
  TripLeg l;
  l.departureCode = from;
  l.departureName = std::string(from) + " FIELD";
  l.destinationCode = to;
  l.destinationName = std::string(to) + " FIELD";
  l.distance = distance;
  l.flightLevel = flightLevel;
  l.passengers = 4;
  l.freight = 200;
  l.fieldElevation = 1000;
  l.longestRunway = 8000;
  l.isaTemperature = 13;
  l.takeoffTemperature = 13;
  return l;
}

AircraftEntry makeAircraft(const char* name, const PerformanceData& file) {
  AircraftEntry a;
  a.name = name;
  a.cruisePower = 2;
  a.taxiFuel = 150;
  a.taxiTime = 10;
  a.reserveFuel = 1000;
  a.performance = &file;
  return a;
}

struct Profile {
  TripTables trip;
  FlapanalOptions options;
  RecordingSink sink;
  std::ostringstream printer;
  FlapanalOutcome outcome;
  std::vector<ResultRecord> records;

  void add(const TripLeg& leg) { trip.legs[trip.legsCount++] = leg; }
  void add(const AircraftEntry& a) {
    trip.aircraft[trip.aircraftCount++] = a;
    trip.aircraft[trip.aircraftCount].name = "END";
  }
  void run(char mode = 'C', int debugLevel = 0) {
    options.modeLetter = mode;
    options.debugLevel = debugLevel;
    options.printer = &printer;
    options.timeOfDay = "10:00:00";
    outcome = FLAPANAL(trip, options, sink, {});
    records.clear();
    for (const ResultBytes& b : outcome.results.records) {
      ResultRecord r;
      ASSERT_TRUE(decodeResult(b, r));
      records.push_back(r);
    }
  }
  const AircraftResult& aircraft(size_t i) const { return std::get<AircraftResult>(records.at(i)); }
  const LegResult& leg(size_t i) const { return std::get<LegResult>(records.at(i)); }
  std::string message(size_t i) const {
    std::string t = std::get<ResultMessage>(records.at(i)).text;
    return t.substr(0, t.find_last_not_of(' ') + 1);
  }
  bool screenHas(const std::string& prefix) const {
    for (const auto& l : sink.lines)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
  // The landing weights of the descents traced, in order.
  std::vector<float> tracedLandingWeights() const {
    std::vector<float> out;
    std::string t = printer.str();
    for (size_t at = t.find("LANDING WEIGHT="); at != std::string::npos;
         at = t.find("LANDING WEIGHT=", at + 1))
      out.push_back(std::stof(t.substr(at + 15)));
    return out;
  }
};

std::string trimmed(const std::string& s) {
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// A long leg at FL410 with a fuel flow chart that has no data above FL330
// at 17,000 lb and more: the takeoff weight iteration converges on a profile
// that steps from FL330 to FL410.
TEST(Flapanal, TripProfileWithStepClimbs) {
  TripAircraftOptions o;
  o.noFuelFlow = [](int w, int h) { return w >= 170 && h > 330; };
  PerformanceData file = testing::tripAircraft(o);
  Profile r;
  TripLeg l = makeLeg("KAAA", "KBBB", 1200, 410);
  l.passengers = 10;
  l.freight = 2000;
  r.add(l);
  r.add(makeAircraft("N1", file));
  r.run('C', 1);
  ASSERT_EQ(r.records.size(), 2u) << r.printer.str();
  const AircraftResult& a = r.aircraft(0);
  EXPECT_EQ(trimmed(a.identifier), "N1");
  EXPECT_EQ(a.cruiseAltitude, 410);
  EXPECT_EQ(a.basicOperatingWeight, 9500);  // from the file: the entry gives none
  EXPECT_EQ(a.cruisePower, 2);
  // Takeoff weight = block fuel - taxi fuel + landing weight (ZFW + reserve).
  float landing = 9500 + 10 * 200 + 2000 + 1000;
  EXPECT_NEAR(a.isaTakeoffWeight, a.blockFuel - 150 + landing, 0.6f);
  EXPECT_GT(a.isaTakeoffWeight, 17500);
  EXPECT_EQ(a.isaRange, 1200);
  EXPECT_EQ(a.reserveFuel, 1000);
  EXPECT_NE(a.blockTime, "     ");
  EXPECT_EQ(a.blockTime[2], ':');
  EXPECT_EQ(a.isaFlap, 15);
  EXPECT_NEAR(a.isaTakeoffDistance, testing::takeoffDistance(a.isaTakeoffWeight, 13, 1000), 2);
  EXPECT_EQ(a.optTakeoffDistance, a.isaTakeoffDistance);
  EXPECT_EQ(a.optTakeoffWeight, 0);
  EXPECT_EQ(a.optRange, 0);
  // The final profile climbed in two steps.
  std::string trace = r.printer.str();
  std::string last = trace.substr(trace.rfind("CRUISE SEGMENTS:"));
  EXPECT_NE(last.find("\n 1         33000"), std::string::npos) << last;
  EXPECT_NE(last.find("\n 2         41000"), std::string::npos) << last;
  float gap = std::stof(trace.substr(trace.rfind("CONVERGENCE GAP =") + 17));
  EXPECT_LE(std::fabs(gap), 10);
  EXPECT_EQ(r.sink.lines.front(), "CALCULATIONS BEGINNING AT 10:00:00.  PLEASE WAIT...");
  EXPECT_TRUE(r.screenHas("TRIP= 1 KAAA KBBB A/C=N1 CLIMB")) << r.sink.lines.back();
  EXPECT_EQ(r.outcome.aircraftCount, 2);
  const LegResult& leg = r.leg(1);
  EXPECT_EQ(trimmed(leg.departureName), "KAAA FIELD");
  EXPECT_EQ(leg.distance, 1200);
  EXPECT_EQ(leg.flightLevel, 410);
  EXPECT_EQ(leg.freight, 2000);
  EXPECT_EQ(leg.passengers, 10);
}

// Leg 1 carries the fuel for leg 2: leg 2 is computed first, and leg 1 lands
// at leg 2's takeoff weight plus taxi fuel, less the 2 passengers (400 lb)
// and 300 lb of freight that leg 2 carries more.
TEST(Flapanal, TankeringOverTwoLegs) {
  PerformanceData file = testing::tripAircraft();
  Profile r;
  TripLeg first = makeLeg("KAAA", "KBBB", 400, 330);
  first.tankerFuel = "Y";
  TripLeg second = makeLeg("KBBB", "KCCC", 500, 330);
  second.passengers = 6;
  second.freight = 500;
  r.add(first);
  r.add(second);
  r.add(makeAircraft("N1", file));
  r.run('C', 1);
  ASSERT_EQ(r.records.size(), 4u);
  // Legs come last leg first: leg 2's aircraft and leg record, then leg 1's.
  EXPECT_EQ(trimmed(r.leg(1).departureCode), "KBBB");
  EXPECT_EQ(trimmed(r.leg(3).departureCode), "KAAA");
  float secondTakeoff = r.aircraft(0).isaTakeoffWeight;
  std::vector<float> landings = r.tracedLandingWeights();
  ASSERT_GE(landings.size(), 2u);
  EXPECT_NEAR(landings.front(), 9500 + 6 * 200 + 500 + 1000, 0.01);  // leg 2: ZFW + reserve
  EXPECT_NEAR(landings.back(), secondTakeoff + 150 - 400 - 300, 0.01);
  EXPECT_NEAR(r.aircraft(2).isaTakeoffWeight, r.aircraft(2).blockFuel - 150 + landings.back(), 0.6f);
}

// The summary line counts the takeoff weight iterations of the whole
// computation, over the restarts of the profile: a climb chart that ends at
// FL370 sends the FL410 profile back to the start once.
TEST(Flapanal, IterationCountSpansProfileRestarts) {
  PerformanceData file = testing::tripAircraft();
  MatrixGroup* climb = file.groupAt(kClimbAxis2);
  for (size_t i = 0; i < climb->altitudes.size(); ++i)
    if (climb->altitudes[i] > 370) climb->altitudes[i] = 0;
  Profile r;
  r.add(makeLeg("KAAA", "KBBB", 800, 410));
  r.add(makeAircraft("N1", file));
  r.run('C', 1);
  ASSERT_EQ(r.records.size(), 2u);
  EXPECT_EQ(r.aircraft(0).cruiseAltitude, 370);
  const std::string trace = r.printer.str();
  auto count = [&](const std::string& what) {
    int n = 0;
    for (size_t at = trace.find(what); at != std::string::npos; at = trace.find(what, at + 1)) ++n;
    return n;
  };
  ASSERT_EQ(count("AIRCRAFT: N1 CRUISE ALTITUDE="), 2) << trace;
  const int iterations = count("ITERATION #");
  ASSERT_GT(iterations, 2);
  EXPECT_NE(trace.find("ITERATION #" + numText(iterations) + "\n"), std::string::npos) << trace;
  std::string summary;
  for (const auto& l : r.sink.lines)
    if (l.rfind("TRIP= 1", 0) == 0) summary = l;
  EXPECT_EQ(summary.substr(summary.find(" #IT")), " #IT" + numText(iterations)) << summary;
}

// 150 NM at FL410: climb and descent alone are longer than the leg. The first
// adjustment scales the level by the leg over climb plus descent; later ones
// average and cut to whole thousands of feet.
TEST(Flapanal, ShortTripAltitudeAdjustment) {
  PerformanceData file = testing::tripAircraft();
  Profile r;
  r.add(makeLeg("KAAA", "KBBB", 150, 410));
  r.add(makeAircraft("N1", file));
  r.run();
  ASSERT_TRUE(r.screenHas("TRIP IS TOO SHORT FOR THIS ALTITUDE.  ALTITUDE ADJUSTED TO"))
      << r.sink.lines.size();
  const AircraftResult& a = r.aircraft(0);
  EXPECT_LT(a.cruiseAltitude, 410);
  EXPECT_GT(a.cruiseAltitude, 50);
  EXPECT_EQ(a.blockTime[2], ':');
  // The first adjustment: 410 x 150 / (climb + descent distance at FL410).
  float climb = testing::climbDistance(a.isaTakeoffWeight / 100, 410) -
                testing::climbDistance(a.isaTakeoffWeight / 100, 10);
  float descent = testing::descentDistance(0, 410);
  float first = 410 * 150 / (climb + descent) * 100;
  std::string line;
  for (const auto& l : r.sink.lines)
    if (l.rfind("TRIP IS TOO SHORT", 0) == 0) line = l;
  float shown = std::stof(line.substr(line.find("ADJUSTED TO") + 11));
  EXPECT_NEAR(shown, first, first * 0.02) << line;
  for (const auto& l : r.sink.lines)
    if (l.rfind("SHORT TRIP ALTITUDE BEING ADJUSTED TO", 0) == 0) {
      float level = std::stof(l.substr(37));
      EXPECT_EQ(std::fmod(level, 1000.0f), 0) << l;
    }
}

// A flight level above the descent chart is clamped to its top, and the
// note is shown before the profile goes on.
TEST(Flapanal, CruiseAltitudeClampedToTheDescentChart) {
  PerformanceData file = testing::tripAircraft();
  Profile r;
  r.add(makeLeg("KAAA", "KBBB", 800, 470));
  r.add(makeAircraft("N1", file));
  r.run();
  EXPECT_TRUE(r.screenHas("CRUISE ALTITUDE ADJUSTED TO DESCENT MATRIX MAXIMUM 450 FOR N1"));
  ASSERT_EQ(r.records.size(), 2u);
  EXPECT_EQ(r.aircraft(0).cruiseAltitude, 450);
}

// Maximum range from a 4500 ft runway: the heaviest weight whose takeoff
// distance fits, at the ISA and at the optional temperature; the warmer
// pass takes off lighter and flies less far. The leg's distance becomes the
// range of the last pass.
TEST(Flapanal, MaximumRangeAtTwoTemperatures) {
  PerformanceData file = testing::tripAircraft();
  Profile r;
  TripLeg l = makeLeg("KAAA", "", 0, 330);
  l.longestRunway = 4500;
  l.isaTemperature = 15;
  l.takeoffTemperature = 35;
  r.add(l);
  r.add(makeAircraft("N1", file));
  r.run('M');
  ASSERT_GE(r.records.size(), 2u);
  const AircraftResult& a = r.aircraft(0);
  // distance = (2000 + 0.3 (w - 10000) + 20 t) x 1.1 <= 4500
  EXPECT_NEAR(a.isaTakeoffWeight, 10000 + (4500 / 1.1f - 2000 - 300) / 0.3f, 20);
  EXPECT_NEAR(a.optTakeoffWeight, 10000 + (4500 / 1.1f - 2000 - 700) / 0.3f, 20);
  EXPECT_LE(a.isaTakeoffDistance, 4500);
  EXPECT_LE(a.optTakeoffDistance, 4500);
  EXPECT_GT(a.isaTakeoffDistance, 4400);
  EXPECT_GT(a.optTakeoffDistance, 4400);
  EXPECT_GT(a.isaRange, a.optRange);
  EXPECT_GT(a.optRange, 100);
  EXPECT_NEAR(r.trip.legs[0].distance, r.leg(r.records.size() - 1).distance, 0.5);
  EXPECT_NEAR(r.trip.legs[0].distance, a.optRange, 0.5);

  // Equal temperatures: one pass, copied to the optional columns.
  Profile same;
  l.takeoffTemperature = 15;
  same.add(l);
  same.add(makeAircraft("N1", file));
  same.run('M');
  const AircraftResult& b = same.aircraft(0);
  EXPECT_EQ(b.optTakeoffWeight, b.isaTakeoffWeight);
  EXPECT_EQ(b.optRange, b.isaRange);
  EXPECT_EQ(b.optTakeoffDistance, b.isaTakeoffDistance);
  EXPECT_EQ(b.optFlap, b.isaFlap);
  EXPECT_EQ(b.isaTakeoffWeight, a.isaTakeoffWeight);
}

TEST(Flapanal, MaximumRangeRunwayTooShort) {
  PerformanceData file = testing::tripAircraft();
  Profile r;
  TripLeg l = makeLeg("KAAA", "", 0, 330);
  l.longestRunway = 100;
  r.add(l);
  r.add(makeAircraft("N1", file));
  r.run('M');
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_EQ(r.message(1), "CANNOT CONVERGE ON A RESULT FOR TAKEOFF WEIGHT FOR THESE CONDITIONS");
  EXPECT_TRUE(r.screenHas("*  E R R O R  -  CANNOT CONVERGE ON A RESULT FOR TAKEOFF WEIGHT"));
  EXPECT_TRUE(r.screenHas("AIRCRAFT: N1 KAAA TO  ALTITUDE:  330"));
}

// A failed computation writes a blank block time, not the one of the
// aircraft before it; the zero fuel weight message is written either way;
// the list of two aircraft returns 3.
TEST(Flapanal, FailedComputationAfterAGoodOne) {
  PerformanceData file = testing::tripAircraft();
  Profile r;
  TripLeg l = makeLeg("KAAA", "KBBB", 800, 330);
  l.passengers = 10;
  l.freight = 1850;  // ZFW 9500 + 2000 + 1850 = 13350 (maximum 13500)
  r.add(l);
  r.add(makeAircraft("N1", file));
  AircraftEntry heavy = makeAircraft("N2", file);
  heavy.basicOperatingWeight = 9850;  // ZFW 13700: 200 lb over
  heavy.maxTakeoffWeight = 25000;     // heavier than the climb charts
  r.add(heavy);
  r.run();
  ASSERT_EQ(r.records.size(), 5u);
  EXPECT_EQ(r.outcome.aircraftCount, 3);
  EXPECT_EQ(r.aircraft(0).blockTime[2], ':');
  const AircraftResult& failed = r.aircraft(1);
  EXPECT_EQ(trimmed(failed.identifier), "N2");
  EXPECT_EQ(failed.blockTime, "     ");
  EXPECT_EQ(failed.blockFuel, 0);
  EXPECT_EQ(failed.isaTakeoffWeight, 0);
  EXPECT_EQ(failed.isaTakeoffDistance, 0);
  EXPECT_EQ(r.message(2), "* MAXIMUM ZERO FUEL WEIGHT EXCEEDED BY 200 LBS *");
  EXPECT_EQ(r.message(3), "TAKEOFF WEIGHT EXCEEDS MAXIMUM ALLOWABLE FOR N2");
}

// Warnings of a completed computation, in their order. Heavier than the
// aircraft's maximum takeoff weight, the takeoff computation refuses the
// weight and says why at both temperatures.
TEST(Flapanal, LimitMessagesOfACompletedComputation) {
  TripAircraftOptions o;
  o.maxFuel = 5000;
  PerformanceData file = testing::tripAircraft(o);
  Profile r;
  TripLeg l = makeLeg("KAAA", "KBBB", 500, 330);
  l.passengers = 10;
  l.freight = 2000;  // ZFW 10000 + 2000 + 2000 = 14000: 500 lb over
  r.add(l);
  AircraftEntry a = makeAircraft("N1", file);
  a.basicOperatingWeight = 10000;
  a.maxTakeoffWeight = 19000;
  a.reserveFuel = 3500;  // landing at 17500, above the 17000 maximum
  r.add(a);
  r.run();
  std::vector<std::string> messages;
  for (size_t i = 1; i + 1 < r.records.size(); ++i) messages.push_back(r.message(i));
  std::vector<std::string> expected = {
      "* MAXIMUM LANDING WEIGHT IS EXCEEDED *",
      "* TRIP DISTANCE EXCEEDS MAXIMUM RANGE CAPABILITIES *",
      "* FUEL PLUS RESERVE IS GREATER THAN MAXIMUM FUEL CAPACITY *",
      "* MAXIMUM ZERO FUEL WEIGHT EXCEEDED BY 500 LBS *",
      "TAKEOFF WEIGHT EXCEEDS OPERATIONAL LIMITS",
      "TAKEOFF WEIGHT EXCEEDS OPERATIONAL LIMITS",
  };
  EXPECT_EQ(messages, expected);
  EXPECT_GT(r.aircraft(0).isaTakeoffWeight, 19000);
  EXPECT_EQ(r.aircraft(0).isaTakeoffDistance, 0);

  // Within the weights, a 3000 ft runway is too short at both temperatures.
  Profile shortRunway;
  TripLeg s = makeLeg("KAAA", "KBBB", 500, 330);
  s.longestRunway = 3000;
  s.takeoffTemperature = 30;
  shortRunway.add(s);
  shortRunway.add(makeAircraft("N1", file));
  shortRunway.run();
  ASSERT_EQ(shortRunway.records.size(), 4u);
  EXPECT_EQ(shortRunway.message(1), "* TAKEOFF DISTANCE EXCEEDS RUNWAY LENGTH AT ISA TEMPERATURE *");
  EXPECT_EQ(shortRunway.message(2), "* TAKEOFF DISTANCE EXCEEDS RUNWAY LENGTH AT 30C *");
  EXPECT_GT(shortRunway.aircraft(0).optTakeoffDistance, shortRunway.aircraft(0).isaTakeoffDistance);
}

// The step climb asks for new cruise altitudes without counting attempts: a
// fuel flow chart that ends below the climb chart's lowest row sends the
// altitude down (cruise limit) and up (climb minimum) for ever. The restarts
// are bounded and end the leg with an error.
TEST(Flapanal, EndlessAltitudeRestartsAreBounded) {
  PerformanceData file = testing::tripAircraft();
  MatrixGroup* ff = file.groupAt(cruiseFuelAxis(2));
  ff->altitudes.fill(0);
  for (int i = 0; i < 5; ++i) ff->altitudes[i] = static_cast<int16_t>(10 + 10 * i);  // 10 .. 50
  MatrixGroup* climb = file.groupAt(kClimbAxis2);
  climb->altitudes.fill(0);
  for (int i = 0; i < 10; ++i) climb->altitudes[i] = static_cast<int16_t>(100 + 40 * i);  // 100 .. 460
  Profile r;
  r.add(makeLeg("KAAA", "KBBB", 800, 330));
  r.add(makeAircraft("N1", file));
  r.options.limits.profileRestarts = 50;
  r.run('C', 1);
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_EQ(r.message(1), "CANNOT ADJUST ALTITUDE TO CONVERSION FOR N1");
  // Every restart traces a new profile start: the first and 50 restarts.
  std::string trace = r.printer.str();
  int starts = 0;
  for (size_t at = trace.find("AIRCRAFT: N1"); at != std::string::npos;
       at = trace.find("AIRCRAFT: N1", at + 1))
    ++starts;
  EXPECT_EQ(starts, 51);
}

// The takeoff weight iteration is bounded: the same trip with room for two
// iterations ends in an error (it needs more), with the default it converges.
TEST(Flapanal, TakeoffWeightIterationIsBounded) {
  PerformanceData file = testing::tripAircraft();
  Profile bounded;
  bounded.add(makeLeg("KAAA", "KBBB", 800, 330));
  bounded.add(makeAircraft("N1", file));
  bounded.options.limits.takeoffWeightIterations = 2;
  bounded.run();
  EXPECT_EQ(bounded.message(1), "CANNOT CONVERGE ON A RESULT FOR TAKEOFF WEIGHT FOR THESE CONDITIONS");
  Profile normal;
  normal.add(makeLeg("KAAA", "KBBB", 800, 330));
  normal.add(makeAircraft("N1", file));
  normal.run();
  EXPECT_EQ(normal.records.size(), 2u);
  EXPECT_TRUE(normal.screenHas("TRIP= 1 KAAA KBBB A/C=N1"));
}

// A leg whose climb and descent cover no distance leaves the short-trip
// adjustment nothing to scale the cruise altitude by. The climb takes 24
// minutes over 48 NM (120 kt) against a 240 kt headwind, so half the wind
// takes all of its distance away; the descent chart, extrapolated to the
// 1,000 lb landing weight, gives no distance; the leg's distance is negative.
TEST(Flapanal, ShortTripWithoutClimbOrDescentDistance) {
  PerformanceData file = testing::tripAircraft();
  MatrixGroup* climb = file.groupAt(kClimbAxis2);
  for (int i = 0; i < kMatrixRows; ++i)
    for (int k = 0; k < kMatrixColumns; ++k) {
      float h = climb->altitudes[i];
      if (h == 0 || climb->weights[k] == 0) continue;
      climb->matrices[0][i][k] = h / 10;  // time, minutes
      climb->matrices[2][i][k] = h / 5;   // distance, NM
    }
  MatrixGroup* descent = file.groupAt(kDescentAxis2);
  descent->weights.fill(0);
  descent->weights[0] = 40, descent->weights[1] = 30, descent->weights[2] = 20;
  for (int i = 0; i < kMatrixRows; ++i)
    for (int k = 0; k < 3; ++k) {
      descent->matrices[0][i][k] = 1;
      descent->matrices[1][i][k] = 100;
      descent->matrices[2][i][k] = static_cast<float>(descent->weights[k] - 10);
    }
  Profile r;
  TripLeg l = makeLeg("KAAA", "KBBB", -100, 250);
  l.passengers = 0;
  l.freight = 0;
  l.windsAloft = -240;
  AircraftEntry a = makeAircraft("N1", file);
  a.basicOperatingWeight = 1000;
  a.reserveFuel = 0;
  r.add(l);
  r.add(a);
  r.run();
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_EQ(r.message(1), "A DIVIDE BY ZERO ERROR HAS OCCURRED IN THE SHORT TRIP ADJUSTMENT");
  EXPECT_TRUE(r.screenHas("*  E R R O R  -  A DIVIDE BY ZERO ERROR HAS OCCURRED IN THE SHORT TRIP"));
  EXPECT_EQ(r.aircraft(0).cruiseAltitude, 250);
}

// The aircraft list ends after the fifth aircraft, or at the first "END"
// after an aircraft; the count argument is the number computed plus one.
TEST(Flapanal, AircraftListEndsAtEndOrAfterTheFifth) {
  PerformanceData file = testing::tripAircraft();
  struct Case {
    int listed;
    const char* after;  // the name in the slot after the last listed aircraft
    int count;
  } cases[] = {{5, "N9", 6}, {2, "END", 3}, {1, "END", 2}};
  for (const auto& c : cases) {
    Profile r;
    r.add(makeLeg("KAAA", "KBBB", 800, 330));
    for (int a = 0; a < kMaxAircraft; ++a)
      r.trip.aircraft[a] = makeAircraft(("N" + std::to_string(a + 1)).c_str(), file);
    r.trip.aircraft[c.listed].name = c.after;
    r.run();
    EXPECT_EQ(r.outcome.aircraftCount, c.count) << c.listed;
    ASSERT_EQ(r.records.size(), static_cast<size_t>(c.count)) << c.listed;  // one record each, then the leg
    EXPECT_EQ(trimmed(r.aircraft(c.count - 2).identifier), "N" + std::to_string(c.listed)) << c.listed;
  }
}

// The results file, byte for byte: a type "2" record with distinct values
// in every field, a message and a leg record.
TEST(ResultsFile, RecordLayout) {
  AircraftResult a;
  a.identifier = "N123AB";
  a.isaTakeoffWeight = 18250.5f;
  a.blockTime = " 3:25";
  a.blockFuel = 4321.5f;  // rounded halves to even: 4322
  a.isaRange = 1234.4f;
  a.reserveFuel = 1000;
  a.basicOperatingWeight = 9500;
  a.cruisePower = 3;
  a.cruiseAltitude = 410;
  a.isaTakeoffDistance = 4567;
  a.optTakeoffDistance = 4890;
  a.isaFlap = 15;
  a.optFlap = 20;
  a.optTakeoffWeight = 17000;
  a.optRange = 1100.5f;  // 1100
  ResultBytes b = encodeResult(a);
  auto text = [&](int from, int width) {
    return std::string(b.begin() + from - 1, b.begin() + from - 1 + width);
  };
  auto int16 = [&](int from) { return static_cast<int16_t>(b[from - 1] | (b[from] << 8)); };
  auto single = [&](int from) {
    float f;
    std::memcpy(&f, &b[from - 1], 4);
    return f;
  };
  EXPECT_EQ(text(1, 1), "2");
  EXPECT_EQ(text(2, 20), "N123AB              ");
  EXPECT_EQ(single(22), 18250.5f);
  EXPECT_EQ(text(26, 5), " 3:25");
  EXPECT_EQ(int16(31), 4322);
  EXPECT_EQ(text(33, 2), "  ");
  EXPECT_EQ(int16(35), 1234);
  EXPECT_EQ(text(37, 2), "  ");
  EXPECT_EQ(int16(39), 1000);
  EXPECT_EQ(single(43), 9500);
  EXPECT_EQ(text(47, 1), "3");
  EXPECT_EQ(single(48), 410);
  EXPECT_EQ(int16(52), 4567);
  EXPECT_EQ(int16(54), 4890);
  EXPECT_EQ(int16(56), 15);
  EXPECT_EQ(int16(58), 20);
  EXPECT_EQ(single(60), 17000);
  EXPECT_EQ(int16(64), 1100);
  EXPECT_EQ(text(66, 27), std::string(27, ' '));

  ResultBytes m = encodeResult(ResultMessage{std::string(100, 'X')});
  EXPECT_EQ(m[0], '3');
  EXPECT_EQ(std::string(m.begin() + 1, m.begin() + 88), std::string(87, 'X'));
  EXPECT_EQ(std::string(m.begin() + 88, m.end()), "    ");

  LegResult l;
  l.departureName = "CHICAGO MIDWAY";
  l.destinationName = "VAN NUYS";
  l.distance = 1519.6f;
  l.windsAloft = -35.5f;  // -36 both times
  l.passengers = 6;
  l.flightLevel = 410;
  l.reservedText = 'R';
  l.departureCode = "KMDW";
  l.destinationCode = "KVNY";
  l.fieldElevation = 620;
  l.isaTemperature = 13.8f;
  l.longestRunway = 6522;
  l.optTemperature = 30;
  l.freight = 40000;  // beyond a 2-byte integer: stored as 32767, not wrapped
  b = encodeResult(l);
  EXPECT_EQ(text(1, 1), "1");
  EXPECT_EQ(text(2, 24), "CHICAGO MIDWAY          ");
  EXPECT_EQ(text(26, 24), "VAN NUYS                ");
  EXPECT_EQ(int16(50), 1520);
  EXPECT_EQ(int16(54), -36);
  EXPECT_EQ(int16(58), 6);
  EXPECT_EQ(int16(62), -36);
  EXPECT_EQ(int16(66), 410);
  EXPECT_EQ(text(68, 2), "  ");
  EXPECT_EQ(text(70, 9), "RKMDWKVNY");
  EXPECT_EQ(int16(79), 620);
  EXPECT_EQ(single(81), 13.8f);
  EXPECT_EQ(int16(85), 6522);
  EXPECT_EQ(single(87), 30);
  EXPECT_EQ(int16(91), 32767);

  ResultRecord back;
  ASSERT_TRUE(decodeResult(b, back));
  EXPECT_EQ(std::get<LegResult>(back).departureCode, "KMDW");
  b[0] = '9';
  EXPECT_FALSE(decodeResult(b, back));
}

// FLAPANAL writes PRAPFL.DAT anew: 92-byte records, the aircraft's records
// before the leg record.
TEST(ResultsFile, WrittenByTheComputation) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "flapanal_results_test";
  std::filesystem::create_directories(dir);
  std::filesystem::path file = dir / "PRAPFL.DAT";
  { std::ofstream(file) << std::string(1000, 'Z'); }  // an older, longer file is replaced
  PerformanceData data = testing::tripAircraft();
  TripTables trip;
  trip.legs[0] = makeLeg("KAAA", "KBBB", 600, 330);
  trip.legs[1] = makeLeg("KBBB", "KCCC", 700, 350);
  trip.legsCount = 2;
  trip.aircraft[0] = makeAircraft("N1", data);
  trip.aircraft[1] = makeAircraft("N2", data);
  trip.aircraft[2].name = "END";
  NullSink sink;
  FlapanalOutcome out = FLAPANAL(trip, FlapanalOptions{}, sink, file);
  EXPECT_EQ(out.fileError, "");
  EXPECT_EQ(out.aircraftCount, 3);
  std::vector<ResultRecord> records;
  ASSERT_EQ(readResultsFile(file, records), "");
  EXPECT_EQ(std::filesystem::file_size(file), 6u * 92);
  ASSERT_EQ(records.size(), 6u);
  std::string types;
  for (const auto& r : records) types += static_cast<char>('1' + r.index());
  EXPECT_EQ(types, "221221");
  EXPECT_EQ(std::get<LegResult>(records[2]).departureCode, "KBBB");
  EXPECT_EQ(std::get<LegResult>(records[5]).departureCode, "KAAA");
  std::filesystem::remove_all(dir);
}

// The synthetic aircraft with the takeoff tables of a file that has
// speed-increase tables.
PerformanceData withSpeedIncreaseTables() {
  PerformanceData data = testing::tripAircraft();
  std::ifstream f(std::string(TAVO_SOURCE_DIR) + "/tests/fixtures/apd/tj200_speed.json");
  std::stringstream text;
  text << f.rdbuf();
  PerformanceData takeoff;
  EXPECT_EQ(apdFromSource(text.str(), takeoff), "");
  data.takeoff = takeoff.takeoff;
  return data;
}

// Numbers in notes are in the system's number form: a speed increase below
// one percent is written without its leading zero (" OF .5%").
TEST(Flapanal, SpeedIncreaseNotes) {
  PerformanceData file = withSpeedIncreaseTables();
  Profile range;
  TripLeg l = makeLeg("KAAA", "", 0, 330);
  l.fieldElevation = 620;
  l.isaTemperature = 13.8f;
  l.takeoffTemperature = 30;
  range.add(l);
  range.add(makeAircraft("N1", file));
  range.run('M');
  ASSERT_EQ(range.records.size(), 3u);
  EXPECT_EQ(range.message(1), " THIS TAKEOFF REQUIRES A SPEED INCREASE OF 2.9%");
  Profile trip;
  TripLeg t = makeLeg("KAAA", "KBBB", 1100, 330);
  t.fieldElevation = 620;
  t.isaTemperature = 13.8f;
  t.takeoffTemperature = 30;
  trip.add(t);
  trip.add(makeAircraft("N1", file));
  trip.run();
  // Heavy enough for a speed increase at 30C but not at the ISA temperature.
  ASSERT_EQ(trip.records.size(), 3u);
  EXPECT_EQ(trip.message(1), " TAKEOFF AT OPTIONAL TEMP REQUIRES A SPEED INCREASE OF .5%");
}

// A maximum range profile on a cold day at sea level, where the climb limit
// (18,225 lb at -15 C) lies above the last row of the speed-increase table:
// the takeoff weight search starts from the weight the table gives there.
TEST(Flapanal, MaximumRangeWithAClimbLimitBeyondTheSpeedIncreaseTable) {
  PerformanceData file = withSpeedIncreaseTables();
  Profile range;
  TripLeg l = makeLeg("KAAA", "", 0, 330);
  l.fieldElevation = 0;
  l.isaTemperature = -15;
  l.takeoffTemperature = -15;
  l.longestRunway = 9000;
  range.add(l);
  range.add(makeAircraft("N1", file));
  range.run('M');
  for (size_t i = 1; i + 1 < range.records.size(); ++i) ADD_FAILURE() << range.message(i);
  EXPECT_FALSE(range.screenHas("*  E R R O R"));
  // The tables allow 19,610 lb; the fuel capacity limits the weight to
  // ZFW 10,500 + 7,000 - 150 taxi fuel, which the runway takes.
  EXPECT_FLOAT_EQ(range.aircraft(0).isaTakeoffWeight, 17350);
  EXPECT_GT(range.aircraft(0).isaTakeoffDistance, 0);
  EXPECT_GT(range.aircraft(0).isaRange, 500);
}

// A light aircraft on a hot day: the heaviest weight its fuel allows (ZFW
// 7,000 + 2,500 - 150 taxi fuel) is below the distance charts' lightest
// weight (10,000 lb). The runway check takes that weight's distance, at
// 1,000 ft between the 0 and 5,000 ft bands: 2,700 + (4,050 - 2,700) x 0.2.
TEST(Flapanal, LightAircraftGetsTheRunwayCheckOfTheChartsLightestWeight) {
  TripAircraftOptions o;
  o.maxFuel = 2500;
  PerformanceData file = testing::tripAircraft(o);
  Profile range;
  TripLeg l = makeLeg("KAAA", "", 0, 250);
  l.passengers = 0;
  l.freight = 0;
  l.isaTemperature = 35;
  l.takeoffTemperature = 35;
  range.add(l);
  AircraftEntry a = makeAircraft("N1", file);
  a.basicOperatingWeight = 7000;
  range.add(a);
  range.run('M');
  for (size_t i = 1; i + 1 < range.records.size(); ++i) ADD_FAILURE() << range.message(i);
  EXPECT_FLOAT_EQ(range.aircraft(0).isaTakeoffWeight, 9350);
  EXPECT_EQ(range.aircraft(0).isaTakeoffDistance, 2970);
  EXPECT_GT(range.aircraft(0).isaRange, 100);
}

TEST(Flapanal, BadInputEndsTheLegWithAMessage) {
  PerformanceData file = testing::tripAircraft();
  PerformanceData empty;
  struct Case {
    const char* name;
    std::function<void(TripLeg&, AircraftEntry&)> change;
    const char* error;
  } cases[] = {
      {"no performance file", [](TripLeg&, AircraftEntry& a) { a.performance = nullptr; },
       "NO FLIGHT ANALYSIS DATA IS AVAILABLE FOR THIS AIRCRAFT."},
      {"empty performance file", [&](TripLeg&, AircraftEntry& a) { a.performance = &empty; },
       "DIVIDE BY ZERO DURING INTERPOLATION OF DESCENT MATRIX."},
      {"cruise power 4", [](TripLeg&, AircraftEntry& a) { a.cruisePower = 4; },
       "CRUISE POWER MUST BE 1, 2 OR 3 FOR N1"},
      {"NaN distance", [](TripLeg& l, AircraftEntry&) { l.distance = NAN; },
       "CANNOT CONVERGE ON A RESULT FOR TAKEOFF WEIGHT FOR THESE CONDITIONS"},
  };
  for (const auto& c : cases) {
    Profile r;
    TripLeg l = makeLeg("KAAA", "KBBB", 800, 330);
    AircraftEntry a = makeAircraft("N1", file);
    c.change(l, a);
    r.add(l);
    r.add(a);
    r.run();
    ASSERT_GE(r.records.size(), 3u) << c.name;
    EXPECT_EQ(r.message(r.records.size() - 2), c.error) << c.name;
    EXPECT_EQ(r.aircraft(0).blockTime, "     ") << c.name;
  }
}

// Garbage in the tables never crashes or hangs the computation: every leg
// and aircraft still gets its records, whatever their contents.
TEST(Flapanal, GarbageInputStillWritesEveryRecord) {
  PerformanceData file = testing::tripAircraft();
  std::vector<std::function<void(TripLeg&, AircraftEntry&)>> changes = {
      [](TripLeg& l, AircraftEntry&) { l.flightLevel = NAN; },
      [](TripLeg& l, AircraftEntry&) { l.flightLevel = 1e30f; },
      [](TripLeg& l, AircraftEntry&) { l.flightLevel = -50; },
      [](TripLeg& l, AircraftEntry&) { l.passengers = NAN; },
      [](TripLeg& l, AircraftEntry&) { l.windsAloft = -1e6f; },
      [](TripLeg& l, AircraftEntry&) { l.distance = -500; },
      [](TripLeg& l, AircraftEntry&) { l.distance = 1e9f; },
      [](TripLeg& l, AircraftEntry&) { l.isaTemperature = NAN; },
      [](TripLeg& l, AircraftEntry&) { l.fieldElevation = -32768; },
      [](TripLeg&, AircraftEntry& a) { a.maxTakeoffWeight = 1e30f; },
      [](TripLeg&, AircraftEntry& a) { a.fuelFactor = 0; },
      [](TripLeg&, AircraftEntry& a) { a.selectedFlap = -30; },
  };
  for (char mode : {'C', 'M'}) {
    for (size_t n = 0; n < changes.size(); ++n) {
      Profile r;
      TripLeg l = makeLeg("KAAA", "KBBB", 800, 330);
      AircraftEntry a = makeAircraft("N1", file);
      changes[n](l, a);
      r.add(l);
      r.add(a);
      r.run(mode);
      ASSERT_GE(r.records.size(), 2u) << mode << n;
      EXPECT_TRUE(std::holds_alternative<AircraftResult>(r.records.front())) << mode << n;
      EXPECT_TRUE(std::holds_alternative<LegResult>(r.records.back())) << mode << n;
    }
  }
  // A legs count beyond the table is taken as the table's 20 legs.
  Profile r;
  for (int k = 0; k < kMaxLegs; ++k) r.add(makeLeg("KAAA", "KBBB", 800, 330));
  r.add(makeAircraft("N1", file));
  r.trip.legsCount = 400;
  r.run();
  EXPECT_EQ(r.records.size(), 40u);
}

}  // namespace
}  // namespace tavo
