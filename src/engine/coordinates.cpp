#include "engine/coordinates.h"

#include <algorithm>
#include <cmath>

#include "common/numbers.h"
#include "platform/text.h"

namespace tavo {

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kMilesPerRadian = 3437.7468f;
constexpr float kHalfPi = 1.570796f;

// Below this many miles from the departure point, or from its antipode, the
// cosine of the central angle in singles is 1 (or -1) to within its rounding,
// and its arc cosine loses the distance (the same airport came out as 1 mile):
// there the central angle is taken from the haversine form in doubles, exact
// to a small fraction of a mile. From here on the cosine form is within half a
// mile, and every other pair keeps the figures the single-precision routine
// always gave.
constexpr double kNearMiles = 5;
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadians = kPi / 180;  // per degree

// The central angle between two positions (degrees, positive north and west)
// by the haversine form.
double haversineAngle(double lat1, double lon1, double lat2, double lon2) {
  const double sinHalfLat = std::sin((lat2 - lat1) * kRadians / 2);
  const double sinHalfLon = std::sin((lon2 - lon1) * kRadians / 2);
  const double h = sinHalfLat * sinHalfLat +
                   std::cos(lat1 * kRadians) * std::cos(lat2 * kRadians) * sinHalfLon * sinHalfLon;
  return 2 * std::asin(std::sqrt(std::clamp(h, 0.0, 1.0)));
}

// The initial true course (0 up to 360) from position 1 towards position 2
// for two positions close together or nearly antipodal, in doubles. From a
// pole every course leads south (north pole) or north (south pole).
float nearCourse(double lat1, double lon1, double lat2, double lon2) {
  const double phi1 = lat1 * kRadians, phi2 = lat2 * kRadians;
  if (std::cos(phi1) < 1e-9) return lat1 > 0 ? 180 : 0;
  // Longitudes are positive west: the destination lies east when its
  // longitude is smaller.
  const double east = (lon1 - lon2) * kRadians;
  const double y = std::sin(east) * std::cos(phi2);
  const double x = std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(east);
  double course = std::atan2(y, x) / kRadians;  // -180 up to 180
  if (course < 0) course += 360;
  if (!(course > 0) || course >= 360) return 0;  // also atan2's -0
  return static_cast<float>(course);
}

}  // namespace

float COORDDEG(std::string_view text) {
  std::string t = trimBlanks(text);
  size_t letter = std::string::npos;
  for (char c : {'N', 'S', 'E', 'W'}) {
    letter = t.find(c);
    if (letter != std::string::npos) break;
  }
  if (letter == std::string::npos) return 0;
  char hemisphere = t[letter];
  std::string s = trimBlanks(t.substr(0, letter) + t.substr(letter + 1));
  size_t dot = s.find('.');
  if (dot != std::string::npos && dot >= 1) {
    // One digit after the point is the tenths of a minute. A text with more
    // ("3950.12", which the latitude check lets through) keeps only the
    // first, as a typed sixth digit is dropped, so that its digits are not
    // shifted into the degrees; a point with none after it means no tenths.
    std::string tenth = s.substr(dot + 1, 1);
    s = s.substr(0, dot) + (tenth.empty() ? "0" : tenth);
  } else {
    s += "0";  // no tenths given
  }
  size_t n = s.size();
  float tenths = 0, minutes = 0, degrees = 0;
  if (n >= 1) tenths = static_cast<float>(textValue(s.substr(n - 1)));
  if (n >= 3) {
    minutes = static_cast<float>(textValue(s.substr(n - 3, 2)));
  } else if (n == 2) {
    minutes = static_cast<float>(textValue(s.substr(0, 1)));
  }
  if (n >= 4) degrees = static_cast<float>(textValue(s.substr(0, n - 3)));
  float value = degrees + minutes / 60 + tenths / 600;
  return hemisphere == 'S' || hemisphere == 'E' ? -value : value;
}

GreatCircle GCDIST(float latitude1, float longitude1, float latitude2, float longitude2) {
  GreatCircle r;
  if (!std::isfinite(latitude1) || !std::isfinite(longitude1) || !std::isfinite(latitude2) ||
      !std::isfinite(longitude2))
    return r;
  // Nearly the same point, or nearly its antipode: the central angle and the
  // course in doubles.
  const double exact = haversineAngle(latitude1, longitude1, latitude2, longitude2);
  if (exact * kMilesPerRadian < kNearMiles || (kPi - exact) * kMilesPerRadian < kNearMiles) {
    r.distance = static_cast<float>(std::floor(exact * kMilesPerRadian));
    // The same point, or the antipode itself, has no course of its own: 0.
    if (exact > 0 && kPi - exact > 1e-9) r.course = nearCourse(latitude1, longitude1, latitude2, longitude2);
    return r;
  }
  float a = (90 - latitude1) / kDegreesPerRadian;
  float b = (90 - latitude2) / kDegreesPerRadian;
  float l1 = longitude1 / kDegreesPerRadian;
  float l2 = longitude2 / kDegreesPerRadian;
  float c = std::cos(a) * std::cos(b) + std::sin(a) * std::sin(b) * std::cos(l1 - l2);
  if (c * c >= 1) return r;  // same point or antipodes
  float d = kHalfPi - std::atan(c / std::sqrt(1 - c * c));
  float sinA = std::sin(a);
  if (std::fabs(sinA) < 1e-6f) {
    // Departure at a pole: every course leads south from the north pole and
    // north from the south pole, and the central angle is the destination's
    // colatitude (or its complement).
    r.course = latitude1 > 0 ? 180 : 0;
  } else {
    float m = (std::cos(b) - std::cos(d) * std::cos(a)) / (sinA * std::sin(d));
    if (!(m * m < 1)) {
      r.course = latitude2 < latitude1 ? 180 : 0;
    } else {
      r.course = (kHalfPi - std::atan(m / std::sqrt(1 - m * m))) * kDegreesPerRadian;
      if (std::sin(l1 - l2) < 0) r.course = 360 - r.course;  // destination west of the origin
    }
  }
  r.distance = std::floor(d * kMilesPerRadian);
  return r;
}

}  // namespace tavo
