#include "crew/admin_times.h"

#include <signal.h>

#include <algorithm>
#include <cmath>

#include "common/dates.h"
#include "common/file_table.h"
#include "crew/crew_record.h"
#include "crew/report_lines.h"
#include "platform/text.h"
#include "tables/record_file.h"

namespace tavo::crew {

namespace {

using namespace adm_layout;

// Holds the signals that end the program while a block is written.
class SignalHold {
 public:
  SignalHold() {
    sigset_t held;
    sigemptyset(&held);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, s);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalHold() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t previous_;
};

// The header's day number: blanks, then digits, then nothing else; 0 when
// the bytes are not that.
int32_t headerBase(std::string_view header) {
  if (header.size() != static_cast<size_t>(kHeaderLength)) return 0;
  size_t i = header.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  int32_t value = 0;
  for (; i < header.size(); ++i) {
    if (header[i] < '0' || header[i] > '9') return 0;
    value = value * 10 + (header[i] - '0');
  }
  return value;
}

void readHeader(FileTable& files, AdminFile& adm) {
  int64_t length = files.length(adm.fileNumber);
  std::string header(static_cast<size_t>(kHeaderLength), ' ');
  size_t got = length > 0 ? files.readAt(adm.fileNumber, 0, header.data(), header.size()) : 0;
  adm.base = got == header.size() ? headerBase(header) : 0;
  adm.problem = adm.base > 0 ? "" : adm.name + " is damaged: its first 5 bytes are not a day number";
}

// The bytes of the file from 1-based position `from` (which may lie before
// the file or run past its end): header bytes and bytes outside the file
// are blanks.
std::string bytesAt(FileTable& files, int fileNumber, int64_t from, size_t count, int64_t length) {
  std::string out(count, ' ');
  int64_t lo = std::max<int64_t>(from, kHeaderLength + 1);
  int64_t hi = std::min<int64_t>(from + static_cast<int64_t>(count) - 1, length);
  if (lo <= hi) files.readAt(fileNumber, lo - 1, out.data() + (lo - from), static_cast<size_t>(hi - lo + 1));
  return out;
}

// Digits with at most one ":" or "." among them: what the hours entry
// stores. Anything else in a cell is not a time.
bool isHoursText(std::string_view t) {
  int separators = 0, digits = 0;
  for (char c : t) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == ':' || c == '.') {
      ++separators;
    } else {
      return false;
    }
  }
  return digits > 0 && separators <= 1;
}

std::string dayText(int32_t day) {
  CalendarDate d = JUL2DAT(day);
  return DAT2STR(d.year, d.month, d.day, false);
}

}  // namespace

int64_t adminCellPosition(int32_t base, int32_t day) {
  return 5 * (static_cast<int64_t>(day) - base) + 5;
}

int32_t gridStartDay(int year, int month) {
  double first = DAT2JUL(month, 1, year);
  std::string name;
  return static_cast<int32_t>(first) - DOW(first, name);
}

std::string adminMonthProblem(int year, int month) {
  if (year * 100 + month < 198701)
    return " You must enter a date after the year 1986." + std::string(37, ' ');
  return {};
}

AdminFile OPENADM(FileTable& files, int fileNumber, std::string_view crewId, bool shared) {
  AdminFile adm;
  adm.fileNumber = fileNumber;
  files.close(fileNumber);
  adm.name = adminTimesFileName(crewId, adm.problem);
  if (adm.name.empty()) return adm;
  files.open(fileNumber, adm.name, FileMode::Binary, 1, shared ? Share::Shared : Share::Exclusive);
  adm.opened = true;
  if (files.length(fileNumber) == 0) {
    // The header goes in under the write lock, so that two workstations
    // opening a new file at once write it once.
    TableWriteLock lock(files.path(fileNumber));
    if (files.length(fileNumber) == 0) {
      SignalHold hold;
      files.writeAt(fileNumber, 0, kAdminHeader.data(), kAdminHeader.size());
      adm.created = true;
    }
  }
  readHeader(files, adm);
  return adm;
}

std::array<std::string, kBlockDays> READADM(FileTable& files, const AdminFile& adm, int32_t gridStart) {
  std::array<std::string, kBlockDays> cells;
  cells.fill(std::string(kCellWidth, ' '));
  if (!adm.opened || adm.base <= 0) return cells;
  int64_t p = adminCellPosition(adm.base, gridStart);
  int64_t length = files.length(adm.fileNumber);
  std::string block = bytesAt(files, adm.fileNumber, p, kBlockLength, length);
  const std::string blanks(kCellWidth, ' ');
  for (int k = 0; k < kBlockDays; ++k) {
    std::string cell = block.substr(static_cast<size_t>(k * kCellWidth), kCellWidth);
    if (cell < blanks) cell = blanks;
    cells[static_cast<size_t>(k)] = cell;
  }
  return cells;
}

AdminWrite WRITEADM(FileTable& files, const AdminFile& adm, int32_t gridStart,
                    const std::array<std::string, kBlockDays>& cells) {
  AdminWrite result;
  if (!adm.opened || adm.base <= 0) {
    result.problem = adm.problem.empty() ? "The administrative times file is not open" : adm.problem;
    return result;
  }
  const int64_t p = adminCellPosition(adm.base, gridStart);
  std::string block;
  for (int k = 0; k < kBlockDays; ++k) {
    std::string cell = cells[static_cast<size_t>(k)].substr(0, kCellWidth);
    cell.resize(kCellWidth, ' ');
    int64_t at = p + k * kCellWidth;
    int64_t kept = at + kCellWidth - 1 - kHeaderLength;  // the cell's bytes after the header
    if (kept < kCellWidth) {
      std::string t = trimBlanks(cell);
      if (kept <= 0 || static_cast<int64_t>(t.size()) > kept) {
        if (!t.empty()) result.notStored.push_back(k + 1);
        cell = std::string(kCellWidth, ' ');
      } else {
        // The base day: its text left in the bytes after the header.
        t.resize(static_cast<size_t>(kept), ' ');
        cell = std::string(static_cast<size_t>(kCellWidth - kept), ' ') + t;
      }
    }
    block += cell;
  }
  // Only the bytes after the header are written.
  int64_t from = std::max<int64_t>(p, kHeaderLength + 1);
  int64_t to = p + kBlockLength - 1;
  if (from > to) {
    result.written = true;
    return result;
  }
  TableWriteLock lock(files.path(adm.fileNumber));
  SignalHold hold;
  int64_t length = files.length(adm.fileNumber);
  if (p > length) {
    // Grown with blanks from the file's end, measured inside the lock.
    std::string blanks(static_cast<size_t>(p - length + kGrowthBlanks), ' ');
    files.writeAt(adm.fileNumber, length, blanks.data(), blanks.size());
  }
  files.writeAt(adm.fileNumber, from - 1, block.data() + (from - p), static_cast<size_t>(to - from + 1));
  result.written = true;
  return result;
}

int32_t ADMINHOURS(FileTable& files, int fileNumber, std::string_view crewId, int32_t first, bool firstOpen,
                   int32_t last, bool lastOpen, std::vector<std::string>& notes) {
  std::string problem;
  std::string name = adminTimesFileName(crewId, problem);
  if (name.empty()) {
    notes.push_back(problem + ": its administrative hours are not read");
    return 0;
  }
  if (!FileTable::exists(name)) {
    notes.push_back("No administrative times file " + name + ": its administrative hours count as 0");
    return 0;
  }
  AdminFile adm;
  adm.fileNumber = fileNumber;
  adm.name = name;
  files.open(fileNumber, name, FileMode::Binary, 1, Share::Shared);
  adm.opened = true;
  int64_t length = files.length(fileNumber);
  int32_t sum = 0;
  if (length > 0) {
    readHeader(files, adm);
    if (adm.base <= 0) {
      notes.push_back(adm.problem + "; its administrative hours count as 0");
      files.close(fileNumber);
      return 0;
    }
    if (firstOpen) first = adm.base;
    // The last cell of the file, for an open end.
    if (lastOpen) last = adm.base + static_cast<int32_t>((length - kHeaderLength) / kCellWidth);
    first = std::max(first, adm.base);
    if (last >= first) {
      int64_t from = adminCellPosition(adm.base, first);
      int64_t count = static_cast<int64_t>(last - first + 1) * kCellWidth;
      // Cells past the end of the file are empty: only the part inside is read.
      int64_t inside = std::clamp<int64_t>(length - from + 1, 0, count);
      std::string cells = bytesAt(files, fileNumber, from, static_cast<size_t>(inside), length);
      cells.resize((cells.size() + kCellWidth - 1) / kCellWidth * kCellWidth, ' ');
      for (size_t k = 0; k + kCellWidth <= cells.size(); k += kCellWidth) {
        std::string t = trimBlanks(std::string_view(cells).substr(k, kCellWidth));
        if (t.empty()) continue;
        LongTimeEntry e = isHoursText(t) ? ADDLTIME(t) : LongTimeEntry{};
        if (e.status < 0) {
          std::string shown;
          for (char c : t) shown += (static_cast<unsigned char>(c) < ' ' ? '?' : c);
          notes.push_back(name + ": the cell of " + dayText(first + static_cast<int32_t>(k / kCellWidth)) +
                          " holds \"" + shown + "\", not hours; left out");
          continue;
        }
        sum += e.minutes;
      }
    }
  }
  files.close(fileNumber);
  return sum;
}

}  // namespace tavo::crew
