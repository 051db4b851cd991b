// A trip analysis from the menu ("Trip Profiles" or "Maximum Range
// Profiles"): its introduction screen, then the trip screen, the aircraft
// selection, the aircraft data screen, the computation and the results menu,
// going back and forth between them as the user asks, until the user returns
// to the main menu. "Calculate another profile" starts a new analysis of the
// same kind with an empty trip and no aircraft.
//
// The program's field table and form number are given back when the analysis
// ends; the trip, the aircraft and their open performance files stay with the
// program (FlightProgram).
#pragma once

namespace tavo {

struct Context;
struct FlightProgram;

// Selection codes 101 and 103: the menu item of the program's selection
// code says which analysis (3: maximum range profiles).
void tripAnalysisScreen(Context& ctx, FlightProgram& program);

}  // namespace tavo
