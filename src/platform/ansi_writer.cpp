#include "platform/ansi_writer.h"

#include <algorithm>

#include "platform/cp437.h"

namespace tavo {

namespace {

// PC colour number (blue = 1, red = 4) to ANSI colour number (red = 1, blue = 4).
constexpr int ansiColour(int pc) {
  return (pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2);
}

// How a monochrome adapter shows an attribute: black on black is invisible,
// a light background is reverse video, blue on black is underlined, the
// intensity bit is bold, bit 7 blinks.
struct MonoStyle {
  bool hidden, bold, underline, reverse, blink;
  friend bool operator==(const MonoStyle&, const MonoStyle&) = default;
};

MonoStyle monoStyle(uint8_t attr) {
  const int fg = attr & 7;
  const int bg = (attr >> 4) & 7;
  MonoStyle s{};
  s.blink = attr & 0x80;
  s.bold = attr & 0x08;
  s.reverse = bg == 7 || (bg != 0 && fg == 0);
  s.hidden = fg == 0 && bg == 0 && !s.bold;
  s.underline = !s.reverse && fg == 1;
  return s;
}

void appendNumber(std::string& out, int n) {
  out += std::to_string(n);
}

std::string lowerCodeset(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return out;
}

// The cells that differ between Latin-1 and Latin-9 (the euro sign and the
// letters Latin-9 put in their place).
bool latin9Differs(char32_t cp) {
  switch (cp) {
    case 0xA4:
    case 0xA6:
    case 0xA8:
    case 0xB4:
    case 0xB8:
    case 0xBC:
    case 0xBD:
    case 0xBE:
      return true;
    default:
      return false;
  }
}

}  // namespace

TextEncoding localeEncoding(const char* lcAll, const char* lcCtype, const char* lang) {
  const char* chosen = nullptr;
  for (const char* v : {lcAll, lcCtype, lang}) {
    if (v != nullptr && *v != '\0') {
      chosen = v;
      break;
    }
  }
  if (chosen == nullptr) return TextEncoding::kUtf8;
  std::string_view name(chosen);
  const size_t at = name.find('@');
  const std::string_view modifier = at == std::string_view::npos ? std::string_view() : name.substr(at + 1);
  name = name.substr(0, at);
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) {
    if (name == "C" || name == "POSIX") return TextEncoding::kAscii;
    return modifier == "euro" ? TextEncoding::kLatin9 : TextEncoding::kLatin1;
  }
  const std::string codeset = lowerCodeset(name.substr(dot + 1));
  if (codeset == "utf8") return TextEncoding::kUtf8;
  if (codeset == "iso88591" || codeset == "latin1") return TextEncoding::kLatin1;
  if (codeset == "iso885915" || codeset == "latin9") return TextEncoding::kLatin9;
  return TextEncoding::kAscii;
}

bool termNeedsDecLineDrawing(std::string_view term) {
  // vt100 ... vt520 and their variants ("vt220-8bit"); the VT52 has no such set.
  auto digit = [&](size_t i) { return i < term.size() && term[i] >= '0' && term[i] <= '9'; };
  return term.substr(0, 2) == "vt" && digit(2) && term[2] >= '1' && term[2] <= '5' && digit(3) && digit(4);
}

std::string AnsiWriter::enterSequence() {
  // xterm sends Alt + key as an 8-bit character unless asked for the ESC
  // prefix (its metaSendsEscape): its setting is saved first and put back
  // on leaving. Other terminals ignore both.
  return "\x1B[?1049h\x1B[?7l\x1B[?2004h\x1B[?1036s\x1B[?1036h";
}

std::string AnsiWriter::leaveSequence() const {
  std::string s = "\x1B[0m\x1B[?25h";
  if (options_.decLineDrawing) s += "\x1B(B";
  if (options_.cursorShapes == CursorShapes::kDecscusr) s += "\x1B[0 q";
  if (options_.cursorShapes == CursorShapes::kLinux) s += "\x1B[?0c";
  // Off, then the saved setting where the terminal keeps one.
  s += "\x1B[?1036l\x1B[?1036r";
  s += "\x1B[?2004l\x1B[?7h\x1B[?1049l";
  return s;
}

void AnsiWriter::appendGlyph(uint8_t ch, bool& graphics, std::string& out) const {
  if (options_.decLineDrawing) {
    if (char g = decGraphicsFor(ch)) {
      if (!graphics) out += "\x1B(0";
      graphics = true;
      out += g;
      return;
    }
  }
  std::string text;
  if (options_.encoding == TextEncoding::kUtf8) {
    text = cp437Utf8(ch);
  } else {
    const char32_t cp = cp437ToUnicode(ch);
    const bool latin =
        options_.encoding == TextEncoding::kLatin1 || options_.encoding == TextEncoding::kLatin9;
    if (ch >= 0x20 && ch < 0x7F) {
      text = static_cast<char>(ch);
    } else if (latin && cp >= 0xA0 && cp <= 0xFF &&
               !(options_.encoding == TextEncoding::kLatin9 && latin9Differs(cp))) {
      text = static_cast<char>(cp);
    } else {
      text = asciiStandIn(ch);
    }
  }
  // Back to the ordinary set before any other character (some emulators
  // read the bytes after a UTF-8 character without the selected set).
  if (graphics) {
    out += "\x1B(B";
    graphics = false;
  }
  out += text;
}

void AnsiWriter::endGraphics(std::string& out) {
  if (!graphics_) return;
  out += "\x1B(B";
  graphics_ = false;
}

std::string AnsiWriter::paintOnNormalScreen(const TextScreen& screen) const {
  AnsiWriter w(options_);
  std::string out = "\x1B[0m\x1B[H\x1B[2J";
  for (int row = 1; row <= kScreenRows; ++row) {
    int last = 0;
    for (int col = kScreenCols; col >= 1 && last == 0; --col) {
      const uint8_t ch = screen.at(row, col).ch;
      if (ch != ' ' && ch != 0 && ch != 0xFF) last = col;
    }
    for (int col = 1; col <= last; ++col) {
      w.moveTo(row, col, out);
      w.putCell(screen.at(row, col), out);
    }
  }
  w.endGraphics(out);
  out += "\x1B[0m\x1B[";
  appendNumber(out, std::clamp(screen.cursorRow, 1, kScreenRows));
  out += ';';
  appendNumber(out, std::clamp(screen.cursorCol, 1, kScreenCols));
  out += 'H';
  return out;
}

void AnsiWriter::flush(const TextScreen& screen, std::string& out) {
  if (!valid_) {
    // Start from a known terminal: default pen, cleared screen (the part
    // outside 80 x 25 on a larger terminal stays blank).
    out += "\x1B[0m\x1B[2J";
    pen_.known = false;
    curRow_ = 0;
    shape_ = Shape::kUnknown;
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const Cell& cell = screen.at(row, col);
      if (valid_ && cell == shown_.at(row, col)) continue;
      moveTo(row, col, out);
      putCell(cell, out);
    }
  }
  endGraphics(out);
  shown_ = screen;
  valid_ = true;

  if (screen.cursorHidden()) {
    setShape(Shape::kHidden, out);
    return;
  }
  moveTo(std::clamp(screen.cursorRow, 1, kScreenRows), std::clamp(screen.cursorCol, 1, kScreenCols), out);
  // Scan lines 0-7 on a colour adapter, 0-13 on a monochrome one: a cursor
  // starting in the lower half is the underline, else the block.
  const int height = screen.cursorEnd > 7 ? 14 : 8;
  setShape(screen.cursorStart * 2 > height ? Shape::kUnderline : Shape::kBlock, out);
}

void AnsiWriter::moveTo(int row, int col, std::string& out) {
  if (curRow_ == row && curCol_ == col) return;
  if (curRow_ == row && col > curCol_) {
    // A short gap on the same row: sending the unchanged cells again is
    // cheaper than a cursor move when they need no other pen.
    const int gap = col - curCol_;
    std::string again;
    bool samePen = pen_.known;
    bool graphics = graphics_;
    for (int c = curCol_; c < col && samePen; ++c) {
      const Cell& cell = shown_.at(row, c);
      samePen = cell.attr == pen_.attr;
      appendGlyph(cell.ch, graphics, again);
    }
    const size_t cuf = gap == 1 ? 3 : 3 + std::to_string(gap).size();
    if (samePen && (!options_.colour ? !monoStyle(pen_.attr).hidden : true) && again.size() <= cuf) {
      out += again;
      graphics_ = graphics;
    } else {
      out += "\x1B[";
      if (gap > 1) appendNumber(out, gap);
      out += 'C';
    }
  } else if (curRow_ == row - 1 && curRow_ != 0 && col == 1) {
    out += "\r\n";
  } else {
    out += "\x1B[";
    if (row != 1 || col != 1) appendNumber(out, row);
    if (col != 1) {
      out += ';';
      appendNumber(out, col);
    }
    out += 'H';
  }
  curRow_ = row;
  curCol_ = col;
}

void AnsiWriter::putCell(const Cell& cell, std::string& out) {
  setPen(cell.attr, out);
  if (!options_.colour && monoStyle(cell.attr).hidden) {
    out += ' ';
  } else {
    appendGlyph(cell.ch, graphics_, out);
  }
  // After the last column terminals differ (some wait to wrap, some stay):
  // the next cell gets an absolute move.
  if (++curCol_ > kScreenCols) curRow_ = 0;
}

void AnsiWriter::setPen(uint8_t attr, std::string& out) {
  if (pen_.known && pen_.attr == attr) return;
  if (options_.colour) {
    sgrColour(attr, out);
  } else {
    sgrMono(attr, out);
  }
  pen_.known = true;
  pen_.attr = attr;
}

void AnsiWriter::sgrColour(uint8_t attr, std::string& out) const {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 7;
  const bool blink = attr & 0x80;
  const int oldFg = pen_.attr & 0x0F;
  const int oldBg = (pen_.attr >> 4) & 7;
  const bool oldBlink = pen_.attr & 0x80;
  std::string params;
  auto add = [&](int n) {
    if (!params.empty()) params += ';';
    appendNumber(params, n);
  };
  if (!pen_.known) add(0);
  if (!pen_.known || fg != oldFg) add((fg & 8 ? 90 : 30) + ansiColour(fg & 7));
  if (!pen_.known || bg != oldBg) add(40 + ansiColour(bg));
  if (pen_.known ? blink != oldBlink : blink) add(blink ? 5 : 25);
  out += "\x1B[";
  out += params;
  out += 'm';
}

void AnsiWriter::sgrMono(uint8_t attr, std::string& out) const {
  const MonoStyle s = monoStyle(attr);
  const MonoStyle o = monoStyle(pen_.attr);
  if (pen_.known && s == o) return;
  std::string params;
  auto add = [&](int n) {
    if (!params.empty()) params += ';';
    appendNumber(params, n);
  };
  if (!pen_.known) {
    add(0);
    if (s.bold) add(1);
    if (s.underline) add(4);
    if (s.blink) add(5);
    if (s.reverse) add(7);
  } else {
    if (s.bold != o.bold) add(s.bold ? 1 : 22);
    if (s.underline != o.underline) add(s.underline ? 4 : 24);
    if (s.blink != o.blink) add(s.blink ? 5 : 25);
    if (s.reverse != o.reverse) add(s.reverse ? 7 : 27);
  }
  if (params.empty()) return;  // only the hidden flag changed: shown as blanks
  out += "\x1B[";
  out += params;
  out += 'm';
}

void AnsiWriter::setShape(Shape shape, std::string& out) {
  if (shape == shape_) return;
  if (shape == Shape::kHidden) {
    out += "\x1B[?25l";
    shape_ = shape;
    return;
  }
  if (shape_ == Shape::kHidden || shape_ == Shape::kUnknown) out += "\x1B[?25h";
  switch (options_.cursorShapes) {
    case CursorShapes::kDecscusr:
      out += shape == Shape::kUnderline ? "\x1B[3 q" : "\x1B[1 q";
      break;
    case CursorShapes::kLinux:
      out += shape == Shape::kUnderline ? "\x1B[?2c" : "\x1B[?6c";
      break;
    case CursorShapes::kNone:
      break;
  }
  shape_ = shape;
}

}  // namespace tavo
