// ACFTLOG, the aircraft list of Alt-F1 on every screen of the crew program:
// the identifiers of the AIRCRAFT table in record order, in a list window at
// row 15, column 1 under the heading " ACFT ". Enter or F2 on an aircraft
// opens its log text (identifier + ".LOG") in the report editor through the
// program's aircraftLogEditor routine; F1, F10 or Esc close the list. An
// identifier that cannot stand as a file name of the data folder opens
// nothing.
#pragma once

namespace tavo {

struct Context;
struct CrewProgram;

// The program's Alt-F routine: acts on Alt-F1 (key code -104) when its list
// is not already open, and ignores every other key code.
void ACFTLOG(Context& ctx, CrewProgram& program, int keyCode);

}  // namespace tavo
