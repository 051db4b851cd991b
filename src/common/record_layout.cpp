/*
 * Turns the declared fields of a fixed-length record into values and back. Both classes find a
 * field through their own at(), which asserts that it lies inside the record. The number() methods
 * then choose the conversion by the field's kind, while the typed methods go straight to one
 * conversion. Neither class owns the bytes, so the record buffer must outlive them.
 */
#include "common/record_layout.h"

#include <cassert>

#include "common/numbers.h"
#include "platform/bytes.h"

namespace tavo {

namespace {

// Called only inside assert, so a build with NDEBUG leaves it without a caller.
[[maybe_unused]] bool inside(const RecordField& f, size_t recordLength) {
  return f.offset >= 1 && f.width >= 1 && static_cast<size_t>(f.last()) <= recordLength;
}

}  // namespace

const uint8_t* RecordReader::at(const RecordField& f) const {
  assert(inside(f, bytes_.size()));
  // Offsets count from 1: a field at offset 68 starts at element 67.
  return bytes_.data() + f.offset - 1;
}

std::string RecordReader::text(const RecordField& f) const {
  return getText(at(f), static_cast<size_t>(f.width));
}

double RecordReader::number(const RecordField& f) const {
  const uint8_t* p = at(f);
  switch (f.kind) {
    case FieldKind::Text:
      return textValue(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(f.width)));
    case FieldKind::Word:
      return getUint16(p);
    case FieldKind::Integer:
    case FieldKind::IntegerPad:
      return getInt16(p);
    case FieldKind::Long:
      return getInt32(p);
    case FieldKind::Single:
      return getSingle(p);
    case FieldKind::Digit:
      return *p >= '0' && *p <= '9' ? *p - '0' : 0;
  }
  return 0;
}

// Neither this nor the other typed methods look at kind, so the caller must name a field that is
// wide enough and stored in that form.
int16_t RecordReader::integer(const RecordField& f) const {
  return getInt16(at(f));
}

uint16_t RecordReader::word(const RecordField& f) const {
  return getUint16(at(f));
}

int32_t RecordReader::longInteger(const RecordField& f) const {
  return getInt32(at(f));
}

float RecordReader::single(const RecordField& f) const {
  return getSingle(at(f));
}

uint8_t* RecordWriter::at(const RecordField& f) const {
  assert(inside(f, bytes_.size()));
  return bytes_.data() + f.offset - 1;
}

void RecordWriter::text(const RecordField& f, std::string_view text) {
  putText(at(f), static_cast<size_t>(f.width), text);
}

void RecordWriter::number(const RecordField& f, double value) {
  uint8_t* p = at(f);
  switch (f.kind) {
    case FieldKind::Text:
      break;
    case FieldKind::Word: {
      const double r = roundEven(value);
      // The range is settled before the cast, which is undefined for a double that does not fit:
      // 70000 gives 65535, and -3 or a NaN gives 0.
      putUint16(p, static_cast<uint16_t>(!(r > 0) ? 0 : r > 65535 ? 65535 : r));
      break;
    }
    case FieldKind::Integer:
    case FieldKind::IntegerPad:
      putInt16(p, roundInt16(value));
      break;
    case FieldKind::Long:
      putInt32(p, roundInt32(value));
      break;
    case FieldKind::Single:
      putSingle(p, static_cast<float>(value));
      break;
    case FieldKind::Digit: {
      // The range test follows the rounding, so 2.5 is stored as "2", while 9.5 becomes 10 and is
      // stored as "0".
      const double d = roundEven(value);
      *p = static_cast<uint8_t>('0' + (d >= 0 && d <= 9 ? static_cast<int>(d) : 0));
      break;
    }
  }
}

void RecordWriter::integer(const RecordField& f, int16_t value) {
  putInt16(at(f), value);
}

void RecordWriter::word(const RecordField& f, uint16_t value) {
  putUint16(at(f), value);
}

void RecordWriter::longInteger(const RecordField& f, int32_t value) {
  putInt32(at(f), value);
}

void RecordWriter::single(const RecordField& f, float value) {
  putSingle(at(f), value);
}

}  // namespace tavo
