// Inputs found by fuzzing the date and time entry checks.
#include "common/dates.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

// Decimal hours whose fraction rounds up to the next whole hour: the check
// refuses hours above 23 before the fraction is added, and the rounding to
// whole minutes then carries 23.996 to 24:00, a time of day that does not
// exist: refused, as 24:00 itself is.
TEST(FuzzFoundDates, DecimalHoursNeverRoundToTwentyFour) {
  for (const char* input : {"23.996", "23.9999", "23.99999999"}) {
    TimeEntry t = TIMESTR(input);
    EXPECT_NE(t.status, 0) << input;
    EXPECT_NE(t.text, "24:00") << input;
  }
  // The last minute of the day stays.
  TimeEntry last = TIMESTR("23.99");
  EXPECT_EQ(last.status, 0);
  EXPECT_EQ(last.text, "23:59");
}

}  // namespace
}  // namespace tavo
