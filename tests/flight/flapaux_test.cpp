// The flight settings: the trip distance with the added miles, and the
// "System Control" screen on the headless console over a small COMPANY file.
#include "flight/flapaux.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/config.h"
#include "flight/flight_shell.h"
#include "platform/headless_console.h"
#include "screen_test_support.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/help.h"

namespace tavo {
namespace {

namespace fs = std::filesystem;
using namespace flight_test;

// One degree of longitude on the equator as GCDIST measures it.
constexpr float kMilesPerDegree = 3437.7468f / 57.29578f;

TEST(TripDistance, AddsTheShortOrLongMileageAtTheGreatCircleDistance) {
  struct Case {
    float longitude2;  // east of the origin on the equator (negative: east)
    double addShort, addLong;
    float greatCircle, trip;
  };
  // Half a mile past a whole distance, so that the whole miles are certain.
  auto east = [](float miles) { return -(miles + 0.5f) / kMilesPerDegree; };
  for (const Case& c : {
           Case{east(250), 25, 40, 250, 275}, Case{east(251), 25, 40, 251, 291},
           Case{east(100), 10, 0, 100, 110}, Case{east(1000), 10, 0, 1000, 1000},
           Case{0, 25, 40, 0, 25},  // the same airport: no distance, the short addition
       }) {
    SCOPED_TRACE(c.greatCircle);
    Config config;
    config.addMilesShort = c.addShort;
    config.addMilesLong = c.addLong;
    const GreatCircle gc = GCDIST(0, 0, 0, c.longitude2);
    ASSERT_EQ(gc.distance, c.greatCircle);
    const GreatCircle trip = TRIPDIST(config, 0, 0, 0, c.longitude2);
    EXPECT_EQ(trip.distance, c.trip);
    EXPECT_EQ(trip.course, gc.course) << "the course is not changed";
  }
  // A course that is not 0 is passed through as GCDIST gives it.
  Config config;
  const GreatCircle gc = GCDIST(39.835f, 88.8683f, 33.64f, 84.43f);
  const GreatCircle trip = TRIPDIST(config, 39.835f, 88.8683f, 33.64f, 84.43f);
  EXPECT_GT(gc.distance, 250);
  EXPECT_EQ(trip.distance, gc.distance + 40);
  EXPECT_EQ(trip.course, gc.course);
  EXPECT_GT(trip.course, 90);
}

// Fails a test that runs out of keys instead of waiting for ever, and keeps
// the bottom rows of every screen a key was read on.
class KeyedConsole : public HeadlessConsole {
 public:
  KeyWord pollKey() override {
    if (pendingKeys() > 0) {
      bottom += line(24) + "\n" + line(25) + "\n";
      idle_ = 0;
    } else if (++idle_ > 1000) {
      throw std::runtime_error("waiting for a key nobody presses");
    }
    return HeadlessConsole::pollKey();
  }
  std::string bottom;

 private:
  int idle_ = 0;
};

class SystemControlTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace("tavo_flapaux");
    openEmptyHelpLibrary(ctx);
  }
  void TearDown() override {
    ctx.files.closeAll();
    folder_.reset();
  }

  // Four records: the name and the general settings, a record the screen
  // never touches, the flight settings with byte 8 and bytes 11-80 in use,
  // and a fourth record.
  static std::string fixture() {
    return pad("NORTHWIND AVIATION", 50) + pad("  DEVICES DS N 7", 30, '#') + pad("SECOND", 80, '2') +
           " 30 45Y*C3" + pad("", 70, 'z') + pad("FOURTH", 80, '4');
  }
  static void writeCompany(const std::string& bytes) { std::ofstream("COMPANY", std::ios::binary) << bytes; }
  static std::string company() {
    std::ifstream in("COMPANY", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void run(std::initializer_list<std::vector<KeyWord>> parts) {
    for (const auto& p : parts)
      for (KeyWord k : p) console.pushKey(k);
    systemControlScreen(ctx, program);
    EXPECT_EQ(console.pendingKeys(), 0u) << "keys left unread";
  }
  std::string cols(int row, int from, int to) const {
    return console.line(row).substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
  }
  uint8_t attr(int row, int col) const { return console.shown().at(row, col).attr; }

  std::optional<TestFolder> folder_;
  KeyedConsole console;
  FixedClock clock{{2026, 12, 23}, 10 * 3600.0f};
  Context ctx{console, clock};
  FlightProgram program;
};

TEST_F(SystemControlTest, ShowsTheFileAndLeavesWithF10WritingNothing) {
  writeCompany(fixture());
  ctx.fields.count = 3;  // the program's field table before the visit
  run({{fkey(10)}});

  EXPECT_EQ(cols(1, 1, 1), "\xC9");
  EXPECT_EQ(cols(24, 80, 80), "\xBC");
  EXPECT_EQ(cols(1, 3, 19), " Flight Analysis ");
  EXPECT_EQ(cols(1, 63, 78), " System Control ");
  EXPECT_EQ(attr(1, 3), colourEntry(ctx, 11));
  EXPECT_EQ(attr(1, 1), colourEntry(ctx, 16));
  // The name field's left marker stands on the label's colon.
  EXPECT_EQ(cols(3, 10, 22), "COMPANY NAME ");
  EXPECT_EQ(cols(3, 23, 23), "\xDD");
  EXPECT_EQ(cols(5, 10, 72), "TAVO calculates trip lengths by great circle distance.  You can");
  EXPECT_EQ(cols(6, 10, 69), "add mileage to this to account for vectoring and approaches.");
  EXPECT_EQ(cols(8, 10, 54), "Enter mileage to be added to trips < 250 NM :");
  EXPECT_EQ(cols(10, 10, 54), "Enter mileage to be added to trips > 250 NM :");
  EXPECT_EQ(cols(12, 10, 72), "Do you want to use 50% probability winds rather than 85% (Y/N)?");
  EXPECT_EQ(cols(14, 10, 58), "Enter temperatures in Fahrenheit or Celius (F/C)?");
  EXPECT_EQ(cols(16, 10, 46), "Enter default power setting (1/2/3) :");
  EXPECT_EQ(attr(8, 10), colourEntry(ctx, 2));
  // The fields at their places with the file's values.
  EXPECT_EQ(cols(3, 24, 41), "NORTHWIND AVIATION");
  EXPECT_EQ(cols(8, 58, 60), " 30");
  EXPECT_EQ(cols(10, 58, 60), " 45");
  EXPECT_EQ(cols(12, 75, 75), "Y");
  EXPECT_EQ(cols(14, 61, 61), "C");
  EXPECT_EQ(cols(16, 49, 49), "3");
  EXPECT_NE(console.bottom.find(pad(" F1=Enter   F10=Quit", 80)), std::string::npos);

  EXPECT_EQ(company(), fixture()) << "F10 writes nothing";
  EXPECT_FALSE(ctx.files.isOpen(1));
  EXPECT_EQ(ctx.fields.count, 3) << "the program's field table is given back";
  EXPECT_EQ(program.formNumber, 0);
}

TEST_F(SystemControlTest, NewFileShowsTheDefaultsAndSavingThemReadsBack) {
  ASSERT_FALSE(fs::exists("COMPANY"));
  run({{fkey(10)}});
  EXPECT_EQ(cols(3, 24, 73), std::string(50, ' '));
  EXPECT_EQ(cols(8, 58, 60), " 25");
  EXPECT_EQ(cols(10, 58, 60), " 40");
  EXPECT_EQ(cols(12, 75, 75), "N");
  EXPECT_EQ(cols(14, 61, 61), "F");
  EXPECT_EQ(cols(16, 49, 49), "2");
  EXPECT_EQ(fs::file_size("COMPANY"), 0u) << "created empty, nothing written on F10";

  run({{fkey(1)}});
  const std::string bytes = company();
  ASSERT_EQ(bytes.size(), 240u);
  EXPECT_EQ(bytes.substr(0, 50), std::string(50, ' '));
  EXPECT_EQ(bytes.substr(160, 10), std::string(" 25 40N\0F2", 10));
  EXPECT_EQ(bytes.substr(170, 70), std::string(70, ' '));
  ctx.config.addMilesShort = ctx.config.addMilesLong = -1;
  loadFlightSettings(ctx);
  EXPECT_EQ(ctx.config.addMilesShort, 25);
  EXPECT_EQ(ctx.config.addMilesLong, 40);
  EXPECT_EQ(ctx.config.winds50, "N");
  EXPECT_EQ(ctx.config.tempUnit, "F");
  EXPECT_EQ(ctx.config.defaultPower, "2");
}

TEST_F(SystemControlTest, SavedEditsChangeOnlyTheScreensBytesAndTakeEffectOnReload) {
  writeCompany(fixture());
  // A lower-case name; each setting typed over (Enter cuts the rest of the
  // field); F1 saves from the last field.
  run({text("skyway jets inc"),
       {kEnter},
       text("10"),
       {kEnter},
       text("120"),
       {kEnter},
       text("n"),
       {kEnter},
       text("f"),
       {kEnter},
       text("1"),
       {fkey(1)}});

  const std::string before = fixture(), after = company();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, 50), pad("SKYWAY JETS INC", 50)) << "upper case, blank-padded";
  EXPECT_EQ(after.substr(50, 30), before.substr(50, 30)) << "record 1 bytes 51-80 kept";
  EXPECT_EQ(after.substr(80, 80), before.substr(80, 80)) << "record 2 untouched";
  EXPECT_EQ(after.substr(160, 10), " 10120N*F1") << "byte 8 kept";
  EXPECT_EQ(after.substr(170, 70), std::string(70, ' '));
  EXPECT_EQ(after.substr(240), before.substr(240)) << "record 4 untouched";

  // The settings in memory stay those of the start until they are read again.
  loadFlightSettings(ctx);
  EXPECT_EQ(ctx.config.addMilesShort, 10);
  EXPECT_EQ(ctx.config.addMilesLong, 120);
  EXPECT_EQ(ctx.config.winds50, "N");
  EXPECT_EQ(ctx.config.tempUnit, "F");
  EXPECT_EQ(ctx.config.defaultPower, "1");
  EXPECT_FALSE(ctx.files.isOpen(1));

  // Reopened, the screen shows what was saved.
  run({{fkey(10)}});
  EXPECT_EQ(cols(3, 24, 38), "SKYWAY JETS INC");
  EXPECT_EQ(cols(8, 58, 60), " 10");
  EXPECT_EQ(cols(10, 58, 60), "120");
  EXPECT_EQ(cols(16, 49, 49), "1");
}

TEST_F(SystemControlTest, EditsLeftWithF10AreNotWritten) {
  writeCompany(fixture());
  run({text("OTHER NAME"), {kEnter}, text("99"), {kEnter}, {fkey(10)}});
  EXPECT_EQ(company(), fixture());
}

TEST_F(SystemControlTest, FieldTypesRefuseCharactersAndSettingsOutsideTheirLists) {
  writeCompany(fixture());
  const int beepsBefore = console.beeps();
  // Field 2 refuses a letter, field 4 refuses "X" (yes/no), field 5 refuses a
  // digit by its type and "X" with a message; field 6 refuses "9" with a
  // message; Enter on the last field only beeps with the hint; F1 saves.
  // Each message waits for a key ('k') and the field gets back its value.
  run({{kEnter},
       text("A5"),
       {kEnter, kEnter},
       text("X"),
       {kEnter},
       text("9X"),
       {kEnter, 'k'},
       {kEnter},
       text("9"),
       {kEnter, 'k', kEnter, fkey(1)}});
  EXPECT_EQ(console.beeps() - beepsBefore, 6);
  EXPECT_NE(console.bottom.find(pad("Enter F for Fahrenheit or C for Celsius...Press Any Key", 80)),
            std::string::npos);
  EXPECT_NE(console.bottom.find(pad("The default power setting may only be 1, 2 or 3...Press Any Key", 80)),
            std::string::npos);
  EXPECT_NE(console.bottom.find("Press F1 to continue, Press HOME to go to top"), std::string::npos);
  EXPECT_EQ(company().substr(160, 10), "  5 45Y*C3") << "the refused settings kept their values";
}

// A blank unit or power setting is no setting either; the other values of
// the lists are taken.
TEST_F(SystemControlTest, TemperatureUnitAndPowerSettingFromTheirLists) {
  struct Case {
    std::vector<KeyWord> keys;  // from field 5
    const char* stored;         // bytes 9-10
    int messages;
  };
  const KeyWord kEsc = 0x011B;  // blanks the field
  const Case cases[] = {
      {join({text("F"), {kEnter}, text("1"), {fkey(1)}}), "F1", 0},
      {join({text("C"), {kEnter}, text("2"), {fkey(1)}}), "C2", 0},
      {join({{kEsc, kEnter, 'k'}, text("F"), {kEnter, kEsc, fkey(1), 'k', fkey(1)}}), "F3", 2},
      {join({text("c"), {kEnter}, text("0"), {fkey(1), 'k'}, text("2"), {fkey(1)}}), "C2", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    writeCompany(fixture());
    console.bottom.clear();
    run({{kEnter, kEnter, kEnter, kEnter}, c.keys});
    EXPECT_EQ(company().substr(168, 2), c.stored);
    int messages = 0;
    for (const char* m : {"Enter F for Fahrenheit or C for Celsius...Press Any Key",
                          "The default power setting may only be 1, 2 or 3...Press Any Key"})
      messages += console.bottom.find(m) != std::string::npos;
    EXPECT_EQ(messages, c.messages);
  }
}

TEST_F(SystemControlTest, EmptyMarksShowBlanksAndDefaults) {
  // Record 1 starts with an end-of-data mark, record 3 with character 0 in
  // the mileage and a short record (the file ends inside it).
  writeCompany("\x1A" + pad("JUNK", 79) + pad("", 80, '2') + std::string(3, '\0') + "123Y");
  run({{kHome, fkey(10)}});
  EXPECT_EQ(cols(3, 24, 73), std::string(50, ' '));
  EXPECT_EQ(cols(8, 58, 60), " 25");
  EXPECT_EQ(cols(10, 58, 60), "123");
  EXPECT_EQ(cols(12, 75, 75), "Y");
  EXPECT_EQ(cols(14, 61, 61), "F");
  EXPECT_EQ(cols(16, 49, 49), "2");
  loadFlightSettings(ctx);
  EXPECT_EQ(ctx.config.addMilesShort, 25) << "character 0 in byte 1: both defaults";
  EXPECT_EQ(ctx.config.addMilesLong, 40);
}

TEST_F(SystemControlTest, BlankRecordThreeLoadsTheDefaultsTheScreenShows) {
  writeCompany(pad("NORTHWIND AVIATION", 80) + pad("", 80, '2') + std::string(80, ' '));
  run({{fkey(10)}});
  EXPECT_EQ(cols(8, 58, 60), " 25");
  EXPECT_EQ(cols(10, 58, 60), " 40");
  ctx.config.addMilesShort = ctx.config.addMilesLong = -1;
  loadFlightSettings(ctx);
  EXPECT_EQ(ctx.config.addMilesShort, 25);
  EXPECT_EQ(ctx.config.addMilesLong, 40);
  EXPECT_EQ(ctx.config.tempUnit, "F");
  EXPECT_EQ(ctx.config.defaultPower, "2");
  // The trip distance adds them.
  EXPECT_EQ(TRIPDIST(ctx.config, 0, 0, 0, 0).distance, 25);
}

}  // namespace
}  // namespace tavo
