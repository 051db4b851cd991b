// Record fields of the crew program's files: how a field lies in a record's
// bytes, and reading and writing one record's fields through that
// declaration.
//
// Every crew file's record is declared once, as one RecordField per field
// (1-based byte offset, width, kind), in the header of the module that owns
// the file (crew_record.h, aircraft_log.h, extract.h, admin_times.h, ...).
// The programs, the tools that build the files and the tests all read and
// write the records through those declarations. Numbers are little-endian
// (platform/bytes.h); texts are stored as they stand, blank-padded on the
// right and cut at the field's width when written.
//
// The names and forms are those of the record layouts of the common layer,
// so that these declarations can move over to it as they stand.
#pragma once

#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/bytes.h"

namespace tavo::crew {

enum class FieldKind {
  Text,     // fixed-width text
  Integer,  // 2-byte signed integer
  Long,     // 4-byte signed integer
};

struct RecordField {
  int offset;  // first byte, 1-based
  int width;   // bytes
  FieldKind kind = FieldKind::Text;

  constexpr int last() const { return offset + width - 1; }
};

// True when every field lies inside a record of the length and no two fields
// share a byte.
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
  std::string text(const RecordField& f) const { return getText(at(f), static_cast<size_t>(f.width)); }
  // The field's first byte (one-character fields: a mark, a digit, a code).
  uint8_t byte(const RecordField& f) const { return *at(f); }
  int16_t integer(const RecordField& f) const {
    assert(f.kind == FieldKind::Integer);
    return getInt16(at(f));
  }
  int32_t longInteger(const RecordField& f) const {
    assert(f.kind == FieldKind::Long);
    return getInt32(at(f));
  }

 private:
  const uint8_t* at(const RecordField& f) const {
    assert(f.offset >= 1 && static_cast<size_t>(f.last()) <= bytes_.size());
    return bytes_.data() + f.offset - 1;
  }
  std::span<const uint8_t> bytes_;
};

class RecordWriter {
 public:
  explicit RecordWriter(std::span<uint8_t> bytes) : bytes_(bytes) {}

  // Writes the text blank-padded on the right, cut at the width.
  void text(const RecordField& f, std::string_view text) {
    putText(at(f), static_cast<size_t>(f.width), text);
  }
  void byte(const RecordField& f, uint8_t value) { *at(f) = value; }
  void integer(const RecordField& f, int16_t value) {
    assert(f.kind == FieldKind::Integer);
    putInt16(at(f), value);
  }
  void longInteger(const RecordField& f, int32_t value) {
    assert(f.kind == FieldKind::Long);
    putInt32(at(f), value);
  }

 private:
  uint8_t* at(const RecordField& f) const {
    assert(f.offset >= 1 && static_cast<size_t>(f.last()) <= bytes_.size());
    return bytes_.data() + f.offset - 1;
  }
  std::span<uint8_t> bytes_;
};

}  // namespace tavo::crew
