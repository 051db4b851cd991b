// Winds aloft model.
//
// Gives a leg's default winds aloft, the along-track wind component in knots
// (positive for a tailwind), from a built-in wind climatology: the departure
// position picks one of 34 geographic regions (region 0 outside them all),
// whose winter and summer mean winds are resolved along the course, reduced
// by a probability margin (none for 50% probability winds, 1.04 standard
// deviations for 85%), blended by the day of the year and scaled by flight
// level and trip length. The region and wind tables are constant data; the
// module keeps no state.
#pragma once

namespace tavo {

// The region (1-34) whose box holds the position, the first in table order;
// 0 when none does. Latitude positive north, longitude positive west.
int REGION(float latitude, float longitude);

// The wind component in knots for a leg departing at (latitude, longitude)
// on the given great circle course (degrees true), at the flight level
// (hundreds of feet), on the date number YYMMDD (only month and day count),
// over the leg distance (nautical miles). probability is 50 for 50%
// probability winds, any other value for 85%.
float WINDS(float latitude, float longitude, float course, float flightLevel, float dateNumber,
            float distance, float probability);

}  // namespace tavo
