/*
 * Keeps a text being edited as lines of one fixed length, converts it from and to file bytes, and
 * saves it only if the file is still as it was opened, unless told to overwrite. linesFromBytes
 * and bytesFromLines are the two directions of the conversion, in record or text form. The
 * fingerprint taken at opening comes back to saveEditedFile, which takes a lock, compares the file
 * with it and only then replaces the contents.
 */
#include "reports/edited_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/file_write.h"

namespace tavo {

// --- the working copy -----------------------------------------------------------

EditLines::EditLines(int length)
    : length_(length < 1 ? 1 : length), blank_(static_cast<size_t>(length_), ' ') {}

// Line numbers start at 1; a number outside the text reads as a blank line and adds nothing to it.
const std::string& EditLines::line(int k) const {
  if (k < 1 || k > count()) return blank_;
  return lines_[static_cast<size_t>(k - 1)];
}

void EditLines::put(int k, std::string_view text) {
  assert(k >= 1);
  if (k > count()) lines_.resize(static_cast<size_t>(k), blank_);
  std::string& line = lines_[static_cast<size_t>(k - 1)];
  line.assign(text.substr(0, static_cast<size_t>(length_)));
  // Every stored line keeps exactly length_ bytes; endsText's look at byte 0 and the record form
  // both depend on that.
  line.resize(static_cast<size_t>(length_), ' ');
}

void EditLines::insertBlank(int k) {
  // k = count() + 1 is allowed and appends.
  assert(k >= 1 && k <= count() + 1);
  lines_.insert(lines_.begin() + (k - 1), blank_);
}

void EditLines::remove(int k) {
  assert(k >= 1 && k <= count());
  lines_.erase(lines_.begin() + (k - 1));
}

bool EditLines::endsText(int k) const {
  if (k < 1 || k > count()) return false;
  const unsigned char first = static_cast<unsigned char>(lines_[static_cast<size_t>(k - 1)][0]);
  return first == 0 || first == 26;
}

// Only end-marked lines at the tail are dropped; one with an ordinary line after it still counts.
int EditLines::lastUsed() const {
  int last = count();
  while (last > 0 && endsText(last)) --last;
  return last;
}

// --- files and lines ---------------------------------------------------------------

namespace {

constexpr char kEndOfFileMark = 26;

EditLines linesFromRecords(std::string_view bytes, int length) {
  EditLines lines(length);
  const size_t width = static_cast<size_t>(lines.length());
  int k = 0;
  // put pads a short last record: 200 bytes at length 80 give three lines, the third with 40 bytes
  // and 40 blanks.
  for (size_t from = 0; from < bytes.size(); from += width) lines.put(++k, bytes.substr(from, width));
  return lines;
}

// End marks at the very end are stripped first, so blankedBytes counts only those inside the text,
// along with zero bytes.
EditLines linesFromText(std::string_view bytes, int length, TextLoadNotes& notes) {
  EditLines lines(length);
  const size_t width = static_cast<size_t>(lines.length());
  while (!bytes.empty() && bytes.back() == kEndOfFileMark) bytes.remove_suffix(1);
  int k = 0;
  std::string text;
  size_t from = 0;
  while (from < bytes.size()) {
    size_t end = bytes.find('\n', from);
    // next is fixed before end steps back over a CR, so the following line starts after the LF
    // either way.
    const size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    if (end > from && bytes[end - 1] == '\r') --end;  // CR LF
    text.assign(bytes.substr(from, end - from));
    for (char& c : text)
      if (c == '\0' || c == kEndOfFileMark) {
        c = ' ';
        ++notes.blankedBytes;
      }
    if (text.size() > width) ++notes.cutLines;
    size_t piece = 0;
    // The body runs at least once, so an empty line still yields a blank one; 200 characters at
    // width 80 become three lines but count once in cutLines.
    do {
      lines.put(++k, std::string_view(text).substr(piece, width));
      piece += width;
    } while (piece < text.size());
    from = next;
  }
  return lines;
}

}  // namespace

EditLines linesFromBytes(std::string_view bytes, int length, LineForm form, TextLoadNotes* notes) {
  if (form == LineForm::Records) return linesFromRecords(bytes, length);
  TextLoadNotes ignored;
  return linesFromText(bytes, length, notes ? *notes : ignored);
}

std::string bytesFromLines(const EditLines& lines, LineForm form) {
  std::string bytes;
  if (form == LineForm::Records) {
    bytes.reserve(lines.lines().size() * static_cast<size_t>(lines.length()));
    for (const std::string& line : lines.lines()) bytes += line;
    return bytes;
  }
  for (const std::string& line : lines.lines()) {
    // Trailing blanks are padding here and are not written; an all-blank line becomes a bare CR
    // LF.
    const size_t last = line.find_last_not_of(' ');
    if (last != std::string::npos) bytes.append(line, 0, last + 1);
    bytes += "\r\n";
  }
  return bytes;
}

// --- what was opened ------------------------------------------------------------------

uint64_t bytesHash(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

namespace {

FileFingerprint fingerprintFrom(const struct stat& st, std::string_view bytes) {
  FileFingerprint f;
  f.exists = true;
  f.size = static_cast<int64_t>(st.st_size);
  f.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  f.hash = bytesHash(bytes);
  return f;
}

}  // namespace

FileFingerprint fingerprintOf(const std::string& path, std::string_view bytes) {
  struct stat st {};
  // Any stat failure, not just a missing file, gives the default fingerprint.
  if (::stat(path.c_str(), &st) != 0) return FileFingerprint{};
  return fingerprintFrom(st, bytes);
}

// --- saving ------------------------------------------------------------------------------

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  // Closing the descriptor also releases the flock held through it, on every way out of a save
  // pass.
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads errno, so it must run before any other call that can change it, such as the unlink in
// dropCreated.
std::string reason(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// The exclusive lock that every open of the file in the file table conflicts
// with (its sharing locks are of the same kind), waited for a while: another
// editor's save holds it for a moment only.
bool lockWithin(int fd, int waitMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    // A file system without these locks: saved without the check of other
    // holders, as the file table opens files there.
    if (errno != EWOULDBLOCK) return true;
    // Checked after an attempt, so a wait of 0 still tries the lock once.
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool readAll(int fd, std::string& bytes) {
  bytes.clear();
  char buf[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    bytes.append(buf, static_cast<size_t>(n));
    at += n;
  }
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

SaveOutcome saveEditedFile(const std::string& path, std::string_view bytes, const FileFingerprint& opened,
                           const SaveOptions& options, std::string& error) {
  error.clear();
  // Each pass locks the file found under the name; when another save renamed
  // a new file there meanwhile, the next pass locks that one.
  for (int pass = 0; pass < 50; ++pass) {
    struct stat named {};
    if (::lstat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
      // A folder, a device or a link (which could lead outside the data
      // folder) is never written over.
      error = "not a plain file";
      return SaveOutcome::Failed;
    }
    bool created = false;
    // Something else may take the name after lstat: O_NOFOLLOW refuses a link, and O_NONBLOCK
    // keeps the open from hanging on a FIFO.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      if (opened.exists && !options.overwriteChanged) return SaveOutcome::Changed;  // removed since
      fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd < 0 && errno == EEXIST) continue;  // another save created it just now
      created = fd >= 0;
    }
    if (fd < 0) {
      error = reason("cannot open");
      return SaveOutcome::Failed;
    }
    Descriptor held(fd);
    // The empty file made to hold the lock goes again when nothing is saved.
    auto dropCreated = [&] {
      if (created) ::unlink(path.c_str());
    };
    if (!lockWithin(fd, options.lockWaitMs)) {
      dropCreated();
      return SaveOutcome::InUse;
    }
    struct stat locked {
    }, now{};
    if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
      error = "not a plain file";
      return SaveOutcome::Failed;
    }
    // The lock belongs to the file, not to its name. If the name now leads to another file, this
    // lock protects nothing, so the pass is repeated.
    if (::stat(path.c_str(), &now) != 0 || !sameFile(locked, now)) continue;

    std::string current;
    if (!readAll(fd, current)) {
      error = reason("cannot read");
      dropCreated();
      return SaveOutcome::Failed;
    }
    // A file absent at opening counts as unchanged while it is empty, which covers the one just
    // created above to carry the lock.
    const bool unchanged = opened.exists ? fingerprintFrom(locked, current) == opened : current.empty();
    if (!unchanged && !options.overwriteChanged) return SaveOutcome::Changed;
    // The lock stays held until held is destroyed on return, so the comparison and the replacement
    // happen under the same lock.
    if (!replaceFile(path, bytes, error, options.beforeRename)) {
      dropCreated();
      return SaveOutcome::Failed;
    }
    return SaveOutcome::Saved;
  }
  error = "the file was replaced again and again while saving";
  return SaveOutcome::Failed;
}

}  // namespace tavo
