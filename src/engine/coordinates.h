// Airport coordinates and great circle distance.
//
// Airport positions are stored as 8-character texts: a hemisphere letter and
// the number right-aligned with one decimal, degrees, two digits of minutes and
// tenths of a minute ("N 3950.1", "W 8852.1", "W12222.1"). This module turns
// a coordinate text into signed degrees (COORDDEG: positive north and west)
// and gives the great circle distance and initial course between two
// positions (GCDIST); the check of typed coordinates (LATCHECK, LONCHECK),
// which the table editor shares, is in common/coordinate_check.h. It keeps
// no state.
#pragma once

#include <string>
#include <string_view>

#include "common/coordinate_check.h"

namespace tavo {

// A coordinate text in degrees: degrees + minutes / 60 + tenths / 600,
// negative for "S" and "E"; 0 when the text has no hemisphere letter. The
// letter may stand first or last ("3950.1N").
float COORDDEG(std::string_view text);

// Great circle distance (whole nautical miles) and initial true course
// (degrees) from position 1 to position 2, positions in degrees (latitude
// positive north, longitude positive west). Computed in singles by the cosine
// of the central angle, except within a few miles of the departure point or
// of its antipode, where that cosine is too close to 1 or -1: there in doubles,
// so that the same point, or one less than a mile away, is 0 miles (course 0
// for the same point) and the antipode is half the Earth round.
struct GreatCircle {
  float distance = 0;
  float course = 0;
};
GreatCircle GCDIST(float latitude1, float longitude1, float latitude2, float longitude2);

}  // namespace tavo
