/*
 * Checks how help screens are decoded, encoded and fetched from disk. The ScreenStream tests work
 * in memory: word lists become bytes, go through the decoder, and the resulting cells are compared
 * with a patterned background that shows which ones were left alone. The HelpTest cases build
 * small library files, then call HELPINIT to open the library and LOADSCREEN to paint from it or
 * from a screen file. They share one Context, whose screen, open files and help state carry over
 * between calls within a test.
 */
#include "toolkit/help.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/bytes.h"
#include "platform/headless_console.h"
#include "support/temp_dir.h"
#include "toolkit/colours.h"
#include "toolkit/context.h"
#include "toolkit/screen_file.h"

namespace tavo {
namespace {

namespace fs = std::filesystem;

using Words = std::vector<uint16_t>;
using Cells = std::array<Cell, kScreenCells>;

// Low byte first: 0x1F41 becomes 41 1F, the character 'A' followed by its attribute 0x1F.
std::vector<uint8_t> bytesOf(const Words& words) {
  std::vector<uint8_t> b;
  for (uint16_t w : words) {
    b.push_back(static_cast<uint8_t>(w & 0xFF));
    b.push_back(static_cast<uint8_t>(w >> 8));
  }
  return b;
}

// Neighbouring cells always differ in letter, so a cell that was skipped, shifted or painted by
// mistake shows up in a comparison.
Cells patterned() {
  Cells c;
  for (int i = 0; i < kScreenCells; ++i)
    c[static_cast<size_t>(i)] = Cell{static_cast<uint8_t>('a' + i % 26), 0x02};
  return c;
}

// ---- The word stream -------------------------------------------------------

TEST(ScreenStream, DecodesCellsRunsTransparencyAndTheEndWord) {
  struct Case {
    const char* what;
    Words words;
    std::vector<std::pair<int, Cell>> expect;  // 0-based cell and its content afterwards
    // Transparent cells count as passed although they keep their content: the transparent run
    // skips 3 cells and paints 1, giving 4.
    int passed;
  };
  const Cells before = patterned();
  const std::vector<Case> cases = {
      {"end word first", {0xFFFF, 0x1F41}, {{0, before[0]}, {1, before[1]}}, 0},
      {"run of five", {0x05FF, 0x1F41, 0xFFFF}, {{0, {'A', 0x1F}}, {4, {'A', 0x1F}}, {5, before[5]}}, 5},
      {"transparent cell",
       {0x1F41, 0x0701, 0x1F42, 0xFFFF},
       {{0, {'A', 0x1F}}, {1, before[1]}, {2, {'B', 0x1F}}},
       3},
      {"transparent run", {0x03FF, 0x0701, 0x4E43}, {{0, before[0]}, {2, before[2]}, {3, {'C', 0x4E}}}, 4},
      {"run word repeats an 0xFF cell", {0x02FF, 0x1EFF}, {{0, {0xFF, 0x1E}}, {1, {0xFF, 0x1E}}}, 2},
      {"0x00FF is one cell, not a run", {0x00FF, 0x1F41, 0xFFFF}, {{0, {0xFF, 0x00}}, {1, {'A', 0x1F}}}, 2},
      {"no end word, odd last byte", {0x1F41}, {{0, {'A', 0x1F}}, {1, before[1]}}, 1},
  };
  for (const Case& c : cases) {
    Cells cells = before;
    std::vector<uint8_t> bytes = bytesOf(c.words);
    // The case's text switches this on, so rewording it without "odd" would drop the half word.
    // The stray byte must not paint or count as a cell.
    if (std::string(c.what).find("odd") != std::string::npos) bytes.push_back(0x42);
    ScreenDecoder d(cells, false);
    d.feed(bytes);
    EXPECT_EQ(d.cellsPassed(), c.passed) << c.what;
    for (const auto& [i, cell] : c.expect)
      EXPECT_EQ(cells[static_cast<size_t>(i)], cell) << c.what << " cell " << i;
  }
}

// Seven runs cover 1778 cells, so the eighth has room for only 222 of its 254 and must be clipped
// in mid-run. feed() returning false tells the caller that no more input is wanted.
TEST(ScreenStream, StopsAtTheLastCellOfTheScreen) {
  // 9 runs of 254 cells are 2286 cells: painting stops at cell 2000, and the
  // following words are not read.
  Words w;
  for (int i = 0; i < 9; ++i) w.insert(w.end(), {0xFEFF, 0x1E58});
  w.push_back(0x1F41);
  Cells cells = patterned();
  ScreenDecoder d(cells, false);
  EXPECT_FALSE(d.feed(bytesOf(w)));
  EXPECT_EQ(d.cellsPassed(), kScreenCells);
  EXPECT_EQ(cells[kScreenCells - 1], (Cell{'X', 0x1E}));
}

// Single-byte blocks split every word and also part the run word 0x04FF from the cell it repeats,
// so the decoder has to keep both half words and pending runs between calls. One cell, a run of
// four and a transparent cell put 'C' at index 6.
TEST(ScreenStream, BlocksMaySplitWordsAnywhere) {
  const std::vector<uint8_t> bytes = bytesOf({0x1F41, 0x04FF, 0x2E42, 0x0701, 0x3F43, 0xFFFF});
  Cells whole = patterned(), pieces = patterned();
  decodeScreen(bytes, 0, whole, false);
  ScreenDecoder d(pieces, false);
  for (uint8_t b : bytes) d.feed(std::span<const uint8_t>(&b, 1));
  EXPECT_EQ(whole, pieces);
  EXPECT_EQ(pieces[6], (Cell{'C', 0x3F}));
}

// Attributes with a background colour become 0x70 and those on black become 0x07. 0x8E counts as
// black because its top bit is not part of the background colour. The transparent word must leave
// even the attribute beneath it alone.
TEST(ScreenStream, MonochromeRemapsAttributesButNotTransparentCells) {
  Cells cells = patterned();
  decodeScreen(bytesOf({0x1E41, 0x0E42, 0x8E43, 0x7F44, 0x0701, 0xFFFF}), 0, cells, true);
  EXPECT_EQ(cells[0].attr, 0x70);
  EXPECT_EQ(cells[1].attr, 0x07);
  EXPECT_EQ(cells[2].attr, 0x07);
  EXPECT_EQ(cells[3].attr, 0x70);
  EXPECT_EQ(cells[4], patterned()[4]);
}

TEST(ScreenStream, EncodedScreenDecodesToTheSameCells) {
  Cells src = patterned();
  std::vector<bool> transparentMask(kScreenCells, false);
  // A run's count sits in the high byte, and 255 there would form the end word 0xFFFF, so these
  // 300 blanks cannot fit in one run.
  for (int i = 100; i < 400; ++i) src[static_cast<size_t>(i)] = Cell{' ', 0x1E};  // long run (past 254)
  // Written plainly this would be 0x1EFF, which reads as a run of 30.
  src[500] = Cell{0xFF, 0x1E};                                                    // looks like a run word
  src[501] = Cell{0xFF, 0xFF};                                                    // looks like the end word
  for (int i = 600; i < 610; ++i) transparentMask[static_cast<size_t>(i)] = true;
  // std::vector<bool> packs its bits and cannot be viewed as a span of bool, so the mask is copied
  // to a real array.
  std::unique_ptr<bool[]> mask(new bool[kScreenCells]);
  for (int i = 0; i < kScreenCells; ++i)
    mask[static_cast<size_t>(i)] = transparentMask[static_cast<size_t>(i)];

  const std::vector<uint8_t> bytes = encodeScreen(src, std::span<const bool>(mask.get(), kScreenCells));
  Cells back;
  // No source cell equals this filler, so a transparent cell that got painted cannot go unnoticed.
  back.fill(Cell{'#', 0x44});
  decodeScreen(bytes, 0, back, false);
  for (int i = 0; i < kScreenCells; ++i) {
    const Cell want = transparentMask[static_cast<size_t>(i)] ? Cell{'#', 0x44} : src[static_cast<size_t>(i)];
    ASSERT_EQ(back[static_cast<size_t>(i)], want) << "cell " << i;
  }
  // Two bytes per cell is the size of the raw screen; the long blank run must save more than the
  // escaped cells cost.
  EXPECT_LT(bytes.size(), 2u * kScreenCells);
}

// ---- The help library on disk ----------------------------------------------

struct Entry {
  std::string name;
  Words words;
};

// A help library: header, directory, then the streams. positionShift moves
// every stored position (to point past the file's end).
std::vector<uint8_t> library(const std::vector<Entry>& entries, int32_t countOverride = -1) {
  // The header and each directory entry take 16 bytes, with a number in the last four. The
  // header's number is the entry count, which countOverride can inflate.
  std::vector<uint8_t> out(16 * (entries.size() + 1), ' ');
  putInt32(out.data() + 12, countOverride >= 0 ? countOverride : static_cast<int32_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t* rec = out.data() + 16 * (i + 1);
    std::string n = entries[i].name;
    // Names are padded with blanks to exactly 12 characters, so an empty name gives an all-blank
    // entry.
    n.resize(12, ' ');
    std::copy(n.begin(), n.end(), rec);
    // Stored positions count from 1: with one entry the stream starts at offset 32 and 33 is
    // stored. This must be written before the insert below, which may move the buffer and leave
    // rec dangling.
    putInt32(rec + 12, static_cast<int32_t>(out.size() + 1));
    std::vector<uint8_t> s = bytesOf(entries[i].words);
    out.insert(out.end(), s.begin(), s.end());
  }
  return out;
}

class HelpTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace("help_test");
    COLORSCHEME(ctx);
  }
  // Files are closed before the folder that holds them is removed.
  void TearDown() override {
    ctx.files.closeAll();
    folder_.reset();
  }
  void write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream f(name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string row(int r) const {
    std::string s;
    for (int c = 1; c <= kScreenCols; ++c) s += static_cast<char>(ctx.screen.at(r, c).ch);
    return s;
  }

  std::optional<testing_support::TempDir> folder_;
  HeadlessConsole console;
  FixedClock clock{{2026, 12, 23}, 36000};
  // Must stay below console and clock, since members are initialised in declaration order and this
  // one is built from them.
  Context ctx{console, clock};
};

TEST_F(HelpTest, LibraryScreensAreFoundByNameInAnyCase) {
  write(
      "TAVO.HLP",
      library({{"TFSCR1.OUT", {0x03FF, 0x1F41, 0xFFFF}}, {"", {0xFFFF}}, {"TFSCR2.OUT", {0x4F42, 0xFFFF}}}));
  HELPINIT(ctx, "TAVO.HLP", 14);
  EXPECT_EQ(ctx.help.fileNumber, 14);
  EXPECT_TRUE(ctx.files.isOpen(14));
  EXPECT_EQ(ctx.help.names.size(), 2u);  // the blank entry is left out

  // The name ends at the NUL; the "junk" behind it must not take part in the lookup.
  EXPECT_TRUE(LOADSCREEN(ctx, std::string_view("tfscr1.out\0junk", 15)));
  EXPECT_EQ(row(1).substr(0, 4), "AAA ");
  EXPECT_EQ(ctx.screen.at(1, 3).attr, 0x1F);
  EXPECT_TRUE(LOADSCREEN(ctx, "TfScr2.Out"));
  EXPECT_EQ(ctx.screen.at(1, 1), (Cell{'B', 0x4F}));
  // Loading paints over the current screen without clearing it, so the second cell still comes
  // from TFSCR1.
  EXPECT_EQ(ctx.screen.at(1, 2), (Cell{'A', 0x1F}));
  EXPECT_TRUE(ctx.files.isOpen(14));
  EXPECT_EQ(console.beeps(), 0);
}

TEST_F(HelpTest, MonochromeSchemeRemapsLibraryScreens) {
  write("TAVO.HLP", library({{"S.OUT", {0x1E41, 0x8E42, 0xFFFF}}}));
  selectColourScheme(ctx, true);  // a colour display with the MONO switch
  HELPINIT(ctx, "TAVO.HLP", 14);
  LOADSCREEN(ctx, "S.OUT");
  EXPECT_EQ(ctx.screen.at(1, 1).attr, 0x70);
  EXPECT_EQ(ctx.screen.at(1, 2).attr, 0x07);
}

// The names on disk and in the call differ in case, so the fallback to a separate file must ignore
// case too.
TEST_F(HelpTest, ScreenFileOfItsOwnIsPaintedWhenTheLibraryLacksIt) {
  write("TAVO.HLP", library({{"A.OUT", {0xFFFF}}}));
  write("cadmin1.out", bytesOf({0x1E5A, 0xFFFF}));
  HELPINIT(ctx, "TAVO.HLP", 14);
  EXPECT_TRUE(LOADSCREEN(ctx, "CADMIN1.out"));
  EXPECT_EQ(ctx.screen.at(1, 1), (Cell{'Z', 0x1E}));
  // The screen file is closed again.
  for (int n = 1; n <= 255; ++n) EXPECT_EQ(ctx.files.isOpen(n), n == 14) << n;
}

TEST_F(HelpTest, MissingFilesWarnOncePerRun) {
  // Queued before HELPINIT because the warning waits for a key.
  console.pushKey(0x1C0D);  // the key that dismisses the warning
  HELPINIT(ctx, "TAVO.HLP", 14);
  EXPECT_EQ(console.line(12).substr(13, 50), "WARNING -- The Help file TAVO.HLP cannot be found!");
  EXPECT_EQ(console.line(13).substr(28, 26), "Press any key to continue.");
  EXPECT_EQ(console.shown().at(12, 14).attr, ctx.colours.attr(3));
  EXPECT_EQ(ctx.help.fileNumber, 0);
  EXPECT_FALSE(fs::exists("TAVO.HLP"));                 // the empty file made by the open is deleted
  EXPECT_EQ(ctx.screen.at(12, 14), (Cell{' ', 0x07}));  // the box was taken down

  // A second missing screen: no warning (the queued key stays unread), screen unchanged.
  WRITEAT(ctx, 1, 1, 0x1E, "keep");
  const auto before = ctx.screen.cells;
  console.pushKey(0x1E61);
  EXPECT_FALSE(LOADSCREEN(ctx, "TFSCR9.out"));
  EXPECT_EQ(ctx.screen.cells, before);
  // Had a warning appeared, it would have consumed this key.
  EXPECT_EQ(console.pendingKeys(), 1u);
  EXPECT_FALSE(fs::exists("TFSCR9.OUT"));
  EXPECT_FALSE(fs::exists("TFSCR9.out"));
}

TEST_F(HelpTest, FirstMissingScreenNamesItInUpperCase) {
  write("TAVO.HLP", library({{"A.OUT", {0xFFFF}}}));
  HELPINIT(ctx, "TAVO.HLP", 14);
  console.pushKey(0x1C0D);
  EXPECT_FALSE(LOADSCREEN(ctx, std::string_view("tfscr7.out\0", 11)));
  EXPECT_EQ(console.line(12).substr(13, 52), "WARNING -- The Help file TFSCR7.OUT cannot be found!");
  // The warning took the key, which shows that it waited.
  EXPECT_EQ(console.pendingKeys(), 0u);
}

TEST_F(HelpTest, CorruptLibrariesNeverPaintOutsideTheScreen) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  // A stream longer than the screen, and one without the end word.
  Words tooLong;
  for (int i = 0; i < 12; ++i) tooLong.insert(tooLong.end(), {0xFEFF, 0x1E58});
  std::vector<uint8_t> farPosition = library({{"S.OUT", {0x1F41, 0xFFFF}}});
  // Offset 28 is the position field of the first entry, just after the 16-byte header.
  putInt32(farPosition.data() + 16 + 12, 1'000'000);
  std::vector<uint8_t> negativePosition = library({{"S.OUT", {0x1F41, 0xFFFF}}});
  putInt32(negativePosition.data() + 16 + 12, -5);
  std::vector<uint8_t> truncatedDirectory = library({{"S.OUT", {0x1F41, 0xFFFF}}}, 2'000'000'000);
  // Keeps the header and only four bytes of the first entry, while the header still claims two
  // billion entries.
  truncatedDirectory.resize(20);
  const std::vector<Case> cases = {
      {"entry count larger than the file", library({{"S.OUT", {0x1F41, 0xFFFF}}}, 100000)},
      {"negative entry count", library({{"S.OUT", {0x1F41, 0xFFFF}}}, -7)},
      {"position beyond the end", farPosition},
      {"position before the start", negativePosition},
      {"directory cut short", truncatedDirectory},
      {"stream past the 2000th cell", library({{"S.OUT", tooLong}})},
      {"stream without the end word", library({{"S.OUT", {0x05FF}}})},
  };
  for (const Case& c : cases) {
    ctx.files.closeAll();
    ctx.help = HelpLibrary{};
    // Must follow the reset above, which replaces the whole help state, this flag included.
    ctx.help.warningShown = true;  // missing screens stay silent here
    ctx.screen.cells.fill(Cell{'.', 0x07});
    write("TAVO.HLP", c.file);
    HELPINIT(ctx, "TAVO.HLP", 14);
    // Each entry needs 16 bytes, so the file's size limits how many names can be real, whatever
    // the header claims.
    EXPECT_LE(ctx.help.names.size(), c.file.size() / 16) << c.what;
    LOADSCREEN(ctx, "S.OUT");
    const char first = static_cast<char>(ctx.screen.at(1, 1).ch);
    // 'A' and 'X' come from the streams and '.' is the untouched fill; any other character would
    // mean that unrelated bytes were painted.
    EXPECT_TRUE(first == 'A' || first == 'X' || first == '.') << c.what;
  }
  EXPECT_EQ(console.beeps(), 0);
}

// The same name exists in both places with different letters: 'B' from the separate file wins, and
// 'A' from the library appears once that file is gone. The number passed as -249 is kept as 249.
TEST_F(HelpTest, CrewOrderPrefersTheScreenFile) {
  write("tavo.hlp", library({{"CSELECT1.OUT", {0x1F41, 0xFFFF}}}));
  write("CSELECT1.OUT", bytesOf({0x1F42, 0xFFFF}));
  ctx.config.crewProgram = true;
  HELPINIT(ctx, "tavo.hlp", -249);
  EXPECT_EQ(ctx.help.fileNumber, 249);
  LOADSCREEN(ctx, "cselect1.out");
  EXPECT_EQ(ctx.screen.at(1, 1).ch, 'B');
  fs::remove("CSELECT1.OUT");
  LOADSCREEN(ctx, "cselect1.out");
  EXPECT_EQ(ctx.screen.at(1, 1).ch, 'A');
  // Looking for the removed file must not leave an empty one behind, which would hide the
  // library's copy next time.
  EXPECT_FALSE(fs::exists("CSELECT1.OUT"));
}

}  // namespace
}  // namespace tavo
