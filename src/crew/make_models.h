// The make/model list of one insurance or recent flight experience report
// run: the aircraft types met in the run's legs, each found once in the
// ATYPES table through the type code of the aircraft's AIRCRAFT record, in
// the order they were met, with the description that names the make and
// model on the report, the engine count and the category.
//
// The list has no size limit. A leg whose aircraft is not in the AIRCRAFT
// table, or whose type code is not in the ATYPES table, has no make/model:
// the reports leave it out of their figures and say so in a note.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace tavo::crew {

struct CrewTables;

// The class of an aircraft type: a helicopter when the category starts with
// "H", whatever its engines; otherwise multi-engine land when the engine
// count's numeric value is above 1, else single-engine land.
enum class AircraftClass { SingleEngineLand = 0, MultiEngineLand = 1, Helicopter = 2 };
AircraftClass aircraftClass(std::string_view engines, std::string_view category);
// "SINGLE-ENGINE LAND", "MULTI-ENGINE LAND", "HELICOPTER".
const char* className(AircraftClass c);

struct MakeModel {
  std::string code;         // the type code (AIRCRAFT field 3, ATYPES field 2)
  std::string description;  // ATYPES field 3, 30 characters: the make/model
  std::string engines;      // ATYPES field 5, one character
  std::string category;     // ATYPES field 4, two characters
};

class MakeModelList {
 public:
  // The make/model of the aircraft (its 8-character ID), appended to the
  // list when its type is met for the first time; nullptr when it has none,
  // with the reason in `why`.
  const MakeModel* ofAircraft(const CrewTables& tables, std::string_view aircraftId, std::string& why);

  // The make/models in the order they were met.
  const std::deque<MakeModel>& entries() const { return entries_; }

 private:
  std::deque<MakeModel> entries_;  // the entries stay where they are as the list grows
  std::map<std::string, size_t> byCode_;
  std::set<std::string> unknown_;  // type codes not in ATYPES
};

}  // namespace tavo::crew
