// flapcalc profile then flapcalc report, run as a dispatcher would in a
// folder of their own: the report files are those the report builder makes
// from the same computation in this process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/flapanal.h"
#include "engine/trip_aircraft.h"
#include "flight/report_layouts.h"

namespace tavo {
namespace {

namespace fs = std::filesystem;

// The status stays -1 when the shell could not be started or the command did not exit normally, so
// a test that expects 0, 1 or 2 fails in those cases too.
struct ToolRun {
  int status = -1;
  std::string out;
};

// computeHere writes out the same two legs and two aircraft by hand. A number changed here must be
// changed there as well, or the byte comparisons fail. The second leg gives no freight, which is 0
// there.
const char* kTrip = R"({
  "mode": "@MODE@",
  "legs": [
    {"departureCode": "KAAA", "departureName": "ALPHA FIELD", "destinationCode": "KBBB",
     "destinationName": "BRAVO FIELD", "distance": 800, "windsAloft": -20, "passengers": 4, "freight": 200,
     "flightLevel": 330, "fieldElevation": 1000, "longestRunway": 8000, "isaTemperature": 13,
     "takeoffTemperature": 25},
    {"departureCode": "KBBB", "departureName": "BRAVO FIELD", "destinationCode": "KCCC",
     "destinationName": "CHARLIE FIELD", "distance": 450, "windsAloft": 30, "passengers": 2,
     "flightLevel": 290, "fieldElevation": 500, "longestRunway": 9000, "isaTemperature": 14,
     "takeoffTemperature": 14}
  ],
  "aircraft": [
    {"name": "N1", "performance": "TRIPA.APD", "cruisePower": 1, "taxiFuel": 150, "taxiTime": 10,
     "reserveFuel": 1000},
    {"name": "N2", "performance": "TRIPA.APD", "cruisePower": 3, "taxiFuel": 150, "taxiTime": 5,
     "reserveFuel": 1200}
  ]
})";

// The tool and the in-process computation work from the same performance data: SetUp saves data_
// as TRIPA.APD for the tool, and computeHere points its aircraft at data_ itself.
class FlapcalcReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = fs::path(TAVO_BINARY_DIR) / "flapcalc";
    ASSERT_TRUE(fs::exists(tool_)) << "flapcalc is not built in " << TAVO_BINARY_DIR;
    dir_ = fs::temp_directory_path() / ("flapcalc_report_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    data_ = testing::tripAircraft();
    // The titles must be set before the save, so that the file and data_ both carry them.
    const char* titles[] = {"HIGH SPEED CRUISE", "NORMAL CRUISE", "LONG RANGE CRUISE"};
    for (int p = 1; p <= 3; ++p) data_.groupAt(cruiseSpeedAxis(p))->title = titles[p - 1];
    ASSERT_EQ(savePerformanceFile(dir_ / "TRIPA.APD", data_), "");
  }
  void TearDown() override {
    // dir_ is still empty when SetUp stopped at the missing tool, and then there is nothing to
    // remove.
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  ToolRun run(const std::string& args) {
    // The cd lets the tests name files without a path, and 2>&1 puts error messages into the same
    // text as normal output. The arguments are left unquoted so that the shell splits them.
    std::string command = "cd '" + dir_.string() + "' && '" + tool_.string() + "' " + args + " 2>&1";
    ToolRun r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    // Only a normal exit has an exit code; a command ended by a signal gives -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }
  void writeTrip(const std::string& mode) {
    std::string text = kTrip;
    // The 6 is the length of the @MODE@ mark.
    text.replace(text.find("@MODE@"), 6, mode);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the tool reads it.
    std::ofstream(dir_ / "trip.json") << text;
  }
  std::string read(const std::string& name) {
    std::ifstream f(dir_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }

  // The trip of kTrip as the program's tables, computed in this process.
  std::vector<ResultRecord> computeHere(char mode, std::array<AircraftEntry, kMaxAircraft + 1>& selection) {
    TripTables trip;
    trip.legs[0] = TripLeg{"KAAA", "ALPHA FIELD", "KBBB", "BRAVO FIELD", 800,  "", -20, 4,
                           200,    330,           "N",    1000,          8000, 13, 25};
    trip.legs[1] = TripLeg{
        "KBBB", "BRAVO FIELD", "KCCC", "CHARLIE FIELD", 450, "", 30, 2, 0, 290, "N", 500, 9000, 14, 14};
    trip.legsCount = 2;
    for (int a = 0; a < 2; ++a) {
      AircraftEntry& e = trip.aircraft[static_cast<size_t>(a)];
      e.name = a == 0 ? "N1" : "N2";
      e.cruisePower = a == 0 ? 1.0f : 3.0f;
      e.taxiFuel = 150;
      e.taxiTime = a == 0 ? 10.0f : 5.0f;
      e.reserveFuel = a == 0 ? 1000.0f : 1200.0f;
      // The entry keeps a pointer, and the copy handed back in selection keeps it too, so data_
      // must outlive both. As a fixture member it lasts for the whole test.
      e.performance = &data_;
      for (int p = 1; p <= 3; ++p)
        e.matrixTitles[1][static_cast<size_t>(p - 1)] = data_.groupAt(cruiseSpeedAxis(p))->title;
    }
    // The entry after the last aircraft carries the name END; with aircraft at 0 and 1 that is
    // entry 2.
    trip.aircraft[2].name = "END";
    trip.aircraftCount = 2;
    NullSink sink;
    FlapanalOptions options;
    options.modeLetter = mode;
    FlapanalOutcome out = FLAPANAL(trip, options, sink, {});
    std::vector<ResultRecord> records;
    for (const ResultBytes& b : out.results.records) {
      ResultRecord r;
      // An ASSERT cannot be used in a function that returns a value, so a record that fails to
      // decode is reported and still added.
      EXPECT_TRUE(decodeResult(b, r));
      records.push_back(r);
    }
    selection = trip.aircraft;
    return records;
  }

  fs::path tool_, dir_;
  PerformanceData data_;
};

TEST_F(FlapcalcReportTest, ProfileThenReportGiveTheBuildersFilesInEveryFormat) {
  writeTrip("trip");
  ToolRun profile = run("profile trip.json");
  ASSERT_EQ(profile.status, 0) << profile.out;
  std::array<AircraftEntry, kMaxAircraft + 1> selection;
  const std::vector<ResultRecord> records = computeHere('C', selection);

  // The empty string stands for a run without --format. One profile and one set of records serve
  // all four rounds, since only the report letter differs.
  for (const std::string format : {"", "A", "B", "C"}) {
    SCOPED_TRACE(format);
    ToolRun r = run(format.empty() ? "report PRAPFL.DAT trip.json"
                                   : "report --format " + format + " PRAPFL.DAT trip.json");
    ASSERT_EQ(r.status, 0) << r.out;
    const char letter = format.empty() ? 'C' : format[0];  // a trip profile starts in format C
    EXPECT_NE(r.out.find(std::string("format ") + letter + ":"), std::string::npos) << r.out;
    const FlightReport expected = buildFlightReport(letter, selection, records);
    EXPECT_EQ(read("FORM1.SEQ"), expected.screen.bytes());
    EXPECT_EQ(read("FORM2.SEQ"), expected.printer.bytes());
    if (letter != 'A') {
      EXPECT_NE(read("FORM2.SEQ").find("AT LONG RANGE CRUISE CRUISE"), std::string::npos);
    }
  }
}

TEST_F(FlapcalcReportTest, MaximumRangeTripsGiveFormatM) {
  // The mode "range" in the trip file corresponds to the letter M given to computeHere, and the
  // report is asked for without --format.
  writeTrip("range");
  ASSERT_EQ(run("profile trip.json").status, 0);
  ToolRun r = run("report PRAPFL.DAT trip.json");
  ASSERT_EQ(r.status, 0) << r.out;
  std::array<AircraftEntry, kMaxAircraft + 1> selection;
  const FlightReport expected = buildFlightReport('M', selection, computeHere('M', selection));
  EXPECT_EQ(read("FORM1.SEQ"), expected.screen.bytes());
  EXPECT_EQ(read("FORM2.SEQ"), expected.printer.bytes());
  EXPECT_NE(read("FORM2.SEQ").find("MAXIMUM RANGE PROFILES"), std::string::npos);
}

TEST_F(FlapcalcReportTest, RefusesWhatItCannotReport) {
  writeTrip("trip");
  ASSERT_EQ(run("profile trip.json").status, 0);
  // Status 2 goes with a command line that gets the usage text, status 1 with a well-formed
  // command whose files or format are refused.
  struct Case {
    std::string args;
    int status;
    std::string says;
  } cases[] = {
      {"report --format X PRAPFL.DAT trip.json", 2, "usage: flapcalc report"},
      {"report PRAPFL.DAT", 2, "usage: flapcalc report"},
      {"report --format M PRAPFL.DAT trip.json", 1, "is a trip profile: its report format is A, B or C"},
      {"report MISSING.DAT trip.json", 1, "cannot open MISSING.DAT"},
      {"report SHORT.DAT trip.json", 1, "SHORT.DAT is not a whole number of 92-byte records"},
      {"report PRAPFL.DAT NOTRIP.json", 1, "cannot open NOTRIP.json"},
  };
  // 100 bytes are one whole 92-byte record and 8 bytes of the next. The cut needs the PRAPFL.DAT
  // made by the profile run above.
  std::ofstream(dir_ / "SHORT.DAT") << read("PRAPFL.DAT").substr(0, 100);
  for (const Case& c : cases) {
    ToolRun r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
  }
  // Neither the profile run nor a refused report may leave a report file behind.
  EXPECT_FALSE(fs::exists(dir_ / "FORM1.SEQ"));
}

}  // namespace
}  // namespace tavo
