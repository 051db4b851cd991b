// tavocrew, the crewmember logbook program: its state with its screens
// installed, run on the terminal by the program shell.
#include <memory>
#include <string>

#include "crew/crew_screens.h"
#include "crew/crew_shell.h"
#include "toolkit/program_shell.h"

int main(int argc, char** argv) {
  auto program = std::make_unique<tavo::CrewProgram>();
  tavo::installCrewScreens(*program);
  return tavo::runOnTerminal("tavocrew", [&](tavo::Context& ctx, std::string* farewell) {
    return tavo::runTavocrew(ctx, *program, argc, argv, farewell);
  });
}
