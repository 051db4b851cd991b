// DOS-style file names on a Linux file system.
//
// The programs spell file names as DOS did ("COMPANY", "AIRPORTS.DAT",
// "C:\DATA\X.DAT", "PRTCODES."). Here a name is resolved in the working
// directory, component by component and case-insensitively: an existing file
// or folder of any case is used; a component that does not exist keeps the
// spelling the program gave it, so a new file is created under that name.
// Drive letters are dropped (the data always live on the one fixed disk) and
// backslashes separate folders. A trailing dot with nothing after it, as in
// "PRTCODES.", means "no extension" as it did on DOS.
//
// Also here: the 8.3 shortening of over-long names, DOS wildcard matching for
// find first/next, and the printer and serial device names (LPT1-LPT4,
// COM1-COM4, PRN) that never name a disk file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// upperAscii, which the name rules use, is one of the text helpers.
#include "platform/text.h"

namespace tavo {

// The path on this system for a DOS-style name, resolved case-insensitively
// against what exists (relative names from the working directory).
std::string resolveDosName(std::string_view dosName);

// Shortens a name longer than 8 characters the way OPENFILE does: the folder
// part (up to the last backslash) stays; in the rest a dot after position 8
// keeps the first 8 characters plus the dot and what follows it, and without a
// dot the first 8 characters are kept. Names of 8 characters or fewer, and
// names whose dot stands within the first 8 characters of the file part, stay.
std::string shortenDosName(std::string_view name);

// True when a DOS wildcard pattern (* and ?, with the 8.3 rule that "*" stops
// at the dot and "*.*" matches every name) matches the name, ignoring case.
bool dosWildcardMatch(std::string_view pattern, std::string_view name);

// Names (as stored, not upper-cased) in the folder of the pattern whose file
// part matches it; the folder part of the pattern is resolved like a file name.
// Sorted by name so that find first/next is repeatable. Only regular files.
std::vector<std::string> findDosFiles(std::string_view pattern);

// The printer or serial port a name stands for: "LPT1".."LPT4" (also "LPT1:",
// any case, and "PRN" for LPT1) give 1-4 with isPrinter true; "COM1".."COM4"
// likewise with isPrinter false. Anything else gives number 0.
struct DeviceName {
  int number = 0;
  bool isPrinter = false;
};
DeviceName parseDeviceName(std::string_view name);

// True when a text can stand as one file name inside the data folder: not
// empty, no folder separator ("/" or "\\"), no ".." and no control
// character. Every field that becomes a file name (a registration, a
// performance code, a crewmember ID, a key file name) is held to this, so that
// no name typed or stored reaches outside the folder. Leading and trailing
// blanks are the caller's to trim first.
bool isPlainFileName(std::string_view name);

}  // namespace tavo
