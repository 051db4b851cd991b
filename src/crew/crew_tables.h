// The reference tables the crew reports read: the crewmembers (CREW.DAT),
// the aircraft (AIRCRAFT.DAT) and the aircraft types (ATYPES.DAT), each as
// its used records in file order (records 1 to LASTREC), laid out by the
// table definitions of tables/table_def.h and crew_record.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {
class FileTable;
}

namespace tavo::crew {

struct CrewTables {
  std::vector<std::string> crew;      // 600-byte records
  std::vector<std::string> aircraft;  // 200-byte records
  std::vector<std::string> types;     // 100-byte records

  // The CREW record whose ID (bytes 1-3) is the ID; nullptr when none.
  const std::string* crewRecord(std::string_view id) const;
  // The AIRCRAFT record whose field 1 (8 characters) is the ID blank-padded
  // to 8; nullptr when none.
  const std::string* aircraftRecord(std::string_view id) const;
  // The ATYPES record whose field 2 (type code) equals the text; nullptr
  // when none.
  const std::string* typeByCode(std::string_view code) const;
};

// Reads the three tables through the file table, each opened shared as
// fileNumber and closed again. A missing table reads as empty and is not
// created.
CrewTables loadCrewTables(FileTable& files, int fileNumber);

// Fields of the AIRCRAFT and ATYPES records (1-based field numbers of their
// table definitions) as stored.
std::string aircraftField(const std::string& record, int field);
std::string typeField(const std::string& record, int field);

namespace atypes_field {
constexpr int kFaaType = 1;
constexpr int kCode = 2;
constexpr int kDescription = 3;
constexpr int kCategory = 4;
constexpr int kEngines = 5;
}  // namespace atypes_field

}  // namespace tavo::crew
