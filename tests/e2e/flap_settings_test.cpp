// The "System Control" screen of the real tavoflap on a real terminal: the
// settings file's values shown, a change saved with F1 written to COMPANY
// with the rest of the file kept, and shown again on the next visit.
#include <gtest/gtest.h>

#include <string>

#include "e2e/flap_fixture.h"

namespace tavo::e2e {
namespace {

class SettingsTest : public FlapTest {
 protected:
  // Record 1 with the name, record 2 that the screen never touches, record 3
  // with the flight settings, byte 8 and bytes 11-80 in use.
  static std::string company() {
    std::string r3 = " 30 45Y*C3" + std::string(70, 'z');
    return companyFile("HIGH PLAINS AIR", false) + std::string(80, '2') + r3;
  }

  void openScreen() {
    s_.sendKeys({"F3", "Enter"});
    ASSERT_TRUE(s_.waitFor("COMPANY NAME")) << s_.text();
    ASSERT_TRUE(s_.waitFor(" F1=Enter   F10=Quit")) << s_.text();
  }
  void backToMenu() {
    ASSERT_TRUE(s_.waitFor("Use F10 to close menu.")) << s_.text();
    EXPECT_TRUE(s_.waitGone("COMPANY NAME")) << s_.text();
  }
};

TEST_F(SettingsTest, SavedSettingsAreWrittenAndShownOnTheNextVisit) {
  s_.writeFile("COMPANY", company());
  start();
  waitMenuBar();
  openScreen();
  EXPECT_EQ(s_.at(1, 3, 17), " Flight Analysis ");
  EXPECT_EQ(s_.at(3, 24, 15), "HIGH PLAINS AIR");
  EXPECT_EQ(s_.at(8, 10, 45), "Enter mileage to be added to trips < 250 NM :");
  EXPECT_EQ(s_.at(8, 58, 3), " 30");
  EXPECT_EQ(s_.at(10, 58, 3), " 45");
  EXPECT_EQ(s_.at(12, 75, 1), "Y");
  EXPECT_EQ(s_.at(14, 61, 1), "C");
  EXPECT_EQ(s_.at(16, 49, 1), "3");

  // F10 leaves without writing.
  s_.sendKey("F10");
  backToMenu();
  EXPECT_EQ(s_.readFile("COMPANY"), company());

  // A new name in lower case and new mileage; F1 saves.
  s_.sendKey("F10");
  ASSERT_TRUE(s_.waitFor("Press F10 to EXIT.")) << s_.text();
  openScreen();
  s_.sendText("prairie jets");
  s_.sendKey("Enter");
  s_.sendText("15");
  s_.sendKey("Enter");
  s_.sendText("60");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitUntil([&](const std::vector<std::string>&) { return s_.at(10, 58, 3) == " 60"; }))
      << s_.text();
  s_.sendKey("F1");
  backToMenu();
  const std::optional<std::string> saved = s_.readFile("COMPANY");
  ASSERT_TRUE(saved);
  const std::string before = company();
  ASSERT_EQ(saved->size(), before.size());
  EXPECT_EQ(saved->substr(0, 50), "PRAIRIE JETS" + std::string(38, ' '));
  EXPECT_EQ(saved->substr(50, 110), before.substr(50, 110)) << "record 1 bytes 51-80 and record 2 kept";
  EXPECT_EQ(saved->substr(160), " 15 60Y*C3" + std::string(70, ' '));

  // The next visit shows the file as saved.
  s_.sendKey("F10");
  ASSERT_TRUE(s_.waitFor("Press F10 to EXIT.")) << s_.text();
  openScreen();
  EXPECT_EQ(s_.at(3, 24, 12), "PRAIRIE JETS");
  EXPECT_EQ(s_.at(8, 58, 3), " 15");
  EXPECT_EQ(s_.at(10, 58, 3), " 60");
  s_.sendKey("F10");
  backToMenu();
  s_.sendKey("F10");
  ASSERT_TRUE(s_.waitFor("Press F10 to EXIT.")) << s_.text();
  s_.sendKey("F10");
  EXPECT_EQ(s_.waitExit(), std::optional<int>(0)) << s_.text();
}

}  // namespace
}  // namespace tavo::e2e
