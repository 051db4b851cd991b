#include "tables/airports.h"

#include <algorithm>

namespace tavo {

void APOPEN(TableAccess& access, TableSlot& slot, int fileNumber, int indexFileNumber) {
  TableDef def = slot.crewProgram ? crewTableDef(table_no::kAirports) : flightAirportDef();
  def.lookupEcho = slot.def.lookupEcho;  // set by the screen that uses the slot
  openTable(access, slot, def, fileNumber, indexFileNumber);
}

int32_t APFIND(TableAccess& access, TableSlot& slot, std::string& code) {
  // The code is compared over its full 4 characters, blank-filled.
  std::string c = code.substr(0, 4);
  c.resize(4, ' ');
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
        if (!reloaded && !keyListMatchesData(access.files, slot)) {
          reloaded = true;
          clearKeyList(slot);
          INDEXLOAD(access, slot, false);
        } else if (!rebuildStaleKeyList(access, slot)) {
          return 0;
        }
        c = asTyped;
        continue;
      }
      c = ("K" + bare + "   ").substr(0, 4);
      continue;
    }
    std::vector<uint8_t> rec = readRecord(access.files, slot, r);
    if (std::equal(c.begin(), c.end(), rec.begin())) {
      code = c;
      return r;
    }
    // The key list is stale: reload it from the index file, then rebuild it.
    if (counter == -3) {
      clearKeyList(slot);
      INDEXLOAD(access, slot, false);
    } else if (counter == -2) {
      INDEXLOAD(access, slot, true);
    }
    if (++counter == 0) return 0;
  }
}

void APPUT(TableAccess& access, TableSlot& slot, int mode, int32_t r) {
  INDEXPUT(access, slot, mode, r);
}

void APDROP(TableAccess& access, TableSlot& slot, int32_t r) {
  INDEXDROP(access, slot, r);
}

void installAirportHooks(TableSlot& slot) {
  slot.hooks.afterWrite = [](TableAccess& access, TableSlot& s, int mode, int32_t r) {
    APPUT(access, s, mode, r);
  };
  slot.hooks.afterDelete = [](TableAccess& access, TableSlot& s, int32_t r) { APDROP(access, s, r); };
  slot.hooks.keyCheck = [](TableAccess& access, TableSlot& s, const std::string& key) {
    return INDEXFIND(access, s, key) != 0 ? KeyCheck::kFound : KeyCheck::kUndecided;
  };
}

}  // namespace tavo
