#include "engine/coordinates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tavo {
namespace {

TEST(LatCheck, NormalisesTypedLatitudes) {
  struct Case {
    const char* typed;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {"N3950", "N 3950.0"},
      {"N395012", "N 3950.1"},
      {"N 3950.1", "N 3950.1"},
      {"S3350.", "S 3350.0"},
      {"N 100", "N  100.0"},
      {"X 3950.1", nullptr},
      {"        ", nullptr},
      {"N 0000.0", nullptr},
      {"N 12345.6", nullptr},
      {"", nullptr},
      // Places on the Earth: fewer than 60 minutes, 90 degrees at most.
      {"N 3959.9", "N 3959.9"},
      {"S9000", "S 9000.0"},
      {"N 3960.0", nullptr},
      {"N 9975.0", nullptr},
      {"N 9000.1", nullptr},
      {"N9100", nullptr},
      // Only digits and one point after the letter.
      {"N 39AB", nullptr},
      {"N 39 50", nullptr},
      {"N 39.5.1", nullptr},
      {"ABCDEF", nullptr},
      {"N-3950", nullptr},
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
// point, so the stored text is 8 characters and is accepted when it is a
// place on the Earth.
TEST(LonCheck, NormalisesTypedLongitudes) {
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"W8852", "W 8852.0"},    {"W12222", "W12222.0"}, {"W122221", "W12222.1"},  {"W 8852.1", "W 8852.1"},
      {"E15112.0", "E15112.0"}, {"W18000", "W18000.0"}, {"E17959.9", "E17959.9"}, {"W19000", nullptr},
      {"N 8852.1", nullptr},    {"W 0000.0", nullptr},  {"W18999", nullptr},      {"W18500.0", nullptr},
      {"W18000.1", nullptr},    {"W 8860.0", nullptr},  {"W 88X2", nullptr},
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

// Degrees x 100 + minutes: the typed forms the screens check.
TEST(OnTheEarth, MinutesBelow60AndDegreesWithinTheHemisphere) {
  struct Case {
    double number;
    bool longitude;
    bool onEarth;
  } cases[] = {
      {0, false, true},     {3950.1, false, true},  {3959.9, false, true},   {3960, false, false},
      {9000, false, true},  {9000.1, false, false}, {9500, false, false},    {-4130, false, true},
      {18000, true, true},  {18000.1, true, false}, {17959.9, true, true},   {99999, true, false},
      {12260, true, false}, {NAN, false, false},    {INFINITY, true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(onTheEarth(c.number, c.longitude), c.onEarth) << c.number;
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

TEST(GcDist, SamePointAndBadInputGiveNothing) {
  for (auto g :
       {GCDIST(39.835f, 88.8683f, 39.835f, 88.8683f), GCDIST(NAN, 0, 10, 10), GCDIST(10, 10, 10, INFINITY)}) {
    EXPECT_EQ(g.distance, 0);
    EXPECT_EQ(g.course, 0);
  }
}

// Real airports as the airport file holds them, converted as the screens
// convert them.
struct Airport {
  const char* code;
  const char* latitude;
  const char* longitude;
};
constexpr Airport kAirports[] = {
    {"KTEB", "N 4051.0", "W 7403.6"}, {"EGLL", "N 5128.2", "W 0027.6"}, {"KJFK", "N 4038.4", "W 7346.7"},
    {"KLGA", "N 4046.6", "W 7352.3"}, {"KEWR", "N 4041.5", "W 7410.1"}, {"KORD", "N 4158.7", "W 8754.5"},
    {"KMDW", "N 4147.2", "W 8745.1"}, {"KDFW", "N 3253.8", "W 9702.3"}, {"KDAL", "N 3250.8", "W 9651.1"},
    {"KLAX", "N 3356.5", "W11824.5"}, {"KSFO", "N 3737.1", "W12222.5"}, {"KOAK", "N 3743.3", "W12213.3"},
    {"RJTT", "N 3533.2", "E13946.9"}, {"YSSY", "S 3356.8", "E15110.6"}, {"SAEZ", "S 3449.3", "W 5832.2"},
    {"FAOR", "S 2608.0", "E 2814.5"}, {"LFPG", "N 4900.6", "E 0232.9"}, {"PHNL", "N 2119.1", "W15755.1"},
};

GreatCircle between(const std::string& from, const std::string& to) {
  auto find = [](const std::string& code) {
    for (const Airport& a : kAirports)
      if (code == a.code) return a;
    ADD_FAILURE() << code << " is not in the table";
    return kAirports[0];
  };
  const Airport a = find(from), b = find(to);
  return GCDIST(COORDDEG(a.latitude), COORDDEG(a.longitude), COORDDEG(b.latitude), COORDDEG(b.longitude));
}

// The miles and courses of real airport pairs are those the single-precision
// routine has always given, from neighbouring airports of one city to the
// other side of the world; each is within a mile of the sphere's distance.
TEST(GcDist, RealAirportPairsKeepTheirMilesAndCourses) {
  struct Case {
    const char* from;
    const char* to;
    float miles;
    float course;
  } cases[] = {
      {"KTEB", "KEWR", 10, 207.9181f},   {"KJFK", "KLGA", 9, 333.1487f},    {"KDAL", "KDFW", 9, 287.7684f},
      {"KMDW", "KORD", 13, 328.9702f},   {"KSFO", "KOAK", 9, 49.9346f},     {"KTEB", "KJFK", 17, 134.3342f},
      {"KTEB", "EGLL", 2991, 51.4200f},  {"EGLL", "KTEB", 2991, 288.3275f}, {"EGLL", "LFPG", 187, 140.8056f},
      {"KORD", "KDFW", 696, 221.4742f},  {"KLAX", "KSFO", 293, 319.9495f},  {"KLAX", "RJTT", 4755, 305.8477f},
      {"YSSY", "KLAX", 6508, 61.0010f},  {"SAEZ", "FAOR", 4377, 110.3679f}, {"PHNL", "KSFO", 2080, 54.0180f},
      {"RJTT", "YSSY", 4218, 169.9754f}, {"FAOR", "LFPG", 4714, 343.1340f}, {"KTEB", "KLAX", 2130, 273.3861f},
      {"KJFK", "SAEZ", 4605, 167.1904f}, {"LFPG", "RJTT", 5237, 33.5761f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    const GreatCircle g = between(c.from, c.to);
    EXPECT_EQ(g.distance, c.miles);
    EXPECT_NEAR(g.course, c.course, 0.001);
  }
}

// The same airport under both of its codes, and positions a fraction of a
// mile or a few miles apart: the whole miles between them, 0 below a mile,
// and the course towards the second position.
TEST(GcDist, NearlyTheSamePointGivesItsWholeMiles) {
  for (const Airport& a : kAirports) {
    SCOPED_TRACE(a.code);
    const GreatCircle same = between(a.code, a.code);
    EXPECT_EQ(same.distance, 0);
    EXPECT_EQ(same.course, 0);
  }
  struct Case {
    const char* what;
    float lat1, lon1, lat2, lon2;
    float miles;
    float course;
  } cases[] = {
      {"a tenth of a minute north", 40.85f, 74.06f, 40.85f + 0.1f / 60, 74.06f, 0, 0},
      {"a tenth of a minute west", 40.85f, 74.06f, 40.85f, 74.06f + 0.1f / 60, 0, 270},
      {"half a mile south", 51.47f, 0.46f, 51.47f - 0.5f / 60, 0.46f, 0, 180},
      {"two and a half miles east on the equator", 0, 10, 0, 10 - 2.5f / 60, 2, 90},
      {"four and a half miles north-east", 33.9425f, 118.4081f, 33.9425f + 3.182f / 60,
       118.4081f - 3.838f / 60, 4, 45},
      {"three and a half miles from the north pole", 90, 0, 90 - 3.5f / 60, 45, 3, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GreatCircle g = GCDIST(c.lat1, c.lon1, c.lat2, c.lon2);
    EXPECT_EQ(g.distance, c.miles);
    EXPECT_EQ(g.distance, std::floor(referenceDistance(c.lat1, c.lon1, c.lat2, c.lon2)));
    EXPECT_NEAR(g.course, c.course, 0.5);
  }
}

// The antipode is half the Earth round, not the same point; nearly there
// the miles still count.
TEST(GcDist, AntipodesAreHalfTheEarthRound) {
  EXPECT_EQ(GCDIST(0, 0, 0, 180).distance, 10800);
  EXPECT_EQ(GCDIST(40.85f, 74.06f, -40.85f, 74.06f - 180).distance, 10800);
  // 179 degrees 56.5 minutes west of the first: the short way is west.
  const GreatCircle near = GCDIST(0, 0, 0, 180 - 3.5f / 60);
  EXPECT_EQ(near.distance, 10796);
  EXPECT_NEAR(near.course, 270, 0.5);
}

}  // namespace
}  // namespace tavo
