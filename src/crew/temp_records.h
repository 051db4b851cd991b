// A temporary record file of one crew report run (TEMP.ACM of the
// time-in-aircraft report, TEMP.INS of the insurance report, TEMP.CUR of the
// recent flight experience report): created empty under an exclusive lock
// as file number 30, so that two workstations making reports in one data
// folder never write into each other's file; filled with the run's records,
// sorted by their key through the disk sort and read back in that order;
// closed and deleted when the object ends, also when the run stops on an
// error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavo {
class FileTable;
struct SortContext;
}  // namespace tavo

namespace tavo::crew {

class TempRecordFile {
 public:
  TempRecordFile(FileTable& files, std::string name, int recordLength);
  ~TempRecordFile();
  TempRecordFile(const TempRecordFile&) = delete;
  TempRecordFile& operator=(const TempRecordFile&) = delete;

  // Writes the records (each recordLength bytes) into the file, sorts them
  // by bytes 1 to keyLength and answers them in that order.
  std::vector<std::string> sorted(SortContext& sort, const std::vector<std::string>& records, int keyLength);

 private:
  FileTable& files_;
  std::string name_;
  int recordLength_;
};

// A sum as the 4-byte and 2-byte integer fields of these files hold it: a
// larger one is held as the largest they can, and `saturated` is set so that
// the report can say so.
int32_t asLong(int64_t value, bool& saturated);
int16_t asInteger(int64_t value, bool& saturated);

}  // namespace tavo::crew
