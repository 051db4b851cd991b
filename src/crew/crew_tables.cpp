/*
 * Loads the crew, aircraft and type tables whole into memory and finds records in them by linear
 * search. loadCrewTables fills the three vectors through readTable; the lookups return pointers
 * into those vectors, which stay valid only while the CrewTables object lives and its vectors are
 * not changed.
 */
#include "crew/crew_tables.h"

#include "common/file_table.h"
#include "crew/crew_record.h"
#include "tables/record_file.h"
#include "tables/table_def.h"
#include "tables/table_file.h"

namespace tavo::crew {

namespace {

std::vector<std::string> readTable(FileTable& files, int fileNumber, const TableDef& def) {
  std::vector<std::string> records;
  std::string name = def.name + def.dataExt;
  if (!FileTable::exists(name)) return records;
  files.open(fileNumber, name, FileMode::Random, def.recordLength, Share::Shared);
  int32_t last = LASTREC(files, fileNumber, def.recordLength);
  // The used records are read in one piece and cut up after the file is closed; with no records
  // the read is skipped.
  std::string all(static_cast<size_t>(last) * static_cast<size_t>(def.recordLength), '\0');
  if (last > 0) files.readAt(fileNumber, 0, all.data(), all.size());
  files.close(fileNumber);
  for (int32_t r = 0; r < last; ++r)
    records.push_back(all.substr(static_cast<size_t>(r) * static_cast<size_t>(def.recordLength),
                                 static_cast<size_t>(def.recordLength)));
  return records;
}

}  // namespace

const std::string* CrewTables::crewRecord(std::string_view id) const {
  // The ID is cut or blank-padded to the width of the field, so "AB" is compared as "AB "; the
  // first match in file order wins.
  std::string key(id.substr(0, 3));
  key.resize(3, ' ');
  for (const std::string& r : crew)
    if (r.compare(0, 3, key) == 0) return &r;
  return nullptr;
}

const std::string* CrewTables::aircraftRecord(std::string_view id) const {
  std::string key(id.substr(0, 8));
  key.resize(8, ' ');
  for (const std::string& r : aircraft)
    if (r.compare(0, 8, key) == 0) return &r;
  return nullptr;
}

const std::string* CrewTables::typeByCode(std::string_view code) const {
  // Unlike the ID lookups, this one compares the code as given, without padding, so it must have
  // the form recordField returns.
  for (const std::string& r : types)
    if (typeField(r, atypes_field::kCode) == code) return &r;
  return nullptr;
}

CrewTables loadCrewTables(FileTable& files, int fileNumber) {
  CrewTables t;
  t.crew = readTable(files, fileNumber, crewTableDef(table_no::kCrew));
  t.aircraft = readTable(files, fileNumber, crewTableDef(table_no::kAircraft));
  t.types = readTable(files, fileNumber, crewTableDef(table_no::kAircraftTypes));
  return t;
}

std::string aircraftField(const std::string& record, int field) {
  static const TableDef def = crewTableDef(table_no::kAircraft);
  return recordField(def, record, field);
}

std::string typeField(const std::string& record, int field) {
  static const TableDef def = crewTableDef(table_no::kAircraftTypes);
  return recordField(def, record, field);
}

}  // namespace tavo::crew
