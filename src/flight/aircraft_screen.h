// The two aircraft screens of a trip analysis.
//
// "AIRCRAFT SELECTION": the user picks up to five aircraft from the aircraft
// file (the pick list in look-up slot 0); each pick reads the aircraft's
// performance data file (converting one of the older format on the way) and
// keeps it open as file 6-10, and takes the analysis defaults from the
// aircraft record and the performance file. An aircraft without usable
// flight analysis data is refused with a message. F4 removes the last pick;
// the fifth pick goes straight on to the data screen.
//
// "AIRCRAFT DATA SELECTION" (form 4): per aircraft the cruise power setting
// (with its cruise chart's title beside it), basic operating weight, taxi
// fuel and time, reserve fuel and takeoff flap setting, with the possible
// flap settings shown. Fuel is shown in the aircraft's own unit: an aircraft
// whose fuel unit letter is "P" or "G" (US gallons) has it in gallons of 6.0
// pounds and keeps it in pounds.
//
// The selection, the aircraft data and the open performance files are the
// program's (FlightProgram) and persist between the screens of the analysis.
#pragma once

#include <string_view>

namespace tavo {

struct Context;
struct FlightProgram;

enum class SelectionEnd {
  kTripScreen,  // F3
  kDataScreen,  // F1 with an aircraft chosen, or the fifth aircraft chosen
  kMainMenu,    // F10
};

enum class DataScreenEnd {
  kSelection,  // F3
  kCompute,    // F1
  kMainMenu,   // F10
};

SelectionEnd aircraftSelectionScreen(Context& ctx, FlightProgram& program);
DataScreenEnd aircraftDataScreen(Context& ctx, FlightProgram& program);

// The fuel factor of an aircraft record's fuel unit letter: 6.0 pounds per
// unit for "P" and for "G" (US gallons), 1.0 for pounds ("L") and anything else.
float fuelFactor(std::string_view unitLetter);

}  // namespace tavo
