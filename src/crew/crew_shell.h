// The crewmember logbook program's shell: its dispatch table (the menu bar
// "CREWMEMBER LOGBOOK Ver 5.17", six menus, and what each selection code
// runs) on the shared program shell (toolkit/program_shell.h), its start-up
// steps, the status lines of its menu screen, the hand-over of a choice to a
// sibling program (RUNPROG); Alt-F1 on every screen runs ACFTLOG
// (crew/aircraft_log_list.h).
//
// Start-up, in order: the shared configuration and colour scheme (with the
// security sign-on); the selection handed over in TAVOCREW.PRM, read and the
// file deleted; the workstation's sign-on for calls; the window store and
// the help library; the three reference tables the crew screens and reports
// address, open for the whole run (AIRCRAFT in slot 1, ATYPES in slot 3,
// CREW in slot 4); the menu table. A selection handed over (1-699) runs once
// before the menu is first shown; otherwise the menu opens on "Crew
// Information" (301).
//
// The crew functions run here (crew information, administrative times, the
// six crew reports) and "Execute DOS Command"; every other choice belongs to
// a sibling program: the operational reports (menu 4 and "Setup Reports")
// to TAVOREPT, the rest (logsheets, the other databases, system options, and
// Esc on the menu bar) to TAVOFLOG. A hand-over needs the signed-on user's
// right to start that program (always granted with security off), writes
// the code into the program's parameter file and starts the program in place
// of this one; when the program cannot be found the user stays here.
//
// CrewProgram is the program's working storage for the whole run: the
// shell's state, the table slots, and the routines of the program's screens
// and of the program start. A routine that is not installed returns straight
// to the menu; installCrewScreens (crew/crew_screens.h) installs them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tables/table.h"
#include "toolkit/program_shell.h"
#include "toolkit/pulldown.h"

namespace tavo {

struct Context;
struct CrewProgram;

// A screen behind a menu choice.
using CrewRoutine = std::function<void(Context&, CrewProgram&)>;

struct CrewRoutines {
  CrewRoutine crewInformation;         // 202 "Crew Database", 301 "Crew Information"
  CrewRoutine adminTimes;              // 302 "Crew Admin Times"
  CrewRoutine crewDataReport;          // 303
  CrewRoutine logbookReport;           // 304
  CrewRoutine timeInAircraftReport;    // 305
  CrewRoutine dutyTimeReport;          // 306
  CrewRoutine insuranceReport;         // 307
  CrewRoutine recentExperienceReport;  // 308
  // The log text of the aircraft chosen in the Alt-F1 list (its identifier
  // trimmed), opened in the report editor.
  std::function<void(Context&, CrewProgram&, const std::string& aircraft)> aircraftLogEditor;
  // The security sign-on, run by the start-up after the colour scheme.
  std::function<void(Context&)> securitySignOn;
  // Workstation calls: sign on at start, sign off when leaving.
  std::function<void(Context&)> callsSignOn;
  std::function<void(Context&)> callsSignOff;
  // Finding a sibling program's executable by its name ("tavoflog"), and
  // starting it in place of this program; the start returns only when it
  // failed. Empty: programs are found and started as program_launch.h does.
  std::function<std::optional<std::string>(std::string_view name)> findProgram;
  std::function<void(Context&, CrewProgram&, const std::string& path)> startProgram;
};

// Table slots and file numbers of the reference tables open for the run.
namespace crew_tables {
constexpr int kAircraftSlot = 1;
constexpr int kAircraftTypesSlot = 3;
constexpr int kCrewSlot = 4;
constexpr int kAircraftFile = 31;
constexpr int kAircraftTypesFile = 33;
constexpr int kCrewFile = 34;
constexpr int kCrewIndexFile = 35;
}  // namespace crew_tables

// File numbers of the program's own files.
constexpr int kParameterFileNumber = 20;
constexpr int kCrewHelpFileNumber = 14;

struct CrewProgram : ProgramState {
  // The menu opens on "Crew Information" until the user chooses.
  CrewProgram() { selection = 301; }

  TableSlots tableSlots{true};
  // Set while the Alt-F1 aircraft list is open: a second Alt-F1 does nothing.
  bool aircraftListOpen = false;
  // The row of the report status window's last progress line (0 before the
  // first): later runs go on below it.
  int statusLineRow = 0;
  CrewRoutines routines;
};

// The sibling programs a choice is handed over to.
struct SiblingProgram {
  const char* name;     // "TAVOFLOG": the parameter file's name, the executable's
  int right;            // the access right that lets the user start it
  const char* loading;  // shown while it starts
};
extern const SiblingProgram kRecordkeepingProgram;  // TAVOFLOG
extern const SiblingProgram kReportsProgram;        // TAVOREPT

// Runs the program on the program shell (runProgram). Answers the exit
// status; farewell receives what an ended program leaves for the normal
// screen.
int runTavocrew(Context& ctx, CrewProgram& program, int argc, const char* const* argv,
                std::string* farewell = nullptr);

// The program's shell: start-up steps, menu bar, hooks and dispatch table.
ProgramShell crewShell(CrewProgram& program);

// The menu table and the bar title.
void buildCrewMenu(PulldownMenu& menu);

// The sibling program a code is handed over to: TAVOREPT for 401-409 and
// 502, TAVOFLOG for every other code that is not the program's own (the
// crew functions 202 and 301-308, 509, 0 and menu 6 are its own: nothing).
const SiblingProgram* siblingFor(int code);

// The status lines of the menu screen: row 25 cleared on every call; once a
// visit the network and security status (with MEMTEST on the command line:
// the memory and disk figures instead).
void SHOWSTAT(Context& ctx, CrewProgram& program);

// Hands the code over to the sibling program: "Access Denied" on row 24
// when the user lacks its right (nothing written), else RUNPROG. Returns
// when the user stays in this program.
void handOver(Context& ctx, CrewProgram& program, const SiblingProgram& sibling, int code);

// Writes the code into the program's parameter file and starts the program
// in place of this one; returns only when it is not available (after the
// "Program Not Available!!" window).
void RUNPROG(Context& ctx, CrewProgram& program, const SiblingProgram& sibling, int code);

// Opens the reference tables of the run in their slots (also after a failed
// program start closed every file).
void openCrewTables(Context& ctx, CrewProgram& program);

}  // namespace tavo
