// Coordinates on the screens of the real tavoflap on a real terminal, over the
// demo data folder (scripts/demo-data): the great circle screen's airport
// list shown whole, the same airport under two codes 0 miles apart, and
// typed coordinates that are not places on the Earth refused by the great
// circle screen and by the airport editor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "e2e/demo_folder.h"
#include "e2e/flap_fixture.h"
#include "platform/text.h"

namespace tavo::e2e {
namespace {

constexpr const char* kInvalid = "Invalid coordinate entry...Press a key and enter Another.";

class CoordinatesTest : public FlapTest {
 protected:
  void SetUp() override {
    FlapTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(copyDemoFolder(s_, {"AIRPORTS.DAT", "TAVO.HLP"}));
    ASSERT_TRUE(s_.start(program_, {})) << s_.error();
    waitMenuBar();
  }

  // From the menu bar to the great circle screen's departure code.
  void openGreatCircle() {
    s_.sendKeys({"F1", "F5"});
    ASSERT_TRUE(s_.waitFor("Press any key to continue")) << s_.text();
    s_.sendKey("Space");
    ASSERT_TRUE(s_.waitFor("Enter airport code for departure point:")) << s_.text();
  }

  // Sends a key that the refusal message waits for, and waits for the
  // legend that follows it.
  void passMessage(const std::string& legend) {
    s_.sendKey("x");
    ASSERT_TRUE(s_.waitUntil([&](const std::vector<std::string>&) {
      return withoutTrailingBlanks(s_.at(25, 1, 80)) == legend;
    })) << s_.text();
  }

  // F10 until the program ends: the screen, the open menu, the menu bar.
  void leaveAll() {
    s_.sendKey("F10");
    ASSERT_TRUE(s_.waitFor("Use F10 to close menu.")) << s_.text();
    s_.sendKey("F10");
    ASSERT_TRUE(s_.waitFor("Press F10 to EXIT.")) << s_.text();
    s_.sendKey("F10");
    EXPECT_EQ(s_.waitExit(), std::optional<int>(0)) << s_.text();
  }
};

TEST_F(CoordinatesTest, GreatCircleListShowsWholeAndTheSameAirportIsNoDistance) {
  std::ifstream in(demoFolder().path / "AIRPORTS.DAT", std::ios::binary);
  std::string first(80, ' ');
  ASSERT_TRUE(in.read(first.data(), 80));
  // Code, city, latitude, longitude, elevation, runway and time zone, a
  // blank between them: 63 columns.
  const std::string line = first.substr(0, 4) + " " + first.substr(4, 24) + " " + first.substr(28, 8) + " " +
                           first.substr(36, 8) + " " + first.substr(44, 5) + " " + first.substr(49, 5) + " " +
                           first.substr(54, 3);

  openGreatCircle();
  s_.sendKey("F2");
  ASSERT_TRUE(s_.waitFor("TO LOCATE AIRPORT CODE, ENTER CITY NAME:")) << s_.text();
  // The frame from column 15 to 79, inside the screen's frame; rows 11-23.
  EXPECT_EQ(s_.at(11, 15, 1), "\u250C") << s_.text();
  EXPECT_EQ(s_.at(11, 79, 1), "\u2510") << s_.text();
  EXPECT_EQ(s_.at(12, 15, 65), "\u2502" + line + "\u2502") << s_.text();
  EXPECT_EQ(s_.at(23, 15, 1), "\u2514") << s_.text();
  EXPECT_EQ(s_.at(23, 79, 1), "\u2518") << s_.text();
  s_.sendKey("F10");
  ASSERT_TRUE(s_.waitGone("TO LOCATE AIRPORT CODE")) << s_.text();

  // KTEB and TEB (found as KTEB) are the same airport.
  s_.sendText("KTEB");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("Enter airport code for destination:")) << s_.text();
  s_.sendText("TEB");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("PRESS SPACE BAR TO CONTINUE AFTER READING")) << s_.text();
  EXPECT_EQ(withoutTrailingBlanks(s_.at(18, 35, 40)), " 0 Nautical Miles") << s_.text();
  EXPECT_EQ(withoutTrailingBlanks(s_.at(19, 35, 40)), " 0 Statute Miles");
  EXPECT_EQ(withoutTrailingBlanks(s_.at(20, 35, 40)), " 0 Kilometers");
  s_.sendKey("Space");
  ASSERT_TRUE(s_.waitGone("PRESS SPACE BAR")) << s_.text();
  leaveAll();
}

TEST_F(CoordinatesTest, GreatCircleRefusesTypedCoordinatesOffTheEarth) {
  const std::string legend = " F1=DONE  F3=CHANGE AIRPORT CODE  F10=QUIT";
  openGreatCircle();
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("AIRPORT NOT IN DATA BASE.")) << s_.text();
  // 95 degrees north.
  s_.sendText("9500N");
  s_.sendKey("Tab");
  ASSERT_TRUE(s_.waitFor(kInvalid)) << s_.text();
  passMessage(legend);
  EXPECT_EQ(s_.at(12, 16, 6), "      ");
  // 999 degrees 99 minutes west, then letters.
  s_.sendText("4051N");
  s_.sendKey("Tab");
  s_.sendText("99999W");
  s_.sendKey("F1");
  ASSERT_TRUE(s_.waitFor(kInvalid)) << s_.text();
  passMessage(legend);
  EXPECT_EQ(s_.at(12, 41, 6), "      ");
  s_.sendText("ABCDEF");
  s_.sendKey("F1");
  ASSERT_TRUE(s_.waitFor(kInvalid)) << s_.text();
  passMessage(legend);
  // A place on the Earth is taken: a third of a mile from Teterboro.
  s_.sendText("7404W");
  s_.sendKey("F1");
  ASSERT_TRUE(s_.waitFor("Enter airport code for destination:")) << s_.text();
  s_.sendText("KTEB");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("PRESS SPACE BAR TO CONTINUE AFTER READING")) << s_.text();
  EXPECT_EQ(s_.at(12, 16, 6), "4051N ");
  EXPECT_EQ(s_.at(12, 41, 6), "7404W ");
  EXPECT_EQ(withoutTrailingBlanks(s_.at(18, 35, 40)), " 0 Nautical Miles") << s_.text();
  s_.sendKey("Space");
  ASSERT_TRUE(s_.waitGone("PRESS SPACE BAR")) << s_.text();
  leaveAll();
}

TEST_F(CoordinatesTest, AirportEditorRefusesCoordinatesOffTheEarth) {
  const std::optional<std::string> before = s_.readFile("AIRPORTS.DAT");
  ASSERT_TRUE(before.has_value());
  const std::string legend = "F1=Save     F10=Cancel/Quit";
  s_.sendKeys({"F2", "Down", "Enter"});
  ASSERT_TRUE(s_.waitFor("TO LOCATE AIRPORT CODE, ENTER CITY NAME:")) << s_.text();
  s_.sendKey("F3");
  ASSERT_TRUE(s_.waitFor(legend)) << s_.text();
  s_.sendText("ZZZZ");
  s_.sendKey("Enter");
  s_.sendText("NOWHERE");
  s_.sendKey("Enter");
  // 99 degrees 75 minutes north.
  s_.sendText("N 9975.0");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor(kInvalid)) << s_.text();
  passMessage(legend);
  EXPECT_EQ(s_.at(4, 59, 8), "        ") << s_.text();
  s_.sendText("N 3950.0");
  s_.sendKey("Enter");
  // 185 degrees west.
  s_.sendText("W18500.0");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor(kInvalid)) << s_.text();
  passMessage(legend);
  EXPECT_EQ(s_.at(4, 59, 8), "N 3950.0") << s_.text();
  EXPECT_EQ(s_.at(5, 59, 8), "        ") << s_.text();
  // Cancelled: nothing was written.
  s_.sendKey("F10");
  ASSERT_TRUE(s_.waitGone(legend)) << s_.text();
  leaveAll();
  EXPECT_EQ(s_.readFile("AIRPORTS.DAT"), before);
}

}  // namespace
}  // namespace tavo::e2e
