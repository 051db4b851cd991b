#include "common/opener.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <vector>

#include "common/numbers.h"
#include "common/work_buffer.h"
#include "platform/dos_path.h"

namespace tavo {

namespace {

using Row = std::array<Cell, kScreenCols>;

Row saveRow(const TextScreen& s, int row) {
  Row r;
  for (int c = 1; c <= kScreenCols; ++c) r[c - 1] = s.at(row, c);
  return r;
}

void restoreRow(TextScreen& s, int row, const Row& r) {
  for (int c = 1; c <= kScreenCols; ++c) s.at(row, c) = r[c - 1];
}

std::string padTo80(std::string text) {
  if (text.size() < 80) text.append(80 - text.size(), ' ');
  return text;
}

void clearScreen(TextScreen& s) {
  for (Cell& c : s.cells) c = Cell{' ', 0x07};
  s.cursorRow = 1;
  s.cursorCol = 1;
}

void showCursor(PromptIo& io) {
  TextScreen& s = io.screen();
  bool mono = io.monochrome();
  s.cursorStart = mono ? 12 : 6;
  s.cursorEnd = mono ? 13 : 7;
}

void hideCursor(TextScreen& s) {
  s.cursorStart = 14;
  s.cursorEnd = 0;
}

// Clears the screen, leaves the lines on it and ends the program with them
// as the farewell text.
[[noreturn]] void endWithLines(PromptIo& io, const std::vector<std::string>& lines) {
  TextScreen& s = io.screen();
  clearScreen(s);
  std::string farewell;
  int row = 1;
  for (const std::string& l : lines) {
    writeAt(s, row++, 1, 0x07, l);
    farewell += l + "\n";
  }
  s.cursorRow = row;
  io.present();
  throw ProgramEnd(1, farewell);
}

// What the recovery handler keeps about the open under way.
struct OpenState {
  explicit OpenState(OpenContext& oc_) : oc(oc_) {}
  OpenContext& oc;
  std::string mode;
  int fileNumber = 0;
  int units = 0;
  int tens = 0;
  bool noSharing = false;
  std::string fullName;
};

enum class Recovery { Retry, Ignore };

// The message of a file error the user may retry, or empty when the error
// goes to the fatal-error screen.
std::string retryMessage(int code, const std::string& fullName) {
  using namespace file_error;
  switch (code) {
    case kFileNotFound:
      return "CANNOT FIND " + fullName + " FOR OPEN ON DISK DRIVE ";
    case kDeviceIo:
      return "DEVICE I/O ERROR" + fullName;
    case kDeviceUnavailable:
      return "DEVICE UNAVAILABLE " + fullName;
    case kPermissionDenied:
      return "ACCESS PERMISSION DENIED FOR OPENING " + fullName;
    case kDiskNotReady:
      return "DISK DRIVE IS NOT READY FOR OPENING " + fullName;
    case kDiskMedia:
      return "DISK MEDIA ERROR WHILE OPENING " + fullName;
    case kRenameAcrossDisks:
      return "RENAME ERROR";
    case kPathFileAccess:
      return "INVALID PATH/FILENAME " + fullName;
    case kPathNotFound:
      return "PATH NOT FOUND " + fullName;
    default:
      return {};
  }
}

Recovery recover(OpenState& st, const FileError& e, bool deleting) {
  using namespace file_error;
  Config& config = st.oc.config;
  PromptIo& io = st.oc.io;
  int code = e.code;

  // A printer port named without its colon is tried once more with it; the
  // port keeps the colon for the rest of the run.
  bool deviceLike = code == kDeviceIo || code == kDeviceUnavailable || code == kDiskNotReady ||
                    code == kPathFileAccess || code == kPathNotFound;
  if (deviceLike && st.fullName == config.printerPort && config.printerPort.find(':') == std::string::npos) {
    config.printerPort += ":";
    st.fullName = config.printerPort;
    return Recovery::Retry;
  }
  // Deleting a file that is not there is no error.
  if (code == kFileNotFound && deleting) return Recovery::Ignore;
  // No sharing on this system: open without it, without a word.
  if (code == kFeatureUnavailable && !st.noSharing) {
    st.noSharing = true;
    return Recovery::Retry;
  }

  std::string message = retryMessage(code, st.fullName);
  if (message.empty()) FATALERROR(io, code, st.fullName, st.fileNumber);

  TextScreen& s = io.screen();
  Row saved = saveRow(s, 25);
  writeAt(s, 25, 1, 0x4F, padTo80(message));
  writeAt(s, 25, 65, 0x0E, "RE-TRY (Y/N)?");
  showCursor(io);
  char answer = INCHAR(io, 25, 79, "YN");
  if (answer == 'Y') {
    restoreRow(s, 25, saved);
    return Recovery::Retry;
  }
  // A file the user may not open is no file in use elsewhere: the program
  // ends saying what is wrong with it.
  if (code == kPermissionDenied && (e.sysErrno == EACCES || e.sysErrno == EPERM || e.sysErrno == EROFS))
    endWithLines(io, {"ACCESS PERMISSION DENIED FOR OPENING " + st.fullName});
  if (code == kPermissionDenied)
    endWithLines(io, {"This Program or File is in use elsewhere...Try Again Later"});
  if (code == kPathFileAccess || code == kPathNotFound)
    endWithLines(
        io, {"Check your CONFIG.SYS file.", config.crewProgram ? "TAVO requires BUFFERS=20 and Files=20"
                                                               : "TAVO requires BUFFERS=20 and Files=255"});
  FATALERROR(io, code, st.fullName, st.fileNumber);
}

// Runs one file step of OPENFILE under the recovery handler: retried as long
// as the handler says so.
template <class Step>
void guarded(OpenState& st, bool deleting, Step&& step) {
  for (;;) {
    try {
      step();
      return;
    } catch (const FileError& e) {
      if (recover(st, e, deleting) == Recovery::Ignore) return;
    }
  }
}

Share shareOf(const OpenState& st) {
  return st.noSharing ? Share::Exclusive : Share::Shared;
}

void openInMode(OpenState& st) {
  FileTable& files = st.oc.files;
  guarded(st, false, [&] {
    if (st.mode == "I")
      files.open(st.fileNumber, st.fullName, FileMode::Input, 128, shareOf(st));
    else if (st.mode == "O")
      files.open(st.fileNumber, st.fullName, FileMode::Output);
    else if (st.mode == "A")
      files.open(st.fileNumber, st.fullName, FileMode::Append);
    else
      throw FileError(file_error::kBadFileMode, 0, st.fullName, st.fileNumber);
  });
}

void closeNumber(OpenState& st) {
  guarded(st, false, [&] { st.oc.files.close(st.fileNumber); });
}

// The check opened the file random; a file asked for input or output is
// opened again in its own mode.
void reopenInMode(OpenState& st) {
  if (st.mode == "R") return;
  closeNumber(st);
  openInMode(st);
}

}  // namespace

void OPENFILE(OpenContext& oc, std::string_view modeIn, int fileNumber, std::string& name, int recordLength,
              int kind, std::string& driveStatus) {
  FileTable& files = oc.files;
  Config& config = oc.config;
  PromptIo& io = oc.io;

  OpenState st{oc};
  st.fileNumber = fileNumber;
  st.mode = upperAscii(modeIn);
  st.units = kind % 10;
  st.tens = kind / 10;
  st.noSharing = st.units != 4 && (st.units < 3 || config.networkMode.empty());

  // The data always live on the fixed disk: no drive letter is added. The
  // 8.3 shortening is for DOS names; a name with a "/" is a path of this
  // system, which the shortening would turn into another file's name.
  if (name.find('/') == std::string::npos) name = shortenDosName(name);
  st.fullName = name;
  driveStatus = "@";

  if (config.hasSwitch("TESTNET")) {
    std::string trace = st.fullName + " " + std::to_string(st.units) + " " + std::to_string(st.tens) + " " +
                        st.mode + " " + std::to_string(fileNumber) + "\r\n";
    files.printerPort(printerNumber(config.printerPort)).write(trace);
  }

  const int checkLength = recordLength >= 1 ? recordLength : 1;
  for (;;) {
    closeNumber(st);
    if ((st.tens == 2 || st.tens == 3) && st.mode != "I")
      guarded(st, true, [&] { FileTable::remove(st.fullName); });
    if (st.tens == 3) return;
    if (st.mode != "R" && (st.tens == 0 || st.tens == 2)) {
      openInMode(st);
      return;
    }

    bool existedBefore = FileTable::exists(st.fullName);
    guarded(st, false,
            [&] { files.open(fileNumber, st.fullName, FileMode::Random, checkLength, shareOf(st)); });
    if (st.tens != 1 && st.tens != 4) return;  // mode "R" with tens 0 or 2, and kinds no program uses

    uint8_t byte1 = 0;
    int64_t length = 0;
    guarded(st, false, [&] {
      std::vector<uint8_t> rec = files.getRecord(fileNumber, 1);
      byte1 = rec[0];
      length = files.length(fileNumber);
    });
    // A file holds data when it has any bytes; its first byte alone (which
    // may be 0 in a record or key file) does not decide it.
    bool hasData = byte1 != 0 || length > 0;

    if (st.tens == 1) {
      if (hasData) {
        reopenInMode(st);
        return;
      }
      TextScreen& s = io.screen();
      Row saved = saveRow(s, 25);
      writeAt(s, 25, 1, 0x4F, "CANNOT FIND FILE " + st.fullName + " FOR OPEN");
      if (driveStatus == "@") writeAt(s, 25, 41, 0x4F, "ON DEFAULT DRIVE");
      io.errorBeep();
      closeNumber(st);
      // Only the empty file that the check itself created is removed.
      if (!existedBefore) {
        try {
          FileTable::remove(st.fullName);
        } catch (const FileError&) {
        }
      }
      writeAt(s, 25, 65, 0x0E, "RE-TRY (Y/N)?");
      if (INCHAR(io, 25, 65, "YN") == 'N') throw ProgramEnd(1);
      restoreRow(s, 25, saved);
      continue;
    }

    // Ask before overwriting.
    if (!hasData) {
      reopenInMode(st);
      return;
    }
    TextScreen& s = io.screen();
    Row saved = saveRow(s, 25);
    io.errorBeep();
    writeAt(s, 25, 1, 0x4F, "FILE " + st.fullName + " ALREADY EXITS.  OVERWRITE (Y/N)?");
    char answer = INCHAR(io, 25, 47, "YN");
    restoreRow(s, 25, saved);
    if (answer == 'N') {
      driveStatus = "X";
      return;
    }
    reopenInMode(st);
    return;
  }
}

void FATALERROR(PromptIo& io, int errorNumber, std::string_view fileName, int fileNumber) {
  TextScreen& s = io.screen();
  clearScreen(s);
  io.errorBeep();
  writeAt(s, 1, 1, io.colour(8), "ERROR   ERROR   ERROR   ERROR");
  writeAt(s, 3, 1, io.colour(3), "AN ERROR HAS OCCURRED IN TAVO");
  writeAt(s, 4, 1, io.colour(10), "PLEASE CALL KORLAN SOFTWARE CUSTOMER SUPPORT.");
  writeAt(s, 5, 1, io.colour(10), "TELL THE REPRESENTATIVE AT KORLAN SOFTWARE THE");
  writeAt(s, 6, 1, io.colour(10), "FOLLOWING INFORMATION:");
  writeAt(s, 9, 1, io.colour(2), "ERROR:" + numText(errorNumber));
  writeAt(s, 10, 1, io.colour(2), "FILE: " + std::string(fileName));
  writeAt(s, 11, 1, io.colour(2), "BUFFER NUMBER:" + numText(fileNumber));
  writeAt(s, 22, 1, io.colour(10), "PRESS ANY KEY TO RETURN TO DOS");
  hideCursor(s);
  io.present();
  io.waitAnyKey();
  showCursor(io);
  s.cursorRow = 24;
  s.cursorCol = 1;
  io.present();
  throw ProgramEnd(1, "ERROR:" + numText(errorNumber) + "  FILE: " + std::string(fileName) +
                          "  BUFFER NUMBER:" + numText(fileNumber) + "\n");
}

char INCHAR(PromptIo& io, int row, int col, std::string_view allowed) {
  TextScreen& s = io.screen();
  s.cursorRow = row;
  s.cursorCol = col;
  showCursor(io);
  for (;;) {
    int k = io.getKey();
    if (k <= 0) continue;  // extended keys (and handled service keys) are ignored
    char ch = static_cast<char>(k);
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (allowed.find(ch) != std::string_view::npos) {
      if (static_cast<unsigned char>(ch) >= 33) s.at(row, col).ch = static_cast<uint8_t>(ch);
      io.present();
      return ch;
    }
    io.errorBeep();
  }
}

size_t copyBlockSize(size_t workBufferSize) {
  if (workBufferSize < 1) return 1024;
  return workBufferSize < 32000 ? workBufferSize : 32000;
}

int COPYFILE(const Config& config, WorkBuffer& workBuffer, std::string_view source,
             std::string_view destination) {
  std::string from = resolveDosName(source);
  std::string to = resolveDosName(destination);
  // In a network installation the source is shared with the other
  // workstations and the destination is theirs to use only once it is done.
  const bool network = config.networkMode == "N";
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return dosErrorCode(errno);
  if (network && ::flock(in, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(in);
    return dosErrorCode(EWOULDBLOCK);
  }
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (out < 0) {
    int err = errno;
    ::close(in);
    return dosErrorCode(err);
  }
  // A file copied onto itself would be emptied before it is read: refused
  // as access denied, with the file untouched.
  struct stat inStat, outStat;
  if (::fstat(in, &inStat) == 0 && ::fstat(out, &outStat) == 0 && inStat.st_dev == outStat.st_dev &&
      inStat.st_ino == outStat.st_ino) {
    ::close(out);
    ::close(in);
    return dosErrorCode(EACCES);
  }
  if ((network && ::flock(out, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) || ::ftruncate(out, 0) != 0) {
    int err = errno;
    ::close(out);
    ::close(in);
    return dosErrorCode(err);
  }

  size_t block = copyBlockSize(workBuffer.size());
  std::vector<uint8_t> own;
  uint8_t* buf = workBuffer.size() >= 1 ? workBuffer.data() : (own.resize(block), own.data());
  int status = 0;
  for (;;) {
    ssize_t got = ::read(in, buf, block);
    if (got < 0) {
      if (errno == EINTR) continue;
      status = dosErrorCode(errno);
      break;
    }
    if (got == 0) break;
    ssize_t done = 0;
    while (done < got) {
      ssize_t w = ::write(out, buf + done, static_cast<size_t>(got - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        status = dosErrorCode(errno);
        break;
      }
      done += w;
    }
    if (status != 0) break;
  }
  if (::close(out) != 0 && status == 0) status = dosErrorCode(errno);
  ::close(in);
  return status;
}

}  // namespace tavo
