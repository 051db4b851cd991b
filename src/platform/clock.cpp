/*
 * Takes local time and date from the system clock; the scaled clock samples that time once, then
 * advances it by steady-clock time, so later system clock changes don't shift it.
 */
#include "platform/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace tavo {

float SystemClock::secondsSinceMidnight() const {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // tm holds whole seconds only, so the milliseconds come from the same reading.
  auto frac = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) +
         static_cast<float>(frac) / 1000.0f;
}

ScaledClock::ScaledClock(double speed)
    : speed_(speed),
      startSeconds_(system_.secondsSinceMidnight()),
      start_(std::chrono::steady_clock::now()) {}

float ScaledClock::secondsSinceMidnight() const {
  const std::chrono::duration<double> passed = std::chrono::steady_clock::now() - start_;
  // Wraps at midnight: start 86390, speed 10 and 2 s passed make 86410, returned as 10.
  return static_cast<float>(std::fmod(startSeconds_ + passed.count() * speed_, 86400.0));
}

CalendarDate SystemClock::today() const {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace tavo
