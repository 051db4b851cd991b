// The trip screen on the headless console over the airports of
// trip_analysis_fixture.h: the defaults worked out as the user types (trip
// distance, flight level by direction and distance, takeoff conditions in
// both temperature units, winds), the four-leg window, the legs carried from
// one to the next, maximum range mode, and what the screen refuses.
#include "flight/trip_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/dates.h"
#include "engine/coordinates.h"
#include "engine/winds.h"
#include "flight/flapaux.h"
#include "trip_analysis_fixture.h"

namespace tavo {
namespace {

using namespace flight_test;

TEST(TripDefaults, FlightLevelByDirectionAndDistance) {
  const struct {
    float distance;
    bool west;
    int level;
  } cases[] = {{99, true, 310},  {100, true, 350},  {199, true, 350},  {200, true, 390},
               {99, false, 330}, {100, false, 370}, {200, false, 410}, {3000, false, 410}};
  for (const auto& c : cases) EXPECT_EQ(defaultFlightLevel(c.distance, c.west), c.level) << c.distance;
  // Longitudes are positive west: a destination further west is westbound;
  // on one meridian, due south is westbound and due north eastbound.
  EXPECT_TRUE(westbound(40, 74, 34, 84));
  EXPECT_FALSE(westbound(34, 84, 40, 74));
  EXPECT_TRUE(westbound(40, 80, 35, 80));
  EXPECT_FALSE(westbound(35, 80, 40, 80));
}

class TripScreenTest : public TripAnalysisTest {};

TEST_F(TripScreenTest, RouteGetsTripDistanceAndFlightLevel) {
  const struct {
    const char* from;
    const char* to;
    double addShort;
    const char* distance;
    const char* level;
  } cases[] = {
      {"KAAA", "KB99", 25, "   99", "310"},  // due south is westbound
      {"KAAA", "K100", 25, "  100", "350"}, {"KAAA", "K200", 25, "  200", "390"},
      {"KB99", "KAAA", 25, "   99", "330"},  // due north is eastbound
      {"K100", "KAAA", 25, "  100", "370"}, {"K200", "KAAA", 25, "  200", "410"},
      {"KAAA", "K115", 15, "  115", "350"},  // 100 NM plus 15
      {"KAAA", "K250", 25, "  275", "390"},  // exactly 250 NM: the addition for short trips
      {"KAAA", "K251", 25, "  291", "390"},  // 251 NM: the addition for long trips
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    ctx.config.addMilesShort = c.addShort;
    KeyScript s = leg(c.from, c.to, fkey(4));
    const size_t shown = s.mark() - 1;
    s << fkey(10);
    run(s);
    EXPECT_EQ(cols(shown, 8, 28, 5), c.distance);
    EXPECT_EQ(cols(shown, 21, 28, 3), c.level);
    const TripLeg& l = program.trip.legs[0];
    EXPECT_EQ(l.distance, std::stof(c.distance));
    EXPECT_EQ(l.flightLevel, std::stof(c.level));
    EXPECT_EQ(program.trip.legsCount, 1);
    clearTripMemory(program);
  }
}

TEST_F(TripScreenTest, TakeoffConditionsInBothTemperatureUnits) {
  // KAAA lies at 5000 ft: 15.05 - 9.9 = 5.15 C, rounded down to 5.1; in F
  // 41.27, rounded down to 41.2. The other unit follows the field.
  const struct {
    const char* unit;
    const char* isa;
    const char* other;
    const char* optional;
    const char* optionalOther;
  } cases[] = {{"C", "5.1  ", "41.2F", "20", "68F"}, {"F", "41.2 ", "5.1C ", "68", "20C"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    ctx.config.tempUnit = c.unit;
    KeyScript s;
    // Departure; the destination and distance stay blank; the elevation,
    // runway and ISA fields are shown for reading, so Enter reaches the
    // optional temperature.
    s << "KAAA" << kEnter;
    const size_t filled = s.mark();
    s << kEnter << kEnter << c.optional << kEnter;
    const size_t optional = s.mark();
    s << fkey(4) << fkey(10);
    run(s);
    EXPECT_EQ(cols(filled, 15, 4, 17), std::string("ISA Temp. in (\xF8") + c.unit + ")");
    EXPECT_EQ(cols(filled, 13, 27, 7), " 5000  ");
    EXPECT_EQ(cols(filled, 14, 27, 7), " 8000  ");
    EXPECT_EQ(cols(filled, 15, 27, 6), std::string(" ") + c.isa);
    EXPECT_EQ(at(filled).at(15, 28).attr, colourEntry(ctx, 17));
    EXPECT_EQ(cols(filled, 15, 33, 5), c.other);
    EXPECT_EQ(cols(optional, 16, 33, 3), c.optionalOther);
    const TripLeg& l = program.trip.legs[0];
    EXPECT_EQ(l.fieldElevation, 5000);
    EXPECT_EQ(l.longestRunway, 8000);
    EXPECT_FLOAT_EQ(l.isaTemperature, 5.1f);
    EXPECT_FLOAT_EQ(l.takeoffTemperature, 20.0f);
    EXPECT_EQ(l.departureName, pad("ALPHA FIELD", 24));
    // No destination: the leg does not count in the trip yet.
    EXPECT_EQ(program.trip.legsCount, 0);
    clearTripMemory(program);
  }
}

TEST_F(TripScreenTest, FifthLegShiftsTheWindowAndDestinationsCarryOver) {
  KeyScript s;
  s << "KAAA" << kEnter << "K100" << fkey(1);
  // Legs 2 to 4 start from the destination before: Enter accepts it.
  const size_t leg2 = s.mark();
  s << kEnter << "K200" << fkey(1) << kEnter << "K250" << fkey(1) << kEnter << "K251" << fkey(1);
  const size_t leg5 = s.mark();
  s << kEnter << "KAAA" << fkey(3);
  const size_t backTo4 = s.mark();
  s << fkey(4) << fkey(10);
  run(s);

  EXPECT_EQ(cols(leg2, 6, 38, 4), "K100");
  EXPECT_EQ(cols(leg2, 5, 27, 16), " LEG 1     LEG 2");
  EXPECT_EQ(at(leg2).at(5, 38).attr, 0xB0);

  // Leg 5 in the rightmost column, legs 2-4 beside it.
  EXPECT_EQ(cols(leg5, 5, 27, 36), " LEG 2     LEG 3     LEG 4     LEG 5");
  EXPECT_EQ(at(leg5).at(5, 58).attr, 0xB0);
  EXPECT_EQ(cols(leg5, 6, 28, 34), "K100\xDE    \xDDK200\xDE    \xDDK250\xDE    \xDDK251");
  EXPECT_EQ(cols(leg5, 7, 28, 34), "K200\xDE    \xDDK250\xDE    \xDDK251\xDE    \xDD    ");

  // Back on leg 4 the window starts with leg 1 again.
  EXPECT_EQ(cols(backTo4, 5, 27, 36), " LEG 1     LEG 2     LEG 3     LEG 4");
  EXPECT_EQ(cols(backTo4, 6, 28, 4), "KAAA");
  EXPECT_EQ(cols(backTo4, 6, 68, 4), "    ");  // leg 5 is out of the window

  EXPECT_EQ(program.trip.legsCount, 5);
  EXPECT_EQ(program.trip.legs[1].departureCode, "K100");
  EXPECT_EQ(program.trip.legs[1].departureName, pad("GC 75 NM", 24));
  EXPECT_EQ(program.trip.legs[4].departureCode, "K251");
  EXPECT_EQ(program.trip.legs[4].destinationCode, "KAAA");
  EXPECT_EQ(program.trip.legs[4].distance, 291);
}

TEST_F(TripScreenTest, NoLegBeforeTheFirstNorAfterTheTwentieth) {
  KeyScript s;
  s << fkey(3);  // on leg 1
  for (int leg = 1; leg < kMaxLegs; ++leg) s << fkey(1);
  const size_t last = s.mark();
  s << fkey(1);
  const size_t stays = s.mark();
  s << fkey(10);
  const int beeps = console.beeps();
  run(s);
  EXPECT_EQ(console.beeps() - beeps, 2);
  EXPECT_EQ(cols(last, 5, 58, 6), "LEG 20");
  EXPECT_EQ(cols(stays, 5, 58, 6), "LEG 20");
  // An empty tanker field shows as "N".
  EXPECT_EQ(cols(stays, 22, 58, 1), "N");
}

TEST_F(TripScreenTest, NewFlightLevelAsksBeforeTheWindChanges) {
  KeyScript s;
  s << "KAAA" << kEnter << "K250" << kEnter;
  const size_t first = s.mark();
  // Distance, optional temperature, winds, passengers, freight: then the
  // flight level.
  s << kEnter << kEnter << kEnter << kEnter << kEnter << "250" << kEnter;
  const size_t question = s.mark();
  s << 'N';
  const size_t kept = s.mark();
  s << kShiftTab << "200" << kEnter << 'Y';
  const size_t taken = s.mark();
  s << fkey(4) << fkey(10);
  run(s);

  const GreatCircle route = TRIPDIST(ctx.config, 40, 80, COORDDEG("N 3550.0"), 80);
  const float date = TODAY(clock, false).dateNumber;
  auto wind = [&](float level) { return std::floor(WINDS(40, 80, route.course, level, date, 275, 0)); };
  ASSERT_NE(wind(390), wind(250));
  ASSERT_NE(wind(390), wind(200));
  auto shown = [](float w) { return rightAligned(std::to_string(static_cast<int>(w)), 4); };

  EXPECT_EQ(cols(first, 18, 28, 4), shown(wind(390)));
  EXPECT_EQ(row(question, 25), pad("DO YOU WANT TO RE-CALCULATE WINDS AT THIS NEW FLIGHT LEVEL (Y/N)?", 80));
  EXPECT_EQ(cols(kept, 18, 28, 4), shown(wind(390)));
  EXPECT_EQ(cols(kept, 21, 28, 3), "250");
  EXPECT_EQ(cols(taken, 18, 28, 4), shown(wind(200)));
  EXPECT_EQ(program.trip.legs[0].windsAloft, wind(200));
  EXPECT_EQ(program.trip.legs[0].flightLevel, 200);
}

TEST_F(TripScreenTest, MaximumRangeAsksOnlyForTheDepartureSide) {
  KeyScript s;
  s << "KAAA" << kEnter;
  const size_t filled = s.mark();
  s << fkey(4) << fkey(10);
  run(s, 103);
  EXPECT_EQ(cols(filled, 1, 56, 24), " Maximum Range Profiles ");
  for (int r : {7, 8, 22}) EXPECT_EQ(cols(filled, r, 4, 40), std::string(40, ' ')) << "row " << r;
  EXPECT_EQ(cols(filled, 21, 28, 3), "410");
  const TripLeg& l = program.trip.legs[0];
  EXPECT_EQ(l.destinationCode, "");
  EXPECT_EQ(l.distance, 0);
  EXPECT_EQ(l.flightLevel, 410);
  EXPECT_EQ(l.tankerFuel, "");
  EXPECT_EQ(program.trip.legsCount, 1);
  EXPECT_EQ(program.analysisMode, 'M');
}

TEST_F(TripScreenTest, CityDepartureFliesAtFlightLevel410WithoutADistance) {
  KeyScript s = leg("CITY", "KAAA", fkey(4));
  const size_t shown = s.mark() - 1;
  s << fkey(10);
  run(s);
  EXPECT_EQ(cols(shown, 21, 28, 3), "410");
  EXPECT_EQ(cols(shown, 8, 28, 5), "     ");
  EXPECT_EQ(program.trip.legs[0].distance, 0);
}

TEST_F(TripScreenTest, UnknownAirportIsRefusedUntilCorrectedOrBlank) {
  KeyScript s;
  s << "ZZZZ" << kEnter;
  const size_t refused = s.mark();
  s << fkey(4);
  const size_t stillHere = s.mark();
  s << kEsc << fkey(4);
  const size_t selection = s.mark();
  s << fkey(10);
  run(s);
  EXPECT_EQ(row(refused, 25).substr(0, 28), "Cannot find AIRPORTS = ZZZZ ");
  EXPECT_EQ(cols(stillHere, 2, 31, 19), "TRIP DATA SELECTION");
  EXPECT_EQ(cols(selection, 2, 32, 18), "AIRCRAFT SELECTION");
  EXPECT_EQ(program.trip.legs[0].departureCode, "    ");
  EXPECT_EQ(program.trip.legsCount, 0);
}

TEST_F(TripScreenTest, F10DropsOnlyTheLegBeingEdited) {
  KeyScript s;
  s << "KAAA" << kEnter << "K100" << fkey(1) << kEnter << "K200" << kEnter << fkey(10);
  run(s);
  EXPECT_EQ(program.trip.legsCount, 1);
  EXPECT_EQ(program.legMemory.text[2][2], "");
  EXPECT_EQ(program.trip.legs[1].destinationName, "");

  // The next analysis starts with the stored leg.
  KeyScript again;
  const size_t start = again.mark();
  again << fkey(10);
  run(again);
  EXPECT_EQ(cols(start, 6, 28, 4), "KAAA");
  EXPECT_EQ(cols(start, 7, 28, 4), "K100");
  EXPECT_EQ(cols(start, 5, 37, 6), "      ");  // no second leg
}

}  // namespace
}  // namespace tavo
