#include "flight/trip_analysis.h"

#include "flight/aircraft_screen.h"
#include "flight/flight_shell.h"
#include "flight/results_menu.h"
#include "flight/takeoff_aircraft.h"
#include "flight/trip_screen.h"
#include "browse/table_window.h"
#include "toolkit/context.h"
#include "toolkit/screen_guard.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

// Where the analysis is: on one of its screens, starting anew, or done.
enum class Step { kTrip, kSelection, kData, kResults, kAnother, kMenu };

// A new analysis: its introduction screen, the mode letter, no aircraft.
void startAnalysis(Context& ctx, FlightProgram& program) {
  const bool maxRange = program.selection % 100 == 3;
  program.analysisMode = 'C';
  CURSOROFF(ctx);
  showTakeoffIntroduction(ctx, maxRange ? "TFSCR3.out" : "TFSCR1.out");
  if (maxRange) program.analysisMode = 'M';
  CURSORON(ctx);
  program.trip.aircraftCount = 0;
}

// Runs the screen of the step; answers where the user went from it.
Step run(Context& ctx, FlightProgram& program, Step step) {
  switch (step) {
    case Step::kTrip:
      return tripDataScreen(ctx, program) == TripScreenEnd::kAircraft ? Step::kSelection : Step::kMenu;
    case Step::kSelection:
      switch (aircraftSelectionScreen(ctx, program)) {
        case SelectionEnd::kTripScreen:
          return Step::kTrip;
        case SelectionEnd::kDataScreen:
          return Step::kData;
        case SelectionEnd::kMainMenu:
          return Step::kMenu;
      }
      break;
    case Step::kData:
      switch (aircraftDataScreen(ctx, program)) {
        case DataScreenEnd::kSelection:
          return Step::kSelection;
        case DataScreenEnd::kCompute:
          return Step::kResults;
        case DataScreenEnd::kMainMenu:
          return Step::kMenu;
      }
      break;
    case Step::kResults:
      switch (computeAndReview(ctx, program)) {
        case ResultsEnd::kCorrect:
          return Step::kTrip;
        case ResultsEnd::kDataScreen:
          return Step::kData;
        case ResultsEnd::kAnother:
          return Step::kAnother;
        case ResultsEnd::kMainMenu:
          return Step::kMenu;
      }
      break;
    case Step::kAnother:
    case Step::kMenu:
      break;
  }
  return Step::kMenu;
}

}  // namespace

void tripAnalysisScreen(Context& ctx, FlightProgram& program) {
  ScreenGuard guard(ctx, program);
  // F2 on an airport field opens the airport list of look-up slot 0.
  installFormLookups(ctx, program.tableSlots);
  Step step = Step::kAnother;
  while (step == Step::kAnother) {
    startAnalysis(ctx, program);
    step = Step::kTrip;
    while (step != Step::kMenu && step != Step::kAnother) step = run(ctx, program, step);
  }
}

}  // namespace tavo
