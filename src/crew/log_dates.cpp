/*
 * Makes dates with two-digit years comparable across the century, as full-year numbers or as bytes
 * that sort correctly.
 */
#include "crew/log_dates.h"

#include "common/dates.h"

namespace tavo::crew {

namespace {

constexpr uint8_t kShift = 10;  // "0" + 10 is ":"

bool allDigits(const uint8_t* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i] < '0' || p[i] > '9') return false;
  return true;
}

}  // namespace

int32_t fullDate(int32_t yymmdd) {
  if (yymmdd < 0) return yymmdd;
  return fullYear(yymmdd / 10000) * 10000 + yymmdd % 10000;
}

void sortableDateDigits(uint8_t* p) {
  if (allDigits(p, 6) && p[0] <= '7') p[0] = static_cast<uint8_t>(p[0] + kShift);
}

void restoreDateDigits(uint8_t* p) {
  // An unshifted date starts below ":" and passes unchanged, so restoring twice does no harm.
  if (p[0] >= '0' + kShift && p[0] <= '7' + kShift && allDigits(p + 1, 5))
    p[0] = static_cast<uint8_t>(p[0] - kShift);
}

}  // namespace tavo::crew
