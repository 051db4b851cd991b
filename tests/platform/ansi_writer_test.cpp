#include "platform/ansi_writer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <string>

#include "platform/cp437.h"

namespace tavo {
namespace {

// A 25 x 80 terminal emulator that the writer's bytes are fed into.
class Emulator {
 public:
  explicit Emulator(bool utf8 = true) : vt_(vterm_new(kScreenRows, kScreenCols)) {
    vterm_set_utf8(vt_, utf8 ? 1 : 0);
    screen_ = vterm_obtain_screen(vt_);
    static const VTermScreenCallbacks callbacks = {nullptr, nullptr, nullptr, &Emulator::onProp,
                                                   nullptr, nullptr, nullptr, nullptr};
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  VTermScreenCell cell(int row, int col) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
    return c;
  }
  char32_t ch(int row, int col) const {
    uint32_t c = cell(row, col).chars[0];
    return c == 0 ? U' ' : static_cast<char32_t>(c);
  }
  // The characters of a row from column col, as the emulator shows them.
  std::u32string text(int row, int col, int n) const {
    std::u32string t;
    for (int c = col; c < col + n; ++c) t += ch(row, c);
    return t;
  }
  VTermPos cursor() const {
    VTermPos p{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p;
  }
  bool cursorVisible = true;
  int cursorShape = 0;

 private:
  static int onProp(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<Emulator*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = val->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape = val->number;
    return 1;
  }
  VTerm* vt_;
  VTermScreen* screen_;
};

// Every character of the emulated screen equals the glyph of our cell.
void expectSameText(const Emulator& emu, const TextScreen& screen) {
  int mismatches = 0;
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      if (emu.ch(r, c) != cp437ToUnicode(screen.at(r, c).ch) && ++mismatches <= 5) {
        ADD_FAILURE() << "row " << r << " col " << c << ": emulator U+" << std::hex << int(emu.ch(r, c))
                      << ", screen byte " << int(screen.at(r, c).ch);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

int indexOf(const VTermColor& c) {
  return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1;
}

// A screen with every character and many attributes, a double box and a
// menu bar, like the programs' busy screens.
TextScreen busyScreen() {
  TextScreen s;
  for (int i = 0; i < kScreenCells; ++i) {
    s.cells[i].ch = static_cast<uint8_t>(i % 256);
    s.cells[i].attr = static_cast<uint8_t>((i / 7) % 256);
  }
  for (int c = 1; c <= kScreenCols; ++c) s.at(1, c) = {0xCD, 0x1E};
  const char* title = " FLIGHT ANALYSIS Ver 5.02 ";
  for (int i = 0; title[i]; ++i) s.at(1, 28 + i) = {static_cast<uint8_t>(title[i]), 0x1F};
  s.cursorRow = 12;
  s.cursorCol = 33;
  return s;
}

TEST(AnsiWriter, FullPaintMatchesTheEmulatorCellForCell) {
  Emulator emu;
  AnsiWriter w;
  std::string out = AnsiWriter::enterSequence();
  TextScreen s = busyScreen();
  w.flush(s, out);
  emu.feed(out);
  expectSameText(emu, s);

  // Colours of a few cells: PC colour order reaches ANSI order with red and
  // blue swapped, bright foregrounds are 8-15, bit 7 blinks.
  struct ColourCase {
    uint8_t attr;
    int fg, bg;
    bool blink;
  };
  const ColourCase cases[] = {{0x1F, 15, 4, false}, {0x4E, 11, 1, false}, {0x84, 1, 0, true},
                              {0x07, 7, 0, false},  {0x71, 4, 7, false},  {0x3C, 9, 6, false}};
  int col = 1;
  for (const ColourCase& c : cases) s.at(20, col++) = {'X', c.attr};
  out.clear();
  w.flush(s, out);
  emu.feed(out);
  col = 1;
  for (const ColourCase& c : cases) {
    VTermScreenCell cell = emu.cell(20, col++);
    EXPECT_EQ(indexOf(cell.fg), c.fg) << std::hex << int(c.attr);
    EXPECT_EQ(indexOf(cell.bg), c.bg) << std::hex << int(c.attr);
    EXPECT_EQ(cell.attrs.blink, c.blink) << std::hex << int(c.attr);
    EXPECT_FALSE(cell.attrs.bold);  // brightness is the colour, not bold
  }
  EXPECT_EQ(emu.cursor().row, 11);
  EXPECT_EQ(emu.cursor().col, 32);
}

TEST(AnsiWriter, SecondFlushSendsOnlyTheChangedCells) {
  Emulator emu;
  AnsiWriter w;
  std::string out = AnsiWriter::enterSequence();
  TextScreen s = busyScreen();
  w.flush(s, out);
  emu.feed(out);

  // Nothing changed: nothing sent.
  out.clear();
  w.flush(s, out);
  EXPECT_EQ(out, "");

  // One cell: a move, the pen, the character, the move back to the cursor.
  s.at(10, 40) = {'Q', s.at(10, 40).attr};
  out.clear();
  w.flush(s, out);
  emu.feed(out);
  EXPECT_LE(out.size(), 30u) << testing::PrintToString(out);
  EXPECT_EQ(emu.ch(10, 40), U'Q');

  // A few cells, among them the last column and the first of the next row,
  // where terminals differ in where the cursor ends up.
  s.at(5, 80) = {0xBB, 0x1E};
  s.at(6, 1) = {0xC8, 0x1E};
  s.at(25, 80) = {'Z', 0x4F};
  s.at(3, 10) = {'a', 0x02};
  s.at(3, 12) = {'b', 0x02};
  out.clear();
  w.flush(s, out);
  emu.feed(out);
  expectSameText(emu, s);
  EXPECT_LT(out.size(), 90u) << testing::PrintToString(out);
  EXPECT_EQ(indexOf(emu.cell(25, 80).bg), 1);
}

TEST(AnsiWriter, InvalidateRepaintsOverWhateverTheTerminalShows) {
  Emulator emu;
  AnsiWriter w;
  TextScreen s = busyScreen();
  std::string out = AnsiWriter::enterSequence();
  w.flush(s, out);
  emu.feed(out);
  // A shell ran in between and scribbled over the screen.
  emu.feed("\x1B[0m\x1B[2J\x1B[5;5Hgarbage\r\nmore garbage");
  w.invalidate();
  out.clear();
  w.flush(s, out);
  emu.feed(out);
  expectSameText(emu, s);
}

TEST(AnsiWriter, CursorShapeAndVisibility) {
  Emulator emu;
  AnsiWriter w;
  TextScreen s;
  std::string out;
  struct Case {
    int start, end;
    bool visible;
    int shape;
  };
  const Case cases[] = {{6, 7, true, VTERM_PROP_CURSORSHAPE_UNDERLINE},  // CURSORON on colour
                        {14, 0, false, 0},                               // CURSOROFF
                        {0, 7, true, VTERM_PROP_CURSORSHAPE_BLOCK},
                        {12, 13, true, VTERM_PROP_CURSORSHAPE_UNDERLINE},  // CURSORON on monochrome
                        {0, 13, true, VTERM_PROP_CURSORSHAPE_BLOCK}};
  for (const Case& c : cases) {
    s.cursorStart = c.start;
    s.cursorEnd = c.end;
    s.cursorRow = 25;
    s.cursorCol = 29;
    out.clear();
    w.flush(s, out);
    emu.feed(out);
    EXPECT_EQ(emu.cursorVisible, c.visible) << c.start << "/" << c.end;
    if (c.visible) {
      EXPECT_EQ(emu.cursorShape, c.shape) << c.start << "/" << c.end;
      EXPECT_EQ(emu.cursor().row, 24);
      EXPECT_EQ(emu.cursor().col, 28);
    }
  }
}

TEST(AnsiWriter, MonochromeShowsAttributesAsAMonochromeAdapterDoes) {
  Emulator emu;
  AnsiWriter w({false, CursorShapes::kDecscusr});
  TextScreen s;
  struct Case {
    uint8_t attr;
    bool bold, underline, reverse, blink, blank;
  };
  const Case cases[] = {
      {0x07, false, false, false, false, false}, {0x0F, true, false, false, false, false},
      {0x70, false, false, true, false, false},  {0x01, false, true, false, false, false},
      {0x8F, true, false, false, true, false},   {0x00, false, false, false, false, true},
      {0x1F, true, false, false, false, false},  {0x07, false, false, false, false, false},
  };
  int col = 1;
  for (const Case& c : cases) s.at(2, col++) = {'M', c.attr};
  std::string out;
  w.flush(s, out);
  emu.feed(out);
  col = 1;
  for (const Case& c : cases) {
    VTermScreenCell cell = emu.cell(2, col);
    EXPECT_EQ(bool(cell.attrs.bold), c.bold) << std::hex << int(c.attr);
    EXPECT_EQ(cell.attrs.underline != 0, c.underline) << std::hex << int(c.attr);
    EXPECT_EQ(bool(cell.attrs.reverse), c.reverse) << std::hex << int(c.attr);
    EXPECT_EQ(bool(cell.attrs.blink), c.blink) << std::hex << int(c.attr);
    EXPECT_EQ(emu.ch(2, col), c.blank ? U' ' : U'M') << std::hex << int(c.attr);
    // No colours at all on a monochrome terminal.
    EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) << std::hex << int(c.attr);
    ++col;
  }
}

// A box with double and single lines, shades, an accented letter and the
// lower-case letters that the DEC graphics set would turn into lines.
TextScreen boxScreen() {
  TextScreen s;
  const uint8_t rows[3][8] = {
      {0xC9, 0xCD, 0xD1, 0xCD, 0xBB, 'q', 'x', 'j'},
      {0xBA, 'A', 0xB3, 0x82, 0xBA, 0xB0, 0xB2, 0xF8},
      {0xC8, 0xCD, 0xCF, 0xCD, 0xBC, 0xDA, 0xC4, 0xBF},
  };
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 8; ++c) s.at(3 + r, 5 + c) = {rows[r][c], 0x1E};
  s.cursorRow = 10;
  s.cursorCol = 1;
  return s;
}

// Where UTF-8 cannot carry the lines, the DEC graphics set draws them
// (double lines as single ones, shades as the checkerboard); the letters
// after them are letters again. With a UTF-8 locale (TERM vt220) the other
// characters stay UTF-8; with an ASCII one they become plain stand-ins.
TEST(AnsiWriter, LinesThroughTheDecGraphicsSet) {
  struct Case {
    const char* name;
    TextEncoding encoding;
    std::u32string middle;
  };
  const Case cases[] = {{"vt220, UTF-8 locale", TextEncoding::kUtf8, U"│A│é│▒▒°"},
                        {"ASCII locale", TextEncoding::kAscii, U"│A│e│▒▒°"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Emulator emu(c.encoding == TextEncoding::kUtf8);
    AnsiOptions o;
    o.encoding = c.encoding;
    o.decLineDrawing = true;
    AnsiWriter w(o);
    std::string out = AnsiWriter::enterSequence();
    TextScreen s = boxScreen();
    w.flush(s, out);
    emu.feed(out);
    EXPECT_EQ(emu.text(3, 5, 8), U"┌─┬─┐qxj");
    EXPECT_EQ(emu.text(4, 5, 8), c.middle);
    EXPECT_EQ(emu.text(5, 5, 8), U"└─┴─┘┌─┐");
    EXPECT_EQ(out.find("\xE2\x95"), std::string::npos);  // no UTF-8 box drawing went out
    // A flush ends in the ordinary set: text written after it is text.
    emu.feed("\x1B[12;1Hquit");
    EXPECT_EQ(emu.text(12, 1, 4), U"quit");

    // Changing one cell keeps the rest, whatever set the move passes over.
    s.at(4, 6) = {'B', 0x1E};
    s.at(3, 11) = {'y', 0x1E};
    out.clear();
    w.flush(s, out);
    emu.feed(out);
    EXPECT_EQ(emu.text(3, 5, 8), U"┌─┬─┐qyj");
    EXPECT_EQ(emu.ch(4, 6), U'B');
  }
}

TEST(AnsiWriter, LatinLocalesGetTheirOwnBytes) {
  TextScreen s;
  s.at(1, 1) = {0x82, 0x07};  // é, in both Latin sets
  s.at(1, 2) = {0xAB, 0x07};  // ½, a Latin-1 character that Latin-9 replaced
  s.at(1, 3) = {0x1A, 0x07};  // →, in neither
  struct Case {
    TextEncoding encoding;
    std::string bytes;
  };
  const Case cases[] = {{TextEncoding::kLatin1, "\xE9\xBD>"}, {TextEncoding::kLatin9, "\xE9?>"}};
  for (const Case& c : cases) {
    AnsiOptions o;
    o.encoding = c.encoding;
    o.decLineDrawing = true;
    AnsiWriter w(o);
    std::string out;
    w.flush(s, out);
    EXPECT_NE(out.find(c.bytes), std::string::npos) << testing::PrintToString(out);
  }
}

TEST(AnsiWriter, CharacterSetOfTheLocaleAndTerm) {
  struct Case {
    const char *lcAll, *lcCtype, *lang;
    TextEncoding encoding;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, TextEncoding::kUtf8},
      {nullptr, nullptr, "en_US.UTF-8", TextEncoding::kUtf8},
      {nullptr, nullptr, "C.utf8", TextEncoding::kUtf8},
      {"", "", "de_DE.utf8@euro", TextEncoding::kUtf8},
      {"C", nullptr, "en_US.UTF-8", TextEncoding::kAscii},  // LC_ALL first
      {nullptr, "POSIX", "en_US.UTF-8", TextEncoding::kAscii},
      {nullptr, nullptr, "fr_FR.ISO-8859-1", TextEncoding::kLatin1},
      {nullptr, nullptr, "de_DE@euro", TextEncoding::kLatin9},
      {nullptr, nullptr, "en_GB", TextEncoding::kLatin1},
      {nullptr, nullptr, "de_DE.ISO-8859-15", TextEncoding::kLatin9},
      {nullptr, nullptr, "ru_RU.KOI8-R", TextEncoding::kAscii},
  };
  for (const Case& c : cases)
    EXPECT_EQ(localeEncoding(c.lcAll, c.lcCtype, c.lang), c.encoding)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCtype ? c.lcCtype : "-") << " "
        << (c.lang ? c.lang : "-");
  for (const char* term : {"vt100", "vt102", "vt220", "vt220-8bit", "vt320", "vt52x"})
    EXPECT_EQ(termNeedsDecLineDrawing(term), std::string_view(term) != "vt52x") << term;
  for (const char* term : {"xterm-256color", "linux", "screen", "vte"})
    EXPECT_FALSE(termNeedsDecLineDrawing(term));
}

// The screen left on the terminal lent to a command: cleared (the shell
// scribbled on the normal screen before), the text rows, the cursor.
TEST(AnsiWriter, PaintOnTheNormalScreenShowsTheTextAndTheCursor) {
  Emulator emu;
  emu.feed("old lines of the shell\r\nand more");
  TextScreen s;
  const std::string hint = "Type 'EXIT' at the DOS command line to return to TAVO";
  for (size_t i = 0; i < hint.size(); ++i)
    s.at(1, 1 + static_cast<int>(i)) = {static_cast<uint8_t>(hint[i]), 0x0A};
  s.at(3, 2) = {0xC9, 0x0E};
  s.cursorRow = 4;
  s.cursorCol = 1;
  AnsiWriter w;
  emu.feed(w.paintOnNormalScreen(s));
  expectSameText(emu, s);
  EXPECT_EQ(indexOf(emu.cell(1, 1).fg), 10);
  EXPECT_EQ(emu.cursor().row, 3);
  EXPECT_EQ(emu.cursor().col, 0);
}

}  // namespace
}  // namespace tavo
