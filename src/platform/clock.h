// Time of day and today's date, through one interface that tests can fix.
#pragma once

#include <chrono>

namespace tavo {

struct CalendarDate {
  int year = 0;   // four digits
  int month = 0;  // 1-12
  int day = 0;    // 1-31
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since midnight, as the PC's TIMER gives it (a single, 1/100 s resolution or better).
  virtual float secondsSinceMidnight() const = 0;
  virtual CalendarDate today() const = 0;
};

// The machine's local clock.
class SystemClock : public Clock {
 public:
  float secondsSinceMidnight() const override;
  CalendarDate today() const override;
};

// The machine's clock running `speed` times as fast from the moment it is
// made: the time of day starts at the system's and then moves on by speed
// seconds each second (starting again at 0 after midnight); the date is the
// system's. Tests of recorded pauses run on it, so that a pause of seconds
// passes in a fraction of one.
class ScaledClock : public Clock {
 public:
  explicit ScaledClock(double speed);
  float secondsSinceMidnight() const override;
  CalendarDate today() const override { return system_.today(); }

 private:
  SystemClock system_;
  double speed_;
  double startSeconds_;
  std::chrono::steady_clock::time_point start_;
};

// A clock that tests set by hand.
class FixedClock : public Clock {
 public:
  FixedClock(CalendarDate date, float seconds) : date_(date), seconds_(seconds) {}
  float secondsSinceMidnight() const override { return seconds_; }
  CalendarDate today() const override { return date_; }
  void set(CalendarDate date, float seconds) {
    date_ = date;
    seconds_ = seconds;
  }
  void advance(float seconds) { seconds_ += seconds; }

 private:
  CalendarDate date_;
  float seconds_;
};

}  // namespace tavo
