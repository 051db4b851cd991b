/*
 * Round-trips the fixtures between file bytes, PerformanceData and JSON source, then plants single
 * mistakes in that source to see which ones the reader refuses and which ones the checker reports.
 * Both groups share one path: edited() parses a fixture and applies an edit, and findings() passes
 * the result through apdFromSource() to checkPerformanceData(). The last tests run the apdtool
 * binary in a temporary folder and look at its exit status, its messages and the files it leaves.
 * They are skipped when the binary is not in the build folder.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/apd_check.h"
#include "engine/apd_fixtures.h"
#include "engine/apd_source.h"

namespace tavo {
namespace {

using Json = nlohmann::ordered_json;

// A name added here must pass both the round trip and the checker without a finding.
const char* const kFixtures[] = {"tj200", "tj200_speed", "tj200_speed1", "tj300",
                                 "tj310", "tj400",       "tj500",        "tj600"};

// Comparing whole files byte for byte catches a field that the dump drops or rounds, which a
// comparison of selected fields could miss.
TEST(ApdSourceTest, DumpOfABuiltFileBuildsTheSameFile) {
  for (const char* name : kFixtures) {
    std::vector<uint8_t> built = testing::apdFixtureBytes(name);
    PerformanceData data;
    ASSERT_EQ(readPerformanceData(built, data), "") << name;
    std::string dumped = apdToSource(data);
    PerformanceData again;
    ASSERT_EQ(apdFromSource(dumped, again), "") << name;
    std::vector<uint8_t> rebuilt;
    ASSERT_EQ(writePerformanceData(again, rebuilt), "") << name;
    EXPECT_EQ(rebuilt, built) << name;
    // And the dump of the rebuilt file is the same text.
    PerformanceData third;
    ASSERT_EQ(readPerformanceData(rebuilt, third), "");
    EXPECT_EQ(apdToSource(third), dumped) << name;
  }
}

TEST(ApdSourceTest, KeepsValuesTitlesAndChartsOfEveryKind) {
  PerformanceData data = testing::loadApdFixture("tj400");
  EXPECT_EQ(data.takeoff.kind(), 4);
  // ASSERT, not EXPECT: the next line binds a reference to element 0, which must exist.
  ASSERT_EQ(data.takeoff.flaps.size(), 1u);
  const FlapBlock& f = data.takeoff.flaps[0];
  ASSERT_EQ(f.supplemental.bands.size(), 3u);
  EXPECT_EQ(f.supplemental.bands[1].elevation, 1000);
  EXPECT_EQ(f.supplemental.bands[1].chart.columns, (std::vector<int16_t>{12000, 14000, 16000}));
  EXPECT_EQ(f.bands.bands.size(), 5u);
  PerformanceData speed = testing::loadApdFixture("tj200_speed");
  ASSERT_EQ(speed.takeoff.flaps[0].speedIncrease.size(), 2u);
  const TakeoffChart& t1 = speed.takeoff.flaps[0].speedIncrease[0];
  EXPECT_EQ(t1.columns, (std::vector<int16_t>{0, 10, 20, 30}));
  EXPECT_EQ(t1.rowValues, (std::vector<int16_t>{12000, 14000, 16000, 18000}));
  // The last cell of a 4 by 4 chart: a table read one row or column short would miss it.
  EXPECT_EQ(t1.values[3][3], 19080);
  PerformanceData kind3 = testing::loadApdFixture("tj310");
  EXPECT_EQ(kind3.takeoff.flaps[0].thresholdTemperature, 30);
  EXPECT_FALSE(kind3.takeoff.flaps[0].supplementalB.values.empty());
  PerformanceData full = testing::loadApdFixture("tj200");
  // Titles keep their trailing blanks: 14 characters of text and 6 blanks fill the 20 a title may
  // have.
  EXPECT_EQ(full.groupAt(kDescentAxis2)->title, "DESCENT NORMAL      ");
  EXPECT_FLOAT_EQ(full.takeoffFuelAllowance(), 60);
}

// The fixture source with one change.
std::string edited(const char* fixture, void (*edit)(Json&)) {
  // Parsed afresh for each call, so one case's edit never reaches the next. The edit is a plain
  // function pointer, which only a lambda without captures converts to.
  Json j = Json::parse(testing::apdFixtureSource(fixture));
  edit(j);
  return j.dump();
}

// The whole message is compared, path included. Indexes in these paths count from 0 as in the
// JSON, whereas the checker's findings count from 1: flaps[0] here is "takeoff flap 1" there.
TEST(ApdSourceTest, RefusesWhatDoesNotFitTheFile) {
  struct Case {
    const char* name;
    void (*edit)(Json&);
    const char* error;
  };
  // A 2-byte integer ends at 32767, so 40000 is refused, while the same weight in tens of pounds,
  // 4000, would fit. A takeoff code is a kind from 1 to 6 plus 10 for each speed-increase table:
  // 11 is kind 1 with one table, which the first flap setting lacks, and 7 is no kind at all.
  const Case cases[] = {
      {"takeoff weight beyond a 2-byte integer",
       [](Json& j) { j["takeoff"]["flaps"][0]["climbLimit"]["rows"][0][1] = 40000; },
       "takeoff.flaps[0].climbLimit.rows[0][1]: 40000 does not fit a 2-byte integer; give the takeoff "
       "weights in "
       "tens of pounds (\"weightUnit\": 10)"},
      {"band weight beyond a 2-byte integer",
       [](Json& j) { j["takeoff"]["flaps"][1]["bands"]["weights"][3] = 33000; },
       "takeoff.flaps[1].bands.weights[3]: 33000 does not fit a 2-byte integer; give the takeoff weights in "
       "tens of "
       "pounds (\"weightUnit\": 10)"},
      {"distance beyond a 2-byte integer",
       [](Json& j) { j["takeoff"]["flaps"][0]["bands"]["bands"][0]["rows"][0][2] = 32768; },
       "takeoff.flaps[0].bands.bands[0].rows[0][2]: 32768 does not fit a 2-byte integer"},
      {"fractional chart value",
       [](Json& j) { j["takeoff"]["flaps"][0]["climbLimit"]["columns"][1] = 2000.5; },
       "takeoff.flaps[0].climbLimit.columns[1]: must be a whole number"},
      {"row of the wrong length", [](Json& j) { j["takeoff"]["flaps"][0]["climbLimit"]["rows"][2].erase(1); },
       "takeoff.flaps[0].climbLimit.rows[2]: must hold the row value and 5 values"},
      {"21 matrix rows",
       [](Json& j) {
         // Eleven rows on top of the fixture's 10 make 21. The added rows hold a single value, yet
         // the expected message is about the number of rows.
         for (int i = 0; i < 11; ++i) j["cruiseFuel1"]["values"].push_back(Json::array({1}));
       },
       "cruiseFuel1.values: more than 20 rows"},
      {"16 weights", [](Json& j) { j["climb1"]["weights"] = Json(std::vector<int>(16, 100)); },
       "climb1.weights: more than 15 entries"},
      {"title too long", [](Json& j) { j["climb2"]["title"] = "A TITLE LONGER THAN TWENTY"; },
       "climb2.title: longer than 20 characters"},
      {"speed tables missing for the code", [](Json& j) { j["takeoff"]["code"] = 11; },
       "takeoff.flaps[0].speedIncrease: the takeoff data code asks for 1 tables"},
      {"eleven flap settings",
       [](Json& j) {
         // The fixture has 2 flap settings; nine copies of the first make 11, one over the limit.
         for (int i = 0; i < 9; ++i) j["takeoff"]["flaps"].push_back(j["takeoff"]["flaps"][0]);
       },
       "takeoff.flaps: more than 10 flap settings"},
      {"unknown kind", [](Json& j) { j["takeoff"]["code"] = 7; },
       "takeoff.code: must be 1 to 6 plus 10 for each speed-increase table (at most 2)"},
      {"header value not a number", [](Json& j) { j["header"]["taxiFuel"] = "150"; },
       "header.taxiFuel: must be a number"},
  };
  for (const auto& c : cases) {
    PerformanceData data;
    EXPECT_EQ(apdFromSource(edited("tj200", c.edit), data), c.error) << c.name;
  }
  PerformanceData data;
  // Text that does not parse must come back as a message like the other refusals, not as an
  // exception.
  EXPECT_EQ(apdFromSource("{ not json", data), "the source is not valid JSON");
}

// The edited source must still be accepted by apdFromSource(): these are mistakes that fit the
// file format and only the checker can report. EXPECT is used because ASSERT cannot return from a
// function with a result.
std::vector<ApdFinding> findings(void (*edit)(Json&), const char* fixture = "tj200") {
  PerformanceData data;
  EXPECT_EQ(apdFromSource(edited(fixture, edit), data), "");
  return checkPerformanceData(data);
}

// The place must match exactly but the message only in part, so a case quotes just its telling
// words. Further findings caused by the same edit do not matter.
bool found(const std::vector<ApdFinding>& all, const std::string& where, const std::string& what) {
  for (const auto& f : all)
    if (f.where == where && f.what.find(what) != std::string::npos) return true;
  return false;
}

// One finding per line, for the failure messages.
std::string list(const std::vector<ApdFinding>& all) {
  std::string s;
  for (const auto& f : all) s += f.where + ": " + f.what + "\n";
  return s;
}

// The counterpart of the tests below: they ask only that a finding is present, so a checker that
// complained about everything would pass them but not this one.
TEST(ApdCheckTest, FixturesAreClean) {
  for (const char* name : kFixtures) {
    auto all = checkPerformanceData(testing::loadApdFixture(name));
    EXPECT_TRUE(all.empty()) << name << "\n" << list(all);
  }
}

TEST(ApdCheckTest, FindsWhatLooksWrong) {
  struct Case {
    const char* name;
    void (*edit)(Json&);
    const char* where;
    const char* what;
  };
  // Rows and columns in the messages count from 1, so climb1 time[4][2] is row 5, column 3. In
  // takeoff charts entry 0 of a row is the row value, so rows[2][2] is row 3, column 2. The weight
  // -30536 is what 35000 becomes in a 2-byte integer: 35000 - 65536.
  const Case cases[] = {
      {"climb time falls with altitude", [](Json& j) { j["climb1"]["time"][4][2] = 3.0; }, "climb1 time",
       "column 3: row 5 is smaller than the row before"},
      {"descent fuel lighter than a lighter weight", [](Json& j) { j["descent2"]["fuel"][3][0] = 50; },
       "descent2 fuel", "row 4: column 2 is larger than the column before"},
      {"fuel flow hole", [](Json& j) { j["cruiseFuel3"]["values"][3][1] = 0; }, "cruiseFuel3",
       "no data at row 4 column 2 between cells with data"},
      {"row typed in the wrong unit",
       [](Json& j) {
         // The whole row is scaled, so it stays consistent in itself and the mistake shows only
         // against the other rows.
         for (auto& v : j["cruiseSpeed1"]["values"][4]) v = v.get<double>() * 10;
       },
       "cruiseSpeed1", "row 5 is about ten times"},
      {"altitudes out of order", [](Json& j) { j["cruiseFuel1"]["altitudes"][3] = 120; },
       "cruiseFuel1 altitudes", "axis values must increase"},
      {"empty slot inside the weights", [](Json& j) { j["climb2"]["weights"][1] = 0; }, "climb2 weights",
       "empty slot 2 inside the axis"},
      {"takeoff weight wrapped round",
       [](Json& j) { j["takeoff"]["flaps"][0]["climbLimit"]["rows"][1][2] = -30536; },
       "takeoff flap 1 climbLimit", "weight unit 10"},
      {"maximum takeoff weight beyond the charts' unit",
       [](Json& j) { j["header"]["maxTakeoffWeight"] = 40000; }, "header maxTakeoffWeight",
       "use weight unit 10"},
      {"climb limit rises with temperature",
       [](Json& j) { j["takeoff"]["flaps"][1]["climbLimit"]["rows"][3][1] = 18000; },
       "takeoff flap 2 climbLimit", "column 1: row 4 is larger than the row before"},
      {"distance hole", [](Json& j) { j["takeoff"]["flaps"][0]["bands"]["bands"][2]["rows"][2][2] = 0; },
       "takeoff flap 1 bands band 3", "no data at row 3 column 2"},
  };
  for (const auto& c : cases) {
    auto all = findings(c.edit);
    EXPECT_TRUE(found(all, c.where, c.what)) << c.name << "\n" << list(all);
  }
  // Weights that wrapped round where a chart has them on its axis, and the
  // supplemental chart B of a reference-line chart (tj310, kind 3).
  const Case wrapped[] = {
      {"chart B weight row wrapped round",
       [](Json& j) { j["takeoff"]["flaps"][0]["chartB"]["rows"][1][0] = -30536; },
       "takeoff flap 1 chartB weights", "weight unit 10"},
      {"supplemental chart B value wrapped round",
       [](Json& j) { j["takeoff"]["flaps"][0]["supplementalB"]["rows"][1][2] = -5; },
       "takeoff flap 1 supplementalB", "negative value -5"},
      {"supplemental chart B hole",
       [](Json& j) { j["takeoff"]["flaps"][0]["supplementalB"]["rows"][1][2] = 0; },
       "takeoff flap 1 supplementalB", "no data at row 2 column 2"},
      {"weight threshold wrapped round",
       [](Json& j) { j["takeoff"]["flaps"][0]["threshold"]["weight"] = -30000; },
       "takeoff flap 1 threshold weights", "weight unit 10"},
  };
  for (const auto& c : wrapped) {
    // These edits need the tj310 fixture, whose first flap setting has the chart B, supplemental B
    // and threshold entries they change.
    auto all = findings(c.edit, "tj310");
    EXPECT_TRUE(found(all, c.where, c.what)) << c.name << "\n" << list(all);
  }
  // The source holds one weight list for the whole block of bands; the finding names it under band
  // 1.
  auto bands = findings([](Json& j) { j["takeoff"]["flaps"][0]["bands"]["weights"][0] = -30536; });
  EXPECT_TRUE(found(bands, "takeoff flap 1 bands band 1 weights", "weight unit 10")) << list(bands);
}

// Keeps the number of rows and values, so the source still has the right shape. In a takeoff chart
// this clears the row values too, as they are entry 0 of each row.
void zeroRows(Json& rows) {
  for (auto& row : rows)
    for (auto& v : row) v = 0;
}

// Needs n to be at most rows.size(), or the end iterator runs past the array. The copy is complete
// before rows is assigned, so the iterators are no longer in use when the old array goes.
void keepRows(Json& rows, size_t n) {
  rows = Json(std::vector<Json>(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(n)));
}

// Charts that make every computation fail (or fly at one altitude) are
// findings too, and so is a header that every computation reads as zero.
TEST(ApdCheckTest, FindsWhatEveryComputationStumblesOn) {
  struct Case {
    const char* name;
    void (*edit)(Json&);
    const char* where;
    const char* what;
  };
  const Case cases[] = {
      {"a climb chart of zeros", [](Json& j) { zeroRows(j["climb2"]["time"]); }, "climb2 time",
       "no data: every profile at cruise powers 2 and 3 fails"},
      {"zero fuel flow", [](Json& j) { zeroRows(j["cruiseFuel2"]["values"]); }, "cruiseFuel2",
       "no data: every profile at cruise power 2 fails"},
      {"a chart without weights",
       [](Json& j) {
         // The rows are emptied together with the weights so that their widths still agree.
         j["cruiseSpeed3"]["weights"] = Json::array();
         for (auto& row : j["cruiseSpeed3"]["values"]) row = Json::array();
       },
       "cruiseSpeed3", "no weights: every profile at cruise power 3 fails"},
      {"a one-column chart",
       [](Json& j) {
         // Keeps the second column of each table, so that every row has one value for the one
         // weight left.
         j["descent1"]["weights"] = Json::array({140});
         for (const char* m : {"time", "fuel", "distance"})
           for (auto& row : j["descent1"][m]) row = Json::array({row[1]});
       },
       "descent1 weights", "one weight column: every lookup divides by zero"},
      {"a one-altitude chart",
       [](Json& j) {
         // Altitudes are in hundreds of feet: 50 is the FL50 of the message.
         j["cruiseFuel1"]["altitudes"] = Json::array({50});
         keepRows(j["cruiseFuel1"]["values"], 1);
       },
       "cruiseFuel1 altitudes", "one altitude: every profile at cruise power 1 is flown at FL50"},
      {"a climb chart that stops at FL100",
       [](Json& j) {
         // Cut to three altitudes in all three tables alike. The chart now ends at FL100 while the
         // cruise charts go on to FL450.
         j["climb2"]["altitudes"] = Json::array({10, 50, 100});
         for (const char* m : {"time", "fuel", "distance"}) keepRows(j["climb2"][m], 3);
       },
       "climb2 altitudes", "ends at FL100, below the cruise charts (up to FL450)"},
      {"a climb limit of zeros", [](Json& j) { zeroRows(j["takeoff"]["flaps"][1]["climbLimit"]["rows"]); },
       "takeoff flap 2 climbLimit", "no data: every takeoff at flap setting 2 fails"},
  };
  for (const auto& c : cases) {
    auto all = findings(c.edit);
    EXPECT_TRUE(found(all, c.where, c.what)) << c.name << "\n" << list(all);
  }
  auto header = findings([](Json& j) {
    // items() hands out references to the values, so the assignment changes j itself.
    for (auto& [key, v] : j["header"].items()) v = 0;
  });
  for (const char* value : {"maxTakeoffWeight", "maxLandingWeight", "maxZeroFuelWeight", "maxFuelCapacity",
                            "basicOperatingWeight"})
    EXPECT_TRUE(found(header, std::string("header ") + value, "is not above zero")) << value;
}

// The program itself, when it has been built beside the tests.
TEST(ApdtoolProgramTest, BuildDumpAndCheck) {
  const std::filesystem::path tool = std::filesystem::path(TAVO_BINARY_DIR) / "apdtool";
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "apdtool not built";
  // The process id keeps test programs running at the same time out of each other's folders.
  const auto dir = std::filesystem::temp_directory_path() / ("apdtool_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string src = std::string(TAVO_SOURCE_DIR) + "/tests/fixtures/apd/tj200.json";
  // std::system() runs the command through a shell, which the redirections need, and returns a
  // wait status from which the exit status has to be taken.
  auto sh = [](const std::string& cmd) { return WEXITSTATUS(std::system(cmd.c_str())); };
  const std::string t = tool.string(), d = dir.string();
  EXPECT_EQ(sh(t + " build " + src + " " + d + "/A.APD"), 0);
  EXPECT_EQ(sh(t + " dump " + d + "/A.APD > " + d + "/a.json"), 0);
  // Building from the dump must give the first file again, byte for byte; cmp -s answers with
  // status 0 only for equal files.
  EXPECT_EQ(sh(t + " build " + d + "/a.json " + d + "/B.APD"), 0);
  EXPECT_EQ(sh("cmp -s " + d + "/A.APD " + d + "/B.APD"), 0);
  EXPECT_EQ(sh(t + " check " + d + "/A.APD > /dev/null"), 0);
  {
    // The inner block closes the stream, so the text is on disk before the tool reads it.
    std::ofstream bad(d + "/bad.json");
    bad << edited("tj200", [](Json& j) { j["takeoff"]["flaps"][0]["climbLimit"]["rows"][0][1] = 40000; });
  }
  // Status 2 is for input that cannot be used. The reason goes to the error output, and no output
  // file may appear.
  EXPECT_EQ(sh(t + " build " + d + "/bad.json " + d + "/C.APD 2> " + d + "/err.txt"), 2);
  std::ifstream err(d + "/err.txt");
  std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  EXPECT_NE(message.find("tens of pounds"), std::string::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(d + "/C.APD"));
  std::filesystem::remove_all(dir);
}

// Runs apdtool in a folder of its own for each test. start() returns while the program is still
// running, so two can overlap; each child must then be collected with wait().
class ApdtoolRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = (std::filesystem::path(TAVO_BINARY_DIR) / "apdtool").string();
    // A skip in SetUp() keeps the test body from running, but TearDown() is still called, with
    // dir_ empty.
    if (!std::filesystem::exists(tool_)) GTEST_SKIP() << "apdtool not built";
    dir_ = std::filesystem::temp_directory_path() / ("apdtool_run_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  std::string fixture(const char* name) const {
    // The child changes folder before it starts the tool, so this path and tool_ have to be
    // absolute.
    return std::string(TAVO_SOURCE_DIR) + "/tests/fixtures/apd/" + name + ".json";
  }
  // A file that cannot be opened reads as an empty string, so a test that relies on the content
  // has to check that there is some.
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      all.push_back(e.path().filename().string());
    // The directory iterator promises no order. Sorting is by byte value, which puts capitals
    // first: "OUT.APD" comes before "log".
    std::sort(all.begin(), all.end());
    return all;
  }
  // Starts `apdtool args...` in the test folder with its output to a file.
  pid_t start(std::vector<std::string> args, const char* log = "/dev/null") const {
    pid_t child = ::fork();
    if (child == 0) {
      // _exit() ends the child without running the exit handlers or flushing the output buffers it
      // inherited from the test program.
      if (::chdir(dir_.c_str()) != 0) ::_exit(127);
      // Opened after the change of folder, so a relative log name lands in the test folder and
      // shows up in names().
      int fd = ::open(log, O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
      }
      // By convention the program comes first, and the list must end with a null pointer. The
      // pointers stay valid because args is the child's own copy until execv() replaces it.
      std::vector<char*> argv{const_cast<char*>(tool_.c_str())};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(tool_.c_str(), argv.data());
      ::_exit(127);
    }
    return child;
  }
  static int wait(pid_t child) {
    // Exit status as a shell gives it: a child ended by signal 9 yields 137. -1 means that the
    // child could not be waited for.
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string tool_;
  std::filesystem::path dir_;
};

// Two builds of one output at the same moment, over and over: each writes a
// file of its own and renames it, so the output is always one of the two
// files whole, and nothing is left beside it.
TEST_F(ApdtoolRunTest, TwoBuildsOfOneOutputNeverMixTheirFiles) {
  ASSERT_EQ(wait(start({"build", fixture("tj200"), "A.REF"})), 0);
  ASSERT_EQ(wait(start({"build", fixture("tj300"), "B.REF"})), 0);
  const std::string a = read("A.REF"), b = read("B.REF");
  ASSERT_NE(a.size(), 0u);
  // If the two reference builds were equal, the comparison below could not tell one from the
  // other.
  ASSERT_NE(a, b);
  for (int round = 0; round < 60; ++round) {
    pid_t one = start({"build", fixture("tj200"), "OUT.APD"});
    // Started before the first is waited for, so that the two runs can overlap.
    pid_t two = start({"build", fixture("tj300"), "OUT.APD"});
    EXPECT_EQ(wait(one), 0) << round;
    EXPECT_EQ(wait(two), 0) << round;
    const std::string out = read("OUT.APD");
    if (out != a && out != b)
      ADD_FAILURE() << "round " << round << ": OUT.APD of " << out.size() << " bytes is neither build";
    // Checked in every round, as a later build might cover up a file left by an earlier one.
    EXPECT_EQ(names(), (std::vector<std::string>{"A.REF", "B.REF", "OUT.APD"})) << round;
  }
}

// A build that cannot be written (files may not grow beyond 10,000 bytes)
// leaves the output as it was and removes its temporary file.
TEST_F(ApdtoolRunTest, AFailedBuildLeavesNothingBehind) {
  ASSERT_EQ(wait(start({"build", fixture("tj200"), "OUT.APD"})), 0);
  const std::string before = read("OUT.APD");
  // The limit is set in a child of its own: it is inherited by apdtool, and the test program,
  // which could not raise the hard limit again without privileges, stays free of it. The ignored
  // SIGXFSZ is inherited too, so a write past the limit fails with an error instead of killing the
  // tool.
  pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {10000, 10000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(wait(start({"build", fixture("tj300"), "OUT.APD"}, (dir_ / "log").c_str())));
  }
  EXPECT_EQ(wait(child), 2);
  // A plain comparison, so that a failure does not print two binary files.
  EXPECT_TRUE(read("OUT.APD") == before);
  EXPECT_NE(read("log").find("apdtool: cannot write OUT.APD: "), std::string::npos) << read("log");
  EXPECT_EQ(names(), (std::vector<std::string>{"OUT.APD", "log"}));
}

// A folder, a FIFO, a link loop or a text where a file is expected: a message
// and status 2 (the input could not be used), at once; nothing is written.
TEST_F(ApdtoolRunTest, RefusesWhatIsNoRegularFileOrNoPerformanceFile) {
  std::filesystem::create_directory(dir_ / "DIR");
  // Opening a FIFO for reading blocks until there is a writer, and here there is none. The tool
  // has to look at the file type first.
  ASSERT_EQ(::mkfifo((dir_ / "FIFO").c_str(), 0600), 0);
  // A link that points to itself, which no lookup can resolve.
  std::filesystem::create_symlink("LOOP", dir_ / "LOOP");
  std::filesystem::copy_file(std::string(TAVO_SOURCE_DIR) + "/README.md", dir_ / "TEXT");
  const std::string text = read("TEXT");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"check", "DIR"}, "apdtool: cannot read DIR: is a folder"},
      {{"dump", "FIFO"}, "apdtool: cannot read FIFO: is not a regular file"},
      {{"build", "LOOP", "OUT.APD"}, "apdtool: cannot read LOOP: Too many levels of symbolic links"},
      {{"build", fixture("tj200"), "DIR"}, "apdtool: cannot write DIR: is a folder"},
      {{"check", "TEXT"}, "apdtool: TEXT: NOT A PERFORMANCE DATA FILE"},
  };
  for (const Case& c : cases) {
    // Arguments for the timeout command: 10 seconds, then the tool and its own arguments. A tool
    // that hangs is stopped and timeout returns 124, so the check for status 2 fails instead of
    // the test waiting forever.
    std::vector<std::string> args = {"10", tool_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    pid_t child = ::fork();
    if (child == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(127);
      int fd = ::open("log", O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, 2);
      std::vector<char*> argv{const_cast<char*>("timeout")};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execvp("timeout", argv.data());
      ::_exit(127);
    }
    EXPECT_EQ(wait(child), 2) << c.args[0] << " " << c.args[1];
    EXPECT_NE(read("log").find(c.says), std::string::npos) << read("log");
    // Removed before the listing, which must show only the four entries made above.
    std::filesystem::remove(dir_ / "log");
    EXPECT_EQ(names(), (std::vector<std::string>{"DIR", "FIFO", "LOOP", "TEXT"}));
    EXPECT_TRUE(read("TEXT") == text);
  }
}

}  // namespace
}  // namespace tavo
