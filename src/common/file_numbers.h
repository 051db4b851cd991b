// The file numbers the programs open their files on, in one list.
//
// A file number names at most one open file, and opening a number that is in
// use closes the file that had it, silently (FileTable::open, and OPENFILE
// through it). Two files that can be open at the same time must therefore
// never share a number. A number here is shared only by files that are never
// open together: each is closed by the routine that opened it before the next
// routine opens its own. A new file (the crew program keeps many open at
// once) takes a number that is not in this list, and is added to it.
//
// Debug builds check it: expectFileNumberFree, called before the programs'
// OPENFILE calls, stops on a number that is still open.
#pragma once

#include <cassert>

#include "common/file_table.h"

namespace tavo::file_number {

// Opened, read and closed in turn at start-up: COMPANY, BCLOCK.SYS,
// NETPRINT.SYS and the printer codes file "PRTCODES." + digit. System Control
// keeps COMPANY open on it while its screen is shown.
constexpr int kSettings = 1;
// A reference table while one screen uses it: AIRPORTS.DAT on the airport
// database, great circle and weight limitation screens; AIRCRAFT.DAT as the
// takeoff screens' aircraft look-up. No two of these screens are open at once.
constexpr int kTable = 1;
// AIRPORTS.IDX beside the airport table, while the index is read or written.
constexpr int kTableIndex = 2;
// AIRCRAFT.DAT on the aircraft database screen.
constexpr int kAircraftDatabase = 9;
// TAVO.HLP, the help library: open for the whole run.
constexpr int kHelpLibrary = 14;
// PRAPFL.DAT, read by the report layouts.
constexpr int kResults = 15;
// FORM1.SEQ and FORM2.SEQ, written by the report layouts.
constexpr int kScreenReport = 16;
constexpr int kPrinterReport = 17;
// The report review: the report shown on the screen, its line buffer
// (BUFFER.TMP), the report printed or copied, the user's report file, and the
// printer (also its printer codes file, read before printing).
constexpr int kReviewScreenFile = 121;
constexpr int kReviewBuffer = 122;
constexpr int kReviewPrintFile = 123;
constexpr int kReviewOutputFile = 124;
constexpr int kReviewPrinter = 125;
// The key file of /RECORD and /PLAY (DEMO.DMO or the named file): open for
// the whole run.
constexpr int kKeyFile = 252;
// The printer port of line printing, opened for every line.
constexpr int kLinePrinter = 254;
// TAVOUSER, the workstation call records.
constexpr int kUserCalls = 255;

}  // namespace tavo::file_number

namespace tavo {

// A programming error caught in debug builds: opening a file on a number that
// another file still holds would close that file behind its owner's back.
inline void expectFileNumberFree(const FileTable& files, int number) {
  assert(!files.isOpen(number) && "a file is opened on a number that is already open");
  (void)files;
  (void)number;
}

}  // namespace tavo
