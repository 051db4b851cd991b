// CREWADM, the crew administrative times screen ("Crew Admin Times"): the
// crewmembers of the CREW table in a pick list above a month grid (six
// weeks, Sunday to Saturday) of the highlighted crewmember's administrative
// hours, the entry of the hours of any day of the grid, and the choice of
// the month (F3).
//
// The hours live in the crewmember's administrative-times file, ID + ".adm"
// (crew/admin_times.h: OPENADM, READADM, WRITEADM): one file per crewmember
// from 1 January 1987 on, read and written as the 42-day block of a grid.
// Nothing is written until F1 in the times form; the file is reopened
// whenever the highlight moves, so that a month saved on another
// workstation shows.
//
// A month is typed as MM/YY; the two-digit year is read as the dates of
// the system read it (80-99 as 1980-1999, 00-79 as 2000-2079), so months
// from 2000 on can be chosen. A month before January 1987 (the files' first
// day) is refused, and the days of January 1987's grid before the first day
// cannot be entered.
#pragma once

namespace tavo {

struct Context;
struct CrewProgram;

// Selection code 302.
void CREWADM(Context& ctx, CrewProgram& program);

}  // namespace tavo
