#include "crew/aircraft_log_list.h"

#include <algorithm>
#include <string>

#include "crew/crew_shell.h"
#include "platform/dos_path.h"
#include "tables/table.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/memwind.h"

namespace tavo {

namespace {

constexpr int kTop = 15, kLeft = 1, kHeight = 8, kWidth = 8;
constexpr int kList = 0;
constexpr int kIdentifierField = 1;

// Clears the open-list mark however the list ends.
class OpenMark {
 public:
  explicit OpenMark(bool& mark) : mark_(mark) { mark_ = true; }
  ~OpenMark() { mark_ = false; }
  OpenMark(const OpenMark&) = delete;
  OpenMark& operator=(const OpenMark&) = delete;

 private:
  bool& mark_;
};

}  // namespace

void ACFTLOG(Context& ctx, CrewProgram& program, int keyCode) {
  if (keyCode != key::kAltF1 || program.aircraftListOpen) return;
  TableSlot& slot = program.tableSlots[crew_tables::kAircraftSlot];
  if (slot.fileNumber == 0) return;
  OpenMark mark(program.aircraftListOpen);

  // One entry per aircraft record, in record order. The program's list
  // table holds 15 entries; this list is made as long as the fleet.
  const int32_t count = tableCount(ctx, slot);
  ListTable lists(true);
  lists.maxEntries = std::max<int>(lists.maxEntries, static_cast<int>(count));
  for (auto& list : lists.entries) list.resize(static_cast<size_t>(lists.maxEntries) + 1);
  for (int32_t r = 1; r <= count; ++r)
    lists.at(kList, r) = slot.field(readRecord(ctx, slot, r), kIdentifierField);
  lists.control[kList] = "3456789><TLTR";

  std::string help = "F1/10=Quit" + std::string(5, ' ') + "F2/ENTER=Select Aircraft for Reporting";
  int outKey = 0, outEntry = 0;
  MEMWIND(ctx, lists, kTop, kLeft, kHeight, kWidth, static_cast<int>(std::max<int32_t>(1, count)), " ACFT ",
          help, outKey, outEntry, 0, kList, 1);
  if ((outKey != key::kEnter && outKey != key::kF2) || outEntry < 1 || outEntry > count) return;
  const std::string aircraft = trimBlanks(lists.at(kList, outEntry));
  // The identifier names the log text: only a name inside the data folder.
  if (aircraft.empty() || !isPlainFileName(aircraft)) return;
  if (program.routines.aircraftLogEditor) program.routines.aircraftLogEditor(ctx, program, aircraft);
}

}  // namespace tavo
