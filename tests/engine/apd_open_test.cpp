// Opening a performance data file as the program does: what is not a
// performance data file is refused and left as it was; a file of the older
// kind is converted into a new file that replaces the old one only when it
// is complete, so that a kill at any moment leaves the old file or the new.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "engine/apd_fixtures.h"
#include "engine/conversion.h"
#include "engine/performance_file.h"
#include "platform/bytes.h"

namespace tavo {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

std::string text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

uint8_t* record(std::vector<uint8_t>& bytes, int n) {
  return bytes.data() + static_cast<size_t>(n - 1) * kApdRecordLength;
}

// The names in the working folder.
std::set<std::string> folder() {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
  return names;
}

std::string readme() {
  return readFile(std::string(TAVO_SOURCE_DIR) + "/README.md");
}

TEST(ApdOpenTest, WhatIsNoPerformanceFileIsRefusedAndLeftAsItWas) {
  const std::string older = text(testing::apdFixtureOlderBytes("tj200"));
  std::string readmeSized = readme();
  while (readmeSized.size() < older.size()) readmeSized += readmeSized;
  readmeSized.resize(older.size());
  std::string random(older.size(), '\0');
  std::mt19937 gen(7);
  for (char& c : random) c = static_cast<char>(gen());
  std::string zeroWithReserved(older.size(), '\0');
  zeroWithReserved.replace(44, 8, "RESERVED");  // bytes 45-52 of record 1 are read by nothing
  std::vector<uint8_t> notAReal = testing::apdFixtureOlderBytes("tj200");
  std::memcpy(record(notAReal, 216), "FUEL", 4);  // a fuel flow cell that holds no decimal digits
  std::vector<uint8_t> elevenFlaps = testing::apdFixtureOlderBytes("tj200");
  putInt16(record(elevenFlaps, 407), 11);

  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  };
  const Case cases[] = {
      {"the README", readme(), "NOT A PERFORMANCE DATA FILE"},
      {"a short text", "hello\n", "NOT A PERFORMANCE DATA FILE"},
      {"a text of a performance file's length", readmeSized, "NOT A PERFORMANCE DATA FILE"},
      {"random bytes of that length", random, "NOT A PERFORMANCE DATA FILE"},
      {"blanks of that length", std::string(older.size(), ' '), "NOT A PERFORMANCE DATA FILE"},
      {"zero bytes but the reserved field", zeroWithReserved, "NOT A PERFORMANCE DATA FILE"},
      {"an older file with a cell that is no real", text(notAReal), "NOT A PERFORMANCE DATA FILE"},
      // Older files that are cut short or whose takeoff area is damaged are
      // refused before they are converted.
      {"an older file cut in its matrices", older.substr(0, 200 * kApdRecordLength),
       "PERFORMANCE DATA FILE IS TRUNCATED AT RECORD 201"},
      {"an older file with eleven flap settings", text(elevenFlaps),
       "PERFORMANCE DATA FILE HAS 11 FLAP SETTINGS (AT MOST 10)"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeFile("X.APD", c.bytes);
    ::chmod("X.APD", 0640);
    RecordingSink sink;
    PerformanceData data;
    EXPECT_EQ(loadPerformanceFile("X.APD", data, sink), c.error) << c.name;
    EXPECT_TRUE(readFile("X.APD") == c.bytes) << c.name << ": the file was changed";
    EXPECT_EQ(folder(), std::set<std::string>{"X.APD"}) << c.name;
    EXPECT_EQ(sink.clears, sink.statuses.empty() ? 0 : 1) << c.name << ": the status row is restored";
    EXPECT_FALSE(data.hasFlightAnalysisData()) << c.name;
  }
}

TEST(ApdOpenTest, AnOlderFileIsReplacedByItsConvertedFile) {
  TempDir dir;
  const std::string ieee = text(testing::apdFixtureBytes("tj200"));
  fs::create_directory("real");
  writeFile("real/TJ200.APD", text(testing::apdFixtureOlderBytes("tj200")));
  ::chmod("real/TJ200.APD", 0640);
  fs::create_symlink("real/TJ200.APD", "TJ200.APD");
  RecordingSink sink;
  PerformanceData data;
  ASSERT_EQ(loadPerformanceFile("TJ200.APD", data, sink), "");
  EXPECT_FLOAT_EQ(data.maxLandingWeight(), 14500);
  EXPECT_EQ(data.takeoff.code, 1);
  EXPECT_EQ(sink.statuses.size(), 19u);
  EXPECT_EQ(sink.clears, 1);
  // The link stays and the file it names is the converted one, with its
  // permissions; nothing else is left in either folder.
  EXPECT_TRUE(fs::is_symlink("TJ200.APD"));
  EXPECT_TRUE(readFile("real/TJ200.APD") == ieee);
  EXPECT_EQ(fs::status("real/TJ200.APD").permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(folder(), (std::set<std::string>{"TJ200.APD", "real"}));
  EXPECT_EQ(fs::directory_iterator("real")->path().filename(), "TJ200.APD");
  // Opened again: nothing more to convert.
  RecordingSink again;
  ASSERT_EQ(loadPerformanceFile("TJ200.APD", data, again), "");
  EXPECT_TRUE(again.statuses.empty());
  EXPECT_TRUE(readFile("real/TJ200.APD") == ieee);
}

TEST(ApdOpenTest, AConversionThatCannotBeWrittenLeavesTheOldFile) {
  TempDir dir;
  const std::string older = text(testing::apdFixtureOlderBytes("tj200"));
  writeFile("TJ200.APD", older);
  // A child whose files may not grow beyond 10,000 bytes: the converted file
  // cannot be written.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {10000, 10000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    NullSink sink;
    PerformanceData data;
    std::string error = loadPerformanceFile("TJ200.APD", data, sink);
    ::_exit(error.rfind("CANNOT WRITE TJ200.APD: ", 0) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write failure is reported";
  EXPECT_TRUE(readFile("TJ200.APD") == older) << "the old file was changed";
  EXPECT_EQ(folder(), std::set<std::string>{"TJ200.APD"}) << "the temporary file is removed";
}

// A sink that tells the parent (one byte on a pipe) when the conversion
// reaches a point, and then waits there to be killed.
class StoppingSink : public EngineSink {
 public:
  StoppingSink(int fd, int stopAtStatus) : fd_(fd), stopAtStatus_(stopAtStatus) {}
  void showLine(std::string_view) override {}
  void showStatus(std::string_view) override {
    if (++statuses_ == stopAtStatus_) stop();
  }
  // Called once the converted file is written and synced, before it replaces the old one.
  void clearStatus() override {
    if (stopAtStatus_ == 0) stop();
  }

 private:
  void stop() {
    char c = 'x';
    (void)!::write(fd_, &c, 1);
    for (;;) ::pause();
  }
  int fd_;
  int stopAtStatus_;
  int statuses_ = 0;
};

// Starts a child that opens TJ200.APD and stops at the given point; returns
// once it has got there (false if it never does).
bool childStoppedAt(int stopAtStatus, pid_t& child) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return false;
  child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    StoppingSink sink(pipeFds[1], stopAtStatus);
    PerformanceData data;
    (void)loadPerformanceFile("TJ200.APD", data, sink);
    ::_exit(3);  // not reached: the sink stops the child
  }
  ::close(pipeFds[1]);
  struct pollfd p = {pipeFds[0], POLLIN, 0};
  bool stopped = ::poll(&p, 1, 20000) == 1;
  char c;
  stopped = stopped && ::read(pipeFds[0], &c, 1) == 1;
  ::close(pipeFds[0]);
  return stopped;
}

void killChild(pid_t child) {
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
}

TEST(ApdOpenTest, AKillDuringTheConversionLeavesTheOldFile) {
  const std::string older = text(testing::apdFixtureOlderBytes("tj200"));
  const std::string ieee = text(testing::apdFixtureBytes("tj200"));
  // Stopped while the matrices are being converted (at the 10th of 19), and
  // once the converted file is complete but has not yet replaced the old one.
  for (int stopAt : {10, 0}) {
    TempDir dir;
    writeFile("TJ200.APD", older);
    pid_t child = -1;
    ASSERT_TRUE(childStoppedAt(stopAt, child)) << stopAt;
    std::set<std::string> during = folder();
    killChild(child);
    EXPECT_TRUE(readFile("TJ200.APD") == older) << stopAt << ": the old file was changed";
    if (stopAt == 0) {
      // The complete new file waits beside the old one under a name of its own.
      ASSERT_EQ(during.size(), 2u);
      std::string temp = *std::next(during.begin());
      EXPECT_EQ(temp.rfind("TJ200.APD.new-", 0), 0u) << temp;
      EXPECT_TRUE(readFile(temp) == ieee) << "the new file is complete";
      fs::remove(temp);
    } else {
      EXPECT_EQ(during, std::set<std::string>{"TJ200.APD"})
          << "nothing is written before the file is converted";
    }
    // The next opening converts it.
    NullSink sink;
    PerformanceData data;
    EXPECT_EQ(loadPerformanceFile("TJ200.APD", data, sink), "");
    EXPECT_TRUE(readFile("TJ200.APD") == ieee);
  }
}

TEST(ApdOpenTest, KillsAtRandomMomentsLeaveTheOldOrTheNewFileWhole) {
  TempDir dir;
  const std::string older = text(testing::apdFixtureOlderBytes("tj200"));
  const std::string ieee = text(testing::apdFixtureBytes("tj200"));
  // How long a conversion takes here, to spread the kills over it.
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) {
    writeFile("TJ200.APD", older);
    NullSink sink;
    PerformanceData data;
    ASSERT_EQ(loadPerformanceFile("TJ200.APD", data, sink), "");
  }
  const auto one =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) / 5;
  const long spread = 2 * (one.count() + 500);  // the child's start included
  std::mt19937 gen(11);
  int oldFiles = 0, newFiles = 0;
  for (int round = 0; round < 150; ++round) {
    writeFile("TJ200.APD", older);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      NullSink sink;
      PerformanceData data;
      (void)loadPerformanceFile("TJ200.APD", data, sink);
      ::_exit(0);
    }
    ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<long>(0, spread)(gen)));
    killChild(child);
    const std::string now = readFile("TJ200.APD");
    if (now == older)
      ++oldFiles;
    else if (now == ieee)
      ++newFiles;
    else
      ADD_FAILURE() << "round " << round << ": a file of " << now.size() << " bytes that is neither";
    for (const std::string& name : folder())
      if (name != "TJ200.APD") fs::remove(name);  // what a kill before the rename left
  }
  EXPECT_GT(oldFiles, 0) << "no kill came before the rename";
  EXPECT_GT(newFiles, 0) << "no kill came after it";
}

}  // namespace
}  // namespace tavo
