// The great circle calculations screen on the headless console, over an
// airport file of three airports: distances between airports, between typed
// coordinates, codes that are not in the file, and the F3 and F10 ways out.
#include "flight/great_circle_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "flight/database_screens.h"
#include "flight/flight_shell.h"
#include "platform/bytes.h"
#include "platform/headless_console.h"
#include "screen_test_support.h"
#include "screen_visit_fixture.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/help.h"

namespace tavo {
namespace {

namespace fs = std::filesystem;
using namespace flight_test;

std::string airportRecord(const std::string& code, const std::string& city, const std::string& lat,
                          const std::string& lon) {
  return pad(code, 4) + pad(city, 24) + lat + lon + "  500 8000  5  2E" + std::string(19, ' ');
}

// The distance in nautical miles on a sphere of 3437.7468 miles per radian,
// in doubles (the screen's routine works in singles).
double sphereMiles(double lat1, double lon1, double lat2, double lon2) {
  const double r = M_PI / 180;
  const double c = std::sin(lat1 * r) * std::sin(lat2 * r) +
                   std::cos(lat1 * r) * std::cos(lat2 * r) * std::cos((lon1 - lon2) * r);
  return std::acos(c) * 3437.7468;
}

class GreatCircleScreenTest : public ScreenVisitTest {
 protected:
  GreatCircleScreenTest() : ScreenVisitTest("tavo_gcscreen") {}
  void SetUp() override {
    ScreenVisitTest::SetUp();
    // In order of city name, as the airport file keeps them.
    std::ofstream("AIRPORTS.DAT", std::ios::binary)
        << airportRecord("KLLL", "LATITUDE FORTY", "N 4000.0", "W 7400.0")
        << airportRecord("EGLL", "LONDON HEATHROW", "N 5128.2", "W 0027.6")
        << airportRecord("KTEB", "TETERBORO", "N 4051.0", "W 7403.6");
  }

  // Runs the screen: one key for the intro screen, then keys; the program's
  // field table and form number are given back.
  void run(const std::vector<KeyWord>& keys) { runScreen(greatCircleScreen, keys); }
  // The screens on which the result waited for a key.
  std::vector<TextScreen> results() const {
    std::vector<TextScreen> out;
    for (const TextScreen& s : console.seen)
      if (SnapshotConsole::row(s, 25).find("PRESS SPACE BAR TO CONTINUE AFTER READING") != std::string::npos)
        out.push_back(s);
    return out;
  }
  // The nautical miles shown on a result screen.
  static int nauticalMiles(const TextScreen& s) { return static_cast<int>(textValue(cols(s, 18, 35, 10))); }
};

TEST_F(GreatCircleScreenTest, TwoAirportsGiveTheirDistanceInThreeUnits) {
  run(join({text("KTEB"), {kEnter}, text("EGLL"), {kEnter, kSpace, fkey(10)}}));
  // The first key after the intro sees the frame and the departure prompt.
  ASSERT_GE(console.seen.size(), 2u);
  const TextScreen& frame = console.seen[1];
  EXPECT_EQ(cols(frame, 1, 3, 17), " Flight Analysis ");
  EXPECT_EQ(cols(frame, 1, 52, 27), " Great Circle Calculations ");
  EXPECT_EQ(frame.at(1, 1).ch, 0xC9);  // the double box's corner
  EXPECT_EQ(frame.at(23, 80).ch, 0xBC);
  EXPECT_EQ(cols(frame, 6, 27, 25), "GREAT CIRCLE CALCULATIONS");
  EXPECT_EQ(cols(frame, 10, 6, 39), "Enter airport code for departure point:");
  EXPECT_EQ(cols(frame, 11, 6, 44), "or hit ENTER to enter Latitude and Longitude");
  EXPECT_EQ(SnapshotConsole::row(frame, 25), pad(" F2=HELP  F10=QUIT", 80));
  EXPECT_EQ(frame.at(6, 27).attr, colourEntry(ctx, 10));
  EXPECT_EQ(frame.at(10, 6).attr, colourEntry(ctx, 2));

  const std::vector<TextScreen> shown = results();
  ASSERT_EQ(shown.size(), 1u);
  const TextScreen& s = shown[0];
  // Both airports with their names and coordinate texts.
  EXPECT_EQ(cols(s, 10, 54, 24), pad("TETERBORO", 24));
  EXPECT_EQ(cols(s, 12, 6, 44), "LATITUDE: N 4051.0     LONGITUDE:  W 7403.6 ");
  EXPECT_EQ(cols(s, 14, 6, 39), "Enter airport code for destination:    ");
  EXPECT_EQ(cols(s, 14, 54, 24), pad("LONDON HEATHROW", 24));
  EXPECT_EQ(cols(s, 16, 6, 44), "LATITUDE: N 5128.2     LONGITUDE:  W 0027.6 ");
  EXPECT_EQ(s.at(16, 16).attr, colourEntry(ctx, 10));
  // The distance from the airports' own positions, and the other units from it.
  const int nm = nauticalMiles(s);
  EXPECT_NEAR(nm, sphereMiles(40.85, 74.06, 51.47, 0.46), 1.0);
  EXPECT_EQ(cols(s, 18, 6, 29), "The great circle distance is ");
  EXPECT_EQ(cols(s, 18, 35, 30), pad(numText(nm) + " Nautical Miles", 30));
  EXPECT_EQ(cols(s, 19, 35, 30), pad(numText(std::lround(nm * 1.1508)) + " Statute Miles", 30));
  EXPECT_EQ(cols(s, 20, 35, 30), pad(numText(std::lround(nm * 1.852)) + " Kilometers ", 30));
  EXPECT_EQ(s.at(18, 35).attr, colourEntry(ctx, 10));
  EXPECT_EQ(s.at(25, 1).attr, colourEntry(ctx, 1));
  EXPECT_EQ(s.cursorRow, 25);
  EXPECT_EQ(s.cursorCol, 1);
  // After the key a new calculation starts on a clean frame.
  const TextScreen& next = console.seen.back();
  EXPECT_EQ(cols(next, 18, 6, 60), std::string(60, ' '));
  EXPECT_EQ(cols(next, 10, 6, 39), "Enter airport code for departure point:");
}

TEST_F(GreatCircleScreenTest, TheSameAirportUnderBothItsCodesIsNoDistance) {
  run(join({text("KTEB"), {kEnter}, text("TEB"), {kEnter, kSpace, fkey(10)}}));
  const std::vector<TextScreen> shown = results();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(cols(shown[0], 14, 54, 9), "TETERBORO");
  EXPECT_EQ(cols(shown[0], 18, 35, 30), pad(" 0 Nautical Miles", 30));
  EXPECT_EQ(cols(shown[0], 19, 35, 30), pad(" 0 Statute Miles", 30));
  EXPECT_EQ(cols(shown[0], 20, 35, 30), pad(" 0 Kilometers ", 30));
}

TEST_F(GreatCircleScreenTest, TypedCoordinatesReplaceACodeNotInTheFile) {
  // A blank departure code and an unknown destination code: one degree of
  // latitude apart on one meridian, 60 nautical miles.
  run(join({{kEnter},
            text("4000N"),
            {kTab},
            text("7400W"),
            {fkey(1)},
            text("ZZZZ"),
            {kEnter},
            text("4100N"),
            {kTab},
            text("7400W"),
            {fkey(1), kSpace, fkey(10)}}));
  const std::vector<TextScreen> shown = results();
  ASSERT_EQ(shown.size(), 1u);
  const TextScreen& s = shown[0];
  EXPECT_EQ(cols(s, 11, 6, 45), "AIRPORT NOT IN DATA BASE.  ENTER:            ");
  EXPECT_EQ(cols(s, 15, 6, 45), "AIRPORT NOT IN DATA BASE.  ENTER:            ");
  EXPECT_EQ(cols(s, 14, 48, 4), "ZZZZ");
  EXPECT_EQ(cols(s, 14, 54, 17), std::string(17, ' '));
  EXPECT_EQ(cols(s, 12, 6, 9), "LATITUDE:");
  EXPECT_EQ(cols(s, 12, 29, 10), "LONGITUDE:");
  EXPECT_EQ(cols(s, 12, 16, 6), "4000N ");
  EXPECT_EQ(cols(s, 16, 41, 6), "7400W ");
  EXPECT_EQ(cols(s, 18, 35, 40), pad(" 60 Nautical Miles", 40));
  EXPECT_EQ(cols(s, 19, 35, 40), pad(" 69 Statute Miles", 40));
  EXPECT_EQ(cols(s, 20, 35, 40), pad(" 111 Kilometers ", 40));
  // The coordinate form shows its own legend.
  bool legendSeen = false;
  for (const TextScreen& t : console.seen)
    legendSeen |= SnapshotConsole::row(t, 25) == pad(" F1=DONE  F3=CHANGE AIRPORT CODE  F10=QUIT", 80);
  EXPECT_TRUE(legendSeen);
}

TEST_F(GreatCircleScreenTest, AnAirportToATypedPoint) {
  // KLLL is at 40N 74W: a typed point one degree north gives 60 miles; one
  // on the equator and the Greenwich meridian is a point too.
  run(join({text("KLLL"),
            {kEnter, kEnter},
            text("4100N"),
            {kTab},
            text("7400W"),
            {fkey(1), kSpace},
            {kEnter},
            text("0"),
            {kTab},
            text("0"),
            {fkey(1)},
            text("KLLL"),
            {kEnter, kSpace},
            {fkey(10)}}));
  const std::vector<TextScreen> shown = results();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(nauticalMiles(shown[0]), 60);
  EXPECT_EQ(cols(shown[0], 12, 6, 44), "LATITUDE: N 4000.0     LONGITUDE:  W 7400.0 ");
  EXPECT_NEAR(nauticalMiles(shown[1]), sphereMiles(0, 0, 40, 74), 1.0);
  EXPECT_EQ(console.beeps(), 0);
}

// A typed coordinate that is not a place on the Earth is refused with the
// message until a key, and the field is blanked for another entry; the
// point is then taken from what is typed next.
TEST_F(GreatCircleScreenTest, TypedCoordinatesOffTheEarthAreRefused) {
  const std::string message = pad("Invalid coordinate entry...Press a key and enter Another.", 80);
  struct Case {
    const char* what;
    std::vector<KeyWord> entry;  // from the empty latitude field
    int refusedField;            // 1 latitude, 2 longitude
  };
  const std::vector<Case> cases = {
      {"latitude above 90 degrees, left by Tab", join({text("9500N"), {kTab}}), 1},
      {"latitude of 60 minutes, F1", join({text("4160N"), {fkey(1)}}), 1},
      {"latitude that is not a number", join({text("ABCDEF"), {kTab}}), 1},
      {"an east latitude", join({text("4130E"), {kTab}}), 1},
      {"longitude above 180 degrees", join({text("4100N"), {kTab}, text("99999W"), {fkey(1)}}), 2},
      {"longitude of 75 minutes", join({text("4100N"), {kTab}, text("18075"), {kTab}}), 2},
      {"latitude left blank", join({{kTab}, text("7400W"), {fkey(1)}}), 1},
      {"longitude left blank", join({text("4100N"), {fkey(1)}}), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console.seen.clear();
    const int beeps = console.beeps();
    // The refusal's key, then the field as it should be, and F1.
    const std::vector<KeyWord> retyped = c.refusedField == 1
                                             ? join({text("4100N"), {kTab}, text("7400W"), {fkey(1)}})
                                             : join({text("7400W"), {fkey(1)}});
    run(join({{kEnter}, c.entry, {'x'}, retyped, text("KLLL"), {kEnter, kSpace, fkey(10)}}));
    EXPECT_EQ(console.beeps() - beeps, 1);
    // The message waited for its key; after it the refused field is blank
    // and the form's legend is back.
    size_t at = 0;
    while (at < console.seen.size() && SnapshotConsole::row(console.seen[at], 25) != message) ++at;
    ASSERT_LT(at + 1, console.seen.size()) << "no refusal message";
    const TextScreen& after = console.seen[at + 1];
    EXPECT_EQ(cols(after, 12, c.refusedField == 1 ? 16 : 41, 6), std::string(6, ' '));
    EXPECT_EQ(SnapshotConsole::row(after, 25), pad(" F1=DONE  F3=CHANGE AIRPORT CODE  F10=QUIT", 80));
    const std::vector<TextScreen> shown = results();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(nauticalMiles(shown[0]), 60);
  }
}

TEST_F(GreatCircleScreenTest, F3AndF10) {
  struct Case {
    const char* what;
    std::vector<KeyWord> keys;
    size_t results;
    int miles;  // of the last result
  };
  const std::vector<Case> cases = {
      {"F3 on the destination code asks for a new departure",
       join({text("KLLL"),
             {kEnter, fkey(3)},
             text("KTEB"),
             {kEnter},
             text("EGLL"),
             {kEnter, kSpace, fkey(10)}}),
       1, 0},
      {"F3 in the destination's coordinates asks for its code again and keeps the departure",
       join({text("KTEB"),
             {kEnter, kEnter},
             text("4100N"),
             {fkey(3)},
             text("EGLL"),
             {kEnter, kSpace, fkey(10)}}),
       1, 0},
      {"F3 in the departure's coordinates starts over",
       join({{kEnter},
             text("4100N"),
             {fkey(3)},
             text("KTEB"),
             {kEnter},
             text("EGLL"),
             {kEnter, kSpace, fkey(10)}}),
       1, 0},
      {"F3 on the departure code is refused", join({{fkey(3)}, text("KLLL"), {kEnter, fkey(10)}}), 0, 0},
      {"F10 on the destination code", join({text("KTEB"), {kEnter, fkey(10)}}), 0, 0},
      {"F10 in the coordinates", join({{kEnter}, text("4100N"), {fkey(10)}}), 0, 0},
      {"F10 in the destination's coordinates", join({text("KTEB"), {kEnter, kEnter, fkey(10)}}), 0, 0},
  };
  const int teterboroHeathrow = static_cast<int>(std::lround(sphereMiles(40.85, 74.06, 51.47, 0.46)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console.seen.clear();
    run(c.keys);
    const std::vector<TextScreen> shown = results();
    ASSERT_EQ(shown.size(), c.results);
    if (c.results == 0) continue;
    EXPECT_NEAR(nauticalMiles(shown.back()), teterboroHeathrow, 1);
    EXPECT_EQ(cols(shown.back(), 10, 54, 9), "TETERBORO");
    EXPECT_EQ(cols(shown.back(), 14, 54, 15), "LONDON HEATHROW");
  }
}

TEST_F(GreatCircleScreenTest, F3OnTheDestinationCodeStartsFromACleanFrame) {
  run(join({text("KLLL"), {kEnter, fkey(3), fkey(10)}}));
  const TextScreen& s = console.seen.back();
  EXPECT_EQ(cols(s, 10, 48, 4), "    ");
  EXPECT_EQ(cols(s, 10, 54, 20), std::string(20, ' '));
  EXPECT_EQ(cols(s, 14, 6, 40), std::string(40, ' '));
  EXPECT_EQ(SnapshotConsole::row(s, 25), pad(" F2=HELP  F10=QUIT", 80));
}

TEST_F(GreatCircleScreenTest, F3InTheDestinationsCoordinatesAsksForItsCodeOnACleanedRow) {
  run(join({text("KLLL"), {kEnter, kEnter}, text("41"), {fkey(3), fkey(10)}}));
  const TextScreen& s = console.seen.back();
  EXPECT_EQ(cols(s, 10, 54, 14), "LATITUDE FORTY");
  EXPECT_EQ(cols(s, 14, 6, 39), "Enter airport code for destination:    ");
  EXPECT_EQ(cols(s, 15, 6, 44), "or hit ENTER to enter Latitude and Longitude");
  EXPECT_EQ(cols(s, 16, 6, 50), std::string(50, ' '));
  EXPECT_EQ(cols(s, 14, 48, 4), "    ");
  EXPECT_EQ(SnapshotConsole::row(s, 25), pad(" F2=HELP  F3=NEW DEPARTURE  F10=QUIT", 80));
}

TEST_F(GreatCircleScreenTest, F2ListsTheAirportFileAndPicksACode) {
  // The list starts on the first airport in city order; Down and Enter pick
  // the second.
  run(join({{fkey(2), 0x5000, kEnter, kEnter}, text("KTEB"), {kEnter, kSpace, fkey(10)}}));
  const std::vector<TextScreen> shown = results();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(cols(shown[0], 10, 48, 4), "EGLL");
  EXPECT_EQ(cols(shown[0], 10, 54, 15), "LONDON HEATHROW");
}

TEST_F(GreatCircleScreenTest, F2ListFitsOnTheScreenWithItsFrame) {
  run(join({{fkey(2), kEnter, kEnter}, text("KTEB"), {kEnter, kSpace, fkey(10)}}));
  // The screen on which the list waited for its first key.
  const TextScreen* list = nullptr;
  for (const TextScreen& t : console.seen)
    if (!list && SnapshotConsole::row(t, 11).find('\xDA') != std::string::npos) list = &t;
  ASSERT_NE(list, nullptr) << "no list was shown";
  const std::string top = SnapshotConsole::row(*list, 11);
  const size_t left = top.find('\xDA'), right = top.find('\xBF');
  ASSERT_NE(right, std::string::npos) << "the list's top right corner is off the screen";
  EXPECT_LT(right, 79u) << "the list's frame is on the screen's frame";
  // A whole record line between the frames, time zone included.
  const std::string line =
      pad("KLLL", 4) + " " + pad("LATITUDE FORTY", 24) + " N 4000.0 W 7400.0   500  8000   5";
  EXPECT_EQ(right - left - 1, line.size());
  EXPECT_EQ(SnapshotConsole::row(*list, 12).substr(left, line.size() + 2), "\xB3" + line + "\xB3");
  // The bottom frame above the list's search line on row 24.
  const std::string bottom = SnapshotConsole::row(*list, 23);
  EXPECT_EQ(bottom[left], '\xC0');
  EXPECT_EQ(bottom[right], '\xD9');
}

TEST(ManualDegrees, DegreesAndMinutesWithTheHemisphereLetter) {
  struct Case {
    const char* text;
    float degrees;
  };
  const Case cases[] = {
      {"4130", 41.5f},   {"4130N", 41.5f},
      {"4130S", -41.5f}, {"4130E", -41.5f},
      {"4130W", 41.5f},  {"15112E", -151.2f},
      {"  4130", 41.5f}, {"4130.6", 41 + 31 / 60.0f},
      {"ABC", 0},        {"", 0},
      {"-4130", -41.5f}, {"0", 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(manualDegrees(c.text), c.degrees, 1e-5) << '"' << c.text << '"';
}

TEST(TypedCoordinate, DigitsAHemisphereLetterAndAPlaceOnTheEarth) {
  struct Case {
    const char* text;
    bool longitude;
    bool valid;
  };
  const Case cases[] = {
      {"4130", false, true},    {"4130N", false, true},   {"4130S", false, true},   {" 4130 S", false, true},
      {"9000N", false, true},   {"0", false, true},       {"-4130", false, true},   {"4130.4", false, true},
      {"4159.6", false, false},  // rounds to 60 minutes
      {"9500N", false, false},  {"9001", false, false},   {"4160", false, false},   {"4130E", false, false},
      {"N4130", false, false},  {"ABCDEF", false, false}, {"", false, false},       {"-", false, false},
      {"41E2", false, false},   {"41 30", false, false},  {"41.3.0", false, false}, {"-4130S", false, false},
      {"15112E", true, true},   {"18000W", true, true},   {"7400", true, true},     {"17959", true, true},
      {"18001", true, false},   {"99999W", true, false},  {"7460W", true, false},   {"7400N", true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isTypedCoordinate(c.text, c.longitude), c.valid)
        << '"' << c.text << "\" longitude " << c.longitude;
}

TEST(GreatCircleInstall, TheMenuChoiceRunsTheScreen) {
  FlightProgram program;
  installFlightScreens(program);
  EXPECT_TRUE(static_cast<bool>(program.routines.greatCircle));
}

}  // namespace
}  // namespace tavo
