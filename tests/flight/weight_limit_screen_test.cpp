// The weight limitations screen on the headless console over the small fleet
// and airports of takeoff_screens_fixture.h: the layout, the weight found by
// the search with its distance and flap, airports that limit, lie above the
// charts or have no runway, codes that are not in the file, F2, F3 and F10.
#include "flight/weight_limit_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/numbers.h"
#include "takeoff_screens_fixture.h"
#include "toolkit/field_editor.h"

namespace tavo {
namespace {

using namespace flight_test;

std::vector<KeyWord> form(const std::string& code, const std::string& temperature, const std::string& flap,
                          KeyWord finish = fkey(1)) {
  return join({text(code), {kEnter}, text(temperature), {kEnter}, text(flap), {finish}});
}

class WeightLimitScreenTest : public TakeoffScreensTest {
 protected:
  void run(const std::vector<KeyWord>& k) { runScreen(weightLimitationsScreen, k); }
};

TEST_F(WeightLimitScreenTest, TheRunwayLimitsTheWeight) {
  // N300 (the file's 16,000 lb) at KLOW, sea level with 3500 ft, 68 F: the
  // search of the engine tests ends at 15,250 lb needing 3478 ft with flap 20.
  run(join({down(2), {kEnter}, form("KLOW", "68", ""), {fkey(10)}}));

  const std::optional<TextScreen> list = firstWith(25, " ENTER=SELECT  F10=QUIT");
  ASSERT_TRUE(list);
  EXPECT_EQ(cols(*list, 1, 51, 28), " Weight Limitations for T/O ");
  EXPECT_EQ(cols(*list, 11, 10, 19), "ENTER AIRPORT CODE:");
  EXPECT_EQ(cols(*list, 14, 7, 22),
            "ENTER AMB. TEMP. (\xF8"
            "F):");
  EXPECT_EQ(cols(*list, 17, 7, 24), "MAX. T/O WEIGHT ALLOWED:");
  EXPECT_EQ(cols(*list, 18, 11, 20), "TAKEOFF DISTANCE IS:");
  EXPECT_EQ(list->at(18, 11).attr, colourEntry(ctx, 2));

  const std::optional<TextScreen> entry = firstWith(25, " F1=DONE  F2=HELP  F3=NEW AIRCRAFT  F10=QUIT");
  ASSERT_TRUE(entry);
  EXPECT_EQ(cols(*entry, 3, 7, 46), "Enter the airport code and ambient temperature");
  EXPECT_EQ(cols(*entry, 10, 31, 8), "N300    ");
  EXPECT_EQ(cols(*entry, 15, 31, 6), "10 20 ");
  EXPECT_EQ(entry->at(11, 31).attr, ctx.fields.style.fieldAttr);

  const std::vector<TextScreen> shown = results();
  ASSERT_EQ(shown.size(), 1u);
  const TextScreen& s = shown[0];
  // The airport's elevation and runway beside the code.
  EXPECT_EQ(cols(s, 12, 31, 5), "    0");
  EXPECT_EQ(cols(s, 13, 31, 5), " 3500");
  EXPECT_EQ(s.at(13, 32).attr, colourEntry(ctx, 2));
  EXPECT_EQ(cols(s, 16, 30, 15), "  20 degrees   ");
  EXPECT_EQ(cols(s, 17, 31, 15), " 15250 lbs     ");
  EXPECT_EQ(cols(s, 18, 31, 15), " 3478 feet     ");
  EXPECT_EQ(s.at(17, 32).attr, colourEntry(ctx, 16));
  EXPECT_EQ(row(s, 24), std::string(80, ' '));
  EXPECT_EQ(cols(s, 20, 7, 53), "Hit ENTER to enter new data for this aircraft.  For a");
  // Back on the aircraft list: it lists aircraft again.
  EXPECT_EQ(cols(s, 3, 55, 4), "N100");
}

TEST_F(WeightLimitScreenTest, CasesOfTheSearch) {
  const struct {
    const char* what;
    int aircraft;
    const char* unit;
    std::vector<KeyWord> entry;
    // Rows 16 (from column 30; empty: the flap field as it was), 17 and 18
    // (from column 31).
    std::string flap, weight, distance;
    std::string message;
  } cases[] = {
      {"typed in C", 2, "C", form("KLOW", "20", ""), "  20 degrees", " 15250 lbs", " 3478 feet", ""},
      {"a code found with K in front", 2, "F", form("LOW", "68", ""), "  20 degrees", " 15250 lbs",
       " 3478 feet", ""},
      {"the climb chart limits", 2, "F", form("KSEA", "104", ""), "  10 degrees", " 15200 lbs", " 4134 feet",
       ""},
      {"the record's maximum weight", 0, "F", form("KSEA", "68", ""), "  10 degrees", " 15800 lbs",
       " 3920 feet", ""},
      {"flap 20 chosen", 2, "F", form("KLOW", "68", "20"), "  20 degrees", " 15200 lbs", " 3466 feet", ""},
      {"no runway", 2, "F", form("KNOR", "68", ""), "  10 degrees", " 0 lbs", " 0 feet",
       "CANNOT CONVERGE ON A RESULT FOR THESE CONDITIONS"},
      {"above the charts", 2, "F", form("KHIG", "68", ""), "", "", "",
       "CONSULT AIRCRAFT FLIGHT OPERATIONS MANUAL FOR TAKEOFFS ABOVE 8000ft ELEVATION"},
      {"Enter on the flap field calculates", 2, "F", form("KLOW", "68", "", kEnter), "  20 degrees",
       " 15250 lbs", " 3478 feet", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    console.seen.clear();
    ctx.config.tempUnit = c.unit;
    run(join({down(c.aircraft), {kEnter}, c.entry, {fkey(10)}}));
    const std::vector<TextScreen> shown = results();
    ASSERT_EQ(shown.size(), 1u);
    const TextScreen& s = shown[0];
    if (!c.flap.empty()) {
      EXPECT_EQ(cols(s, 16, 30, 15), pad(c.flap, 15));
    }
    EXPECT_EQ(cols(s, 17, 31, 15), pad(c.weight, 15));
    EXPECT_EQ(cols(s, 18, 31, 15), pad(c.distance, 15));
    EXPECT_EQ(row(s, 24), pad(c.message, 80));
  }
}

TEST_F(WeightLimitScreenTest, ASpeedIncreaseIsNoted) {
  run(join({down(3), {kEnter}, form("KSEA", "68", ""), {fkey(10)}}));
  const std::vector<TextScreen> shown = results();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(cols(shown[0], 24, 1, 42), " THIS TAKEOFF REQUIRES A SPEED INCREASE OF");
  EXPECT_EQ(shown[0].at(24, 1).attr, colourEntry(ctx, 3));
  EXPECT_GT(textValue(cols(shown[0], 17, 31, 10)), 15000);
}

TEST_F(WeightLimitScreenTest, ACodeNotInTheFileKeepsTheFormOnTheField) {
  // ZZZZ is not found, nor is a blank code; Esc clears the field and KLOW is
  // found.
  const int beeps = console.beeps();
  run(join(
      {down(2), {kEnter}, text("ZZZZ"), {kEnter, kEsc, kEnter, kEsc}, form("KLOW", "68", ""), {fkey(10)}}));
  EXPECT_GE(console.beeps(), beeps + 2);
  const std::string messages = console.messages();
  EXPECT_NE(messages.find("Cannot find AIRPORTS = ZZZZ press F2 for HELP or ESC to Start Over"),
            std::string::npos)
      << messages;
  EXPECT_NE(messages.find("Cannot find AIRPORTS =      press F2 for HELP"), std::string::npos) << messages;
  const std::vector<TextScreen> shown = results();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(cols(shown[0], 17, 31, 15), pad(" 15250 lbs", 15));
}

TEST_F(WeightLimitScreenTest, F2ListsTheAirportsAndF3GoesBackToTheAircraft) {
  // F2 on the code: the airport list (in order of city: KHIG, KLOW, ...),
  // Down and Enter choose KLOW. Then F3 from the temperature field, with no
  // airport's look-up pending, goes back to the aircraft list; F3 on a code
  // that is not in the file does too.
  run(join({down(2),
            {kEnter, fkey(2), kDown, kEnter, kEnter, fkey(3), kEnter},
            text("ZZZZ"),
            {fkey(3), fkey(10)}}));
  const std::optional<TextScreen> airports = firstWith(10, "KHIG");
  ASSERT_TRUE(airports);
  EXPECT_EQ(cols(*airports, 10, 36, 4), "KHIG");
  EXPECT_EQ(cols(*airports, 11, 36, 4), "KLOW");
  const std::optional<TextScreen> chosen = firstWith(13, " 3500");
  ASSERT_TRUE(chosen);
  EXPECT_EQ(cols(*chosen, 11, 31, 4), "KLOW");
  EXPECT_TRUE(results().empty());
  // Every return to the list shows aircraft, not airports.
  int lists = 0;
  bool onList = false;
  for (const TextScreen& s : console.seen) {
    const bool listed = row(s, 25) == pad(" ENTER=SELECT  F10=QUIT", 80);
    if (listed && !onList) {
      ++lists;
      EXPECT_EQ(cols(s, 3, 55, 4), "N100");
    }
    onList = listed;
  }
  EXPECT_EQ(lists, 3);
  // The airport's values of the earlier entry are gone once the aircraft is
  // chosen again.
  const std::optional<TextScreen> again = firstWith(11, "ZZZZ");
  ASSERT_TRUE(again);
  EXPECT_EQ(cols(*again, 13, 31, 5), "     ");
}

TEST_F(WeightLimitScreenTest, AnAircraftWithoutDataIsRefusedHereToo) {
  run(join({down(1), {kEnter, kSpace, fkey(10)}}));
  const std::optional<TextScreen> refused =
      firstWith(24, "NO FLIGHT ANALYSIS DATA IS AVAILABLE FOR THIS AIRCRAFT.");
  ASSERT_TRUE(refused);
}

}  // namespace
}  // namespace tavo
