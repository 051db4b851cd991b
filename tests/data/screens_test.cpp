// Screen sources compiled by the screen tool and painted by the program's
// own LOADSCREEN; the supplied screens checked against the forms they label.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless_console.h"
#include "scrtool/screen_source.h"
#include "scrtool/screen_stream.h"
#include "support/temp_dir.h"
#include "toolkit/context.h"
#include "toolkit/help.h"
#include "toolkit/video.h"

namespace tavo::scr {
namespace {

std::vector<uint16_t> words(const std::vector<uint8_t>& bytes) {
  std::vector<uint16_t> w;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    w.push_back(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return w;
}

SourceScreen parseOne(const std::string& text) {
  auto screens = parseScreenSource(text, "test.scr");
  EXPECT_EQ(screens.size(), 1u);
  return screens.at(0);
}

const ScreenCell& at(const ScreenCells& cells, int row, int col) {
  return cells[(row - 1) * kCols + (col - 1)];
}

TEST(ScreenStream, DecodesRunsTransparencyAndTheEnd) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int painted;    // cells painted
    int firstCell;  // 0-based cell of the first painted one, -1 none
    uint8_t ch, attr;
  };
  const Case cases[] = {
      {"end word first", {0xFF, 0xFF, 0x41, 0x1F}, 0, -1, 0, 0},
      {"run of five", {0xFF, 0x05, 0x41, 0x1F, 0xFF, 0xFF}, 5, 0, 'A', 0x1F},
      {"transparent run then a cell", {0xFF, 0x03, 0x01, 0x07, 0x42, 0x1E, 0xFF, 0xFF}, 1, 3, 'B', 0x1E},
      {"cut short inside a run", {0x42, 0x1E, 0xFF, 0x09}, 1, 0, 'B', 0x1E},
      {"odd trailing byte", {0x42, 0x1E, 0x43}, 1, 0, 'B', 0x1E},
  };
  for (const Case& c : cases) {
    ScreenCells cells = decodeScreen(c.bytes);
    int painted = 0, first = -1;
    for (int i = 0; i < kCells; ++i)
      if (cells[i].painted) {
        if (first < 0) first = i;
        ++painted;
      }
    EXPECT_EQ(painted, c.painted) << c.what;
    EXPECT_EQ(first, c.firstCell) << c.what;
    if (first >= 0) {
      EXPECT_EQ(cells[first].ch, c.ch) << c.what;
      EXPECT_EQ(cells[first].attr, c.attr) << c.what;
    }
  }
  // A run past the 2000th cell stops at the screen's end.
  std::vector<uint8_t> big;
  for (int i = 0; i < 9; ++i) big.insert(big.end(), {0xFF, 0xFE, 0x41, 0x1F});
  ScreenCells cells = decodeScreen(big);
  EXPECT_TRUE(cells[kCells - 1].painted);
}

TEST(ScreenStream, EncodingRoundTripsEveryKindOfCell) {
  ScreenCells cells{};
  for (int i = 0; i < 300; ++i) cells[i] = {true, ' ', 0x17};  // a run longer than one run pair holds
  cells[400] = {true, 0xFF, 0x1E};                             // reads as a run marker if written plainly
  cells[401] = {true, 0xFF, 0xFF};                             // the end word's value as a cell
  cells[402] = {true, 'x', 0x01};
  cells[403] = {true, 'x', 0x01};                                 // two equal cells, not worth a run
  for (int i = 500; i < 510; ++i) cells[i] = {true, 0xC4, 0x09};  // a frame line
  cells[1999] = {true, 'Z', 0x70};                                // the last cell
  std::vector<uint8_t> bytes = encodeScreen(cells);
  EXPECT_EQ(decodeScreen(bytes), cells);

  std::vector<uint16_t> w = words(bytes);
  EXPECT_EQ(w.back(), kEndWord);
  EXPECT_EQ(w[0], 0xFEFF);  // 254 blanks, then the rest of the 300
  EXPECT_EQ(w[1], 0x1720);
  EXPECT_EQ(w[2], 0x2EFF);

  // Trailing transparent cells are left to the end word.
  ScreenCells top{};
  top[0] = {true, 'A', 0x07};
  EXPECT_EQ(words(encodeScreen(top)), (std::vector<uint16_t>{0x0741, kEndWord}));
}

TEST(ScreenLibrary, DirectoryPointsAtEachStream) {
  ScreenCells a{}, b{};
  a[0] = {true, 'A', 0x1F};
  b[81] = {true, 'B', 0x0E};
  std::vector<uint8_t> lib =
      buildLibrary({{"tfscr1.out", encodeScreen(a)}, {"LONGERNAME.OUT", encodeScreen(b)}});
  auto dir = readLibraryDirectory(lib);
  ASSERT_TRUE(dir);
  ASSERT_EQ(dir->size(), 2u);
  EXPECT_EQ((*dir)[0].name, "TFSCR1.OUT  ");
  EXPECT_EQ((*dir)[1].name, "LONGERNAME.O");  // cut at 12
  EXPECT_EQ((*dir)[0].position, 16 * 3 + 1);
  EXPECT_EQ(decodeScreen(lib, static_cast<size_t>((*dir)[0].position - 1)), a);
  EXPECT_EQ(decodeScreen(lib, static_cast<size_t>((*dir)[1].position - 1)), b);

  // A header that promises more entries than the file holds is refused.
  std::vector<uint8_t> bad(lib.begin(), lib.begin() + 32);
  bad[12] = 9;
  EXPECT_FALSE(readLibraryDirectory(bad));
  EXPECT_FALSE(readLibraryDirectory({1, 2, 3}));
  // An entry count at the integer limit is refused without overflowing.
  bad[12] = bad[13] = bad[14] = 0xFF;
  bad[15] = 0x7F;
  EXPECT_FALSE(readLibraryDirectory(bad));
}

TEST(ScreenSource, TextMapsBoxesAndTransparency) {
  SourceScreen s = parseOne(
      "# comment\n"
      "screen DEMO.OUT\n"
      "key t 1E\n"
      "key - clear\n"
      "fill 17 2 1 2 80\n"
      "box 3 1 5 4 double 1B\n"
      "attr 1F\n"
      "text 2 10 6\n"
      "|F1 ok|\n"
      "|╔═|\n"
      "map\n"
      "|tt-\n"
      "end\n");
  EXPECT_EQ(s.name, "DEMO.OUT");
  EXPECT_FALSE(at(s.cells, 1, 1).painted);
  EXPECT_EQ(at(s.cells, 2, 1), (ScreenCell{true, ' ', 0x17}));
  EXPECT_EQ(at(s.cells, 2, 10), (ScreenCell{true, 'F', 0x1E}));
  EXPECT_EQ(at(s.cells, 2, 11), (ScreenCell{true, '1', 0x1E}));
  EXPECT_FALSE(at(s.cells, 2, 12).painted);  // the clear key punches a hole in the fill
  EXPECT_EQ(at(s.cells, 2, 13), (ScreenCell{true, 'o', 0x1F}));
  EXPECT_EQ(at(s.cells, 2, 15), (ScreenCell{true, ' ', 0x1F}));  // padded to the width of 6
  EXPECT_EQ(at(s.cells, 2, 16), (ScreenCell{true, ' ', 0x17}));  // the fill beyond the block
  EXPECT_EQ(at(s.cells, 3, 10), (ScreenCell{true, 201, 0x1F}));  // UTF-8 box drawing into code page 437
  EXPECT_EQ(at(s.cells, 3, 11), (ScreenCell{true, 205, 0x1F}));
  EXPECT_EQ(at(s.cells, 3, 1), (ScreenCell{true, 201, 0x1B}));
  EXPECT_EQ(at(s.cells, 4, 4), (ScreenCell{true, 186, 0x1B}));
  EXPECT_FALSE(at(s.cells, 4, 2).painted);  // a box leaves its interior alone
  EXPECT_EQ(at(s.cells, 5, 4), (ScreenCell{true, 188, 0x1B}));
}

TEST(ScreenSource, FaultsAreRefusedWithTheLine) {
  struct Case {
    const char* source;
    const char* message;
  };
  const Case cases[] = {
      {"screen A\ntext 1 75\n|1234567|\nend\n", "test.scr:2: text block runs past column 80"},
      {"screen A\ntext 25 1\n|a|\n|b|\nend\n", "runs past row 25"},
      {"screen A\ntext 1 1\n|ab|\nmap\n|z|\nend\n", "colour key 'z' is not defined"},
      {"screen A\nattr 1G\nend\n", "bad attribute"},
      {"screen A\nattr 123\nend\n", "bad attribute"},
      {"screen A\nattr -1\nend\n", "bad attribute"},
      {"screen A\nfill +7\nend\n", "bad attribute"},
      {"screen A\nend\nscreen a\nend\n", "defined twice"},
      {"screen A\nattr 07\ntext 1 1\n|\x01|\nend\n", "means transparent"},
      {"screen A\ntext 1 1\n|€|\nend\n", "not in code page 437"},
      {"screen A\ntext 1 1\n|\xC3|\nend\n", "not valid UTF-8"},
      {"screen A\ntext 1 1\n|\ta|\nend\n", "tab"},
      {"screen A\n", "has no \"end\""},
      {"text 1 1\n", "expected \"screen NAME\""},
      {"screen A\nbox 1 1 1 5 single 07\nend\n", "two rows"},
      {"screen A\nbox 1 1 2 2 single 07\nend\n", "three columns"},
      {"screen A\ncopy NOPE\nend\n", "no earlier screen"},
      {"screen A\nfrobnicate\nend\n", "unknown directive"},
      {"screen TOOLONGNAME.OUT\nend\n", "longer than 12"},
      {"screen ../../x.out\nend\n", "not a plain file name"},
      {"screen ..\nend\n", "not a plain file name"},
  };
  for (const Case& c : cases) {
    try {
      parseScreenSource(c.source, "test.scr");
      ADD_FAILURE() << "accepted: " << c.source;
    } catch (const SourceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// The screens as the demo data set ships them.
std::vector<SourceScreen> suppliedScreens() {
  std::vector<SourceScreen> all;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(TAVO_SOURCE_DIR "/data/screens"))
    if (e.path().extension() == ".scr") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::ifstream in(f);
    std::stringstream s;
    s << in.rdbuf();
    for (auto& sc : parseScreenSource(s.str(), f.string(), all)) all.push_back(std::move(sc));
  }
  return all;
}

const SourceScreen* find(const std::vector<SourceScreen>& all, const std::string& name) {
  for (const auto& s : all)
    if (libraryKey(s.name) == libraryKey(name)) return &s;
  return nullptr;
}

TEST(SuppliedScreens, LoadScreenPaintsThemFromTheLibrary) {
  std::vector<SourceScreen> all = suppliedScreens();
  std::vector<LibraryEntry> entries;
  for (const auto& s : all) entries.push_back({s.name, encodeScreen(s.cells)});

  testing_support::TempDir dir;
  testing_support::writeFile(
      "TAVO.HLP",
      std::string(reinterpret_cast<const char*>(buildLibrary(entries).data()), buildLibrary(entries).size()));
  HeadlessConsole console;
  FixedClock clock{CalendarDate{1990, 6, 1}, 36000};
  Context ctx{console, clock};
  MSGATTRS(ctx, 0);  // colour scheme: attributes as stored
  HELPINIT(ctx, "TAVO.HLP", 14);
  ASSERT_EQ(ctx.help.names.size(), all.size());

  for (const char* name : {"tfscr1.out", "T9901.OUT", "FLOG102.OUT", "T10300.OUT", "cadmin2.out"}) {
    // Something on the screen already, so that transparent cells show.
    for (auto& c : ctx.screen.cells) c = Cell{'~', 0x42};
    ASSERT_TRUE(LOADSCREEN(ctx, std::string(name) + '\0' + "junk")) << name;
    const SourceScreen* s = find(all, name);
    ASSERT_NE(s, nullptr);
    int painted = 0;
    for (int i = 0; i < kCells; ++i) {
      const ScreenCell& want = s->cells[i];
      Cell expect = want.painted ? Cell{want.ch, want.attr} : Cell{'~', 0x42};
      ASSERT_EQ(ctx.screen.cells[i], expect) << name << " cell " << i;
      painted += want.painted;
    }
    EXPECT_GT(painted, 0) << name;
  }
}

// Fields of the forms that the screens label: row, column, length.
struct Field {
  int row, col, len;
  bool markers = true;  // a form field, shown between two marker columns
};

std::vector<Field> aircraftForm() {
  const int lengths[] = {8, 15, 8, 2, 6, 6, 6, 6, 6, 6, 6, 2, 5, 1, 1, 1, 1, 5};
  std::vector<Field> f;
  for (int i = 0; i < 18; ++i) f.push_back({5 + i, 63, lengths[i]});
  return f;
}
std::vector<Field> airportForm() {
  return {{2, 59, 4}, {3, 50, 24}, {4, 59, 8}, {5, 59, 8}, {6, 59, 5}, {7, 59, 5}, {8, 59, 3}, {9, 59, 4}};
}
std::vector<Field> opsForm() {
  std::vector<Field> f = {{3, 41, 3},  {4, 41, 25}, {5, 41, 15}, {5, 77, 1}, {6, 41, 20},
                          {7, 41, 20}, {7, 68, 2},  {8, 41, 10}, {8, 66, 12}};
  for (int r = 12; r <= 21; ++r) f.push_back({r, 46, 8});
  for (int r = 12; r <= 16; ++r) f.push_back({r, 71, 8});
  f.push_back({20, 71, 8});
  f.push_back({21, 71, 8});
  return f;
}
std::vector<Field> personalForm() {
  return {{3, 41, 3},   {4, 41, 25},  {5, 44, 12},  {5, 66, 8},   {6, 44, 12},  {6, 66, 8},
          {7, 44, 20},  {8, 44, 8},   {8, 66, 12},  {9, 44, 25},  {11, 55, 10}, {11, 67, 10},
          {12, 55, 10}, {12, 67, 10}, {13, 55, 6},  {13, 70, 8},  {14, 55, 20}, {15, 55, 8},
          {16, 55, 10}, {16, 70, 8},  {19, 37, 40}, {20, 37, 40}, {21, 37, 40}};
}
std::vector<Field> memberTimesRows() {
  std::vector<Field> f = {{15, 8, 3}, {15, 20, 25}};
  for (int r = 17; r <= 22; ++r)
    for (Field x : {Field{r, 4, 8}, Field{r, 14, 30}, Field{r, 45, 8}, Field{r, 57, 8}, Field{r, 69, 8}})
      f.push_back(x);
  return f;
}
std::vector<Field> adminGrid() {
  // the crewmember's name, the month, "NEW FILE", the month title row
  std::vector<Field> f = {{11, 50, 25}, {12, 45, 5}, {13, 40, 8}, {14, 2, 78, false}};
  for (int k = 0; k < 42; ++k) f.push_back({16 + k / 7, 12 + 9 * (k % 7), 8});  // day number and cell
  for (int w = 0; w < 6; ++w) f.push_back({16 + w, 7, 3, false});
  return f;
}

// A screen that labels a form must leave every field and its two marker
// columns to the program; the labels end before the left marker.
TEST(SuppliedScreens, LabelsAndHelpLeaveTheFieldsFree) {
  std::vector<SourceScreen> all = suppliedScreens();
  struct Group {
    std::vector<std::string> screens;
    std::vector<Field> fields;
  };
  std::vector<Group> groups;
  auto series = [](const std::string& prefix, int from, int to) {
    std::vector<std::string> names;
    for (int i = from; i <= to; ++i)
      names.push_back(prefix + (i < 10 ? "0" : "") + std::to_string(i) + ".OUT");
    return names;
  };
  auto with = [](std::vector<std::string> a, std::vector<std::string> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  groups.push_back({with({"FLOG99.OUT"}, series("T99", 0, 18)), aircraftForm()});
  groups.push_back({with({"FLOG102.OUT"}, series("T102", 0, 8)), airportForm()});
  groups.push_back({with({"FLOG103.OUT"}, series("T103", 0, 26)), opsForm()});
  groups.push_back({with({"FLOG104.OUT"}, series("T104", 0, 21)), personalForm()});
  groups.push_back({with({"FLOG105.OUT"}, series("T105", 0, 4)), memberTimesRows()});
  groups.push_back({{"cadmin2.out", "cadmin3.out", "cadmin4.out"}, adminGrid()});
  groups.push_back({{"cselect3.out"}, {{14, 52, 8}, {15, 52, 8}}});

  for (const Group& g : groups) {
    for (const std::string& name : g.screens) {
      const SourceScreen* s = find(all, name);
      ASSERT_NE(s, nullptr) << name << " is missing";
      for (const Field& f : g.fields)
        for (int c = std::max(1, f.col - f.markers); c <= std::min(kCols, f.col + f.len - !f.markers); ++c) {
          const ScreenCell& cell = at(s->cells, f.row, c);
          // The member-times list area is painted blank so that the rows start empty.
          bool blankOk = name == "FLOG105.OUT" && cell.ch == ' ';
          EXPECT_TRUE(!cell.painted || blankOk) << name << " covers row " << f.row << " column " << c;
        }
    }
  }
}

TEST(SuppliedScreens, IntroScreensCoverTheWholeScreenInsideTheirFrame) {
  std::vector<SourceScreen> all = suppliedScreens();
  for (int i = 1; i <= 5; ++i) {
    std::string name = "TFSCR" + std::to_string(i) + ".OUT";
    const SourceScreen* s = find(all, name);
    ASSERT_NE(s, nullptr) << name;
    for (int c = 0; c < kCells; ++c) ASSERT_TRUE(s->cells[c].painted) << name << " cell " << c;
    for (int r = 2; r <= 23; ++r) {
      EXPECT_EQ(at(s->cells, r, 1).ch, 186) << name << " row " << r;  // no text ran over the frame
      EXPECT_EQ(at(s->cells, r, 80).ch, 186) << name << " row " << r;
    }
  }
  // Every field of the forms has its help screen, and each one paints something.
  for (std::string prefix : {"T99", "T102", "T103", "T104", "T105"}) {
    int count = prefix == "T99"    ? 18
                : prefix == "T102" ? 8
                : prefix == "T103" ? 26
                : prefix == "T104" ? 21
                                   : 4;
    for (int i = 0; i <= count; ++i) {
      std::string name = prefix + (i < 10 ? "0" : "") + std::to_string(i) + ".OUT";
      const SourceScreen* s = find(all, name);
      ASSERT_NE(s, nullptr) << name;
      EXPECT_TRUE(std::any_of(s->cells.begin(), s->cells.end(), [](const ScreenCell& c) {
        return c.painted;
      })) << name;
    }
  }
}

// An input found by fuzzing the screen tool's reader of the help library.

// A library header whose entry count is the largest 4-byte integer: the
// check that the directory fits the file must not compute count + 1 in a
// signed 32-bit integer (it overflowed; the sanitizer build stopped there).
// The sound answer is "no directory".
TEST(FuzzFoundScreenStream, LibraryCountAtTheIntegerLimitIsRefused) {
  std::vector<uint8_t> bytes(16, ' ');
  bytes[12] = 0xFF;
  bytes[13] = 0xFF;
  bytes[14] = 0xFF;
  bytes[15] = 0x7F;
  EXPECT_FALSE(readLibraryDirectory(bytes).has_value());
}

}  // namespace
}  // namespace tavo::scr
