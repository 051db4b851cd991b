#include "flight/flight_screens.h"

#include "flight/database_screens.h"
#include "flight/flapaux.h"
#include "flight/flight_shell.h"
#include "flight/great_circle_screen.h"

namespace tavo {

void installFlightScreens(FlightProgram& program) {
  FlightRoutines& routines = program.routines;
  routines.greatCircle = greatCircleScreen;            // 105
  routines.aircraftDatabase = aircraftDatabaseScreen;  // 201
  routines.airportDatabase = airportDatabaseScreen;    // 202
  routines.systemControl = systemControlScreen;        // 301
}

}  // namespace tavo
