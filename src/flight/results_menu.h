// The end of a trip analysis: the profile computation started by F1 on the
// aircraft data screen, with its lines on the screen as they come, the
// report built from its results, and the results menu ("What would you like
// to do?") with the report review, a new profile, corrections, a change of
// the report format and the way back to the main menu.
//
// The computation writes PRAPFL.DAT; the report files FORM1.SEQ and
// FORM2.SEQ are built from it after the computation and again after each
// change of the report format (flight/report_layouts.h). The menus reopen on
// the choice made last (FlightProgram).
#pragma once

#include <string>

namespace tavo {

struct Context;
struct FlightProgram;

enum class ResultsEnd {
  kCorrect,     // "Correct Entered Data for this Profile": the trip screen, data kept
  kAnother,     // "Calculate another profile": a new analysis of the same kind
  kMainMenu,    // "Return to Main Menu"
  kDataScreen,  // the results could not be written: back to the aircraft data screen
};

// What a computation left.
struct TripComputation {
  std::string fileError;  // "" or why PRAPFL.DAT could not be written
  int recordCount = 0;    // records of PRAPFL.DAT
};

// The computation alone: clears the screen and runs FLAPANAL over the legs
// and aircraft of the trip tables, each line it shows going to the next row
// of the screen, and writes PRAPFL.DAT; then beeps and shows "CALCULATIONS
// COMPLETED AT hh:mm:ss." as its last line (unless PRAPFL.DAT could not be
// written). With "DEBUG" on the command line it first asks for the trace
// level; traces (DEBUG, TOD) go to the printer.
TripComputation computeTrip(Context& ctx, FlightProgram& program);

// The computation, a key, the report and the results menu until one of its
// choices leaves it.
ResultsEnd computeAndReview(Context& ctx, FlightProgram& program);

}  // namespace tavo
