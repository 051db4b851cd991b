// Table slots: the open reference tables of a program, and the key index that
// finds a record of an indexed table by its key field.
//
// A slot holds what a table needs while it is open: its definition, the data
// file's number, the places of its fields, the hooks the opening program
// installs for the browser and editor, and, for an indexed table, the key
// list: the key fields of data records 1..n back to back followed by a slot
// that starts with byte 0, as the index file (name + ".IDX") keeps them. The
// key list repairs itself when it has lost step with the data file (another
// workstation added a record): a look-up that reads a different key reloads
// the list from the index file, then rebuilds it from the data file.
//
// The flight program has 5 slots, the crew program 7 (numbered from 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/config.h"
#include "common/file_table.h"
#include "common/opener.h"
#include "common/prompt_io.h"
#include "platform/signal_hold.h"
#include "tables/record_file.h"
#include "tables/save_journal.h"
#include "tables/table_def.h"

namespace tavo {

struct Context;
struct TableSlot;

// What the record access and the key index work with: the open files, the
// configuration (the sharing of OPENFILE, logAirportChanges for the change
// file) and the screen and keys of their notes and questions (the rebuild's
// "Reading codes and creating index.", OPENFILE's RE-TRY, "Cannot Load ...
// Index"). Screen code passes its program's whole state too (program), for
// the table hooks written against it; a tool, the crew extraction or a test
// leaves it empty and gives a ScreenlessPromptIo (common/prompt_io.h) or a
// ConsolePromptIo.
struct TableAccess {
  FileTable& files;
  Config& config;
  PromptIo& io;
  Context* program = nullptr;
};

// What the key-check hook knows about a new key.
enum class KeyCheck { kUndecided, kFound, kNotFound };

// A hook that the record access itself calls (after a record was written or
// removed, the key check, inside a save). It is written either against the
// narrow access, (TableAccess&, TableSlot&, ...), and then runs wherever the
// table is used, or against the running program's state, (Context&,
// TableSlot&, ...), for screen code: that form runs only when the access
// comes from screen code (TableAccess::program set) and is a programming
// error elsewhere (std::logic_error).
template <typename Result, typename... Args>
class RecordHook {
 public:
  RecordHook() = default;
  RecordHook(std::nullptr_t) {}
  // clang-format off
  template <typename F>
    requires std::is_invocable_r_v<Result, F&, TableAccess&, TableSlot&, Args...>
  RecordHook(F f) : narrow_(std::move(f)) {}
  template <typename F>
    requires(!std::is_invocable_r_v<Result, F&, TableAccess&, TableSlot&, Args...> &&
             std::is_invocable_r_v<Result, F&, Context&, TableSlot&, Args...>)
  RecordHook(F f) : program_(std::move(f)) {}
  // clang-format on

  explicit operator bool() const { return narrow_ || program_; }

  Result operator()(TableAccess& access, TableSlot& slot, Args... args) const {
    if (narrow_) return narrow_(access, slot, args...);
    if (program_ && access.program) return program_(*access.program, slot, args...);
    throw std::logic_error(program_ ? "a table hook of screen code ran without the program"
                                    : "an empty table hook was called");
  }

 private:
  std::function<Result(TableAccess&, TableSlot&, Args...)> narrow_;
  std::function<Result(Context&, TableSlot&, Args...)> program_;
};

// Routines the opening program supplies for the browser and editor. Those
// that only the browser and editor call (browse/table_window.h) take the
// program's state; the record hooks are called by the record access too.
struct TableHooks {
  // After each pick-list key (function key number, 0 for none); answers the
  // key to carry on with (it may handle F6-F9 itself and answer 0).
  std::function<int(Context&, TableSlot&, int key, int32_t& record)> keyHook;
  // Inside the pick list, after every key it reads (its key code) with the
  // record then highlighted: the database screens preview that record.
  std::function<void(Context&, TableSlot&, int key, int32_t record)> pickKey;
  // After each edited field h (1-based) with the entries so far; a negative
  // answer -g sends the editor back to field g.
  std::function<int(Context&, TableSlot&, int field, std::vector<std::string>& entries)> fieldHook;
  // Whether a new key already exists.
  RecordHook<KeyCheck, const std::string&> keyCheck;
  // Before a deletion; clearing the record number cancels it.
  std::function<void(Context&, TableSlot&, int32_t& record)> deleteHook;
  RecordHook<void, int32_t> afterDelete;  // after record r was removed
  // After a record was written: mode 3 added, 5 revised.
  RecordHook<void, int, int32_t> afterWrite;
  // Inside a save, after each change of a file (the records moved, the
  // record written, the index moved): the kill and hang-up tests stop a save
  // half-way here. Programs leave it empty.
  RecordHook<void> saveStep;
};

struct TableSlot {
  TableDef def;
  std::vector<FieldPlace> places;  // fields 1..n at places[0..n-1]
  int fileNumber = 0;
  int indexFileNumber = 0;  // used while the index file is open
  std::string dataName;     // "AIRPORTS.DAT"
  TableHooks hooks;
  std::vector<uint8_t> keyList;  // empty: no list allocated
  // First slot of each key of the loaded list, so that a look-up need not
  // scan the whole list; rebuilt whenever the list is loaded.
  std::unordered_map<std::string, int32_t> keySlots;
  bool keySlotsValid = false;
  int32_t keyCount = 0;  // keys before the terminating slot
  // Set once the loaded list has been compared key by key with the data file
  // (or was rebuilt from it), so that the comparison runs at most once a load.
  bool keysChecked = false;
  bool crewProgram = false;
  bool lockWrites = true;  // hold the table's write lock for the editor's write step
  int lockDepth = 0;       // TableLockScopes open on this slot
  // The undo journal of the save under way (while a TableLockScope is open).
  SaveJournal* journal = nullptr;
  // The key field of the record on the pick list's highlighted line when
  // PICKLIST last returned (empty for a blank line): what the user chose,
  // also when another workstation has since moved other records into its
  // place. The browser's delete and revise look the record up by it.
  std::string listedKey;

  std::string indexName() const { return def.name + ".IDX"; }
  std::string changeName() const { return def.name + ".CHG"; }
  int keyWidth() const;
  const FieldPlace& place(int field) const;  // 1-based; an empty place outside
  // Field h of a record (its bytes as stored).
  std::string field(const std::vector<uint8_t>& record, int h) const;
  void setField(std::vector<uint8_t>& record, int h, const std::string& text) const;
};

// One save of a table: while it lives it holds the table's write lock
// (record_file.h), so that no workstation moves records while another writes
// or rebuilds the index; it holds the signals that would end the program
// (platform/signal_hold.h), so that a hang-up or SIGTERM ends it only after
// the save; and it keeps the save's undo journal (save_journal.h), so that a
// program killed half-way leaves the files as they were before the save.
// On entry a journal left by a save that did not end (this or another
// workstation killed during it) is undone first. On leaving, the save is
// committed (files synced, journal removed), or undone when it ends by an
// exception. Nested scopes on one slot share the outer scope's save.
class TableLockScope {
 public:
  TableLockScope(FileTable& files, TableSlot& slot);
  TableLockScope(Context& ctx, TableSlot& slot);  // the program's files
  ~TableLockScope();
  TableLockScope(const TableLockScope&) = delete;
  TableLockScope& operator=(const TableLockScope&) = delete;

 private:
  TableSlot& slot_;
  std::unique_ptr<TableWriteLock> lock_;
  std::unique_ptr<SignalHold> signals_;
  std::unique_ptr<SaveJournal> journal_;
  int exceptions_ = 0;
};

// Inside a save: before bytes [offset, offset + length) of the open file
// fileNumber change (length < 0: up to the end of the file), keeps them in
// the save's journal. Outside a save it does nothing.
void protectForSave(FileTable& files, TableSlot& slot, int fileNumber, int64_t offset, int64_t length);
// Inside a save: calls the slot's save-step hook.
void saveStep(TableAccess& access, TableSlot& slot);

struct TableSlots {
  explicit TableSlots(bool crewProgram) : slots(crewProgram ? 7 : 5), crew(crewProgram) {}
  std::vector<TableSlot> slots;
  bool crew;
  TableSlot& operator[](int i) { return slots.at(static_cast<size_t>(i)); }
};

// Opens a table of the definition in slot (the data file through OPENFILE:
// random access, always shared) and, for an indexed table, loads the key list
// with the index file opened under indexFileNumber.
void openTable(TableAccess& access, TableSlot& slot, const TableDef& def, int fileNumber,
               int indexFileNumber);
// The crew program's table number 1-6 of its definition list.
void openCrewTable(TableAccess& access, TableSlots& slots, int tableNumber, int fileNumber, int slot,
                   int indexFileNumber);
// Closes the data file; the slot then holds no table (file number 0).
void closeTable(FileTable& files, TableSlot& slot);

// Reads record r of the table (record length bytes).
std::vector<uint8_t> readRecord(FileTable& files, const TableSlot& slot, int32_t r);
void writeRecord(FileTable& files, const TableSlot& slot, int32_t r, const std::vector<uint8_t>& record);
int32_t tableCount(FileTable& files, const TableSlot& slot);  // LASTREC

// Thrown when the key list cannot be held (the message is already on row 24):
// the program ends as on every ProgramEnd, with exit status 1 and the message
// left on the normal screen.
struct IndexLoadFailure : ProgramEnd {
  explicit IndexLoadFailure(std::string message) : ProgramEnd(1, std::move(message)) {}
};

// The key list: load (from the index file, or rebuilt from the data file), find
// a key (with self-repair), and keep it after the editor added, revised
// (mode 3 add, anything else in place) or removed record r. A data file of
// more records than the list can hold (maxIndexedRecords, table_file.h)
// shows "Cannot Load Airport Index" (the crew program: "Cannot Load TAVO
// Index File") and throws IndexLoadFailure.
void INDEXLOAD(TableAccess& access, TableSlot& slot, bool rebuild);
int32_t INDEXFIND(TableAccess& access, TableSlot& slot, const std::string& key);
void INDEXPUT(TableAccess& access, TableSlot& slot, int mode, int32_t r);
void INDEXDROP(TableAccess& access, TableSlot& slot, int32_t r);
// Marks the key list as not loaded (its first byte 0), so that the next
// INDEXLOAD reads it again.
void clearKeyList(TableSlot& slot);
// True when the loaded key list holds one key per data record. A list that
// does not (another workstation added or removed an airport since it was
// loaded, or the index file is damaged) is reloaded before a look-up answers
// "not found".
bool keyListMatchesData(FileTable& files, const TableSlot& slot);
// Before a look-up answers "not found" from a list whose count matches the
// data file: once per loaded list, compares every key of the list with the
// key of its data record and rebuilds the list from the data file when one
// differs (an index file holding other codes: a program that changed a code
// in the data file and stopped before the index, or a damaged file). True
// when the list was rebuilt, so that the look-up searches again.
bool rebuildStaleKeyList(TableAccess& access, TableSlot& slot);
// Scans the key list only: the slot number holding key, 0 when none.
int32_t scanKeyList(const TableSlot& slot, const std::string& key);
// The keys of the list up to its terminating slot.
std::vector<std::string> keyListKeys(const TableSlot& slot);

// ---- with the running program's state ------------------------------------------
// The same calls for screen code that holds the whole program state
// (toolkit/context.h): each builds the program's TableAccess
// (browse/program_access.h: its screen, GETKEY, colour scheme and message
// attributes) and forwards. Defined in the browse library, above the
// toolkit; code of the tables layer never calls them. They stay until the
// screens written against them pass the narrow collaborators.
void protectForSave(Context& ctx, TableSlot& slot, int fileNumber, int64_t offset, int64_t length);
void saveStep(Context& ctx, TableSlot& slot);
void openTable(Context& ctx, TableSlot& slot, const TableDef& def, int fileNumber, int indexFileNumber);
void openCrewTable(Context& ctx, TableSlots& slots, int tableNumber, int fileNumber, int slot,
                   int indexFileNumber);
void closeTable(Context& ctx, TableSlot& slot);
std::vector<uint8_t> readRecord(Context& ctx, const TableSlot& slot, int32_t r);
void writeRecord(Context& ctx, const TableSlot& slot, int32_t r, const std::vector<uint8_t>& record);
int32_t tableCount(Context& ctx, const TableSlot& slot);
void INDEXLOAD(Context& ctx, TableSlot& slot, bool rebuild);
int32_t INDEXFIND(Context& ctx, TableSlot& slot, const std::string& key);
void INDEXPUT(Context& ctx, TableSlot& slot, int mode, int32_t r);
void INDEXDROP(Context& ctx, TableSlot& slot, int32_t r);
bool keyListMatchesData(Context& ctx, const TableSlot& slot);
bool rebuildStaleKeyList(Context& ctx, TableSlot& slot);

}  // namespace tavo
