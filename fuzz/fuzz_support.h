// What the fuzz targets share: a private working folder for each fuzzing
// process (readers that take file names find their files there), splitting
// one input into the several files a reader opens, a console that gives up
// instead of waiting for a key nobody will press, and a clock that moves on
// with every reading so that timed loops end.
//
// Each target is one libFuzzer program (LLVMFuzzerTestOneInput); scripts/fuzz
// builds and runs them.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/headless_console.h"

namespace tavo::fuzz {

// Thrown by the console when the code under test keeps waiting for a key:
// a question asked (a retry, a warning) is a sound answer to a bad file, so
// the targets catch it. Deliberately not a std::exception, so that no
// handler of the modules swallows it.
struct NoMoreKeys {};

// Makes a fresh temporary folder the working directory, once per process.
inline void enterPrivateFolder() {
  static const bool entered = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavo-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    std::filesystem::current_path(pattern);
    return true;
  }();
  (void)entered;
}

inline void writeFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void removeFile(const std::string& name) {
  std::error_code ec;
  std::filesystem::remove(name, ec);
}

// The separator between the files of one input (seeds use it too).
constexpr std::string_view kPartSeparator = "\n@@\n";

// Splits the input at each separator into at most `count` parts; missing
// parts are empty, the last part takes the rest.
inline std::vector<std::string> splitParts(const uint8_t* data, size_t size, size_t count) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  while (parts.size() + 1 < count) {
    size_t at = all.find(kPartSeparator);
    if (at == std::string_view::npos) break;
    parts.emplace_back(all.substr(0, at));
    all.remove_prefix(at + kPartSeparator.size());
  }
  parts.emplace_back(all);
  parts.resize(count);
  return parts;
}

// A headless console whose key queue, once empty, throws NoMoreKeys after
// idleLimit polls in all.
class FuzzConsole : public HeadlessConsole {
 public:
  explicit FuzzConsole(int idleLimit = 200) : idleLimit_(idleLimit) {}
  KeyWord pollKey() override {
    if (pendingKeys() == 0 && ++idlePolls_ > idleLimit_) throw NoMoreKeys{};
    return HeadlessConsole::pollKey();
  }

 private:
  int idleLimit_;
  int idlePolls_ = 0;
};

// A clock that moves a minute on with every reading (and wraps at midnight).
class SteppingClock : public Clock {
 public:
  float secondsSinceMidnight() const override {
    seconds_ += 60;
    if (seconds_ >= 86400) seconds_ -= 86400;
    return seconds_;
  }
  CalendarDate today() const override { return CalendarDate{1989, 12, 31}; }

 private:
  mutable float seconds_ = 36000;
};

// Reports a broken promise of the code under test and stops (libFuzzer
// keeps the input that did it).
[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}

}  // namespace tavo::fuzz
