// The flight program's "Weight Limitations for Takeoff" screen: for an
// aircraft with flight analysis data, a departure airport of the airport
// file (its elevation and longest runway) and an ambient temperature, the
// screen finds the heaviest takeoff weight that both the climb-limit charts
// and the runway allow (the weight search of engine/weight_limit.h) and shows
// it, cut down to whole tens of pounds, with the takeoff distance and flap
// setting at that weight. Calculations repeat until F10.
//
// Look-up slot 0 holds the aircraft file while the aircraft list runs and
// the airport file while data is entered. The screen keeps nothing after it
// returns: both files are closed, and the program's field table and form
// number are given back as they were.
#pragma once

namespace tavo {

struct Context;
struct FlightProgram;

// Selection code 104.
void weightLimitationsScreen(Context& ctx, FlightProgram& program);

}  // namespace tavo
