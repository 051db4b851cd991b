/*
 * Changes a table by one record at a time and keeps the data file in sort-field order, except that
 * the 'S' option lets a revised record stay where it is. insertRecord, reviseRecord and
 * removeRecord open a TableLockScope before any lookup or check, so that record numbers and counts
 * still hold when the write comes. insertUnlocked and removeUnlocked then move and write the
 * records; they take no lock themselves, which lets a revision run both inside one save. Record
 * numbers count from 1, leaving 0 free to mean not found or refused.
 */
#include "tables/table_save.h"

#include <algorithm>
#include <cstddef>

#include "common/file_table.h"
#include "platform/dos_path.h"
#include "platform/text.h"
#include "tables/record_file.h"
#include "tables/table_file.h"

namespace tavo {

namespace {

// Passed to the afterWrite hook. A revision that changes its place arrives there as kAdd, after
// afterDelete has run.
constexpr int kAdd = 3, kRevise = 5;

// A key blank-filled (or cut) to the key field's width.
std::string keyOfWidth(const TableSlot& slot, const std::string& key) {
  // Without std::max a negative width would turn into a huge size_t.
  return padTo(key, static_cast<size_t>(std::max(0, slot.keyWidth())));
}

// Record 1 starts at byte 0; with a recordLength of 100, record 4 starts at byte 300. The cast
// comes before the multiplication so that the product is formed in 64 bits.
int64_t recordOffset(const TableSlot& slot, int32_t r) {
  return static_cast<int64_t>(r - 1) * slot.def.recordLength;
}

// Where a record belongs by its sort field in the table as it is now.
int32_t sortPlace(FileTable& files, const TableSlot& slot, const std::vector<uint8_t>& record) {
  const FieldPlace& sp = slot.place(slot.def.sortField);
  return BINSRCH(files, slot.fileNumber, slot.def.recordLength, sp.offset, sp.width,
                 slot.field(record, slot.def.sortField), tableCount(files, slot));
}

// The steps below run inside a save (TableLockScope): each keeps the region
// it changes in the save's journal first.
int32_t insertUnlocked(TableAccess& access, TableSlot& slot, const std::vector<uint8_t>& record) {
  FileTable& files = access.files;
  const int32_t p = sortPlace(files, slot, record);
  // The move shifts the records from p on, so the journal takes the file's tail from there, not
  // one record, and takes it before MOVEREC runs.
  protectForSave(files, slot, slot.fileNumber, recordOffset(slot, p), -1);
  MOVEREC(files, slot.fileNumber, slot.dataName, slot.def.recordLength, p, 1, files.workBuffer());
  saveStep(access, slot);
  writeRecord(files, slot, p, record);
  saveStep(access, slot);
  if (slot.hooks.afterWrite) slot.hooks.afterWrite(access, slot, kAdd, p);
  return p;
}

// Closes the gap by moving the records from r + 1 on down by one: removing record 3 of 5 turns 4
// and 5 into 3 and 4. The hook therefore gets the number the record had, which may already belong
// to its successor.
void removeUnlocked(TableAccess& access, TableSlot& slot, int32_t r) {
  FileTable& files = access.files;
  protectForSave(files, slot, slot.fileNumber, recordOffset(slot, r), -1);
  MOVEREC(files, slot.fileNumber, slot.dataName, slot.def.recordLength, r + 1, -1, files.workBuffer());
  saveStep(access, slot);
  if (slot.hooks.afterDelete) slot.hooks.afterDelete(access, slot, r);
}

// Refuses, inside the save, what the table cannot take as it is now.
SaveRefusal checkForSave(FileTable& files, const TableSlot& slot, const std::vector<uint8_t>& record,
                         const std::string* oldKey) {
  if (!fileNameFieldsPlain(slot, record)) return SaveRefusal::kNotFileName;
  const std::string key = slot.field(record, slot.def.keyField);
  // With an unchanged key the lookup is skipped, since it would find the very record being
  // revised. The comparison is exact, so oldKey has to come at the key field's full width.
  if ((oldKey == nullptr || key != *oldKey) && findKey(files, slot, key) != 0) return SaveRefusal::kKeyExists;
  return SaveRefusal::kNone;
}

int32_t refuse(SaveRefusal why, SaveRefusal* refused) {
  if (refused) *refused = why;
  return 0;
}

}  // namespace

bool tableFull(FileTable& files, const TableSlot& slot) {
  return slot.def.indexed && tableCount(files, slot) >= maxIndexedRecords(slot.def);
}

int32_t findKey(FileTable& files, const TableSlot& slot, const std::string& key) {
  const FieldPlace& kp = slot.place(slot.def.keyField);
  const size_t length = static_cast<size_t>(slot.def.recordLength);
  // A zero key width would make the comparison below match the first record, and a zero record
  // length would leave the block without a byte to test.
  if (length == 0 || kp.width <= 0) return 0;
  const std::string k = keyOfWidth(slot, key);
  // The records are read a block at a time; those past the end read as empty.
  constexpr size_t kBlockRecords = 256;
  std::vector<uint8_t> block(kBlockRecords * length);
  for (int32_t first = 1;; first += static_cast<int32_t>(kBlockRecords)) {
    const size_t got = files.readAt(slot.fileNumber, recordOffset(slot, first), block.data(), block.size());
    // The zero fill also ends the search: when the file holds exactly 256 records, the second read
    // brings nothing and record 257 reads as empty.
    std::fill(block.begin() + static_cast<std::ptrdiff_t>(got), block.end(), 0);
    for (size_t i = 0; i < kBlockRecords; ++i) {
      const uint8_t* rec = block.data() + i * length;
      if (emptyRecordByte(rec[0])) return 0;
      // In the block that starts at record 257, index 4 is record 261.
      if (std::equal(k.begin(), k.end(), rec + kp.offset)) return first + static_cast<int32_t>(i);
    }
  }
}

// Here r is only a first guess. When it holds the key it wins even over an earlier record with the
// same key; an empty record is passed over whatever its key bytes hold.
int32_t findRecordByKey(FileTable& files, const TableSlot& slot, int32_t r, const std::string& key) {
  if (r >= 1) {
    std::vector<uint8_t> rec = readRecord(files, slot, r);
    if (!emptyRecordByte(rec[0]) && slot.field(rec, slot.def.keyField) == keyOfWidth(slot, key)) return r;
  }
  return findKey(files, slot, key);
}

bool fileNameFieldsPlain(const TableSlot& slot, const std::vector<uint8_t>& record) {
  for (int h : slot.def.fileNameFields) {
    const std::string name = trimBlanks(slot.field(record, h));
    if (!name.empty() && !isPlainFileName(name)) return false;
  }
  return true;
}

int32_t reviseRecord(TableAccess& access, TableSlot& slot, int32_t r, const std::string& oldKey,
                     const std::vector<uint8_t>& record, SaveRefusal* refused) {
  if (refused) *refused = SaveRefusal::kNone;
  FileTable& files = access.files;
  TableLockScope save(files, slot);
  r = findRecordByKey(files, slot, r, oldKey);
  if (r == 0) return refuse(SaveRefusal::kRecordGone, refused);  // another workstation removed it
  if (SaveRefusal why = checkForSave(files, slot, record, &oldKey); why != SaveRefusal::kNone)
    return refuse(why, refused);
  // With 'S' the search is skipped altogether. Otherwise it runs while the old record is still in
  // the table.
  if (slot.def.options.find('S') != std::string::npos || sortPlace(files, slot, record) == r) {
    protectForSave(files, slot, slot.fileNumber, recordOffset(slot, r), slot.def.recordLength);
    writeRecord(files, slot, r, record);
    saveStep(access, slot);
    if (slot.hooks.afterWrite) slot.hooks.afterWrite(access, slot, kRevise, r);
    return r;
  }
  // Moved to its new place: the table holds as many records afterwards.
  removeUnlocked(access, slot, r);
  // The place is searched again because the removal has shifted the numbers: a record 3 that
  // belongs before record 8 goes in as number 7.
  return insertUnlocked(access, slot, record);
}

int32_t insertRecord(TableAccess& access, TableSlot& slot, const std::vector<uint8_t>& record,
                     SaveRefusal* refused) {
  if (refused) *refused = SaveRefusal::kNone;
  FileTable& files = access.files;
  TableLockScope save(files, slot);
  if (SaveRefusal why = checkForSave(files, slot, record, nullptr); why != SaveRefusal::kNone)
    return refuse(why, refused);
  // The key check comes first, so a duplicate key in a full table is reported as kKeyExists.
  if (tableFull(files, slot)) return refuse(SaveRefusal::kTableFull, refused);
  return insertUnlocked(access, slot, record);
}

// The caller vouches for r, which must be the number of an existing record.
void removeRecord(TableAccess& access, TableSlot& slot, int32_t r) {
  TableLockScope save(access.files, slot);
  removeUnlocked(access, slot, r);
}

int32_t removeRecord(TableAccess& access, TableSlot& slot, int32_t r, const std::string& key) {
  TableLockScope save(access.files, slot);
  r = findRecordByKey(access.files, slot, r, key);
  // By now r is the number found under the lock, which can differ from the one passed in.
  if (r != 0) removeUnlocked(access, slot, r);
  return r;
}

}  // namespace tavo
