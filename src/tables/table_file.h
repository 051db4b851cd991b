// Table files written whole, for the tools that build a reference table
// outside a running program (the airport import, the demo fleet).
//
// Records are laid out with the table's own definition (table_def.h), so that
// what a tool writes is by construction what the programs read. The data
// file holds records 1..n in order of the sort field, then one empty record
// (all bytes 0); the key index of an indexed table holds the key fields of
// the same records back to back, then one slot of zero bytes, as INDEXLOAD
// reads it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/table_def.h"

namespace tavo {

enum class FieldAlign { kLeft, kRight };

// A record of the definition's length, all blanks.
std::string blankRecord(const TableDef& def);

// Puts text into field h (1-based) of a record, blank-padded on the right
// (left-aligned) or on the left (right-aligned, as numbers are stored). A
// text wider than the field is cut to the field (its start kept when
// left-aligned, its end when right-aligned). Answers false when the text was
// cut or h is not a field of a record this long.
bool putField(const TableDef& def, std::string& record, int h, std::string_view text,
              FieldAlign align = FieldAlign::kLeft);

// Field h of a record as stored (empty when h is not a field).
std::string recordField(const TableDef& def, const std::string& record, int h);

// Sorts records by the sort field, records of equal sort fields by the key
// field, comparing bytes as they stand.
void sortRecords(const TableDef& def, std::vector<std::string>& records);

// The bytes of the data file: the records in the order given (each cut or
// blank-padded to the record length), then one empty record.
std::string tableFileBytes(const TableDef& def, const std::vector<std::string>& records);

// The most records an indexed table may hold: the programs keep its key list
// in one block of at most 64536 bytes with room for ten more keys, and end
// with "Cannot Load ... Index" when the data file holds more.
int32_t maxIndexedRecords(const TableDef& def);

// The bytes of the key index for those records: their key fields, then one
// slot of zero bytes.
std::string indexFileBytes(const TableDef& def, const std::vector<std::string>& records);

}  // namespace tavo
