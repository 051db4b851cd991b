// Fuzz target: a reference table's record file and its key index. Byte 1 of
// the input picks the table definition (the flight program's airport and
// aircraft tables, the crew program's six); the parts are the data file, the
// index file and a search text. The table is opened (loading or rebuilding
// the key list), its keys are looked up, and the sort field is searched.
#include <cstdint>
#include <string>
#include <vector>

#include "common/opener.h"
#include "fuzz_support.h"
#include "tables/airports.h"
#include "tables/record_file.h"
#include "tables/table.h"
#include "tables/table_def.h"
#include "toolkit/context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavo;
  if (size < 1) return 0;
  fuzz::enterPrivateFolder();
  const int choice = data[0] % 8;
  std::vector<std::string> parts = fuzz::splitParts(data + 1, size - 1, 3);
  TableDef def = choice == 0   ? flightAirportDef()
                 : choice == 1 ? flightAircraftDef()
                               : crewTableDef(choice - 1);
  TableSlot slot;
  slot.crewProgram = choice >= 2;
  fuzz::writeFile(def.name + def.dataExt, parts[0]);
  fuzz::writeFile(def.name + ".IDX", parts[1]);
  fuzz::removeFile(def.name + ".CHG");

  fuzz::FuzzConsole console;
  fuzz::SteppingClock clock;
  Context ctx(console, clock);
  try {
    if (choice == 0)
      APOPEN(ctx, slot, 1, 2);
    else
      openTable(ctx, slot, def, 1, 2);
    const int32_t count = tableCount(ctx, slot);
    std::vector<std::string> keys;
    // Whatever the index file holds, records before the first empty one
    // whose key is printable text (not starting with a blank) are found by
    // their key: a look-up compares the list with the data file before it
    // answers "not found". Airport codes of four characters without blanks
    // are found as they stand.
    std::vector<std::string> present;
    for (int32_t r = 1; r <= count && r <= 16; ++r) {
      std::vector<uint8_t> rec = readRecord(ctx, slot, r);
      if (emptyRecordByte(rec[0])) break;
      std::string key = slot.field(rec, def.keyField);
      keys.push_back(key);
      bool printable = !key.empty();
      for (char c : key) printable = printable && c >= ' ' && c <= '~';
      if (printable && key[0] != ' ') present.push_back(key);
    }
    for (const std::string& key : present) {
      if (choice == 0) {
        if (key.find(' ') != std::string::npos) continue;
        std::string code = key;
        int32_t r = APFIND(ctx, slot, code);
        if (r < 1 || code != key) fuzz::fail("airport " + key + " of the data file is not found");
      } else if (def.indexed) {
        int32_t r = INDEXFIND(ctx, slot, key);
        if (r < 1) fuzz::fail("a key of the data file is not found");
        if (slot.field(readRecord(ctx, slot, r), def.keyField) != key)
          fuzz::fail("INDEXFIND found another key");
      }
    }
    keys.push_back(parts[2]);
    for (std::string& key : keys) {
      if (choice == 0) {
        int32_t r = APFIND(ctx, slot, key);
        if (r < 0 || r > count) fuzz::fail("APFIND answered a record outside the file");
      } else if (def.indexed) {
        int32_t r = INDEXFIND(ctx, slot, key);
        if (r < 0 || r > count) fuzz::fail("INDEXFIND answered a record outside the file");
      }
    }
    const FieldPlace& sort = slot.place(def.sortField);
    int32_t at =
        BINSRCH(ctx.files, slot.fileNumber, def.recordLength, sort.offset, sort.width, parts[2], count);
    if (at < 1 || at > count + 1) fuzz::fail("BINSRCH answered a record outside the file");
  } catch (const fuzz::NoMoreKeys&) {
  } catch (const IndexLoadFailure&) {
  } catch (const ProgramEnd&) {
  }
  ctx.files.closeAll();
  return 0;
}
