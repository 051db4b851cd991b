// The table of open files by file number (1-255), with the file semantics the
// programs rely on:
//  - a file number names at most one open file; opening a number that is in
//    use closes it first; every file is closed by the routine that opened it;
//  - record files: fixed record length, records numbered from 1, read and
//    written into byte buffers; a record past the end of the file, or the
//    missing bytes of a short last record, read as zero bytes;
//  - sequential files: text lines ending in CR LF (a lone LF also ends a line
//    on input, and character 26 ends the file), opened for input, output (the
//    file emptied) or append;
//  - binary access at byte positions;
//  - file length, delete, rename, find first/next (dos_path.h).
// Names are DOS-style and resolved by resolveDosName(). Sharing: an unshared
// open takes an exclusive advisory lock, a shared open a shared one, so that
// another process (workstation) opening the file in a conflicting way gets
// "permission denied". Opens within this table never conflict with each other.
// The printer names LPT1-LPT4 (and PRN) opened for output write to the
// printer ports' print destinations, which the table also keeps. Closing a
// printer ends the printout (a spooler job is sent), unless the opener asked
// to keep it going (line printing opens the port for every line).
//
// Failures throw FileError, carrying the run-time error number of the system
// (53 file not found, 70 permission denied, ...), which the recovery handler of
// OPENFILE and the fatal-error screen work with.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/work_buffer.h"
#include "platform/print_destination.h"

namespace tavo {

// Run-time error numbers of file statements.
namespace file_error {
constexpr int kDeviceTimeout = 24;
constexpr int kDeviceFault = 25;
constexpr int kOutOfPaper = 27;
constexpr int kBadFileNumber = 52;
constexpr int kFileNotFound = 53;
constexpr int kBadFileMode = 54;
constexpr int kDeviceIo = 57;
constexpr int kFileAlreadyExists = 58;
constexpr int kDiskFull = 61;
constexpr int kInputPastEnd = 62;
constexpr int kBadRecordNumber = 63;
constexpr int kBadFileName = 64;
constexpr int kTooManyFiles = 67;
constexpr int kDeviceUnavailable = 68;
constexpr int kPermissionDenied = 70;
constexpr int kDiskNotReady = 71;
constexpr int kDiskMedia = 72;
constexpr int kFeatureUnavailable = 73;
constexpr int kRenameAcrossDisks = 74;
constexpr int kPathFileAccess = 75;
constexpr int kPathNotFound = 76;
}  // namespace file_error

// The run-time error number for an errno of a disk operation.
int errorForErrno(int err);
// The DOS error code (2 file not found, 3 path not found, 5 access denied, ...)
// for an errno, as COPYFILE reports it.
int dosErrorCode(int err);

class FileError : public std::runtime_error {
 public:
  FileError(int code, int sysErrno, std::string name, int fileNumber);
  int code;          // run-time error number (file_error)
  int sysErrno;      // errno behind it, 0 when none
  std::string name;  // the file name as the program gave it
  int fileNumber;    // 0 when no file number is involved
};

enum class FileMode { Random, Input, Output, Append, Binary };

// A writable shared mapping of the first bytes of an open record file. What is
// written through it is in the file at once, as with putRecord, so a program
// stopped at any moment leaves the file as far as it had written it; the
// mapping ends with the object (the file may be closed before). Empty when the
// file is shorter than asked, read-only, cannot be mapped, or the disk lacks
// room for as many bytes again (then a write could not be reported).
class RecordMapping {
 public:
  RecordMapping() = default;
  RecordMapping(uint8_t* data, size_t size) : data_(data), size_(size) {}
  RecordMapping(RecordMapping&& other) noexcept;
  RecordMapping& operator=(RecordMapping&& other) noexcept;
  RecordMapping(const RecordMapping&) = delete;
  RecordMapping& operator=(const RecordMapping&) = delete;
  ~RecordMapping();
  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return data_ == nullptr; }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};
enum class Share { Exclusive, Shared };

class FileTable {
 public:
  static constexpr int kMaxFileNumber = 255;

  FileTable();
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // Opening. Random and Binary create a missing file; Input needs the file;
  // Output empties or creates it; Append creates it or adds to its end.
  // Output and Append are never shared. Throws FileError.
  void open(int number, std::string_view name, FileMode mode, int recordLength = 128,
            Share share = Share::Exclusive);
  // Closing a number that is not open does nothing.
  void close(int number);
  void closeAll();
  bool isOpen(int number) const;
  FileMode mode(int number) const;
  int recordLength(int number) const;
  // The path on this system of an open file.
  const std::string& path(int number) const;

  // Record files (mode Random). buffer holds recordLength bytes.
  void getRecord(int number, int32_t record, uint8_t* buffer);
  std::vector<uint8_t> getRecord(int number, int32_t record);
  void putRecord(int number, int32_t record, const uint8_t* buffer);
  // The first size bytes of a record file, mapped for reading and writing in
  // place (the disk sort); empty when that cannot be done.
  RecordMapping mapRecords(int number, size_t size);
  // Records in the file, a short last record counted.
  int32_t recordCount(int number);

  // Sequential files.
  // Reads one line without its line end; false at the end of the file.
  bool lineInput(int number, std::string& line);
  bool atEnd(int number);
  // Writes text, followed by CR LF when newline is true.
  void print(int number, std::string_view text, bool newline = true);

  // Binary access at a 0-based byte position (any mode but Input/Output/Append).
  size_t readAt(int number, int64_t position, void* data, size_t size);
  void writeAt(int number, int64_t position, const void* data, size_t size);

  // Length in bytes of an open file (pending output included).
  int64_t length(int number);

  // Operations on names (DOS-style). Throw FileError.
  static void remove(std::string_view name);
  static void rename(std::string_view from, std::string_view to);
  static bool exists(std::string_view name);
  static int64_t fileLength(std::string_view name);  // -1 when missing

  // Printer ports 1-4: their destinations, and the end of a printout (a
  // spooler job is sent). endPrintout throws FileError on a failing destination.
  PrinterPort& printerPort(int lpt);
  // For an open printer: closing it does not end the printout; endPrintout()
  // does. No effect on other files.
  void keepPrintoutOpen(int number);
  void endPrintout(int lpt);

  // The program's one work buffer (WORKBUFFER), shared by record moves, file
  // copy and the disk sort.
  WorkBuffer& workBuffer() { return workBuffer_; }

 private:
  struct Entry;
  struct Lock;
  Entry& entry(int number);
  const Entry& entry(int number) const;
  void flushOutput(Entry& e);
  void fillInput(Entry& e);
  void releaseLock(Entry& e);
  void acquireLock(Entry& e, Share share);

  std::vector<std::unique_ptr<Entry>> entries_;  // index = file number
  std::vector<std::shared_ptr<Lock>> locks_;     // one per locked file of this table
  std::array<std::unique_ptr<PrinterPort>, 4> printers_;
  WorkBuffer workBuffer_;
};

}  // namespace tavo
