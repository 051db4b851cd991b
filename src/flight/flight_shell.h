// The flight analysis program's shell: its dispatch table (the menu bar
// "FLIGHT ANALYSIS Ver 5.02" and the routine behind each choice) on the
// shared program shell (toolkit/program_shell.h), the title box and status
// lines the menu bar shows, and the frame all trip analysis screens share.
//
// FlightProgram is the program's working storage for the whole run: the
// shell's state (the selection code that reopens the menu where the user
// left it, the status-shown flag, the form number, the menu table), the
// analysis mode letter, the trip leg and aircraft tables, the per-leg screen
// memory of the trip screen, the table slots, and the routines of the
// program's screens. A screen whose routine is not installed returns
// straight to the menu; installFlightScreens (flight/flight_screens.h)
// installs them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/performance_file.h"
#include "engine/trip.h"
#include "flight/flight_screens.h"
#include "tables/table.h"
#include "toolkit/program_shell.h"
#include "toolkit/pulldown.h"

namespace tavo {

struct Context;
struct FlightProgram;

// Trip screen memory: text and value of each trip screen field (1-14) for
// each leg (1-20).
struct LegScreenMemory {
  std::array<std::array<std::string, kMaxLegs + 1>, 21> text{};
  std::array<std::array<float, kMaxLegs + 1>, 21> value{};
};

// An airport field of the trip screen as it stood: its text and the
// airport's coordinates (degrees, north and west positive).
struct TripPoint {
  std::string text;
  float latitude = 0;
  float longitude = 0;
};

// A screen behind a menu choice.
using FlightRoutine = std::function<void(Context&, FlightProgram&)>;

// The routines behind the menu choices and the start-up steps of other
// modules. Any may be left empty.
struct FlightRoutines {
  // Trip analysis (trip screen, then aircraft screens); the mode letter in
  // FlightProgram::analysisMode tells trip profiles from maximum range.
  FlightRoutine tripAnalysis;
  FlightRoutine takeoffDistances;
  FlightRoutine weightLimitations;
  FlightRoutine greatCircle;
  FlightRoutine aircraftDatabase;
  FlightRoutine airportDatabase;
  FlightRoutine systemControl;
  // The security sign-on, run by the start-up after the colour scheme.
  std::function<void(Context&)> securitySignOn;
  // Workstation calls: sign on at start, sign off when leaving.
  std::function<void(Context&)> callsSignOn;
  std::function<void(Context&)> callsSignOff;
};

// The selection code starts at 0, which opens the bar with all menus closed
// and the title box.
struct FlightProgram : ProgramState {
  // "M" maximum range profiles; for trip profiles the report format "A", "B" or "C".
  char analysisMode = 'C';

  TripTables trip;
  LegScreenMemory legMemory;
  // The destination of the last leg whose form ended, carried into the next
  // leg's blank departure.
  TripPoint previousDestination;
  // The performance data files of the selected aircraft 1-5, read when each
  // was chosen (and kept open as files 6-10 while it is selected); each
  // aircraft entry of the trip tables points at its own.
  std::array<PerformanceData, kMaxAircraft> performance;
  // Records of PRAPFL.DAT that the last computation wrote, from which a
  // change of the report format rebuilds the report.
  int resultsRecordCount = 0;
  // The last choices of the results menu and the report format menu, where
  // they open next time.
  int resultsChoice = 0;
  int formatChoice = 0;

  // The program's table slots 0-4, lent to a screen for its visit.
  TableSlots tableSlots{false};
  FlightRoutines routines;
};

// Runs the program on the program shell (runProgram): start-up, the menu
// loop, leaving. Answers the exit status; farewell receives what an ended
// program leaves for the normal screen.
int runTavoflap(Context& ctx, FlightProgram& program, int argc, const char* const* argv,
                std::string* farewell = nullptr);

// The program's shell: its start-up steps, menu bar, hooks and dispatch
// table, over the program's state and routines as they are when it runs.
ProgramShell flightShell(FlightProgram& program);

// The menu table and the bar title.
void buildFlightMenu(PulldownMenu& menu);

// The menu screen's two hooks: the title box and status lines on the first
// menu screen of a run, the status lines once per visit.
void SHOWTITLE(Context& ctx, FlightProgram& program);
void SHOWSTAT(Context& ctx, FlightProgram& program);

// The title box at row R, saved on the window stack.
void TITLEBOX(Context& ctx, int row);

// The double frame of the flight screens, rows 1 to bottom, with " Flight
// Analysis " and the screen's own title at titleCol in its top line.
void paintFlightFrame(Context& ctx, int bottom, int titleCol, std::string_view title);

// The frame of the trip analysis screens (rows 1-23) on a clear screen.
void ANALYSISFRAME(Context& ctx, const FlightProgram& program);

}  // namespace tavo
