// Screen tests of the list window.
#include "toolkit/memwind.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/headless_console.h"
#include "toolkit/context.h"

namespace tavo {
namespace {

constexpr KeyWord kEnterKey = 0x1C0D, kEscKey = 0x011B, kTabKey = 0x0F09, kShiftTabKey = 0x0F00;
constexpr KeyWord kF1Key = 0x3B00, kF3Key = 0x3D00, kF4Key = 0x3E00;
constexpr KeyWord kUpKey = 0x4800, kDownKey = 0x5000, kRightKey = 0x4D00, kEndKey = 0x4F00, kPgDnKey = 0x5100;

struct QuietConsole : HeadlessConsole {
  KeyWord pollKey() override {
    if (pendingKeys() == 0 && ++idle > 1000) throw std::runtime_error("waiting for a key nobody presses");
    return HeadlessConsole::pollKey();
  }
  int idle = 0;
};

struct MemwindTest : ::testing::Test {
  QuietConsole console;
  FixedClock clock{CalendarDate{1989, 12, 31}, 36000};
  Context ctx{console, clock};

  struct Result {
    int key = 0, entry = 0;
  };
  Result run(ListTable& lists, int count, int height, int start, std::string help = "x") {
    for (int e = 1; e <= count; ++e) lists.at(1, e) = "ENTRY " + std::to_string(e);
    Result r;
    MEMWIND(ctx, lists, 3, 10, height, 12, count, "PICK", help, r.key, r.entry, 0, 1, start);
    return r;
  }
  // The text of window row i (1 = first entry row) as last shown.
  std::string shownRow(int i) const { return console.line(3 + i).substr(10, 12); }
};

TEST_F(MemwindTest, ShortListMovesAndChooses) {
  ListTable lists(true);
  int before = console.beeps();
  console.pushKeys({kDownKey, kDownKey, kDownKey, kUpKey, kEndKey, kEnterKey});
  Result r = run(lists, 3, 10, 1);
  EXPECT_EQ(r.entry, 3);
  EXPECT_EQ(r.key, 13);
  EXPECT_EQ(console.beeps() - before, 1);  // Down on the last entry
  // Esc answers -1 whatever is highlighted.
  console.pushKeys({kDownKey, kEscKey});
  r = run(lists, 3, 10, 1);
  EXPECT_EQ(r.entry, -1);
  EXPECT_EQ(r.key, 27);
  // A start entry beyond the count starts on the last entry.
  console.pushKeys({kUpKey, kEnterKey});
  r = run(lists, 3, 10, 5);
  EXPECT_EQ(r.entry, 2);
}

TEST_F(MemwindTest, ScrollingTwelveEntriesInTenRows) {
  ListTable lists(true);
  // Down to the tenth row and once more: entries 2..11, 11 highlighted.
  for (int i = 0; i < 10; ++i) console.pushKey(kDownKey);
  console.pushKey(kEnterKey);
  Result r = run(lists, 12, 10, 1);
  EXPECT_EQ(r.entry, 11);
  EXPECT_EQ(shownRow(1), "ENTRY 2     ");
  EXPECT_EQ(shownRow(10), "ENTRY 11    ");
  // End: entries 3..12 with 12 on the last row.
  console.pushKeys({kEndKey, kEnterKey});
  r = run(lists, 12, 10, 1);
  EXPECT_EQ(r.entry, 12);
  EXPECT_EQ(shownRow(1), "ENTRY 3     ");
  EXPECT_EQ(console.shown().at(3 + 10, 11).attr, 0x0D);
  // PgDn from the top: 11 and 12 above eight blank rows, 11 highlighted; a
  // second PgDn beeps and only moves the highlight back to the first row.
  int before = console.beeps();
  console.pushKeys({kPgDnKey, kDownKey, kPgDnKey, kEnterKey});
  r = run(lists, 12, 10, 1);
  EXPECT_EQ(r.entry, 11);
  EXPECT_EQ(console.beeps() - before, 1);
  EXPECT_EQ(shownRow(1), "ENTRY 11    ");
  EXPECT_EQ(shownRow(2), "ENTRY 12    ");
  EXPECT_EQ(shownRow(3), std::string(12, ' '));
  // Start entry 12 opens with entry 12 on the first row.
  console.pushKey(kEnterKey);
  r = run(lists, 12, 10, 12);
  EXPECT_EQ(r.entry, 12);
  EXPECT_EQ(shownRow(1), "ENTRY 12    ");
}

TEST_F(MemwindTest, ControlStringRefusesKeys) {
  ListTable lists(true);
  lists.control[1] = "356789><TLTR";
  int before = console.beeps();
  console.pushKeys({kF3Key, kTabKey, kRightKey, kDownKey, kF4Key});
  Result r = run(lists, 3, 10, 1);
  EXPECT_EQ(r.key, -62);
  EXPECT_EQ(r.entry, 2);
  EXPECT_EQ(console.beeps() - before, 3);
  for (KeyWord k : {kF1Key, static_cast<KeyWord>(0x3C00), static_cast<KeyWord>(0x4400)}) {
    console.pushKey(k);
    r = run(lists, 3, 10, 1);
    EXPECT_EQ(r.entry, 1);
    EXPECT_EQ(r.key, keyCode(k));
  }
  // An empty help line: the default one, and Tab ends with entry 0, key 9;
  // Shift-Tab too; the default control string stays for the list.
  console.pushKey(kTabKey);
  r = run(lists, 3, 10, 1, "");
  EXPECT_EQ(r.entry, 0);
  EXPECT_EQ(r.key, 9);
  EXPECT_EQ(lists.control[1], "3456789><");
  EXPECT_EQ(console.line(25), "F1/F10/TAB=Exit Window  F2/Return=Select" + std::string(40, ' '));
  console.pushKey(kShiftTabKey);
  r = run(lists, 3, 10, 1, "");
  EXPECT_EQ(r.key, -15);
}

TEST_F(MemwindTest, ProgramsDifferInWhatTheyLeave) {
  // A double frame with "D"; the screen is as it was afterwards.
  for (bool crew : {true, false}) {
    ListTable lists(crew);
    lists.control[1] = "D";
    const TextScreen before = ctx.screen;
    console.pushKey(kEnterKey);
    run(lists, 2, 4, 1);
    EXPECT_EQ(console.shown().at(3, 10).ch, 201);
    EXPECT_EQ(console.line(3).substr(13, 6),
              "\xCD"
              "PICK\xCD");
    EXPECT_TRUE(ctx.screen.cells == before.cells);
    // The flight program leaves the shown entries padded to the width.
    EXPECT_EQ(lists.at(1, 1), crew ? "ENTRY 1" : "ENTRY 1     ");
  }
}

}  // namespace
}  // namespace tavo
