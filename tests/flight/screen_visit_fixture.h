// The fixture of a flight screen's visit that starts with an introduction
// screen: the screen runs on the headless console of screen_test_support.h
// and must give back the program's field table and form number.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "flight/flight_shell.h"
#include "platform/clock.h"
#include "screen_test_support.h"
#include "toolkit/context.h"

namespace tavo::flight_test {

// A visit of a screen with an introduction screen: the test's own folder
// (named after folderName) with a help library without screens, the console
// showing the program's own screen, and a field table and form number of the
// program's own that the visit must give back.
class ScreenVisitTest : public ::testing::Test {
 protected:
  explicit ScreenVisitTest(std::string folderName) : folderName_(std::move(folderName)) {}
  void SetUp() override {
    console.live = &ctx.screen;
    folder_.emplace(folderName_);
    openEmptyHelpLibrary(ctx);  // the introduction paints nothing
    program.formNumber = 42;
    ctx.fields.count = 3;
    ctx.fields.instruction = "the program's own instruction";
  }
  void TearDown() override {
    ctx.files.closeAll();
    folder_.reset();
  }

  // Runs a screen: one key for the introduction, then keys; every key must
  // be read, and the program's field table and form number come back.
  template <class Screen>
  void runScreen(Screen screen, const std::vector<KeyWord>& keys) {
    console.pushKey(kSpace);
    for (KeyWord k : keys) console.pushKey(k);
    screen(ctx, program);
    EXPECT_EQ(console.pendingKeys(), 0u) << "keys left unread";
    EXPECT_EQ(program.formNumber, 0);
    EXPECT_EQ(ctx.fields.count, 3);
    EXPECT_EQ(ctx.fields.instruction, "the program's own instruction");
  }

  static std::string row(const TextScreen& s, int r) { return SnapshotConsole::row(s, r); }

  std::string folderName_;
  std::optional<TestFolder> folder_;
  SnapshotConsole console;
  FixedClock clock{{2026, 12, 23}, 10 * 3600.0f};
  Context ctx{console, clock};
  FlightProgram program;
};

}  // namespace tavo::flight_test
