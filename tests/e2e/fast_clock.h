// The clock of tavoflap_fast_clock (tests/e2e/fast_clock/), which runs the
// record and playback tests: tavoflap itself on a clock that runs faster
// than the system's, by the speed its first command-line word gives
// ("--clock-speed=N"; without it, kRecordSpeed).
//
// A key file records its pauses on the program's clock. Recording runs at
// kRecordSpeed, so that a pause the test waits (and the delays of the
// terminal around it) stays well inside the bounds the tests check; playback
// runs at kPlaySpeed and so takes a fraction of the recorded time.
#pragma once

#include <chrono>
#include <string>

namespace tavo::e2e {

inline constexpr int kRecordSpeed = 10;
inline constexpr int kPlaySpeed = 20;

// The first command-line word that sets the speed.
inline std::string clockSpeedWord(int speed) {
  return "--clock-speed=" + std::to_string(speed);
}

// A stretch of the program's clock at that speed, as the test waits it.
inline std::chrono::milliseconds onProgramClock(std::chrono::milliseconds programTime, int speed) {
  return programTime / speed;
}

}  // namespace tavo::e2e
