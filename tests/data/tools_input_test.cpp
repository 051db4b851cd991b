// The screen tool and the airport import given a folder, a symlink loop or
// a FIFO where a file belongs: a message naming it and why, and status 1;
// never an uncaught exception and never a wait for a FIFO's writer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tables/save_journal.h"

namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int status = -1;
  std::string err;
};

// Runs a command line under a time limit (status 124 when it had to be
// stopped), with its standard error in err.
ToolRun runTool(const std::string& command, const fs::path& errFile) {
  ToolRun r;
  const int ws = std::system(("timeout 10 " + command + " >/dev/null 2>" + errFile.string()).c_str());
  r.status = ws != -1 && WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
  std::ifstream in(errFile);
  std::stringstream s;
  s << in.rdbuf();
  r.err = s.str();
  return r;
}

class ToolInputTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tool_input_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "folder");
    fs::create_symlink(dir_ / "loop", dir_ / "loop");
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static fs::path tool(const char* name) { return fs::path(TAVO_BINARY_DIR) / name; }
  std::string at(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(ToolInputTest, ScrtoolAndApimportRefuseWhatIsNoFile) {
  const fs::path scrtool = tool("scrtool"), apimport = tool("apimport");
  if (!fs::exists(scrtool) || !fs::exists(apimport)) GTEST_SKIP() << "the tools are not built";
  const std::string source = std::string(TAVO_SOURCE_DIR) + "/data/screens/flight_intro.scr";
  const std::string csv = std::string(TAVO_SOURCE_DIR) + "/data/airports/";
  struct Case {
    std::string args;     // after the tool, with @ for the path under test
    const char* message;  // what stderr says, with @ for the path
  };
  const std::vector<std::pair<fs::path, std::vector<Case>>> tools = {
      {scrtool,
       {{"show @", "cannot read @: "},
        {"list @", "cannot read @: "},
        {"check @", "cannot read @: "},
        {"library @ " + source, "cannot write @: "},
        {"files @ " + source, "cannot write into @: "}}},
      {apimport,
       {{"--sqlite @ --out " + dir_.string() + "/folder", "cannot read @: "},
        {"--csv @ " + csv + "runways.csv --out " + dir_.string() + "/folder", "cannot read @: "},
        {"--csv " + csv + "airports.csv " + csv + "runways.csv --out @", "cannot write into @: "}}},
  };
  struct Thing {
    const char* name;
    const char* reason;  // "" where the system's own words are given
  };
  const Thing things[] = {{"folder", "is a folder"}, {"loop", ""}, {"fifo", "is not a regular file"}};
  for (const auto& [program, cases] : tools) {
    for (const Case& c : cases) {
      for (const Thing& t : things) {
        std::string args = c.args, message = c.message;
        args.replace(args.find('@'), 1, at(t.name));
        message.replace(message.find('@'), 1, at(t.name));
        // An output folder wants a folder: there only the others are wrong.
        if (message.rfind("cannot write into", 0) == 0 && std::string(t.name) == "folder") continue;
        SCOPED_TRACE(program.filename().string() + " " + args);
        const ToolRun r = runTool(program.string() + " " + args, dir_ / "err.txt");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        if (*t.reason && message.rfind("cannot write into", 0) != 0) {
          EXPECT_NE(r.err.find(t.reason), std::string::npos) << r.err;
        }
      }
    }
  }
  // The FIFO is left as it was, and nothing was written beside the others.
  struct stat st {};
  ASSERT_EQ(::stat(at("fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

// A table written by fleettool --replace is a new file: a save journal left
// beside it by a workstation killed in the middle of a save must never be
// rolled back onto it (the journal names the file it kept bytes of).
TEST_F(ToolInputTest, FleettoolReplacementIsNeverRolledBackByAStaleSaveJournal) {
  const fs::path fleettool = tool("fleettool");
  if (!fs::exists(fleettool)) GTEST_SKIP() << "fleettool is not built";
  const std::string data = at("AIRCRAFT.DAT");
  {
    std::ofstream(data, std::ios::binary) << std::string(400, 'X');
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {  // a save that keeps the old bytes, then dies
    tavo::SaveJournal journal(data);
    journal.protect(data, 0, -1);
    std::ofstream(data, std::ios::binary | std::ios::in) << "half a shift";
    ::_exit(0);
  }
  int ws = 0;
  ::waitpid(child, &ws, 0);
  ASSERT_TRUE(fs::exists(tavo::journalPath(data)));

  const std::string source = std::string(TAVO_SOURCE_DIR) + "/data/fleet/aircraft.json";
  const ToolRun r = runTool(fleettool.string() + " aircraft " + source + " " + data + " --replace", dir_ / "err.txt");
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(data, std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_FALSE(tavo::recoverInterruptedSave(data));
  std::ifstream after(data, std::ios::binary);
  std::stringstream now;
  now << after.rdbuf();
  EXPECT_EQ(now.str(), written.str());
  EXPECT_EQ(now.str().find('X'), std::string::npos);
}

}  // namespace
