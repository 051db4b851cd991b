// Headless consoles for screen tests, whose keys a test queues beforehand.
//
// KeyedConsole fails a test whose program waits for a key that no test
// pressed: after many reads in a row that find the queue empty, the read
// throws instead of letting the program wait for ever. SnapshotConsole also
// keeps the screen as the user saw it when each key was read, so that a test
// can look at screens and messages that later keys took away again.
// TimedConsole (timed_console.h) runs a simulated clock on for tests of key
// timing.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless_console.h"

namespace tavo::testing_support {

class KeyedConsole : public HeadlessConsole {
 public:
  using HeadlessConsole::HeadlessConsole;
  KeyWord pollKey() override {
    if (pendingKeys() > 0) {
      idle_ = 0;
    } else if (++idle_ > kIdleReads) {
      throw std::runtime_error("waiting for a key nobody presses");
    }
    return HeadlessConsole::pollKey();
  }

 private:
  static constexpr int kIdleReads = 1000;
  int idle_ = 0;
};

class SnapshotConsole : public KeyedConsole {
 public:
  KeyWord pollKey() override {
    if (pendingKeys() > 0) seen.push_back(live ? *live : shown());
    return KeyedConsole::pollKey();
  }
  // Rows 24 and 25 of every screen seen.
  std::string messages() const {
    std::string out;
    for (const TextScreen& s : seen) out += row(s, 24) + "\n" + row(s, 25) + "\n";
    return out;
  }
  // Row 1-25 of a screen as 80 code page 437 characters.
  static std::string row(const TextScreen& s, int r) {
    std::string out;
    for (int c = 1; c <= kScreenCols; ++c) out += static_cast<char>(s.at(r, c).ch);
    return out;
  }
  // The screen of each key read: the program's own screen when live is set,
  // else the one last shown.
  std::vector<TextScreen> seen;
  const TextScreen* live = nullptr;
};

}  // namespace tavo::testing_support
