#include "tables/aircraft.h"

#include "toolkit/context.h"

namespace tavo {

void ACOPEN(Context& ctx, TableSlot& slot, int fileNumber) {
  openTable(ctx, slot, flightAircraftDef(), fileNumber, 0);
  (void)readRecord(ctx, slot, 1);
  slot.def.listHeight = tableCount(ctx, slot);
}

}  // namespace tavo
