// Disk file sort: puts the fixed-length records of an open record file in
// order of a key (a byte range of each record, compared as unsigned bytes).
//
// SORT chooses the method: when the whole file fits the work buffer it is
// read, sorted in memory and written back (MEMSORT); otherwise the records
// are sorted in place on disk (QSORT, shown as "QUIKSORT"), which reads only
// keys to compare and whole records only to swap, and stops on Esc leaving
// every record present exactly once. Both show their progress on row 25.
#pragma once

#include "common/file_table.h"
#include "common/prompt_io.h"

namespace tavo {

class WorkBuffer;

// What the sort works with: the open file, the work buffer, the progress row
// and the Esc key.
struct SortContext {
  FileTable& files;
  WorkBuffer& workBuffer;
  PromptIo& io;
};

// keyLength > 0 ascending, < 0 descending (its absolute value is the length).
// The key must lie inside the record (std::invalid_argument otherwise, before
// anything is read or shown).
// Returns 0 when count is below 2 (nothing done), 1 after an in-memory sort,
// else QSORT's result.
int SORT(SortContext& sc, int fileNumber, int32_t count, int recordLength, int keyPosition, int keyLength);

// In-place disk sort: 0 when the file ends up sorted, -1 when the user stopped
// it with Esc, and always -1 for a descending sort. Throws ProgramEnd when its
// range stack overflows (it cannot for files of up to 32767 records).
int QSORT(SortContext& sc, int fileNumber, int32_t count, int recordLength, int keyPosition, int keyLength);

// In-memory sort of count records of the file through the work buffer; the
// caller has made sure that count x recordLength fits it. descending compares
// the key bytes as signed values, as the system always has.
void MEMSORT(SortContext& sc, int fileNumber, int32_t count, int recordLength, int keyPosition, int keyLength,
             bool descending);

}  // namespace tavo
