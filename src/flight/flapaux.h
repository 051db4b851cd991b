// The flight program's own settings: the miles added to great circle trip
// distances (up to and over 250 NM), 50% probability winds, the temperature
// unit and the default cruise power setting, kept in COMPANY record 3, and
// the "System Control" screen that edits them with the company name of
// record 1.
//
// The settings in memory are those read at program start (the start-up reads
// record 3 with the other company settings through applyFlightSettings, and
// loadFlightSettings reads it again the same way); the screen writes the file
// only, so a saved change governs the flight screens from the next start of
// the program. The module keeps nothing between calls.
#pragma once

#include "engine/coordinates.h"

namespace tavo {

struct Config;
struct Context;
struct FlightProgram;

// Reads COMPANY record 3 into the configuration's flight settings.
void loadFlightSettings(Context& ctx);

// The trip distance between two airports: the great circle distance in whole
// nautical miles plus addMilesShort when it is 250 NM or less, else plus
// addMilesLong; the initial course unchanged.
GreatCircle TRIPDIST(const Config& config, float latitude1, float longitude1, float latitude2,
                     float longitude2);

// Selection code 301: shows the company name and the four settings as the
// file holds them, and writes them back to COMPANY unless the user leaves
// with F10. A temperature unit other than F or C and a power setting other
// than 1, 2 or 3 are refused with a message.
void systemControlScreen(Context& ctx, FlightProgram& program);

}  // namespace tavo
