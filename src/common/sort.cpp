#include "common/sort.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "common/opener.h"
#include "common/work_buffer.h"
#include "platform/keys.h"

namespace tavo {

namespace {

uint8_t progressAttr(PromptIo& io) {
  return io.monochrome() ? 0x07 : 0x0E;
}

void pleaseWait(PromptIo& io) {
  writeAt(io.screen(), 25, 69, io.monochrome() ? 0x8F : 0x84, " Please Wait");
}

using Key = std::vector<uint8_t>;

// The on-disk sort's view of the file: keys and swaps by record number.
// The records are worked on in place through a shared mapping of the file,
// so that every swap is in the file the moment it is made, without a read
// or write call per record. Where the file cannot be mapped (shorter than
// count records, read-only, or on a nearly full disk), key reads go through
// a small cache of file blocks, since the partition walks the file from both
// ends one record at a time, and swaps write through to the file and into
// any cached block.
class DiskRecords {
 public:
  DiskRecords(SortContext& sc, int fileNumber, int32_t count, int recordLength, int keyPosition,
              int keyLength)
      : sc_(sc),
        file_(fileNumber),
        recordLength_(recordLength),
        keyPosition_(keyPosition),
        keyLength_(keyLength),
        a_(static_cast<size_t>(recordLength)),
        b_(static_cast<size_t>(recordLength)) {
    if (count > 0) map_ = sc.files.mapRecords(fileNumber, static_cast<size_t>(count) * a_.size());
  }

  Key key(int32_t record) {
    Key k;
    key(record, k);
    return k;
  }

  // The key into k, reusing its room: the partition reads a key per step.
  void key(int32_t record, Key& k) {
    k.resize(static_cast<size_t>(keyLength_));
    int64_t pos = static_cast<int64_t>(record - 1) * recordLength_ + (keyPosition_ - 1);
    if (!map_.empty()) {
      std::memcpy(k.data(), map_.data() + pos, k.size());
      return;
    }
    int64_t block = pos / kBlockSize;
    if ((pos + keyLength_ - 1) / kBlockSize == block) {
      const Block& b = cached(block);
      size_t offset = static_cast<size_t>(pos - block * kBlockSize);
      size_t have = offset < b.bytes.size() ? std::min(k.size(), b.bytes.size() - offset) : 0;
      std::memcpy(k.data(), b.bytes.data() + offset, have);
      std::memset(k.data() + have, 0, k.size() - have);
      return;
    }
    size_t got = sc_.files.readAt(file_, pos, k.data(), k.size());
    std::memset(k.data() + got, 0, k.size() - got);
  }

  void swap(int32_t r1, int32_t r2) {
    if (!map_.empty()) {
      uint8_t* p1 = map_.data() + static_cast<size_t>(r1 - 1) * a_.size();
      uint8_t* p2 = map_.data() + static_cast<size_t>(r2 - 1) * a_.size();
      std::memcpy(a_.data(), p1, a_.size());
      std::memcpy(p1, p2, a_.size());
      std::memcpy(p2, a_.data(), a_.size());
    } else {
      sc_.files.getRecord(file_, r1, a_.data());
      sc_.files.getRecord(file_, r2, b_.data());
      sc_.files.putRecord(file_, r1, b_.data());
      sc_.files.putRecord(file_, r2, a_.data());
      updateCache(r1, b_);
      updateCache(r2, a_);
    }
    ++swaps_;
    if (swaps_ % 10 == 0) {
      writeAt(sc_.io.screen(), 25, 58, sc_.io.colour(1), numText(swaps_));
      sc_.io.present();
    }
  }

 private:
  static constexpr int64_t kBlockSize = 8192;
  static constexpr size_t kBlocks = 32;
  struct Block {
    int64_t index = -1;
    std::vector<uint8_t> bytes;  // as much of the block as the file holds
  };

  const Block& cached(int64_t index) {
    for (Block& b : cache_)
      if (b.index == index) return b;
    Block* victim;
    if (cache_.size() < kBlocks) {
      victim = &cache_.emplace_back();
    } else {
      victim = &cache_[next_];
      next_ = (next_ + 1) % kBlocks;
    }
    Block& b = *victim;
    b.index = index;
    b.bytes.resize(static_cast<size_t>(kBlockSize));
    b.bytes.resize(sc_.files.readAt(file_, index * kBlockSize, b.bytes.data(), b.bytes.size()));
    return b;
  }

  void updateCache(int32_t record, const Key& bytes) {
    int64_t start = static_cast<int64_t>(record - 1) * recordLength_;
    int64_t end = start + recordLength_;
    for (Block& b : cache_) {
      if (b.index < 0) continue;
      int64_t bs = b.index * kBlockSize, be = bs + static_cast<int64_t>(b.bytes.size());
      int64_t from = std::max(start, bs), to = std::min(end, be);
      if (from < to)
        std::memcpy(b.bytes.data() + (from - bs), bytes.data() + (from - start),
                    static_cast<size_t>(to - from));
    }
  }

  SortContext& sc_;
  int file_;
  int recordLength_;
  int keyPosition_;
  int keyLength_;
  Key a_, b_;
  long swaps_ = 0;
  RecordMapping map_;
  std::vector<Block> cache_;
  size_t next_ = 0;
};

// The key must lie inside the record: the sort reads it at its place in
// every record, up to the end of the last one.
void checkKey(int recordLength, int keyPosition, int keyLength) {
  int length = keyLength < 0 ? -keyLength : keyLength;
  if (recordLength < 1 || keyPosition < 1 || length < 1 || keyPosition - 1 + length > recordLength)
    throw std::invalid_argument("sort key outside the record");
}

bool escWaiting(PromptIo& io) {
  return io.pollKey() == key::kEsc;
}

// The pivot between two keys lo <= hi: lo's bytes up to the first
// difference, then the mean of the two-byte values there, then lo's bytes;
// kept within [lo, hi].
Key pivotBetween(const Key& lo, const Key& hi) {
  size_t n = lo.size();
  if (n == 1) return Key{static_cast<uint8_t>((lo[0] + hi[0]) / 2)};
  size_t p = 1;  // 1-based position of the first differing byte among 1 .. n-1
  while (p < n - 1 && lo[p - 1] == hi[p - 1]) ++p;
  int a = 256 * lo[p - 1] + lo[p];
  int b = 256 * hi[p - 1] + hi[p];
  int m = (a + b) / 2;
  Key pivot = lo;
  pivot[p - 1] = static_cast<uint8_t>(m / 256);
  pivot[p] = static_cast<uint8_t>(m % 256);
  if (pivot < lo) return lo;
  if (pivot > hi) return hi;
  return pivot;
}

// Every record after the first must not have a key below its predecessor's;
// a pair that does is swapped and the scan starts again.
void finalCheck(DiskRecords& recs, int32_t count) {
  Key prev, cur;
  for (int32_t r = 2; r <= count;) {
    recs.key(r - 1, prev);
    recs.key(r, cur);
    if (cur < prev) {
      recs.swap(r - 1, r);
      r = 2;
    } else {
      ++r;
    }
  }
}

int descendingDiskSort(SortContext& sc, DiskRecords& recs, int32_t count) {
  int32_t gap = static_cast<int32_t>(roundEven(count / 2.0));
  while (gap > 0) {
    for (int32_t s = 1; s <= gap; ++s) {
      bool swapped = true;
      while (swapped) {
        swapped = false;
        for (int32_t k = s; k <= count - gap; k += gap) {
          if (recs.key(k + gap) > recs.key(k)) {
            recs.swap(k, k + gap);
            swapped = true;
          }
        }
      }
    }
    gap /= 2;
    if (gap > 0 && escWaiting(sc.io)) break;
  }
  return -1;
}

}  // namespace

void MEMSORT(SortContext& sc, int fileNumber, int32_t count, int recordLength, int keyPosition, int keyLength,
             bool descending) {
  checkKey(recordLength, keyPosition, keyLength);
  PromptIo& io = sc.io;
  uint8_t attr = progressAttr(io);
  writeAt(io.screen(), 25, 1, attr, "SORT: 0% |----|----|----|----|----|----|----|----|----|----| 100%");
  io.present();
  if (count < 2) return;
  size_t rl = static_cast<size_t>(recordLength);
  size_t bytes = static_cast<size_t>(count) * rl;
  std::vector<uint8_t> own;
  uint8_t* buf = sc.workBuffer.size() >= bytes ? sc.workBuffer.data() : (own.resize(bytes), own.data());
  size_t got = sc.files.readAt(fileNumber, 0, buf, bytes);
  std::memset(buf + got, 0, bytes - got);

  const size_t kp = static_cast<size_t>(keyPosition - 1);
  const size_t kl = static_cast<size_t>(keyLength);
  std::vector<uint8_t> tmp(rl);
  auto keyOf = [&](int32_t r) { return buf + static_cast<size_t>(r - 1) * rl + kp; };
  auto compareSigned = [&](const uint8_t* x, const uint8_t* y) {
    for (size_t i = 0; i < kl; ++i) {
      int a = static_cast<int8_t>(x[i]), b = static_cast<int8_t>(y[i]);
      if (a != b) return a < b ? -1 : 1;
    }
    return 0;
  };
  for (int32_t i = 1; i <= count - 1; ++i) {
    writeAt(io.screen(), 25, static_cast<int>((static_cast<int64_t>(i) * 50) / (count - 1) + 10), attr, ">");
    for (int32_t j = i + 1; j <= count; ++j) {
      bool swap =
          descending ? !(compareSigned(keyOf(i), keyOf(j)) > 0) : std::memcmp(keyOf(i), keyOf(j), kl) > 0;
      if (swap) {
        uint8_t* ri = buf + static_cast<size_t>(i - 1) * rl;
        uint8_t* rj = buf + static_cast<size_t>(j - 1) * rl;
        std::memcpy(tmp.data(), ri, rl);
        std::memcpy(ri, rj, rl);
        std::memcpy(rj, tmp.data(), rl);
      }
    }
  }
  io.present();
  sc.files.writeAt(fileNumber, 0, buf, bytes);
}

int QSORT(SortContext& sc, int fileNumber, int32_t count, int recordLength, int keyPosition, int keyLength) {
  checkKey(recordLength, keyPosition, keyLength);
  PromptIo& io = sc.io;
  writeAt(io.screen(), 25, 1, io.colour(1),
          "QUIKSORT: (Disk File Sort in Progress)  SWAPS COMPLETED:          (ESC TO ABORT)");
  io.present();
  bool descending = keyLength < 0;
  DiskRecords recs(sc, fileNumber, count, recordLength, keyPosition, descending ? -keyLength : keyLength);
  if (count < 2) return descending ? -1 : 0;
  if (descending) return descendingDiskSort(sc, recs, count);

  struct Range {
    int32_t lo, hi;
  };
  constexpr size_t kStackLimit = 25;
  std::vector<Range> stack;
  int32_t lo = 1, hi = count;
  for (;;) {
    if (escWaiting(io)) return -1;
    // A range of fewer than two records needs nothing.
    if (hi > lo) {
      Key klo = recs.key(lo), khi = recs.key(hi);
      if (klo > khi) {
        recs.swap(lo, hi);
        std::swap(klo, khi);
      }
      if (hi - lo >= 2) {
        Key pivot = pivotBetween(klo, khi);
        int32_t i = lo, j = hi;
        bool reachedEnd = false;  // the partition ended through one of its exits, not a neighbour swap
        Key ki, kj;
        for (;;) {
          bool exited = false;
          while ((recs.key(i, ki), ki) < pivot) {
            if (++i > j) {
              i = j;
              exited = true;
              break;
            }
          }
          if (!exited) {
            while ((recs.key(j, kj), kj) > pivot) {
              if (--j < i) {
                i = j;
                exited = true;
                break;
              }
            }
          }
          if (exited || j == i) {
            reachedEnd = true;
            break;
          }
          // Records with equal keys stay where they are: exchanging them
          // changes nothing in the order, so a run of equal keys costs no swaps.
          if (ki != kj) recs.swap(i, j);
          if (i == j - 1) break;
          ++i;
          --j;
        }
        if (reachedEnd) j = j + 1;
        Range lower{lo, i}, upper{j, hi};
        if (stack.size() >= kStackLimit) {
          std::string message = " STACK OVERFLOW ON SORTING ARRAY OF SIZE " + numText(count);
          TextScreen& s = io.screen();
          writeAt(s, s.cursorRow, s.cursorCol, 0x07, message);
          io.present();
          throw ProgramEnd(1, message + "\n");
        }
        int32_t lowerSize = lower.hi - lower.lo, upperSize = upper.hi - upper.lo;
        if (upperSize >= lowerSize) {
          stack.push_back(upper);
          lo = lower.lo;
          hi = lower.hi;
        } else {
          stack.push_back(lower);
          lo = upper.lo;
          hi = upper.hi;
        }
        continue;
      }
    }
    if (stack.empty()) break;
    lo = stack.back().lo;
    hi = stack.back().hi;
    stack.pop_back();
  }
  finalCheck(recs, count);
  return 0;
}

int SORT(SortContext& sc, int fileNumber, int32_t count, int recordLength, int keyPosition, int keyLength) {
  if (count < 2) return 0;
  checkKey(recordLength, keyPosition, keyLength);
  pleaseWait(sc.io);
  sc.io.present();
  int64_t bytes = static_cast<int64_t>(count) * recordLength;
  if (bytes > static_cast<int64_t>(sc.workBuffer.size()))
    return QSORT(sc, fileNumber, count, recordLength, keyPosition, keyLength);
  bool descending = keyLength < 0;
  MEMSORT(sc, fileNumber, count, recordLength, keyPosition, descending ? -keyLength : keyLength, descending);
  return 1;
}

}  // namespace tavo
