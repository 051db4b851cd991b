// The flight program's "Takeoff Distances" screen: the user picks an aircraft
// with flight analysis data from the aircraft file, types a takeoff weight, a
// field elevation, an ambient temperature (in the unit of the flight
// settings) and optionally a flap setting, and the screen shows the takeoff
// distance from the aircraft's takeoff charts (cut down to a multiple of 5
// feet), the flap setting used, and the speed increase the charts call for
// or the reason no distance can be given. Calculations repeat for the same
// or another aircraft until F10.
//
// The screen keeps nothing after it returns: the aircraft file is open for
// the visit, and the program's field table and form number are given back as
// they were.
#pragma once

namespace tavo {

struct Context;
struct FlightProgram;

// Selection code 102.
void takeoffDistancesScreen(Context& ctx, FlightProgram& program);

}  // namespace tavo
