// WORKBUFFER: the program's one work buffer, shared by the block moves of
// record files, the file copy and the disk sort. Its size is fixed when it is
// first used (at most the configured maximum, 65500 bytes, rounded down to a
// multiple of 4) and it stays for the whole run. A test may give it any size
// to make the services take their small-buffer paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavo {

class WorkBuffer {
 public:
  static constexpr size_t kDefaultMaximum = 65500;
  explicit WorkBuffer(size_t maximum = kDefaultMaximum) : maximum_(maximum / 4 * 4) {}

  // Size in bytes (allocates the buffer on first use).
  size_t size() {
    allocate();
    return bytes_.size();
  }
  uint8_t* data() {
    allocate();
    return bytes_.data();
  }

 private:
  void allocate() {
    if (bytes_.empty() && maximum_ > 0) bytes_.resize(maximum_);
  }
  size_t maximum_;
  std::vector<uint8_t> bytes_;
};

}  // namespace tavo
