// A small data folder for table tests: a temporary working directory, a
// headless program context, and helpers that write airport records.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless_console.h"
#include "tables/airports.h"
#include "tables/table.h"
#include "toolkit/context.h"

namespace tavo::test {

// An 80-byte airport record.
inline std::string airportRecord(const std::string& code, const std::string& city,
                                 const std::string& lat = "N 3950.1", const std::string& lon = "W 8852.1") {
  auto pad = [](std::string s, size_t w) {
    s.resize(w, ' ');
    return s;
  };
  return pad(code, 4) + pad(city, 24) + pad(lat, 8) + pad(lon, 8) + pad("  500", 5) + pad(" 8000", 5) +
         pad("  5", 3) + pad("  2E", 4) + pad("", 19);
}

// Keeps rows 24 and 25 of every screen shown, so that a test can see a
// message that a later key took away again.
struct RecordingConsole : HeadlessConsole {
  std::string messages;
  void present(const TextScreen& screen) override {
    HeadlessConsole::present(screen);
    std::string rows = line(24) + "\n" + line(25) + "\n";
    if (!messages.ends_with(rows)) messages += rows;
  }
  // Actions run just before the key of that number (0-based, in the order
  // the keys are read) is read: another workstation changing the table while
  // this one waits for its user.
  std::map<size_t, std::function<void()>> beforeKey;
  size_t keysRead() const { return keysRead_; }
  // A test that runs out of keys fails instead of waiting for ever.
  KeyWord pollKey() override {
    if (pendingKeys() > 0) {
      auto it = beforeKey.find(keysRead_);
      if (it != beforeKey.end()) {
        std::function<void()> action = std::move(it->second);
        beforeKey.erase(it);
        action();
      }
    }
    if (pendingKeys() == 0 && ++idlePolls_ > 1000)
      throw std::runtime_error("waiting for a key nobody presses");
    KeyWord k = HeadlessConsole::pollKey();
    if (k != 0) ++keysRead_;
    return k;
  }

 private:
  int idlePolls_ = 0;
  size_t keysRead_ = 0;
};

struct TableFixture : ::testing::Test {
  RecordingConsole console;
  FixedClock clock{CalendarDate{1989, 12, 31}, 36000};
  Context ctx{console, clock};
  std::filesystem::path dir;
  std::filesystem::path oldDir;

  void SetUp() override {
    oldDir = std::filesystem::current_path();
    char tmpl[] = "/tmp/tavo_tables_XXXXXX";
    dir = ::mkdtemp(tmpl);
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    ctx.files.closeAll();
    std::filesystem::current_path(oldDir);
    std::filesystem::remove_all(dir);
  }

  static void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // AIRPORTS.DAT from (code, city) pairs, in the order given.
  static void writeAirports(const std::vector<std::pair<std::string, std::string>>& airports) {
    std::string bytes;
    for (const auto& [code, city] : airports) bytes += airportRecord(code, city);
    writeFile("AIRPORTS.DAT", bytes);
  }
  // Codes of the data file's records 1..n in file order.
  static std::vector<std::string> dataCodes(const std::string& name = "AIRPORTS.DAT") {
    std::string bytes = readFile(name);
    std::vector<std::string> codes;
    for (size_t i = 0; i + 80 <= bytes.size(); i += 80) {
      if (bytes[i] == 0 || bytes[i] == 26) break;
      codes.push_back(bytes.substr(i, 4));
    }
    return codes;
  }
  static std::vector<std::string> dataCities(const std::string& name = "AIRPORTS.DAT") {
    std::string bytes = readFile(name);
    std::vector<std::string> cities;
    for (size_t i = 0; i + 80 <= bytes.size(); i += 80) {
      if (bytes[i] == 0 || bytes[i] == 26) break;
      cities.push_back(bytes.substr(i + 4, 24));
    }
    return cities;
  }
  // Keys of AIRPORTS.IDX up to its terminating slot.
  static std::vector<std::string> indexCodes() {
    std::string bytes = readFile("AIRPORTS.IDX");
    std::vector<std::string> codes;
    for (size_t i = 0; i + 4 <= bytes.size() && bytes[i] != 0; i += 4) codes.push_back(bytes.substr(i, 4));
    return codes;
  }
};

}  // namespace tavo::test
