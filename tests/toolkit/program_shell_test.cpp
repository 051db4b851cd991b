/*
 * Runs runProgram from start to finish with queued keys and hooks that add lines to a shared list,
 * so that the order of start-up, choices and leaving can be compared as one vector of strings. A
 * menu code is the menu number times 100 plus the item; codes found in choices run their action,
 * and the others go to otherChoice, whose answer decides between the menu and the end. An
 * exception thrown by a choice turns into an exit status and a farewell text. The last test checks
 * that ScreenGuard undoes a visit's changes when an exception unwinds it.
 */
#include "toolkit/program_shell.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/file_table.h"
#include "platform/bytes.h"
#include "platform/headless_console.h"
#include "support/temp_dir.h"
#include "toolkit/context.h"
#include "toolkit/screen_guard.h"

namespace tavo {
namespace {

using testing_support::TempDir;
using testing_support::writeFile;

constexpr KeyWord kEnter = 0x1C0D, kDown = 0x5000, kRight = 0x4D00;
constexpr KeyWord fkey(int n) {
  return static_cast<KeyWord>((n == 10 ? 0x44 : 0x3A + n) << 8);
}

// A program of two menus as the crew program shapes them: a code the
// dispatch table does not hold is handed on (noted), except 0 (F10), which
// leaves.
class ProgramShellTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string header(16, ' ');
    // Offsets 12 to 15 become a binary zero; the blanks there would otherwise read as the number
    // 0x20202020.
    putInt32(reinterpret_cast<uint8_t*>(header.data()) + 12, 0);
    writeFile("TAVO.HLP", header);  // a help library without screens

    // Both hooks note the state of the help file because it has to be opened between them: the
    // tests expect "no" here and "yes" in afterHelp.
    shell.afterConfiguration = [this](Context& c) { note("configured, help open: " + helpOpen(c)); };
    shell.afterHelp = [this](Context& c) { note("help open: " + helpOpen(c)); };
    shell.buildMenu = [](PulldownMenu& m) {
      m.programTitle = "TEST PROGRAM";
      m.title(1) = "Crew.Logbook";
      m.item(1, 1) = "Crew Information";
      m.item(1, 2) = "Logbook Report";
      m.title(2) = "Exit.Program";
    };
    shell.choices = {{101, [this](Context&) { note("101, keys read " + std::to_string(keysRead())); }},
                     {102, [this](Context&) { note("102"); }}};
    shell.otherChoice = [this](Context&, int code) {
      if (code == 0) return AfterChoice::kLeave;
      note("handed on " + std::to_string(code));
      return AfterChoice::kMenu;
    };
    // A blank first cell would mean that the screen was cleared already. The tests expect the
    // plain "leaving", so the clearing has to come after this hook.
    shell.leaving = [this](Context& c) {
      note(c.screen.at(1, 1).ch == ' ' ? "leaving, cleared" : "leaving");
    };
  }

  int run(const std::vector<KeyWord>& keys) {
    for (KeyWord k : keys) console.pushKey(k);
    // Set before the program starts, since keysRead subtracts the unread keys from it while a
    // choice is running.
    pushed = keys.size();
    const char* argv[] = {"test"};
    const int status = runProgram(ctx, state, shell, 1, argv);
    EXPECT_EQ(console.pendingKeys(), 0u) << "keys left unread";
    return status;
  }
  void note(const std::string& s) { calls.push_back(s); }
  size_t keysRead() const { return pushed - console.pendingKeys(); }
  static std::string helpOpen(const Context& c) { return c.help.fileNumber != 0 ? "yes" : "no"; }

  TempDir dir;
  HeadlessConsole console;
  FixedClock clock{{2026, 12, 23}, 10 * 3600.0f};
  Context ctx{console, clock};
  ProgramState state;
  ProgramShell shell;
  size_t pushed = 0;
  std::vector<std::string> calls;
};

TEST_F(ProgramShellTest, StartUpStepsChoicesAndLeavingInTheirOrder) {
  state.selection = 101;  // the menu opens on its first item
  // Enter: 101; the menu reopens on it; Down Enter: 102; Right Enter:
  // "Exit.Program" (201), which the table does not hold; then F10 closes the
  // pulldown and F10 on the bar leaves.
  EXPECT_EQ(run({kEnter, kDown, kEnter, kRight, kEnter, fkey(10), fkey(10)}), 0);
  // "keys read 1" shows that the action ran right after the first Enter, before the menu took
  // another key.
  EXPECT_EQ(calls, (std::vector<std::string>{"configured, help open: no", "help open: yes",
                                             "101, keys read 1", "102", "handed on 201", "leaving"}));
  EXPECT_EQ(state.selection, 0);
  EXPECT_EQ(console.line(1), std::string(80, ' ')) << "a cleared screen at the end";
}

TEST_F(ProgramShellTest, HandedOverSelectionRunsOnceBeforeTheMenu) {
  state.selection = 102;
  state.pendingSelection = true;
  // The menu still opens after the handed-over choice has run, so two F10s are needed, one for the
  // pulldown and one for the bar.
  EXPECT_EQ(run({fkey(10), fkey(10)}), 0);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"configured, help open: no", "help open: yes", "102", "leaving"}));
  EXPECT_FALSE(state.pendingSelection);
}

TEST_F(ProgramShellTest, FileErrorsReachTheFatalScreenAndEndsKeepTheirStatus) {
  shell.choices = {{101, [](Context&) { throw FileError(53, 0, "GONE.DAT", 7); }}};
  state.selection = 101;
  std::string farewell;
  console.pushKey(kEnter);
  console.pushKey('x');  // the fatal-error screen's key
  const char* argv[] = {"test"};
  EXPECT_EQ(runProgram(ctx, state, shell, 1, argv, &farewell), 1);
  EXPECT_NE(farewell.find("FILE: GONE.DAT"), std::string::npos) << farewell;

  shell.choices = {{101, [](Context&) { throw ProgramEnd{3, "BYE"}; }}};
  // The selection is not set again: one Enter reaches 101 because the value from the failed run
  // still stands.
  console.pushKey(kEnter);
  EXPECT_EQ(runProgram(ctx, state, shell, 1, argv, &farewell), 3);
  EXPECT_EQ(farewell, "BYE");
}

TEST(ScreenGuard, AVisitEndedByAnErrorStillGivesEverythingBack) {
  TempDir dir;
  HeadlessConsole console;
  FixedClock clock{{2026, 12, 23}, 0};
  Context ctx(console, clock);
  ProgramState program;
  ctx.fields.count = 3;
  ctx.fields.instruction = "the menu's own";
  ctx.fields.hooks.fieldCheck = [](Context&, int) { return true; };
  // The guard lives inside the try block, so its destructor has run before the checks below look
  // at the context.
  try {
    ScreenGuard visit(ctx, program);
    EXPECT_FALSE(ctx.fields.hooks.fieldCheck) << "a visit starts without the program's hooks";
    ctx.files.open(5, "VISIT.DAT", FileMode::Random, 10);
    visit.closeOnExit(5);
    ctx.fields.count = 1;
    ctx.fields.instruction = "the screen's";
    program.formNumber = 9;
    throw std::runtime_error("the visit fails");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(ctx.files.isOpen(5));
  EXPECT_EQ(ctx.fields.count, 3);
  EXPECT_EQ(ctx.fields.instruction, "the menu's own");
  EXPECT_TRUE(ctx.fields.hooks.fieldCheck);
  EXPECT_EQ(program.formNumber, 0);
}

}  // namespace
}  // namespace tavo
