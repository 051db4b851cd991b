#include "engine/coordinates.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavo {
namespace {

TEST(LatCheck, NormalisesTypedLatitudes) {
  struct Case {
    const char* typed;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {"N3950", "N 3950.0"},  {"N395012", "N 3950.1"}, {"N 3950.1", "N 3950.1"}, {"S3350.", "S 3350.0"},
      {"N 100", "N  100.0"},  {"X 3950.1", nullptr},   {"        ", nullptr},    {"N 0000.0", nullptr},
      {"N 12345.6", nullptr}, {"", nullptr},
  };
  for (const auto& c : cases) {
    std::string text = c.typed;
    bool invalid = LATCHECK(text);
    EXPECT_EQ(invalid, c.stored == nullptr) << c.typed;
    if (c.stored) {
      EXPECT_EQ(text, c.stored) << c.typed;
    }
  }
}

// A longitude typed without a decimal point keeps five characters before the
// point, so the stored text is 8 characters and is accepted.
TEST(LonCheck, NormalisesTypedLongitudes) {
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"W8852", "W 8852.0"},    {"W12222", "W12222.0"},   {"W122221", "W12222.1"},
      {"W 8852.1", "W 8852.1"}, {"E15112.0", "E15112.0"}, {"W18999", "W18999.0"},
      {"W19000", nullptr},      {"N 8852.1", nullptr},    {"W 0000.0", nullptr},
  };
  for (const auto& c : cases) {
    std::string text = c.typed;
    bool invalid = LONCHECK(text);
    EXPECT_EQ(invalid, c.stored == nullptr) << c.typed;
    if (c.stored) {
      EXPECT_EQ(text, c.stored) << c.typed;
    }
  }
}

TEST(CoordDeg, TextToSignedDegrees) {
  struct Case {
    const char* text;
    float degrees;
  } cases[] = {
      {"N 3950.1", 39.835f},
      {"S 3350.0", -33.83333f},
      {"W 8852.1", 88.86833f},
      {"E15112.0", -151.2f},
      {"3950.1N", 39.835f},
      {"N 3950", 39.83333f},
      {"W12222.1", 122.36833f},
      {"", 0},
      {"3950.1", 0},
      {"N 5.0", 0.08333f},
      {"N", 0},
      // More than one digit after the point: the tenths are the first digit
      // and the degrees stay 39, not 395.
      {"N3950.12", 39.835f},
      {"W8852.19", 88.86833f},
      {"N 3950.", 39.83333f},
  };
  for (const auto& c : cases) EXPECT_NEAR(COORDDEG(c.text), c.degrees, 1e-4) << c.text;
}

// Double-precision spherical distance for comparison, nautical miles.
double referenceDistance(double lat1, double lon1, double lat2, double lon2) {
  const double r = M_PI / 180;
  double c = std::sin(lat1 * r) * std::sin(lat2 * r) +
             std::cos(lat1 * r) * std::cos(lat2 * r) * std::cos((lon1 - lon2) * r);
  return std::acos(c) * 3437.7468;
}

TEST(GcDist, DistanceAndCourse) {
  struct Case {
    float lat1, lon1, lat2, lon2;
    float course;
  } cases[] = {
      {10, 0, 20, 0, 0},     // north along a meridian
      {20, 5, 10, 5, 180},   // south along a meridian
      {0, 0, 0, -10, 90},    // due east on the equator (east is negative)
      {0, 0, 0, 10, 270},    // due west
      {90, 0, 80, 50, 180},  // from the north pole every course is south
      {-90, 0, -80, 50, 0},  // from the south pole every course is north
      {-90, 120, -60, -30, 0},
      {90, 0, -89.9f, 0, 180},  // pole to near the other pole: no course cosine at all
      {-90, 0, 89.9f, 50, 0},
  };
  for (const auto& c : cases) {
    GreatCircle g = GCDIST(c.lat1, c.lon1, c.lat2, c.lon2);
    EXPECT_NEAR(g.course, c.course, 0.01) << c.lat1 << "," << c.lon1;
    double ref = referenceDistance(c.lat1, c.lon1, c.lat2, c.lon2);
    EXPECT_NEAR(g.distance, std::floor(ref), 1.0) << c.lat1 << "," << c.lon1;
    EXPECT_EQ(g.distance, std::floor(g.distance));
  }
  // An inland route: westbound, course between 180 and 360.
  GreatCircle g = GCDIST(39.835f, 88.8683f, 33.9425f, 118.4081f);
  EXPECT_NEAR(g.distance, referenceDistance(39.835, 88.8683, 33.9425, 118.4081), 1.5);
  EXPECT_GT(g.course, 250);
  EXPECT_LT(g.course, 275);
}

TEST(GcDist, SamePointAntipodesAndBadInput) {
  for (auto g : {GCDIST(39.835f, 88.8683f, 39.835f, 88.8683f), GCDIST(0, 0, 0, 180), GCDIST(NAN, 0, 10, 10),
                 GCDIST(10, 10, 10, INFINITY)}) {
    EXPECT_EQ(g.distance, 0);
    EXPECT_EQ(g.course, 0);
  }
}

}  // namespace
}  // namespace tavo
