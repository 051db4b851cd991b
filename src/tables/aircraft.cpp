/*
 * Opens the aircraft table, then sets its list height from the records it holds.
 */
#include "tables/aircraft.h"

namespace tavo {

void ACOPEN(TableAccess& access, TableSlot& slot, int fileNumber) {
  openTable(access, slot, flightAircraftDef(), fileNumber, 0);
  (void)readRecord(access.files, slot, 1);
  slot.def.listHeight = tableCount(access.files, slot);
}

}  // namespace tavo
