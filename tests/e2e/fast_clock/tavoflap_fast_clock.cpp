// tavoflap, the flight analysis program, on a clock that runs faster than
// the system's (e2e/fast_clock.h): the same state, screens and shell as the
// real program, for the end-to-end tests of recorded pauses. A first
// command-line word "--clock-speed=N" sets the speed and is not passed on.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "e2e/fast_clock.h"
#include "flight/flight_screens.h"
#include "flight/flight_shell.h"
#include "platform/clock.h"
#include "toolkit/program_shell.h"

int main(int argc, char** argv) {
  constexpr const char* kSpeedWord = "--clock-speed=";
  int speed = tavo::e2e::kRecordSpeed;
  std::vector<const char*> args(argv, argv + argc);
  if (args.size() > 1 && std::strncmp(args[1], kSpeedWord, std::strlen(kSpeedWord)) == 0) {
    speed = std::atoi(args[1] + std::strlen(kSpeedWord));
    args.erase(args.begin() + 1);
  }
  auto program = std::make_unique<tavo::FlightProgram>();
  tavo::installFlightScreens(*program);
  tavo::ScaledClock clock(speed > 0 ? speed : 1);
  return tavo::runOnTerminal("tavoflap", clock, [&](tavo::Context& ctx, std::string* farewell) {
    return tavo::runTavoflap(ctx, *program, static_cast<int>(args.size()), args.data(), farewell);
  });
}
