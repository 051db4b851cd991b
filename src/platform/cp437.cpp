/*
 * Translates between code page 437 bytes, Unicode code points and UTF-8, and picks substitutes for
 * terminals that cannot show a glyph. The glyph table is the one source: the reverse map and the
 * table of UTF-8 strings are derived from it on first use and stay unchanged afterwards. Whole
 * texts go through the single-character functions, outward by cp437Utf8, inward by decodeUtf8 and
 * then unicodeToCp437. The two substitute functions have their own tables keyed by the byte, so a
 * change to the glyph table does not reach them.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace tavo {

namespace {

// The glyph of every code page 437 byte, as the PC's text screen draws it,
// eight to a row: 0x00 blank, 0x01-0x1F and 0x7F the pictures of the
// control codes, then ASCII, accented letters, box drawing, Greek and maths.
// clang-format off
constexpr char32_t kCp437[256] = {
    /* 00 */ 0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    /* 08 */ 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    /* 10 */ 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    /* 18 */ 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    /* 20 */ 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    /* 28 */ 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    /* 30 */ 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    /* 38 */ 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    /* 40 */ 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    /* 48 */ 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    /* 50 */ 0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    /* 58 */ 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    /* 60 */ 0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    /* 68 */ 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    /* 70 */ 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    /* 78 */ 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    /* 80 */ 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    /* 88 */ 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    /* 90 */ 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    /* 98 */ 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    /* A0 */ 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    /* A8 */ 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    /* B0 */ 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    /* B8 */ 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    /* C0 */ 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    /* C8 */ 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    /* D0 */ 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    /* D8 */ 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    /* E0 */ 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    /* E8 */ 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    /* F0 */ 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    /* F8 */ 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

// Look-alike code points that users type for characters of the code page
// (Greek beta for the German sharp s, Greek mu for the micro sign, the ohm sign).
constexpr std::pair<char32_t, uint8_t> kAliases[] = {{0x03B2, 0xE1}, {0x03BC, 0xE6}, {0x2126, 0xEA}};

using ReverseMap = std::vector<std::pair<char32_t, uint8_t>>;

// Sorted by code point, which the binary search in unicodeToCp437 relies on. The local static is
// built on the first call, and only once even if several threads arrive together.
const ReverseMap& reverseMap() {
  static const ReverseMap map = [] {
    ReverseMap m;
    // Starts at 1 because byte 0x00 shares its glyph, U+0020, with the space. 0x7F does get an
    // entry, for its picture U+2302.
    for (int b = 0x01; b < 256; ++b) {
      if (b >= 0x20 && b < 0x7F) continue;  // ASCII maps to itself
      m.emplace_back(kCp437[b], static_cast<uint8_t>(b));
    }
    // Aliases work in one direction: U+03B2 gives 0xE1, but 0xE1 is still shown as U+00DF. They
    // must go in before the sort.
    for (const auto& a : kAliases) m.push_back(a);
    std::sort(m.begin(), m.end());
    return m;
  }();
  return map;
}

// The strings stay in place until the program ends, so the views that cp437Utf8 hands out remain
// valid.
const std::array<std::string, 256>& utf8Table() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    for (int b = 0; b < 256; ++b) appendUtf8(t[b], kCp437[b]);
    return t;
  }();
  return table;
}

}  // namespace

char32_t cp437ToUnicode(uint8_t ch) {
  return kCp437[ch];
}

std::optional<uint8_t> unicodeToCp437(char32_t cp) {
  // Must come before the search: the map has no ASCII entries, so these code points would be
  // reported as missing.
  if (cp < 0x80) return static_cast<uint8_t>(cp);
  const ReverseMap& m = reverseMap();
  // Byte 0 sorts lowest within a code point, so the search lands on the first entry for cp if
  // there is one. U+00E9 finds 0x82; U+0100 lands on a larger code point and gives nullopt.
  auto it = std::lower_bound(m.begin(), m.end(), std::make_pair(cp, uint8_t{0}));
  if (it != m.end() && it->first == cp) return it->second;
  return std::nullopt;
}

std::string_view cp437Utf8(uint8_t ch) {
  return utf8Table()[ch];
}

void appendUtf8(std::string& out, char32_t cp) {
  // Done before the length is chosen, so a bad value comes out as the three bytes EF BF BD.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // Four, six and six bits: U+2551 becomes E2 95 91.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The lead byte fixes the length, its own payload bits and the smallest code point allowed at that
// length; each later byte adds six bits. kIncomplete carries length 0, so a caller must not try to
// advance by it.
Utf8Decode decodeUtf8(std::string_view bytes) {
  if (bytes.empty()) return {Utf8Decode::kIncomplete};
  const auto b0 = static_cast<uint8_t>(bytes[0]);
  if (b0 < 0x80) return {Utf8Decode::kOk, b0, 1};
  size_t need;
  char32_t cp;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    need = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    need = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    need = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return {Utf8Decode::kInvalid, 0, 1};  // a continuation byte or 0xF8-0xFF
  }
  for (size_t i = 1; i < need; ++i) {
    if (i >= bytes.size()) return {Utf8Decode::kIncomplete};
    const auto b = static_cast<uint8_t>(bytes[i]);
    // Skips only the bytes before the one that broke the sequence, so that byte is decoded afresh:
    // for E2 41 the length is 1 and the 'A' survives.
    if ((b & 0xC0) != 0x80) return {Utf8Decode::kInvalid, 0, i};
    cp = (cp << 6) | (b & 0x3F);
  }
  // These show only in the finished value: C0 80 gives 0, below the minimum 0x80, and F5 80 80 80
  // gives 0x140000, past the last code point.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {Utf8Decode::kInvalid, 0, need};
  return {Utf8Decode::kOk, cp, need};
}

// kBox is indexed by ch - 0xB3, so it needs one letter for each code, in order. 0xC9 and 0xDA, the
// double and the single top left corner, both give 'l'.
char decGraphicsFor(uint8_t ch) {
  // Box drawing 0xB3-0xDA, in code page order, as the corner or line of the
  // single-line set that has the same arms; then the shades and blocks.
  // clang-format off
  static constexpr char kBox[0xDA - 0xB3 + 1] = {
      /* B3 */ 'x', 'u', 'u', 'u', 'k', 'k', 'u', 'x', 'k', 'j', 'j', 'j', 'k',
      /* C0 */ 'm', 'v', 'w', 't', 'q', 'n', 't', 't', 'm', 'l', 'v', 'w', 't', 'q', 'n', 'v',
      /* D0 */ 'v', 'w', 'w', 'm', 'm', 'l', 'l', 'n', 'n', 'j', 'l',
  };
  // clang-format on
  if (ch >= 0xB3 && ch <= 0xDA) return kBox[ch - 0xB3];
  switch (ch) {
    case 0xB0:
    case 0xB1:
    case 0xB2:
    case 0xDB:
    case 0xDC:
    case 0xDF:
      return 'a';  // the checkerboard
    case 0x04:
      return '`';  // diamond
    case 0xF8:
      return 'f';  // degree
    case 0xF1:
      return 'g';  // plus-minus
    case 0xF3:
      return 'y';  // less or equal
    case 0xF2:
      return 'z';  // greater or equal
    case 0xE3:
      return '{';  // pi
    case 0x9C:
      return '}';  // pound
    case 0x07:
    case 0xF9:
    case 0xFA:
      return '~';  // centred dot
    default:
      return 0;
  }
}

char asciiStandIn(uint8_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<char>(ch);
  // 0x80-0xA5: the accented letters and the currency signs.
  static constexpr char kLetters[] = "CueaaaaceeeiiiAAE??ooouuyOUcLYPfaiounN";
  // One character for each of the 38 codes; the ligatures 0x91 and 0x92 hold '?'.
  if (ch >= 0x80 && ch <= 0xA5) return kLetters[ch - 0x80];
  switch (ch) {
    case 0x00:
    case 0xFF:
      return ' ';
    case 0x10:
    case 0x1A:
    case 0xAF:
      return '>';
    case 0x11:
    case 0x1B:
    case 0xAE:
      return '<';
    case 0x18:
    case 0x1E:
      return '^';
    case 0x19:
    case 0x1F:
      return 'v';
    case 0x07:
    case 0xF9:
    case 0xFA:
      return '.';
    case 0xB3:
    case 0xBA:
      return '|';
    case 0xC4:
    case 0xCD:
      return '-';
    case 0xDD:
      return '[';
    case 0xDE:
      return ']';
    default:
      // The straight lines were taken by the cases above, so the rest of the box range is corners
      // and junctions.
      return (ch >= 0xB3 && ch <= 0xDA) ? '+' : '?';
  }
}

// Control codes become pictures too: 0x0A turns into U+25D9, so line breaks survive only if the
// caller splits the text first.
std::string cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) out += cp437Utf8(static_cast<uint8_t>(c));
  return out;
}

std::string utf8ToCp437(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    Utf8Decode d = decodeUtf8(text);
    // A sequence cut short can only be the tail of the text, so one '?' stands for it and the loop
    // ends.
    if (d.status == Utf8Decode::kIncomplete) {
      out += '?';
      break;
    }
    if (d.status == Utf8Decode::kInvalid) {
      out += '?';
    } else {
      auto b = unicodeToCp437(d.cp);
      out += b ? static_cast<char>(*b) : '?';
    }
    // Both remaining statuses have a length of at least 1, so the loop always moves forward.
    text.remove_prefix(d.length);
  }
  return out;
}

}  // namespace tavo
