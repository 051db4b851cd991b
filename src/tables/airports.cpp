#include "tables/airports.h"

#include <algorithm>

#include "toolkit/context.h"
#include "toolkit/field_editor.h"

namespace tavo {

void APOPEN(Context& ctx, TableSlot& slot, int fileNumber, int indexFileNumber) {
  TableDef def = slot.crewProgram ? crewTableDef(table_no::kAirports) : flightAirportDef();
  def.lookupEcho = slot.def.lookupEcho;  // set by the screen that uses the slot
  openTable(ctx, slot, def, fileNumber, indexFileNumber);
}

int32_t APFIND(Context& ctx, TableSlot& slot, std::string& code) {
  std::string c = padTo(code, 4);
  const std::string asTyped = c;
  int counter = -3;
  bool reloaded = false;
  for (;;) {
    int32_t r = scanKeyList(slot, c);
    if (r == 0) {
      std::string bare = c;
      bare.erase(std::remove(bare.begin(), bare.end(), ' '), bare.end());
      if (bare.size() >= 4) {
        // Before answering "not found", make sure the list is the data's:
        // reload a list whose count is not the data file's, compare a list
        // whose count is (once a load) and rebuild it when its codes are not
        // the data's.
        if (!reloaded && !keyListMatchesData(ctx, slot)) {
          reloaded = true;
          clearKeyList(slot);
          INDEXLOAD(ctx, slot, false);
        } else if (!rebuildStaleKeyList(ctx, slot)) {
          return 0;
        }
        c = asTyped;
        continue;
      }
      c = ("K" + bare + "   ").substr(0, 4);
      continue;
    }
    std::vector<uint8_t> rec = readRecord(ctx, slot, r);
    if (std::equal(c.begin(), c.end(), rec.begin())) {
      code = c;
      return r;
    }
    // The key list is stale: reload it from the index file, then rebuild it.
    if (counter == -3) {
      clearKeyList(slot);
      INDEXLOAD(ctx, slot, false);
    } else if (counter == -2) {
      INDEXLOAD(ctx, slot, true);
    }
    if (++counter == 0) return 0;
  }
}

void APPUT(Context& ctx, TableSlot& slot, int mode, int32_t r) {
  INDEXPUT(ctx, slot, mode, r);
}

void APDROP(Context& ctx, TableSlot& slot, int32_t r) {
  INDEXDROP(ctx, slot, r);
}

void installAirportHooks(TableSlot& slot) {
  slot.hooks.afterWrite = [](Context& ctx, TableSlot& s, int mode, int32_t r) { APPUT(ctx, s, mode, r); };
  slot.hooks.afterDelete = [](Context& ctx, TableSlot& s, int32_t r) { APDROP(ctx, s, r); };
  slot.hooks.keyCheck = [](Context& ctx, TableSlot& s, const std::string& key) {
    std::string code = key;
    int32_t r = INDEXFIND(ctx, s, code);
    return r != 0 ? KeyCheck::kFound : KeyCheck::kUndecided;
  };
}

}  // namespace tavo
