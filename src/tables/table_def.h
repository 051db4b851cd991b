// Table definitions: how the records of a reference table are laid out,
// listed, searched and edited.
//
// A definition names the table (the base of its file names), gives the record
// length and the widths of its text fields from byte 1, the pick-list
// geometry, the key and sort fields, the headings, the browser options and the
// editor's prompts. The crew program takes its six definitions from one
// built-in list (tables 1-6: airports, passengers, crewmembers, clients,
// aircraft, aircraft types); the flight program defines its airport and
// aircraft tables with the same values and its own prompt texts.
#pragma once

#include <string>
#include <vector>

namespace tavo {

// One asked field of the table editor: the prompt code ("L" or "R" alignment,
// "1" to keep inner blanks, then the entry type number) and its text.
struct TablePrompt {
  std::string code;
  std::string text;
};

struct TableDef {
  std::string name;  // base of the file names
  std::string dataExt = ".DAT";
  int recordLength = 0;
  std::vector<int> widths;  // field widths from byte 1
  bool indexed = false;     // keeps a key index (.IDX) and key list
  int listTop = 0, listLeft = 0, listHeight = 0;
  int listFields = 0;  // each list line shows fields 1..listFields
  int lookupEcho = 0;  // fields 2..lookupEcho shown beside a form field after a look-up
  int dataFields = 0;
  int promptCount = 0;  // fields 1..promptCount asked by the editor
  int keyField = 1;
  int sortField = 1;
  std::string keyHeading, sortHeading, helpLine, options;
  std::vector<TablePrompt> prompts;
  // Fields whose text becomes a file name (an aircraft's registration and
  // performance code, a crewmember's ID): the editor and the write step take
  // only a plain name inside the data folder there (isPlainFileName).
  std::vector<int> fileNameFields;
};

// Byte offset (0-based) and width of a field of a definition.
struct FieldPlace {
  int offset = 0;
  int width = 0;
};
// The places of fields 1..n; the status byte is the record's last byte.
std::vector<FieldPlace> fieldPlaces(const TableDef& def);

// The crew program's definition list, table number 1-6 (empty outside).
TableDef crewTableDef(int tableNumber);
// The flight program's airport table (prompts begin "ENTER ") and aircraft table.
TableDef flightAirportDef();
TableDef flightAircraftDef();

// Table numbers of the definition list.
namespace table_no {
constexpr int kAirports = 1;
constexpr int kPassengers = 2;
constexpr int kCrew = 3;
constexpr int kClients = 4;
constexpr int kAircraft = 5;
constexpr int kAircraftTypes = 6;
}  // namespace table_no

}  // namespace tavo
