// Screen tests of the pick list, the browser and the one-line editor over a
// small airport table.
#include "browse/table_window.h"

#include <algorithm>

#include "common/file_table.h"
#include "engine/coordinates.h"
#include "table_fixture.h"
#include "tables/aircraft.h"

namespace tavo::test {
namespace {

constexpr KeyWord kEnterKey = 0x1C0D, kEscKey = 0x011B;
constexpr KeyWord kF1Key = 0x3B00, kF2Key = 0x3C00, kF3Key = 0x3D00, kF4Key = 0x3E00, kF5Key = 0x3F00,
                  kF7Key = 0x4100, kF10Key = 0x4400;
constexpr KeyWord kUpKey = 0x4800, kDownKey = 0x5000, kPgDnKey = 0x5100, kPgUpKey = 0x4900, kEndKey = 0x4F00,
                  kHomeKey = 0x4700;

struct TableWindowTest : TableFixture {
  TableSlot slot;
  void open(const std::vector<std::pair<std::string, std::string>>& airports) {
    writeAirports(airports);
    installAirportHooks(slot);
    APOPEN(ctx, slot, 2, 3);
  }
  std::string screenRow(int r) const {
    std::string s;
    for (int c = 1; c <= kScreenCols; ++c) s += static_cast<char>(ctx.screen.at(r, c).ch);
    return s;
  }
  // The list line of window line i (the text inside the frame).
  std::string listRow(int i) const {
    return screenRow(slot.def.listTop + i - 1).substr(slot.def.listLeft - 1, 28);
  }
  // Types an airport into the editor: code, city, the coordinates, then
  // Enter through the other four fields.
  void typeAirport(const std::string& code, const std::string& city) {
    console.pushText(code);
    console.pushKey(kEnterKey);
    console.pushText(city);
    console.pushKey(kEnterKey);
    console.pushText("N3950");
    console.pushKey(kEnterKey);
    console.pushText("W8852");
    for (int i = 0; i < 5; ++i) console.pushKey(kEnterKey);
  }
};

const std::vector<std::pair<std::string, std::string>> kFive = {{"KATL", "ATLANTA"},
                                                                {"KBOS", "BOSTON"},
                                                                {"KORD", "CHICAGO"},
                                                                {"KSMF", "SACRAMENTO"},
                                                                {"KSEA", "SEATTLE"}};

TEST_F(TableWindowTest, IncrementalSearchJumpsAndEscClears) {
  open(kFive);
  // "s" "e" reach SEATTLE; Esc clears the text.
  console.pushText("se");
  console.pushKey(kEnterKey);
  std::string key;
  int32_t current = 1;
  EXPECT_EQ(PICKLIST(ctx, slot, key, current), 0);
  EXPECT_EQ(key, "KSEA");
  EXPECT_EQ(current, 5);
  EXPECT_NE(console.messages.find("TO LOCATE AIRPORT CODE, ENTER CITY NAME: SE"), std::string::npos);
  EXPECT_EQ(screenRow(24).substr(62, 18), "(hit ESC to clear)");

  // "smi" sorts after every city: the target is limited to the last record.
  console.pushText("smi");
  console.pushKey(kEnterKey);
  current = 2;
  EXPECT_EQ(PICKLIST(ctx, slot, key, current), 0);
  EXPECT_EQ(key, "KSEA");
  EXPECT_EQ(current, 5);
  EXPECT_EQ(screenRow(24).substr(0, 44), "TO LOCATE AIRPORT CODE, ENTER CITY NAME: SMI");

  console.pushText("sa");
  console.pushKey(kEscKey);
  console.pushText("b");
  console.pushKey(kF1Key);
  current = 1;
  EXPECT_EQ(PICKLIST(ctx, slot, key, current), 1);
  EXPECT_EQ(key, "KBOS");
  EXPECT_EQ(screenRow(24).substr(0, 43), "TO LOCATE AIRPORT CODE, ENTER CITY NAME: B ");
}

TEST_F(TableWindowTest, ScrollingAndPaging) {
  open(kFive);
  slot.def.listHeight = 3;
  std::string key;
  int32_t current = 1;
  // Down three times: the window scrolls one line, CHICAGO..SACRAMENTO shown
  // with SACRAMENTO highlighted on the last line.
  console.pushKeys({kDownKey, kDownKey, kDownKey, kEnterKey});
  EXPECT_EQ(PICKLIST(ctx, slot, key, current), 0);
  EXPECT_EQ(current, 4);
  EXPECT_EQ(listRow(1).substr(0, 12), "KBOS BOSTON ");
  EXPECT_EQ(listRow(3).substr(0, 16), "KSMF SACRAMENTO ");
  EXPECT_EQ(ctx.screen.at(slot.def.listTop + 2, slot.def.listLeft).attr, 0x0D);
  // End shows the last record on the last line; Down there beeps; PgUp goes
  // height - 1 places back; Home to record 1; Up on record 1 beeps.
  int before = console.beeps();
  console.pushKeys({kEndKey, kDownKey, kPgUpKey, kF2Key});
  EXPECT_EQ(PICKLIST(ctx, slot, key, current), 2);
  EXPECT_EQ(current, 3);
  EXPECT_EQ(console.beeps() - before, 1);
  console.pushKeys({kHomeKey, kUpKey, kPgDnKey, kEnterKey});
  EXPECT_EQ(PICKLIST(ctx, slot, key, current), 0);
  EXPECT_EQ(current, 3);
  EXPECT_EQ(console.beeps() - before, 2);
  EXPECT_EQ(listRow(1).substr(0, 4), "KATL");
}

TEST_F(TableWindowTest, EmptyTableAddsRecordOne) {
  open({});
  ctx.config.logAirportChanges = "Y";
  // The list shows blank lines and Enter chooses nothing.
  console.pushKey(kEnterKey);
  int32_t none = 1;
  EXPECT_EQ(TABLEWIN(ctx, slot, none), "");
  EXPECT_EQ(console.line(slot.def.listTop), console.line(slot.def.listTop).substr(0, 12) +
                                                std::string(28, ' ') +
                                                console.line(slot.def.listTop).substr(40));
  console.pushKey(kF3Key);
  typeAirport("kden", "denver");
  console.pushKey(kF1Key);
  int32_t current = 1;
  EXPECT_EQ(TABLEWIN(ctx, slot, current), "");
  EXPECT_EQ(dataCodes(), (std::vector<std::string>{"KDEN"}));
  EXPECT_EQ(indexCodes(), (std::vector<std::string>{"KDEN"}));
  EXPECT_EQ(readFile("AIRPORTS.DAT").substr(28, 16), "N 3950.0W 8852.0");
  EXPECT_EQ(readFile("AIRPORTS.CHG").size(), 80u);
  EXPECT_EQ(current, 1);
}

TEST_F(TableWindowTest, AddInFrontMovesRecordsAndIndex) {
  open(kFive);
  ctx.config.logAirportChanges = "Y";
  console.pushKey(kF3Key);
  typeAirport("KABQ", "ALBUQUERQUE");
  console.pushKey(kF2Key);  // choose the new record
  int32_t current = 3;
  EXPECT_EQ(TABLEWIN(ctx, slot, current), "KABQ");
  EXPECT_EQ(current, 1);
  const std::vector<std::string> codes{"KABQ", "KATL", "KBOS", "KORD", "KSMF", "KSEA"};
  EXPECT_EQ(dataCodes(), codes);
  EXPECT_EQ(indexCodes(), codes);
  EXPECT_EQ(keyListKeys(slot), codes);
  std::string chg = readFile("AIRPORTS.CHG");
  ASSERT_EQ(chg.size(), 80u);
  EXPECT_EQ(chg.substr(0, 15), "KABQALBUQUERQUE");
  EXPECT_EQ(static_cast<uint8_t>(readFile("AIRPORTS.DAT")[79]), 255);  // status byte of the written record
  std::string code = "ABQ";
  EXPECT_EQ(APFIND(ctx, slot, code), 1);
}

TEST_F(TableWindowTest, ReviseThatMovesTheRecordKeepsTheOrder) {
  open(kFive);
  // Rename BOSTON (record 2) to TACOMA: it moves to the end.
  console.pushKey(kEnterKey);  // the code stays
  console.pushKey(kEscKey);    // blank the city and type the new one
  console.pushText("TACOMA");
  for (int i = 0; i < 7; ++i) console.pushKey(kEnterKey);
  int32_t current = 2;
  EXPECT_TRUE(tableEditRevise(ctx, slot, current));
  EXPECT_EQ(current, 5);
  EXPECT_EQ(dataCodes(), (std::vector<std::string>{"KATL", "KORD", "KSMF", "KSEA", "KBOS"}));
  EXPECT_EQ(indexCodes(), dataCodes());
  EXPECT_EQ(dataCities()[4].substr(0, 7), "TACOMA ");
  // A revise that keeps the place writes in place.
  for (int i = 0; i < 8; ++i) console.pushKey(kEnterKey);
  current = 3;
  EXPECT_TRUE(tableEditRevise(ctx, slot, current));
  EXPECT_EQ(current, 3);
  EXPECT_EQ(dataCodes(), (std::vector<std::string>{"KATL", "KORD", "KSMF", "KSEA", "KBOS"}));
  // The write step given a stale record number finds the record by its old
  // key: KSMF renamed ALBANY (listed at 1, now at 3) moves to the front.
  std::string rec = airportRecord("KSMF", "ALBANY");
  EXPECT_EQ(reviseRecord(ctx, slot, 1, "KSMF", std::vector<uint8_t>(rec.begin(), rec.end())), 1);
  EXPECT_EQ(dataCodes(), (std::vector<std::string>{"KSMF", "KATL", "KORD", "KSEA", "KBOS"}));
  EXPECT_EQ(indexCodes(), dataCodes());
}

TEST_F(TableWindowTest, DeleteTheOnlyRecord) {
  open({{"KATL", "ATLANTA"}});
  console.pushText("x");  // refused: only Y or N
  console.pushText("y");
  int32_t current = 1;
  EXPECT_TRUE(tableEditDelete(ctx, slot, current));
  EXPECT_TRUE(dataCodes().empty());
  EXPECT_EQ(readFile("AIRPORTS.DAT")[0], '\0');
  EXPECT_TRUE(keyListKeys(slot).empty());
  EXPECT_TRUE(indexCodes().empty());
  EXPECT_NE(console.messages.find("Delete ATLANTA" + std::string(18, ' ') + "from Table (Y/N)?"),
            std::string::npos);
  // N keeps the record.
  writeAirports({{"KATL", "ATLANTA"}});
  console.pushText("n");
  EXPECT_FALSE(tableEditDelete(ctx, slot, current));
  EXPECT_EQ(dataCodes().size(), 1u);
}

TEST_F(TableWindowTest, QuitAndExistingKeyAndBadCoordinate) {
  open(kFive);
  const std::string before = readFile("AIRPORTS.DAT");
  int32_t current = 1;
  // QUIT typed into the second asked field abandons the edit.
  console.pushText("KXYZ");
  console.pushKey(kEnterKey);
  console.pushText("QUIT");
  console.pushKey(kEnterKey);
  EXPECT_FALSE(tableEditAdd(ctx, slot, current));
  // An existing key: the message, a key, then the entry starts again with
  // blank fields; F10 leaves.
  console.pushText("KORD");
  console.pushKey(kEnterKey);
  console.pushText(" ");
  console.pushKey(kF10Key);
  EXPECT_FALSE(tableEditAdd(ctx, slot, current));
  EXPECT_NE(console.messages.find("This AIRPORT CODE Already Exists. Hit a key and enter Another."),
            std::string::npos);
  EXPECT_NE(console.messages.find("ENTER AIRPORT CODE : "), std::string::npos);
  // A latitude X3950 is refused; N3950 is taken.
  console.pushText("KXYZ");
  console.pushKey(kEnterKey);
  console.pushText("ZANESVILLE");
  console.pushKey(kEnterKey);
  console.pushText("X3950");
  console.pushKey(kEnterKey);
  console.pushKey(kF10Key);
  EXPECT_FALSE(tableEditAdd(ctx, slot, current));
  EXPECT_NE(console.messages.find("Invalid Coordinate Entry\n"), std::string::npos);
  EXPECT_NE(console.messages.find("ENTER LATITUDE (E.G. N 3950.1) FOR KXYZ : "), std::string::npos);
  EXPECT_EQ(readFile("AIRPORTS.DAT"), before);
}

// What was typed into an entry stays in it when the user goes back to an
// earlier field, presses a key the editor does not take, or has an entry
// refused: it is only formatted when the field is entered.
TEST_F(TableWindowTest, EntryKeepsWhatWasTypedUntilEntered) {
  open(kFive);
  constexpr KeyWord kShiftTabKey = 0x0F00;
  int32_t current = 1;
  console.pushText("KAAA");
  console.pushKey(kEnterKey);
  console.pushText("ABERDEEN");
  console.pushKey(kShiftTabKey);  // back to the code, which is changed
  console.pushKey(kEscKey);
  console.pushText("KAAB");
  console.pushKey(kEnterKey);
  console.pushKey(kEnterKey);  // the city as typed before
  console.pushText("N3950");
  console.pushKey(kUpKey);  // not an editor key: beeps, the entry stays
  console.pushKey(kEnterKey);
  console.pushText("W58.5.1");
  console.pushKey(kEnterKey);                           // refused: the same field again, as typed
  for (int i = 0; i < 3; ++i) console.pushKey(0x4D00);  // Right to the first "."
  for (int i = 0; i < 4; ++i) console.pushKey(0x5300);  // Del ".5.1"
  for (int i = 0; i < 5; ++i) console.pushKey(kEnterKey);
  EXPECT_TRUE(tableEditAdd(ctx, slot, current));
  EXPECT_EQ(current, 1);
  EXPECT_EQ(readFile("AIRPORTS.DAT").substr(0, 44), "KAABABERDEEN                N 3950.0W   58.0");
}

TEST_F(TableWindowTest, DisabledKeysAndNoChoiceByEnter) {
  open(kFive);
  slot.def.options = "2789R";
  int before = console.beeps();
  console.pushKeys({kF2Key, kF7Key, kEnterKey, kF1Key});
  int32_t current = 1;
  EXPECT_EQ(TABLEWIN(ctx, slot, current), "");
  EXPECT_EQ(console.beeps() - before, 3);
  EXPECT_EQ(console.pendingKeys(), 0u);
}

// An airport table at the most its key list can hold (16,124 airports): an
// add is refused before anything is asked or written, so the table keeps
// opening (an add would leave a file that stops every program start).
TEST_F(TableWindowTest, AddToAFullTableIsRefusedBeforeWriting) {
  std::vector<std::pair<std::string, std::string>> airports;
  for (int i = 0; i < 16124; ++i) {
    const std::string code = {static_cast<char>('A' + i / 676), static_cast<char>('A' + i / 26 % 26),
                              static_cast<char>('A' + i % 26), 'X'};
    airports.emplace_back(code, "CITY " + std::to_string(100000 + i));
  }
  open(airports);
  const std::string data = readFile("AIRPORTS.DAT"), index = readFile("AIRPORTS.IDX");
  // The add as a user would type it; the first key only dismisses the message.
  typeAirport("KATL", "ATLANTA");
  int32_t current = 1;
  EXPECT_NO_THROW(EXPECT_FALSE(tableEditAdd(ctx, slot, current)));
  EXPECT_NE(
      console.messages.find("The Table Is Full (16124 Records): Delete One Before Adding.  Press a key."),
      std::string::npos);
  EXPECT_EQ(console.messages.find("ENTER AIRPORT CODE"), std::string::npos) << "nothing is asked";
  EXPECT_EQ(readFile("AIRPORTS.DAT"), data);
  EXPECT_EQ(readFile("AIRPORTS.IDX"), index);
  TableSlot reopened;
  EXPECT_NO_THROW(APOPEN(ctx, reopened, 4, 5));
}

TEST(TableEntryFormat, PromptCodesAndCoordinates) {
  EXPECT_EQ(formatEntry(" K A T ", "L0", 4), "KAT ");
  EXPECT_EQ(formatEntry("NEW YORK", "L1", 10), "NEW YORK  ");
  EXPECT_EQ(formatEntry("5 00", "R03", 5), "  500");
  EXPECT_EQ(formatEntry("12", "R1", 0), "");
  struct Case {
    const char* typed;
    bool longitude;
    const char* stored;  // nullptr: refused
  };
  const Case cases[] = {{"N3950", false, "N 3950.0"},  {"N 3950.1", false, "N 3950.1"},
                        {"S39501", false, "S 3950.1"}, {"X3950", false, nullptr},
                        {"", false, nullptr},          {"N0", false, nullptr},
                        {"W8852", true, "W 8852.0"},   {"W122221", true, "W12222.1"},
                        {"E3950.", true, "E 3950.0"},  {"N8852", true, nullptr},
                        {"W19000", true, nullptr},     {"N39A0", false, nullptr},
                        {"W12222", true, "W12222.0"},  {"W 8852.1", true, "W 8852.1"},
                        {"N 39.5.1", false, nullptr},  {"W 88.5.1", true, nullptr}};
  for (const Case& c : cases) {
    std::string text = c.typed;
    bool ok = checkCoordinate(text, c.longitude);
    EXPECT_EQ(ok, c.stored != nullptr) << c.typed;
    EXPECT_EQ(text, c.stored ? c.stored : c.typed) << c.typed;
  }
}

// The editor's coordinate check gives what LATCHECK and LONCHECK give on
// every text of digits, blanks and points after a hemisphere letter (or a
// blank) of up to 7 characters: its own refusals take away nothing but a
// second point.
TEST(TableEntryFormat, CoordinateCheckAgreesWithTheEngine) {
  const std::string tail = " 0159.";
  int compared = 0;
  for (bool longitude : {false, true}) {
    const std::string letters = longitude ? "EW " : "NS ";
    for (char h : letters) {
      std::vector<std::string> texts{std::string(1, h)};
      for (size_t from = 0; from < texts.size(); ++from) {
        if (texts[from].size() == 7) continue;
        for (char c : tail) texts.push_back(texts[from] + c);
      }
      for (const std::string& typed : texts) {
        std::string ours = typed, engines = typed;
        const bool ok = checkCoordinate(ours, longitude);
        const bool engineRefused = longitude ? LONCHECK(engines) : LATCHECK(engines);
        if (std::count(typed.begin(), typed.end(), '.') > 1) {
          EXPECT_FALSE(ok) << typed;
          continue;
        }
        ASSERT_EQ(ok, !engineRefused) << "[" << typed << "] longitude " << longitude;
        if (ok) {
          ASSERT_EQ(ours, engines) << "[" << typed << "]";
        }
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 100000);
}

}  // namespace
}  // namespace tavo::test

namespace tavo::test {
namespace {

// AIRCRAFT.DAT with a record per registration, all of one type.
std::string aircraftFile(const std::vector<std::string>& registrations) {
  std::string bytes;
  for (const std::string& reg : registrations) {
    std::string r = reg;
    r.resize(8, ' ');
    r += "TURBOPROP 2";
    r.resize(200, ' ');
    bytes += r;
  }
  return bytes;
}

TEST_F(TableWindowTest, AircraftListHasOneLinePerRecord) {
  writeFile("AIRCRAFT.DAT", aircraftFile({"N100AB", "N200CD", "N300EF"}));
  TableSlot ac;
  ACOPEN(ctx, ac, 4);
  EXPECT_EQ(ac.def.listHeight, 3);
  console.pushKeys({kDownKey, kDownKey, kEnterKey});
  std::string key;
  int32_t current = 1;
  EXPECT_EQ(PICKLIST(ctx, ac, key, current), 0);
  EXPECT_EQ(key, "N300EF  ");
  // Frame rows 16 and 20 around three lines at rows 17-19; no locate line.
  EXPECT_EQ(ctx.screen.at(16, 41).ch, 218);
  EXPECT_EQ(ctx.screen.at(20, 41).ch, 192);
  EXPECT_EQ(screenRow(19).substr(41, 24), "N300EF   TURBOPROP 2    ");
  EXPECT_EQ(console.messages.find("TO LOCATE"), std::string::npos);
}

// A fleet with more aircraft than rows between the list's top and the legend
// on row 25: the list keeps its frame above the legend and scrolls, so that
// every aircraft can be seen.
TEST_F(TableWindowTest, LongAircraftListEndsAboveTheLegend) {
  for (int aircraft : {8, 12}) {
    std::vector<std::string> fleet;
    for (int i = 10; i < 10 + aircraft; ++i) fleet.push_back("N" + std::to_string(i) + "00");
    writeFile("AIRCRAFT.DAT", aircraftFile(fleet));
    TableSlot ac;
    ACOPEN(ctx, ac, 4);
    EXPECT_EQ(ac.def.listHeight, aircraft);
    ctx.screen = TextScreen{};
    console.pushKeys({kEndKey, kEnterKey});
    std::string key;
    int32_t current = 1;
    EXPECT_EQ(PICKLIST(ctx, ac, key, current), 0);
    EXPECT_EQ(current, aircraft);
    // Seven lines at rows 17-23, the frame's bottom on row 24, row 25 left
    // as it was; the last aircraft on the last line.
    EXPECT_EQ(ctx.screen.at(24, 41).ch, 192) << aircraft;
    EXPECT_EQ(screenRow(25), std::string(80, ' ')) << aircraft;
    EXPECT_EQ(screenRow(23).substr(41, 6), "N" + std::to_string(9 + aircraft) + "00 ") << aircraft;
    EXPECT_EQ(ctx.screen.at(23, 42).attr, 0x0D);
    EXPECT_EQ(screenRow(17).substr(41, 6), "N" + std::to_string(3 + aircraft) + "00 ") << aircraft;
    closeTable(ctx, ac);
  }
}

// A list with a locate line is cut above it: its frame ends on row 23.
TEST_F(TableWindowTest, LongListWithALocateLineEndsAboveIt) {
  open(kFive);
  slot.def.listHeight = 30;
  console.pushKeys({kEnterKey});
  std::string key;
  int32_t current = 1;
  EXPECT_EQ(PICKLIST(ctx, slot, key, current), 0);
  // Lines at rows 5-22 (the last ones blank), the frame's bottom on row 23.
  EXPECT_EQ(ctx.screen.at(22, slot.def.listLeft - 1).ch, 179);
  EXPECT_EQ(ctx.screen.at(23, slot.def.listLeft - 1).ch, 192);
  EXPECT_EQ(screenRow(24).substr(0, 40), "TO LOCATE AIRPORT CODE, ENTER CITY NAME:");
}

// Esc leaves a list that has no search text to clear (no locate line), as
// F10 does; the browser then leaves without a choice.
TEST_F(TableWindowTest, EscLeavesAListWithoutALocateLine) {
  writeFile("AIRCRAFT.DAT", aircraftFile({"N100AB", "N200CD", "N300EF"}));
  TableSlot ac;
  ACOPEN(ctx, ac, 4);
  const int before = console.beeps();
  console.pushKeys({kDownKey, kEscKey});
  std::string key;
  int32_t current = 1;
  EXPECT_EQ(PICKLIST(ctx, ac, key, current), 10);
  EXPECT_EQ(current, 2);
  console.pushKeys({kEscKey});
  current = 1;
  EXPECT_EQ(TABLEWIN(ctx, ac, current), "");
  EXPECT_EQ(console.beeps(), before);
  EXPECT_EQ(console.pendingKeys(), 0u);
}

// Index upkeep written against the program's state, as a program installs it
// for its crewmember table, runs from the write steps and the editor's key
// check of screen code.
TEST_F(TableWindowTest, RecordHooksOfTheProgramStateRunFromScreenCode) {
  writeFile("CREW.DAT", "");
  TableSlots slots(true);
  TableHooks& hooks = slots[2].hooks;
  Context* seen = nullptr;
  hooks.afterWrite = [&](Context& c, TableSlot& s, int mode, int32_t r) {
    seen = &c;
    INDEXPUT(c, s, mode, r);
  };
  hooks.afterDelete = [](Context& c, TableSlot& s, int32_t r) { INDEXDROP(c, s, r); };
  hooks.keyCheck = [](Context& c, TableSlot& s, const std::string& key) {
    return INDEXFIND(c, s, key) != 0 ? KeyCheck::kFound : KeyCheck::kUndecided;
  };
  openCrewTable(ctx, slots, table_no::kCrew, 5, 2, 6);
  TableSlot& crew = slots[2];
  auto member = [&](const std::string& id, const std::string& name) {
    std::vector<uint8_t> rec(600, ' ');
    crew.setField(rec, 1, id);
    crew.setField(rec, 2, name);
    return rec;
  };
  EXPECT_EQ(insertRecord(ctx, crew, member("JDS", "SMITH, JOHN")), 1);
  EXPECT_EQ(insertRecord(ctx, crew, member("ABC", "BAKER, ANN")), 1);
  EXPECT_EQ(seen, &ctx);
  EXPECT_EQ(readFile("CREW.IDX").substr(0, 6), "ABCJDS");
  // The editor asks the key check: an ID in the index is refused at once.
  console.pushText("JDS");
  console.pushKeys({kEnterKey, 'x', kF10Key});
  int32_t current = 1;
  EXPECT_FALSE(tableEditAdd(ctx, crew, current));
  EXPECT_NE(console.messages.find("This CREWMEMBER ID Already Exists."), std::string::npos);
  EXPECT_EQ(removeRecord(ctx, crew, 2, "JDS"), 2);
  EXPECT_EQ(readFile("CREW.IDX").substr(0, 4), std::string("ABC") + '\0');
}

TEST_F(TableWindowTest, PassengerFieldOfWidthZeroIsNotAsked) {
  writeFile("PASSEN.DAT", "");
  TableSlots slots(true);
  openCrewTable(ctx, slots, table_no::kPassengers, 5, 1, 6);
  TableSlot& p = slots[1];
  console.pushText("P0001");
  console.pushKey(kEnterKey);
  console.pushText("SMITH, JOHN");
  console.pushKey(kEnterKey);
  console.pushText("SALES");  // field 4: the company name of field 3 is never asked
  for (int i = 0; i < 8; ++i) console.pushKey(kEnterKey);  // fields 4-11
  int32_t current = 1;
  EXPECT_TRUE(tableEditAdd(ctx, p, current));
  EXPECT_EQ(console.pendingKeys(), 0u);
  std::string rec = readFile("PASSEN.DAT");
  ASSERT_GE(rec.size(), 150u);
  EXPECT_EQ(rec.substr(0, 32 + 14), "P0001SMITH, JOHN                SALES         ");
  EXPECT_NE(console.messages.find("DEPT CODE FOR SMITH, JOHN : "), std::string::npos);
  EXPECT_EQ(console.messages.find("COMPANY NAME FOR"), std::string::npos);
}

}  // namespace
}  // namespace tavo::test

namespace tavo::test {
namespace {

TEST_F(TableWindowTest, HooksOfTheProgram) {
  open(kFive);
  std::vector<int> keys;
  slot.hooks.keyHook = [&](Context&, TableSlot&, int k, int32_t&) {
    keys.push_back(k);
    return k == 6 ? 0 : k;  // the program handles F6 itself
  };
  int32_t cancelled = 0;
  slot.hooks.deleteHook = [&](Context&, TableSlot&, int32_t& r) {
    cancelled = r;
    r = 0;
  };
  // F6 is handled by the hook, F4 asks and the hook cancels the deletion, F10 leaves.
  console.pushKeys({0x4000, kF4Key});
  console.pushText("Y");
  console.pushKey(kF10Key);
  int32_t current = 2;
  EXPECT_EQ(TABLEWIN(ctx, slot, current), "");
  EXPECT_EQ(keys, (std::vector<int>{6, 4, 10}));
  EXPECT_EQ(cancelled, 2);
  EXPECT_EQ(dataCodes().size(), 5u);
  // The field hook sends the editor back to field 1 once: the code is asked twice.
  int calls = 0;
  slot.hooks.fieldHook = [&](Context&, TableSlot&, int h, std::vector<std::string>&) {
    return (h == 2 && ++calls == 1) ? -1 : 0;
  };
  console.pushText("KAAA");
  console.pushKey(kEnterKey);
  console.pushText("AARDVARK");
  console.pushKey(kEnterKey);                         // back to the code
  console.pushKeys({kEnterKey, kEnterKey, kF10Key});  // code and city again, then leave
  EXPECT_FALSE(tableEditAdd(ctx, slot, current));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(console.pendingKeys(), 0u);
  EXPECT_EQ(dataCodes().size(), 5u);

  // The pick-list key hook sees every key of the list with the record then
  // highlighted, also a refused move and the key that ends the list.
  std::vector<std::pair<int, int32_t>> seen;
  slot.hooks.pickKey = [&](Context&, TableSlot&, int k, int32_t r) { seen.emplace_back(k, r); };
  console.pushKeys({kDownKey, kDownKey, kUpKey, kHomeKey, kUpKey, kEnterKey});
  std::string key;
  current = 1;
  EXPECT_EQ(PICKLIST(ctx, slot, key, current), 0);
  const std::vector<std::pair<int, int32_t>> expected{{-80, 2}, {-80, 3}, {-72, 2},
                                                      {-71, 1}, {-72, 1}, {13, 1}};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace tavo::test

namespace tavo::test {
namespace {

TEST_F(TableWindowTest, FormLookupFieldUsesTheTableInItsSlot) {
  writeAirports(kFive);
  TableSlots slots(false);
  slots[1].def.lookupEcho = 2;
  APOPEN(ctx, slots[1], 2, 3);
  installFormLookups(ctx, slots);
  FieldTable& ft = ctx.fields;
  ft.set(1, 3, 10, 4, 7.1f);
  ft.set(2, 5, 10, 4, 7.1f);
  ft.control = "0XXXXXXXX02";
  // Field 1: typed and found, the city shown beside it. Field 2: F2 opens
  // the table window, "c" locates CHICAGO, Enter chooses it.
  console.pushText("kbos");
  console.pushKey(kEnterKey);
  console.pushKey(kF2Key);
  console.pushText("c");
  console.pushKey(kEnterKey);
  console.pushKey(kF1Key);
  EXPECT_EQ(TAVOINP(ctx, 0), 1);
  EXPECT_EQ(ft[1].value, "KBOS");
  EXPECT_EQ(ft[2].value, "KORD");
  EXPECT_EQ(screenRow(3).substr(15, 10), "BOSTON    ");
  EXPECT_EQ(screenRow(5).substr(15, 10), "CHICAGO   ");

  // A closed table no longer answers look-ups: the code is not found (and
  // the closed data file is not read).
  closeTable(ctx, slots[1]);
  EXPECT_EQ(ctx.fields.lookups.tableName(1), "");
  EXPECT_EQ(ctx.fields.lookups.find(ctx, 1, "KBOS").status, 0);
}

}  // namespace
}  // namespace tavo::test

namespace tavo::test {
namespace {

// An aircraft's registration names its log file: the editor (here the crew
// program's, which asks for registration and type) takes only a plain name
// there, and the write step refuses a record that holds another.
TEST_F(TableWindowTest, FileNameFieldTakesOnlyAPlainName) {
  writeFile("AIRCRAFT.DAT", "");
  TableSlots slots(true);
  openCrewTable(ctx, slots, table_no::kAircraft, 4, 1, 5);
  TableSlot& ac = slots[1];
  int32_t current = 1;
  console.pushText("../X");
  console.pushKey(kEnterKey);  // refused: the same field again
  console.pushKey(kEscKey);
  console.pushText("N1TV");
  console.pushKey(kEnterKey);
  console.pushText("TF-1");
  console.pushKey(kEnterKey);
  EXPECT_TRUE(tableEditAdd(ctx, ac, current));
  EXPECT_NE(console.messages.find("Invalid File Name Entry\n"), std::string::npos);
  EXPECT_EQ(readFile("AIRCRAFT.DAT").substr(0, 12), "N1TV    TF-1");

  std::vector<uint8_t> rec(200, ' ');
  ac.setField(rec, 1, "N2TV");
  ac.setField(rec, 3, "..\\X");  // the performance code
  SaveRefusal why = SaveRefusal::kNone;
  EXPECT_EQ(insertRecord(ctx, ac, rec, &why), 0);
  EXPECT_EQ(why, SaveRefusal::kNotFileName);
  EXPECT_EQ(readFile("AIRCRAFT.DAT").size(), 200u);

  // A record that holds such a name in a field the editor does not ask for
  // (written by an older tool) is not saved again, and the editor says why.
  std::string old = readFile("AIRCRAFT.DAT");
  old.replace(23, 8, "../X    ");
  writeFile("AIRCRAFT.DAT", old);
  for (int i = 0; i < 2; ++i) console.pushKey(kEnterKey);
  console.pushText("x");
  current = 1;
  EXPECT_FALSE(tableEditRevise(ctx, ac, current));
  EXPECT_NE(console.messages.find("This Record Names a File Outside the Data Folder.  Hit a key."),
            std::string::npos);
  EXPECT_EQ(readFile("AIRCRAFT.DAT"), old);
}

}  // namespace
}  // namespace tavo::test
