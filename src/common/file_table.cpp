#include "common/file_table.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos_path.h"

namespace tavo {

int errorForErrno(int err) {
  using namespace file_error;
  switch (err) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    // The user may not open the file (its mode, a read-only disk): the
    // permission question, as for a file another workstation holds.
    case EACCES:
    case EPERM:
    case EROFS:
      return kPermissionDenied;
    case EISDIR:
    case EBADF:
    case ELOOP:
      return kPathFileAccess;
    case EWOULDBLOCK:
      return kPermissionDenied;
    case ENAMETOOLONG:
    case EINVAL:
      return kBadFileName;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EIO:
      return kDiskMedia;
    case EXDEV:
      return kRenameAcrossDisks;
    case ENXIO:
    case ENODEV:
      return kDeviceUnavailable;
    case ENOTSUP:
      return kFeatureUnavailable;
    case EBUSY:
    case ETXTBSY:
      return kPermissionDenied;
    default:
      return kDeviceIo;
  }
}

int dosErrorCode(int err) {
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:
      return 5;
    case EBADF:
      return 6;
    case EXDEV:
      return 17;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 39;
    case EWOULDBLOCK:
    case EBUSY:
      return 32;
    case EIO:
      return 29;
    default:
      return 31;  // general failure
  }
}

FileError::FileError(int code_, int sysErrno_, std::string name_, int fileNumber_)
    : std::runtime_error("file error " + std::to_string(code_) + " on " + name_ +
                         (sysErrno_ ? std::string(": ") + std::strerror(sysErrno_) : std::string())),
      code(code_),
      sysErrno(sysErrno_),
      name(std::move(name_)),
      fileNumber(fileNumber_) {}

// One locked file (device and inode) of this table. The lock is held on a
// duplicate descriptor, so it lasts while any entry of the table still has
// the file open, whichever of them closes first.
struct FileTable::Lock {
  dev_t dev = 0;
  ino_t ino = 0;
  int fd = -1;
  bool exclusive = false;
  ~Lock() {
    if (fd >= 0) ::close(fd);
  }
};

struct FileTable::Entry {
  FileMode mode = FileMode::Random;
  std::string name;  // as the program gave it
  std::string path;  // resolved
  int fd = -1;
  int recordLength = 128;
  int printer = 0;  // 1-4 when the entry is a printer port
  bool endPrintoutOnClose = true;
  std::shared_ptr<Lock> lock;
  // Sequential input: bytes read ahead and the file position after them.
  std::string in;
  size_t inPos = 0;
  int64_t readPos = 0;
  bool inEnd = false;
  // Sequential output not yet written.
  std::string out;
};

namespace {

ssize_t preadAll(int fd, void* data, size_t size, int64_t pos) {
  size_t done = 0;
  while (done < size) {
    ssize_t r = ::pread(fd, static_cast<char*>(data) + done, size - done, pos + static_cast<int64_t>(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(done);
}

bool pwriteAll(int fd, const void* data, size_t size, int64_t pos) {
  size_t done = 0;
  while (done < size) {
    ssize_t w =
        ::pwrite(fd, static_cast<const char*>(data) + done, size - done, pos + static_cast<int64_t>(done));
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

bool writeAllFd(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

constexpr size_t kOutputFlush = 16384;
constexpr size_t kInputChunk = 65536;

}  // namespace

FileTable::FileTable() : entries_(kMaxFileNumber + 1) {}

FileTable::~FileTable() {
  try {
    closeAll();
  } catch (const FileError&) {
    // Closing at the end of the run cannot report anything any more.
  }
}

FileTable::Entry& FileTable::entry(int number) {
  if (number < 1 || number > kMaxFileNumber || !entries_[number])
    throw FileError(file_error::kBadFileNumber, 0, "#" + std::to_string(number), number);
  return *entries_[number];
}

const FileTable::Entry& FileTable::entry(int number) const {
  return const_cast<FileTable*>(this)->entry(number);
}

bool FileTable::isOpen(int number) const {
  return number >= 1 && number <= kMaxFileNumber && entries_[number] != nullptr;
}
FileMode FileTable::mode(int number) const {
  return entry(number).mode;
}
int FileTable::recordLength(int number) const {
  return entry(number).recordLength;
}
const std::string& FileTable::path(int number) const {
  return entry(number).path;
}

PrinterPort& FileTable::printerPort(int lpt) {
  assert(lpt >= 1 && lpt <= 4);
  auto& p = printers_[lpt - 1];
  if (!p) p = std::make_unique<PrinterPort>();
  return *p;
}

void FileTable::keepPrintoutOpen(int number) {
  if (isOpen(number)) entries_[number]->endPrintoutOnClose = false;
}

void FileTable::endPrintout(int lpt) {
  int err = printerPort(lpt).endPrintout();
  if (err != 0) throw FileError(file_error::kDeviceFault, err, "LPT" + std::to_string(lpt), 0);
}

void FileTable::acquireLock(Entry& e, Share share) {
  struct stat st;
  if (::fstat(e.fd, &st) != 0) throw FileError(errorForErrno(errno), errno, e.name, 0);
  bool exclusive = share == Share::Exclusive;
  for (auto it = locks_.begin(); it != locks_.end();) {
    if (it->use_count() == 1) {  // held only by this list: no entry uses it any more
      it = locks_.erase(it);
      continue;
    }
    std::shared_ptr<Lock>& l = *it;
    if (l->dev == st.st_dev && l->ino == st.st_ino) {
      if (exclusive && !l->exclusive) {
        if (::flock(l->fd, LOCK_EX | LOCK_NB) != 0) {
          int err = errno;
          ::flock(l->fd, LOCK_SH | LOCK_NB);  // a failed conversion may have dropped the shared lock
          throw FileError(errorForErrno(err), err, e.name, 0);
        }
        l->exclusive = true;
      }
      e.lock = l;
      return;
    }
    ++it;
  }
  if (::flock(e.fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    int err = errno;
    // File systems without flock: open without sharing control, as DOS did
    // without its sharing support.
    if (err == ENOLCK || err == ENOTSUP) return;
    throw FileError(errorForErrno(err), err, e.name, 0);
  }
  auto l = std::make_shared<Lock>();
  l->dev = st.st_dev;
  l->ino = st.st_ino;
  l->fd = ::fcntl(e.fd, F_DUPFD_CLOEXEC, 0);
  l->exclusive = exclusive;
  if (l->fd < 0) {
    int err = errno;
    ::flock(e.fd, LOCK_UN);
    throw FileError(errorForErrno(err), err, e.name, 0);
  }
  e.lock = l;
  locks_.push_back(l);
}

void FileTable::releaseLock(Entry& e) {
  e.lock.reset();
  // A lock that no entry uses any more is dropped, which unlocks the file.
  std::erase_if(locks_, [](const std::shared_ptr<Lock>& l) { return l.use_count() == 1; });
}

void FileTable::open(int number, std::string_view name, FileMode mode, int recordLength, Share share) {
  if (number < 1 || number > kMaxFileNumber)
    throw FileError(file_error::kBadFileNumber, 0, std::string(name), number);
  if (mode == FileMode::Random && (recordLength < 1 || recordLength > 32767))
    throw FileError(file_error::kBadFileMode, 0, std::string(name), number);
  close(number);

  auto e = std::make_unique<Entry>();
  e->mode = mode;
  e->name = std::string(name);
  e->recordLength = recordLength;

  DeviceName dev = parseDeviceName(name);
  if (dev.number != 0) {
    if (!dev.isPrinter || (mode != FileMode::Output && mode != FileMode::Append))
      throw FileError(file_error::kDeviceUnavailable, 0, e->name, number);
    // Opening a printer port always succeeds: a destination that cannot
    // print shows when a line is sent, where the printing routines offer
    // "Check Printer!" and a retry.
    e->printer = dev.number;
    e->path = e->name;
    entries_[number] = std::move(e);
    return;
  }

  e->path = resolveDosName(name);
  if (e->path.empty()) throw FileError(file_error::kBadFileName, 0, e->name, number);
  // O_NONBLOCK so that a FIFO or a device under the name cannot hold the
  // open for ever; only regular files are taken (below).
  int flags = O_CLOEXEC | O_NONBLOCK;
  switch (mode) {
    case FileMode::Random:
    case FileMode::Binary:
      flags |= O_RDWR | O_CREAT;
      break;
    case FileMode::Input:
      flags |= O_RDONLY;
      break;
    case FileMode::Output:
    case FileMode::Append:
      flags |= O_WRONLY | O_CREAT;
      break;
  }
  int fd = ::open(e->path.c_str(), flags, 0666);
  // A record file the user may only read is opened for reading, as the
  // system's random opens fall back to read access; writing to it then fails.
  if (fd < 0 && (errno == EACCES || errno == EROFS) && (mode == FileMode::Random || mode == FileMode::Binary))
    fd = ::open(e->path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    int err = errno;
    // Path not found when the folder part does not exist.
    int code = errorForErrno(err);
    // A FIFO without a reader, a socket: not a file the programs can use.
    struct stat there;
    if (::stat(e->path.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) code = file_error::kPathFileAccess;
    if (err == ENOENT) {
      size_t slash = e->path.rfind('/');
      if (slash != std::string::npos && slash > 0) {
        struct stat st;
        if (::stat(e->path.substr(0, slash).c_str(), &st) != 0) code = file_error::kPathNotFound;
      }
    }
    throw FileError(code, err, e->name, number);
  }
  e->fd = fd;
  // A folder, a FIFO or a device under a data file's name is no file the
  // programs can read or write: refused as an invalid path, which the
  // opener reports with its retry question (a FIFO would otherwise block a
  // read for ever or fail it as a device error).
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
    ::close(fd);
    throw FileError(file_error::kPathFileAccess, err, e->name, number);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  bool shared = share == Share::Shared && mode != FileMode::Output && mode != FileMode::Append;
  try {
    acquireLock(*e, shared ? Share::Shared : Share::Exclusive);
  } catch (FileError& err) {
    ::close(fd);
    err.fileNumber = number;
    throw;
  }
  // Emptied only once the lock is held, so that a file in use elsewhere is
  // never cut short by an open that is then refused.
  if (mode == FileMode::Output && ::ftruncate(fd, 0) != 0) {
    int err = errno;
    ::close(fd);
    releaseLock(*e);
    throw FileError(errorForErrno(err), err, e->name, number);
  }
  entries_[number] = std::move(e);
}

void FileTable::flushOutput(Entry& e) {
  if (e.out.empty()) return;
  if (e.printer != 0) {
    int err = printerPort(e.printer).write(e.out);
    if (err != 0) throw FileError(file_error::kDeviceFault, err, e.name, 0);
  } else {
    int flags = ::fcntl(e.fd, F_GETFL);
    if (!(flags & O_APPEND)) ::lseek(e.fd, 0, SEEK_END);
    if (!writeAllFd(e.fd, e.out.data(), e.out.size()))
      throw FileError(errorForErrno(errno), errno, e.name, 0);
  }
  e.out.clear();
}

void FileTable::close(int number) {
  if (!isOpen(number)) return;
  std::unique_ptr<Entry> e = std::move(entries_[number]);
  int failure = 0, failureErrno = 0;
  try {
    flushOutput(*e);
  } catch (const FileError& err) {
    failure = err.code;
    failureErrno = err.sysErrno;
  }
  if (e->fd >= 0 && ::close(e->fd) != 0 && failure == 0) {
    failure = errorForErrno(errno);
    failureErrno = errno;
  }
  releaseLock(*e);
  if (failure == 0 && e->printer != 0 && e->endPrintoutOnClose) {
    int err = printerPort(e->printer).endPrintout();
    if (err != 0) {
      failure = file_error::kDeviceFault;
      failureErrno = err;
    }
  }
  if (failure != 0) throw FileError(failure, failureErrno, e->name, number);
}

void FileTable::closeAll() {
  int firstFailure = 0;
  FileError saved(0, 0, "", 0);
  for (int n = 1; n <= kMaxFileNumber; ++n) {
    try {
      close(n);
    } catch (const FileError& err) {
      if (!firstFailure) {
        firstFailure = err.code;
        saved = err;
      }
    }
  }
  if (firstFailure) throw saved;
}

void FileTable::getRecord(int number, int32_t record, uint8_t* buffer) {
  Entry& e = entry(number);
  if (e.mode != FileMode::Random) throw FileError(file_error::kBadFileMode, 0, e.name, number);
  if (record < 1) throw FileError(file_error::kBadRecordNumber, 0, e.name, number);
  int64_t pos = static_cast<int64_t>(record - 1) * e.recordLength;
  ssize_t got = preadAll(e.fd, buffer, static_cast<size_t>(e.recordLength), pos);
  if (got < 0) throw FileError(errorForErrno(errno), errno, e.name, number);
  std::memset(buffer + got, 0, static_cast<size_t>(e.recordLength - got));
}

std::vector<uint8_t> FileTable::getRecord(int number, int32_t record) {
  std::vector<uint8_t> buf(static_cast<size_t>(recordLength(number)));
  getRecord(number, record, buf.data());
  return buf;
}

void FileTable::putRecord(int number, int32_t record, const uint8_t* buffer) {
  Entry& e = entry(number);
  if (e.mode != FileMode::Random) throw FileError(file_error::kBadFileMode, 0, e.name, number);
  if (record < 1) throw FileError(file_error::kBadRecordNumber, 0, e.name, number);
  int64_t pos = static_cast<int64_t>(record - 1) * e.recordLength;
  if (!pwriteAll(e.fd, buffer, static_cast<size_t>(e.recordLength), pos))
    throw FileError(errorForErrno(errno), errno, e.name, number);
}

RecordMapping::RecordMapping(RecordMapping&& other) noexcept : data_(other.data_), size_(other.size_) {
  other.data_ = nullptr;
  other.size_ = 0;
}

RecordMapping& RecordMapping::operator=(RecordMapping&& other) noexcept {
  if (this != &other) {
    if (data_) ::munmap(data_, size_);
    data_ = other.data_;
    size_ = other.size_;
    other.data_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

RecordMapping::~RecordMapping() {
  if (data_) ::munmap(data_, size_);
}

RecordMapping FileTable::mapRecords(int number, size_t size) {
  Entry& e = entry(number);
  if (e.mode != FileMode::Random || e.fd < 0 || size == 0) return {};
  struct stat st;
  if (::fstat(e.fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) < size) return {};
  // A write through the mapping that needs a new disk block and finds none
  // (a file system that copies on write, a file with holes) cannot be
  // reported as a file error: it stops the program. So the file is mapped
  // only while the disk has room for all of its mapped bytes once more.
  struct statvfs fs;
  if (::fstatvfs(e.fd, &fs) != 0 || static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize < size) return {};
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, e.fd, 0);
  if (p == MAP_FAILED) return {};
  return RecordMapping(static_cast<uint8_t*>(p), size);
}

int32_t FileTable::recordCount(int number) {
  int64_t len = length(number);
  int rl = recordLength(number);
  return static_cast<int32_t>((len + rl - 1) / rl);
}

int64_t FileTable::length(int number) {
  Entry& e = entry(number);
  if (e.printer != 0) return 0;
  struct stat st;
  if (::fstat(e.fd, &st) != 0) throw FileError(errorForErrno(errno), errno, e.name, number);
  return static_cast<int64_t>(st.st_size) + static_cast<int64_t>(e.out.size());
}

void FileTable::fillInput(Entry& e) {
  if (e.inEnd) return;
  if (e.inPos > 0) {
    e.in.erase(0, e.inPos);
    e.inPos = 0;
  }
  size_t old = e.in.size();
  e.in.resize(old + kInputChunk);
  ssize_t got = preadAll(e.fd, e.in.data() + old, kInputChunk, e.readPos);
  if (got < 0) {
    e.in.resize(old);
    throw FileError(errorForErrno(errno), errno, e.name, 0);
  }
  e.in.resize(old + static_cast<size_t>(got));
  e.readPos += got;
  if (got == 0) e.inEnd = true;
  // Character 26 marks the end of a text file.
  size_t eof = e.in.find('\x1a', old);
  if (eof != std::string::npos) {
    e.in.resize(eof);
    e.inEnd = true;
  }
}

bool FileTable::atEnd(int number) {
  Entry& e = entry(number);
  if (e.mode != FileMode::Input) throw FileError(file_error::kBadFileMode, 0, e.name, number);
  if (e.inPos >= e.in.size()) fillInput(e);
  return e.inPos >= e.in.size() && e.inEnd;
}

bool FileTable::lineInput(int number, std::string& line) {
  Entry& e = entry(number);
  if (e.mode != FileMode::Input) throw FileError(file_error::kBadFileMode, 0, e.name, number);
  line.clear();
  if (atEnd(number)) return false;
  for (;;) {
    size_t end = e.in.find_first_of("\r\n", e.inPos);
    if (end == std::string::npos) {
      if (e.inEnd) {
        line.append(e.in, e.inPos, std::string::npos);
        e.inPos = e.in.size();
        return true;
      }
      fillInput(e);
      continue;
    }
    // A CR at the end of the bytes read so far may be followed by its LF.
    if (e.in[end] == '\r' && end + 1 == e.in.size() && !e.inEnd) {
      fillInput(e);
      continue;
    }
    line.append(e.in, e.inPos, end - e.inPos);
    e.inPos = end + 1;
    if (e.in[end] == '\r' && e.inPos < e.in.size() && e.in[e.inPos] == '\n') ++e.inPos;
    return true;
  }
}

void FileTable::print(int number, std::string_view text, bool newline) {
  Entry& e = entry(number);
  if (e.mode != FileMode::Output && e.mode != FileMode::Append)
    throw FileError(file_error::kBadFileMode, 0, e.name, number);
  e.out.append(text);
  if (newline) e.out.append("\r\n");
  // Printer output goes out line by line, so that a failing printer shows at
  // the line that failed.
  if (e.printer != 0 || e.out.size() >= kOutputFlush) {
    try {
      flushOutput(e);
    } catch (FileError& err) {
      if (e.printer != 0) e.out.clear();  // the caller retries the whole line
      err.fileNumber = number;
      throw;
    }
  }
}

size_t FileTable::readAt(int number, int64_t position, void* data, size_t size) {
  Entry& e = entry(number);
  if (e.fd < 0 || e.mode == FileMode::Output || e.mode == FileMode::Append || e.mode == FileMode::Input)
    throw FileError(file_error::kBadFileMode, 0, e.name, number);
  ssize_t got = preadAll(e.fd, data, size, position);
  if (got < 0) throw FileError(errorForErrno(errno), errno, e.name, number);
  return static_cast<size_t>(got);
}

void FileTable::writeAt(int number, int64_t position, const void* data, size_t size) {
  Entry& e = entry(number);
  if (e.fd < 0 || e.mode == FileMode::Output || e.mode == FileMode::Append || e.mode == FileMode::Input)
    throw FileError(file_error::kBadFileMode, 0, e.name, number);
  if (!pwriteAll(e.fd, data, size, position)) throw FileError(errorForErrno(errno), errno, e.name, number);
}

void FileTable::remove(std::string_view name) {
  std::string p = resolveDosName(name);
  if (::unlink(p.c_str()) != 0) throw FileError(errorForErrno(errno), errno, std::string(name), 0);
}

void FileTable::rename(std::string_view from, std::string_view to) {
  std::string a = resolveDosName(from);
  std::string b = resolveDosName(to);
  struct stat st;
  if (::stat(b.c_str(), &st) == 0)  // DOS refuses to rename onto an existing file
    throw FileError(file_error::kFileAlreadyExists, EEXIST, std::string(to), 0);
  if (::rename(a.c_str(), b.c_str()) != 0) throw FileError(errorForErrno(errno), errno, std::string(from), 0);
}

bool FileTable::exists(std::string_view name) {
  struct stat st;
  return ::stat(resolveDosName(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t FileTable::fileLength(std::string_view name) {
  struct stat st;
  if (::stat(resolveDosName(name).c_str(), &st) != 0) return -1;
  return st.st_size;
}

}  // namespace tavo
