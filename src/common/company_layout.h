// The layout of the shared settings file COMPANY: 80-byte records, record
// numbers from 1. The two programs use records 1, 3, 11, 14 and 15 and leave
// the others alone. The start-up configuration (common/config.h) reads them,
// the flight program's "System Control" screen writes the company name and
// record 3, and the fleet tool builds the demo company's file.
//
// Bytes that a record's description leaves unused have no field here. An
// empty record reads as blanks or as characters 0 or 26, which every reader
// of a field takes as "never saved".
#pragma once

#include "common/record_layout.h"

namespace tavo::company {

constexpr int kRecordLength = 80;

// Record 1: general settings.
namespace general {
constexpr int kRecord = 1;
constexpr RecordField companyName{1, 50};        // taken (trimmed) unless byte 1 is character 0 or 26
constexpr RecordField deviceMap{60, 8};          // LPT1-LPT4, COM1-COM4: "D" the default device
constexpr RecordField securityMode{68, 1};       // "S": security sign-on required
constexpr RecordField networkMode{69, 1};        // "N": network installation
constexpr RecordField logAirportChanges{70, 1};  // "Y": airport changes go to the change file
constexpr RecordField fieldMarkLeft{77, 1};      // character left of every entry field
constexpr RecordField fieldMarkRight{78, 1};     // character right of every entry field
constexpr RecordField fieldAttr{79, 1};          // attribute of entry fields, as a character code
constexpr RecordField dateStyle{80, 1};          // "E": day-month dates
}  // namespace general
static_assert(layoutFits({general::companyName, general::deviceMap, general::securityMode,
                          general::networkMode, general::logAirportChanges, general::fieldMarkLeft,
                          general::fieldMarkRight, general::fieldAttr, general::dateStyle},
                         kRecordLength));

// Record 3: the flight program's settings. When byte 1 is character 0 or
// 26 the mileage additions take their defaults.
namespace flight {
constexpr int kRecord = 3;
constexpr RecordField addMilesShort{1, 3};  // miles added to trips of 250 NM or less, as text
constexpr RecordField addMilesLong{4, 3};   // miles added to longer trips, as text
constexpr RecordField winds50{7, 1};        // "Y": 50% probability winds
constexpr RecordField tempUnit{9, 1};       // "C" Celsius, else Fahrenheit
constexpr RecordField defaultPower{10, 1};  // default cruise power setting "1" to "3"
constexpr RecordField rest{11, 70};         // blanks, written so on every save
}  // namespace flight
static_assert(layoutFits({flight::addMilesShort, flight::addMilesLong, flight::winds50, flight::tempUnit,
                          flight::defaultPower, flight::rest},
                         kRecordLength));

// Record 11: modem dialling, both texts as they stand.
namespace dialing {
constexpr int kRecord = 11;
constexpr RecordField dialPrefix{1, 30};   // sent ahead of every telephone number
constexpr RecordField dialSuffix{31, 30};  // sent after every telephone number
}  // namespace dialing
static_assert(layoutFits({dialing::dialPrefix, dialing::dialSuffix}, kRecordLength));

// Record 14: the number format, read only when byte 1 is character 255.
namespace number_format {
constexpr int kRecord = 14;
constexpr uint8_t kFilledMark = 255;
constexpr RecordField filled{1, 1};           // kFilledMark when the record is filled
constexpr RecordField negateDecimals{76, 1};  // "N": the decimals count is stored negated
constexpr RecordField decimals{77, 1};        // one digit 0 ... 5
constexpr RecordField decimalPoint{78, 1};    // a blank gives "."
constexpr RecordField currencySymbol{79, 2};  // trimmed; two blanks give "$"
}  // namespace number_format
static_assert(layoutFits({number_format::filled, number_format::negateDecimals, number_format::decimals,
                          number_format::decimalPoint, number_format::currencySymbol},
                         kRecordLength));

// Record 15: network printing.
namespace printing {
constexpr int kRecord = 15;
constexpr RecordField networkPrint{80, 1};  // "Y": network printing on
}  // namespace printing
static_assert(layoutFits({printing::networkPrint}, kRecordLength));

// A record is read only when the file holds it: when the file's length
// divided by the record length exceeds the record number less one.
constexpr bool holdsRecord(double recordsInFile, int record) {
  return recordsInFile > record - 1;
}

}  // namespace tavo::company
