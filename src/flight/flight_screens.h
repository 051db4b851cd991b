// The flight program's screens, installed as the routines behind its menu
// choices (FlightRoutines, flight/flight_shell.h). A new screen is one line
// in installFlightScreens: its routine put in the routine slot of its choice.
#pragma once

namespace tavo {

struct FlightProgram;

// Puts every screen built so far into the program's routines.
void installFlightScreens(FlightProgram& program);

}  // namespace tavo
