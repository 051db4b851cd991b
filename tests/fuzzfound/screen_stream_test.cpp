// Inputs found by fuzzing the screen tool's reader of the help library.
#include "scrtool/screen_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tavo::scr {
namespace {

// A library header whose entry count is the largest 4-byte integer: the
// check that the directory fits the file must not compute count + 1 in a
// signed 32-bit integer (it overflowed; the sanitizer build stopped there).
// The sound answer is "no directory".
TEST(FuzzFoundScreenStream, LibraryCountAtTheIntegerLimitIsRefused) {
  std::vector<uint8_t> bytes(16, ' ');
  bytes[12] = 0xFF;
  bytes[13] = 0xFF;
  bytes[14] = 0xFF;
  bytes[15] = 0x7F;
  EXPECT_FALSE(readLibraryDirectory(bytes).has_value());
}

}  // namespace
}  // namespace tavo::scr
