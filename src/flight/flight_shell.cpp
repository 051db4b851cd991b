#include "flight/flight_shell.h"

#include "common/file_numbers.h"
#include "toolkit/colours.h"
#include "toolkit/context.h"
#include "toolkit/dos_command.h"
#include "toolkit/memory_status.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

constexpr int kWindowStoreLimit = 10000;
constexpr int kHelpFileNumber = file_number::kHelpLibrary;
constexpr int kDosCommand = 302;

std::string padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// The dispatch table: each selection code, the routine that serves it and,
// for a trip analysis, the mode it starts in (each new trip profiles
// analysis starts with report format C).
struct FlightChoice {
  int code;
  FlightRoutine FlightRoutines::*routine;
  char analysisMode = 0;  // 0: the mode stays as it is
};

constexpr FlightChoice kFlightChoices[] = {
    {101, &FlightRoutines::tripAnalysis, 'C'},  // "Trip Profiles"
    {102, &FlightRoutines::takeoffDistances},   // "Take Off Distances"
    {103, &FlightRoutines::tripAnalysis, 'M'},  // "Maximum Range Profiles"
    {104, &FlightRoutines::weightLimitations},  // "Weight Limitations for Takeoff"
    {105, &FlightRoutines::greatCircle},        // "Great Circle Calculations"
    {201, &FlightRoutines::aircraftDatabase},   // "Aircraft Database"
    {202, &FlightRoutines::airportDatabase},    // "Airport Database"
    {301, &FlightRoutines::systemControl},      // "System Control"
};

// A start-up or leaving step of another module, taken from the program's
// routines when it runs (none when the routine is not installed).
std::function<void(Context&)> step(FlightProgram& program,
                                   std::function<void(Context&)> FlightRoutines::*routine) {
  return [&program, routine](Context& ctx) {
    if (program.routines.*routine) (program.routines.*routine)(ctx);
  };
}

}  // namespace

ProgramShell flightShell(FlightProgram& program) {
  ProgramShell shell;
  // The flight analysis settings (COMPANY record 3) are read with the other
  // company settings by the start-up.
  shell.startup.crewProgram = false;
  shell.startup.signOn = step(program, &FlightRoutines::securitySignOn);
  shell.windowStoreLimit = kWindowStoreLimit;
  shell.helpFile = "TAVO.HLP";
  shell.helpFileNumber = kHelpFileNumber;
  shell.afterHelp = step(program, &FlightRoutines::callsSignOn);
  shell.buildMenu = buildFlightMenu;
  shell.statusLine = [&program](Context& ctx) { SHOWSTAT(ctx, program); };
  shell.opening = [&program](Context& ctx) { SHOWTITLE(ctx, program); };
  for (const FlightChoice& choice : kFlightChoices) {
    shell.choices.push_back({choice.code, [&program, choice](Context& ctx) {
                               if (choice.analysisMode != 0) program.analysisMode = choice.analysisMode;
                               const FlightRoutine& routine = program.routines.*choice.routine;
                               if (routine) routine(ctx, program);
                             }});
  }
  shell.choices.push_back({kDosCommand, [](Context& ctx) { DOSCOMMAND(ctx); }});
  // Any other item of menus 1-3 returns to the menu; "Exit.Program", F10 and
  // Esc on the bar leave.
  shell.otherChoice = [](Context&, int code) {
    const int menu = menuOf(code);
    return menu >= 1 && menu <= 3 ? AfterChoice::kMenu : AfterChoice::kLeave;
  };
  shell.leaving = step(program, &FlightRoutines::callsSignOff);
  return shell;
}

void buildFlightMenu(PulldownMenu& menu) {
  menu.text = {};
  menu.programTitle = "FLIGHT ANALYSIS Ver 5.02";
  menu.title(1) = "Flight.Analysis";
  menu.item(1, 1) = "Trip Profiles";
  menu.item(1, 2) = "Take Off Distances";
  menu.item(1, 3) = "Maximum Range Profiles";
  menu.item(1, 4) = "Weight Limitations for Takeoff";
  menu.item(1, 5) = "Great Circle Calculations";
  menu.title(2) = "Database.Access";
  menu.item(2, 1) = "Aircraft Database";
  menu.item(2, 2) = "Airport Database";
  menu.title(3) = "System.Options";
  menu.item(3, 1) = "System Control";
  menu.item(3, 2) = "Execute DOS Command";
  menu.title(4) = "Exit.Program";
}

void TITLEBOX(Context& ctx, int row) {
  const uint8_t text = ctx.colours.attr(1), frame = ctx.colours.attr(9);
  DRAWBOX(ctx, box::kSaveDraw, {row, 14, row + 5, 65},
          {.fill = box::kFillBlank, .attr = frame, .frame = box::kFrameSingle, .titleCol = 2});
  WRITEAT(ctx, row + 1, 15, text, padded(std::string(16, ' ') + "TAVO SYSTEMS GROUP", 50));
  WRITEAT(ctx, row + 2, 15, frame, std::string(21, ' ') + "T A V O" + std::string(22, ' '));
  WRITEAT(ctx, row + 3, 22, text, " THE FLIGHT PROFILE ANALYSIS PROGRAM ");
  WRITEAT(ctx, row + 4, 15, text, padded(" Version 5.02", 50));
}

void SHOWTITLE(Context& ctx, FlightProgram& program) {
  TITLEBOX(ctx, 6);
  SHOWSTAT(ctx, program);
}

void SHOWSTAT(Context& ctx, FlightProgram& program) {
  if (program.statusShown) return;
  if (ctx.config.hasSwitch("MEMTEST")) {
    SHOWMEMORY(ctx, true);
  } else {
    showNetworkStatus(ctx);
    SHOWMEMORY(ctx, false);
  }
  program.statusShown = true;
}

void paintFlightFrame(Context& ctx, int bottom, int titleCol, std::string_view title) {
  BOXDOUBLE(ctx, 1, 1, bottom, 80, ctx.colours.attr(16));
  WRITEAT(ctx, 1, 3, ctx.colours.attr(11), " Flight Analysis ");
  WRITEAT(ctx, 1, titleCol, ctx.colours.attr(11), title);
}

void ANALYSISFRAME(Context& ctx, const FlightProgram& program) {
  CLEARSCREEN(ctx);
  if (program.selection % 100 == 3)
    paintFlightFrame(ctx, 23, 56, " Maximum Range Profiles ");
  else
    paintFlightFrame(ctx, 23, 64, " Trip Profiles ");
}

int runTavoflap(Context& ctx, FlightProgram& program, int argc, const char* const* argv,
                std::string* farewell) {
  return runProgram(ctx, program, flightShell(program), argc, argv, farewell);
}

}  // namespace tavo
