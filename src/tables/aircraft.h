// The aircraft table: AIRCRAFT.DAT, 200-byte records in order of registration,
// without a key index. The flight program's pick list shows every aircraft:
// its height is the number of records at opening.
#pragma once

#include "tables/table.h"

namespace tavo {

namespace aircraft_field {
constexpr int kRegistration = 1;  // bytes 1-8, key and sort field
constexpr int kType = 2;          // bytes 9-23
constexpr int kPerformance = 3;   // bytes 24-31, base name of the performance data file
constexpr int kSeats = 4;         // bytes 32-33
constexpr int kOperatingWeight = 5;
constexpr int kRampWeight = 6;
constexpr int kTakeoffWeight = 7;
constexpr int kZeroFuelWeight = 8;
constexpr int kFuelCapacity = 9;
constexpr int kFuelReserves = 10;
constexpr int kLandingWeight = 11;      // bytes 70-75
constexpr int kField12 = 12;            // bytes 76-77
constexpr int kField13 = 13;            // bytes 78-82
constexpr int kField14 = 14;            // byte 83, "Y" or "N"
constexpr int kFuelUnit = 15;           // byte 84
constexpr int kChargeMethod = 16;       // byte 85
constexpr int kChargeApplication = 17;  // byte 86
constexpr int kField18 = 18;            // bytes 87-91
constexpr int kRemainder = 19;          // bytes 92-200, byte 200 the status byte
}  // namespace aircraft_field

// Opens AIRCRAFT.DAT in slot (shared) with the flight program's values; the
// list height becomes the number of records.
void ACOPEN(TableAccess& access, TableSlot& slot, int fileNumber);

// With the running program's state (see the end of table.h).
void ACOPEN(Context& ctx, TableSlot& slot, int fileNumber);

}  // namespace tavo
