// A headless console on a simulated clock, for tests of key timing: waiting
// for input lets the clock run on by the time waited, and keys can be set to
// arrive once the clock reaches a given time of day. A wait that goes on past
// the limit (a program waiting for a key nobody will type) throws.
#pragma once

#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/headless_console.h"

namespace tavo {

class TimedConsole : public HeadlessConsole {
 public:
  TimedConsole(FixedClock& clock, double waitLimitSeconds) : clock_(clock), waitLimit_(waitLimitSeconds) {}

  void waitForInput(int timeoutMs) override {
    clock_.advance(static_cast<float>(timeoutMs) / 1000.0f);
    waited_ += timeoutMs / 1000.0;
    if (waited_ > waitLimit_) throw std::runtime_error("a wait for a key that nobody types");
  }
  // A timed key that is due comes first, then the queued keys.
  KeyWord pollKey() override {
    if (!timed_.empty() && clock_.secondsSinceMidnight() >= timed_.front().first) {
      KeyWord k = timed_.front().second;
      timed_.erase(timed_.begin());
      return k;
    }
    return HeadlessConsole::pollKey();
  }
  // A key that arrives once the clock has reached the given time of day.
  void keyAt(float seconds, KeyWord key) { timed_.emplace_back(seconds, key); }
  // Seconds waited in all.
  double waited() const { return waited_; }

 private:
  FixedClock& clock_;
  double waitLimit_;
  std::vector<std::pair<float, KeyWord>> timed_;
  double waited_ = 0;
};

}  // namespace tavo
