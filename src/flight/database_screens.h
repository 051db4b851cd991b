// The flight program's database screens: "Aircraft Database" (AIRCRAFT.DAT)
// and "Airport Database" (AIRPORTS.DAT with its key index). Each shows the
// table as a pick list beside a record form that previews the highlighted
// record; F3 adds and F5 revises through the record form (form 99 for
// aircraft, 102 for airports) with its field checks, F4 deletes, and the table
// editor writes every change in sort order (keeping the airport index).
//
// The screens keep nothing after they return: the tables they open, the
// choice lists and the kept key of the highlighted record live for one visit,
// and the program's field table is given back as it was.
#pragma once

namespace tavo {

struct Context;
struct FlightProgram;

// Selection code 201.
void aircraftDatabaseScreen(Context& ctx, FlightProgram& program);
// Selection code 202.
void airportDatabaseScreen(Context& ctx, FlightProgram& program);

}  // namespace tavo
