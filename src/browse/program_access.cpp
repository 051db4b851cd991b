/*
 * Lets code that holds a Context call the tables layer through overloads of the same names, which
 * hold no table logic themselves. Calls that need only the open files pass ctx.files on; the
 * others build a ProgramTableAccess, which adds the configuration, the prompts and the Context
 * itself. That object lives for one call, so whatever must last between calls belongs in the
 * Context or the TableSlot.
 */
#include "browse/program_access.h"

#include "tables/aircraft.h"
#include "tables/airports.h"
#include "tables/table_save.h"
#include "toolkit/context.h"
#include "toolkit/video.h"

namespace tavo {

void ProgramPromptIo::pleaseWait() {
  PLEASEWAIT(ctx_);
}

// access_ is given io_, so io_ must be built first; the order of the members in the class decides
// that, not the order written here.
ProgramTableAccess::ProgramTableAccess(Context& ctx) : io_(ctx), access_{ctx.files, ctx.config, io_, &ctx} {}

// ---- the Context overloads of the tables layer ------------------------------------

TableLockScope::TableLockScope(Context& ctx, TableSlot& slot) : TableLockScope(ctx.files, slot) {}

void protectForSave(Context& ctx, TableSlot& slot, int fileNumber, int64_t offset, int64_t length) {
  protectForSave(ctx.files, slot, fileNumber, offset, length);
}

void saveStep(Context& ctx, TableSlot& slot) {
  ProgramTableAccess access(ctx);
  // Passing access instead of ctx selects the TableAccess overload, through the conversion
  // operator; passing ctx would call this function again without end.
  saveStep(access, slot);
}

void openTable(Context& ctx, TableSlot& slot, const TableDef& def, int fileNumber, int indexFileNumber) {
  ProgramTableAccess access(ctx);
  openTable(access, slot, def, fileNumber, indexFileNumber);
}

void openCrewTable(Context& ctx, TableSlots& slots, int tableNumber, int fileNumber, int slot,
                   int indexFileNumber) {
  ProgramTableAccess access(ctx);
  // Four of these arguments are plain ints, so a swapped pair would still compile.
  openCrewTable(access, slots, tableNumber, fileNumber, slot, indexFileNumber);
}

void closeTable(Context& ctx, TableSlot& slot) {
  closeTable(ctx.files, slot);
}

std::vector<uint8_t> readRecord(Context& ctx, const TableSlot& slot, int32_t r) {
  return readRecord(ctx.files, slot, r);
}

void writeRecord(Context& ctx, const TableSlot& slot, int32_t r, const std::vector<uint8_t>& record) {
  writeRecord(ctx.files, slot, r, record);
}

int32_t tableCount(Context& ctx, const TableSlot& slot) {
  return tableCount(ctx.files, slot);
}

void INDEXLOAD(Context& ctx, TableSlot& slot, bool rebuild) {
  ProgramTableAccess access(ctx);
  INDEXLOAD(access, slot, rebuild);
}

// Answers a record number counted from 1, or 0 when the key is not found.
int32_t INDEXFIND(Context& ctx, TableSlot& slot, const std::string& key) {
  ProgramTableAccess access(ctx);
  return INDEXFIND(access, slot, key);
}

void INDEXPUT(Context& ctx, TableSlot& slot, int mode, int32_t r) {
  ProgramTableAccess access(ctx);
  INDEXPUT(access, slot, mode, r);
}

void INDEXDROP(Context& ctx, TableSlot& slot, int32_t r) {
  ProgramTableAccess access(ctx);
  INDEXDROP(access, slot, r);
}

bool keyListMatchesData(Context& ctx, const TableSlot& slot) {
  return keyListMatchesData(ctx.files, slot);
}

bool rebuildStaleKeyList(Context& ctx, TableSlot& slot) {
  ProgramTableAccess access(ctx);
  return rebuildStaleKeyList(access, slot);
}

void APOPEN(Context& ctx, TableSlot& slot, int fileNumber, int indexFileNumber) {
  ProgramTableAccess access(ctx);
  APOPEN(access, slot, fileNumber, indexFileNumber);
}

// code is a reference the tables layer can write to, so a caller that still needs its own text
// passes a copy.
int32_t APFIND(Context& ctx, TableSlot& slot, std::string& code) {
  ProgramTableAccess access(ctx);
  return APFIND(access, slot, code);
}

void APPUT(Context& ctx, TableSlot& slot, int mode, int32_t r) {
  ProgramTableAccess access(ctx);
  APPUT(access, slot, mode, r);
}

void APDROP(Context& ctx, TableSlot& slot, int32_t r) {
  ProgramTableAccess access(ctx);
  APDROP(access, slot, r);
}

void ACOPEN(Context& ctx, TableSlot& slot, int fileNumber) {
  ProgramTableAccess access(ctx);
  ACOPEN(access, slot, fileNumber);
}

int32_t insertRecord(Context& ctx, TableSlot& slot, const std::vector<uint8_t>& record,
                     SaveRefusal* refused) {
  ProgramTableAccess access(ctx);
  return insertRecord(access, slot, record, refused);
}

// oldKey is the key before the revision; the one inside record may differ when the user changed
// the key field.
int32_t reviseRecord(Context& ctx, TableSlot& slot, int32_t r, const std::string& oldKey,
                     const std::vector<uint8_t>& record, SaveRefusal* refused) {
  ProgramTableAccess access(ctx);
  return reviseRecord(access, slot, r, oldKey, record, refused);
}

// tableEditDelete takes 0 to mean that the record is gone, and otherwise limits the answer to the
// new count: 12 with 11 records left becomes 11.
int32_t removeRecord(Context& ctx, TableSlot& slot, int32_t r, const std::string& key) {
  ProgramTableAccess access(ctx);
  return removeRecord(access, slot, r, key);
}

void removeRecord(Context& ctx, TableSlot& slot, int32_t r) {
  ProgramTableAccess access(ctx);
  removeRecord(access, slot, r);
}

// The answer can differ from r when the record has moved, so callers go on with the answer; 0
// means no such key.
int32_t findRecordByKey(Context& ctx, const TableSlot& slot, int32_t r, const std::string& key) {
  return findRecordByKey(ctx.files, slot, r, key);
}

int32_t findKey(Context& ctx, const TableSlot& slot, const std::string& key) {
  return findKey(ctx.files, slot, key);
}

}  // namespace tavo
