// The hand-over between the real tavocrew and the stand-in sibling programs
// beside it in the build folder: a choice written into the sibling's
// parameter file, the sibling started in tavocrew's place, and a code handed
// back through TAVOCREW.PRM; the access rights of a signed-on user; and no
// program ever started from the data folder.
#include <sys/stat.h>

#include <fstream>

#include "e2e/crew_fixture.h"

namespace tavo::e2e {
namespace {

using HandOverTest = CrewTest;

// Row and column where the pane shows the text, {0, 0} when it does not.
std::pair<int, int> find(TmuxSession& s, const std::string& text) {
  const std::vector<std::string> lines = s.lines();
  for (size_t r = 0; r < lines.size(); ++r) {
    const size_t at = lines[r].find(text);
    if (at != std::string::npos) {
      // Columns count characters: the bytes before the text may hold UTF-8.
      int col = 1;
      for (size_t i = 0; i < at; ++i)
        if ((static_cast<unsigned char>(lines[r][i]) & 0xC0) != 0x80) ++col;
      return {static_cast<int>(r) + 1, col};
    }
  }
  return {0, 0};
}

// The executable a process runs now.
std::string runningProgram(pid_t pid) {
  std::error_code ec;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).filename().string();
}

TEST_F(HandOverTest, SystemControlGoesToTheRecordkeepingProgramAndTheLogbookReportComesBack) {
  start();
  const std::optional<pid_t> pid = s_.programPid();
  ASSERT_TRUE(pid);
  EXPECT_EQ(runningProgram(*pid), "tavocrew");
  s_.sendKeys({"F10", "F5", "F1"});  // System.Options, "System Control"
  ASSERT_TRUE(s_.waitFor("TAVOFLOG stand-in")) << s_.text();
  // The sibling runs in tavocrew's place, in the same process.
  EXPECT_EQ(runningProgram(*pid), "tavosibling");
  ASSERT_TRUE(s_.waitFor("Selection code received from TAVOFLOG.PRM:")) << s_.text();
  EXPECT_EQ(withoutTrailingBlanks(s_.at(7, 50, 10)), "501");
  EXPECT_FALSE(s_.exists("TAVOFLOG.PRM"));  // the sibling took it
  // Enter hands 304 (the logbook report) back: tavocrew runs it at once
  // (its date screen), and when the report is left opens its menu on
  // "Logbook Report".
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor(" Logbook Report ")) << s_.text();
  ASSERT_TRUE(s_.waitFor("F1=Continue  F2=Help  F10=Quit")) << s_.text();
  s_.sendKey("F10");
  waitMenu();
  EXPECT_FALSE(s_.exists("TAVOCREW.PRM"));
  const auto [row, col] = find(s_, "Logbook Report");
  ASSERT_NE(row, 0) << s_.text();
  const auto [infoRow, infoCol] = find(s_, "Crew Information");
  const std::vector<std::vector<StyledCell>> cells = s_.cells();
  const StyledCell& chosen = cells[static_cast<size_t>(row - 1)][static_cast<size_t>(col - 1)];
  const StyledCell& other = cells[static_cast<size_t>(infoRow - 1)][static_cast<size_t>(infoCol - 1)];
  EXPECT_TRUE(chosen.bg != other.bg || chosen.fg != other.fg) << "Logbook Report is not highlighted";
  EXPECT_EQ(runningProgram(*pid), "tavocrew");
  leaveFromMenu();
}

TEST_F(HandOverTest, EscAndTheReportChoicesCarryTheirCodes) {
  start();
  s_.sendKey("F10");
  ASSERT_TRUE(s_.waitFor("Press F10 to EXIT.")) << s_.text();
  s_.sendKey("Escape");
  ASSERT_TRUE(s_.waitFor("TAVOFLOG stand-in")) << s_.text();
  EXPECT_EQ(withoutTrailingBlanks(s_.at(7, 50, 10)), "-1");
  // Back with 409 typed over the offered code: "Other Reports" goes on to
  // the operational reports program with its code.
  s_.sendText("409 ");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("TAVOREPT stand-in")) << s_.text();
  ASSERT_TRUE(s_.waitFor("Selection code received from TAVOREPT.PRM:")) << s_.text();
  EXPECT_EQ(withoutTrailingBlanks(s_.at(7, 50, 10)), "409");
  s_.sendKey("F10");  // the stand-in ends without handing back
  EXPECT_EQ(s_.waitExit(), std::optional<int>(0)) << s_.text();
  expectTerminalGivenBack();
}

TEST_F(HandOverTest, ADeniedRightKeepsTheUserHere) {
  // Security on in COMPANY (byte 68 "S"), the user signed on with right 14
  // (the operational reports) denied.
  std::string company = *s_.readFile("COMPANY");
  company[67] = 'S';
  s_.writeFile("COMPANY", company);
  const fs::path runtime = s_.dataDir().parent_path() / "runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  const std::string env = "XDG_RUNTIME_DIR=" + runtime.string();
  int status = -1;
  runCommand("env " + shellQuote(env) + " " + shellQuote(std::string(TAVO_BINARY_DIR) + "/tavosign") +
                 " 7 --deny 14 2>&1",
             &status);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(s_.start("/usr/bin/env", {.args = {env, program_.string()}})) << s_.error();
  waitMenu();
  EXPECT_EQ(s_.at(21, 40, 19), "Security Status: ON");
  s_.sendKeys({"F10", "F5", "F2"});  // "Setup Reports"
  ASSERT_TRUE(s_.waitFor("Access Denied")) << s_.text();
  EXPECT_EQ(s_.at(24, 1, 13), "Access Denied");
  s_.sendKey("Space");
  ASSERT_TRUE(s_.waitGone("Access Denied")) << s_.text();
  EXPECT_FALSE(s_.exists("TAVOREPT.PRM"));
  // Recordkeeping is granted.
  s_.sendKeys({"F10", "F5", "F1"});
  ASSERT_TRUE(s_.waitFor("TAVOFLOG stand-in")) << s_.text();
  s_.sendKey("F10");
  EXPECT_EQ(s_.waitExit(), std::optional<int>(0)) << s_.text();
}

TEST_F(HandOverTest, NoProgramIsStartedFromTheDataFolder) {
  // tavocrew alone in a folder of its own (no siblings beside it), PATH
  // holding ".", the data folder and the system folders, and a "tavoflog"
  // planted in the data folder that would leave a mark.
  const fs::path bin = s_.dataDir().parent_path() / "bin";
  fs::create_directories(bin);
  fs::copy_file(program_, bin / "tavocrew");
  const fs::path mark = s_.dataDir().parent_path() / "planted-program-ran";
  s_.writeFile("tavoflog", "#!/bin/sh\ntouch " + shellQuote(mark.string()) + "\n");
  s_.writeFile("TAVOREPT", "#!/bin/sh\ntouch " + shellQuote(mark.string()) + "\n");
  ::chmod((s_.dataDir() / "tavoflog").c_str(), 0755);
  ::chmod((s_.dataDir() / "TAVOREPT").c_str(), 0755);
  const std::string path = "PATH=.:" + s_.dataDir().string() + ":/usr/bin:/bin";
  ASSERT_TRUE(s_.start("/usr/bin/env", {.args = {path, (bin / "tavocrew").string()}})) << s_.error();
  waitMenu();
  s_.sendKeys({"F10", "F5", "F1"});
  ASSERT_TRUE(s_.waitFor("Program Not Available!!")) << s_.text();
  EXPECT_EQ(s_.at(12, 27, 25), "Press any key when ready.");
  s_.sendKey("Space");
  ASSERT_TRUE(s_.waitGone("Program Not Available!!")) << s_.text();
  s_.sendKeys({"F10", "F5", "F2"});
  ASSERT_TRUE(s_.waitFor("Program Not Available!!")) << s_.text();
  s_.sendKey("Space");
  ASSERT_TRUE(s_.waitGone("Program Not Available!!")) << s_.text();
  EXPECT_FALSE(fs::exists(mark));
  // The parameter files stay for the programs once they are installed.
  EXPECT_EQ(s_.readFile("TAVOFLOG.PRM")->substr(0, 4), "501 ");
  EXPECT_EQ(s_.readFile("TAVOREPT.PRM")->substr(0, 4), "502 ");
  leaveFromMenu();
}

}  // namespace
}  // namespace tavo::e2e
