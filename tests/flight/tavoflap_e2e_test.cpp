// The real tavoflap on a terminal: started in tmux (a private server) in a
// data folder of its own, driven with keys, its pane captured as the user
// sees it. Skipped where tmux is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

class TavoflapTerminal : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    binary_ = fs::path(TAVO_BINARY_DIR) / "tavoflap";
    if (!fs::exists(binary_)) GTEST_SKIP() << "tavoflap is not built";
    socket_ = "tavoflap_e2e_" + std::to_string(getpid());
    dir_ = fs::temp_directory_path() / socket_;
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // A help library without screens: no missing-help warning to answer.
    std::string header(16, ' ');
    header.replace(12, 4, std::string(4, '\0'));
    std::ofstream(dir_ / "TAVO.HLP", std::ios::binary) << header;
  }
  void TearDown() override {
    if (!socket_.empty()) std::system((tmux() + " kill-server >/dev/null 2>&1").c_str());
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // The exit status is expanded by the pane's shell, not by the one that
  // starts tmux (which would always write 0).
  void start(int width, int height) {
    const std::string inner = "cd '" + dir_.string() + "' && TERM=xterm-256color '" + binary_.string() +
                              "'; echo \\$? > exit.txt; sleep 60";
    const std::string cmd = tmux() + " -f /dev/null new-session -d -x " + std::to_string(width) + " -y " +
                            std::to_string(height) + " \"" + inner + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string pane() { return output(tmux() + " capture-pane -p"); }
  void keys(const std::string& names) { std::system((tmux() + " send-keys " + names).c_str()); }
  // The private tmux server, its socket inside the test's folder so that
  // nothing is left behind when the folder goes.
  std::string tmux() const { return "tmux -S '" + (dir_ / "tmux.sock").string() + "'"; }
  // Waits up to ten seconds (a loaded machine, a sanitizer build) for the
  // pane to show a text.
  bool waitFor(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (pane().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string exitStatus() {
    for (int i = 0; i < 200; ++i) {
      std::ifstream f(dir_ / "exit.txt");
      std::string s;
      if (f >> s) return s;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "none";
  }
  bool paneBlank() {
    for (char c : pane())
      if (c != ' ' && c != '\n') return false;
    return true;
  }

  fs::path binary_, dir_;
  std::string socket_;
};

TEST_F(TavoflapTerminal, MenuBarKeysAndEscLeaveCleanly) {
  start(80, 25);
  ASSERT_TRUE(waitFor("FLIGHT ANALYSIS Ver 5.02")) << pane();
  EXPECT_NE(pane().find("THE FLIGHT PROFILE ANALYSIS PROGRAM"), std::string::npos);
  EXPECT_NE(pane().find("Network Status: OFF"), std::string::npos);

  keys("F2");
  ASSERT_TRUE(waitFor("Airport Database")) << pane();
  keys("Tab");
  ASSERT_TRUE(waitFor("Execute DOS Command")) << pane();
  keys("'?'");
  ASSERT_TRUE(waitFor("(Step 2):")) << pane();
  keys("Down");  // takes the page down, then moves
  ASSERT_TRUE(waitFor("Execute DOS Command")) << pane();
  EXPECT_EQ(pane().find("(Step 2):"), std::string::npos);
  keys("Escape");
  ASSERT_TRUE(waitFor("Press F10 to EXIT.")) << pane();
  keys("Escape");
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_TRUE(paneBlank()) << pane();
}

TEST_F(TavoflapTerminal, ExitProgramOnALargerTerminal) {
  start(120, 40);
  ASSERT_TRUE(waitFor("FLIGHT ANALYSIS Ver 5.02")) << pane();
  keys("Left");
  keys("Enter");
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_TRUE(paneBlank()) << pane();
}

TEST_F(TavoflapTerminal, F10OnTheBarLeaves) {
  start(80, 25);
  ASSERT_TRUE(waitFor("FLIGHT ANALYSIS Ver 5.02")) << pane();
  keys("F10");
  EXPECT_EQ(exitStatus(), "0");
}

TEST_F(TavoflapTerminal, GivingUpOnAFileEndsWithStatusOneAndItsLinesOnTheNormalScreen) {
  // COMPANY cannot be opened (it is a folder): the user refuses to retry, the
  // terminal is given back and the two lines stay, each on a line of its own.
  fs::create_directory(dir_ / "COMPANY");
  start(80, 25);
  ASSERT_TRUE(waitFor("RE-TRY (Y/N)?")) << pane();
  keys("n");
  EXPECT_EQ(exitStatus(), "1");
  ASSERT_TRUE(waitFor("TAVO requires BUFFERS=20 and Files=255")) << pane();
  EXPECT_NE(pane().find("Check your CONFIG.SYS file.\nTAVO requires"), std::string::npos) << pane();
}

}  // namespace
