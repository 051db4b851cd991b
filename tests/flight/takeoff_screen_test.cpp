// The takeoff distances screen on the headless console over the small fleet
// of takeoff_screens_fixture.h: the layout, the calculation and its result
// lines, the aircraft that are refused, F3 and F10, and entries it does not
// take.
#include "flight/takeoff_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "engine/takeoff.h"
#include "takeoff_screens_fixture.h"
#include "toolkit/field_editor.h"

namespace tavo {
namespace {

using namespace flight_test;

// The form filled in: weight, elevation, temperature, flap, then the key
// that ends it (F1, or Enter on the flap field).
std::vector<KeyWord> form(const std::string& weight, const std::string& elevation,
                          const std::string& temperature, const std::string& flap, KeyWord finish = fkey(1)) {
  return join(
      {text(weight), {kEnter}, text(elevation), {kEnter}, text(temperature), {kEnter}, text(flap), {finish}});
}

class TakeoffScreenTest : public TakeoffScreensTest {
 protected:
  void run(const std::vector<KeyWord>& k) { runScreen(takeoffDistancesScreen, k); }
};

TEST_F(TakeoffScreenTest, TheDistanceIsCutToAMultipleOf5) {
  // N100 at 14,248 lb, sea level, 68 F (20 C): flap 20 of its band gives
  // 3247 ft.
  run(join({{kEnter}, form("14248", "0", "68", ""), {fkey(10)}}));

  const std::optional<TextScreen> list = firstWith(25, " ENTER=SELECT  F10=QUIT");
  ASSERT_TRUE(list);
  EXPECT_EQ(cols(*list, 1, 3, 17), " Flight Analysis ");
  EXPECT_EQ(cols(*list, 1, 60, 19), " Takeoff Distances ");
  EXPECT_EQ(list->at(1, 1).ch, 0xC9);
  EXPECT_EQ(list->at(1, 60).attr, colourEntry(ctx, 11));
  EXPECT_EQ(cols(*list, 3, 7, 46), "Select the Aircraft to be used in the analysis");
  EXPECT_EQ(row(*list, 25), pad(" ENTER=SELECT  F10=QUIT", 80));
  // The pick list at row 3, column 55, one line per aircraft.
  EXPECT_EQ(cols(*list, 3, 55, 8), "N100    ");
  EXPECT_EQ(cols(*list, 10, 55, 8), "N800    ");
  EXPECT_EQ(cols(*list, 10, 20, 9), "AIRCRAFT:");
  EXPECT_EQ(cols(*list, 14, 7, 16),
            "AMB. TEMP. (\xF8"
            "F):");
  EXPECT_EQ(list->at(14, 7).attr, colourEntry(ctx, 2));

  const std::optional<TextScreen> entry = firstWith(25, " F1=DONE  F3=NEW AIRCRAFT  F10=QUIT");
  ASSERT_TRUE(entry);
  EXPECT_EQ(cols(*entry, 3, 7, 46), "Enter the takeoff weight, field elevation,    ");
  EXPECT_EQ(cols(*entry, 10, 30, 8), "N100    ");
  EXPECT_EQ(cols(*entry, 11, 7, 28), "       Maximum Weight: 15800");
  EXPECT_EQ(cols(*entry, 15, 7, 30), "        Flap settings:  10 20 ");
  EXPECT_EQ(entry->at(10, 30).attr, colourEntry(ctx, 16));
  EXPECT_EQ(entry->at(12, 30).attr, ctx.fields.style.fieldAttr);

  const std::vector<TextScreen> shown = results();
  ASSERT_EQ(shown.size(), 1u);
  const TextScreen& s = shown[0];
  EXPECT_EQ(cols(s, 16, 29, 15), " 20 degrees    ");
  EXPECT_EQ(cols(s, 17, 29, 15), " 3245 feet     ");
  EXPECT_EQ(s.at(17, 30).attr, colourEntry(ctx, 16));
  EXPECT_EQ(row(s, 24), std::string(80, ' '));
  EXPECT_EQ(cols(s, 21, 7, 60), "different aircraft, move highlight with cursor keys and then");
  EXPECT_EQ(cols(s, 22, 7, 58), "press ENTER.  Press F10 to return to FLIGHT ANALYSIS MENU.");
  // The typed values stay beside their labels.
  EXPECT_EQ(cols(s, 12, 30, 5), "14248");
  EXPECT_EQ(cols(s, 14, 30, 5), "   68");
}

TEST_F(TakeoffScreenTest, CasesOfTheCalculation) {
  // Distances from the tj200 charts at sea level: 14,000 lb needs 3190 ft
  // with flap 20 and 3470 ft with flap 10 at 20 C, 3115 ft with flap 20 at
  // 15 C.
  TakeoffQuery speed;
  speed.takeoffWeight = 15500;
  speed.temperature = 40;
  speed.maxGross = 17000;
  NullSink sink;
  TOD(testing::loadApdFixture("tj200_speed"), speed, sink);
  ASSERT_GT(speed.speedIncrease, 0);
  const std::string speedFeet = numText(static_cast<int>(speed.distance) / 5 * 5);

  const struct {
    const char* what;
    int aircraft;  // Down presses in the list
    const char* unit;
    std::vector<KeyWord> entry;
    const char* flap;      // row 16 from column 29
    std::string distance;  // row 17 from column 29
    std::string message;   // row 24
  } cases[] = {
      {"59 F is 15 C", 0, "F", form("14000", "0", "59", ""), " 20 degrees", " 3115 feet", ""},
      {"typed in C", 0, "C", form("14000", "0", "15", ""), " 20 degrees", " 3115 feet", ""},
      {"a flap that is not a setting is blank", 0, "F", form("14000", "0", "68", "15"), " 20 degrees",
       " 3190 feet", ""},
      {"flap 10 chosen", 0, "F", form("14000", "0", "68", "10"), " 10 degrees", " 3470 feet", ""},
      {"Enter on the flap field calculates", 0, "F", form("14000", "0", "68", "10", kEnter), " 10 degrees",
       " 3470 feet", ""},
      {"above the maximum weight", 0, "F", form("15900", "0", "68", ""), " 0 degrees", " 0 feet",
       "TAKEOFF WEIGHT EXCEEDS OPERATIONAL LIMITS"},
      {"above the maximum weight with a flap", 0, "F", form("15900", "0", "68", "10"), " 10 degrees",
       " 0 feet", "TAKEOFF WEIGHT EXCEEDS OPERATIONAL LIMITS"},
      {"above the climb limits", 2, "F", form("16000", "0", "122", ""), " 10 degrees", " 0 feet",
       "TAKEOFF WEIGHT EXCEEDS OPERATIONAL CLIMB LIMITATIONS"},
      {"above the charts", 0, "F", form("14000", "9000", "68", ""), " 0 degrees", " 0 feet",
       "CONSULT AIRCRAFT FLIGHT OPERATIONS MANUAL FOR TAKEOFFS ABOVE 8000ft ELEVATION"},
      {"an elevation beyond any number", 0, "F", form("14000", "99999", "68", ""), " 0 degrees", " 0 feet",
       "CONSULT AIRCRAFT FLIGHT OPERATIONS MANUAL FOR TAKEOFFS ABOVE 8000ft ELEVATION"},
      {"300 C is a temperature, not a question", 0, "C", form("14000", "0", "300", ""), " 0 degrees",
       " 0 feet", "TEMPERATURE EXCEEDS OPERATIONAL LIMIT"},
      {"a speed increase", 3, "F", form("15500", "0", "104", ""), " 15 degrees", speedFeet + " feet",
       " THIS TAKEOFF REQUIRES A SPEED INCREASE OF" + numText(speed.speedIncrease) + "%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    console.seen.clear();
    ctx.config.tempUnit = c.unit;
    run(join({down(c.aircraft), {kEnter}, c.entry, {fkey(10)}}));
    const std::vector<TextScreen> shown = results();
    ASSERT_EQ(shown.size(), 1u);
    const TextScreen& s = shown[0];
    EXPECT_EQ(cols(s, 16, 29, 15), pad(c.flap, 15));
    EXPECT_EQ(cols(s, 17, 29, 15), pad(c.distance, 15));
    EXPECT_EQ(row(s, 24), pad(c.message, 80));
    if (!c.message.empty()) {
      EXPECT_EQ(s.at(24, 1).attr, colourEntry(ctx, 3));
    }
  }
}

TEST_F(TakeoffScreenTest, AZeroMaximumWeightInTheRecordShowsTheFilesValue) {
  // N300's record says 0: the file's 16,000 lb is shown and is the limit.
  run(join({down(2), {kEnter}, form("16000", "0", "68", ""), {fkey(10)}}));
  const std::vector<TextScreen> shown = results();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(cols(shown[0], 10, 30, 8), "N300    ");
  EXPECT_EQ(cols(shown[0], 11, 30, 5), "16000");
  EXPECT_EQ(cols(shown[0], 17, 29, 15), pad(" 3970 feet", 15));
  EXPECT_EQ(row(shown[0], 24), std::string(80, ' '));
}

TEST_F(TakeoffScreenTest, AircraftWithoutFlightAnalysisDataAreRefused) {
  const struct {
    const char* what;
    int aircraft;
    std::string detail;  // row 25 while the message waits
  } cases[] = {
      {"blank performance code", 1, " ENTER=SELECT  F10=QUIT"},
      {"no file", 4, "CANNOT FIND MISSING.APD"},
      {"a truncated file", 5, "BROKEN.APD: PERFORMANCE DATA FILE IS TRUNCATED AT RECORD 51"},
      {"a code that is not one file name", 7, " ENTER=SELECT  F10=QUIT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    console.seen.clear();
    const int beeps = console.beeps();
    // Refused, a key, then N100 is chosen from the same list and computed.
    run(join({down(c.aircraft), {kEnter, kSpace, kHome, kEnter}, form("14000", "0", "68", ""), {fkey(10)}}));
    const std::optional<TextScreen> refused =
        firstWith(24, "NO FLIGHT ANALYSIS DATA IS AVAILABLE FOR THIS AIRCRAFT.");
    ASSERT_TRUE(refused);
    EXPECT_EQ(row(*refused, 24), pad("NO FLIGHT ANALYSIS DATA IS AVAILABLE FOR THIS AIRCRAFT.", 80));
    EXPECT_EQ(refused->at(24, 1).attr, colourEntry(ctx, 3));
    EXPECT_EQ(row(*refused, 25), pad(c.detail, 80));
    EXPECT_GT(console.beeps(), beeps);
    ASSERT_EQ(results().size(), 1u);
    EXPECT_EQ(cols(results()[0], 17, 29, 15), pad(" 3190 feet", 15));
  }
  // Looking for the missing file made none.
  EXPECT_FALSE(std::filesystem::exists("MISSING.APD"));
}

TEST_F(TakeoffScreenTest, AnOlderFileIsConvertedWhenItsAircraftIsChosen) {
  run(join({down(6), {kEnter}, form("14000", "0", "68", ""), {fkey(10)}}));
  ASSERT_EQ(results().size(), 1u);
  EXPECT_EQ(cols(results()[0], 11, 30, 5), "16000");
  EXPECT_EQ(cols(results()[0], 17, 29, 15), pad(" 3190 feet", 15));
  std::ifstream in("OLDER.APD", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GE(bytes.size(), 60u);
  EXPECT_EQ(bytes.substr(57, 3), "MBF");
}

TEST_F(TakeoffScreenTest, F3TakesAnotherAircraftAndOnlyEnterChooses) {
  // F1 on an aircraft with data beeps and keeps the list; F3 in the form
  // goes back to the list, where N300 is chosen; F10 in the form leaves.
  const int beeps = console.beeps();
  run(join({{fkey(1), kEnter}, text("14000"), {fkey(3)}, down(2), {kEnter}, text("15000"), {fkey(10)}}));
  EXPECT_GE(console.beeps(), beeps + 1);
  std::vector<std::string> registrations;
  for (const TextScreen& s : console.seen)
    if (row(s, 25) == pad(" F1=DONE  F3=NEW AIRCRAFT  F10=QUIT", 80)) {
      const std::string r = cols(s, 10, 30, 4);
      if (registrations.empty() || registrations.back() != r) registrations.push_back(r);
    }
  EXPECT_EQ(registrations, (std::vector<std::string>{"N100", "N300"}));
  // The second aircraft's fields start blank.
  const std::optional<TextScreen> second = firstWith(10, "N300");
  ASSERT_TRUE(second);
  EXPECT_EQ(cols(*second, 12, 30, 5), "     ");
  EXPECT_TRUE(results().empty());
}

TEST_F(TakeoffScreenTest, EntriesTheFormDoesNotTake) {
  // Letters are refused in the number fields; a blank weight is not
  // calculated (0 would ask for the maximum weight instead).
  const int beeps = console.beeps();
  run(join({{kEnter},
            text("AB"),
            {fkey(1)},
            text("14000"),
            {kEnter},
            text("X0"),
            {kEnter},
            text("68"),
            {fkey(1), fkey(10)}}));
  EXPECT_GE(console.beeps(), beeps + 4);
  const std::optional<TextScreen> refused = firstWith(24, "THE TAKEOFF WEIGHT MUST BE ABOVE 0 lbs.");
  ASSERT_TRUE(refused);
  const std::vector<TextScreen> shown = results();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(cols(shown[0], 17, 29, 15), pad(" 3190 feet", 15));
  EXPECT_EQ(row(shown[0], 24), std::string(80, ' '));
}

}  // namespace
}  // namespace tavo
