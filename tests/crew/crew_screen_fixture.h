// What the crew program's screen tests share: a data folder of their own
// with crewmember records (CREW.DAT and its index), aircraft types and
// member-times files built in place, and the whole program run on the
// headless console with its screens installed, from the menu bar on.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "crew/crew_record.h"
#include "crew/crew_screens.h"
#include "crew/crew_shell.h"
#include "flight/screen_test_support.h"
#include "platform/cp437.h"
#include "toolkit/context.h"

namespace tavo::crew_test {

using flight_test::SnapshotConsole;
using flight_test::TestFolder;

constexpr KeyWord kEsc = 0x011B, kEnter = 0x1C0D, kDown = 0x5000, kUp = 0x4800;
constexpr KeyWord fkey(int n) {
  return static_cast<KeyWord>((n == 10 ? 0x44 : 0x3A + n) << 8);
}

inline std::optional<std::string> fileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// A 600-byte crewmember record with the given fields, blanks elsewhere.
inline std::string crewRecord(const std::string& id, const std::string& name,
                              const std::vector<std::pair<RecordField, std::string>>& more = {}) {
  std::string rec(crew::kCrewRecordLength, ' ');
  RecordWriter out(std::span(reinterpret_cast<uint8_t*>(rec.data()), rec.size()));
  out.text(crew::crew_field::id, id);
  out.text(crew::crew_field::name, name);
  for (const auto& [field, text] : more) out.text(field, text);
  return rec;
}

// CREW.DAT holding the records as given (in name order) and CREW.IDX with
// their IDs in the same order and the slot that ends the list.
inline void writeCrew(const std::vector<std::string>& records) {
  std::string data, index;
  for (const std::string& r : records) {
    data += r;
    index += r.substr(0, 3);
  }
  writeBytes("CREW.DAT", data);
  writeBytes("CREW.IDX", index + std::string(3, '\0'));
}

// The records of CREW.DAT up to the first empty one.
inline std::vector<std::string> crewRecords() {
  const std::string bytes = fileBytes("CREW.DAT").value_or("");
  std::vector<std::string> out;
  for (size_t at = 0; at + crew::kCrewRecordLength <= bytes.size(); at += crew::kCrewRecordLength) {
    if (bytes[at] == 0 || bytes[at] == 26) break;
    out.push_back(bytes.substr(at, crew::kCrewRecordLength));
  }
  return out;
}

// The field of a record as stored.
inline std::string field(const std::string& rec, const RecordField& f) {
  return rec.substr(static_cast<size_t>(f.offset - 1), static_cast<size_t>(f.width));
}

// ATYPES.DAT: FAA type, code, description (100-byte records).
inline void writeAircraftTypes(const std::vector<std::vector<std::string>>& types) {
  std::string bytes;
  for (const auto& t : types) {
    std::string rec(100, ' ');
    rec.replace(0, t[0].size(), t[0]);
    rec.replace(8, t[1].size(), t[1]);
    rec.replace(16, t[2].size(), t[2]);
    bytes += rec;
  }
  writeBytes("ATYPES.DAT", bytes);
}

inline std::string memberTimes(const std::string& type, const std::string& total,
                               const std::string& description) {
  return crew::encodeMemberTimes({type, "", "", total, description, ""});
}

// A headless console that can let something else happen (another
// workstation's work) just before a key is read: beforeKey gets the number
// of keys still queued.
class CrewConsole : public SnapshotConsole {
 public:
  KeyWord pollKey() override {
    if (beforeKey && pendingKeys() > 0) beforeKey(pendingKeys());
    return SnapshotConsole::pollKey();
  }
  std::function<void(size_t keysLeft)> beforeKey;
};

// The program run on the headless console in the folder: its screens
// installed, the sibling programs never found, an empty help library.
class CrewScreenRun {
 public:
  CrewScreenRun() {
    installCrewScreens(program);
    program.routines.findProgram = [](std::string_view) { return std::nullopt; };
    flight_test::openEmptyHelpLibrary(ctx);
  }
  ~CrewScreenRun() { ctx.files.closeAll(); }
  CrewScreenRun(const CrewScreenRun&) = delete;
  CrewScreenRun& operator=(const CrewScreenRun&) = delete;

  // Queues keys and typed text in order.
  CrewScreenRun& keys(std::initializer_list<KeyWord> ks) {
    for (KeyWord k : ks) console.pushKey(k);
    return *this;
  }
  CrewScreenRun& type(const std::string& text) {
    console.pushText(text);
    return *this;
  }
  // Runs the program over the queued keys; every key must be read.
  int run() {
    console.live = &ctx.screen;
    const char* argv[] = {"tavocrew"};
    const int status = runTavocrew(ctx, program, 1, argv);
    EXPECT_EQ(console.pendingKeys(), 0u) << "keys left unread";
    return status;
  }

  // Columns from..to of a row of the screen seen when key number n was read.
  std::string seen(size_t n, int row, int from, int to) const {
    const TextScreen& s = console.seen.at(n);
    std::string out;
    for (int c = from; c <= to; ++c) out += static_cast<char>(s.at(row, c).ch);
    return cp437ToUtf8(out);
  }
  // Whether any screen seen showed the text on row 24 or 25.
  bool messageShown(const std::string& text) const {
    return console.messages().find(text) != std::string::npos;
  }

  CrewConsole console;
  FixedClock clock{{1990, 1, 15}, 10 * 3600.0f};
  Context ctx{console, clock};
  CrewProgram program;
};

}  // namespace tavo::crew_test
