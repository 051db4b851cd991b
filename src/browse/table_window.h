// The table browser and editor: a framed pick list of a table's records in
// sort-field order with incremental search by the sort field (PICKLIST), the
// browser loop around it (TABLEWIN), and the one-line editor on rows 24 and 25
// that adds, revises and deletes records while keeping the file sorted.
//
// The window keeps no state between calls: the record count, the current
// record and its line, the first record shown and the search text live for
// one call. The editor's write step (find the place, move the records, write,
// keep the index: tables/table_save.h) holds the table's write lock, so that
// two workstations changing the same table at the same moment both land.
//
// This is screen code, above the toolkit: the records and the key index
// below it (tables/) work without a terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "browse/program_access.h"
#include "tables/table.h"
#include "tables/table_save.h"

namespace tavo {

struct Context;

// The pick list alone: answers 0 for Enter or k for function key Fk; key gets
// the current record's key field (empty on an empty record), current the
// current record. Esc clears the search text of a list with a locate line
// and leaves one without, as F10 does (answers 10). A list taller than the
// screen below its top is cut so that its frame ends above row 25 (above the
// locate line on row 24 when it has one).
int PICKLIST(Context& ctx, TableSlot& slot, std::string& key, int32_t& current);

// The browser: answers the key field of the chosen record (F2, or Enter
// unless the options hold "R"), or an empty text when the user left without
// choosing. current is the record the window starts on and ends on.
std::string TABLEWIN(Context& ctx, TableSlot& slot, int32_t& current);

// The editor's three actions (3 add, 4 delete, 5 revise); current becomes
// the written record. Delete and revise act on the record whose key field is
// key (the pick list's highlighted record, looked for at current first and
// then by its key, since another workstation may have moved it); when it is
// no longer in the table they say so on row 24 and change nothing. Without a
// key they act on the record at current. An add to an indexed table that
// holds as many records as its key list can (tableFull, tables/table_save.h)
// says so on row 24 before anything is asked. Answers true when the table
// was changed.
bool tableEditAdd(Context& ctx, TableSlot& slot, int32_t& current);
bool tableEditRevise(Context& ctx, TableSlot& slot, int32_t& current);
bool tableEditRevise(Context& ctx, TableSlot& slot, int32_t& current, const std::string& key);
bool tableEditDelete(Context& ctx, TableSlot& slot, int32_t& current);
bool tableEditDelete(Context& ctx, TableSlot& slot, int32_t& current, const std::string& key);

// The write steps of tables/table_save.h with the running program's state,
// and the record look-ups by key (see the end of tables/table.h).
int32_t insertRecord(Context& ctx, TableSlot& slot, const std::vector<uint8_t>& record,
                     SaveRefusal* refused = nullptr);
int32_t reviseRecord(Context& ctx, TableSlot& slot, int32_t r, const std::string& oldKey,
                     const std::vector<uint8_t>& record, SaveRefusal* refused = nullptr);
int32_t removeRecord(Context& ctx, TableSlot& slot, int32_t r, const std::string& key);
void removeRecord(Context& ctx, TableSlot& slot, int32_t r);
int32_t findRecordByKey(Context& ctx, const TableSlot& slot, int32_t r, const std::string& key);
int32_t findKey(Context& ctx, const TableSlot& slot, const std::string& key);

// The message that a full table refuses an add: it names the most records
// the table can hold.
std::string tableFullMessage(const TableSlot& slot);

// Lets the type-7 fields of forms look codes up in the open tables: the first
// decimal digit of the field's type code is the slot number. The field's text
// is found by reading the table from record 1; the found record's fields 2 up
// to the slot's look-up echo are shown beside the field; F2 opens TABLEWIN.
// slots must outlive the forms that use it.
void installFormLookups(Context& ctx, TableSlots& slots);

// Formats an entry by its prompt code: blanks removed unless the second
// character is "1"; left- or right-aligned to the width.
std::string formatEntry(const std::string& entry, const std::string& code, int width);
// Checks and normalises a typed coordinate into its 8-character form
// ("N3950" becomes "N 3950.0", "W122221" becomes "W12222.1"); false when the
// entry is not a coordinate. It is the latitude and longitude check of
// LATCHECK and LONCHECK that also refuses a letter or a second point after the
// hemisphere letter. A refused text is left as typed.
bool checkCoordinate(std::string& text, bool longitude);

}  // namespace tavo
