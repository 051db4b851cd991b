// The shell both programs run in: the start-up they share, the menu loop that
// hands every selection code to what the program's dispatch table names, and
// every way a run ends.
//
// A program is a ProgramShell (its start-up steps, its menu bar and status
// lines, its dispatch table) and its screens. runProgram runs it:
//   start-up   STARTUP (configuration, colour scheme, security sign-on, key
//              file), the program's own first steps, the window store, the
//              help library, the program's further steps, the menu table;
//   menu loop  clear the screen, the clock on the menu bar, form number 0 and
//              an empty field table, the pull-down menu (or the selection
//              handed over to run once without it), then the choice: the
//              routine its code names in the dispatch table, or for a code
//              the table does not hold what the program's otherChoice says
//              (without one: leave);
//   leaving    the program's leaving step, the key file closed, a cleared
//              screen with the cursor shown, exit status 0.
// A file error that no recovery handler took goes to the fatal-error screen;
// a ProgramEnd (thrown by the fatal-error screen, the sign-on, a routine)
// ends the run with its status and its farewell for the normal screen.
//
// ProgramState is the part of a program's working storage the shell keeps;
// each program's state (FlightProgram, ...) is one, with its own storage
// beside it (trip tables, table slots, ...). runOnTerminal puts a program on
// the real terminal and gives the terminal back however the run ends.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/pulldown.h"
#include "toolkit/startup.h"

namespace tavo {

class Clock;
struct Context;

struct ProgramState {
  // 100 x menu + item of the last choice; the menu reopens on it.
  int selection = 0;
  // Set when `selection` was handed over by another program: the menu loop
  // runs it once without showing the menu.
  bool pendingSelection = false;
  // Set once the status lines are written on this visit of the menu screen.
  bool statusShown = false;
  // The form the entry screens have current (0 on the menu screen), as the
  // form hooks test it.
  int formNumber = 0;
  PulldownMenu menu;
};

// What the menu loop does after a choice.
enum class AfterChoice { kMenu, kLeave };

// One line of a dispatch table: a selection code and what it runs.
struct MenuChoice {
  int code;
  std::function<void(Context&)> run;
};

struct ProgramShell {
  StartupOptions startup;        // the crew program flag, the security sign-on
  int windowStoreLimit = 10000;  // bytes of saved windows at the most
  std::string helpFile = "TAVO.HLP";
  int helpFileNumber = file_number::kHelpLibrary;
  // The program's own start-up steps: right after the configuration, and
  // after the window store and the help library. Any may be empty.
  std::function<void(Context&)> afterConfiguration;
  std::function<void(Context&)> afterHelp;
  // Fills the menu table and the bar title.
  std::function<void(PulldownMenu&)> buildMenu;
  // The menu bar's hooks: the status lines before every redraw, and the
  // opening routine of a first entry (which leaves one saved window).
  std::function<void(Context&)> statusLine;
  std::function<void(Context&)> opening;
  // The dispatch table, and what a code it does not hold does (empty: leave).
  std::vector<MenuChoice> choices;
  std::function<AfterChoice(Context&, int code)> otherChoice;
  // Run first when the user leaves (workstation calls sign-off).
  std::function<void(Context&)> leaving;
};

// The menu and item numbers of a selection code: menu = code / 100 rounded to
// the nearest integer, item = code modulo 100 with the code's sign (the Esc
// code -1 gives menu 0, item -1).
int menuOf(int code);
int itemOf(int code);

// Runs the program. argv as main gets it (argv[0] the program). Answers the
// exit status (0 when the user leaves the menu bar); farewell receives what
// an ended program leaves for the normal screen.
int runProgram(Context& ctx, ProgramState& state, const ProgramShell& shell, int argc,
               const char* const* argv, std::string* farewell = nullptr);

// Opens the terminal, makes the program's context on it with the system
// clock, runs `run` and gives the terminal back on every way out; then prints
// the farewell on the normal screen, and an error that no screen answered on
// the error output. Without a terminal: the reason on the error output and
// status 1. programName starts those lines.
int runOnTerminal(std::string_view programName,
                  const std::function<int(Context& ctx, std::string* farewell)>& run);
// The same with the program's context on another clock.
int runOnTerminal(std::string_view programName, Clock& clock,
                  const std::function<int(Context& ctx, std::string* farewell)>& run);

// The network and security status lines of the menu screens: "Network
// Status:" on row 20 and "Security Status:" on row 21 from column 40 (colour
// entry 10), "ON" or "OFF" after them (entry 17).
void showNetworkStatus(Context& ctx);

}  // namespace tavo
