// The takeoff distances and weight limitations screens of the real tavoflap
// on a real terminal, over the demo data folder (scripts/demo-data) with one
// aircraft added whose charts have speed-increase tables (the demo types
// have none): each demo type (takeoff data kinds 1, 2 and 6) against
// flapcalc on the same file, a speed increase, a weight above the limits, a
// temperature typed in F, the aircraft without performance data, an airport
// not in the file, F3 to another aircraft and F10 back to the menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/flap_fixture.h"
#include "platform/text.h"

namespace tavo::e2e {
namespace {

// One value line of flapcalc's output ("takeoff distance 3490 ft" gives
// "3490"), empty when the line is not there.
std::string flapcalcValue(const std::string& out, const std::string& label) {
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(label + " ", 0) == 0) {
      std::string v = line.substr(label.size() + 1);
      return v.substr(0, v.find(' '));
    }
  return {};
}

class TakeoffScreensTest : public FlapTest {
 protected:
  void SetUp() override {
    FlapTest::SetUp();
    if (IsSkipped()) return;
    demo_ = fs::temp_directory_path() / ("flap_takeoff_demo_" + std::to_string(::getpid()));
    fs::remove_all(demo_);
    const std::string src = TAVO_SOURCE_DIR, bin = TAVO_BINARY_DIR;
    int status = -1;
    std::string log = runCommand(shellQuote(src + "/scripts/demo-data") + " " + shellQuote(bin) + " " +
                                     shellQuote(demo_.string()) + " --subset 2>&1",
                                 &status);
    if (status != 0 || !fs::exists(demo_ / "AIRPORTS.DAT") || !fs::exists(demo_ / "TFJ400.APD"))
      GTEST_SKIP() << "the demo data folder could not be built:\n" << log;
    addSpeedIncreaseAircraft();
    for (const fs::directory_entry& e : fs::directory_iterator(demo_)) s_.copyFixture(e.path());
    ASSERT_TRUE(s_.start(program_, {})) << s_.error();
    waitMenuBar();
  }
  void TearDown() override { fs::remove_all(demo_); }

  // N200SI (performance code TJSPD) joins the demo fleet, with a performance
  // data file of kind 1 with two speed-increase tables.
  void addSpeedIncreaseAircraft() {
    const std::string src = TAVO_SOURCE_DIR, bin = TAVO_BINARY_DIR;
    int status = -1;
    std::string log = runCommand(shellQuote(bin + "/apdtool") + " build " +
                                     shellQuote(src + "/tests/fixtures/apd/tj200_speed.json") + " " +
                                     shellQuote((demo_ / "TJSPD.APD").string()) + " 2>&1",
                                 &status);
    ASSERT_EQ(status, 0) << log;
    std::ifstream in(src + "/data/fleet/aircraft.json");
    nlohmann::json fleet = nlohmann::json::parse(in);
    nlohmann::json speed = fleet["aircraft"][0];
    speed["registration"] = "N200SI";
    speed["type"] = "TJ-200 SPEED";
    speed["performanceCode"] = "TJSPD";
    speed["maxTakeoffWeight"] = 17000;
    fleet["aircraft"].push_back(speed);
    const fs::path source = demo_ / "fleet.json";
    std::ofstream(source) << fleet.dump();
    log = runCommand(shellQuote(bin + "/fleettool") + " aircraft " + shellQuote(source.string()) + " " +
                         shellQuote((demo_ / "AIRCRAFT.DAT").string()) + " --replace 2>&1",
                     &status);
    ASSERT_EQ(status, 0) << log;
    fs::remove(source);
  }

  // flapcalc in the demo folder (on its copies of the performance data files).
  std::string flapcalc(const std::string& args) {
    return runCommand("cd " + shellQuote(demo_.string()) + " && " +
                      shellQuote(std::string(TAVO_BINARY_DIR) + "/flapcalc") + " " + args + " 2>&1");
  }

  // Opens a choice of the "Flight.Analysis" menu and passes its
  // introduction screen.
  void openScreen(int item, const std::string& intro) {
    s_.sendKey("F1");
    ASSERT_TRUE(s_.waitFor("Trip Profiles")) << s_.text();
    for (int i = 1; i < item; ++i) s_.sendKey("Down");
    s_.sendKey("Enter");
    ASSERT_TRUE(s_.waitFor(intro)) << s_.text();
    ASSERT_TRUE(s_.waitFor("Press any key to continue")) << s_.text();
    s_.sendKey("Space");
    ASSERT_TRUE(s_.waitFor("Select the Aircraft to be used in the analysis")) << s_.text();
  }

  // Moves the list's highlight to the aircraft and presses Enter.
  void chooseAircraft(const std::string& registration) {
    const std::vector<std::string> fleet = {"N200SI", "N401TV", "N402TV", "N5TV",
                                            "N701TV", "N702TV", "N91TV"};
    ASSERT_TRUE(s_.waitFor(" ENTER=SELECT  F10=QUIT")) << s_.text();
    ASSERT_EQ(trimBlanks(s_.at(3, 55, 8)), "N200SI") << s_.text();
    s_.sendKey("Home");
    for (const std::string& r : fleet) {
      if (r == registration) break;
      s_.sendKey("Down");
    }
    s_.sendKey("Enter");
  }

  // Types the fields of a form one after another (Enter between them) and
  // ends it with F1.
  void fillForm(const std::vector<std::string>& values, const std::string& legend) {
    ASSERT_TRUE(s_.waitFor(legend)) << s_.text();
    for (size_t i = 0; i < values.size(); ++i) {
      if (!values[i].empty()) s_.sendText(values[i]);
      if (i + 1 < values.size()) s_.sendKey("Enter");
    }
    s_.sendKey("F1");
    ASSERT_TRUE(s_.waitFor("Hit ENTER to enter new data for this aircraft.")) << s_.text();
    ASSERT_TRUE(s_.waitFor(" ENTER=SELECT  F10=QUIT")) << s_.text();
  }

  // F10 on the list, back to the open menu, then out of the program.
  void leaveToMenuAndOut() {
    s_.sendKey("F10");
    ASSERT_TRUE(s_.waitFor("Use F10 to close menu.")) << s_.text();
    EXPECT_NE(s_.text().find("Trip Profiles"), std::string::npos) << s_.text();
    s_.sendKey("F10");
    ASSERT_TRUE(s_.waitFor("Press F10 to EXIT.")) << s_.text();
    s_.sendKey("F10");
    EXPECT_EQ(s_.waitExit(), std::optional<int>(0)) << s_.text();
  }

  fs::path demo_;
};

TEST_F(TakeoffScreensTest, TakeoffDistancesOfTheDemoFleet) {
  openScreen(2, "TAKEOFF DISTANCES");
  EXPECT_EQ(s_.at(1, 60, 19), " Takeoff Distances ");
  EXPECT_EQ(s_.at(14, 7, 16), "AMB. TEMP. (°F):");

  // The three demo types at 15,000 lb (the turboprop at 11,000), 500 ft and
  // 59 F, which the screen passes as 15 C: the distance of flapcalc on the
  // same file cut down to a multiple of 5, and its flap.
  const struct {
    const char* registration;
    const char* file;
    const char* weight;
    const char* maxWeight;
  } types[] = {{"N401TV", "TFJ400.APD", "15000", "16300"},
               {"N701TV", "TFJ700.APD", "21000", "23500"},
               {"N91TV", "TFT90.APD", "11000", "12500"}};
  bool first = true;
  for (const auto& t : types) {
    SCOPED_TRACE(t.registration);
    if (first) {
      chooseAircraft(t.registration);
    } else {
      // F3 in the form of the aircraft before goes back to the list.
      chooseAircraft("N402TV");
      ASSERT_TRUE(s_.waitFor(" F1=DONE  F3=NEW AIRCRAFT  F10=QUIT")) << s_.text();
      s_.sendKey("F3");
      chooseAircraft(t.registration);
    }
    first = false;
    fillForm({t.weight, "500", "59", ""}, " F1=DONE  F3=NEW AIRCRAFT  F10=QUIT");
    const std::string out =
        flapcalc("takeoff " + std::string(t.file) + " 500 15 " + t.weight + " 0 " + t.maxWeight);
    const int distance = std::atoi(flapcalcValue(out, "takeoff distance").c_str());
    ASSERT_GT(distance, 0) << out;
    EXPECT_EQ(trimBlanks(s_.at(10, 30, 8)), t.registration);
    EXPECT_EQ(s_.at(11, 30, 5), t.maxWeight);
    EXPECT_EQ(trimBlanks(s_.at(17, 29, 15)), std::to_string(distance / 5 * 5) + " feet") << s_.text();
    EXPECT_EQ(trimBlanks(s_.at(16, 29, 15)), flapcalcValue(out, "flap setting") + " degrees") << s_.text();
    EXPECT_EQ(trimBlanks(s_.row(24)), "") << s_.text();
  }

  // Above the aircraft's maximum weight: 0 feet and the routine's message.
  chooseAircraft("N401TV");
  fillForm({"17000", "500", "59", ""}, " F1=DONE  F3=NEW AIRCRAFT  F10=QUIT");
  EXPECT_EQ(trimBlanks(s_.at(17, 29, 15)), "0 feet") << s_.text();
  EXPECT_EQ(trimBlanks(s_.row(24)), "TAKEOFF WEIGHT EXCEEDS OPERATIONAL LIMITS") << s_.text();

  // Heavier than the climb limit at 104 F: a speed increase of the charts.
  chooseAircraft("N200SI");
  fillForm({"15500", "0", "104", ""}, " F1=DONE  F3=NEW AIRCRAFT  F10=QUIT");
  const std::string out = flapcalc("takeoff TJSPD.APD 0 40 15500 0 17000");
  EXPECT_EQ(trimBlanks(s_.row(24)),
            "THIS TAKEOFF REQUIRES A SPEED INCREASE OF " + flapcalcValue(out, "speed increase") + "%")
      << s_.text() << out;
  EXPECT_EQ(trimBlanks(s_.at(17, 29, 15)),
            std::to_string(std::atoi(flapcalcValue(out, "takeoff distance").c_str()) / 5 * 5) + " feet");

  // The trainer has no performance data: refused, and the list goes on.
  chooseAircraft("N5TV");
  ASSERT_TRUE(s_.waitFor("NO FLIGHT ANALYSIS DATA IS AVAILABLE FOR THIS AIRCRAFT.")) << s_.text();
  s_.sendKey("Space");
  ASSERT_TRUE(s_.waitGone("NO FLIGHT ANALYSIS DATA IS AVAILABLE")) << s_.text();
  leaveToMenuAndOut();
}

TEST_F(TakeoffScreensTest, WeightLimitationsOfTheDemoFleet) {
  openScreen(4, "WEIGHT LIMITATIONS FOR TAKEOFF");
  EXPECT_EQ(s_.at(1, 51, 28), " Weight Limitations for T/O ");
  EXPECT_EQ(s_.at(14, 7, 22), "ENTER AMB. TEMP. (°F):");

  // An airport code that is not in the file stays in its field.
  chooseAircraft("N401TV");
  const std::string legend = " F1=DONE  F2=HELP  F3=NEW AIRCRAFT  F10=QUIT";
  ASSERT_TRUE(s_.waitFor(legend)) << s_.text();
  s_.sendText("ZZZZ");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("Cannot find AIRPORTS = ZZZZ press F2 for HELP or ESC to Start Over")) << s_.text();
  s_.sendKey("F3");  // back to the list at once
  ASSERT_TRUE(s_.waitFor(" ENTER=SELECT  F10=QUIT")) << s_.text();

  // Aspen (7820 ft, 8006 ft of runway) at 20 F and Teterboro at 86 F for the
  // three demo types: the weight, distance and flap of flapcalc weightlimit.
  const struct {
    const char* registration;
    const char* file;
  } types[] = {{"N401TV", "TFJ400.APD"}, {"N701TV", "TFJ700.APD"}, {"N91TV", "TFT90.APD"}};
  const struct {
    const char* code;
    const char* elevation;
    const char* runway;
    const char* fahrenheit;
  } airports[] = {{"KASE", "7820", "8006", "20"}, {"KTEB", "9", "6997", "86"}};
  for (const auto& t : types)
    for (const auto& a : airports) {
      SCOPED_TRACE(std::string(t.registration) + " " + a.code);
      chooseAircraft(t.registration);
      fillForm({a.code, a.fahrenheit, ""}, legend);
      EXPECT_EQ(trimBlanks(s_.at(12, 31, 5)), a.elevation);
      EXPECT_EQ(trimBlanks(s_.at(13, 31, 5)), a.runway);
      const std::string out = flapcalc("weightlimit " + std::string(t.file) + " " + a.elevation + " " +
                                       a.runway + " " + a.fahrenheit + "F");
      ASSERT_NE(flapcalcValue(out, "maximum takeoff weight allowed"), "") << out;
      EXPECT_EQ(trimBlanks(s_.at(17, 31, 20)), flapcalcValue(out, "maximum takeoff weight allowed") + " lbs")
          << s_.text() << out;
      EXPECT_EQ(trimBlanks(s_.at(18, 31, 20)), flapcalcValue(out, "takeoff distance") + " feet") << s_.text();
      EXPECT_EQ(trimBlanks(s_.at(16, 30, 15)), flapcalcValue(out, "flap setting") + " degrees") << s_.text();
      EXPECT_EQ(trimBlanks(s_.row(24)), "") << s_.text();
    }

  // The speed-increase aircraft at Teterboro at 104 F.
  chooseAircraft("N200SI");
  fillForm({"KTEB", "104", ""}, legend);
  EXPECT_NE(s_.row(24).find("THIS TAKEOFF REQUIRES A SPEED INCREASE OF"), std::string::npos) << s_.text();

  chooseAircraft("N5TV");
  ASSERT_TRUE(s_.waitFor("NO FLIGHT ANALYSIS DATA IS AVAILABLE FOR THIS AIRCRAFT.")) << s_.text();
  s_.sendKey("Space");
  ASSERT_TRUE(s_.waitGone("NO FLIGHT ANALYSIS DATA IS AVAILABLE")) << s_.text();
  leaveToMenuAndOut();
}

}  // namespace
}  // namespace tavo::e2e
