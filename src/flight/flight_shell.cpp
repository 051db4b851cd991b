#include "flight/flight_shell.h"

#include <cmath>

#include "common/file_table.h"
#include "common/opener.h"
#include "toolkit/colours.h"
#include "toolkit/context.h"
#include "toolkit/dos_command.h"
#include "toolkit/help.h"
#include "toolkit/memory_status.h"
#include "toolkit/startup.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

constexpr int kWindowStoreLimit = 10000;
constexpr int kHelpFileNumber = 14;

std::string padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

void startUp(Context& ctx, FlightProgram& program, int argc, const char* const* argv) {
  // Settings files, command-line switches, ports, colour scheme, key file and
  // security sign-on. The flight analysis settings (COMPANY record 3) are
  // read with the other company settings here.
  StartupOptions options;
  options.crewProgram = false;
  options.signOn = program.routines.securitySignOn;
  STARTUP(ctx, argc, argv, options);

  DRAWBOX(ctx, box::kInit, kWindowStoreLimit, 0, 0, 0, 0, 0, 0, 0, 0, "");
  HELPINIT(ctx, "TAVO.HLP", kHelpFileNumber);
  if (program.routines.callsSignOn) program.routines.callsSignOn(ctx);

  buildFlightMenu(program.menu);
  program.menu.statusLine = [&program](Context& c) { SHOWSTAT(c, program); };
  program.menu.opening = [&program](Context& c) { SHOWTITLE(c, program); };
}

void run(Context& ctx, FlightProgram& program, const std::function<void(Context&, FlightProgram&)>& routine) {
  if (routine) routine(ctx, program);
}

// Acts on one menu choice; false when the choice leaves the program.
bool dispatch(Context& ctx, FlightProgram& program, int menu, int item) {
  FlightRoutines& r = program.routines;
  switch (menu) {
    case 1:
      switch (item) {
        case 1:
          program.analysisMode = 'C';  // each new trip profiles analysis starts with format C
          run(ctx, program, r.tripAnalysis);
          break;
        case 2:
          run(ctx, program, r.takeoffDistances);
          break;
        case 3:
          program.analysisMode = 'M';
          run(ctx, program, r.tripAnalysis);
          break;
        case 4:
          run(ctx, program, r.weightLimitations);
          break;
        case 5:
          run(ctx, program, r.greatCircle);
          break;
        default:
          break;
      }
      return true;
    case 2:
      if (item == 1) run(ctx, program, r.aircraftDatabase);
      if (item == 2) run(ctx, program, r.airportDatabase);
      return true;
    case 3:
      if (item == 1) run(ctx, program, r.systemControl);
      if (item == 2) DOSCOMMAND(ctx);
      return true;
    default:
      return false;  // "Exit.Program", F10 or Esc on the bar
  }
}

void menuLoop(Context& ctx, FlightProgram& program) {
  for (;;) {
    CLEARSCREEN(ctx);
    ctx.keys.clockRow = 1;
    ctx.keys.clockCol = 62;
    ctx.keys.clockAttr = ctx.colours.attr(9);
    program.formNumber = 0;
    for (Field& f : ctx.fields.field) f.value.clear();
    program.statusShown = false;

    PULLDOWN(ctx, program.menu, program.selection);

    ctx.keys.clockRow = 0;
    ctx.keys.clockCol = 0;
    const int code = program.selection;
    const int menu = static_cast<int>(std::nearbyint(code / 100.0));
    const int item = code % 100;  // keeps the sign: -1 gives item -1 with menu 0
    if (!dispatch(ctx, program, menu, item)) return;
  }
}

void leave(Context& ctx, FlightProgram& program) {
  if (program.routines.callsSignOff) program.routines.callsSignOff(ctx);
  closeKeyFile(ctx);
  CLEARSCREEN(ctx);
  CURSORON(ctx);
  ctx.console.present(ctx.screen);
}

}  // namespace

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
  DRAWBOX(ctx, box::kSaveDraw, 1, frame, row, 14, row + 5, 65, 1, 2, 0, "");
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
    const uint8_t label = ctx.colours.attr(10), value = ctx.colours.attr(17);
    WRITEAT(ctx, 20, 40, label, "Network Status: ");
    WRITEAT(ctx, 20, 56, value, ctx.config.networkMode == "N" ? "ON" : "OFF");
    WRITEAT(ctx, 21, 40, label, "Security Status: ");
    WRITEAT(ctx, 21, 57, value, ctx.config.securityMode == "S" ? "ON" : "OFF");
    SHOWMEMORY(ctx, false);
  }
  program.statusShown = true;
}

void ANALYSISFRAME(Context& ctx, const FlightProgram& program) {
  CLEARSCREEN(ctx);
  BOXDOUBLE(ctx, 1, 1, 23, 80, ctx.colours.attr(16));
  const uint8_t title = ctx.colours.attr(11);
  WRITEAT(ctx, 1, 3, title, " Flight Analysis ");
  if (program.selection % 100 == 3)
    WRITEAT(ctx, 1, 56, title, " Maximum Range Profiles ");
  else
    WRITEAT(ctx, 1, 64, title, " Trip Profiles ");
}

int runTavoflap(Context& ctx, FlightProgram& program, int argc, const char* const* argv,
                std::string* farewell) {
  try {
    try {
      startUp(ctx, program, argc, argv);
      menuLoop(ctx, program);
      leave(ctx, program);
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

}  // namespace tavo
