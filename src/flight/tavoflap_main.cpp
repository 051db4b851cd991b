// tavoflap, the flight analysis program: opens the terminal, runs the
// program on it and gives the terminal back on the way out.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "flight/database_screens.h"
#include "flight/flight_shell.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/terminal_console.h"
#include "toolkit/context.h"

namespace {

// The lines an ended program leaves for the normal screen, one line each: the
// line ends are not code page characters, only the text between them is.
void printFarewell(const std::string& farewell) {
  size_t from = 0;
  while (from < farewell.size()) {
    size_t end = farewell.find('\n', from);
    if (end == std::string::npos) end = farewell.size();
    const std::string line = tavo::cp437ToUtf8(std::string_view(farewell).substr(from, end - from));
    std::fprintf(stdout, "%s\n", line.c_str());
    from = end + 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::unique_ptr<tavo::Console> console = tavo::openTerminalConsole(error);
  if (!console) {
    std::fprintf(stderr, "tavoflap: %s\n", error.c_str());
    return 1;
  }
  tavo::SystemClock clock;
  auto ctx = std::make_unique<tavo::Context>(*console, clock);
  // The exploding opening of boxes takes a fraction of a second on a terminal.
  ctx->video.explodeStepMicros = 5000;
  auto program = std::make_unique<tavo::FlightProgram>();
  tavo::installFlightScreens(*program);
  std::string farewell, failure;
  int status = 1;
  try {
    status = tavo::runTavoflap(*ctx, *program, argc, argv, &farewell);
  } catch (const std::exception& e) {
    // An error no screen answered: the terminal is still given back and the
    // reason goes to the normal screen.
    failure = e.what();
  }
  ctx->files.closeAll();
  ctx.reset();
  console.reset();  // the terminal is restored here
  printFarewell(farewell);
  if (!failure.empty()) std::fprintf(stderr, "tavoflap: %s\n", failure.c_str());
  return status;
}
