// The aircraft selection and aircraft data screens on the headless console
// over the fleet of trip_analysis_fixture.h: picks and removals, the fifth
// aircraft, the aircraft that are refused and why, the performance files
// kept open, the defaults and the fuel unit of the data screen, and what
// the data screen stores.
#include "flight/aircraft_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "trip_analysis_fixture.h"

namespace tavo {
namespace {

using namespace flight_test;

// The fleet's registrations in list order (1-based lines of the pick list).
int line(const std::string& registration) {
  const char* fleet[] = {"N100", "N200", "N300", "N400", "N500", "N600", "N700", "N800", "N900", "N950"};
  for (int i = 0; i < 10; ++i)
    if (registration == fleet[i]) return i + 1;
  return 0;
}

class AircraftScreensTest : public TripAnalysisTest {
 protected:
  // A leg, then F4 to the selection, where the highlight starts on line 1.
  KeyScript toSelection() {
    KeyScript s = leg("KAAA", "K100", fkey(4));
    highlight_ = 1;
    return s;
  }
  // Moves the highlight to the aircraft and presses Enter.
  void pick(KeyScript& s, const std::string& registration) {
    const int target = line(registration);
    for (; highlight_ < target; ++highlight_) s << kDown;
    for (; highlight_ > target; --highlight_) s << kUp;
    s << kEnter;
  }
  // After a refusal the list starts again on line 1.
  void refused(KeyScript& s) {
    s << kSpace;
    highlight_ = 1;
  }
  const AircraftEntry& aircraft(int a) const { return program.trip.aircraft[static_cast<size_t>(a - 1)]; }

  int highlight_ = 1;
};

TEST(FuelUnit, GallonsAndTheOlderLetterConvertAtSixPounds) {
  EXPECT_EQ(fuelFactor("P"), 6.0f);
  EXPECT_EQ(fuelFactor("G"), 6.0f);
  EXPECT_EQ(fuelFactor("L"), 1.0f);
  EXPECT_EQ(fuelFactor(" "), 1.0f);
}

TEST_F(AircraftScreensTest, FifthAircraftGoesStraightToTheDataScreen) {
  KeyScript s = toSelection();
  const size_t list = s.mark();
  for (const char* r : {"N100", "N700", "N800", "N900", "N300"}) pick(s, r);
  const size_t data = s.mark();
  s << fkey(10);
  run(s);
  EXPECT_EQ(cols(list, 2, 32, 18), "AIRCRAFT SELECTION");
  EXPECT_EQ(row(list, 25), pad("RETURN=SELECT  F1=DONE  F3=PREVIOUS SCREEN  F4=REMOVE LAST  F10=QUIT", 80));
  EXPECT_EQ(cols(list, 10, 45, 4), "N100");  // the pick list at row 10, column 45
  EXPECT_EQ(cols(data, 2, 28, 23), "AIRCRAFT DATA SELECTION");
  const char* names[] = {"N100", "N700", "N800", "N900", "N300"};
  for (int a = 1; a <= 5; ++a) {
    EXPECT_EQ(cols(data, 12, 14 * a + 2, 4), names[a - 1]);
    EXPECT_EQ(at(data).at(12, 14 * a + 2).attr, a + 2);
  }
  EXPECT_EQ(program.trip.aircraftCount, 5);
  EXPECT_EQ(program.trip.aircraft[5].name, "END");
  // Each aircraft keeps its performance data file open as file a + 5.
  for (int f = 6; f <= 10; ++f) {
    ASSERT_TRUE(ctx.files.isOpen(f)) << f;
    EXPECT_EQ(std::filesystem::path(ctx.files.path(f)).filename(), "TJ200.APD");
  }
  EXPECT_EQ(aircraft(1).performance, &program.performance[0]);
}

TEST_F(AircraftScreensTest, RemovedAircraftMakesRoomForTheNextPick) {
  KeyScript s = toSelection();
  for (const char* r : {"N100", "N700", "N800"}) pick(s, r);
  const size_t three = s.mark();
  s << fkey(4);
  const size_t removed = s.mark();
  pick(s, "N600");
  const size_t replaced = s.mark();
  s << fkey(1);
  const size_t data = s.mark();
  // F3 from the data screen: the same three in the box.
  s << fkey(3);
  const size_t back = s.mark();
  s << fkey(10);
  run(s);
  EXPECT_EQ(cols(three, 15, 11, 8), "N800    ");
  EXPECT_EQ(at(three).at(15, 11).attr, 0x2F);
  EXPECT_EQ(cols(removed, 15, 11, 8), "        ");
  EXPECT_EQ(cols(replaced, 15, 11, 8), "N600    ");
  EXPECT_EQ(cols(data, 12, 44, 4), "N600");
  for (int r = 13; r <= 15; ++r) EXPECT_EQ(cols(back, r, 11, 8), cols(replaced, r, 11, 8)) << r;
  EXPECT_EQ(cols(back, 16, 11, 8), "        ");
  EXPECT_EQ(program.trip.aircraftCount, 3);
  EXPECT_EQ(aircraft(3).name, "N600    ");
  // File 8 was closed and opened again for the new third aircraft.
  EXPECT_EQ(std::filesystem::path(ctx.files.path(8)).filename(), "NOTAXI.APD");
  EXPECT_FALSE(ctx.files.isOpen(9));
}

TEST_F(AircraftScreensTest, AircraftWithoutUsableDataAreRefusedAndTheListGoesOn) {
  KeyScript s = toSelection();
  s << fkey(1);  // none chosen yet
  refused(s);
  pick(s, "N200");  // no performance code
  refused(s);
  pick(s, "N400");  // no such file
  const size_t missing = s.mark();
  refused(s);
  pick(s, "N500");  // a truncated file
  const size_t broken = s.mark();
  refused(s);
  pick(s, "N100");
  pick(s, "N100");  // the same aircraft again: a beep only
  s << fkey(6);     // no meaning here: a beep, then the legend again
  s << fkey(1);
  const size_t data = s.mark();
  s << fkey(10);
  const int beeps = console.beeps();
  run(s);
  const std::string messages = console.messages();
  EXPECT_NE(messages.find("AT LEAST ONE AIRCRAFT MUST BE SELECTED." + std::string(41, ' ')),
            std::string::npos);
  EXPECT_EQ(row(missing, 24), pad("NO FLIGHT ANALYSIS DATA IS AVAILABLE FOR THIS AIRCRAFT.", 80));
  EXPECT_EQ(at(missing).at(24, 1).attr, colourEntry(ctx, 3));
  EXPECT_EQ(row(missing, 25), pad("CANNOT FIND MISSING.APD", 80));
  EXPECT_EQ(row(broken, 25).substr(0, 12), "BROKEN.APD: ");
  EXPECT_EQ(console.beeps() - beeps, 6);
  EXPECT_EQ(cols(data, 2, 28, 23), "AIRCRAFT DATA SELECTION");
  EXPECT_EQ(program.trip.aircraftCount, 1);
  EXPECT_EQ(aircraft(1).name, "N100    ");
}

TEST_F(AircraftScreensTest, PerformanceFileOfTheOlderFormatIsConvertedWhenChosen) {
  const std::vector<uint8_t> converted = testing::apdFixtureBytes("tj200");
  KeyScript s = toSelection();
  pick(s, "N950");
  s << fkey(1) << fkey(10);
  run(s);
  EXPECT_EQ(program.trip.aircraftCount, 1);
  // The file now holds the same reals as the file built in the newer format.
  const std::string bytes = fileBytes("OLDER.APD");
  ASSERT_EQ(bytes.size(), converted.size());
  EXPECT_EQ(bytes.substr(57, 3), "MBF");
  EXPECT_EQ(bytes, std::string(converted.begin(), converted.end()));
  EXPECT_EQ(program.performance[0].maxTakeoffWeight(), 16000);
}

TEST_F(AircraftScreensTest, DataScreenShowsTheDefaultsAndStoresWhatIsTyped) {
  KeyScript s = toSelection();
  for (const char* r : {"N100", "N300", "N600"}) pick(s, r);
  s << fkey(1);
  const size_t data = s.mark();
  // Aircraft 1: flap 15 is not one of its settings; aircraft 2: flap 20 is
  // the second; aircraft 3: cruise power 3.
  s << kEnter << kEnter << kEnter << kEnter << kEnter << "15" << kEnter;
  s << kEnter << kEnter << kEnter << kEnter << kEnter << "20" << kEnter << "3" << kEnter;
  const size_t typed = s.mark();
  s << fkey(3) << fkey(10);
  run(s);

  EXPECT_EQ(cols(data, 14, 3, 12), "Cruise Power");
  EXPECT_EQ(cols(data, 19, 3, 11), "Poss. Flaps");
  // Cruise power 2 and the first 10 characters of its cruise chart's title.
  EXPECT_EQ(cols(data, 14, 16, 1), "2");
  EXPECT_EQ(cols(data, 14, 18, 10), "TAS NORMAL");
  EXPECT_EQ(cols(data, 15, 16, 5), " 9100");
  EXPECT_EQ(cols(data, 16, 16, 4), " 150");  // the performance file's taxi fuel
  EXPECT_EQ(cols(data, 17, 16, 3), "  0");
  EXPECT_EQ(cols(data, 18, 16, 5), " 1200");
  EXPECT_EQ(cols(data, 19, 16, 6), "10 20 ");
  EXPECT_EQ(at(data).at(19, 16).attr, colourEntry(ctx, 16));
  EXPECT_EQ(cols(data, 20, 16, 2), "  ");
  // Aircraft 2 counts fuel in gallons: 150 lb of taxi fuel are 25.
  EXPECT_EQ(cols(data, 16, 30, 4), "  25");
  EXPECT_EQ(cols(data, 18, 30, 5), "  200");
  // Aircraft 3's performance file has no taxi fuel: 150.
  EXPECT_EQ(cols(data, 16, 44, 4), " 150");
  EXPECT_EQ(cols(typed, 14, 46, 10), "TAS LONG R");

  EXPECT_EQ(aircraft(1).selectedFlap, 0);
  EXPECT_EQ(aircraft(2).selectedFlap, -2);
  EXPECT_EQ(aircraft(3).cruisePower, 3);
  EXPECT_EQ(aircraft(2).fuelFactor, 6.0f);
  EXPECT_EQ(aircraft(2).taxiFuel, 150);
  EXPECT_EQ(aircraft(2).reserveFuel, 1200);
  EXPECT_EQ(aircraft(1).basicOperatingWeight, 9100);
  EXPECT_EQ(aircraft(1).maxTakeoffWeight, 15800);
  EXPECT_EQ(aircraft(1).matrixTitles[1][2].substr(0, 14), "TAS LONG RANGE");
  EXPECT_EQ(aircraft(1).matrixTitles[0][2], "");
}

}  // namespace
}  // namespace tavo
