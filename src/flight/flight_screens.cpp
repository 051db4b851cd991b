#include "flight/flight_screens.h"

#include "comms/calls.h"
#include "common/signon.h"
#include "toolkit/context.h"
#include "toolkit/startup.h"

#include "flight/database_screens.h"
#include "flight/flapaux.h"
#include "flight/flight_shell.h"
#include "flight/great_circle_screen.h"
#include "flight/takeoff_screen.h"
#include "flight/trip_analysis.h"
#include "flight/weight_limit_screen.h"

namespace tavo {

void installFlightScreens(FlightProgram& program) {
  FlightRoutines& routines = program.routines;
  routines.tripAnalysis = tripAnalysisScreen;            // 101, 103
  routines.takeoffDistances = takeoffDistancesScreen;    // 102
  routines.weightLimitations = weightLimitationsScreen;  // 104
  routines.greatCircle = greatCircleScreen;            // 105
  routines.aircraftDatabase = aircraftDatabaseScreen;  // 201
  routines.airportDatabase = airportDatabaseScreen;    // 202
  routines.systemControl = systemControlScreen;        // 301
  // With security on, the signed-on user's workstation and rights are taken
  // from the sign-on block; without a valid block the program ends.
  routines.securitySignOn = [](Context& ctx) {
    ContextPromptIo io(ctx);
    SIGNON(ctx.config, io);
  };
  // Workstation calls: registered at start, signed off when leaving.
  installWorkstationCalls(routines);
}

}  // namespace tavo
