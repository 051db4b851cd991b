// CREWINFO, the crew information screen ("Crew Information" and "Crew
// Database"): the crewmembers of the CREW table in a pick list on the left,
// the highlighted crewmember's details beside it on one of three detail
// screens (Ops 103, Personal 104, Member Times 105), and the adding,
// revising and deleting of crewmembers.
//
// The details fill the whole 600-byte CREW record (crew/crew_record.h); the
// member times (the crewmember's balances by aircraft type) are the
// crewmember's member-times file, ID + "TYP2.DAT". An add or revision
// (EDITCREW) edits the record's fields screen by screen and the member times
// in a working copy; F1 on the Member Times screen saves both: the working
// copy replaces the member-times file (written beside it and renamed), then
// the table editor writes the record in name order and keeps the index, with
// the key checked again under the table's write lock. F10 on any screen
// drops the edit: nothing is written. The current-totals date is shown but
// never written, bytes 245-250 and 576-599 keep what they held, and byte 600
// becomes 0xFF.
//
// A crewmember ID names the crewmember's files, so an ID that cannot stand
// as a file name inside the data folder ("/", "\", "..", a control
// character) is refused when typed, and a record that holds one shows no
// member times and cannot be revised.
//
// The hooks of the form and table engines (SHOWCREW on the pick list,
// CHECKKEY on the ID field, SETDESC after an aircraft type is chosen with F2)
// act on the screen numbers 103-105 and 112 (a member-times row in the form)
// that the screen keeps in the program's form number.
#pragma once

namespace tavo {

struct Context;
struct CrewProgram;

// Selection codes 202 and 301.
void CREWINFO(Context& ctx, CrewProgram& program);

}  // namespace tavo
