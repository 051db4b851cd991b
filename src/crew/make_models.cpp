/*
 * Classifies aircraft and collects the types that a run's legs meet. A lookup goes from the
 * aircraft ID to its record, from there to the type code and then to the type's entry. Found and
 * missing codes are both remembered, so a list asks the types table at most once for each code.
 */
#include "crew/make_models.h"

#include "common/numbers.h"
#include "crew/crew_tables.h"
#include "crew/report_lines.h"
#include "platform/text.h"
#include "tables/aircraft.h"

namespace tavo::crew {

AircraftClass aircraftClass(std::string_view engines, std::string_view category) {
  if (!category.empty() && category[0] == 'H') return AircraftClass::Helicopter;
  return textValue(engines) > 1 ? AircraftClass::MultiEngineLand : AircraftClass::SingleEngineLand;
}

const char* className(AircraftClass c) {
  switch (c) {
    case AircraftClass::SingleEngineLand:
      return "SINGLE-ENGINE LAND";
    case AircraftClass::MultiEngineLand:
      return "MULTI-ENGINE LAND";
    case AircraftClass::Helicopter:
      return "HELICOPTER";
  }
  return "";
}

const MakeModel* MakeModelList::ofAircraft(const CrewTables& tables, std::string_view aircraftId,
                                           std::string& why) {
  why.clear();
  const std::string* aircraft = tables.aircraftRecord(aircraftId);
  if (!aircraft) {
    why = "Aircraft " + trimBlanks(aircraftId) + " is not in the aircraft table: its legs are left out";
    return nullptr;
  }
  const std::string code = aircraftField(*aircraft, aircraft_field::kPerformance);
  if (auto it = byCode_.find(code); it != byCode_.end()) return &entries_[it->second];
  // A code already known to be missing skips the search, but the call still sets the reason below.
  const std::string* type = unknown_.count(code) ? nullptr : tables.typeByCode(code);
  if (!type) {
    why = "Aircraft " + trimBlanks(aircraftId) + ": its type code \"" + trimBlanks(code) +
          "\" is not in the aircraft types table: its legs are left out";
    unknown_.insert(code);
    return nullptr;
  }
  // The size before the append is the new entry's index, 0 for the first type. Pointers returned
  // earlier stay valid, because appending to a deque does not move its elements.
  byCode_.emplace(code, entries_.size());
  entries_.push_back(MakeModel{code, typeField(*type, atypes_field::kDescription),
                               typeField(*type, atypes_field::kEngines),
                               typeField(*type, atypes_field::kCategory)});
  return &entries_.back();
}

}  // namespace tavo::crew
