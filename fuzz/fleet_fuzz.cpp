// Fuzz target: the readable sources of the demo data set (JSON) as the fleet
// tool turns them into record files, and those files as the programs read
// them. Byte 1 of the input picks the source kind (aircraft, company
// settings, crewmembers, aircraft types, aircraft logs); the rest is the
// JSON text. Files come in whole records; the crewmember index the tool
// writes must find every crewmember by ID without being rebuilt.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "../tools/fleettool/fleet_records.cpp"
#include "common/company_layout.h"
#include "common/config.h"
#include "common/opener.h"
#include "common/prompt_io.h"
#include "fuzz_support.h"
#include "tables/table.h"
#include "tables/table_def.h"
#include "toolkit/context.h"

namespace {

void wholeRecords(const std::string& bytes, size_t length, const char* what) {
  if (bytes.size() % length != 0)
    tavo::fuzz::fail(std::string(what) + " of " + std::to_string(bytes.size()) +
                     " bytes is no whole number of records");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavo;
  if (size < 1) return 0;
  fuzz::enterPrivateFolder();
  const std::string json(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string error;
  switch (data[0] % 5) {
    case 0: {
      std::string file = fleet::aircraftFile(json, error);
      if (error.empty()) wholeRecords(file, 200, "AIRCRAFT.DAT");
      break;
    }
    case 1: {
      std::string file = fleet::companyFile(json, error);
      if (!error.empty()) break;
      wholeRecords(file, company::kRecordLength, "COMPANY");
      fuzz::writeFile("COMPANY", file);
      fuzz::FuzzConsole console;
      fuzz::SteppingClock clock;
      TextScreen screen;
      FileTable files;
      Config config;
      ConsolePromptIo io(screen, console);
      OpenContext oc{files, config, io};
      try {
        readConfiguration(oc, clock);
      } catch (const fuzz::NoMoreKeys&) {
      }
      files.closeAll();
      break;
    }
    case 2: {
      std::string file, index;
      if (!fleet::crewFiles(json, file, index, error)) break;
      const TableDef def = crewTableDef(table_no::kCrew);
      wholeRecords(file, static_cast<size_t>(def.recordLength), "CREW.DAT");
      fuzz::writeFile(def.name + def.dataExt, file);
      fuzz::writeFile(def.name + ".IDX", index);
      fuzz::FuzzConsole console;
      fuzz::SteppingClock clock;
      Context ctx(console, clock);
      TableSlot slot;
      slot.crewProgram = true;
      try {
        openTable(ctx, slot, def, 1, 2);
        // The index as written: the ID of data record r in slot r.
        const int32_t count = tableCount(ctx, slot);
        const size_t width = static_cast<size_t>(slot.keyWidth());
        if (index.size() < static_cast<size_t>(count) * width)
          fuzz::fail("CREW.IDX is shorter than CREW.DAT");
        for (int32_t r = 1; r <= count; ++r) {
          const std::string id = slot.field(readRecord(ctx, slot, r), def.keyField);
          if (index.substr(static_cast<size_t>(r - 1) * width, width) != id)
            fuzz::fail("CREW.IDX is out of step with CREW.DAT at " + id);
          if (INDEXFIND(ctx, slot, id) < 1) fuzz::fail("crewmember " + id + " is not found");
        }
      } catch (const fuzz::NoMoreKeys&) {
      } catch (const ProgramEnd&) {
      }
      ctx.files.closeAll();
      std::vector<std::pair<std::string, std::string>> times;
      error.clear();
      if (fleet::memberTimesFiles(json, times, error))
        for (const auto& [name, bytes] : times) wholeRecords(bytes, 70, name.c_str());
      break;
    }
    case 3: {
      std::string file = fleet::aircraftTypesFile(json, error);
      if (error.empty()) wholeRecords(file, 100, "ATYPES.DAT");
      break;
    }
    default: {
      std::vector<std::pair<std::string, std::string>> logs;
      if (fleet::logFiles(json, logs, error))
        for (const auto& [name, bytes] : logs) wholeRecords(bytes, 175, name.c_str());
      break;
    }
  }
  return 0;
}
