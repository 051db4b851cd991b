// The aircraft and airport database screens of the real tavoflap on a real
// terminal, over the demo data folder (scripts/demo-data): the demo fleet in
// the aircraft list, and airports found by typing their city names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e/demo_folder.h"
#include "e2e/flap_fixture.h"
#include "platform/text.h"

namespace tavo::e2e {
namespace {

// The fixed-length records of a file as texts.
std::vector<std::string> records(const fs::path& file, size_t length) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::string> out;
  for (size_t i = 0; i + length <= bytes.size() && bytes[i] != 0 && bytes[i] != 26; i += length)
    out.push_back(bytes.substr(i, length));
  return out;
}

class DatabaseTest : public FlapTest {
 protected:
  void SetUp() override {
    FlapTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(copyDemoFolder(s_, {"AIRPORTS.DAT", "AIRCRAFT.DAT"}));
    ASSERT_TRUE(s_.start(program_, {})) << s_.error();
    waitMenuBar();
  }

  // Leaves the screen with F10 (back to the open "Database.Access" menu),
  // closes the menu and leaves the menu bar: the program ends normally.
  void leaveAll() {
    s_.sendKey("F10");
    ASSERT_TRUE(s_.waitFor("Use F10 to close menu.")) << s_.text();
    s_.sendKey("F10");
    ASSERT_TRUE(s_.waitFor("Press F10 to EXIT.")) << s_.text();
    s_.sendKey("F10");
    EXPECT_EQ(s_.waitExit(), std::optional<int>(0)) << s_.text();
  }

};

TEST_F(DatabaseTest, AircraftDatabaseListsTheDemoFleetBesideItsRecordForm) {
  const std::vector<std::string> fleet = records(demoFolder().path / "AIRCRAFT.DAT", 200);
  ASSERT_EQ(fleet.size(), 6u);
  s_.sendKeys({"F2", "Enter"});
  ASSERT_TRUE(s_.waitFor("Reg No   Aircraft Type   Code")) << s_.text();
  ASSERT_TRUE(s_.waitFor("F1/F10=Quit   F2=Help   F3=Add   F4=Delete   F5=Revise")) << s_.text();
  for (size_t i = 0; i < fleet.size(); ++i) {
    // Registration, type and performance code on the list line.
    EXPECT_EQ(s_.at(5 + static_cast<int>(i), 2, 33),
              fleet[i].substr(0, 8) + " " + fleet[i].substr(8, 15) + " " + fleet[i].substr(23, 8))
        << s_.text();
  }
  EXPECT_EQ(withoutTrailingBlanks(fleet.front().substr(0, 8)), "N401TV");
  EXPECT_NE(s_.text().find("N5TV"), std::string::npos);
  // The highlighted aircraft's record beside its labels: field n at row n + 4,
  // column 63, the label ending before the field's column.
  EXPECT_EQ(s_.at(5, 40, 12), "Registration") << s_.text();
  EXPECT_EQ(s_.at(5, 63, 8), fleet[0].substr(0, 8));
  EXPECT_EQ(s_.at(6, 40, 13), "Aircraft Type");
  EXPECT_EQ(s_.at(6, 63, 15), fleet[0].substr(8, 15));
  // Down shows the next aircraft at once.
  s_.sendKey("Down");
  ASSERT_TRUE(s_.waitUntil([&](const std::vector<std::string>&) {
    return s_.at(5, 63, 8) == fleet[1].substr(0, 8);
  })) << s_.text();
  leaveAll();
}

TEST_F(DatabaseTest, AirportDatabaseFindsAirportsByTheirCityNames) {
  const std::vector<std::string> airports = records(demoFolder().path / "AIRPORTS.DAT", 80);
  s_.sendKeys({"F2", "Down", "Enter"});
  ASSERT_TRUE(s_.waitFor("Code  Airport Name")) << s_.text();
  ASSERT_TRUE(s_.waitFor("TO LOCATE AIRPORT CODE, ENTER CITY NAME:")) << s_.text();
  for (const std::string code : {"KTEB", "KPDK", "EGLL", "LFPB"}) {
    SCOPED_TRACE(code);
    std::string city;
    for (const std::string& r : airports)
      if (r.substr(0, 4) == code) city = withoutTrailingBlanks(r.substr(4, 24));
    ASSERT_FALSE(city.empty()) << code << " is not in the demo airport file";
    s_.sendText(city);
    // The list moves to the city and the form shows its record.
    EXPECT_TRUE(s_.waitUntil([&](const std::vector<std::string>&) { return s_.at(2, 59, 4) == code; }))
        << s_.text();
    EXPECT_EQ(withoutTrailingBlanks(s_.at(3, 50, 24)), city);
    EXPECT_NE(s_.text().find(code + std::string(" ") + city), std::string::npos) << s_.text();
    s_.sendKey("Escape");
    ASSERT_TRUE(s_.waitUntil([&](const std::vector<std::string>&) {
      return withoutTrailingBlanks(s_.at(24, 42, 20)).empty();
    })) << s_.text();
  }
  leaveAll();
}

}  // namespace
}  // namespace tavo::e2e
