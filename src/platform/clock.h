// Time of day and today's date, through one interface that tests can fix.
#pragma once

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
