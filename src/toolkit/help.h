// The help library and screen files: HELPINIT and LOADSCREEN.
//
// The help library (TAVO.HLP) is a file of 16-byte records: record 1 holds
// the entry count N in bytes 13-16, records 2 ... N+1 the directory (a
// 12-character upper-case screen name and the 1-based byte position of its
// word stream in the same file); its layout is toolkit/help_layout.h.
// HELPINIT reads the directory and leaves the file open for the run;
// LOADSCREEN paints a named screen from the library, or from a screen file of
// that name when the library does not hold it.
//
// HelpLibrary keeps the open file number, the directory, and the run-wide
// flag of the missing-help warning (shown at most once per run).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

struct Context;

struct HelpLibrary {
  int fileNumber = 0;  // 0: no library open
  std::string fileName;
  std::vector<std::string> names;  // 12 characters each
  std::vector<int32_t> positions;  // 1-based byte positions
  // A negative file number given to HELPINIT: screen files are looked for
  // before the directory.
  bool filesFirst = false;
  bool warningShown = false;
};

// Opens the help library under the file number (negative: its absolute
// value, and screen files before the directory). A missing library gives the
// missing-help warning and leaves the directory empty.
void HELPINIT(Context& ctx, std::string_view fileName, int fileNumber);

// Paints the named screen (any letter case; a NUL ends the name). A screen
// that cannot be found leaves the screen as it was (with the warning, the
// first time in a run). Answers true when a screen was painted.
bool LOADSCREEN(Context& ctx, std::string_view name);

// The missing-help warning box for a name, once per run.
void missingHelpWarning(Context& ctx, std::string_view name);

}  // namespace tavo
