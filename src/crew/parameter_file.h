// The parameter files through which the programs of the suite hand a menu
// choice to each other: TAVOCREW.PRM (read by the crew program at its start),
// TAVOFLOG.PRM and TAVOREPT.PRM (written by it for the recordkeeping and the
// operational reports programs). A record file of 80-byte records in the
// data folder; only record 1 is used.
//
// Record 1:
//   bytes 1-4   the selection code (100 x menu + item, -1 for Esc on the menu
//               bar) as decimal text, left-aligned and blank-padded: 301 is
//               "301 ", -1 is "-1  "
//   bytes 5-80  not read; written as blanks in a new file, kept as they are
//               in a file that is already there
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/record_layout.h"

namespace tavo {

struct Context;

namespace parameter_file {
constexpr int kRecordLength = 80;
constexpr int kRecord = 1;
constexpr RecordField selectionCode{1, 4};
}  // namespace parameter_file
static_assert(layoutFits({parameter_file::selectionCode}, parameter_file::kRecordLength));

// The file name of a program's parameter file: "TAVOFLOG" gives "TAVOFLOG.PRM".
std::string parameterFileName(std::string_view programName);

// The selection a parameter file's record 1 hands over: the numeric value of
// bytes 1-4 rounded to the nearest integer when it is above 0 and below 700;
// nothing otherwise (a blank, empty, binary or out-of-range code). A record
// shorter than 4 bytes counts its missing bytes as zero bytes.
std::optional<int> handedSelection(std::span<const uint8_t> record);

// Bytes 1-4 for a selection code: its decimal text without blanks,
// left-aligned in 4 characters ("301 ", "-1  ").
std::string selectionCodeText(int code);

// Reads record 1 of the program's parameter file and deletes the file, so
// that a code runs only once (file number fileNumber, opened through
// OPENFILE): the record's bytes, zero bytes where the file held none or
// is absent.
std::vector<uint8_t> takeParameterRecord(Context& ctx, std::string_view programName, int fileNumber);

// The selection TAVOCREW.PRM hands over, if any; the file is deleted.
std::optional<int> takePendingSelection(Context& ctx, int fileNumber);

// Writes the code into bytes 1-4 of record 1 of the program's parameter file
// (opened through OPENFILE as file fileNumber, created when absent) and
// closes it.
void writeParameterFile(Context& ctx, std::string_view programName, int code, int fileNumber);

}  // namespace tavo
