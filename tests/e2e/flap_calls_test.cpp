// Two tavoflap programs on one data folder, signed on as workstations 1
// (ALICE) and 2 (BOB) with the stand-in sign-on tool, each on a terminal of
// its own: ALICE calls BOB, BOB's screen rings, BOB answers, each side's
// lines appear on the other, ALICE hangs up, and both are back on the menu
// screen they left. TAVOUSER says who is free, and who has left.

#include <stdlib.h>

#include <chrono>
#include <iostream>

#include "e2e/flap_fixture.h"

namespace tavo::e2e {
namespace {

// A runtime folder of the test's own, where the sign-on tool leaves the block.
class RuntimeFolder {
 public:
  RuntimeFolder() {
    std::string pattern = (fs::temp_directory_path() / "tavo-e2e-run-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~RuntimeFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  RuntimeFolder(const RuntimeFolder&) = delete;
  RuntimeFolder& operator=(const RuntimeFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string userRecord(const std::string& name) {
  std::string rec(200, ' ');
  rec.replace(0, name.size(), name);
  rec[180] = rec[181] = '\0';  // not running
  return rec;
}

class CallsTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    program_ = fs::path(TAVO_BINARY_DIR) / "tavoflap";
    signTool_ = fs::path(TAVO_BINARY_DIR) / "tavosign";
    if (!fs::exists(program_) || !fs::exists(signTool_)) GTEST_SKIP() << "tavoflap or tavosign is not built";
  }

  // Signs workstation `number` on in its runtime folder and starts a program
  // (tavoflap unless told) there on the shared data folder (alice's), and
  // waits for its menu screen.
  void startWorkstation(TmuxSession& s, const RuntimeFolder& run, int number, fs::path program = {},
                        const char* menuText = "Press F10 to EXIT.") {
    if (program.empty()) program = program_;
    int status = -1;
    const std::string env = "XDG_RUNTIME_DIR=" + shellQuote(run.path().string());
    runCommand(env + " " + shellQuote(signTool_.string()) + " " + std::to_string(number) + " >/dev/null",
               &status);
    ASSERT_EQ(status, 0);
    TmuxSession::Options o;
    o.args = {"-c", "cd \"$0\" && exec env XDG_RUNTIME_DIR=\"$1\" \"$2\"", alice_.dataDir().string(),
              run.path().string(), program.string()};
    ASSERT_TRUE(s.start("/bin/sh", o)) << s.error();
    ASSERT_TRUE(s.waitFor("Security Status: ON")) << s.text();
    ASSERT_TRUE(s.waitFor(menuText)) << s.text();
  }

  // callState of each record, as two-byte integers.
  std::vector<int> states() {
    const std::string f = alice_.readFile("TAVOUSER").value_or("");
    std::vector<int> out;
    for (size_t at = 180; at + 2 <= f.size(); at += 200)
      out.push_back(
          static_cast<int16_t>(static_cast<uint8_t>(f[at]) | (static_cast<uint8_t>(f[at + 1]) << 8)));
    return out;
  }

  // Rows 2-25 (row 1 holds the ticking clock).
  static std::vector<std::string> belowClock(TmuxSession& s) {
    std::vector<std::string> rows;
    for (int r = 2; r <= 25; ++r) rows.push_back(s.row(r));
    return rows;
  }

  fs::path program_, signTool_;
  TmuxSession alice_, bob_;
  RuntimeFolder aliceRun_, bobRun_;
};

TEST_F(CallsTest, CallRingsIsAnsweredLinesCrossAndHangUpReturnsBoth) {
  std::string company = companyFile("E2E AVIATION", true);
  company[67] = 'S';  // security on
  alice_.writeFile("COMPANY", company);
  alice_.writeFile("TAVO.HLP", tinyHelpLibrary());
  alice_.writeFile("TAVOUSER", userRecord("ALICE") + userRecord("BOB") + userRecord("CAROL"));
  startWorkstation(alice_, aliceRun_, 1);
  startWorkstation(bob_, bobRun_, 2);
  ASSERT_TRUE(alice_.waitUntil([&](const auto&) {
    return states() == std::vector<int>{-1, -1, 0};
  })) << testing::PrintToString(states());
  const auto aliceBefore = belowClock(alice_), bobBefore = belowClock(bob_);

  // ALICE's call list offers BOB only (CAROL is not running).
  alice_.sendKey("M-t");
  ASSERT_TRUE(alice_.waitFor(" USER ")) << alice_.text();
  EXPECT_EQ(alice_.at(14, 1, 10), "│BOB     │");
  EXPECT_EQ(alice_.at(15, 1, 10), "│        │");
  EXPECT_EQ(alice_.row(25).substr(0, 44), "F1/10=Quit     F2/Return=Select User to Call");
  alice_.sendKey("Enter");
  ASSERT_TRUE(alice_.waitFor("Phoning USER  BOB....Press F1 to HANG UP")) << alice_.text();
  const auto called = std::chrono::steady_clock::now();

  // BOB's menu screen rings on row 25.
  ASSERT_TRUE(bob_.waitFor("USER ALICE Calling you....Press ALT R to answer!")) << bob_.text();
  const auto rang = std::chrono::steady_clock::now();
  std::cout << "[ calls    ] BOB's screen rang "
            << std::chrono::duration_cast<std::chrono::milliseconds>(rang - called).count()
            << " ms after ALICE called\n";
  EXPECT_EQ(bob_.row(24), bobBefore[22]);

  bob_.sendKey("M-r");
  for (TmuxSession* s : {&alice_, &bob_}) {
    ASSERT_TRUE(s->waitFor("Press F1 to HANG UP")) << s->text();
    ASSERT_TRUE(s->waitGone("Phoning")) << s->text();
  }
  EXPECT_EQ(alice_.at(1, 33, 13), "┤ USER: BOB ├");
  EXPECT_EQ(alice_.at(13, 33, 15), "┤ USER: ALICE ├");
  EXPECT_EQ(bob_.at(1, 33, 15), "┤ USER: ALICE ├");
  EXPECT_EQ(bob_.at(13, 33, 13), "┤ USER: BOB ├");

  // Lines typed on one side appear in the other's upper box, moved up once
  // complete; the own lines in the lower box.
  alice_.sendText("fuel at 3000, ready at 10");
  ASSERT_TRUE(bob_.waitUntil([](const auto& l) {
    return l.size() > 10 && l[10].find("fuel at 3000, ready at 10") != std::string::npos;
  })) << bob_.text();
  alice_.sendKey("Enter");
  ASSERT_TRUE(bob_.waitUntil([](const auto& l) {
    return l.size() > 9 && l[9].find("fuel at 3000, ready at 10") != std::string::npos;
  })) << bob_.text();
  EXPECT_EQ(alice_.at(22, 2, 25), "fuel at 3000, ready at 10");
  bob_.sendText("copied");
  bob_.sendKey("Enter");
  ASSERT_TRUE(alice_.waitUntil([](const auto& l) {
    return l.size() > 9 && l[9].find("copied") != std::string::npos;
  })) << alice_.text();
  EXPECT_EQ(bob_.at(22, 2, 6), "copied");

  // ALICE hangs up; BOB is told, and after a key both screens are as before.
  alice_.sendKey("F1");
  ASSERT_TRUE(bob_.waitFor("USER HUNG UP, PRESS ANY KEY TO CONTINUE")) << bob_.text();
  bob_.sendKey("x");
  ASSERT_TRUE(alice_.waitUntil([&](const auto&) { return belowClock(alice_) == aliceBefore; }))
      << alice_.text();
  ASSERT_TRUE(bob_.waitUntil([&](const auto&) { return belowClock(bob_) == bobBefore; })) << bob_.text();
  EXPECT_EQ(states(), (std::vector<int>{-1, -1, 0}));

  // Both still take keys where they were, and leaving signs each off.
  for (TmuxSession* s : {&alice_, &bob_}) {
    s->sendKey("Escape");
    ASSERT_EQ(s->waitExit(), std::optional<int>(0));
  }
  EXPECT_EQ(states(), (std::vector<int>{0, 0, 0}));
}

// The crew program takes calls the same way: tavoflap's ALICE calls the
// crew program's BOB, a line crosses each way, and hang-up gives BOB back his
// menu.
TEST_F(CallsTest, TheCrewProgramAnswersACallFromTheFlightProgram) {
  const fs::path crew = fs::path(TAVO_BINARY_DIR) / "tavocrew";
  if (!fs::exists(crew)) GTEST_SKIP() << "tavocrew is not built";
  std::string company = companyFile("E2E AVIATION", true);
  company[67] = 'S';  // security on
  alice_.writeFile("COMPANY", company);
  alice_.writeFile("TAVO.HLP", tinyHelpLibrary());
  alice_.writeFile("TAVOUSER", userRecord("ALICE") + userRecord("BOB"));
  startWorkstation(alice_, aliceRun_, 1);
  startWorkstation(bob_, bobRun_, 2, crew, "CREWMEMBER LOGBOOK Ver 5.17");
  ASSERT_TRUE(alice_.waitUntil([&](const auto&) {
    return states() == std::vector<int>{-1, -1};
  })) << testing::PrintToString(states());
  const auto bobBefore = belowClock(bob_);

  alice_.sendKey("M-t");
  ASSERT_TRUE(alice_.waitFor(" USER ")) << alice_.text();
  alice_.sendKey("Enter");
  ASSERT_TRUE(bob_.waitFor("USER ALICE Calling you....Press ALT R to answer!")) << bob_.text();
  bob_.sendKey("M-r");
  ASSERT_TRUE(bob_.waitFor("┤ USER: ALICE ├")) << bob_.text();
  alice_.sendText("crew list please");
  alice_.sendKey("Enter");
  ASSERT_TRUE(bob_.waitUntil([](const auto& l) {
    return l.size() > 9 && l[9].find("crew list please") != std::string::npos;
  })) << bob_.text();
  bob_.sendText("on its way");
  bob_.sendKey("Enter");
  ASSERT_TRUE(alice_.waitUntil([](const auto& l) {
    return l.size() > 9 && l[9].find("on its way") != std::string::npos;
  })) << alice_.text();

  alice_.sendKey("F1");
  ASSERT_TRUE(bob_.waitFor("USER HUNG UP, PRESS ANY KEY TO CONTINUE")) << bob_.text();
  bob_.sendKey("x");
  ASSERT_TRUE(bob_.waitUntil([&](const auto&) { return belowClock(bob_) == bobBefore; })) << bob_.text();
  EXPECT_EQ(states(), (std::vector<int>{-1, -1}));
}

}  // namespace
}  // namespace tavo::e2e
