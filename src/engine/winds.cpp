#include "engine/winds.h"

#include <array>
#include <cmath>

namespace tavo {

namespace {

struct RegionBox {
  float top, bottom, west, east;
};

// Region boxes 1-34: latitudes top and bottom, longitudes of the west and east
// edges (positive west), edges included.
constexpr std::array<RegionBox, 34> kRegions = {{
    {45, 37, 80, 60},      {37, 29, 90, 70},       {29, 0, 90, 70},        {49, 37, 89, 80},
    {49, 37, 100, 89},     {37, 25, 105, 90},      {49, 37, 115, 100},     {37, 30, 125, 105},
    {42, 37, 125, 115},    {55, 42, 125, 115},     {55, 49, 115, 80},      {55, 45, 80, 60},
    {55, 45, 60, 30},      {80, 55, 60, 30},       {80, 55, 100, 60},      {80, 55, 180, 100},
    {80, 60, 30, -5},      {60, 50, 15, -5},       {80, 55, -5, -40},      {55, 48, -5, -40},
    {48, 45, -5, -40},     {45, 35, -5, -20},      {45, 35, 15, -5},       {50, 45, 15, -5},
    {45, 35, -20, -40},    {-30, -40, -170, -180}, {-40, -50, -160, -180}, {-30, -40, -150, -170},
    {-5, -30, -150, -170}, {-5, -30, -140, -150},  {-30, -50, -140, -150}, {-20, -40, -130, -140},
    {-5, -20, -120, -140}, {-20, -40, -110, -130},
}};

// Mean winds of one region: for winter (0) and summer (1) the direction the
// wind blows from, the speed when it comes from within 90 degrees of the
// course, the speed otherwise, and the standard deviation of the along-track
// component.
struct RegionWinds {
  float direction[2];
  float ahead[2];
  float behind[2];
  float deviation[2];
};

constexpr std::array<RegionWinds, 35> kWinds = {{
    {{270, 270}, {35, 35}, {35, 35}, {20, 10}},  // 0: outside every region
    {{254, 290}, {70, 32}, {70, 30}, {22, 16}}, {{271, 325}, {72, 18}, {72, 18}, {25, 16}},
    {{272, 337}, {63, 11}, {63, 3}, {22, 13}},  {{261, 303}, {55, 34}, {55, 30}, {24, 17}},
    {{265, 305}, {60, 36}, {70, 31}, {23, 15}}, {{260, 310}, {72, 19}, {61, 19}, {26, 13}},
    {{288, 266}, {52, 34}, {51, 35}, {23, 13}}, {{277, 230}, {49, 30}, {59, 33}, {22, 12}},
    {{285, 226}, {46, 27}, {50, 36}, {22, 13}}, {{262, 263}, {40, 25}, {55, 43}, {19, 14}},
    {{291, 285}, {47, 35}, {46, 33}, {19, 17}}, {{265, 278}, {60, 38}, {60, 32}, {19, 16}},
    {{245, 251}, {60, 41}, {35, 36}, {22, 18}}, {{270, 270}, {20, 16}, {20, 16}, {16, 13}},
    {{275, 270}, {24, 24}, {24, 24}, {15, 13}}, {{282, 266}, {32, 16}, {32, 16}, {19, 15}},
    {{270, 280}, {33, 16}, {32, 16}, {18, 15}}, {{265, 264}, {29, 34}, {27, 31}, {18, 15}},
    {{297, 248}, {29, 26}, {24, 22}, {21, 17}}, {{292, 263}, {30, 35}, {27, 35}, {20, 17}},
    {{289, 269}, {30, 35}, {29, 35}, {20, 17}}, {{293, 268}, {36, 37}, {34, 36}, {21, 17}},
    {{291, 268}, {47, 37}, {40, 34}, {19, 15}}, {{290, 263}, {40, 40}, {35, 35}, {18, 15}},
    {{292, 285}, {37, 34}, {30, 26}, {21, 16}}, {{243, 265}, {43, 55}, {32, 60}, {14, 15}},
    {{271, 273}, {40, 50}, {40, 39}, {18, 20}}, {{255, 255}, {30, 70}, {35, 55}, {15, 19}},
    {{250, 280}, {33, 79}, {40, 68}, {14, 18}}, {{250, 280}, {30, 60}, {40, 44}, {15, 20}},
    {{272, 270}, {50, 80}, {40, 50}, {16, 18}}, {{266, 270}, {47, 86}, {45, 60}, {21, 27}},
    {{270, 270}, {30, 70}, {40, 60}, {11, 13}}, {{278, 287}, {45, 90}, {42, 72}, {14, 16}},
}};

constexpr float kDegreesPerRadian = 57.29578f;

}  // namespace

int REGION(float latitude, float longitude) {
  for (size_t i = 0; i < kRegions.size(); ++i) {
    const RegionBox& r = kRegions[i];
    if (r.bottom <= latitude && latitude <= r.top && r.east <= longitude && longitude <= r.west)
      return static_cast<int>(i) + 1;
  }
  return 0;
}

float WINDS(float latitude, float longitude, float course, float flightLevel, float dateNumber,
            float distance, float probability) {
  float margin = probability == 50 ? 0.0f : 1.04f;
  float h = flightLevel / 10;
  if (distance < 150) h = h * distance / 150;
  if (!(h >= 10 && h <= 50)) return 0;  // also a NaN level or distance
  // A course is degrees true; one beyond a million degrees is not a course
  // at all, and turning it by whole circles would never end.
  if (!(std::fabs(course) <= 1.0e6f)) return 0;
  const RegionWinds& w = kWinds[REGION(latitude, longitude)];

  float component[2];
  for (int s = 0; s < 2; ++s) {
    float d = w.direction[s] - course;
    // The course is turned by whole circles until the wind direction lies
    // no more than 270 degrees past it.
    while (d > 270) {
      course += 360;
      d = w.direction[s] - course;
    }
    float speed = std::fabs(d) <= 90 ? w.ahead[s] : w.behind[s];
    component[s] = -speed * std::cos(d / kDegreesPerRadian) - w.deviation[s] * margin;
  }

  float fd = distance * 0.001f + 0.4f;
  if (fd > 1) fd = 1;
  float x = flightLevel / 10;
  float fl;
  if (x <= 30) {
    fl = 0.03f * x + 0.01f;
  } else if (x <= 36) {
    fl = 0.02833f * x + 0.06f;
  } else {
    fl = 1.8f - 0.02f * x;
  }

  // Month and day are the last four digits of the date number (MMDD), so a
  // date of a year ending in 00 (105 for 5 January 2000) is still January.
  long mmdd = std::isfinite(dateNumber) ? static_cast<long>(std::fabs(std::floor(dateNumber))) % 10000 : 0;
  double month = static_cast<double>(mmdd / 100);
  double day = static_cast<double>(mmdd % 100);
  double q = std::cos((month * 30.5 + day - 36) / 57.29578) + 1;

  double result = (q * (component[0] - component[1]) / 2 + component[1]) * fd * fl;
  return static_cast<float>(result);
}

}  // namespace tavo
