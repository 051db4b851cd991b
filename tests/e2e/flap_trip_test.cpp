// The trip analysis of the real tavoflap on a real terminal, over the demo
// data folder (scripts/demo-data) with a printer port that writes a file:
// the defaults the trip screen fills in for KTEB to KPDK, the leg carried
// over, two demo aircraft, the computation, the report on the screen, in
// formats C, B and A, printed and written to a file; the same in maximum
// range mode; and the demo key file TRIP.DMO played back.
//
// The report files the program writes are compared byte for byte with those
// of flapcalc profile and flapcalc report on a trip file of the same legs
// and aircraft.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/dates.h"
#include "common/numbers.h"
#include "e2e/demo_folder.h"
#include "e2e/flap_fixture.h"
#include "engine/coordinates.h"
#include "engine/results_file.h"
#include "engine/winds.h"
#include "flight/flapaux.h"
#include "flight/trip_screen.h"
#include "platform/clock.h"
#include "platform/text.h"

namespace tavo::e2e {
namespace {

using std::chrono::seconds;

std::string rightAligned(const std::string& s, size_t w) {
  return std::string(w > s.size() ? w - s.size() : 0, ' ') + s;
}

std::string fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The lines of a report work file (CR LF ends each).
std::vector<std::string> lines(const std::string& bytes) {
  std::vector<std::string> out;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    out.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

// An airport of the demo airport file, by code.
struct Airport {
  std::string city, latitude, longitude, elevation, runway;
};
Airport airportOf(const fs::path& file, const std::string& code) {
  const std::string bytes = fileBytes(file);
  for (size_t at = 0; at + 80 <= bytes.size(); at += 80) {
    if (bytes.compare(at, 4, code) != 0) continue;
    return {bytes.substr(at + 4, 24), bytes.substr(at + 28, 8), bytes.substr(at + 36, 8),
            bytes.substr(at + 44, 5), bytes.substr(at + 49, 5)};
  }
  ADD_FAILURE() << code << " is not in " << file;
  return {};
}

class TripTest : public FlapTest {
 protected:
  void SetUp() override {
    FlapTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(copyDemoFolder(s_, {"AIRPORTS.DAT", "TRIP.DMO"}));
    s_.writeFile("DEVICES.SYS", "LPT1=file:PRINTOUT.PRN\n");
    work_ = s_.dataDir().parent_path() / "flapcalc";
    fs::create_directories(work_);
  }

  void startProgram() {
    ASSERT_TRUE(s_.start(program_, {})) << s_.error();
    waitMenuBar();
  }

  // Item 1 or 3 of "Flight.Analysis", past its introduction screen.
  void openAnalysis(int item) {
    s_.sendKey("F1");
    ASSERT_TRUE(s_.waitFor("Trip Profiles")) << s_.text();
    for (int i = 1; i < item; ++i) s_.sendKey("Down");
    s_.sendKey("Enter");
    ASSERT_TRUE(s_.waitFor("Press any key to continue")) << s_.text();
    s_.sendKey("Space");
    ASSERT_TRUE(s_.waitFor("TRIP DATA SELECTION")) << s_.text();
  }

  // The row until it is no longer blank at the column.
  bool waitFilled(int row, int col, int length) {
    return s_.waitUntil(
        [&](const std::vector<std::string>&) { return trimBlanks(s_.at(row, col, length)) != ""; });
  }

  // From the selection list: the demo aircraft at the given list lines
  // (1 N401TV, 2 N402TV, 3 N5TV, 4 N701TV, ...), F1, F1, the computation.
  void chooseAndCompute(const std::vector<int>& lines) {
    ASSERT_TRUE(s_.waitFor("F4=REMOVE LAST")) << s_.text();
    int at = 1;
    for (size_t i = 0; i < lines.size(); ++i) {
      for (; at < lines[i]; ++at) s_.sendKey("Down");
      s_.sendKey("Enter");
      ASSERT_TRUE(s_.waitUntil([&](const std::vector<std::string>&) {
        return trimBlanks(s_.at(13 + static_cast<int>(i), 11, 8)) != "";
      })) << s_.text();
    }
    s_.sendKey("F1");
    ASSERT_TRUE(s_.waitFor("AIRCRAFT DATA SELECTION")) << s_.text();
    s_.sendKey("F1");
    ASSERT_TRUE(s_.waitFor("CALCULATIONS COMPLETED AT")) << s_.text();
    s_.sendKey("Space");
    ASSERT_TRUE(s_.waitFor("What would you like to do?")) << s_.text();
  }

  // A choice of a numbered menu: its digit, then Enter.
  void choose(char digit, const std::string& next) {
    s_.sendText(std::string(1, digit));
    s_.sendKey("Enter");
    ASSERT_TRUE(s_.waitFor(next)) << s_.text();
  }

  // The trip file of the legs in the program's PRAPFL.DAT and the demo
  // aircraft chosen (their values as the fleet and the performance files
  // give them), for flapcalc.
  fs::path tripFile(bool range, const std::vector<std::string>& registrations) {
    std::vector<ResultRecord> records;
    EXPECT_EQ(readResultsFile(s_.dataDir() / "PRAPFL.DAT", records), "");
    nlohmann::json trip;
    trip["mode"] = range ? "range" : "trip";
    trip["legs"] = nlohmann::json::array();
    // Legs are stored last leg first.
    for (auto r = records.rbegin(); r != records.rend(); ++r) {
      const auto* l = std::get_if<LegResult>(&*r);
      if (!l) continue;
      nlohmann::json leg = {{"departureCode", l->departureCode},
                            {"departureName", l->departureName},
                            {"destinationCode", range ? "" : l->destinationCode},
                            {"destinationName", l->destinationName},
                            {"distance", range ? 0 : l->distance},
                            {"windsAloft", l->windsAloft},
                            {"passengers", l->passengers},
                            {"freight", l->freight},
                            {"flightLevel", l->flightLevel},
                            {"tankerFuel", range ? "" : "N"},
                            {"fieldElevation", l->fieldElevation},
                            {"longestRunway", l->longestRunway},
                            {"isaTemperature", l->isaTemperature},
                            {"takeoffTemperature", l->optTemperature}};
      trip["legs"].push_back(leg);
    }
    std::ifstream in(std::string(TAVO_SOURCE_DIR) + "/data/fleet/aircraft.json");
    const nlohmann::json fleet = nlohmann::json::parse(in);
    for (const std::string& registration : registrations) {
      for (const nlohmann::json& a : fleet["aircraft"]) {
        if (a["registration"] != registration) continue;
        std::string name = registration;
        name.resize(8, ' ');
        trip["aircraft"].push_back(
            {{"name", name},
             {"performance", (s_.dataDir() / (a["performanceCode"].get<std::string>() + ".APD")).string()},
             {"cruisePower", 2},
             {"basicOperatingWeight", a["basicOperatingWeight"]},
             {"maxTakeoffWeight", a["maxTakeoffWeight"]},
             {"reserveFuel", a["fuelReserves"]}});
      }
    }
    const fs::path path = work_ / "TRIP.json";
    std::ofstream(path) << trip.dump(2);
    return path;
  }

  std::string flapcalc(const std::string& args) {
    int status = -1;
    std::string out =
        runCommand("cd " + shellQuote(work_.string()) + " && " +
                       shellQuote(std::string(TAVO_BINARY_DIR) + "/flapcalc") + " " + args + " 2>&1",
                   &status);
    EXPECT_EQ(status, 0) << out;
    return out;
  }

  // flapcalc profile, then report in the format: the same PRAPFL.DAT,
  // FORM1.SEQ and FORM2.SEQ as the program's.
  void expectSameAsFlapcalc(const fs::path& trip, char format) {
    SCOPED_TRACE(std::string("format ") + format);
    flapcalc("profile " + shellQuote(trip.string()));
    EXPECT_EQ(fileBytes(work_ / "PRAPFL.DAT"), fileBytes(s_.dataDir() / "PRAPFL.DAT"));
    flapcalc("report --format " + std::string(1, format) + " PRAPFL.DAT " + shellQuote(trip.string()));
    for (const char* name : {"FORM1.SEQ", "FORM2.SEQ"}) {
      const std::string program = fileBytes(s_.dataDir() / name);
      EXPECT_GT(program.size(), 200u) << name;
      EXPECT_EQ(fileBytes(work_ / name), program) << name;
    }
  }

  // Out of the results menu, the open menu and the bar.
  void leave() {
    choose('0', "Use F10 to close menu.");
    s_.sendKey("F10");
    ASSERT_TRUE(s_.waitFor("Press F10 to EXIT.")) << s_.text();
    s_.sendKey("F10");
    EXPECT_EQ(s_.waitExit(), std::optional<int>(0)) << s_.text();
    expectTerminalGivenBack();
  }

  fs::path work_;
};

TEST_F(TripTest, TripProfilesFromTeterboroOverPeachtreeToHeathrow) {
  startProgram();
  openAnalysis(1);
  EXPECT_EQ(s_.at(1, 64, 15), " Trip Profiles ");

  // Leg 1: the defaults the screen works out from the two airports.
  s_.sendText("KTEB");
  s_.sendKey("Enter");
  s_.sendText("KPDK");
  s_.sendKey("Enter");
  ASSERT_TRUE(waitFilled(18, 28, 4)) << s_.text();
  const Airport teb = airportOf(s_.dataDir() / "AIRPORTS.DAT", "KTEB");
  const Airport pdk = airportOf(s_.dataDir() / "AIRPORTS.DAT", "KPDK");
  const float lat1 = COORDDEG(teb.latitude), lon1 = COORDDEG(teb.longitude);
  const float lat2 = COORDDEG(pdk.latitude), lon2 = COORDDEG(pdk.longitude);
  Config demoSettings;  // the demo company keeps the defaults: 25 and 40 NM, F, 85% winds
  const GreatCircle route = TRIPDIST(demoSettings, lat1, lon1, lat2, lon2);
  const int level = defaultFlightLevel(route.distance, westbound(lat1, lon1, lat2, lon2));
  const float elevation = static_cast<float>(textValue(teb.elevation));
  const float isa = std::floor(((elevation * -0.00198f + 15.05f) * 1.8f + 32) * 10.0f) / 10.0f;
  const float date = TODAY(SystemClock{}, false).dateNumber;
  const float wind =
      std::floor(WINDS(lat1, lon1, route.course, static_cast<float>(level), date, route.distance, 0));
  EXPECT_EQ(s_.at(8, 28, 5), rightAligned(trimBlanks(numText(route.distance)), 5)) << s_.text();
  EXPECT_EQ(s_.at(21, 28, 3), std::to_string(level));
  EXPECT_EQ(trimBlanks(s_.at(13, 28, 5)), trimBlanks(teb.elevation));
  EXPECT_EQ(trimBlanks(s_.at(14, 28, 5)), trimBlanks(teb.runway));
  EXPECT_EQ(trimBlanks(s_.at(15, 28, 5)), trimBlanks(numText(isa)));
  EXPECT_EQ(trimBlanks(s_.at(18, 28, 4)), trimBlanks(numText(wind)));

  // Leg 2 starts where leg 1 ended.
  s_.sendKey("F1");
  ASSERT_TRUE(s_.waitFor("LEG 2")) << s_.text();
  EXPECT_EQ(s_.at(6, 38, 4), "KPDK");
  s_.sendKey("Enter");
  s_.sendText("EGLL");
  s_.sendKey("F4");
  ASSERT_TRUE(s_.waitFor("AIRCRAFT SELECTION")) << s_.text();
  chooseAndCompute({1, 4});  // N401TV and N701TV
  const fs::path trip = tripFile(false, {"N401TV", "N701TV"});
  expectSameAsFlapcalc(trip, 'C');

  // The report on the screen.
  choose('1', "Display Report on Screen");
  choose('1', "top of report");
  EXPECT_NE(s_.text().find("N701TV"), std::string::npos) << s_.text();
  EXPECT_NE(s_.text().find("KTEB"), std::string::npos) << s_.text();
  s_.sendKey("F1");
  ASSERT_TRUE(s_.waitFor("Done with this Report")) << s_.text();

  // Printed to the file destination of LPT1: compressed print, five blank
  // lines, every line of FORM2.SEQ without its trailing blanks, a form feed.
  choose('2', "PRINTER READY");
  s_.sendText("Y");
  ASSERT_TRUE(s_.waitFor("DO YOU WANT TO USE COMPRESSED PRINT")) << s_.text();
  s_.sendText("Y");
  ASSERT_TRUE(s_.waitFor("Done with this Report")) << s_.text();
  std::string printed = "\x0f\r\n\r\n\r\n\r\n\r\n";
  for (std::string l : lines(fileBytes(s_.dataDir() / "FORM2.SEQ"))) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
    printed += l + "\r\n";
  }
  printed += "\f";
  ASSERT_TRUE(s_.waitUntil([&](const std::vector<std::string>&) {
    return fileBytes(s_.dataDir() / "PRINTOUT.PRN").size() >= printed.size();
  }));
  EXPECT_EQ(fileBytes(s_.dataDir() / "PRINTOUT.PRN"), printed);

  // Written to a file: FORM2.SEQ's lines, a page end padded out to 66 lines
  // (the flight reports mark their pages by headings only, so there is none).
  choose('3', "Enter File Name :");
  s_.sendText("TRIP.RPT");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("Done with this Report")) << s_.text();
  std::vector<std::string> expected;
  int pageLine = 0;
  for (const std::string& l : lines(fileBytes(s_.dataDir() / "FORM2.SEQ"))) {
    if (!l.empty() && l[0] == '\f') {
      for (; pageLine < 66; ++pageLine) expected.push_back("");
      pageLine = 0;
    } else {
      expected.push_back(l);
      ++pageLine;
    }
  }
  EXPECT_EQ(lines(fileBytes(s_.dataDir() / "TRIP.RPT")), expected);
  choose('0', "What would you like to do?");

  // Formats B, A and C again rebuild the report from the same results.
  for (const char format : {'B', 'A', 'C'}) {
    choose('4', "Enter the Report Format Option:");
    choose(static_cast<char>('1' + format - 'A'), "What would you like to do?");
    expectSameAsFlapcalc(trip, format);
  }
  leave();
}

TEST_F(TripTest, MaximumRangeProfilesFromTeterboro) {
  startProgram();
  openAnalysis(3);
  EXPECT_EQ(s_.at(1, 56, 24), " Maximum Range Profiles ");
  EXPECT_EQ(trimBlanks(s_.at(7, 4, 30)), "");  // no destination asked for
  s_.sendText("KTEB");
  s_.sendKey("Enter");
  ASSERT_TRUE(waitFilled(13, 28, 5)) << s_.text();
  EXPECT_EQ(s_.at(21, 28, 3), "410");
  s_.sendKey("F4");
  ASSERT_TRUE(s_.waitFor("AIRCRAFT SELECTION")) << s_.text();
  chooseAndCompute({1, 6});  // N401TV and N91TV
  EXPECT_EQ(s_.text().find("Change Report Format"), std::string::npos) << s_.text();
  EXPECT_NE(s_.text().find("(0)  Return to Main Menu"), std::string::npos) << s_.text();
  expectSameAsFlapcalc(tripFile(true, {"N401TV", "N91TV"}), 'M');
  choose('1', "Display Report on Screen");
  choose('1', "MAXIMUM RANGE PROFILES");
  EXPECT_NE(s_.text().find("TETERBORO"), std::string::npos) << s_.text();
  s_.sendKey("F1");
  ASSERT_TRUE(s_.waitFor("Done with this Report")) << s_.text();
  choose('3', "Enter File Name :");
  s_.sendText("RANGE.RPT");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("Done with this Report")) << s_.text();
  EXPECT_EQ(fileBytes(s_.dataDir() / "RANGE.RPT"), fileBytes(s_.dataDir() / "FORM2.SEQ"));
  choose('0', "What would you like to do?");
  leave();
}

TEST_F(TripTest, DemoKeyFilePlaysTheAnalysisByItself) {
  // The first played key opens the menu at once, so the closed bar is not
  // waited for.
  TmuxSession::Options options;
  options.args = {"/PLAY=TRIP.DMO"};
  ASSERT_TRUE(s_.start(program_, options)) << s_.error();
  ASSERT_TRUE(s_.waitFor("TRIP DATA SELECTION", seconds(20))) << s_.text();
  ASSERT_TRUE(s_.waitFor("LEG 3", seconds(30))) << s_.text();
  ASSERT_TRUE(s_.waitFor("CALCULATIONS COMPLETED AT", seconds(30))) << s_.text();
  ASSERT_TRUE(s_.waitFor("top of report", seconds(20))) << s_.text();
  // It ends on the menu, where the keyboard takes over.
  ASSERT_TRUE(s_.waitFor("Use F10 to close menu.", seconds(30))) << s_.text();
  EXPECT_NE(s_.text().find("Trip Profiles"), std::string::npos) << s_.text();
  const std::string report = fileBytes(s_.dataDir() / "FORM1.SEQ");
  for (const char* code : {"KTEB", "KPDK", "EGLL", "LFPB", "N401TV", "N701TV"})
    EXPECT_NE(report.find(code), std::string::npos) << code;
  s_.sendKey("F10");
  ASSERT_TRUE(s_.waitFor("Press F10 to EXIT.")) << s_.text();
  s_.sendKey("F10");
  EXPECT_EQ(s_.waitExit(), std::optional<int>(0)) << s_.text();
}

}  // namespace
}  // namespace tavo::e2e
