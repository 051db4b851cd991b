// Code page 437 and Unicode.
//
// Inside the system every character is a code page 437 byte; only the console
// backend (and tools that read or write human text) converts. One 256-entry
// table gives the glyph of each byte as the PC's screen shows it (0x01-0x1F
// and 0x7F as their pictures, 0x00 as a blank); the reverse map is built from
// it once. UTF-8 helpers encode and decode single code points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

// The Unicode code point that shows code page 437 byte ch.
char32_t cp437ToUnicode(uint8_t ch);

// The code page 437 byte for a Unicode code point, if the code page has it.
// Plain ASCII maps to itself (0x00-0x7F), so control characters typed at a
// terminal keep their codes; the glyph forms of 0x01-0x1F and 0x7F also map back.
std::optional<uint8_t> unicodeToCp437(char32_t cp);

// Appends the UTF-8 form of cp (U+FFFD for values past U+10FFFF or surrogates).
void appendUtf8(std::string& out, char32_t cp);

// The UTF-8 bytes that show code page 437 byte ch (from a table built once).
std::string_view cp437Utf8(uint8_t ch);

// Result of decoding one UTF-8 sequence at the start of a byte string.
struct Utf8Decode {
  enum Status { kOk, kIncomplete, kInvalid } status;
  char32_t cp = 0;    // kOk: the code point
  size_t length = 0;  // kOk: bytes used; kInvalid: bytes to skip (at least 1)
};

// Decodes the first code point of bytes (rejects overlong forms and surrogates).
// An empty input or a sequence cut short is kIncomplete.
Utf8Decode decodeUtf8(std::string_view bytes);

// For terminals that cannot show a character through UTF-8 (a VT100 or
// VT220, a terminal whose locale has another character set):
// the letter of the DEC special graphics set (selected by ESC ( 0) that draws
// a line, corner or shade of the code page, or one of the few symbols that
// set holds (degree, plus-minus, pi, pound, the centred dot); 0 when the set
// has nothing for it. Double lines become single ones, which that set lacks.
char decGraphicsFor(uint8_t ch);
// A plain ASCII character that stands in for ch: ch itself for printable
// ASCII, the letter without its accent, > < ^ v for arrows and pointers;
// '?' when there is none.
char asciiStandIn(uint8_t ch);

// Converts code page 437 text to UTF-8 and back (characters missing from the
// code page become '?').
std::string cp437ToUtf8(std::string_view text);
std::string utf8ToCp437(std::string_view text);

}  // namespace tavo
