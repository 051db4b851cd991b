// The undo journal that makes a table's save crash-safe.
//
// A save moves records in place: adding a record shifts every record after
// its place up by one, deleting shifts them down, and the index file follows.
// A program stopped in the middle (killed, the machine off) would leave a
// record twice or a neighbour gone. So before a save changes a region of a
// file it keeps the bytes there, and the file's length, in a small journal
// beside the data file (the table name with ".JNL", AIRPORTS.JNL), written
// and synced to disk first. When the save is complete the changed files are
// synced and the journal removed. A journal that is still there belongs to a
// save that did not end: the next workstation to open or change the table
// puts the bytes back (the files are then exactly as before that save) and
// removes it. The data and index files keep their bytes and layout; only the
// journal is new, and it exists only while a save runs.
//
// Journal layout: an 8-byte mark "TAVOJNL" + 0x01, then one entry per
// protected region: "JENT", the file's name (u32 length + bytes: the bare
// name when the file is in the journal's folder), the file's device and inode
// numbers (u64 each: a file since replaced whole is not written back into),
// its length before the save, the region's offset and byte count (i64 each),
// the bytes, and an FNV-1a checksum (u64) of the entry. Numbers are
// little-endian. An entry cut short or with a wrong checksum was being written
// when the save stopped, before its region changed, and ends the journal.
//
// Every journal operation runs under the table's write lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavo {

// The journal's path for a data file: the same folder and name with the
// extension ".JNL" ("./AIRPORTS.DAT" -> "./AIRPORTS.JNL").
std::string journalPath(const std::string& dataPath);

class SaveJournal {
 public:
  explicit SaveJournal(std::string dataPath);
  ~SaveJournal();
  SaveJournal(const SaveJournal&) = delete;
  SaveJournal& operator=(const SaveJournal&) = delete;

  // Before bytes [offset, offset + length) of the file at path change
  // (length < 0: up to the end of the file, as a record shift changes it,
  // the file may also grow): keeps the bytes there now, and the file's
  // length, in the journal, synced to disk. A region inside one already kept
  // by this save is not kept again. Throws FileError when the journal cannot
  // be written (nothing of the save has changed then).
  void protect(const std::string& path, int64_t offset, int64_t length);

  // The save is complete: the changed files are synced, then the journal is
  // removed (emptied, when it cannot be removed, so that it undoes nothing).
  // Nothing happens when nothing was protected.
  void commit();
  // The save failed half-way: every kept region is written back, newest
  // first, the files get their old lengths back, and the journal is removed.
  void rollBack();

  bool empty() const { return regions_.empty(); }

 private:
  struct Region {
    std::string path;
    int64_t offset;
    int64_t end;  // -1: up to the end of the file
  };
  std::string dataPath_;
  std::string path_;
  int fd_ = -1;
  int64_t size_ = 0;  // bytes written to the journal
  std::vector<Region> regions_;
  std::vector<std::string> files_;  // the files changed, each once
};

// When the journal of a save that did not end lies beside the data file:
// writes its regions back (the files are as before that save), syncs them and
// removes the journal. A journal holding no complete entry (the save stopped
// before it changed anything), or naming a file since replaced, is removed
// without writing. Call with the table's write lock held. Answers true when
// files were written back.
bool recoverInterruptedSave(const std::string& dataPath);

}  // namespace tavo
