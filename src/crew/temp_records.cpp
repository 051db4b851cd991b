/*
 * Sorts a report's records on disk: the constructor creates the empty work file, sorted() writes
 * the records as one block, has the file sorted and cuts the block it reads back into records, and
 * the destructor closes and deletes the file. Two helpers clamp sums to the integer sizes the
 * records hold.
 */
#include "crew/temp_records.h"

#include <algorithm>
#include <limits>

#include "common/file_table.h"
#include "common/sort.h"
#include "crew/extract.h"
#include "tables/record_file.h"

namespace tavo::crew {

namespace {
// Every TempRecordFile uses this one number, so two must not be alive at once on the same
// FileTable.
constexpr int kFile = crew_file_no::kAircraftTimes;
}

TempRecordFile::TempRecordFile(FileTable& files, std::string name, int recordLength)
    : files_(files), name_(std::move(name)), recordLength_(recordLength) {
  openEmptyWorkFile(files_, kFile, name_, recordLength_);
}

TempRecordFile::~TempRecordFile() {
  files_.close(kFile);
  try {
    if (FileTable::exists(name_)) FileTable::remove(name_);
  } catch (const FileError&) {
    // Replaced by the next run.
  }
}

std::vector<std::string> TempRecordFile::sorted(SortContext& sort, const std::vector<std::string>& records,
                                                int keyLength) {
  std::string bytes;
  bytes.reserve(records.size() * static_cast<size_t>(recordLength_));
  for (const std::string& r : records) {
    std::string record = r.substr(0, static_cast<size_t>(recordLength_));
    // Cutting and padding keep each record in its own slot; one odd length would shift all records
    // after it.
    record.resize(static_cast<size_t>(recordLength_), ' ');
    bytes += record;
  }
  if (!bytes.empty()) files_.writeAt(kFile, 0, bytes.data(), bytes.size());
  const int32_t count = LASTREC(files_, kFile, recordLength_);
  SORT(sort, kFile, count, recordLength_, 1, keyLength);
  if (!bytes.empty()) files_.readAt(kFile, 0, bytes.data(), bytes.size());
  std::vector<std::string> out;
  out.reserve(records.size());
  for (size_t at = 0; at + static_cast<size_t>(recordLength_) <= bytes.size();
       at += static_cast<size_t>(recordLength_))
    out.push_back(bytes.substr(at, static_cast<size_t>(recordLength_)));
  return out;
}

// A negative sum becomes 0 without a flag. `saturated` is set but not cleared here, so one flag
// can collect over many calls.
int32_t asLong(int64_t v, bool& saturated) {
  constexpr int64_t top = std::numeric_limits<int32_t>::max();
  if (v > top) saturated = true;
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, top));
}

int16_t asInteger(int64_t v, bool& saturated) {
  constexpr int64_t top = std::numeric_limits<int16_t>::max();
  if (v > top) saturated = true;
  return static_cast<int16_t>(std::clamp<int64_t>(v, 0, top));
}

}  // namespace tavo::crew
