// The "TRIP DATA SELECTION" screen, the first screen of a trip analysis: the
// user describes a trip of up to 20 legs, one leg at a time, four legs side by
// side as columns of one form (form 3). Leg 5 and later are edited in the
// rightmost column, the window showing the three legs before.
//
// While the user types, the screen fills in defaults: from the airport file
// the departure's elevation, longest runway and ISA temperature; the leg
// distance (great circle plus the mileage addition), a flight level by
// direction and distance, and the wind component at that level from the
// winds aloft model. A leg's fields go into the per-leg screen memory and its
// row of the trip leg table when its form ends with F1, F3, F4 or another
// storing key; F10 leaves for the menu and drops only the current leg's
// edits. In maximum range mode the destination, distance and tanker fields
// are not asked for.
//
// The screen keeps nothing of its own: the memory, the trip leg table, the
// legs count and the remembered previous destination are the program's. The
// airport file is open in look-up slot 0 while the screen runs.
#pragma once

namespace tavo {

struct Context;
struct FlightProgram;

// How the trip screen was left.
enum class TripScreenEnd {
  kAircraft,  // F4 or another function key: on to the aircraft selection
  kMainMenu,  // F10
};

// Runs the screen from its drawing step on leg 1. The analysis mode letter
// ("M": maximum range) says which fields are asked for.
TripScreenEnd tripDataScreen(Context& ctx, FlightProgram& program);

// Empties the per-leg screen memory of legs 1-20 and the trip leg table and
// sets the legs count to 0 (the results menu's "Calculate another profile"
// and "Return to Main Menu").
void clearTripMemory(FlightProgram& program);

// Direction of a leg: westbound when the departure lies east of the
// destination (longitudes positive west), or on the same meridian when it
// lies north of it (a leg flown due south).
bool westbound(float departureLatitude, float departureLongitude, float destinationLatitude,
               float destinationLongitude);

// The default flight level of a leg: westbound 310 / 350 / 390, eastbound
// 330 / 370 / 410 for a distance below 100 NM / below 200 NM / 200 NM or more.
int defaultFlightLevel(float distance, bool westbound);

}  // namespace tavo
