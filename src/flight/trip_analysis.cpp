#include "flight/trip_analysis.h"

#include "flight/aircraft_screen.h"
#include "flight/flight_shell.h"
#include "flight/results_menu.h"
#include "flight/takeoff_aircraft.h"
#include "flight/trip_screen.h"
#include "tables/table_window.h"
#include "toolkit/context.h"
#include "toolkit/screen_guard.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

enum class Step { kTrip, kSelection, kData, kResults };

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

}  // namespace

void tripAnalysisScreen(Context& ctx, FlightProgram& program) {
  ScreenGuard guard(ctx, program);
  // F2 on an airport field opens the airport list of look-up slot 0.
  installFormLookups(ctx, program.tableSlots);
  for (;;) {
    startAnalysis(ctx, program);
    Step step = Step::kTrip;
    for (bool another = false; !another;) {
      switch (step) {
        case Step::kTrip:
          if (tripDataScreen(ctx, program) == TripScreenEnd::kMainMenu) return;
          step = Step::kSelection;
          break;
        case Step::kSelection:
          switch (aircraftSelectionScreen(ctx, program)) {
            case SelectionEnd::kTripScreen: step = Step::kTrip; break;
            case SelectionEnd::kDataScreen: step = Step::kData; break;
            case SelectionEnd::kMainMenu: return;
          }
          break;
        case Step::kData:
          switch (aircraftDataScreen(ctx, program)) {
            case DataScreenEnd::kSelection: step = Step::kSelection; break;
            case DataScreenEnd::kCompute: step = Step::kResults; break;
            case DataScreenEnd::kMainMenu: return;
          }
          break;
        case Step::kResults:
          switch (computeAndReview(ctx, program)) {
            case ResultsEnd::kCorrect: step = Step::kTrip; break;
            case ResultsEnd::kDataScreen: step = Step::kData; break;
            case ResultsEnd::kAnother: another = true; break;
            case ResultsEnd::kMainMenu: return;
          }
          break;
      }
    }
  }
}

}  // namespace tavo
