// The aircraft and airport database screens on the headless console, over a
// small folder of three aircraft and five airports.
#include "flight/database_screens.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "browse/table_window.h"
#include "flight/flight_shell.h"
#include "platform/bytes.h"
#include "platform/headless_console.h"
#include "screen_test_support.h"
#include "tables/aircraft.h"
#include "tables/airports.h"
#include "tables/table.h"
#include "tables/table_def.h"
#include "tables/table_file.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/help.h"

namespace tavo {
namespace {

namespace fs = std::filesystem;
using namespace flight_test;

// A 200-byte aircraft record laid out by the aircraft table's definition.
std::string aircraftRecord(const std::string& reg, const std::string& type, const std::string& perf,
                           const std::string& seats) {
  TableSlot s;
  s.def = flightAircraftDef();
  s.places = fieldPlaces(s.def);
  std::vector<uint8_t> rec(static_cast<size_t>(s.def.recordLength), ' ');
  s.setField(rec, aircraft_field::kRegistration, reg);
  s.setField(rec, aircraft_field::kType, type);
  s.setField(rec, aircraft_field::kPerformance, perf);
  s.setField(rec, aircraft_field::kSeats, seats);
  s.setField(rec, aircraft_field::kOperatingWeight, " 10400");
  s.setField(rec, aircraft_field::kField14, "N");
  s.setField(rec, aircraft_field::kFuelUnit, "L");
  s.setField(rec, aircraft_field::kChargeMethod, "F");
  s.setField(rec, aircraft_field::kChargeApplication, "S");
  return std::string(rec.begin(), rec.end());
}

std::string airportRecord(const std::string& code, const std::string& city) {
  return pad(code, 4) + pad(city, 24) + "N 3950.1W 8852.1  500 8000  5  2E" + std::string(19, ' ');
}

// The snapshot console that can also let another workstation act just
// before the key of a given number (0-based, in the order read) is read.
class InterleavingConsole : public SnapshotConsole {
 public:
  std::map<size_t, std::function<void()>> beforeKey;
  size_t keysRead() const { return keysRead_; }
  KeyWord pollKey() override {
    if (pendingKeys() > 0) {
      auto it = beforeKey.find(keysRead_);
      if (it != beforeKey.end()) {
        std::function<void()> action = std::move(it->second);
        beforeKey.erase(it);
        action();
      }
    }
    KeyWord k = SnapshotConsole::pollKey();
    if (k != 0) ++keysRead_;
    return k;
  }

 private:
  size_t keysRead_ = 0;
};

// Another workstation on the same folder, changing a table through the
// table editor's write steps.
struct OtherWorkstation {
  HeadlessConsole console;
  FixedClock clock{{2026, 12, 23}, 10 * 3600.0f};
  Context ctx{console, clock};
  TableSlot slot;
  explicit OtherWorkstation(bool airports) {
    if (airports) {
      installAirportHooks(slot);
      APOPEN(ctx, slot, 1, 2);
    } else {
      ACOPEN(ctx, slot, 9);
    }
  }
  ~OtherWorkstation() { ctx.files.closeAll(); }
  void add(const std::string& bytes) {
    ASSERT_NE(insertRecord(ctx, slot, std::vector<uint8_t>(bytes.begin(), bytes.end())), 0);
  }
};

class DatabaseScreensTest : public testing::Test {
 protected:
  void SetUp() override {
    console.live = &ctx.screen;
    folder_.emplace("tavo_dbscreens");
    openEmptyHelpLibrary(ctx);
    std::ofstream("AIRCRAFT.DAT", std::ios::binary)
        << aircraftRecord("N401TV", "TF-400 SWIFT", "TFJ400", " 7")
        << aircraftRecord("N5TV", "TF-5 TRAINER", "", " 3")
        << aircraftRecord("N91TV", "TF-90 RIDGE", "TFT90", " 9");
    std::ofstream("AIRPORTS.DAT", std::ios::binary)
        << airportRecord("KATL", "ATLANTA") << airportRecord("KBOS", "BOSTON")
        << airportRecord("KORD", "CHICAGO") << airportRecord("KSMF", "SACRAMENTO")
        << airportRecord("KSEA", "SEATTLE");
  }
  void TearDown() override {
    ctx.files.closeAll();
    folder_.reset();
  }

  void runAircraft(std::vector<KeyWord> keys) {
    for (KeyWord k : keys) console.pushKey(k);
    aircraftDatabaseScreen(ctx, program);
    EXPECT_EQ(console.pendingKeys(), 0u) << "keys left unread";
  }
  void runAirports(std::vector<KeyWord> keys) {
    for (KeyWord k : keys) console.pushKey(k);
    airportDatabaseScreen(ctx, program);
    EXPECT_EQ(console.pendingKeys(), 0u) << "keys left unread";
  }
  static std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Record r (1-based) of a file of len-byte records.
  static std::string record(const std::string& name, int r, size_t len) {
    return readFile(name).substr((static_cast<size_t>(r) - 1) * len, len);
  }
  static std::vector<std::string> keys(const std::string& name, size_t len, size_t keyWidth) {
    std::string bytes = readFile(name);
    std::vector<std::string> out;
    for (size_t i = 0; i + len <= bytes.size() && bytes[i] != 0 && bytes[i] != 26; i += len)
      out.push_back(bytes.substr(i, keyWidth));
    return out;
  }
  static std::vector<std::string> indexCodes() {
    std::string bytes = readFile("AIRPORTS.IDX");
    std::vector<std::string> out;
    for (size_t i = 0; i + 4 <= bytes.size() && bytes[i] != 0; i += 4) out.push_back(bytes.substr(i, 4));
    return out;
  }
  static std::string cols(const TextScreen& s, int row, int from, int to) {
    return SnapshotConsole::row(s, row).substr(static_cast<size_t>(from - 1),
                                               static_cast<size_t>(to - from + 1));
  }

  std::optional<TestFolder> folder_;
  InterleavingConsole console;
  FixedClock clock{{2026, 12, 23}, 10 * 3600.0f};
  Context ctx{console, clock};
  FlightProgram program;
};

TEST_F(DatabaseScreensTest, AircraftListPreviewsTheHighlightedAircraftAndRefusesChoosing) {
  const int beepsBefore = console.beeps();
  runAircraft({kDown, kEnter, fkey(7), fkey(10)});
  ASSERT_EQ(console.seen.size(), 4u);
  const TextScreen& first = console.seen[0];
  EXPECT_EQ(cols(first, 2, 11, 27), "Aircraft Database");
  EXPECT_EQ(cols(first, 3, 2, 30), "Reg No   Aircraft Type   Code");
  EXPECT_EQ(cols(first, 5, 2, 34), "N401TV   TF-400 SWIFT    TFJ400  ");
  EXPECT_EQ(cols(first, 7, 2, 34), "N91TV    TF-90 RIDGE     TFT90   ");
  EXPECT_EQ(cols(first, 25, 1, 54), "F1/F10=Quit   F2=Help   F3=Add   F4=Delete   F5=Revise");
  // The first aircraft is shown in the form area when the screen opens, for
  // reading (blank, value, blank in entry 17).
  EXPECT_EQ(cols(first, 5, 62, 71), " N401TV   ");
  EXPECT_EQ(cols(first, 8, 62, 65), "  7 ");
  EXPECT_EQ(first.at(5, 63).attr, colourEntry(ctx, 17));
  // After Down the second aircraft's fields are there at once.
  const TextScreen& moved = console.seen[1];
  EXPECT_EQ(cols(moved, 5, 63, 70), "N5TV    ");
  EXPECT_EQ(cols(moved, 6, 63, 77), "TF-5 TRAINER   ");
  EXPECT_EQ(cols(moved, 7, 63, 70), "        ");
  EXPECT_EQ(cols(moved, 8, 63, 64), " 3");
  EXPECT_EQ(cols(moved, 19, 63, 63), "L");
  // Enter and F7 only beep; F10 leaves and the table is closed.
  EXPECT_EQ(console.beeps() - beepsBefore, 2);
  EXPECT_FALSE(ctx.files.isOpen(9));
  EXPECT_EQ(program.formNumber, 0);
  EXPECT_EQ(ctx.fields.count, 0) << "the program's field table is given back";
}

// The legend's F2=Help shows the keys of the list until a key; Esc leaves
// the screen as F10 does.
TEST_F(DatabaseScreensTest, AircraftListHelpOnF2AndEscLeaves) {
  const int beepsBefore = console.beeps();
  runAircraft({fkey(2), 'x', kEsc});
  ASSERT_EQ(console.seen.size(), 3u);
  const TextScreen& help = console.seen[1];
  EXPECT_EQ(cols(help, 8, 12, 39), "USING THE AIRCRAFT DATABASE:");
  EXPECT_EQ(cols(help, 14, 12, 55), "F1, F10 or Esc leaves the Aircraft Database.");
  EXPECT_EQ(help.at(7, 10).ch, 218);
  EXPECT_EQ(help.at(17, 71).ch, 217);
  // The key takes the window away again.
  for (int r = 7; r <= 17; ++r)
    EXPECT_EQ(cols(console.seen[2], r, 1, 80), cols(console.seen[0], r, 1, 80)) << r;
  EXPECT_EQ(console.beeps() - beepsBefore, 0);
  EXPECT_FALSE(ctx.files.isOpen(9));
}

TEST_F(DatabaseScreensTest, AddedAircraftIsWrittenInRegistrationOrderAfterTheSeatCheck) {
  // F3: registration, type, performance code, then 19 seats (refused and
  // blanked; any key), 18 seats, F1 saves.
  runAircraft(join({{fkey(3)},
                    text("N50TV"),
                    {kEnter},
                    text("TEST TYPE"),
                    {kEnter},
                    text("TFJ400"),
                    {kEnter},
                    text("19"),
                    {kEnter, 'x'},
                    text("18"),
                    {kEnter, fkey(1), fkey(10)}}));
  EXPECT_NE(console.messages().find("You may not specify more than 18 passengers...Press Any Key"),
            std::string::npos);
  EXPECT_EQ(keys("AIRCRAFT.DAT", 200, 8),
            (std::vector<std::string>{"N401TV  ", "N50TV   ", "N5TV    ", "N91TV   "}));
  const std::string rec = record("AIRCRAFT.DAT", 2, 200);
  EXPECT_EQ(rec.substr(8, 15), "TEST TYPE      ");
  EXPECT_EQ(rec.substr(23, 8), "TFJ400  ");
  EXPECT_EQ(rec.substr(31, 2), "18");
  EXPECT_EQ(static_cast<uint8_t>(rec[199]), 255) << "status byte";
  // The neighbours are untouched.
  EXPECT_EQ(record("AIRCRAFT.DAT", 3, 200), aircraftRecord("N5TV", "TF-5 TRAINER", "", " 3"));
}

TEST_F(DatabaseScreensTest, BlankRegistrationKeepsTheFormOpenAndCancelWritesNothing) {
  const std::string before = readFile("AIRCRAFT.DAT");
  runAircraft({fkey(3), fkey(1), 'x', fkey(10), fkey(10)});
  EXPECT_NE(console.messages().find("Blank Registration Entries Are Not Allowed"), std::string::npos);
  EXPECT_EQ(readFile("AIRCRAFT.DAT"), before);
}

TEST_F(DatabaseScreensTest, RateFieldTakesANumberOrTRZ) {
  struct Case {
    const char* typed;
    const char* stored;
    bool refused;
  };
  for (const Case& c : {Case{"12", "   12", false}, Case{"T", "T    ", false}, Case{"R", "R    ", false},
                        Case{"Z", "Z    ", false}, Case{"X", "     ", true}, Case{"0", "     ", true}}) {
    SCOPED_TRACE(c.typed);
    console.seen.clear();
    // F5 revises N401TV; End goes to the last field (18).
    std::vector<KeyWord> k = join({{fkey(5), kEnd}, text(c.typed), {kEnter}});
    if (c.refused) k.push_back('x');
    k.insert(k.end(), {fkey(1), fkey(10)});
    runAircraft(k);
    EXPECT_EQ(console.messages().find("You may only enter T, R, Z or a Number.") != std::string::npos,
              c.refused);
    EXPECT_EQ(record("AIRCRAFT.DAT", 1, 200).substr(86, 5), c.stored);
  }
}

TEST_F(DatabaseScreensTest, ChoiceFieldsTakeAListItemOrAKnownLetter) {
  // F5 on N401TV; End, Up: charge application (field 17); F2 opens its list
  // on "S   Split Charges", Down chooses "R". Up: charge method (16), typed
  // "Q" is not in the list, then "K" is. F1 saves.
  runAircraft(join({{fkey(5), kEnd, kUp, fkey(2), kDown, kEnter, kUp},
                    text("Q"),
                    {kEnter},
                    text("K"),
                    {kEnter, fkey(1), fkey(10)}}));
  // The window of list 2 opened 6 rows above its field (row 21), at column 41.
  bool windowSeen = false;
  for (const TextScreen& s : console.seen)
    windowSeen =
        windowSeen || SnapshotConsole::row(s, 15).find("Select Charge Application") != std::string::npos;
  EXPECT_TRUE(windowSeen);
  EXPECT_NE(console.messages().find("Cannot find Q press F2 for HELP or ESC to Start Over"),
            std::string::npos);
  const std::string rec = record("AIRCRAFT.DAT", 1, 200);
  EXPECT_EQ(rec.substr(84, 1), "K");
  EXPECT_EQ(rec.substr(85, 1), "R");
}

TEST_F(DatabaseScreensTest, EmptyAircraftFileTakesItsFirstAircraft) {
  fs::remove("AIRCRAFT.DAT");
  const int beepsBefore = console.beeps();
  // F5 and F4 have no aircraft to act on; F3 adds the first one.
  runAircraft(join({{fkey(5), fkey(4), fkey(3)}, text("N1TV"), {fkey(1), fkey(10)}}));
  EXPECT_EQ(console.beeps() - beepsBefore, 2);
  EXPECT_EQ(keys("AIRCRAFT.DAT", 200, 8), (std::vector<std::string>{"N1TV    "}));
}

TEST_F(DatabaseScreensTest, DeletedAircraftLeavesTheOthersInOrder) {
  runAircraft({kDown, fkey(4), 'Y', fkey(1)});
  EXPECT_EQ(keys("AIRCRAFT.DAT", 200, 8), (std::vector<std::string>{"N401TV  ", "N91TV   "}));
}

TEST_F(DatabaseScreensTest, AirportListPreviewsAndLeavesOnF1OrF10) {
  for (KeyWord leave : {fkey(1), fkey(10)}) {
    console.seen.clear();
    runAirports({kDown, kEsc, leave});
    ASSERT_EQ(console.seen.size(), 3u);
    const TextScreen& first = console.seen[0];
    EXPECT_EQ(cols(first, 1, 12, 27), "Airport Database");
    EXPECT_EQ(cols(first, 2, 3, 20), "Code  Airport Name");
    EXPECT_EQ(cols(first, 4, 3, 16), "KATL ATLANTA  ");
    EXPECT_EQ(cols(first, 25, 1, 30), "F1/F10=Quit      F3=Add Airpor");
    EXPECT_EQ(cols(first, 2, 58, 63), " KATL ");
    const TextScreen& moved = console.seen[1];
    EXPECT_EQ(cols(moved, 2, 59, 62), "KBOS");
    EXPECT_EQ(cols(moved, 3, 50, 55), "BOSTON");
    EXPECT_EQ(cols(moved, 4, 59, 66), "N 3950.1");
    EXPECT_FALSE(ctx.files.isOpen(1));
  }
}

TEST_F(DatabaseScreensTest, AddedAirportIsCheckedWrittenInCityOrderAndIndexed) {
  // F3: a code already in the file is refused; an invalid latitude is
  // refused; "N 3950" is stored in its normal form.
  runAirports(join({{fkey(3)},
                    text("KBOS"),
                    {kEnter, 'x'},
                    text("KDEN"),
                    {kEnter},
                    text("DENVER"),
                    {kEnter},
                    text("Q3950"),
                    {kEnter, 'x'},
                    text("N 3950"),
                    {kEnter},
                    text("W 8852.1"),
                    {kEnter},
                    text("5400"),
                    {kEnter, fkey(1), fkey(10)}}));
  const std::string msgs = console.messages();
  EXPECT_NE(msgs.find("This AIRPORT CODE Already Exists.  Press a key and enter Another."),
            std::string::npos);
  EXPECT_NE(msgs.find("Invalid coordinate entry...Press a key and enter Another."), std::string::npos);
  const std::vector<std::string> codes = keys("AIRPORTS.DAT", 80, 4);
  EXPECT_EQ(codes, (std::vector<std::string>{"KATL", "KBOS", "KORD", "KDEN", "KSMF", "KSEA"}));
  EXPECT_EQ(indexCodes(), codes);
  const std::string rec = record("AIRPORTS.DAT", 4, 80);
  EXPECT_EQ(rec.substr(4, 24), pad("DENVER", 24));
  EXPECT_EQ(rec.substr(28, 8), "N 3950.0");
  EXPECT_EQ(rec.substr(36, 8), "W 8852.1");
  EXPECT_EQ(rec.substr(44, 5), " 5400");
  EXPECT_EQ(static_cast<uint8_t>(rec[79]), 255);
}

// At the most airports the key index can hold, F3 says so before the form
// opens and writes nothing; the table still opens afterwards.
TEST_F(DatabaseScreensTest, FullAirportTableRefusesAnAddBeforeTheForm) {
  const int32_t most = maxIndexedRecords(flightAirportDef());
  {
    std::ofstream out("AIRPORTS.DAT", std::ios::binary);
    for (int32_t i = 0; i < most; ++i) {
      const std::string code = {static_cast<char>('A' + i / 676), static_cast<char>('A' + i / 26 % 26),
                                static_cast<char>('A' + i % 26), 'X'};
      out << airportRecord(code, "CITY " + std::to_string(100000 + i));
    }
  }
  runAirports({fkey(3), 'x', fkey(10)});
  EXPECT_NE(
      console.messages().find("The Table Is Full (16124 Records): Delete One Before Adding.  Press a key."),
      std::string::npos);
  EXPECT_EQ(keys("AIRPORTS.DAT", 80, 4).size(), static_cast<size_t>(most));
  EXPECT_EQ(indexCodes().size(), static_cast<size_t>(most));
  EXPECT_NO_THROW(runAirports({fkey(10)}));
}

TEST_F(DatabaseScreensTest, RevisedAirportMayKeepItsCodeAndMovesWithItsCity) {
  // F5 on KBOS: the code is changed and changed back (checked against the
  // kept key, not refused), the city becomes ZURICH, so the record moves to
  // the end and the index follows.
  runAirports(join({{kDown, fkey(5)},
                    text("KXYZ"),
                    {kEnter, kShiftTab},
                    text("KBOS"),
                    {kEnter},
                    text("ZURICH"),
                    {kEnter, fkey(1), fkey(1)}}));
  EXPECT_EQ(console.messages().find("Already Exists"), std::string::npos);
  const std::vector<std::string> codes = keys("AIRPORTS.DAT", 80, 4);
  EXPECT_EQ(codes, (std::vector<std::string>{"KATL", "KORD", "KSMF", "KSEA", "KBOS"}));
  EXPECT_EQ(indexCodes(), codes);
  EXPECT_EQ(record("AIRPORTS.DAT", 5, 80).substr(4, 24), pad("ZURICH", 24));
}

TEST_F(DatabaseScreensTest, DeletedAirportLeavesTheIndexInStep) {
  runAirports({kDown, kDown, fkey(4), 'Y', fkey(10)});
  const std::vector<std::string> codes = keys("AIRPORTS.DAT", 80, 4);
  EXPECT_EQ(codes, (std::vector<std::string>{"KATL", "KBOS", "KSMF", "KSEA"}));
  EXPECT_EQ(indexCodes(), codes);
}

TEST_F(DatabaseScreensTest, CancelledAirportFormWritesNothing) {
  const std::string before = readFile("AIRPORTS.DAT");
  runAirports(join({{fkey(3)}, text("KDEN"), {kEnter}, text("DENVER"), {fkey(10), fkey(10)}}));
  EXPECT_EQ(readFile("AIRPORTS.DAT"), before);
}

TEST_F(DatabaseScreensTest, AircraftFormRefusesARegistrationAlreadyThere) {
  // F3 with N401TV is refused at the field (and blanked); N77TV is taken.
  // Revising N401TV without changing its registration is not refused.
  runAircraft(join({{fkey(3)},
                    text("N401TV"),
                    {kEnter, 'x'},
                    text("N77TV"),
                    {kEnter, fkey(1)},
                    {fkey(5), kEnter, fkey(1), fkey(10)}}));
  const std::string msgs = console.messages();
  const std::string refusal = "This Registration Already Exists.  Press a key and enter Another.";
  ASSERT_NE(msgs.find(refusal), std::string::npos);
  EXPECT_EQ(msgs.find(refusal), msgs.rfind(refusal)) << "shown once, for the add only";
  EXPECT_EQ(keys("AIRCRAFT.DAT", 200, 8),
            (std::vector<std::string>{"N401TV  ", "N5TV    ", "N77TV   ", "N91TV   "}));
}

TEST_F(DatabaseScreensTest, FieldsThatBecomeFileNamesTakeOnlyPlainNames) {
  const char* reg = "A Registration May Not Hold / \\ or ..  Press a key and enter Another.";
  const char* perf = "A Performance Code May Not Hold / \\ or ..  Press a key and enter Another.";
  // The performance code is reached after a registration and a type.
  const std::vector<KeyWord> toCode = join({text("N8TV"), {kEnter}, text("T"), {kEnter}});
  struct Case {
    bool code;
    const char* typed;
  };
  for (const Case& c : {Case{false, "../X"}, Case{false, "A/B"}, Case{false, "A\\B"}, Case{false, ".."},
                        Case{true, "../../X"}, Case{true, "..\\SYS"}}) {
    SCOPED_TRACE(c.typed);
    console.seen.clear();
    const std::string before = readFile("AIRCRAFT.DAT");
    runAircraft(join({{fkey(3)},
                      c.code ? toCode : std::vector<KeyWord>{},
                      text(c.typed),
                      {kEnter, 'x', fkey(10), fkey(10)}}));
    EXPECT_NE(console.messages().find(c.code ? perf : reg), std::string::npos);
    EXPECT_EQ(readFile("AIRCRAFT.DAT"), before);
  }
  // A record that already holds such a name (written by an older tool) is
  // not saved again until the name is put right.
  std::ofstream("AIRCRAFT.DAT", std::ios::binary | std::ios::app)
      << aircraftRecord("N9TV", "TF-9", "../../X", " 2");
  console.seen.clear();
  const std::string before = readFile("AIRCRAFT.DAT");
  runAircraft({kEnd, fkey(5), fkey(1), 'x', fkey(10), fkey(10)});
  EXPECT_NE(console.messages().find(perf), std::string::npos);
  EXPECT_EQ(readFile("AIRCRAFT.DAT"), before);
}

// Another workstation adds ABERDEEN while KBOS (BOSTON) is highlighted: the
// records move up one, ATLANTA now sits where BOSTON was listed. F4 and F5
// still act on BOSTON; once it is gone they say so.
TEST_F(DatabaseScreensTest, AirportDeleteAndReviseActOnTheHighlightedAirport) {
  OtherWorkstation other(true);
  console.beforeKey[console.keysRead() + 1] = [&] { other.add(airportRecord("KABR", "ABERDEEN")); };
  runAirports({kDown, fkey(4), 'Y', fkey(10)});
  EXPECT_NE(console.messages().find("Delete BOSTON"), std::string::npos);
  EXPECT_EQ(keys("AIRPORTS.DAT", 80, 4), (std::vector<std::string>{"KABR", "KATL", "KORD", "KSMF", "KSEA"}));
  // The form area shows the airport highlighted after the delete, not BOSTON.
  EXPECT_EQ(cols(console.seen.back(), 2, 59, 62), "KORD");

  // F5 on ATLANTA (listed second now) while another adds ALBANY in front:
  // the form opens ATLANTA, whose city becomes ATLANTA HARTSFIELD.
  console.beforeKey[console.keysRead() + 1] = [&] { other.add(airportRecord("KALB", "ALBANY")); };
  runAirports(join({{kDown, fkey(5), kEnter}, text("ATLANTA HARTSFIELD"), {kEnter, fkey(1), fkey(10)}}));
  EXPECT_EQ(keys("AIRPORTS.DAT", 80, 4),
            (std::vector<std::string>{"KABR", "KALB", "KATL", "KORD", "KSMF", "KSEA"}));
  EXPECT_EQ(record("AIRPORTS.DAT", 3, 80).substr(0, 22), "KATLATLANTA HARTSFIELD");
  EXPECT_EQ(record("AIRPORTS.DAT", 2, 80).substr(0, 10), "KALBALBANY");
  EXPECT_EQ(indexCodes(), keys("AIRPORTS.DAT", 80, 4));

  // The other workstation removes CHICAGO while it is highlighted (F4),
  // then SACRAMENTO, which the list shows in its place afterwards (F5).
  console.seen.clear();
  const size_t at = console.keysRead();
  console.beforeKey[at + 3] = [&] { ASSERT_NE(removeRecord(other.ctx, other.slot, 4, "KORD"), 0); };
  console.beforeKey[at + 5] = [&] { ASSERT_NE(removeRecord(other.ctx, other.slot, 4, "KSMF"), 0); };
  runAirports({kDown, kDown, kDown, fkey(4), 'x', fkey(5), 'x', fkey(10)});
  const std::string msgs = console.messages();
  EXPECT_NE(msgs.find("This AIRPORT CODE No Longer Exists: KORD.  Press a key."), std::string::npos);
  EXPECT_NE(msgs.find("This AIRPORT CODE No Longer Exists: KSMF.  Press a key."), std::string::npos);
  EXPECT_EQ(msgs.find("Delete SACRAMENTO"), std::string::npos);
  EXPECT_EQ(msgs.find("F1=Save"), std::string::npos) << "no form for a record that is gone";
  EXPECT_EQ(keys("AIRPORTS.DAT", 80, 4), (std::vector<std::string>{"KABR", "KALB", "KATL", "KSEA"}));
}

TEST_F(DatabaseScreensTest, AircraftDeleteActsOnTheHighlightedAircraft) {
  OtherWorkstation other(false);
  // N5TV highlighted; another workstation adds N1AA in front.
  console.beforeKey[console.keysRead() + 1] = [&] { other.add(aircraftRecord("N1AA", "TF-1", "", " 1")); };
  runAircraft({kDown, fkey(4), 'Y', fkey(10)});
  EXPECT_NE(console.messages().find("Delete N5TV"), std::string::npos);
  EXPECT_EQ(keys("AIRCRAFT.DAT", 200, 8), (std::vector<std::string>{"N1AA    ", "N401TV  ", "N91TV   "}));
}

// The code was checked when its field was left; before F1 another
// workstation stores the same code. The save refuses it with the field
// check's message and the form stays open.
TEST_F(DatabaseScreensTest, AirportCodeStoredMeanwhileIsRefusedAtTheSave) {
  OtherWorkstation other(true);
  std::vector<KeyWord> k = join({{fkey(3)}, text("KDEN"), {kEnter}, text("DENVER"), {kEnter}});
  console.beforeKey[console.keysRead() + k.size()] = [&] {
    other.add(airportRecord("KDEN", "DENVER OTHER"));
  };
  runAirports(join({k, {fkey(1), 'x', fkey(10), fkey(10)}}));
  EXPECT_NE(console.messages().find("This AIRPORT CODE Already Exists.  Press a key and enter Another."),
            std::string::npos);
  const std::vector<std::string> codes = keys("AIRPORTS.DAT", 80, 4);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "KDEN"), 1);
  EXPECT_EQ(indexCodes(), codes);
}

TEST_F(DatabaseScreensTest, InstalledInTheProgramsRoutines) {
  FlightProgram p;
  installFlightScreens(p);
  ASSERT_TRUE(p.routines.aircraftDatabase);
  ASSERT_TRUE(p.routines.airportDatabase);
  console.pushKey(fkey(10));
  p.routines.aircraftDatabase(ctx, p);
  EXPECT_EQ(cols(ctx.screen, 2, 11, 27), "Aircraft Database");
}

}  // namespace
}  // namespace tavo
