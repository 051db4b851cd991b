/*
 * Checks the conversions between code page 437 bytes, Unicode code points and UTF-8. One test
 * walks the byte range and holds the three forms against each other, a table pins single glyphs,
 * and the last two feed whole strings and malformed sequences to the converters and the decoder.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

TEST(Cp437, EveryByteRoundTripsThroughUnicodeAndUtf8) {
  // Starts at 1 because byte 0 shows as a space, and a space has to convert back to 0x20.
  for (int b = 1; b < 256; ++b) {
    const char32_t cp = cp437ToUnicode(static_cast<uint8_t>(b));
    auto back = unicodeToCp437(cp);
    ASSERT_TRUE(back.has_value()) << "byte " << b;
    EXPECT_EQ(*back, b) << "byte " << b;
    // The UTF-8 form decodes to the same code point.
    Utf8Decode d = decodeUtf8(cp437Utf8(static_cast<uint8_t>(b)));
    ASSERT_EQ(d.status, Utf8Decode::kOk);
    EXPECT_EQ(d.cp, cp);
    EXPECT_EQ(d.length, cp437Utf8(static_cast<uint8_t>(b)).size());
  }
  // Byte 0 shows as a blank.
  EXPECT_EQ(cp437ToUnicode(0), U' ');
}

TEST(Cp437, GlyphsOfControlCodesFramesAndUpperHalf) {
  struct Case {
    uint8_t byte;
    char32_t glyph;
  };
  const Case cases[] = {{0x01, U'☺'}, {0x10, U'►'}, {0x1F, U'▼'}, {0x7F, U'⌂'},
                        {0x82, U'é'}, {0x9E, U'₧'}, {0xB0, U'░'}, {0xC9, U'╔'},
                        {0xCD, U'═'}, {0xBB, U'╗'}, {0xB5, U'╡'}, {0xC6, U'╞'},
                        {0xDB, U'█'}, {0xE1, U'ß'}, {0xF8, U'°'}, {0xFF, U'\u00A0'}};
  for (const Case& c : cases) EXPECT_EQ(cp437ToUnicode(c.byte), c.glyph) << int(c.byte);
  // The way back is many-to-one: 0xE1 shows as ß, yet both ß and β give 0xE1.
  EXPECT_EQ(unicodeToCp437(U'β'), 0xE1);  // typed look-alike
  EXPECT_FALSE(unicodeToCp437(U'€').has_value());
}

TEST(Cp437, TextConversionBothWays) {
  EXPECT_EQ(cp437ToUtf8("\xC9\xCD\xBB A\x82"), "╔═╗ Aé");
  EXPECT_EQ(utf8ToCp437("╔═╗ Aé €"), "\xC9\xCD\xBB A\x82 ?");
  // Broken UTF-8 becomes '?' and never reads past the end.
  EXPECT_EQ(utf8ToCp437("a\x80z"), "a?z");
  // E2 94 opens a three-byte character that the string cuts off; the two bytes together give one
  // '?'.
  EXPECT_EQ(utf8ToCp437("a\xE2\x94"), "a?");
}

TEST(Cp437, Utf8DecoderRejectsMalformedSequences) {
  struct Case {
    const char* bytes;
    Utf8Decode::Status status;
  };
  const Case cases[] = {
      {"\xC0\x80", Utf8Decode::kInvalid},          // overlong NUL
      {"\xE0\x80\xAF", Utf8Decode::kInvalid},      // overlong slash
      {"\xED\xA0\x80", Utf8Decode::kInvalid},      // surrogate
      {"\xF4\x90\x80\x80", Utf8Decode::kInvalid},  // past U+10FFFF
      {"\x80", Utf8Decode::kInvalid},              // lone continuation byte
      {"\xFF", Utf8Decode::kInvalid},
      {"\xC3(", Utf8Decode::kInvalid},  // lead byte without continuation
      {"\xE2\x94", Utf8Decode::kIncomplete},
      {"", Utf8Decode::kIncomplete},
      {"\xF0\x9F\x98\x80", Utf8Decode::kOk},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.bytes).status, c.status) << c.bytes;
  // A length of at least 1 lets a caller that skips bad input by length move forward.
  EXPECT_GE(decodeUtf8("\xC3(").length, 1u);
}

}  // namespace
}  // namespace tavo
