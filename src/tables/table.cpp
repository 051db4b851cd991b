/*
 * Opens tables, reads and writes their records, and keeps the key list, an in-memory copy of the
 * index file in which entry n holds the key of record n. INDEXFIND looks a key up there, checks
 * the hit against the data record and reloads or rebuilds the list when the two disagree. INDEXPUT
 * and INDEXDROP change the index file and then reload the list from it. Changes run inside a
 * TableLockScope, whose outermost instance holds the lock and the undo journal; slot.journal is
 * set only during that time, and the protecting calls must come before the writes.
 */
#include "tables/table.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>

#include "common/file_table.h"
#include "common/opener.h"
#include "common/prompt_io.h"
#include "platform/bytes.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "tables/table_file.h"

namespace tavo {

namespace {

// INDEXPUT opens a gap in the index for this mode; with other modes it overwrites the key in its
// place.
constexpr int kAddMode = 3;

// Opens a file of a table through OPENFILE: random access, always shared.
void openShared(TableAccess& access, int fileNumber, std::string name, int recordLength) {
  OpenContext oc{access.files, access.config, access.io};
  std::string drive;
  OPENFILE(oc, "R", fileNumber, name, recordLength, 4, drive);
}

// A whole row of the screen (1-80) with text, blank-filled.
void writeRow(PromptIo& io, int row, std::string_view text, uint8_t attr) {
  writeAt(io.screen(), row, 1, attr, padTo(text, kScreenCols));
}

}  // namespace

int TableSlot::keyWidth() const {
  return place(def.keyField).width;
}

// Fields are numbered from 1. A number out of range gets a shared default place, so callers need
// no null check.
const FieldPlace& TableSlot::place(int h) const {
  static const FieldPlace kNone{};
  if (h < 1 || h > static_cast<int>(places.size())) return kNone;
  return places[static_cast<size_t>(h - 1)];
}

// A record that ends inside the field gives a shorter text; one that ends before it gives blanks
// of full width. For offset 4 and width 24, a 20-byte record gives 16 characters and a 4-byte
// record 24 blanks.
std::string TableSlot::field(const std::vector<uint8_t>& record, int h) const {
  const FieldPlace& p = place(h);
  size_t end = std::min(record.size(), static_cast<size_t>(p.offset + p.width));
  if (static_cast<size_t>(p.offset) >= end) return std::string(static_cast<size_t>(p.width), ' ');
  return std::string(reinterpret_cast<const char*>(record.data()) + p.offset,
                     end - static_cast<size_t>(p.offset));
}

void TableSlot::setField(std::vector<uint8_t>& record, int h, const std::string& text) const {
  const FieldPlace& p = place(h);
  // A field that does not fit the record whole is left alone; nothing is written in part.
  if (p.width <= 0 || static_cast<size_t>(p.offset + p.width) > record.size()) return;
  putText(record.data() + p.offset, static_cast<size_t>(p.width), text);
}

TableLockScope::TableLockScope(FileTable& files, TableSlot& slot) : slot_(slot) {
  // Scopes nest, as when INDEXPUT calls INDEXLOAD and that rebuilds. Only the outermost one goes
  // on to take the lock and start a journal. The depth is raised even on an early return, since
  // the destructor lowers it in every case.
  if (slot.lockDepth++ > 0 || !files.isOpen(slot.fileNumber)) return;
  const std::string& dataPath = files.path(slot.fileNumber);
  // The lock is waited for with the signals free: a program ended while it
  // waits has changed nothing yet.
  if (slot.lockWrites) lock_ = std::make_unique<TableWriteLock>(dataPath);
  signals_ = std::make_unique<SignalHold>();
  // The records another save left half-moved are put back before anything
  // reads them for this one; the key list is then read again.
  if (recoverInterruptedSave(dataPath)) clearKeyList(slot);
  // This creates no file yet; the first protected region does.
  journal_ = std::make_unique<SaveJournal>(dataPath);
  slot.journal = journal_.get();
  // Remembered so that the destructor can tell an exception thrown within this scope from one
  // already under way when it began.
  exceptions_ = std::uncaught_exceptions();
}

TableLockScope::~TableLockScope() {
  // Only the scope that made the journal ends the save; an inner one just lowers the depth.
  if (--slot_.lockDepth > 0 || !journal_) return;
  slot_.journal = nullptr;
  try {
    if (std::uncaught_exceptions() > exceptions_) {
      journal_->rollBack();
      // The list may already show the changes that were just undone, so it has to be read again.
      clearKeyList(slot_);
    } else {
      journal_->commit();
    }
  } catch (const FileError&) {
    // The journal stays; the next save or opening of the table undoes it.
  }
  // The order counts: the journal is finished before held signals are let through, and the lock
  // goes last, so another workstation does not enter while the journal is still in use.
  journal_.reset();
  signals_.reset();  // a signal held meanwhile ends the program here
  lock_.reset();
}

void protectForSave(FileTable& files, TableSlot& slot, int fileNumber, int64_t offset, int64_t length) {
  // Does nothing outside a lock scope. Inside one it must precede the write, because it keeps the
  // bytes as they are at the moment of the call.
  if (slot.journal) slot.journal->protect(files.path(fileNumber), offset, length);
}

void saveStep(TableAccess& access, TableSlot& slot) {
  if (slot.journal && slot.hooks.saveStep) slot.hooks.saveStep(access, slot);
}

void openTable(TableAccess& access, TableSlot& slot, const TableDef& def, int fileNumber,
               int indexFileNumber) {
  TableHooks hooks = slot.hooks;  // the program may install its hooks before opening
  bool crew = slot.crewProgram;
  // The slot starts afresh, so no keys or counts of a table opened in it earlier survive; only the
  // hooks and the program flag are carried over.
  slot = TableSlot{};
  slot.hooks = std::move(hooks);
  slot.crewProgram = crew;
  slot.def = def;
  slot.places = fieldPlaces(def);
  slot.fileNumber = fileNumber;
  slot.indexFileNumber = indexFileNumber;
  slot.dataName = def.name + def.dataExt;
  openShared(access, fileNumber, slot.dataName, def.recordLength);
  // A save that did not end (its workstation killed half-way) is undone
  // before the table is read.
  std::error_code ec;
  // The scope's constructor does the undoing, and it is destroyed again at the end of this
  // statement. The file must be open by now, since its path comes from the file table. Testing for
  // the journal first spares an ordinary opening the wait for the lock.
  if (std::filesystem::exists(journalPath(access.files.path(fileNumber)), ec))
    TableLockScope undo(access.files, slot);
  if (def.indexed) INDEXLOAD(access, slot, false);
}

void openCrewTable(TableAccess& access, TableSlots& slots, int tableNumber, int fileNumber, int slot,
                   int indexFileNumber) {
  TableSlot& s = slots[slot];
  // Must be set before openTable, which carries the flag over and may need it to word a load
  // failure.
  s.crewProgram = true;
  openTable(access, s, crewTableDef(tableNumber), fileNumber, indexFileNumber);
}

void closeTable(FileTable& files, TableSlot& slot) {
  files.close(slot.fileNumber);
  slot.fileNumber = 0;  // the slot holds no table now: form look-ups pass it by
  clearKeyList(slot);
  slot.keyList.clear();
}

std::vector<uint8_t> readRecord(FileTable& files, const TableSlot& slot, int32_t r) {
  std::vector<uint8_t> rec(static_cast<size_t>(slot.def.recordLength), 0);
  // A record number below 1 gives a record of zeros, which reads as an empty one.
  if (r >= 1) files.getRecord(slot.fileNumber, r, rec.data());
  return rec;
}

void writeRecord(FileTable& files, const TableSlot& slot, int32_t r, const std::vector<uint8_t>& record) {
  std::vector<uint8_t> rec = record;
  // A short record is filled with blanks and a long one cut, so putRecord gets exactly one record
  // length.
  rec.resize(static_cast<size_t>(slot.def.recordLength), ' ');
  files.putRecord(slot.fileNumber, r, rec.data());
}

int32_t tableCount(FileTable& files, const TableSlot& slot) {
  return LASTREC(files, slot.fileNumber, slot.def.recordLength);
}

namespace {

void indexKeySlots(TableSlot& slot) {
  slot.keySlots.clear();
  const size_t width = static_cast<size_t>(std::max(1, slot.keyWidth()));
  int32_t i = 0;
  // The number goes up for every entry, repeated keys included, because it is also the record
  // number. keyCount therefore counts entries, not different keys, and can be compared with the
  // number of records.
  for (size_t pos = 0; pos + width <= slot.keyList.size() && slot.keyList[pos] != 0; pos += width)
    slot.keySlots.emplace(std::string(reinterpret_cast<const char*>(slot.keyList.data()) + pos, width), ++i);
  slot.keyCount = i;
  slot.keySlotsValid = true;
}

}  // namespace

// ---- the key list --------------------------------------------------------------

void INDEXLOAD(TableAccess& access, TableSlot& slot, bool rebuild) {
  FileTable& files = access.files;
  const size_t width = static_cast<size_t>(std::max(1, slot.keyWidth()));
  const int32_t count = tableCount(files, slot);
  // One slot more than the list holds stays zero, so a scan always ends.
  if (slot.keyList.size() < (static_cast<size_t>(count) + 1) * width) {
    // The block has room for ten more keys and holds at most 64536 bytes.
    if (count > maxIndexedRecords(slot.def)) {
      const std::string message =
          slot.crewProgram ? "Cannot Load TAVO Index File" : "Cannot Load Airport Index";
      writeRow(access.io, 24, message, access.io.colour(3));
      access.io.present();
      throw IndexLoadFailure(message);
    }
    // With 100 records and 4-byte keys, size is 440 and the block 444 bytes; the last 4 stay zero
    // and end a scan even when the room is full.
    const size_t size = (static_cast<size_t>(count) + 10) * width;
    std::vector<uint8_t> block(size + width, 0);
    std::copy_n(slot.keyList.begin(), std::min(slot.keyList.size(), size), block.begin());
    slot.keyList = std::move(block);
  }
  // A first byte of zero is the sign for "not loaded", which clearKeyList sets; anything else
  // means that the keys are in memory.
  if (!rebuild && slot.keyList[0] != 0) {
    if (!slot.keySlotsValid) indexKeySlots(slot);
    return;
  }

  openShared(access, slot.indexFileNumber, slot.indexName(), static_cast<int>(width));
  const size_t capacity = slot.keyList.size() - width;  // bytes that may hold keys
  if (!rebuild) {
    // Clearing the list first makes a short read end in zeros instead of in old keys.
    std::fill(slot.keyList.begin(), slot.keyList.end(), 0);
    size_t got = files.readAt(slot.indexFileNumber, 0, slot.keyList.data(), capacity);
    // An index file that does not hold one whole key per data record
    // (damaged, or left behind by a program that changed the data alone) is
    // rebuilt too.
    indexKeySlots(slot);
    if (slot.keyCount != count || got < static_cast<size_t>(count) * width) rebuild = true;
  }
  // An empty table comes here as well, since its list still starts with zero; it writes a single
  // entry whose first byte is zero.
  if (rebuild || slot.keyList[0] == 0) {
    TableLockScope lock(files, slot);
    writeRow(access.io, 25, "Reading codes and creating index.", access.io.colour(1));
    access.io.pleaseWait();
    access.io.present();
    std::fill(slot.keyList.begin(), slot.keyList.end(), 0);
    const FieldPlace& kp = slot.place(slot.def.keyField);
    size_t slots = 0;
    // Goes by the data and not by count, which was taken before the lock. Records another
    // workstation added during the wait are thus included, as far as the spare room allows.
    for (int32_t r = 1; slots * width < capacity; ++r) {
      std::vector<uint8_t> rec = readRecord(files, slot, r);
      uint8_t* dst = slot.keyList.data() + slots * width;
      std::memcpy(dst, rec.data() + kp.offset, width);
      ++slots;
      if (emptyRecordByte(rec[0])) {
        // The end mark has already been counted in slots, so it is written to the index file along
        // with the keys.
        dst[0] = 0;
        break;
      }
    }
    // The write below starts at byte 0, so the whole old index is kept first.
    protectForSave(files, slot, slot.indexFileNumber, 0, -1);
    files.writeAt(slot.indexFileNumber, 0, slot.keyList.data(), slots * width);
  }
  files.close(slot.indexFileNumber);
  indexKeySlots(slot);
  // Keys just taken from the data need no further comparison; keys read from the index file still
  // do, and rebuildStaleKeyList makes it when a look-up misses.
  slot.keysChecked = rebuild;
}

void clearKeyList(TableSlot& slot) {
  // The memory is kept for the next load; the zero alone makes a scan stop at its first entry.
  if (!slot.keyList.empty()) slot.keyList[0] = 0;
  slot.keySlots.clear();
  slot.keySlotsValid = false;
  slot.keysChecked = false;
}

int32_t scanKeyList(const TableSlot& slot, const std::string& key) {
  const size_t width = static_cast<size_t>(std::max(1, slot.keyWidth()));
  // Stored keys have the full field width, so a shorter key must be blank-filled before it can
  // match.
  std::string k = padTo(key, width);
  if (slot.keySlotsValid) {
    auto it = slot.keySlots.find(k);
    return it == slot.keySlots.end() ? 0 : it->second;
  }
  const size_t slots = slot.keyList.size() / width;
  for (size_t i = 0; i < slots; ++i) {
    const uint8_t* p = slot.keyList.data() + i * width;
    if (p[0] == 0) break;
    // Entry i, counted from 0, belongs to record i + 1; that leaves 0 free to mean "not found".
    if (std::memcmp(p, k.data(), width) == 0) return static_cast<int32_t>(i + 1);
  }
  return 0;
}

std::vector<std::string> keyListKeys(const TableSlot& slot) {
  std::vector<std::string> keys;
  const size_t width = static_cast<size_t>(std::max(1, slot.keyWidth()));
  for (size_t i = 0; i + width <= slot.keyList.size(); i += width) {
    if (slot.keyList[i] == 0) break;
    keys.emplace_back(reinterpret_cast<const char*>(slot.keyList.data()) + i, width);
  }
  return keys;
}

bool keyListMatchesData(FileTable& files, const TableSlot& slot) {
  // Compares numbers only. A key changed in place goes unnoticed here and is left to
  // rebuildStaleKeyList.
  return slot.keySlotsValid && slot.keyCount == tableCount(files, slot);
}

bool rebuildStaleKeyList(TableAccess& access, TableSlot& slot) {
  if (slot.keysChecked) return false;
  // Set before the work, so that repeated look-ups of an unknown key do not read the whole table
  // each time. A new load from the index file clears it.
  slot.keysChecked = true;
  const size_t width = static_cast<size_t>(std::max(1, slot.keyWidth()));
  const size_t length = static_cast<size_t>(slot.def.recordLength);
  const size_t count = static_cast<size_t>(std::max(0, slot.keyCount));
  const FieldPlace& kp = slot.place(slot.def.keyField);
  std::vector<uint8_t> data(count * length);
  const size_t got = access.files.readAt(slot.fileNumber, 0, data.data(), data.size());
  // Fewer bytes than the list accounts for means that the data file has become shorter, so the
  // list is stale without comparing keys.
  bool stale = got < data.size();
  for (size_t i = 0; i < count && !stale; ++i)
    stale = std::memcmp(data.data() + i * length + kp.offset, slot.keyList.data() + i * width, width) != 0;
  if (!stale) return false;
  INDEXLOAD(access, slot, true);
  return true;
}

int32_t INDEXFIND(TableAccess& access, TableSlot& slot, const std::string& key) {
  const std::string k = padTo(key, static_cast<size_t>(slot.keyWidth()));
  bool reloaded = false;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    int32_t r = scanKeyList(slot, k);
    // A miss is first tested the cheap way, by the number of records, and leads to at most one
    // reload per call. Only then does the comparison with the whole data file follow.
    if (r == 0 && !reloaded && !keyListMatchesData(access.files, slot)) {
      reloaded = true;
      clearKeyList(slot);
      INDEXLOAD(access, slot, false);
      r = scanKeyList(slot, k);
    }
    if (r == 0 && rebuildStaleKeyList(access, slot)) r = scanKeyList(slot, k);
    if (r == 0) return 0;
    // The hit is checked against the record itself, because another workstation may have moved
    // records since the list was loaded.
    if (slot.field(readRecord(access.files, slot, r), slot.def.keyField) == k) return r;
    // The list has lost step with the data file: reload, then rebuild.
    if (attempt == 1) {
      clearKeyList(slot);
      INDEXLOAD(access, slot, false);
    } else if (attempt == 2) {
      // The index file has now been read again and still disagrees, so the keys are taken from the
      // data. If the third attempt fails too, the answer is 0.
      INDEXLOAD(access, slot, true);
    }
  }
  return 0;
}

void INDEXPUT(TableAccess& access, TableSlot& slot, int mode, int32_t r) {
  FileTable& files = access.files;
  TableLockScope save(files, slot);
  const int width = slot.keyWidth();
  // Byte position of the key in the index file: record 3 with 4-byte keys starts at byte 8.
  const int64_t keyAt = static_cast<int64_t>(r - 1) * width;
  openShared(access, slot.indexFileNumber, slot.indexName(), width);
  if (mode == kAddMode) {
    // Adding shifts every key from r on and lengthens the file, so the region has no end; a change
    // in place touches one key only.
    protectForSave(files, slot, slot.indexFileNumber, keyAt, -1);
    // The gap still holds the old key of record r until putRecord below overwrites it.
    MOVEREC(files, slot.indexFileNumber, slot.indexName(), width, r, 1, files.workBuffer());
    saveStep(access, slot);
  } else {
    protectForSave(files, slot, slot.indexFileNumber, keyAt, width);
  }
  // The caller must have written the record to the data file already: its key is taken from there,
  // and the record goes back with its last byte set to 255.
  std::vector<uint8_t> rec = readRecord(files, slot, r);
  rec.back() = 255;
  protectForSave(files, slot, slot.fileNumber, static_cast<int64_t>(r - 1) * slot.def.recordLength,
                 slot.def.recordLength);
  writeRecord(files, slot, r, rec);
  const FieldPlace& kp = slot.place(slot.def.keyField);
  files.putRecord(slot.indexFileNumber, r, rec.data() + kp.offset);
  files.close(slot.indexFileNumber);
  saveStep(access, slot);
  if (access.config.logAirportChanges == "Y") {
    // The change log is opened under the index file's number, which is why the index had to be
    // closed first.
    openShared(access, slot.indexFileNumber, slot.changeName(), slot.def.recordLength);
    int32_t last = LASTREC(files, slot.indexFileNumber, slot.def.recordLength);
    // The new log record goes right behind the last one: after 5 records of 80 bytes, at byte 400.
    protectForSave(files, slot, slot.indexFileNumber, static_cast<int64_t>(last) * slot.def.recordLength, -1);
    files.putRecord(slot.indexFileNumber, last + 1, rec.data());
    files.close(slot.indexFileNumber);
  }
  // Without this INDEXLOAD would find keys in memory and return at once. The reload reads back the
  // index just written and rebuilds it if the number of keys differs from the number of records.
  clearKeyList(slot);
  INDEXLOAD(access, slot, false);
}

void INDEXDROP(TableAccess& access, TableSlot& slot, int32_t r) {
  FileTable& files = access.files;
  TableLockScope save(files, slot);
  const int width = slot.keyWidth();
  openShared(access, slot.indexFileNumber, slot.indexName(), width);
  // Every key from r to the end moves, so all of them are kept.
  protectForSave(files, slot, slot.indexFileNumber, static_cast<int64_t>(r - 1) * width, -1);
  // With five keys and r = 2, keys 3 to 5 move to 2 to 4 and the empty record 6 clears 5. Dropping
  // the last key works the same way, with only the empty record moving.
  MOVEREC(files, slot.indexFileNumber, slot.indexName(), width, r + 1, -1, files.workBuffer());
  // INDEXLOAD opens the index under this same number, so it is closed before the reload.
  files.close(slot.indexFileNumber);
  saveStep(access, slot);
  clearKeyList(slot);
  INDEXLOAD(access, slot, false);
}

}  // namespace tavo
