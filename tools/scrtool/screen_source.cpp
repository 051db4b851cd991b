/*
 * Turns screen source text into named grids of cells, one SourceScreen for each "screen ... end"
 * block. The text is cut into lines first; one cursor then walks them, and a text block moves that
 * cursor on past its own bar lines and colour map. Directives paint straight into the screen being
 * built, so a later one overwrites what an earlier one left in the same cell. Any fault throws
 * SourceError with the file and line, and no screen of that source is returned.
 */
#include "screen_source.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <sstream>

#include "platform/cp437.h"

namespace tavo::scr {

namespace {

// One source line split into code page 437 characters.
std::vector<uint8_t> toCp437(const std::string& utf8, const std::string& where) {
  // Each character becomes one byte, so the size of the result is the text's width in columns; the
  // width checks of text blocks rest on that.
  std::vector<uint8_t> out;
  std::string_view rest(utf8);
  while (!rest.empty()) {
    Utf8Decode d = decodeUtf8(rest);
    if (d.status != Utf8Decode::kOk) throw SourceError(where + ": text is not valid UTF-8");
    if (d.cp == U'\t') throw SourceError(where + ": tab in screen text (use blanks)");
    std::optional<uint8_t> ch = unicodeToCp437(d.cp);
    if (!ch) {
      std::string glyph;
      appendUtf8(glyph, d.cp);
      throw SourceError(where + ": character '" + glyph + "' is not in code page 437");
    }
    out.push_back(*ch);
    rest.remove_prefix(d.length);
  }
  return out;
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Serves one run() for one source: the finished screens are moved out at the end. It keeps a
// reference to the earlier screens, so the caller's vector must outlive it.
class Parser {
 public:
  Parser(const std::string& text, const std::string& fileName, const std::vector<SourceScreen>& earlier)
      : fileName_(fileName), earlier_(earlier) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      // Files with CR LF line ends would otherwise carry the CR into the text of a bar line that
      // has no closing bar.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines_.push_back(line);
    }
  }

  std::vector<SourceScreen> run() {
    while (next_ < lines_.size()) {
      // The cursor moves on before the line is handled, so while a directive runs next_ equals
      // that line's 1-based number: the line at index 0 is reported as 1. The messages of fail()
      // and where() depend on it.
      const std::string& line = lines_[next_++];
      std::vector<std::string> w = words(line);
      if (w.empty() || w[0][0] == '#') continue;
      if (!current_) {
        if (w[0] != "screen" || w.size() != 2) fail("expected \"screen NAME\"");
        startScreen(w[1]);
        continue;
      }
      directive(w, line);
    }
    if (current_) fail("screen " + current_->name + " has no \"end\"");
    return std::move(done_);
  }

 private:
  [[noreturn]] void fail(const std::string& msg) const {
    throw SourceError(fileName_ + ":" + std::to_string(next_) + ": " + msg);
  }
  std::string where() const { return fileName_ + ":" + std::to_string(next_); }

  int number(const std::string& s, int lo, int hi, const char* what) const {
    size_t used = 0;
    int v = 0;
    try {
      v = std::stoi(s, &used, 10);
    } catch (...) {
      fail(std::string("bad ") + what + " \"" + s + "\"");
    }
    // stoi stops at the first character that isn't a digit, so "12x" gives 12 with two characters
    // used; comparing the count refuses such a word.
    if (used != s.size() || v < lo || v > hi)
      fail(std::string(what) + " \"" + s + "\" is not " + std::to_string(lo) + "-" + std::to_string(hi));
    return v;
  }

  // One or two hex digits, nothing else (no sign, no "0x").
  uint8_t attribute(const std::string& s) const {
    if (s.empty() || s.size() > 2 ||
        !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }))
      fail("bad attribute \"" + s + "\" (two hex digits)");
    // The test above lets only hex digits through, so stoul can't throw here and the value fits a
    // byte: "7" gives 0x07, "1F" gives 0x1F.
    return static_cast<uint8_t>(std::stoul(s, nullptr, 16));
  }

  void startScreen(const std::string& name) {
    std::string key = libraryKey(name);
    if (name.size() > 12) fail("screen name \"" + name + "\" is longer than 12 characters");
    // The name is also the file name "scrtool files" writes: a plain file
    // name of letters, digits, "_", "-" and ".", never a path.
    const bool plain = std::all_of(name.begin(), name.end(), [](unsigned char c) {
      return std::isalnum(c) != 0 || c == '_' || c == '-' || c == '.';
    });
    if (!plain || name.front() == '.')
      fail("screen name \"" + name + "\" is not a plain file name (letters, digits, _ - .)");
    // Names are compared as library keys, so "Main" and "MAIN" count as the same screen; in a
    // library's directory both would have the same name.
    auto same = [&](const SourceScreen& s) { return libraryKey(s.name) == key; };
    for (const auto& s : done_)
      if (same(s)) fail("screen " + name + " is defined twice");
    for (const auto& s : earlier_)
      if (same(s)) fail("screen " + name + " is already defined in another source");
    current_ = SourceScreen{name, {}};
    // Colour keys and the current attribute belong to one screen; nothing set in the screen before
    // carries over.
    keys_.clear();
    attr_ = 0x07;
  }

  // Takes 1-based positions and checks nothing: callers must have validated the range, and a
  // screen must be open. Row 2, column 1 is index 80.
  ScreenCell& cell(int row, int col) { return current_->cells[(row - 1) * kCols + (col - 1)]; }

  void paint(int row, int col, uint8_t ch, uint8_t attr) {
    ScreenCell c{true, ch, attr};
    if (!paintable(c)) fail("character 0x01 with attribute 07 cannot be stored (it means transparent)");
    cell(row, col) = c;
  }

  void rect(const std::vector<std::string>& w, size_t at, int& r1, int& c1, int& r2, int& c2) {
    if (w.size() < at + 4) fail("expected TOP LEFT BOTTOM RIGHT");
    r1 = number(w[at], 1, kRows, "row");
    c1 = number(w[at + 1], 1, kCols, "column");
    // The top row and left column serve as lower limits here, so a rectangle is never inverted;
    // one row or one column is allowed.
    r2 = number(w[at + 2], r1, kRows, "bottom row");
    c2 = number(w[at + 3], c1, kCols, "right column");
  }

  void directive(const std::vector<std::string>& w, const std::string& line) {
    const std::string& d = w[0];
    if (d == "end") {
      if (w.size() != 1) fail("\"end\" takes nothing");
      done_.push_back(std::move(*current_));
      // Moving the screen out leaves the optional engaged; only the reset makes run() expect
      // "screen NAME" again.
      current_.reset();
    } else if (d == "attr") {
      if (w.size() != 2) fail("expected \"attr HH\"");
      attr_ = attribute(w[1]);
    } else if (d == "key") {
      if (w.size() != 3 || w[1].size() != 1 || w[1] == "|") fail("expected \"key C HH\" or \"key C clear\"");
      // An empty optional marks a key that makes cells transparent, which differs from a key that
      // was never defined. Defining a key again replaces it for the text blocks that follow.
      keys_[w[1][0]] = w[2] == "clear" ? std::nullopt : std::optional<uint8_t>(attribute(w[2]));
    } else if (d == "copy") {
      if (w.size() != 2) fail("expected \"copy NAME\"");
      copyFrom(w[1]);
    } else if (d == "fill" || d == "clear") {
      bool clear = d == "clear";
      uint8_t a = 0;
      size_t at = 1;
      if (!clear) {
        if (w.size() < 2) fail("expected \"fill HH [TOP LEFT BOTTOM RIGHT]\"");
        a = attribute(w[1]);
        at = 2;
      }
      int r1 = 1, c1 = 1, r2 = kRows, c2 = kCols;
      if (w.size() > at) rect(w, at, r1, c1, r2, c2);
      // One to three coordinates have already failed in rect(); what is left to catch here is more
      // than four.
      if (w.size() != at && w.size() != at + 4) fail("too many values");
      for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
          // Clearing resets the cell to unpainted, whereas a fill paints a blank that will cover
          // what is on the screen.
          if (clear)
            cell(r, c) = ScreenCell{};
          else
            paint(r, c, ' ', a);
        }
    } else if (d == "box") {
      int r1, c1, r2, c2;
      rect(w, 1, r1, c1, r2, c2);
      if (w.size() != 7) fail("expected \"box TOP LEFT BOTTOM RIGHT single|double HH\"");
      if (r2 <= r1 || c2 < c1 + 2) fail("a box needs two rows and three columns at least");
      // Order: top left, horizontal, top right, vertical, bottom left, bottom right. The inside of
      // the box isn't touched.
      static const uint8_t kSingle[6] = {218, 196, 191, 179, 192, 217};
      static const uint8_t kDouble[6] = {201, 205, 187, 186, 200, 188};
      const uint8_t* f = w[5] == "single" ? kSingle : w[5] == "double" ? kDouble : nullptr;
      if (!f) fail("frame must be single or double");
      uint8_t a = attribute(w[6]);
      for (int c = c1 + 1; c < c2; ++c) {
        paint(r1, c, f[1], a);
        paint(r2, c, f[1], a);
      }
      for (int r = r1 + 1; r < r2; ++r) {
        paint(r, c1, f[3], a);
        paint(r, c2, f[3], a);
      }
      paint(r1, c1, f[0], a);
      paint(r1, c2, f[2], a);
      paint(r2, c1, f[4], a);
      paint(r2, c2, f[5], a);
    } else if (d == "text") {
      textBlock(w);
    } else if (d == "map") {
      fail("\"map\" must follow a text block directly");
    } else if (d[0] == '|') {
      fail("text line outside a text block: " + line);
    } else {
      fail("unknown directive \"" + d + "\"");
    }
  }

  void copyFrom(const std::string& name) {
    std::string key = libraryKey(name);
    for (const std::vector<SourceScreen>* list :
         {static_cast<const std::vector<SourceScreen>*>(&done_), &earlier_})
      for (const auto& s : *list)
        if (libraryKey(s.name) == key) {
          // Replaces the whole grid, so anything painted before "copy" in this screen is lost.
          // Attribute and colour keys stay as they are.
          current_->cells = s.cells;
          return;
        }
    fail("no earlier screen named " + name);
  }

  // Collects the '|' lines that follow, as code page 437 characters.
  std::vector<std::vector<uint8_t>> barLines() {
    std::vector<std::vector<uint8_t>> out;
    while (next_ < lines_.size() && !lines_[next_].empty() && lines_[next_][0] == '|') {
      // The text lies between the opening bar and a closing bar when the line
      // has one, so that trailing blanks show; without one, to the line's end.
      std::string body = lines_[next_].substr(1);
      // The last bar closes the line, so bars inside the text survive if a closing one follows:
      // "|a|b|" gives "a|b", but "|a|b" gives only "a".
      size_t close = body.rfind('|');
      if (close != std::string::npos) body.resize(close);
      ++next_;
      out.push_back(toCp437(body, where()));
    }
    return out;
  }

  void textBlock(const std::vector<std::string>& w) {
    if (w.size() < 3 || w.size() > 4) fail("expected \"text ROW COL [WIDTH]\"");
    int row = number(w[1], 1, kRows, "row");
    int col = number(w[2], 1, kCols, "column");
    int width = w.size() == 4 ? number(w[3], 1, kCols, "width") : 0;
    size_t startLine = next_;
    std::vector<std::vector<uint8_t>> art = barLines();
    size_t afterArt = next_;
    next_ = startLine;  // faults of the block's shape name its directive
    if (art.empty()) fail("text block without '|' lines");
    // WIDTH is a minimum: a longer line widens the block, and shorter lines are painted with
    // blanks up to the full width.
    for (const auto& l : art) width = std::max(width, static_cast<int>(l.size()));
    if (row + static_cast<int>(art.size()) - 1 > kRows) fail("text block runs past row 25");
    if (col + width - 1 > kCols)
      fail("text block runs past column 80 (it is " + std::to_string(width) + " wide from column " +
           std::to_string(col) + ")");

    next_ = afterArt;
    std::vector<std::vector<uint8_t>> map;
    // The map must be on the very next line; a blank line or a comment between them ends the
    // block, and "map" is then refused as a directive.
    if (next_ < lines_.size() && words(lines_[next_]) == std::vector<std::string>{"map"}) {
      ++next_;
      map = barLines();
      if (map.size() > art.size()) fail("colour map has more lines than its text block");
    }
    for (size_t i = 0; i < art.size(); ++i) {
      for (int k = 0; k < width; ++k) {
        uint8_t ch = k < static_cast<int>(art[i].size()) ? art[i][k] : ' ';
        // Past the end of the map, or of one of its lines, the key counts as a blank, which means
        // the current attribute.
        char key = i < map.size() && k < static_cast<int>(map[i].size()) ? static_cast<char>(map[i][k]) : ' ';
        int r = row + static_cast<int>(i), c = col + k;
        if (key == ' ') {
          paint(r, c, ch, attr_);
          continue;
        }
        auto it = keys_.find(key);
        if (it == keys_.end()) {
          next_ = afterArt + 1 + i + 1;
          fail(std::string("colour key '") + key + "' is not defined");
        }
        if (it->second)
          paint(r, c, ch, *it->second);
        else
          cell(r, c) = ScreenCell{};
      }
    }
  }

  std::string fileName_;
  const std::vector<SourceScreen>& earlier_;
  std::vector<std::string> lines_;
  size_t next_ = 0;
  std::optional<SourceScreen> current_;
  std::vector<SourceScreen> done_;
  std::map<char, std::optional<uint8_t>> keys_;
  uint8_t attr_ = 0x07;
};

}  // namespace

std::vector<SourceScreen> parseScreenSource(const std::string& text, const std::string& fileName,
                                            const std::vector<SourceScreen>& earlier) {
  return Parser(text, fileName, earlier).run();
}

}  // namespace tavo::scr
