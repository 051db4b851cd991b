// Runs the flapcalc tool as a user would, in a folder of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/apd_fixtures.h"
#include "engine/flapanal.h"
#include "engine/trip_aircraft.h"

namespace tavo {
namespace {

namespace fs = std::filesystem;

// Runs the built flapcalc binary through a shell and judges it by its exit status, its combined
// output and the files it leaves. The fixture makes a scratch folder and starts each command in
// it, so relative names on a command line and names passed to write and read mean the same files.
// A test puts its inputs there, runs a subcommand, then looks for text or compares bytes. The
// tests expect status 1 for an input file the tool refuses and 2 for an unusable command line.
struct ToolRun {
  int status = -1;
  std::string out;
};

class FlapcalcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = fs::path(TAVO_BINARY_DIR) / "flapcalc";
    // The skip returns from SetUp before dir_ is set, but TearDown still runs, hence its check for
    // an empty path.
    if (!fs::exists(tool_)) GTEST_SKIP() << "flapcalc is not built in " << TAVO_BINARY_DIR;
    // The process id keeps test programs running at the same time apart. Tests within one process
    // reuse the path, which TearDown removes after each.
    dir_ = fs::temp_directory_path() / ("flapcalc_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // A shell command in the test's folder, its output and its exit status.
  ToolRun shell(const std::string& command) {
    // The && keeps the command from running in another folder if cd fails, and 2>&1 puts error
    // messages into out beside normal output.
    std::string line = "cd '" + dir_.string() + "' && " + command + " 2>&1";
    ToolRun r;
    FILE* p = popen(line.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // The output is drained to its end first, so a long one cannot block on a full pipe. pclose
    // gives a wait status, which holds an exit code only after a normal exit; otherwise the result
    // is -1.
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }
  ToolRun run(const std::string& args) { return shell("'" + tool_.string() + "' " + args); }
  // The temporary stream closes at the end of the statement, so the text is on disk before a tool
  // run starts.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  // A file that cannot be opened reads as an empty string.
  std::string read(const std::string& name) {
    std::ifstream f(dir_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }

  fs::path tool_, dir_;
};

// Other tests swap the nine characters of TRIPA.APD for another file name, so that name must stay
// in the text.
const char* kTrip = R"({
  "mode": "trip",
  "timeOfDay": "09:30:00",
  "legs": [
    {"departureCode": "KAAA", "departureName": "ALPHA FIELD", "destinationCode": "KBBB",
     "destinationName": "BRAVO FIELD", "distance": 800, "windsAloft": -20, "passengers": 4, "freight": 200,
     "flightLevel": 330, "fieldElevation": 1000, "longestRunway": 8000, "isaTemperature": 13,
     "takeoffTemperature": 25}
  ],
  "aircraft": [
    {"name": "N1", "performance": "TRIPA.APD", "cruisePower": 2, "taxiFuel": 150, "taxiTime": 10,
     "reserveFuel": 1000}
  ]
})";

// The tool reads the trip and the aircraft's performance file, runs the
// profile and writes the same PRAPFL.DAT as the computation run in process.
TEST_F(FlapcalcTest, ProfileWritesTheResultsFile) {
  PerformanceData data = testing::tripAircraft();
  ASSERT_EQ(savePerformanceFile(dir_ / "TRIPA.APD", data), "");
  write("trip.json", kTrip);
  ToolRun r = run("profile trip.json");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("CALCULATIONS BEGINNING AT 09:30:00.  PLEASE WAIT..."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("TRIP= 1 KAAA KBBB A/C=N1 CLIMB"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("record 1: aircraft \"N1\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("record 2: leg KAAA \"ALPHA FIELD\" to KBBB \"BRAVO FIELD\""), std::string::npos)
      << r.out;

  TripTables trip;
  // These values repeat kTrip by hand; a change to one must be made in the other, or the bytes
  // differ.
  TripLeg& l = trip.legs[0];
  l.departureCode = "KAAA";
  l.departureName = "ALPHA FIELD";
  l.destinationCode = "KBBB";
  l.destinationName = "BRAVO FIELD";
  l.distance = 800;
  l.windsAloft = -20;
  l.passengers = 4;
  l.freight = 200;
  l.flightLevel = 330;
  l.fieldElevation = 1000;
  l.longestRunway = 8000;
  l.isaTemperature = 13;
  l.takeoffTemperature = 25;
  trip.legsCount = 1;
  AircraftEntry& a = trip.aircraft[0];
  a.name = "N1";
  a.cruisePower = 2;
  a.taxiFuel = 150;
  a.taxiTime = 10;
  a.reserveFuel = 1000;
  // Only a pointer is stored, so data must outlive the FLAPANAL call.
  a.performance = &data;
  trip.aircraft[1].name = "END";
  trip.aircraftCount = 1;
  NullSink sink;
  FlapanalOptions options;
  FlapanalOutcome expected = FLAPANAL(trip, options, sink, {});
  std::string bytes;
  for (const ResultBytes& b : expected.results.records) bytes.append(b.begin(), b.end());
  // One aircraft record and one leg record make 184 bytes. Asserting the size also keeps an empty
  // expectation from matching a missing PRAPFL.DAT.
  ASSERT_EQ(bytes.size(), 2u * 92);
  EXPECT_EQ(read("PRAPFL.DAT"), bytes);
}

TEST_F(FlapcalcTest, RefusesBadTripFiles) {
  struct Case {
    const char* text;
    const char* says;
  } cases[] = {
      {"{ not json", "is not a trip file"},
      {R"({"legs": [], "aircraft": [{"name": "N1", "performance": "X.APD"}]})", "the trip has no legs"},
      {R"({"legs": [{"distance": 100}], "aircraft": [{"name": "N1", "performance": "MISSING.APD"}]})",
       "no performance data file"},
      {R"({"legs": [{"distance": "far"}], "aircraft": [{"name": "N1", "performance": "X.APD"}]})",
       "wrong kind"},
      {R"({"mode": "fast", "legs": [{}], "aircraft": [{}]})", "mode must be"},
  };
  // X.APD does not exist either, so the cases naming it need their own message despite the missing
  // file.
  for (const auto& c : cases) {
    write("bad.json", c.text);
    ToolRun r = run("profile bad.json");
    EXPECT_EQ(r.status, 1) << c.text;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.text << "\n" << r.out;
  }
  // The valid calls in the next test pass four values to distance and seven to winds; here they
  // get three and six.
  EXPECT_EQ(run("profile").status, 2);
  EXPECT_EQ(run("distance 1 2 3").status, 2);
  EXPECT_EQ(run("winds x 2 3 4 5 6").status, 2);
}

TEST_F(FlapcalcTest, DistanceWindsAndTakeoff) {
  ToolRun d = run("distance 'N 3950.1' 'W 8852.1' 'N 3950.1' 'W 8852.1'");
  EXPECT_EQ(d.out, "distance 0 NM  0 SM  0 KM\ncourse 0\n");
  d = run("distance 10 0 20 0");
  EXPECT_EQ(d.status, 0);
  EXPECT_NE(d.out.find("course 0\n"), std::string::npos) << d.out;
  ToolRun w = run("winds 10 20 90 350 990105 1000 50");
  EXPECT_EQ(w.status, 0);
  EXPECT_NE(w.out.find("region 0\n"), std::string::npos) << w.out;
  // The product is 36.80, so the result is cut to 36, not rounded to 37.
  EXPECT_NE(w.out.find("winds aloft 36 kt\n"), std::string::npos) << w.out;  // 35 x 1.05155

  ASSERT_EQ(savePerformanceFile(dir_ / "TRIPA.APD", testing::tripAircraft()), "");
  ToolRun t = run("takeoff TRIPA.APD 0 0 14000");
  EXPECT_EQ(t.status, 0) << t.out;
  // (2000 + 0.3 x 4000 + 0) at sea level
  EXPECT_NE(t.out.find("takeoff distance 3200 ft\n"), std::string::npos) << t.out;
  EXPECT_NE(t.out.find("flap setting 15\n"), std::string::npos) << t.out;
}

// What flapcalc is given as a performance data file is checked before
// anything is written: a text is refused and stays as it was; a file of the
// older kind is converted on disk and read.
TEST_F(FlapcalcTest, PerformanceFilesAreCheckedBeforeTheyAreConverted) {
  fs::copy_file(fs::path(TAVO_SOURCE_DIR) / "README.md", dir_ / "x");
  ToolRun t = run("takeoff x 1000 15 15000");
  EXPECT_EQ(t.status, 1) << t.out;
  EXPECT_NE(t.out.find("flapcalc: x: NOT A PERFORMANCE DATA FILE"), std::string::npos) << t.out;
  // cmp -s prints nothing and exits with 0 only when both files are identical.
  const std::string cmp = "cmp -s x '" + (fs::path(TAVO_SOURCE_DIR) / "README.md").string() + "'";
  EXPECT_EQ(shell(cmp).status, 0) << "the file was changed";
  write("trip.json", std::string(kTrip).replace(std::string(kTrip).find("TRIPA.APD"), 9, "x"));
  ToolRun p = run("profile trip.json");
  EXPECT_EQ(p.status, 1) << p.out;
  EXPECT_NE(p.out.find("NOT A PERFORMANCE DATA FILE"), std::string::npos) << p.out;
  EXPECT_EQ(shell(cmp).status, 0) << "the file was changed";

  std::vector<uint8_t> older = testing::apdFixtureOlderBytes("tj200");
  write("OLD.APD", std::string(older.begin(), older.end()));
  t = run("takeoff OLD.APD 0 20 14000");
  EXPECT_EQ(t.status, 0) << t.out;
  EXPECT_NE(t.out.find("takeoff distance 3190 ft\n"), std::string::npos) << t.out;
  std::vector<uint8_t> ieee = testing::apdFixtureBytes("tj200");
  // Comparing inside EXPECT_TRUE keeps binary contents out of a failure message.
  EXPECT_TRUE(read("OLD.APD") == std::string(ieee.begin(), ieee.end())) << "converted on disk";
}

// A folder, a FIFO or a link loop where a file is expected: a message and
// status 1, at once (a run that waited would end with timeout's 124).
TEST_F(FlapcalcTest, RefusesWhatIsNoRegularFile) {
  fs::create_directory(dir_ / "DIR.APD");
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would wait forever.
  ASSERT_EQ(::mkfifo((dir_ / "FIFO.APD").c_str(), 0600), 0);
  // The link names itself, so resolving it can never reach a file.
  fs::create_symlink("LOOP.APD", dir_ / "LOOP.APD");
  struct Case {
    std::string name;
    const char* says;
  } cases[] = {
      {"DIR.APD", "is a folder"}, {"FIFO.APD", "is not a regular file"}, {"LOOP.APD", "symbolic links"}};
  const std::string timed = "timeout 10 '" + tool_.string() + "' ";
  for (const Case& c : cases) {
    write("trip.json", std::string(kTrip).replace(std::string(kTrip).find("TRIPA.APD"), 9, c.name));
    // Each name is tried as a performance file, as the trip file itself and as the performance
    // file named inside a trip. The explicit std::string gives the list one element type.
    for (const std::string& args :
         {"takeoff " + c.name + " 0 15 14000", "profile " + c.name, std::string("profile trip.json")}) {
      ToolRun r = shell(timed + args);
      EXPECT_EQ(r.status, 1) << args << "\n" << r.out;
      EXPECT_NE(r.out.find(c.says), std::string::npos) << args << "\n" << r.out;
    }
  }
}

}  // namespace
}  // namespace tavo
