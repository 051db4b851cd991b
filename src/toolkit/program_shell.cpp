#include "toolkit/program_shell.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>

#include "common/file_table.h"
#include "common/opener.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/terminal_console.h"
#include "toolkit/context.h"
#include "toolkit/help.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

void startUp(Context& ctx, ProgramState& state, const ProgramShell& shell, int argc,
             const char* const* argv) {
  STARTUP(ctx, argc, argv, shell.startup);
  if (shell.afterConfiguration) shell.afterConfiguration(ctx);
  DRAWBOX(ctx, box::kInit, {}, {.fill = shell.windowStoreLimit});
  HELPINIT(ctx, shell.helpFile, shell.helpFileNumber);
  if (shell.afterHelp) shell.afterHelp(ctx);

  if (shell.buildMenu) shell.buildMenu(state.menu);
  state.menu.statusLine = shell.statusLine;
  state.menu.opening = shell.opening;
}

// Acts on the choice; false when it leaves the program.
bool dispatch(Context& ctx, const ProgramShell& shell, int code) {
  for (const MenuChoice& choice : shell.choices) {
    if (choice.code != code) continue;
    if (choice.run) choice.run(ctx);
    return true;
  }
  if (!shell.otherChoice) return false;
  return shell.otherChoice(ctx, code) == AfterChoice::kMenu;
}

void menuLoop(Context& ctx, ProgramState& state, const ProgramShell& shell) {
  for (;;) {
    CLEARSCREEN(ctx);
    ctx.keys.clockRow = 1;
    ctx.keys.clockCol = 62;
    ctx.keys.clockAttr = ctx.colours.attr(9);
    state.formNumber = 0;
    for (Field& f : ctx.fields.field) f.value.clear();
    state.statusShown = false;

    if (state.pendingSelection)
      state.pendingSelection = false;
    else
      PULLDOWN(ctx, state.menu, state.selection);

    ctx.keys.clockRow = 0;
    ctx.keys.clockCol = 0;
    if (!dispatch(ctx, shell, state.selection)) return;
  }
}

void leave(Context& ctx, const ProgramShell& shell) {
  if (shell.leaving) shell.leaving(ctx);
  closeKeyFile(ctx);
  CLEARSCREEN(ctx);
  CURSORON(ctx);
  ctx.console.present(ctx.screen);
}

// The lines an ended program leaves for the normal screen, one line each: the
// line ends are not code page characters, only the text between them is.
void printFarewell(const std::string& farewell) {
  size_t from = 0;
  while (from < farewell.size()) {
    size_t end = farewell.find('\n', from);
    if (end == std::string::npos) end = farewell.size();
    const std::string line = cp437ToUtf8(std::string_view(farewell).substr(from, end - from));
    std::fprintf(stdout, "%s\n", line.c_str());
    from = end + 1;
  }
}

}  // namespace

int menuOf(int code) {
  return static_cast<int>(std::nearbyint(code / 100.0));
}

int itemOf(int code) {
  return code % 100;
}

int runProgram(Context& ctx, ProgramState& state, const ProgramShell& shell, int argc,
               const char* const* argv, std::string* farewell) {
  try {
    try {
      startUp(ctx, state, shell, argc, argv);
      menuLoop(ctx, state, shell);
      leave(ctx, shell);
      return 0;
    } catch (const FileError& e) {
      // A file error no recovery handler took: the fatal-error screen ends the program.
      FATALERROR(ctx, e.code, e.name, e.fileNumber);
    }
  } catch (const ProgramEnd& end) {
    closeKeyFile(ctx);
    if (farewell) *farewell = end.farewell;
    return end.status;
  }
}

int runOnTerminal(std::string_view programName,
                  const std::function<int(Context& ctx, std::string* farewell)>& run) {
  SystemClock clock;
  return runOnTerminal(programName, clock, run);
}

int runOnTerminal(std::string_view programName, Clock& clock,
                  const std::function<int(Context& ctx, std::string* farewell)>& run) {
  const std::string name(programName);
  std::string error;
  std::unique_ptr<Console> console = openTerminalConsole(error);
  if (!console) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    return 1;
  }
  auto ctx = std::make_unique<Context>(*console, clock);
  // The exploding opening of boxes takes a fraction of a second on a terminal.
  ctx->video.explodeStepMicros = 5000;
  std::string farewell, failure;
  int status = 1;
  try {
    status = run(*ctx, &farewell);
  } catch (const std::exception& e) {
    // An error no screen answered: the terminal is still given back and the
    // reason goes to the normal screen.
    failure = e.what();
  }
  ctx->files.closeAll();
  ctx.reset();
  console.reset();  // the terminal is restored here
  printFarewell(farewell);
  if (!failure.empty()) std::fprintf(stderr, "%s: %s\n", name.c_str(), failure.c_str());
  return status;
}

void showNetworkStatus(Context& ctx) {
  const uint8_t label = ctx.colours.attr(10), value = ctx.colours.attr(17);
  WRITEAT(ctx, 20, 40, label, "Network Status: ");
  WRITEAT(ctx, 20, 56, value, ctx.config.networkMode == "N" ? "ON" : "OFF");
  WRITEAT(ctx, 21, 40, label, "Security Status: ");
  WRITEAT(ctx, 21, 57, value, ctx.config.securityMode == "S" ? "ON" : "OFF");
}

}  // namespace tavo
