// The airport table: AIRPORTS.DAT (80-byte records in order of city name),
// its key index AIRPORTS.IDX on the airport code and the change log
// AIRPORTS.CHG. A code of fewer than four letters also finds the airport
// stored under the same code with a "K" in front (ATL finds KATL).
#pragma once

#include <cstdint>
#include <string>

#include "tables/table.h"

namespace tavo {

// The fields of an airport record.
namespace airport_field {
constexpr int kCode = 1;       // bytes 1-4, key field
constexpr int kCity = 2;       // bytes 5-28, sort field
constexpr int kLatitude = 3;   // bytes 29-36, "N 3950.1"
constexpr int kLongitude = 4;  // bytes 37-44, "W 8852.1"
constexpr int kElevation = 5;  // bytes 45-49, feet
constexpr int kRunway = 6;     // bytes 50-54, feet
constexpr int kTimeZone = 7;   // bytes 55-57
constexpr int kVariance = 8;   // bytes 58-61
constexpr int kRemainder = 9;  // bytes 62-80, byte 80 the status byte
}  // namespace airport_field

// Opens AIRPORTS.DAT in slot (shared), with the prompts of the running program
// (slot.crewProgram), and loads the key list (index file under indexFileNumber).
void APOPEN(TableAccess& access, TableSlot& slot, int fileNumber, int indexFileNumber);

// Finds an airport by code; answers its record number (0 when not found) and
// leaves in code the form under which it was found.
int32_t APFIND(TableAccess& access, TableSlot& slot, std::string& code);

// Index upkeep after the editor wrote (mode 3 added) or removed record r.
void APPUT(TableAccess& access, TableSlot& slot, int mode, int32_t r);
void APDROP(TableAccess& access, TableSlot& slot, int32_t r);

// Installs APPUT and APDROP as the slot's after-write and after-delete hooks
// and the key list as its key check.
void installAirportHooks(TableSlot& slot);

// With the running program's state (see the end of table.h).
void APOPEN(Context& ctx, TableSlot& slot, int fileNumber, int indexFileNumber);
int32_t APFIND(Context& ctx, TableSlot& slot, std::string& code);
void APPUT(Context& ctx, TableSlot& slot, int mode, int32_t r);
void APDROP(Context& ctx, TableSlot& slot, int32_t r);

}  // namespace tavo
