// tavoflap, the flight analysis program: its state with its screens
// installed, run on the terminal by the program shell.
#include <memory>
#include <string>

#include "flight/flight_screens.h"
#include "flight/flight_shell.h"
#include "toolkit/program_shell.h"

int main(int argc, char** argv) {
  auto program = std::make_unique<tavo::FlightProgram>();
  tavo::installFlightScreens(*program);
  return tavo::runOnTerminal("tavoflap", [&](tavo::Context& ctx, std::string* farewell) {
    return tavo::runTavoflap(ctx, *program, argc, argv, farewell);
  });
}
