/*
 * Builds table definitions from constants, each call returning a fresh value that its caller may
 * alter without touching another's. The airport and aircraft tables start from shared base
 * functions, to which the crew list and the flight program add their own prompts or headings, so a
 * layout change in a base reaches both programs. In every definition here the widths add up to the
 * record length, and fieldPlaces turns them into offsets by running sum; a width changed alone
 * would shift each later field away from the stored records.
 */
#include "tables/table_def.h"

namespace tavo {

// Each offset is the sum of the widths before it: airport widths 4, 24 and 8 give places at 0, 4
// and 28. The total is not held against recordLength here.
std::vector<FieldPlace> fieldPlaces(const TableDef& def) {
  std::vector<FieldPlace> places;
  int offset = 0;
  for (int w : def.widths) {
    places.push_back(FieldPlace{offset, w});
    offset += w;
  }
  return places;
}

namespace {

// Leaves prompts empty: each caller must supply eight, in field order, to match promptCount. The
// ninth field fills the record up to 80 bytes and is not asked.
TableDef airportsBase() {
  TableDef d;
  d.name = "AIRPORTS";
  d.recordLength = 80;
  d.widths = {4, 24, 8, 8, 5, 5, 3, 4, 19};
  d.indexed = true;
  d.listTop = 5;
  d.listLeft = 13;
  d.listHeight = 15;
  d.listFields = 7;
  d.lookupEcho = 0;
  d.dataFields = 9;
  d.promptCount = 8;
  d.keyField = 1;
  d.sortField = 2;
  d.keyHeading = "AIRPORT CODE";
  d.sortHeading = "CITY NAME";
  return d;
}

// indexed keeps its default of false, so this table has no key list. Key and sort field are the
// same, and only two of the nineteen fields are asked.
TableDef aircraftBase() {
  TableDef d;
  d.name = "AIRCRAFT";
  d.recordLength = 200;
  d.widths = {8, 15, 8, 2, 6, 6, 6, 6, 6, 6, 6, 2, 5, 1, 1, 1, 1, 5, 109};
  d.listTop = 17;
  d.listLeft = 42;
  d.listHeight = 10;
  d.listFields = 2;
  d.dataFields = 19;
  d.promptCount = 2;
  d.keyField = 1;
  d.sortField = 1;
  d.keyHeading = "REGISTRATION";
  // The registration names the aircraft's log file, the performance code its
  // performance data file.
  d.fileNameFields = {1, 3};
  return d;
}

}  // namespace

// A number outside 1 to 6 yields the default definition, with an empty name, no widths and record
// length 0, instead of an error.
TableDef crewTableDef(int tableNumber) {
  TableDef d;
  switch (tableNumber) {
    case table_no::kAirports:
      d = airportsBase();
      // The doubled backslash stores a mark such as \1 in the text. In these lists a mark stands
      // only in prompts that come after the field of its number.
      d.prompts = {{"L0", "AIRPORT CODE : "},
                   {"L1", "CITY NAME FOR \\1 : "},
                   {"L114", "LATITUDE (E.G. N 3950.1) FOR \\1 : "},
                   {"L115", "LONGITUDE (E.G. W 8852.1) FOR \\1 : "},
                   {"R03", "AIRPORT ELEVATION FOR \\1 : "},
                   {"R03", "LONGEST RUNWAY FOR \\1 : "},
                   {"R0", "TIME ZONE FOR \\1 : "},
                   {"R0", "MAGNETIC VARIANCE FOR \\1 : "}};
      break;
    case table_no::kPassengers:
      d.name = "PASSEN";
      d.recordLength = 150;
      // Field 3 has width 0: it takes no bytes, and fields 3 and 4 both start at offset 32. Its
      // entry must stay, or the later fields would lose step with their prompts.
      d.widths = {5, 27, 0, 14, 1, 12, 12, 12, 8, 12, 6, 41};
      d.indexed = true;
      d.listTop = 10;
      d.listLeft = 18;
      d.listHeight = 10;
      d.listFields = 5;
      d.dataFields = 12;
      d.promptCount = 11;
      d.keyField = 1;
      d.sortField = 2;
      d.keyHeading = "PASSENGER ID";
      d.sortHeading = "PASSENGER NAME";
      d.prompts = {{"L0", "PASSENGER ID : "},
                   {"L1", "PASSENGER NAME (LAST, FIRST) FOR \\1 : "},
                   {"L1", "COMPANY NAME FOR \\2 : "},
                   {"L1", "DEPT CODE FOR \\2 : "},
                   {"L1", "EMPLOYEE CODE, C=CONTROL/KEY, E=EMPLOYEE or N=NON-EMPLOYEE: "},
                   {"L1", "PHONE NO. FOR \\2 : "},
                   {"L1", "ALTERNATE PHONE NO. FOR \\2 : "},
                   {"L1", "NATIONALITY FOR \\2 : "},
                   {"L1", "DATE OF BIRTH FOR \\2 : "},
                   {"L1", "PASSPORT NUMBER FOR \\2 : "},
                   {"R1", "PASSENGER WEIGHT FOR \\2 : "}};
      break;
    case table_no::kCrew:
      d.name = "CREW";
      d.recordLength = 600;
      d.widths = {3, 25, 15, 1, 556};
      d.indexed = true;
      d.listTop = 14;
      d.listLeft = 30;
      d.listHeight = 8;
      d.listFields = 4;
      d.dataFields = 5;
      d.promptCount = 4;
      d.keyField = 1;
      d.sortField = 2;
      d.keyHeading = "CREWMEMBER ID";
      d.fileNameFields = {1};  // the ID names the member-times and admin-times files
      d.sortHeading = "CREWMEMBER NAME";
      d.options = "6789";
      d.prompts = {{"L01", "Enter Crewmember ID : "},
                   {"L1", "Enter Crewmember Name (Last, First) for \\1 : "},
                   {"L1", "Enter Title for \\2 : "},
                   {"L1", "Is \\2 a Flight Crewmember (Y/N) ? "}};
      break;
    case table_no::kClients:
      d.name = "CLIENTS";
      // Changes the data file's extension only; the index name is built from name alone and stays
      // CLIENTS.IDX.
      d.dataExt = ".BQ";
      d.recordLength = 400;
      d.widths = {5, 30, 20, 12, 1, 332};
      d.indexed = true;
      d.listTop = 10;
      d.listLeft = 5;
      d.listHeight = 10;
      d.listFields = 5;
      // The echoed range 2..1 is empty, just as with 0.
      d.lookupEcho = 1;
      d.dataFields = 6;
      d.promptCount = 5;
      d.keyField = 1;
      d.sortField = 2;
      d.keyHeading = "CLIENT ID";
      d.sortHeading = "CLIENT NAME";
      d.options = "6789";
      d.prompts = {{"L0", "Enter Company Code: "},
                   {"L1", "Enter Company Name for \\1: "},
                   {"L1", "Enter Primary Contact: "},
                   {"L1", "Enter Contact Phone Number: "},
                   {"L16", "Does This Client Require a Co-Pilot: "},
                   {"L1", ""}};
      break;
    case table_no::kAircraft:
      d = aircraftBase();
      d.promptCount = 2;
      break;
    case table_no::kAircraftTypes:
      d.name = "ATYPES";
      d.recordLength = 100;
      d.widths = {8, 8, 30, 2, 1, 10, 10, 10, 3, 18};
      d.listTop = 2;
      d.listLeft = 32;
      d.listHeight = 10;
      d.listFields = 3;
      d.dataFields = 10;
      // With no prompts the range of asked fields is empty.
      d.promptCount = 0;
      d.keyField = 1;
      d.sortField = 3;
      d.options = "2789R";
      break;
    default:
      break;
  }
  return d;
}

// Same layout and prompt codes as the crew program's airport table; only the texts differ.
TableDef flightAirportDef() {
  TableDef d = airportsBase();
  d.prompts = {{"L0", "ENTER AIRPORT CODE : "},
               {"L1", "ENTER CITY NAME FOR \\1 : "},
               {"L114", "ENTER LATITUDE (E.G. N 3950.1) FOR \\1 : "},
               {"L115", "ENTER LONGITUDE (E.G. W 8852.1) FOR \\1 : "},
               {"R03", "ENTER AIRPORT ELEVATION FOR \\1 : "},
               {"R03", "ENTER LONGEST RUNWAY FOR \\1 : "},
               {"R0", "ENTER TIME ZONE FOR \\1 : "},
               {"R0", "ENTER MAGNETIC VARIANCE FOR \\1 : "}};
  return d;
}

TableDef flightAircraftDef() {
  TableDef d = aircraftBase();
  d.keyHeading = "Registration";
  return d;
}

}  // namespace tavo
