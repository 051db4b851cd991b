/*
 * Checks how values are stored in and read from fixed byte positions of a record, and how a set of
 * such positions is validated. RecordWriter changes the caller's byte vector directly, and a
 * RecordReader over the same vector then sees the result. Positions count from 1 while vector
 * indexes count from 0, so every byte comparison shifts by one.
 */
#include "common/record_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tavo {
namespace {

// Differs from every byte the cases below store, so a write outside the field shows up.
constexpr uint8_t kUntouched = 0xEE;

// A field at bytes 3 onwards of an 8-byte record whose other bytes must not
// change.
struct Case {
  const char* what;
  FieldKind kind;
  int width;
  double written;
  std::vector<uint8_t> stored;  // the field's bytes
  double read;                  // number() of what was stored
};

TEST(RecordLayout, NumbersAreWrittenAndReadByTheFieldsKind) {
  // Multi-byte values are stored low byte first: 1234 is 0x04D2 and becomes D2 04. Integer and
  // Word clamp to the nearest end of their range, but a Digit outside 0-9 becomes '0', not '9'.
  const std::vector<Case> cases = {
      {"integer, halves to even", FieldKind::Integer, 2, 1234.5, {0xD2, 0x04}, 1234},
      {"integer below the range saturates", FieldKind::Integer, 2, -40000, {0x00, 0x80}, -32768},
      {"integer NaN", FieldKind::Integer, 2, std::nan(""), {0x00, 0x00}, 0},
      {"padded integer leaves its two blanks",
       FieldKind::IntegerPad,
       4,
       -2,
       {0xFE, 0xFF, kUntouched, kUntouched},
       -2},
      {"word", FieldKind::Word, 2, 65535, {0xFF, 0xFF}, 65535},
      {"word above the range saturates", FieldKind::Word, 2, 70000, {0xFF, 0xFF}, 65535},
      {"negative word", FieldKind::Word, 2, -3, {0x00, 0x00}, 0},
      {"long", FieldKind::Long, 4, -100000, {0x60, 0x79, 0xFE, 0xFF}, -100000},
      {"single", FieldKind::Single, 4, 1.5, {0x00, 0x00, 0xC0, 0x3F}, 1.5},
      {"digit rounded", FieldKind::Digit, 1, 7.5, {'8'}, 8},
      {"digit outside 0-9", FieldKind::Digit, 1, 12, {'0'}, 0},
      {"text is the caller's to write", FieldKind::Text, 3, 25, {kUntouched, kUntouched, kUntouched}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> record(8, kUntouched);
    const RecordField field{3, c.width, c.kind};
    RecordWriter(record).number(field, c.written);
    std::vector<uint8_t> expected(8, kUntouched);
    // Byte 3 is index 2. The widest field here covers bytes 3 to 6, which leaves two guard bytes
    // on either side.
    std::copy(c.stored.begin(), c.stored.end(), expected.begin() + 2);
    EXPECT_EQ(record, expected);
    EXPECT_EQ(RecordReader(record).number(field), c.read);
  }
}

TEST(RecordLayout, TextsArePaddedCutAndReadAsStored) {
  std::vector<uint8_t> record(8, kUntouched);
  RecordWriter out(record);
  // With no kind given the field is handled as text. It covers bytes 2 to 5, so indexes 0 and 5
  // are its neighbours.
  const RecordField name{2, 4};
  out.text(name, "AB");
  EXPECT_EQ(RecordReader(record).text(name), "AB  ");
  out.text(name, "ABCDEF");
  EXPECT_EQ(RecordReader(record).text(name), "ABCD");
  EXPECT_EQ(record.front(), kUntouched);
  EXPECT_EQ(record[5], kUntouched);

  // A text read as a number is its leading numeric part, 0 when none.
  out.text(name, " 25x");
  EXPECT_EQ(RecordReader(record).number(name), 25);
  out.text(name, "N/A");
  EXPECT_EQ(RecordReader(record).number(name), 0);
  EXPECT_EQ(RecordReader(record).byte(name), 'N');

  // A digit that is not one reads as 0.
  EXPECT_EQ(RecordReader(record).number(RecordField{2, 1, FieldKind::Digit}), 0);
}

TEST(RecordLayout, LayoutFitsOnlyFieldsInsideTheRecordThatShareNoByte) {
  // The three fields cover bytes 1-4, 5-6 and 7-8, filling the record exactly. Being constexpr,
  // they also let static_assert check a layout at compile time.
  constexpr RecordField a{1, 4}, b{5, 2}, c{7, 2};
  static_assert(layoutFits({a, b, c}, 8));
  EXPECT_FALSE(layoutFits({a, b, c}, 7)) << "c ends past the record";
  EXPECT_FALSE(layoutFits({a, RecordField{4, 2}}, 8)) << "byte 4 twice";
  EXPECT_FALSE(layoutFits({RecordField{0, 2}}, 8)) << "bytes count from 1";
  EXPECT_FALSE(layoutFits({RecordField{3, 0}}, 8)) << "a field of no bytes";
  EXPECT_TRUE(layoutFits({c, a}, 8)) << "in any order";
}

}  // namespace
}  // namespace tavo
