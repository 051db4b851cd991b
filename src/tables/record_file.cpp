/*
 * Works on files of fixed-length records through the file table and finds the used end by looking
 * at first bytes. MOVEREC asks LASTREC for that end, then shifts the records one by one or in
 * blocks through the shared work buffer. BINSRCH gives the place for a new sort text, which a
 * caller can then open with MOVEREC. The write lock stands apart, on a descriptor of its own.
 */
#include "tables/record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/file_table.h"

namespace tavo {

namespace {

uint8_t firstByte(FileTable& files, int fileNumber, int32_t record, std::vector<uint8_t>& buf) {
  files.getRecord(fileNumber, record, buf.data());
  return buf[0];
}

}  // namespace

// The file length only gives the starting guess; the first bytes decide. With 80-byte records and
// 800 bytes the guess is 10; if records 9 and 10 are empty, n steps to 9 and the answer is 8.
int32_t LASTREC(FileTable& files, int fileNumber, int recordLength) {
  if (recordLength < 1) return 0;
  std::vector<uint8_t> buf(static_cast<size_t>(recordLength));
  int64_t length = files.length(fileNumber);
  int32_t n = static_cast<int32_t>(std::max<int64_t>(1, length / recordLength));
  if (emptyRecordByte(firstByte(files, fileNumber, n, buf))) {
    while (n > 1 && emptyRecordByte(firstByte(files, fileNumber, n - 1, buf))) --n;
    if (n == 1) return 0;
    return n - 1;
  }
  // Records past the end of the file read as zero bytes, so this ends.
  while (!emptyRecordByte(firstByte(files, fileNumber, n + 1, buf))) ++n;
  return n;
}

namespace {

// Moves records [from, to] (inclusive) by shift in blocks through the work
// buffer: for a shift up the highest block first, for a shift down the lowest.
void blockMove(FileTable& files, int fileNumber, int recordLength, int32_t from, int32_t to, int32_t shift,
               WorkBuffer& wb) {
  // The callers' loops advance by this number, so it must be at least 1; MOVEREC sees to that by
  // asking for room for five records.
  const int32_t perBlock = WORKBUFFER(wb) / recordLength;
  uint8_t* buf = wb.data();
  auto moveBlock = [&](int32_t lo, int32_t hi) {
    size_t bytes = static_cast<size_t>(hi - lo + 1) * static_cast<size_t>(recordLength);
    int64_t src = static_cast<int64_t>(lo - 1) * recordLength;
    size_t got = files.readAt(fileNumber, src, buf, bytes);
    // A block may reach past the end of the file; the missing part then moves as empty records,
    // not as leftovers in the buffer.
    if (got < bytes) std::memset(buf + got, 0, bytes - got);
    files.writeAt(fileNumber, src + static_cast<int64_t>(shift) * recordLength, buf, bytes);
  };
  if (shift > 0) {
    // With from 5, to 30 and 10 records a block, this moves 21-30, 11-20, then 5-10, so no block
    // is overwritten before it is read.
    for (int32_t hi = to; hi >= from; hi -= perBlock) moveBlock(std::max(from, hi - perBlock + 1), hi);
  } else {
    for (int32_t lo = from; lo <= to; lo += perBlock) moveBlock(lo, std::min(to, lo + perBlock - 1));
  }
}

}  // namespace

void MOVEREC(FileTable& files, int fileNumber, std::string_view fileName, int recordLength, int32_t first,
             int32_t shift, WorkBuffer& wb) {
  if (shift == 0 || recordLength < 1 || first < 1) return;
  int32_t last = LASTREC(files, fileNumber, recordLength);
  if (last < 1) return;
  const int bufferSize = WORKBUFFER(wb);
  bool block = !fileName.empty() && last >= 11 && last - first >= 11 && 5 * recordLength <= bufferSize;
  if (shift < 0) {
    if (first + shift < 1) return;  // no record before record 1
    // The move runs past the last record to bring empty ones down. With last 20 and shift -1, to
    // is 21, and empty record 21 lands on 20. This also works when first is 21: only the last
    // record is cleared.
    int32_t to = last - shift;
    if (block) {
      std::vector<uint8_t> zeros(static_cast<size_t>(recordLength), 0);
      for (int32_t r = last + 1; r <= to; ++r) files.putRecord(fileNumber, r, zeros.data());
      blockMove(files, fileNumber, recordLength, first, to, shift, wb);
      return;
    }
    std::vector<uint8_t> buf(static_cast<size_t>(recordLength));
    for (int32_t r = first; r <= to; ++r) {
      files.getRecord(fileNumber, r, buf.data());
      files.putRecord(fileNumber, r + shift, buf.data());
    }
    return;
  }
  if (first > last) return;
  if (block) {
    blockMove(files, fileNumber, recordLength, first, last, shift, wb);
    return;
  }
  std::vector<uint8_t> buf(static_cast<size_t>(recordLength));
  // From the top down, since writing r + shift first would destroy a record still to be read.
  for (int32_t r = last; r >= first; --r) {
    files.getRecord(fileNumber, r, buf.data());
    files.putRecord(fileNumber, r + shift, buf.data());
  }
}

int32_t BINSRCH(FileTable& files, int fileNumber, int recordLength, int offset, int width,
                std::string_view search, int32_t recordCount) {
  if (recordCount < 1 || recordLength < 1) return 1;
  offset = std::clamp(offset, 0, recordLength);
  width = std::clamp(width, 0, recordLength - offset);
  std::vector<uint8_t> buf(static_cast<size_t>(recordLength));
  auto read = [&](int32_t r) {
    files.getRecord(fileNumber, r, buf.data());
    return std::string_view(reinterpret_cast<const char*>(buf.data()) + offset, static_cast<size_t>(width));
  };
  // Plain text comparison, byte by byte as unsigned characters, shorter first.
  auto cmp = [&](std::string_view field) { return field.compare(search); };

  read(1);
  int32_t lo = 1, hi = recordCount, previous = 1, mid = 1;
  for (;;) {
    // Rounding up lets the search reach hi, and a mid that repeats ends it. With four records and
    // a text between 2 and 3, mid goes 3, 2, 3, 3. An equal field moves neither bound, so mid
    // repeats at once.
    mid = hi - (hi - lo) / 2;
    if (mid == previous) break;
    previous = mid;
    int c = cmp(read(mid));
    if (c < 0) lo = mid;
    if (c > 0) hi = mid;
  }
  while (mid > 1 && cmp(read(mid)) > 0) --mid;
  // A text greater than every field runs on to the empty record after the last one, which is where
  // it would be added.
  for (;;) {
    std::string_view field = read(mid);
    if (emptyRecordByte(buf[0]) || cmp(field) >= 0) break;
    ++mid;
  }
  return mid;
}

TableWriteLock::TableWriteLock(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) return;
  // The zeroed structure matters: locks on an open file description require l_pid to be 0. A
  // length of 0 covers the whole file, however far it grows.
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
  int rc;
  do {
    rc = ::fcntl(fd_, F_OFD_SETLKW, &fl);
  } while (rc != 0 && errno == EINTR);
  // A failed open or lock does not throw; held() is the only sign of it.
  held_ = rc == 0;
}

TableWriteLock::~TableWriteLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the description releases its lock
}

}  // namespace tavo
