/*
 * Drives the flight program's menu shell with scripted keys on a headless console and a fixed
 * clock, then checks exit statuses, the screens reached and the text shown. The fixture swaps the
 * real screens for recorders that append to `calls`, so a test sees which choice ran and with
 * which analysis mode. Keys are queued before the shell starts, and the console keeps a snapshot
 * per key read, so `seen.at(n)` is the screen on which key n, counted from 0, was taken. The last
 * two tests skip the shell and call the status and frame routines on contexts of their own.
 */
#include "flight/flight_shell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "common/file_table.h"
#include "platform/bytes.h"
#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "screen_test_support.h"
#include "support/temp_dir.h"
#include "tables/table.h"
#include "toolkit/colours.h"
#include "toolkit/context.h"
#include "toolkit/video.h"

namespace tavo {
namespace {

namespace fs = std::filesystem;

using flight_test::fkey;
using flight_test::kDown;
using flight_test::kEnter;
using flight_test::kEsc;
using flight_test::kLeft;
// The screen as the user saw it when each key was read.
using flight_test::SnapshotConsole;

// Both ends are included and columns count from 1, so 27 to 54 gives 28 characters. Cells hold
// code page 437 bytes; converting them lets box-drawing characters be compared with the UTF-8
// literals in the tests.
std::string cols(const TextScreen& s, int row, int from, int to) {
  std::string out;
  for (int c = from; c <= to; ++c) out += static_cast<char>(s.at(row, c).ch);
  return cp437ToUtf8(out);
}

// Runs the whole program in a folder of its own, with a help library that
// holds no screens (so that no missing-help warning waits for a key).
class FlightShellTest : public testing::Test {
 protected:
  // The folder comes first because TAVO.HLP is written under a relative name.
  void SetUp() override {
    folder_.emplace("flight_shell_test");
    std::vector<uint8_t> header(16, ' ');
    // The zero fills the last four of the 16 header bytes, offsets 12 to 15; the others stay
    // blanks.
    putInt32(header.data() + 12, 0);
    std::ofstream("TAVO.HLP", std::ios::binary).write(reinterpret_cast<const char*>(header.data()), 16);

    // Each recorder reads the mode when it is called, not when it is installed, so an entry such
    // as "trip:M" shows what the shell had set by then. It reads no key and therefore adds no
    // snapshot.
    auto note = [this](const char* name) {
      return [this, name](Context&, FlightProgram& p) {
        calls.push_back(std::string(name) + ":" + p.analysisMode);
      };
    };
    program.routines.tripAnalysis = note("trip");
    program.routines.takeoffDistances = note("takeoff");
    program.routines.weightLimitations = note("weight");
    program.routines.greatCircle = note("circle");
    program.routines.aircraftDatabase = note("aircraft");
    program.routines.airportDatabase = note("airport");
    program.routines.systemControl = note("system");
  }
  // Files are closed before the folder that holds them is removed.
  void TearDown() override {
    ctx.files.closeAll();
    folder_.reset();
  }
  // The key list must match exactly what the run reads: a key left over fails the test, though the
  // status is still returned. `args` follow the program name, so the first becomes argv[1].
  int run(std::vector<KeyWord> keys, std::vector<const char*> args = {}) {
    for (KeyWord k : keys) console.pushKey(k);
    std::vector<const char*> argv{"tavoflap"};
    argv.insert(argv.end(), args.begin(), args.end());
    const int status = runTavoflap(ctx, program, static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(console.pendingKeys(), 0u) << "keys left unread";
    return status;
  }

  std::optional<testing_support::TempDir> folder_;
  SnapshotConsole console;
  // 10 * 3600 seconds after midnight, which the menu bar shows as 10:00.
  FixedClock clock{{2026, 12, 23}, 10 * 3600.0f};
  // Must stay declared after `console` and `clock`: members are built in declaration order and the
  // context is constructed from both.
  Context ctx{console, clock};
  FlightProgram program;
  std::vector<std::string> calls;
};

TEST_F(FlightShellTest, FirstMenuScreenShowsBarTitleBoxAndStatus) {
  EXPECT_EQ(run({kEsc}), 0);
  const TextScreen& s = console.seen.at(0);
  EXPECT_EQ(cols(s, 1, 27, 54), "┤ FLIGHT ANALYSIS Ver 5.02 ├");
  EXPECT_EQ(cols(s, 2, 4, 9), "Flight");
  EXPECT_EQ(cols(s, 3, 72, 78), "Program");
  // The title box at row 6, columns 14-65.
  EXPECT_EQ(cols(s, 6, 14, 14), "┌");
  EXPECT_EQ(cols(s, 11, 65, 65), "┘");
  // 21 blanks, 7 characters and 22 blanks fill the 50 columns inside the box. The T falls on
  // column 15 + 21 = 36, where the colour is checked below.
  EXPECT_EQ(cols(s, 8, 15, 64), std::string(21, ' ') + "T A V O" + std::string(22, ' '));
  EXPECT_EQ(cols(s, 9, 22, 58), " THE FLIGHT PROFILE ANALYSIS PROGRAM ");
  EXPECT_EQ(cols(s, 10, 15, 64), " Version 5.02" + std::string(37, ' '));
  EXPECT_EQ(s.at(8, 36).attr, ctx.colours.attr(9));
  EXPECT_EQ(s.at(9, 30).attr, ctx.colours.attr(1));
  // Status lines.
  EXPECT_EQ(cols(s, 20, 40, 58), "Network Status: OFF");
  EXPECT_EQ(cols(s, 21, 40, 59), "Security Status: OFF");
  // The label and its blank take 16 columns from 40, so 56 is the first cell of the OFF value,
  // which has a colour of its own.
  EXPECT_EQ(s.at(20, 56).attr, ctx.colours.attr(17));
  EXPECT_EQ(s.at(20, 40).attr, ctx.colours.attr(10));
  EXPECT_EQ(cols(s, 22, 40, 56), "Memory Available:");
  // The clock at row 1, column 62, in the box entry.
  EXPECT_EQ(cols(s, 1, 71, 75), "10:00");
  EXPECT_EQ(s.at(1, 71).attr, ctx.colours.attr(9));
  // Leaving: a cleared screen.
  EXPECT_EQ(console.line(1), std::string(80, ' '));
  EXPECT_EQ(console.line(20), std::string(80, ' '));
  EXPECT_FALSE(console.shown().cursorHidden());
}

TEST_F(FlightShellTest, WaysOfLeaving) {
  EXPECT_EQ(run({fkey(10)}), 0);
  // Drops the state left by the first run, and with it the recorders from SetUp.
  program = FlightProgram{};
  EXPECT_EQ(run({kLeft, kEnter}), 0);  // "Exit.Program" (401)
  EXPECT_TRUE(calls.empty());
}

TEST_F(FlightShellTest, ChoicesReachTheirScreensAndTheMenuReopensOnThem) {
  // Great Circle Calculations (F5 in menu 1), then the menu again: menu 1
  // open on item 5, no title box, status lines written again.
  EXPECT_EQ(run({fkey(1), fkey(5), kEsc, kEsc}), 0);
  EXPECT_EQ(calls, std::vector<std::string>({"circle:C"}));
  // Snapshots 0 and 1 belong to the two function keys; number 2 is the reopened menu, taken when
  // the first Esc was read.
  const TextScreen& again = console.seen.at(2);
  EXPECT_EQ(cols(again, 9, 4, 29), " Great Circle Calculations");
  EXPECT_EQ(again.at(9, 5).attr, ctx.colours.attr(6));
  // On this row the title box would put its V at column 40, its O at 42 and its right border at
  // 65.
  EXPECT_EQ(cols(again, 8, 40, 65), std::string(26, ' '));  // no title box
  EXPECT_EQ(cols(again, 20, 40, 58), "Network Status: OFF");
}

TEST_F(FlightShellTest, DispatchTable) {
  struct Case {
    std::vector<KeyWord> keys;
    std::vector<std::string> calls;
  };
  // The first Esc closes the reopened menu and the second leaves the program. In the last case the
  // menu reopens on item 3, and three Downs go 4, 5 and round to 1.
  const std::vector<Case> cases = {
      {{fkey(1), kEnter, kEsc, kEsc}, {"trip:C"}},
      {{fkey(1), fkey(2), kEsc, kEsc}, {"takeoff:C"}},
      {{fkey(1), fkey(3), kEsc, kEsc}, {"trip:M"}},
      {{fkey(1), fkey(4), kEsc, kEsc}, {"weight:C"}},
      {{fkey(2), fkey(1), kEsc, kEsc}, {"aircraft:C"}},
      {{fkey(2), fkey(2), kEsc, kEsc}, {"airport:C"}},
      {{fkey(3), fkey(1), kEsc, kEsc}, {"system:C"}},
      // Maximum range, then trip profiles again: each trip analysis starts with format C.
      {{fkey(1), fkey(3), kDown, kDown, kDown, kEnter, kEsc, kEsc}, {"trip:M", "trip:C"}},
  };
  for (const Case& c : cases) {
    // The cases share one program, so the log, the last choice and the format are reset to keep
    // one case from affecting the next.
    calls.clear();
    program.selection = 0;
    program.analysisMode = 'C';
    EXPECT_EQ(run(c.keys), 0);
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(FlightShellTest, ScreensNotInstalledReturnToTheMenu) {
  program.routines = FlightRoutines{};
  EXPECT_EQ(run({fkey(1), fkey(5), kEsc, kEsc}), 0);
  EXPECT_EQ(cols(console.seen.at(2), 9, 5, 29), "Great Circle Calculations");
}

TEST_F(FlightShellTest, ErrorsNoScreenAnsweredEndTheProgramWithStatusOne) {
  // A file error reaches the fatal-error screen, which waits for a key; an
  // end thrown by a screen (a key list too large) ends at once. Both leave
  // their text for the normal screen.
  program.routines.greatCircle = [](Context&, FlightProgram&) { throw FileError(53, 0, "GONE.DAT", 7); };
  std::string farewell;
  // Like `run`, but also collects the farewell text, cleared first so that the second run cannot
  // match what the first one left.
  auto runWithFarewell = [&](std::vector<KeyWord> keys) {
    for (KeyWord k : keys) console.pushKey(k);
    const char* argv[] = {"tavoflap"};
    farewell.clear();
    return runTavoflap(ctx, program, 1, argv, &farewell);
  };
  // The 'x' answers the fatal-error screen; the second run below needs no such key.
  EXPECT_EQ(runWithFarewell({fkey(1), fkey(5), 'x'}), 1);
  EXPECT_EQ(console.pendingKeys(), 0u);
  EXPECT_NE(console.text().find("ERROR: 53"), std::string::npos) << console.text();
  EXPECT_NE(farewell.find("FILE: GONE.DAT"), std::string::npos) << farewell;

  program = FlightProgram{};
  program.routines.airportDatabase = [](Context&, FlightProgram&) {
    throw IndexLoadFailure("KEY LIST TOO LARGE");
  };
  EXPECT_EQ(runWithFarewell({fkey(2), fkey(2)}), 1);
  EXPECT_EQ(farewell, "KEY LIST TOO LARGE");
}

TEST_F(FlightShellTest, MemtestShowsTheLongMemoryDisplayInstead) {
  EXPECT_EQ(run({kEsc}, {"memtest"}), 0);
  const TextScreen& s = console.seen.at(0);
  // These labels take rows 20 and 21, where the network and security lines otherwise stand.
  EXPECT_EQ(cols(s, 20, 40, 51), "Stack Space:");
  EXPECT_EQ(cols(s, 21, 40, 52), "String Space:");
  EXPECT_EQ(cols(s, 24, 40, 55), "Disk Space Used:");
}

TEST(FlightStatus, NetworkAndSecurityFlags) {
  struct Case {
    std::string network, security, networkShown, securityShown;
  };
  // Only an exact "N" and "S" switch the flags on; "Y" and a lower-case "s" count as off. "ON " is
  // padded to the width of "OFF".
  const std::vector<Case> cases = {
      {"N", "", "ON ", "OFF"}, {"", "S", "OFF", "ON "}, {"N", "S", "ON ", "ON "}, {"Y", "s", "OFF", "OFF"}};
  for (const Case& c : cases) {
    // Built anew for each case, since `statusShown` would otherwise suppress the next display.
    HeadlessConsole console;
    FixedClock clock{{2026, 12, 23}, 0};
    Context ctx(console, clock);
    FlightProgram program;
    ctx.config.networkMode = c.network;
    ctx.config.securityMode = c.security;
    SHOWSTAT(ctx, program);
    std::string net, sec;
    for (int col = 56; col <= 58; ++col) net += static_cast<char>(ctx.screen.at(20, col).ch);
    // One column further right than the network value, because the "Security" label is one letter
    // longer.
    for (int col = 57; col <= 59; ++col) sec += static_cast<char>(ctx.screen.at(21, col).ch);
    EXPECT_EQ(net, c.networkShown) << c.network;
    EXPECT_EQ(sec, c.securityShown) << c.security;
    EXPECT_TRUE(program.statusShown);
    // Once shown, a second call writes nothing.
    WRITEAT(ctx, 20, 56, 0x07, "xxx");
    SHOWSTAT(ctx, program);
    // A rewrite would have put the O of ON or OFF here.
    EXPECT_EQ(ctx.screen.at(20, 56).ch, 'x');
  }
}

TEST(FlightFrame, AnalysisFrameNamesTheMode) {
  HeadlessConsole console;
  FixedClock clock{{2026, 12, 23}, 0};
  Context ctx(console, clock);
  FlightProgram program;
  for (int selection : {101, 103}) {
    program.selection = selection;
    ANALYSISFRAME(ctx, program);
    EXPECT_EQ(cols(ctx.screen, 1, 1, 1), "╔");
    EXPECT_EQ(cols(ctx.screen, 23, 80, 80), "╝");
    EXPECT_EQ(ctx.screen.at(23, 1).attr, ctx.colours.attr(16));
    EXPECT_EQ(cols(ctx.screen, 1, 3, 19), " Flight Analysis ");
    if (selection == 103) {
      EXPECT_EQ(cols(ctx.screen, 1, 56, 79), " Maximum Range Profiles ");
    } else {
      EXPECT_EQ(cols(ctx.screen, 1, 64, 78), " Trip Profiles ");
      // The shorter title starts at column 64, so the frame's double line runs on through the 8
      // columns where the longer title begins.
      EXPECT_EQ(cols(ctx.screen, 1, 56, 63), "════════");
    }
    // Column 64 lies inside both titles, so one check serves either mode.
    EXPECT_EQ(ctx.screen.at(1, 64).attr, ctx.colours.attr(11));
    EXPECT_EQ(cols(ctx.screen, 24, 1, 80), std::string(80, ' '));
  }
}

}  // namespace
}  // namespace tavo
