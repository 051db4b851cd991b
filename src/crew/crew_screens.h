// The crew program's screens, installed as the routines behind its menu
// choices (CrewRoutines, crew/crew_shell.h). A new screen is one line in
// installCrewScreens: its routine put in the routine slot of its choice.
#pragma once

namespace tavo {

struct CrewProgram;

// Puts every screen built so far into the program's routines.
void installCrewScreens(CrewProgram& program);

}  // namespace tavo
