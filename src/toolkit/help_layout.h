// The layout of the help library (TAVO.HLP): 16-byte records, record numbers
// from 1. Record 1 is the header, records 2 ... N+1 the directory, one entry
// a screen; the screens' word streams (toolkit/screen_file.h) follow anywhere
// in the same file. HELPINIT (toolkit/help.h) reads it; the screen tool
// builds it.
#pragma once

#include "common/record_layout.h"

namespace tavo::help_library {

constexpr int kRecordLength = 16;

// Record 1.
namespace header {
constexpr int kRecord = 1;
constexpr RecordField entryCount{13, 4, FieldKind::Long};  // N, the directory entries
}  // namespace header
static_assert(layoutFits({header::entryCount}, kRecordLength));

// Records 2 ... N+1. An entry whose name is all blanks is empty.
namespace entry {
constexpr int kFirstRecord = 2;
constexpr RecordField name{1, 12};                       // upper case, blank-padded ("TFSCR1.OUT  ")
constexpr RecordField position{13, 4, FieldKind::Long};  // 1-based byte position of the screen's stream
}  // namespace entry
static_assert(layoutFits({entry::name, entry::position}, kRecordLength));

}  // namespace tavo::help_library
