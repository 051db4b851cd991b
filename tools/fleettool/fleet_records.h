// Records of the demo data set written from readable sources: the aircraft
// file AIRCRAFT.DAT (200-byte records in order of registration) from a list
// of aircraft, and the settings file COMPANY (80-byte records; record 1
// general settings, record 3 flight analysis settings, records up to 15
// present) from a settings object, the crewmember table CREW.DAT with its
// index CREW.IDX, and the aircraft type table ATYPES.DAT, all from JSON.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"

namespace tavo::fleet {

// The bytes of AIRCRAFT.DAT for the JSON source ("aircraft": [...]), sorted
// by registration and followed by one empty record. Returns "" and sets
// `error` (naming the aircraft and the member) on the first fault: a missing
// registration, a text or number too wide for its field, a duplicate
// registration, a letter outside the field's choices.
std::string aircraftFile(const std::string& json, std::string& error);

// The bytes of COMPANY for the JSON source. Returns "" with `error` set on a
// fault.
std::string companyFile(const std::string& json, std::string& error);

// The crewmember table from the JSON source ("crewmembers": [...]): 600-byte
// records in order of name, each followed in the index by its 3-character
// ID; both files end with an empty slot. Hours are "h:mm" texts, dates
// month/day/year ("6/30/91"), stored as the crew screens keep them. Returns
// false with `error` set on a fault.
bool crewFiles(const std::string& json, std::string& data, std::string& index, std::string& error);

// The member-times files of the crewmembers in the same source (each
// crewmember's "memberTimes" list: type, instrument, pic, total, description):
// file name (the ID + "TYP2.DAT") and its 70-byte records, one per aircraft
// type. Crewmembers without member times get no file.
bool memberTimesFiles(const std::string& json, std::vector<std::pair<std::string, std::string>>& files,
                      std::string& error);

// The aircraft type table from the JSON source ("types": [...]): 100-byte
// records in order of description.
std::string aircraftTypesFile(const std::string& json, std::string& error);

// The administrative-times files of the crewmembers in the same source (each
// crewmember's "adminTimes" list: {date or daysAgo, hours}): file name (the
// ID + ".adm") and bytes as the admin times screen leaves them, the header
// and the 42-day blocks of the months that hold hours. Crewmembers without
// admin times get no file.
bool adminTimesFiles(const std::string& json, std::vector<std::pair<std::string, std::string>>& files,
                     std::string& error, const CalendarDate& today = {});

// The aircraft log files from the JSON source ("logs": [{aircraft,
// logsheets: [{date or daysAgo, number, crew: [...], legs: [...]}]}]): for
// each aircraft its file name (the ID + ".DAT") and bytes: 175-byte records,
// logsheets in date order (by the full year: 1999 before 2000), each a
// header record followed by its leg records, written in the form whose legs
// carry a credit mask (crew/aircraft_log.h). "daysAgo" counts back from
// `today`, so that the demo logs always hold the last weeks. Returns false
// with `error` set on a fault.
bool logFiles(const std::string& json, std::vector<std::pair<std::string, std::string>>& files,
              std::string& error, const CalendarDate& today = {});

}  // namespace tavo::fleet
