// Record layouts: how the fields of a fixed-length record lie in its bytes.
//
// Every file's record is declared once, in one header of the lowest layer
// that reads the file (common/company_layout.h, toolkit/help_layout.h, ...):
// its record length and one RecordField per field, numbered by byte from 1
// as the file's description numbers them. Readers and writers of the file,
// the tools that build it and the fuzz targets that feed it all go through
// that declaration, so the layout can be read at a glance and checked against
// the file (layoutFits below, in a static_assert beside each layout).
//
// RecordReader and RecordWriter read and write the fields of one record's
// bytes. Numbers are little-endian (platform/bytes.h); texts are stored as
// they stand, blank-padded on the right and cut at the field's width when
// written. A field must lie inside the record (asserted).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace tavo {

enum class FieldKind {
  Text,        // fixed-width text; read as a number, its leading numeric part
  Word,        // 2-byte unsigned integer
  Integer,     // 2-byte signed integer
  IntegerPad,  // 2-byte signed integer followed by two blanks (a 4-byte field)
  Long,        // 4-byte signed integer
  Single,      // 4-byte IEEE single
  Digit,       // one decimal digit as a character
};

struct RecordField {
  int offset;  // first byte, 1-based
  int width;   // bytes
  FieldKind kind = FieldKind::Text;

  constexpr int last() const { return offset + width - 1; }
};

// True when every field lies inside a record of the length and no two
// fields share a byte.
constexpr bool layoutFits(std::initializer_list<RecordField> fields, int recordLength) {
  for (const RecordField* a = fields.begin(); a != fields.end(); ++a) {
    if (a->offset < 1 || a->width < 1 || a->last() > recordLength) return false;
    for (const RecordField* b = a + 1; b != fields.end(); ++b)
      if (a->offset <= b->last() && b->offset <= a->last()) return false;
  }
  return true;
}

class RecordReader {
 public:
  explicit RecordReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // The field's bytes as stored (no trimming).
  std::string text(const RecordField& f) const;
  // The field's first byte (one-character fields: a mark, a letter, a code).
  uint8_t byte(const RecordField& f) const { return *at(f); }
  // The field as a number, by its kind: a Text field gives its leading
  // numeric part (0 when none), a Digit field its digit (0 when not a digit).
  double number(const RecordField& f) const;
  int16_t integer(const RecordField& f) const;
  uint16_t word(const RecordField& f) const;
  int32_t longInteger(const RecordField& f) const;
  float single(const RecordField& f) const;

 private:
  const uint8_t* at(const RecordField& f) const;
  std::span<const uint8_t> bytes_;
};

class RecordWriter {
 public:
  explicit RecordWriter(std::span<uint8_t> bytes) : bytes_(bytes) {}

  // Writes the text blank-padded on the right, cut at the width.
  void text(const RecordField& f, std::string_view text);
  void byte(const RecordField& f, uint8_t value) { *at(f) = value; }
  // Writes the number by the field's kind: integers rounded halves to even
  // and saturating (a padded integer's two blanks are left as they are), a
  // Digit field the rounded digit ("0" outside 0-9). A Text field is left
  // unchanged: the text of a number is the caller's to choose.
  void number(const RecordField& f, double value);
  void integer(const RecordField& f, int16_t value);
  void word(const RecordField& f, uint16_t value);
  void longInteger(const RecordField& f, int32_t value);
  void single(const RecordField& f, float value);

 private:
  uint8_t* at(const RecordField& f) const;
  std::span<uint8_t> bytes_;
};

}  // namespace tavo
