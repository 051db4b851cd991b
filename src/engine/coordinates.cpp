#include "engine/coordinates.h"

#include <cmath>

#include "common/numbers.h"
#include "platform/text.h"

namespace tavo {

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kMilesPerRadian = 3437.7468f;
constexpr float kHalfPi = 1.570796f;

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
