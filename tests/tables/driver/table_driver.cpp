// table_driver: a workstation without a screen, for the kill loop and the
// six-workstation run (scripts/kill-loop, scripts/six-workstations). It works
// on the airport and aircraft tables of one folder through the same steps the
// database screens take (the field's key check, the pick list's highlighted
// record found again by its key, the editor's write steps), and it keeps a
// log from which a check tells records lost, doubled or renamed.
//
//   table_driver seed FOLDER [RECORDS]
//       writes AIRPORTS.DAT and AIRCRAFT.DAT with RECORDS records each (30)
//       and starts the log FOLDER/ops.log with them.
//   table_driver work FOLDER STATION OPS SEED [--shared] [--pause-us N] [--think-us N]
//       runs OPS operations (add, delete, revise, on either table) as
//       workstation STATION (one letter A-Z). Without --shared it uses keys
//       of its own (for the kill loop: its log alone says what its records
//       must be); with --shared every workstation works on the same 40 keys
//       of each table. --pause-us pauses after every change of a file inside
//       a save (so that a kill lands inside it), --think-us is the most a
//       "user" waits between looking at the list and pressing the key.
//   table_driver check FOLDER
//       waits for the saves under way, undoes a save that did not end, and
//       compares the tables with the log: prints the figures and exits 0
//       when nothing is lost, doubled, renamed or out of order.
//
// The log FOLDER/ops.log has one line per event, written in one write each:
//   <station> START <pid> | <station> END
//   <station> BEGIN <id> <table> <op> <key> <value>   before the operation
//   <station> STEP <id>                               after each change inside its save
//   <station> DONE <id> <table> <op> <key> <value>    inside the table's lock, once done
// where op is ADD, DEL, REV or NONE, value the record's city (airports) or
// type (aircraft), "-" for none; for NONE the reason: exists-at-field (the
// key check as the field is left), exists-in-lock (the key stored by another
// workstation since, found by the write step), gone or gone-in-lock (the
// highlighted record removed by another workstation). DONE lines are written under the table's write lock, so
// their order is the order in which the saves took effect.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "browse/table_window.h"
#include "platform/headless_console.h"
#include "platform/text.h"
#include "tables/aircraft.h"
#include "tables/airports.h"
#include "tables/record_file.h"
#include "tables/save_journal.h"
#include "tables/table.h"
#include "tables/table_file.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"

namespace tavo {
namespace {

constexpr int kSharedKeys = 40;
constexpr int kOwnKeys = 40;

// Answers every question (Y/N, "press a key") with Y, as a user who meant
// the delete would.
class YesConsole : public HeadlessConsole {
 public:
  KeyWord pollKey() override { return 0x1559; }
};

class Log {
 public:
  explicit Log(const std::string& folder) {
    fd_ = ::open((folder + "/ops.log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      std::perror("ops.log");
      std::exit(2);
    }
  }
  ~Log() { ::close(fd_); }
  void line(const std::string& text) {
    const std::string l = text + "\n";
    if (::write(fd_, l.data(), l.size()) != static_cast<ssize_t>(l.size())) std::exit(2);
  }

 private:
  int fd_;
};

struct TableInfo {
  const char* name;  // in the log
  const char* file;
  int recordLength;
  int keyOffset, keyWidth;
  int valueOffset, valueWidth;  // the city (airports) or the type (aircraft)
};
const TableInfo kTables[2] = {
    {"airports", "AIRPORTS.DAT", 80, 0, 4, 4, 24},
    {"aircraft", "AIRCRAFT.DAT", 200, 0, 8, 8, 15},
};

// A record's key and value, as stored.
std::string keyOf(const TableInfo& t, const std::string& rec) {
  return withoutTrailingBlanks(rec.substr(static_cast<size_t>(t.keyOffset), static_cast<size_t>(t.keyWidth)));
}
std::string valueOf(const TableInfo& t, const std::string& rec) {
  return withoutTrailingBlanks(
      rec.substr(static_cast<size_t>(t.valueOffset), static_cast<size_t>(t.valueWidth)));
}

// The value a record gets: it names its own key, so that a record written
// over another's shows up ("renamed"). An airport's city starts with a letter
// that decides its place in the sort order; an aircraft's type names it first.
std::string valueFor(int table, const std::string& key, char letter, const std::string& tag) {
  if (table == 0) return std::string(1, letter) + " " + key + " " + tag;
  return (key + " " + tag).substr(0, 15);
}
bool valueNamesKey(int table, const std::string& key, const std::string& value) {
  std::istringstream in(value);
  std::string first, second;
  in >> first >> second;
  return (table == 0 ? second : first) == key;
}

std::string underscored(std::string s) {
  std::replace(s.begin(), s.end(), ' ', '_');
  return s.empty() ? "-" : s;
}
std::string spaced(std::string s) {
  if (s == "-") return "";
  std::replace(s.begin(), s.end(), '_', ' ');
  return s;
}

// ---- seed ---------------------------------------------------------------------

int seed(const std::string& folder, int count) {
  Log log(folder);
  for (int t = 0; t < 2; ++t) {
    const TableDef def = t == 0 ? flightAirportDef() : flightAircraftDef();
    std::vector<std::string> records;
    for (int i = 0; i < count; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, t == 0 ? "S%03d" : "NS%03d", i);
      std::string rec = blankRecord(def);
      putField(def, rec, 1, key);
      const std::string value = valueFor(t, key, static_cast<char>('A' + i % 26), "SEED");
      putField(def, rec, 2, value);
      if (t == 0) {
        putField(def, rec, 3, "N 3950.1");
        putField(def, rec, 4, "W 8852.1");
      }
      records.push_back(rec);
      log.line(std::string("0 DONE 0 ") + kTables[t].name + " ADD " + key + " " + underscored(value));
    }
    sortRecords(def, records);
    std::ofstream(folder + "/" + kTables[t].file, std::ios::binary) << tableFileBytes(def, records);
    if (t == 0) std::ofstream(folder + "/AIRPORTS.IDX", std::ios::binary) << indexFileBytes(def, records);
  }
  return 0;
}

// ---- work ---------------------------------------------------------------------

struct Workstation {
  YesConsole console;
  FixedClock clock{CalendarDate{1989, 12, 31}, 36000};
  Context ctx{console, clock};
  TableSlot slots[2];
  Workstation() {
    ctx.config.logAirportChanges = "Y";  // the change file is part of the save too
    installAirportHooks(slots[0]);
    APOPEN(ctx, slots[0], 1, 2);
    ACOPEN(ctx, slots[1], 9);
  }
  std::string record(int t, int32_t r) {
    std::vector<uint8_t> rec = readRecord(ctx, slots[t], r);
    return std::string(rec.begin(), rec.end());
  }
  // Keys of the table's records in file order.
  std::vector<std::string> keys(int t) {
    std::vector<std::string> out;
    const int32_t n = tableCount(ctx, slots[t]);
    for (int32_t r = 1; r <= n; ++r) out.push_back(keyOf(kTables[t], record(t, r)));
    return out;
  }
};

int work(const std::string& folder, char station, int ops, unsigned seedValue, bool shared, int pauseUs,
         int thinkUs) {
  if (::chdir(folder.c_str()) != 0) {
    std::perror(folder.c_str());
    return 2;
  }
  Log log(".");
  log.line(std::string(1, station) + " START " + std::to_string(::getpid()));
  std::mt19937 rng(seedValue);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(std::max(1, n))); };
  auto think = [&] {
    if (thinkUs > 0) ::usleep(static_cast<useconds_t>(pick(thinkUs)));
  };
  const std::string who(1, station);
  Workstation ws;
  int id = 0;
  for (int t = 0; t < 2; ++t) {
    ws.slots[t].hooks.saveStep = [&](Context&, TableSlot&) {
      log.line(who + " STEP " + std::to_string(id));
      if (pauseUs > 0) ::usleep(static_cast<useconds_t>(pauseUs));
    };
  }
  auto keyName = [&](int t, int n) {
    char key[16];
    const char prefix = shared ? 'Q' : station;
    std::snprintf(key, sizeof key, t == 0 ? "%c%03d" : "N%c%03d", prefix, n);
    return std::string(key);
  };
  auto mine = [&](int t, const std::string& key) {
    return shared ? key.size() == (t == 0 ? 4u : 5u) && key[t == 0 ? 0 : 1] == 'Q'
                  : key.size() == (t == 0 ? 4u : 5u) && key[t == 0 ? 0 : 1] == station;
  };

  for (int done = 0; done < ops; ++done) {
    ++id;
    const int t = pick(2);
    TableSlot& slot = ws.slots[t];
    const TableInfo& info = kTables[t];
    const std::string tag = who + std::to_string(id);
    std::vector<std::string> keys = ws.keys(t);
    // The records this workstation may change: all in the shared run (the
    // seed records too), its own otherwise.
    std::vector<int32_t> candidates;
    for (size_t i = 0; i < keys.size(); ++i)
      if (shared || mine(t, keys[i])) candidates.push_back(static_cast<int32_t>(i + 1));
    // Adds half the time, so that the tables neither empty nor fill up.
    const int kind = candidates.empty() ? 0 : std::max(0, pick(4) - 1);  // 0 add, 1 delete, 2 revise
    const std::string ids = std::to_string(id);
    auto doneLine = [&](const std::string& op, const std::string& key, const std::string& value) {
      log.line(who + " DONE " + ids + " " + info.name + " " + op + " " + key + " " + underscored(value));
    };

    if (kind == 0) {
      std::string key;
      for (int tries = 0; tries < 100 && key.empty(); ++tries) {
        key = keyName(t, pick(shared ? kSharedKeys : kOwnKeys));
        if (!shared && std::find(keys.begin(), keys.end(), key) != keys.end()) key.clear();
      }
      if (key.empty()) continue;
      const std::string value = valueFor(t, key, static_cast<char>('A' + pick(26)), "A" + tag);
      log.line(who + " BEGIN " + ids + " " + info.name + " ADD " + key + " " + underscored(value));
      // The form's check as the key field is left.
      const bool there =
          t == 0 ? INDEXFIND(ws.ctx, slot, padTo(key, 4)) != 0 : findKey(ws.ctx, slot, key) != 0;
      if (there) {
        doneLine("NONE", key, "exists-at-field");
        continue;
      }
      think();  // the rest of the form is filled in
      std::vector<uint8_t> rec(static_cast<size_t>(slot.def.recordLength), ' ');
      slot.setField(rec, 1, key);
      slot.setField(rec, 2, value);
      if (t == 0) {
        slot.setField(rec, 3, "N 3950.1");
        slot.setField(rec, 4, "W 8852.1");
      }
      TableLockScope save(ws.ctx, slot);  // the log line goes with the save
      SaveRefusal why = SaveRefusal::kNone;
      insertRecord(ws.ctx, slot, rec, &why);
      doneLine(why == SaveRefusal::kNone ? "ADD" : "NONE", key,
               why == SaveRefusal::kNone ? value : "exists-in-lock");
      continue;
    }

    // The pick list shows the record at p; the user looks, then presses the key.
    const int32_t listed = candidates[static_cast<size_t>(pick(static_cast<int>(candidates.size())))];
    const std::string key = keys[static_cast<size_t>(listed - 1)];
    const std::string padded = padTo(key, static_cast<size_t>(info.keyWidth));
    if (kind == 1) {
      log.line(who + " BEGIN " + ids + " " + info.name + " DEL " + key + " -");
      think();
      TableLockScope save(ws.ctx, slot);
      int32_t current = listed;
      const bool removed = tableEditDelete(ws.ctx, slot, current, padded);
      doneLine(removed ? "DEL" : "NONE", key, removed ? "" : "gone");
      continue;
    }
    const std::string value = valueFor(t, key, static_cast<char>('A' + pick(26)), "R" + tag);
    log.line(who + " BEGIN " + ids + " " + info.name + " REV " + key + " " + underscored(value));
    think();
    // F5: the form opens the highlighted record, found by its key.
    const int32_t r = findRecordByKey(ws.ctx, slot, listed, padded);
    if (r == 0) {
      doneLine("NONE", key, "gone");
      continue;
    }
    std::vector<uint8_t> rec = readRecord(ws.ctx, slot, r);
    slot.setField(rec, 2, value);
    think();  // the fields are edited
    TableLockScope save(ws.ctx, slot);
    SaveRefusal why = SaveRefusal::kNone;
    reviseRecord(ws.ctx, slot, r, padded, rec, &why);
    doneLine(why == SaveRefusal::kNone ? "REV" : "NONE", key,
             why == SaveRefusal::kNone ? value : "gone-in-lock");
  }
  ws.ctx.files.closeAll();
  log.line(who + " END");
  return 0;
}

// ---- check --------------------------------------------------------------------

struct Line {
  std::string station, event, id, table, op, key, value;
};

std::vector<Line> readLog(const std::string& folder) {
  std::vector<Line> lines;
  std::ifstream in(folder + "/ops.log");
  std::string text;
  while (std::getline(in, text)) {
    std::istringstream s(text);
    Line l;
    s >> l.station >> l.event >> l.id >> l.table >> l.op >> l.key >> l.value;
    if (l.event == "START" || l.event == "END" || l.event == "STEP" || l.event == "BEGIN" ||
        l.event == "DONE")
      lines.push_back(l);
  }
  return lines;
}

// What each record may hold now: the state the last certain change gave it,
// and also that of a later change that may or may not have taken effect (the
// last operation of a workstation that was killed or still runs).
using States = std::set<std::string>;  // a value, or "" for absent

int check(const std::string& folder) {
  // No save of any workstation is under way while the tables are read.
  TableWriteLock airportLock(folder + "/AIRPORTS.DAT"), aircraftLock(folder + "/AIRCRAFT.DAT");
  int undone = 0;
  for (const TableInfo& t : kTables) undone += recoverInterruptedSave(folder + "/" + t.file) ? 1 : 0;

  const std::vector<Line> lines = readLog(folder);
  // The last operation of each workstation segment that did not END.
  std::set<std::pair<std::string, std::string>> open;  // station, id
  std::map<std::string, std::string> lastBegin;
  auto closeSegment = [&](const std::string& station, bool ended) {
    auto it = lastBegin.find(station);
    if (it != lastBegin.end() && !ended) open.insert({station, it->second});
    lastBegin.erase(station);
  };
  for (const Line& l : lines) {
    if (l.event == "START") closeSegment(l.station, false);
    if (l.event == "END") closeSegment(l.station, true);
    if (l.event == "BEGIN") lastBegin[l.station] = l.id;
  }
  for (const auto& [station, id] : std::map<std::string, std::string>(lastBegin))
    closeSegment(station, false);

  // Open operations that reached their DONE line.
  std::set<std::pair<std::string, std::string>> settled;
  for (const Line& l : lines)
    if (l.event == "DONE" && open.count({l.station, l.id})) settled.insert({l.station, l.id});

  std::map<std::string, States> expected[2];
  int doneOps = 0;
  std::map<std::string, int> refused;  // by reason
  for (const Line& l : lines) {
    const int t = l.table == "airports" ? 0 : 1;
    const bool isOpen = open.count({l.station, l.id}) > 0;
    const std::string state = l.op == "DEL" ? "" : spaced(l.value);
    if (l.event == "BEGIN" && isOpen && !settled.count({l.station, l.id}) && l.op != "NONE") {
      // Stopped before its DONE line: it may have taken effect or not.
      States& s = expected[t][l.key];
      if (s.empty()) s.insert("");
      s.insert(state);
    }
    if (l.event != "DONE") continue;
    if (l.op == "NONE") {
      ++refused[l.value];
      continue;
    }
    if (l.station != "0") ++doneOps;
    States& s = expected[t][l.key];
    if (isOpen) {
      // Logged inside the lock, but the save may still have been undone.
      if (s.empty()) s.insert("");
      s.insert(state);
    } else {
      s = {state};
    }
  }

  int lost = 0, doubled = 0, renamed = 0, unexpected = 0, outOfOrder = 0, indexWrong = 0, records = 0;
  for (int t = 0; t < 2; ++t) {
    const TableInfo& info = kTables[t];
    std::ifstream in(folder + "/" + info.file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::map<std::string, std::vector<std::string>> found;  // key -> values
    std::vector<std::string> keysInOrder, sortFields;
    for (size_t p = 0; p + static_cast<size_t>(info.recordLength) <= bytes.size();
         p += static_cast<size_t>(info.recordLength)) {
      if (bytes[p] == 0 || bytes[p] == 26) break;
      const std::string rec = bytes.substr(p, static_cast<size_t>(info.recordLength));
      found[keyOf(info, rec)].push_back(valueOf(info, rec));
      keysInOrder.push_back(
          rec.substr(static_cast<size_t>(info.keyOffset), static_cast<size_t>(info.keyWidth)));
      sortFields.push_back(t == 0 ? rec.substr(4, 24) : keysInOrder.back());
      ++records;
    }
    if (!std::is_sorted(sortFields.begin(), sortFields.end())) ++outOfOrder;
    if (t == 0) {
      std::ifstream ix(folder + "/AIRPORTS.IDX", std::ios::binary);
      const std::string idx((std::istreambuf_iterator<char>(ix)), {});
      std::vector<std::string> indexKeys;
      for (size_t p = 0; p + 4 <= idx.size() && idx[p] != 0; p += 4) indexKeys.push_back(idx.substr(p, 4));
      if (indexKeys != keysInOrder) ++indexWrong;
    }
    std::set<std::string> allKeys;
    for (const auto& [k, v] : found) allKeys.insert(k);
    for (const auto& [k, s] : expected[t]) allKeys.insert(k);
    for (const std::string& k : allKeys) {
      const std::vector<std::string>& values = found[k];
      States s = expected[t].count(k) ? expected[t][k] : States{""};
      if (values.size() > 1) {
        ++doubled;
        std::cout << "doubled: " << info.name << " " << k << " x" << values.size() << "\n";
      }
      if (values.empty()) {
        if (!s.count("")) {
          ++lost;
          std::cout << "lost: " << info.name << " " << k << "\n";
        }
        continue;
      }
      for (const std::string& v : values) {
        if (!valueNamesKey(t, k, v)) {
          ++renamed;
          std::cout << "renamed: " << info.name << " " << k << " holds \"" << v << "\"\n";
        } else if (!s.count(v)) {
          ++unexpected;
          std::cout << "unexpected: " << info.name << " " << k << " \"" << v << "\"\n";
        }
      }
    }
  }
  std::cout << "records " << records << ", changes saved " << doneOps << ", refused:";
  for (const auto& [reason, n] : refused) std::cout << " " << reason << " " << n;
  if (refused.empty()) std::cout << " none";
  std::cout << ", saves undone at this check " << undone << ": lost " << lost << ", doubled " << doubled
            << ", renamed " << renamed << ", unexpected " << unexpected << ", out of order " << outOfOrder
            << ", index mismatches " << indexWrong << "\n";
  return lost + doubled + renamed + unexpected + outOfOrder + indexWrong == 0 ? 0 : 1;
}

int usage() {
  std::cerr << "usage: table_driver seed FOLDER [RECORDS]\n"
               "       table_driver work FOLDER STATION OPS SEED [--shared] [--pause-us N] [--think-us N]\n"
               "       table_driver check FOLDER\n";
  return 2;
}

}  // namespace
}  // namespace tavo

int main(int argc, char** argv) {
  using namespace tavo;
  if (argc < 3) return usage();
  const std::string cmd = argv[1], folder = argv[2];
  try {
    // A program started in the background by a script ignores Ctrl-C; a
    // workstation answers SIGINT as a program at a terminal does.
    std::signal(SIGINT, SIG_DFL);
    if (cmd == "seed") return seed(folder, argc > 3 ? std::atoi(argv[3]) : 30);
    if (cmd == "check") return check(folder);
    if (cmd == "work" && argc >= 6) {
      bool shared = false;
      int pauseUs = 0, thinkUs = 0;
      for (int i = 6; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--shared")
          shared = true;
        else if (a == "--pause-us" && i + 1 < argc)
          pauseUs = std::atoi(argv[++i]);
        else if (a == "--think-us" && i + 1 < argc)
          thinkUs = std::atoi(argv[++i]);
        else
          return usage();
      }
      const char station = argv[3][0];
      if (station < 'A' || station > 'Z' || station == 'Q' || station == 'S') {
        std::cerr << "table_driver: a station is one letter A-Z other than Q and S\n";
        return 2;
      }
      return work(folder, station, std::atoi(argv[4]), static_cast<unsigned>(std::atoi(argv[5])), shared,
                  pauseUs, thinkUs);
    }
  } catch (const std::exception& e) {
    std::cerr << "table_driver: " << e.what() << "\n";
    return 3;
  }
  return usage();
}
