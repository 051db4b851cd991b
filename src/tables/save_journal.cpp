/*
 * Keeps old file bytes on disk before a save changes them and puts them back if the save does not
 * end. protect appends one checksummed entry per region and returns once it is synced, so the
 * caller must call it before writing. commit syncs the changed files and drops the journal;
 * rollBack and recoverInterruptedSave both read the entries back from disk and restore them newest
 * first. The in-memory regions serve only to skip what is already kept.
 */
#include "tables/save_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/file_table.h"

namespace tavo {

namespace {

namespace fs = std::filesystem;

constexpr char kMark[8] = {'T', 'A', 'V', 'O', 'J', 'N', 'L', 1};
constexpr char kEntryMark[4] = {'J', 'E', 'N', 'T'};

// Takes errno as it stands, so a caller that closes a descriptor first must save errno and set it
// again.
[[noreturn]] void fail(const std::string& name) {
  const int err = errno;
  throw FileError(errorForErrno(err), err, name, 0);
}

// Writer and reader share this function, so a change to either constant makes journals already on
// disk unreadable. The product wraps modulo 2^64 by design.
uint64_t fnv1a(const uint8_t* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

// Shifts put the low byte first whatever the machine's own order: 258 becomes 2, 1 and six zeros.
void putU64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint64_t getU64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// False also at the end of the file, where pread returns 0 and leaves errno alone; protect allows
// for that with EIO.
bool readAll(int fd, void* data, size_t size, int64_t pos) {
  auto* p = static_cast<uint8_t*>(data);
  while (size > 0) {
    ssize_t n = ::pread(fd, p, size, pos);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
    pos += n;
  }
  return true;
}

// A short write is continued from where it stopped, so true means that the whole size was written.
bool writeAll(int fd, const void* data, size_t size, int64_t pos) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    ssize_t n = ::pwrite(fd, p, size, pos);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
    pos += n;
  }
  return true;
}

// Works on the text of the path alone, without resolving symbolic links. "./AIRPORTS.DAT" and
// "AIRPORTS.DAT" give the same folder.
fs::path folderOf(const std::string& path) {
  return fs::absolute(fs::path(path)).lexically_normal().parent_path();
}

// Makes a file's creation or removal in a folder last through a power cut.
void syncFolder(const std::string& pathInFolder) {
  int fd = ::open(folderOf(pathInFolder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void syncFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The name an entry keeps for a file: the bare name when it is in the
// journal's folder (so that the folder may be reached by another path),
// else its absolute path.
std::string entryName(const std::string& journal, const std::string& path) {
  if (folderOf(path) == folderOf(journal)) return fs::path(path).filename().string();
  return fs::absolute(fs::path(path)).lexically_normal().string();
}

// The reverse of entryName: a bare name is looked up beside the journal as it is reached now.
std::string entryPath(const std::string& journal, const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  return (fs::path(journal).parent_path() / name).string();
}

// The bytes belong at offset; length is the size of the whole file when they were kept. bytes may
// be empty, for a region at the end of the file, and then only the length is restored.
struct Entry {
  std::string path;
  uint64_t device = 0, inode = 0;
  int64_t length = 0, offset = 0;
  std::vector<uint8_t> bytes;
};

// The complete entries of a journal, in the order they were written.
std::vector<Entry> readEntries(const std::string& journal) {
  std::vector<Entry> entries;
  int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return entries;
  struct stat st {};
  std::vector<uint8_t> data;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    data.resize(static_cast<size_t>(st.st_size));
    if (!readAll(fd, data.data(), data.size(), 0)) data.clear();
  }
  ::close(fd);
  // A journal that commit could only empty fails here too, and so yields no entries.
  if (data.size() < sizeof kMark || std::memcmp(data.data(), kMark, sizeof kMark) != 0) return entries;
  size_t pos = sizeof kMark;
  for (;;) {
    const size_t start = pos;
    // pos is captured by reference, so each call measures what is left from the current position.
    auto have = [&](size_t n) { return data.size() - pos >= n; };
    if (!have(8) || std::memcmp(data.data() + pos, kEntryMark, 4) != 0) break;
    pos += 4;
    const uint8_t* n = data.data() + pos;
    const uint32_t nameLength = n[0] | (n[1] << 8) | (n[2] << 16) | (static_cast<uint32_t>(n[3]) << 24);
    pos += 4;
    if (!have(nameLength)) break;
    Entry e;
    e.path = entryPath(journal, std::string(reinterpret_cast<const char*>(data.data() + pos), nameLength));
    pos += nameLength;
    if (!have(5 * 8)) break;
    e.device = getU64(data.data() + pos);
    e.inode = getU64(data.data() + pos + 8);
    e.length = static_cast<int64_t>(getU64(data.data() + pos + 16));
    e.offset = static_cast<int64_t>(getU64(data.data() + pos + 24));
    const uint64_t count = getU64(data.data() + pos + 32);
    pos += 5 * 8;
    // count comes from the file and may be huge; comparing it alone first keeps count + 8 from
    // wrapping round to a small number.
    if (e.length < 0 || e.offset < 0 || count > data.size() - pos || !have(count + 8)) break;
    e.bytes.assign(data.begin() + static_cast<std::ptrdiff_t>(pos),
                   data.begin() + static_cast<std::ptrdiff_t>(pos + count));
    pos += count;
    // The sum runs from the entry mark through the kept bytes, so a damaged name, offset or length
    // is caught as well.
    if (getU64(data.data() + pos) != fnv1a(data.data() + start, pos - start)) break;
    pos += 8;
    entries.push_back(std::move(e));
  }
  return entries;
}

// Writes the entries back, newest first, and syncs the files. False (and
// nothing written) when a file is missing or another file than the one kept.
bool writeBack(const std::vector<Entry>& entries) {
  // The files are checked in a pass of their own, so a mismatch in the last entry is found before
  // the first one is written.
  for (const Entry& e : entries) {
    struct stat st {};
    if (::stat(e.path.c_str(), &st) != 0) return false;
    if (static_cast<uint64_t>(st.st_dev) != e.device || static_cast<uint64_t>(st.st_ino) != e.inode)
      return false;
  }
  // Where regions overlap, the oldest bytes must land last. The same goes for lengths: if a file
  // grew from 800 to 880 bytes between two entries, it is cut to 880 first and to 800 at the end.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    int fd = ::open(it->path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) fail(it->path);
    const bool ok = writeAll(fd, it->bytes.data(), it->bytes.size(), it->offset) &&
                    ::ftruncate(fd, static_cast<off_t>(it->length)) == 0;
    if (!ok) {
      const int err = errno;
      ::close(fd);
      errno = err;
      fail(it->path);
    }
    ::fsync(fd);
    ::close(fd);
  }
  return true;
}

void removeJournal(const std::string& journal) {
  if (::unlink(journal.c_str()) != 0 && errno != ENOENT) fail(journal);
  syncFolder(journal);
}

}  // namespace

std::string journalPath(const std::string& dataPath) {
  const size_t slash = dataPath.find_last_of('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = dataPath.find_last_of('.');
  // A dot in the folder part is no extension: in "./AIRPORTS" the dot lies before the name, so the
  // result is "./AIRPORTS.JNL".
  const size_t end = dot == std::string::npos || dot < nameStart ? dataPath.size() : dot;
  return dataPath.substr(0, end) + ".JNL";
}

SaveJournal::SaveJournal(std::string dataPath)
    : dataPath_(std::move(dataPath)), path_(journalPath(dataPath_)) {}

SaveJournal::~SaveJournal() {
  if (fd_ >= 0) ::close(fd_);
}

void SaveJournal::protect(const std::string& path, int64_t offset, int64_t length) {
  offset = std::max<int64_t>(0, offset);
  for (const Region& r : regions_) {
    if (r.path != path || offset < r.offset) continue;
    // A kept region without an end covers all that starts at or after its offset; a request
    // without an end is covered only by such a region.
    if (r.end < 0 || (length >= 0 && offset + length <= r.end)) return;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(path);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    fail(path);
  }
  const int64_t size = st.st_size;
  // The region is cut to what the file holds. With 800 bytes, offset 720 and length 160 keep 80
  // bytes; offset 800 keeps none, but the entry still records the length, so that an appended
  // record can be cut off again.
  const int64_t stop = length < 0 ? size : std::min(size, offset + length);
  const size_t count = static_cast<size_t>(std::max<int64_t>(0, stop - offset));
  std::vector<uint8_t> bytes(count);
  if (count > 0 && !readAll(fd, bytes.data(), count, offset)) {
    const int err = errno ? errno : EIO;
    ::close(fd);
    errno = err;
    fail(path);
  }
  ::close(fd);

  const std::string name = entryName(path_, path);
  std::vector<uint8_t> entry(kEntryMark, kEntryMark + 4);
  const uint32_t nameLength = static_cast<uint32_t>(name.size());
  for (int i = 0; i < 4; ++i) entry.push_back(static_cast<uint8_t>(nameLength >> (8 * i)));
  entry.insert(entry.end(), name.begin(), name.end());
  putU64(entry, static_cast<uint64_t>(st.st_dev));
  putU64(entry, static_cast<uint64_t>(st.st_ino));
  putU64(entry, static_cast<uint64_t>(size));
  putU64(entry, static_cast<uint64_t>(offset));
  putU64(entry, count);
  entry.insert(entry.end(), bytes.begin(), bytes.end());
  // The sum is taken before its own eight bytes are appended, which matches what readEntries
  // checks.
  putU64(entry, fnv1a(entry.data(), entry.size()));

  // The journal file is created with the first region, so a save that protects nothing leaves no
  // file behind.
  const bool first = fd_ < 0;
  if (first) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) fail(path_);
    if (!writeAll(fd_, kMark, sizeof kMark, 0)) fail(path_);
    size_ = sizeof kMark;
  }
  // The entry must be on disk before this returns, because the caller changes the region next.
  if (!writeAll(fd_, entry.data(), entry.size(), size_) || ::fdatasync(fd_) != 0) fail(path_);
  size_ += static_cast<int64_t>(entry.size());
  if (first) syncFolder(path_);

  // Noted only after the sync; a region that failed to be written must not count as kept.
  regions_.push_back(Region{path, offset, length < 0 ? -1 : offset + length});
  if (std::find(files_.begin(), files_.end(), path) == files_.end()) files_.push_back(path);
}

void SaveJournal::commit() {
  if (fd_ < 0) return;
  // The data must reach the disk before the journal goes, or a power cut could leave a
  // half-written save with nothing to undo it.
  for (const std::string& f : files_) syncFile(f);
  regions_.clear();
  files_.clear();
  // A journal that cannot be removed is emptied, so that nobody undoes the
  // complete save it describes.
  if (::unlink(path_.c_str()) != 0 && errno != ENOENT) {
    const int err = errno;
    const bool emptied = ::ftruncate(fd_, 0) == 0 && ::fsync(fd_) == 0;
    ::close(fd_);
    fd_ = -1;
    errno = err;
    if (!emptied) fail(path_);
    return;
  }
  ::close(fd_);
  fd_ = -1;
  syncFolder(path_);
}

void SaveJournal::rollBack() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  regions_.clear();
  files_.clear();
  // If writing back throws, the next line is not reached and the journal stays for a later
  // recovery.
  writeBack(readEntries(path_));
  removeJournal(path_);
}

bool recoverInterruptedSave(const std::string& dataPath) {
  const std::string journal = journalPath(dataPath);
  struct stat st {};
  if (::stat(journal.c_str(), &st) != 0) return false;
  const std::vector<Entry> entries = readEntries(journal);
  // As in rollBack, an exception from writeBack leaves the journal in place, so the recovery can
  // be tried again.
  const bool written = !entries.empty() && writeBack(entries);
  removeJournal(journal);
  return written;
}

}  // namespace tavo
