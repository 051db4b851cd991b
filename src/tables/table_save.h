// The write steps of a table: adding, revising and removing one record while
// the file stays in order of its sort field, and finding a record by its key
// field. The table editor (browse/table_window.h) runs them after the user
// has entered a record; the crew screens and any tool that changes a table
// run the same steps.
//
// Each step is one save under the table's write lock, with its undo journal
// and the ending signals held (TableLockScope, table.h), and checks there,
// against the file as it is now, what was checked when the fields were
// entered: a new key must not be in the table, the fields that become file
// names must be plain names, and an indexed table must have room in its key
// list for one more record. A refused step writes nothing, answers 0 and
// says why in refused (when given).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tables/table.h"

namespace tavo {

// Why a write step wrote nothing.
enum class SaveRefusal {
  kNone,
  kKeyExists,    // another record holds the key (added by another workstation since it was checked)
  kRecordGone,   // the record to revise or delete is no longer in the table
  kNotFileName,  // a field that becomes a file name holds more than one plain name
  kTableFull,    // an indexed table holds as many records as its key list can (maxIndexedRecords)
};

// An add: finds the record's place by its sort field, opens a gap there,
// writes it and runs the after-write hook (mode 3). Answers its number.
int32_t insertRecord(TableAccess& access, TableSlot& slot, const std::vector<uint8_t>& record,
                     SaveRefusal* refused = nullptr);
// A revision of the record listed at r whose key field was oldKey (looked
// for by that key when another workstation moved it): written in place when
// it keeps its place in the sort order (always with the "S" option), else
// removed and added at its new place; runs the after-delete and after-write
// hooks (mode 5 in place, 3 when added). Answers the record's number.
int32_t reviseRecord(TableAccess& access, TableSlot& slot, int32_t r, const std::string& oldKey,
                     const std::vector<uint8_t>& record, SaveRefusal* refused = nullptr);
// Removes the record listed at r whose key field is key (looked for by its
// key when moved), moving the records after it down, and runs the
// after-delete hook. Answers the number it had, 0 when it is gone.
int32_t removeRecord(TableAccess& access, TableSlot& slot, int32_t r, const std::string& key);
// Removes record r as the file holds it now (whatever its key).
void removeRecord(TableAccess& access, TableSlot& slot, int32_t r);

// True when the table cannot take one more record: an indexed table that
// holds maxIndexedRecords (table_file.h) already. An add to it would leave a
// data file whose key list no program can load.
bool tableFull(FileTable& files, const TableSlot& slot);

// The record whose key field is key: record r when it holds it, else the
// first one from record 1 on; 0 when none does.
int32_t findRecordByKey(FileTable& files, const TableSlot& slot, int32_t r, const std::string& key);
// The first record whose key field is key (padded to its width), reading the
// data file up to its first empty record; 0 when none.
int32_t findKey(FileTable& files, const TableSlot& slot, const std::string& key);
// True when every field of the record that becomes a file name is blank or
// one plain file name (trimmed).
bool fileNameFieldsPlain(const TableSlot& slot, const std::vector<uint8_t>& record);

}  // namespace tavo
