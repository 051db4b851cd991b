// The administrative-times file of a crewmember: ID + ".adm", a plain byte
// stream holding the crewmember's administrative (non-flying) hours day by
// day, from 1 January 1987 on.
//
// Layout: bytes 1-5 are the header, the base day number as decimal text
// right-aligned (" 2559", 1 January 1987, in every file the suite creates);
// the cell of day number D is the 5 bytes from position 5 x (D - base) + 5,
// hours text (decimal hours or hours:minutes) or blanks. Cells are read and
// written as 42-day blocks (210 bytes) starting on a Sunday, the grid of one
// month on the screen; the file grows with blanks as later months are
// written. A new file holds only the header.
//
// The base day's cell starts on the header's last byte. Header bytes are
// never part of a cell: the base day's cell is its 4 bytes after the header
// (a header byte reads as a blank there, so " 2559" followed by blanks is an
// empty 1 January 1987, not 9 minutes), and days before the base day have no
// cell at all (they read blank and are not stored). Files of the other
// programs of the suite, which share that header, read the same way.
//
// A header that is not a day number (a file shorter than 5 bytes, or other
// text there) marks a damaged file: its cells are not read as times and
// nothing is written into it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "crew/record_fields.h"

namespace tavo {
class FileTable;
}

namespace tavo::crew {

namespace adm_layout {
constexpr RecordField base{1, 5};  // base day number, right-aligned decimal text
constexpr int kHeaderLength = 5;
constexpr int kCellWidth = 5;
constexpr int kBlockDays = 42;
constexpr int kBlockLength = kBlockDays * kCellWidth;  // 210
constexpr int32_t kBaseDay = 2559;                     // 1 January 1987
// The blanks appended beyond a block written past the end of the file.
constexpr int kGrowthBlanks = 500;
}  // namespace adm_layout

// The header of a new file: the base day as the suite writes it.
inline constexpr std::string_view kAdminHeader = " 2559";

// 1-based byte position of day number `day`'s cell in a file of that base.
int64_t adminCellPosition(int32_t base, int32_t day);

// The day number of the first cell of a month's grid: the Sunday on or
// before the 1st of the month (year with four digits).
int32_t gridStartDay(int year, int month);

// The message for a month the file cannot hold (before January 1987), or ""
// when the month can be shown and stored. Year with four digits.
std::string adminMonthProblem(int year, int month);

// An open administrative-times file.
struct AdminFile {
  int fileNumber = 0;
  bool opened = false;   // false: the ID cannot name a file (see problem)
  bool created = false;  // the file was empty (or new) and got its header now: "NEW FILE"
  int32_t base = 0;      // the header's day number; 0 when the file is damaged
  std::string name;      // the file name (ID + ".adm")
  std::string problem;   // why the file cannot be read or written, "" when it can
};

// OPENADM: closes fileNumber and opens the crewmember's file in byte mode
// through the file table (shared when `shared`, as on a network). A missing
// or empty file gets its header. An ID that cannot name a file opens
// nothing (opened false, with the reason).
AdminFile OPENADM(FileTable& files, int fileNumber, std::string_view crewId, bool shared);

// The 42 cells of the block from gridStart (a Sunday's day number), each 5
// characters: blanks for cells before the base day, beyond the end of the
// file, in a damaged file, and for a cell whose text sorts below five blanks
// (a part cell, or one holding control characters).
std::array<std::string, adm_layout::kBlockDays> READADM(FileTable& files, const AdminFile& adm,
                                                        int32_t gridStart);

// What WRITEADM did.
struct AdminWrite {
  bool written = false;
  std::string problem;         // why nothing was written
  std::vector<int> notStored;  // cells (1-42) whose text could not be kept (before the base day, or
                               // more than 4 characters on the base day)
};

// WRITEADM: writes the 42 texts (each padded or cut to 5 characters) as the
// block at gridStart. A block beyond the end of the file first grows the file
// by blanks up to the block's position plus 500. The write is made under an
// exclusive lock on the file, so two workstations saving months of the same
// crewmember both land, and with the ending signals held.
AdminWrite WRITEADM(FileTable& files, const AdminFile& adm, int32_t gridStart,
                    const std::array<std::string, adm_layout::kBlockDays>& cells);

// ADMINHOURS: the crewmember's administrative minutes from day number
// `first` to `last` (both included; none when last < first). firstOpen and
// lastOpen stand for a blank start or end date: from the base day, to the
// last cell of the file. The file is opened shared as fileNumber and closed;
// a missing file is not created. Cells that are not hours (text other than
// digits with one ":" or ".") are left out with a note; a missing or damaged
// file gives 0 with a note.
int32_t ADMINHOURS(FileTable& files, int fileNumber, std::string_view crewId, int32_t first, bool firstOpen,
                   int32_t last, bool lastOpen, std::vector<std::string>& notes);

}  // namespace tavo::crew
