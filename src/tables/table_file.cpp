/*
 * Lays out records, orders them and builds the bytes of a data file and its key index in memory,
 * writing nothing to disk. Field access goes through placeOf, so a bad field number becomes a
 * zero-width place instead of a stray offset. Sort the records first and give both byte builders
 * the same list, since index slot n must hold the key of data record n.
 */
#include "tables/table_file.h"

#include <algorithm>

namespace tavo {

namespace {

// The place of field h, or a zero-width place when h is not a field of a
// record of the definition's length.
FieldPlace placeOf(const TableDef& def, int h) {
  const std::vector<FieldPlace> places = fieldPlaces(def);
  if (h < 1 || h > static_cast<int>(places.size())) return {};
  const FieldPlace p = places[static_cast<size_t>(h - 1)];
  if (p.offset + p.width > def.recordLength) return {};
  return p;
}

}  // namespace

std::string blankRecord(const TableDef& def) {
  return std::string(static_cast<size_t>(def.recordLength), ' ');
}

bool putField(const TableDef& def, std::string& record, int h, std::string_view text, FieldAlign align) {
  const FieldPlace p = placeOf(def, h);
  const size_t width = static_cast<size_t>(p.width);
  // A refused field leaves the record untouched, while a text too long is still written, cut; both
  // answer false.
  if (width == 0 || record.size() < static_cast<size_t>(p.offset) + width) return false;
  const bool fits = text.size() <= width;
  std::string cell;
  if (align == FieldAlign::kLeft) {
    cell = std::string(text.substr(0, width));
    cell.resize(width, ' ');
  } else {
    // With width 5, "123" gets two blanks in front and "1234567" becomes "34567".
    cell = fits ? std::string(width - text.size(), ' ') + std::string(text)
                : std::string(text.substr(text.size() - width));
  }
  record.replace(static_cast<size_t>(p.offset), width, cell);
  return fits;
}

std::string recordField(const TableDef& def, const std::string& record, int h) {
  const FieldPlace p = placeOf(def, h);
  // substr throws when the start lies past the end, so a record too short for the field answers
  // empty here.
  if (static_cast<size_t>(p.offset) >= record.size()) return "";
  return record.substr(static_cast<size_t>(p.offset), static_cast<size_t>(p.width));
}

void sortRecords(const TableDef& def, std::vector<std::string>& records) {
  std::stable_sort(records.begin(), records.end(), [&](const std::string& a, const std::string& b) {
    const int c = recordField(def, a, def.sortField).compare(recordField(def, b, def.sortField));
    if (c != 0) return c < 0;
    return recordField(def, a, def.keyField) < recordField(def, b, def.keyField);
  });
}

std::string tableFileBytes(const TableDef& def, const std::vector<std::string>& records) {
  const size_t length = static_cast<size_t>(def.recordLength);
  std::string out;
  out.reserve((records.size() + 1) * length);
  for (const std::string& r : records) {
    std::string rec = r.substr(0, length);
    rec.resize(length, ' ');
    out += rec;
  }
  out.append(length, '\0');
  return out;
}

int32_t maxIndexedRecords(const TableDef& def) {
  constexpr int32_t kKeyListBytes = 64536;
  // At least 1, so that a key field without a place cannot divide by zero. An airport key of 4
  // bytes gives 64536 / 4 - 10 = 16124 records.
  const int32_t width = std::max(1, placeOf(def, def.keyField).width);
  return kKeyListBytes / width - 10;
}

std::string indexFileBytes(const TableDef& def, const std::vector<std::string>& records) {
  const FieldPlace key = placeOf(def, def.keyField);
  std::string out;
  for (const std::string& r : records) {
    std::string k = recordField(def, r, def.keyField);
    // A short record yields a short key; padding keeps the slots equally wide, so that a slot's
    // position still gives its record number.
    k.resize(static_cast<size_t>(key.width), ' ');
    out += k;
  }
  out.append(static_cast<size_t>(key.width), '\0');
  return out;
}

}  // namespace tavo
