// The great circle calculations screen of the real tavoflap on a real
// terminal, over the demo data folder (scripts/demo-data): its introduction
// screen, the distance from Teterboro to London Heathrow in three units, and
// F10 back to the menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "e2e/demo_folder.h"
#include "e2e/flap_fixture.h"
#include "platform/text.h"

namespace tavo::e2e {
namespace {

// The airport record of a code in the demo airport file, empty when none.
std::string airportRecord(const fs::path& file, const std::string& code) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  for (size_t i = 0; i + 80 <= bytes.size(); i += 80)
    if (bytes.compare(i, 4, code) == 0) return bytes.substr(i, 80);
  return {};
}

// "N 4051.0" as degrees, positive north and west.
double degrees(const std::string& text) {
  const double n = std::atof(text.substr(1).c_str());
  const double d = std::floor(n / 100) + std::fmod(n, 100) / 60;
  return text[0] == 'S' || text[0] == 'E' ? -d : d;
}

double sphereMiles(double lat1, double lon1, double lat2, double lon2) {
  const double r = M_PI / 180;
  const double c = std::sin(lat1 * r) * std::sin(lat2 * r) +
                   std::cos(lat1 * r) * std::cos(lat2 * r) * std::cos((lon1 - lon2) * r);
  return std::acos(c) * 3437.7468;
}

class GreatCircleTest : public FlapTest {
 protected:
  void SetUp() override {
    FlapTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(copyDemoFolder(s_, {"AIRPORTS.DAT", "TAVO.HLP"}));
    ASSERT_TRUE(s_.start(program_, {})) << s_.error();
    waitMenuBar();
  }
};

TEST_F(GreatCircleTest, TeterboroToHeathrowInThreeUnits) {
  const std::string teb = airportRecord(demoFolder().path / "AIRPORTS.DAT", "KTEB");
  const std::string lhr = airportRecord(demoFolder().path / "AIRPORTS.DAT", "EGLL");
  ASSERT_FALSE(teb.empty() || lhr.empty()) << "KTEB or EGLL is not in the demo airport file";

  s_.sendKeys({"F1", "F5"});
  // The introduction screen says what the screen does and waits for a key.
  ASSERT_TRUE(s_.waitFor("Press any key to continue")) << s_.text();
  EXPECT_NE(s_.text().find("GREAT CIRCLE CALCULATIONS"), std::string::npos) << s_.text();
  EXPECT_NE(s_.text().find("nautical miles, statute miles and kilometres"), std::string::npos) << s_.text();
  s_.sendKey("Space");
  ASSERT_TRUE(s_.waitFor("Enter airport code for departure point:")) << s_.text();
  EXPECT_EQ(s_.at(1, 52, 27), " Great Circle Calculations ");
  EXPECT_EQ(withoutTrailingBlanks(s_.at(25, 1, 80)), " F2=HELP  F10=QUIT");

  s_.sendText("KTEB");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("Enter airport code for destination:")) << s_.text();
  EXPECT_EQ(s_.at(10, 54, 24), teb.substr(4, 24));
  EXPECT_EQ(s_.at(12, 16, 8), teb.substr(28, 8));
  EXPECT_EQ(s_.at(12, 41, 8), teb.substr(36, 8));
  EXPECT_EQ(withoutTrailingBlanks(s_.at(25, 1, 80)), " F2=HELP  F3=NEW DEPARTURE  F10=QUIT");
  s_.sendText("EGLL");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("PRESS SPACE BAR TO CONTINUE AFTER READING")) << s_.text();
  EXPECT_EQ(s_.at(14, 54, 24), lhr.substr(4, 24));
  EXPECT_EQ(s_.at(18, 6, 29), "The great circle distance is ");

  const double expected = sphereMiles(degrees(teb.substr(28, 8)), degrees(teb.substr(36, 8)),
                                      degrees(lhr.substr(28, 8)), degrees(lhr.substr(36, 8)));
  const std::string nmLine = withoutTrailingBlanks(s_.at(18, 35, 40));
  const int nm = std::atoi(nmLine.c_str());
  EXPECT_NEAR(nm, expected, 1.0) << s_.text();
  EXPECT_EQ(nmLine, " " + std::to_string(nm) + " Nautical Miles");
  EXPECT_EQ(withoutTrailingBlanks(s_.at(19, 35, 40)),
            " " + std::to_string(std::lround(nm * 1.1508)) + " Statute Miles");
  EXPECT_EQ(withoutTrailingBlanks(s_.at(20, 35, 40)),
            " " + std::to_string(std::lround(nm * 1.852)) + " Kilometers");

  // The next calculation, then F10 back to the open menu and out.
  s_.sendKey("Space");
  ASSERT_TRUE(s_.waitUntil([&](const std::vector<std::string>&) {
    return withoutTrailingBlanks(s_.at(18, 6, 60)).empty() &&
           withoutTrailingBlanks(s_.at(25, 1, 80)) == " F2=HELP  F10=QUIT";
  })) << s_.text();
  s_.sendKey("F10");
  ASSERT_TRUE(s_.waitFor("Use F10 to close menu.")) << s_.text();
  s_.sendKey("F10");
  ASSERT_TRUE(s_.waitFor("Press F10 to EXIT.")) << s_.text();
  s_.sendKey("F10");
  EXPECT_EQ(s_.waitExit(), std::optional<int>(0)) << s_.text();
}

}  // namespace
}  // namespace tavo::e2e
