// Record-file services shared by every table: the last used record, moving
// records to open or close a gap, the binary search by the sort field, the
// program's one work buffer, and the write lock a table holds while a
// workstation changes it.
//
// Record files hold fixed-length records numbered from 1; a record whose
// first byte is 0 or 26 is empty, and the records after the last used one are
// empty. Records are read and written through the file table (common/file_table.h)
// by file number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/work_buffer.h"

namespace tavo {

class FileTable;

// True when a record (its first byte) marks an empty record.
inline bool emptyRecordByte(uint8_t first) {
  return first == 0 || first == 26;
}

// The number of the last used record of an open record file (0 when empty).
int32_t LASTREC(FileTable& files, int fileNumber, int recordLength);

// The program's one work buffer (common/work_buffer.h): its size in bytes.
inline int WORKBUFFER(WorkBuffer& wb) {
  return static_cast<int>(wb.size());
}

// Moves records first..last up by shift (shift > 0, opening a gap at first;
// record first keeps its old content) or down (shift < 0, closing the gap
// before first; the records freed at the end become the empty records that
// followed). With a file name, enough records and room in the work buffer the
// move is done in blocks.
void MOVEREC(FileTable& files, int fileNumber, std::string_view fileName, int recordLength, int32_t first,
             int32_t shift, WorkBuffer& wb);

// Where a sort-field text belongs: the first record whose sort field is not
// less than the search text, or the first empty record. The sort field is
// bytes [offset, offset + width) of each record.
int32_t BINSRCH(FileTable& files, int fileNumber, int recordLength, int offset, int width,
                std::string_view search, int32_t recordCount);

// An exclusive lock on a table's data file, held while a workstation moves,
// writes and indexes records, so that two workstations changing the same
// table one after the other both land. Blocks until the lock is granted.
// The lock is on the open file description of a descriptor of its own, so it
// neither disturbs nor is disturbed by the sharing locks of the file table.
class TableWriteLock {
 public:
  explicit TableWriteLock(const std::string& path);
  ~TableWriteLock();
  TableWriteLock(const TableWriteLock&) = delete;
  TableWriteLock& operator=(const TableWriteLock&) = delete;
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace tavo
