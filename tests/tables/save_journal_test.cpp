// Saves that do not end: the undo journal puts the files back as they were
// before a save that was killed half-way, and a hang-up, SIGTERM or Ctrl-C
// during a save ends the program only once the save is complete. The
// crashes are real: a child process is stopped inside its save (at the
// save-step hook) and killed.
#include "tables/save_journal.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>

#include "common/file_table.h"
#include "table_fixture.h"
#include "tables/aircraft.h"
#include "browse/table_window.h"

namespace tavo::test {
namespace {

namespace fs = std::filesystem;

using SaveJournalTest = TableFixture;

TEST_F(SaveJournalTest, RollBackPutsEveryRegionBackAndRemovesTheJournal) {
  const std::string data = "0123456789ABCDEFGHIJ", index = "abcdefgh";
  writeFile("T.DAT", data);
  writeFile("T.IDX", index);
  {
    SaveJournal j("T.DAT");
    j.protect("T.DAT", 10, -1);  // a shift from byte 10 on, the file grows
    writeFile("T.DAT", data.substr(0, 10) + "XXXXXXXXXXXXXXXXXXXXXXXX");
    j.protect("T.DAT", 12, 4);  // inside the region kept already
    j.protect("T.DAT", 2, 3);   // before it: kept too
    std::string now = readFile("T.DAT");
    now.replace(2, 3, "___");
    writeFile("T.DAT", now);
    j.protect("T.IDX", 4, -1);
    writeFile("T.IDX", "abcd");  // shrinks
    EXPECT_TRUE(fs::exists("T.JNL"));
    j.rollBack();
  }
  EXPECT_EQ(readFile("T.DAT"), data);
  EXPECT_EQ(readFile("T.IDX"), index);
  EXPECT_FALSE(fs::exists("T.JNL"));

  // A committed save keeps its changes and leaves no journal.
  {
    SaveJournal j("T.DAT");
    j.protect("T.DAT", 0, 4);
    writeFile("T.DAT", "wxyz" + data.substr(4));
    j.commit();
  }
  EXPECT_EQ(readFile("T.DAT"), "wxyz" + data.substr(4));
  EXPECT_FALSE(fs::exists("T.JNL"));
  EXPECT_FALSE(recoverInterruptedSave("T.DAT"));
}

TEST_F(SaveJournalTest, RecoveryStopsAtAnEntryCutShortAndSkipsAReplacedFile) {
  const std::string data = "0123456789", index = "abcdefgh";
  writeFile("T.DAT", data);
  writeFile("T.IDX", index);
  {
    SaveJournal j("T.DAT");  // left without commit: the program stopped
    j.protect("T.DAT", 5, -1);
    writeFile("T.DAT", "01234#####");
    j.protect("T.IDX", 0, -1);
  }
  // The program stopped while it wrote the second entry: the index had not
  // changed yet, and stays as it is.
  fs::resize_file("T.JNL", fs::file_size("T.JNL") - 3);
  EXPECT_TRUE(recoverInterruptedSave("T.DAT"));
  EXPECT_EQ(readFile("T.DAT"), data);
  EXPECT_EQ(readFile("T.IDX"), index);
  EXPECT_FALSE(fs::exists("T.JNL"));

  // A journal of a data file since written anew beside the old one and
  // renamed over it (another file) is not written into it.
  {
    SaveJournal j("T.DAT");
    j.protect("T.DAT", 0, -1);
  }
  writeFile("T.NEW", "NEW FILE");
  fs::rename("T.NEW", "T.DAT");
  EXPECT_FALSE(recoverInterruptedSave("T.DAT"));
  EXPECT_EQ(readFile("T.DAT"), "NEW FILE");
  EXPECT_FALSE(fs::exists("T.JNL"));
  // The journal's name: the data file's with the extension .JNL.
  EXPECT_EQ(journalPath("./AIRPORTS.DAT"), "./AIRPORTS.JNL");
  EXPECT_EQ(journalPath("data.x/CLIENTS.BQ"), "data.x/CLIENTS.JNL");
  EXPECT_EQ(journalPath("data.x/CREW"), "data.x/CREW.JNL");
}

// ---- saves in real processes -----------------------------------------------------

enum class Table { kAirports, kAircraft };
enum class Op { kAddInFront, kDeleteFirst, kReviseToTheEnd };

// 14 airports (enough for the block move), or 5 aircraft (moved record by record).
void writeTable(Table t) {
  std::string bytes;
  if (t == Table::kAirports) {
    for (int i = 0; i < 14; ++i) {
      const std::string n = std::to_string(10 + i);
      bytes += airportRecord("K0" + n, "CITY " + n);
    }
    TableFixture::writeFile("AIRPORTS.DAT", bytes);
    return;
  }
  for (int i = 0; i < 5; ++i) {
    std::string rec(200, ' ');
    rec.replace(0, 6, "N" + std::to_string(10 + i) + "TV ");
    bytes += rec;
  }
  TableFixture::writeFile("AIRCRAFT.DAT", bytes);
}

struct Station {
  HeadlessConsole console;
  FixedClock clock{CalendarDate{1989, 12, 31}, 36000};
  Context ctx{console, clock};
  TableSlot slot;
  Table table;
  explicit Station(Table t) : table(t) {
    if (t == Table::kAirports) {
      installAirportHooks(slot);
      APOPEN(ctx, slot, 2, 3);
    } else {
      ACOPEN(ctx, slot, 2);
    }
  }
  std::vector<uint8_t> record(const std::string& key, const std::string& sortText) const {
    std::vector<uint8_t> rec(static_cast<size_t>(slot.def.recordLength), ' ');
    slot.setField(rec, slot.def.keyField, key);
    if (slot.def.sortField != slot.def.keyField) slot.setField(rec, slot.def.sortField, sortText);
    return rec;
  }
  std::string key(int32_t r) { return slot.field(readRecord(ctx, slot, r), slot.def.keyField); }
  void run(Op op) {
    if (op == Op::kAddInFront) {
      insertRecord(ctx, slot, record(table == Table::kAirports ? "KAAA" : "A1", "AAA FIRST"));
    } else if (op == Op::kDeleteFirst) {
      removeRecord(ctx, slot, 1, key(1));
    } else {
      const std::string k = key(1);
      reviseRecord(ctx, slot, 1, k, record(table == Table::kAirports ? k : "ZZ9", "ZZZ LAST"));
    }
  }
  // Keys of the data records in file order.
  std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (int32_t r = 1; r <= tableCount(ctx, slot); ++r) out.push_back(key(r));
    return out;
  }
};

// Runs op in a child process that stops inside its save at save step
// `stopAt` and tells the parent on the pipe; then sends it sig. Answers
// false when the save had fewer steps (the child ended the save by itself).
// wentOn tells whether the child carried on after the save returned.
bool stopSaveInChild(Table t, Op op, int stopAt, int sig, int& status, bool* wentOn = nullptr) {
  int tell[2];
  if (::pipe(tell) != 0) return false;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(tell[0]);
    int code = 0;
    try {
      Station s(t);
      int step = 0;
      s.slot.hooks.saveStep = [&](Context&, TableSlot&) {
        if (++step != stopAt) return;
        [[maybe_unused]] ssize_t n = ::write(tell[1], "s", 1);
        // Killed here; a held signal waits until the save is complete.
        ::usleep(200 * 1000);
      };
      s.run(op);
      [[maybe_unused]] ssize_t n = ::write(tell[1], "d", 1);  // the save returned
      s.ctx.files.closeAll();
    } catch (...) {
      code = 5;
    }
    ::_exit(code);
  }
  ::close(tell[1]);
  char c = 0;
  const bool stopped = ::read(tell[0], &c, 1) == 1 && c == 's';
  if (stopped) ::kill(pid, sig);
  ::waitpid(pid, &status, 0);
  const bool more = ::read(tell[0], &c, 1) == 1;  // the child has ended: no wait here
  if (wentOn) *wentOn = more;
  ::close(tell[0]);
  return stopped;
}

struct KilledSaveTest : TableFixture {
  static std::vector<std::string> unique(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
  }
};

// kill -9 at every step of an add, a delete and a revision that moves the
// record, for the indexed airport table and the aircraft table: the next
// workstation to open the table finds its files byte for byte as they were.
TEST_F(KilledSaveTest, EveryStepOfAKilledSaveIsUndoneOnTheNextOpening) {
  int kills = 0;
  for (Table t : {Table::kAirports, Table::kAircraft}) {
    for (Op op : {Op::kAddInFront, Op::kDeleteFirst, Op::kReviseToTheEnd}) {
      for (int step = 1;; ++step) {
        SCOPED_TRACE("table " + std::to_string(static_cast<int>(t)) + " op " +
                     std::to_string(static_cast<int>(op)) + " step " + std::to_string(step));
        writeTable(t);
        fs::remove("AIRPORTS.IDX");
        { Station first(t); }  // builds the index
        const std::string data = readFile(t == Table::kAirports ? "AIRPORTS.DAT" : "AIRCRAFT.DAT");
        const std::string index = readFile("AIRPORTS.IDX");
        int status = 0;
        if (!stopSaveInChild(t, op, step, SIGKILL, status)) {
          EXPECT_GT(step, 1) << "the save has steps";
          break;
        }
        ++kills;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ASSERT_TRUE(fs::exists(t == Table::kAirports ? "AIRPORTS.JNL" : "AIRCRAFT.JNL"));
        Station next(t);
        EXPECT_EQ(readFile(t == Table::kAirports ? "AIRPORTS.DAT" : "AIRCRAFT.DAT"), data);
        EXPECT_EQ(readFile("AIRPORTS.IDX"), index);
        EXPECT_FALSE(fs::exists("AIRPORTS.JNL") || fs::exists("AIRCRAFT.JNL"));
      }
    }
  }
  EXPECT_GE(kills, 12);
}

// A workstation that had the table open before another was killed in its
// save puts the half-moved records back before its own save.
TEST_F(KilledSaveTest, AWorkstationAlreadyOpenUndoesTheKilledSaveBeforeItsOwn) {
  for (Op op : {Op::kAddInFront, Op::kDeleteFirst, Op::kReviseToTheEnd}) {
    SCOPED_TRACE(static_cast<int>(op));
    writeTable(Table::kAirports);
    fs::remove("AIRPORTS.IDX");
    Station open(Table::kAirports);
    const std::vector<std::string> before = open.keys();
    int status = 0;
    ASSERT_TRUE(stopSaveInChild(Table::kAirports, op, 1, SIGKILL, status));
    ASSERT_TRUE(WIFSIGNALED(status));
    open.run(Op::kAddInFront);
    std::vector<std::string> expected = before;
    expected.insert(expected.begin(), "KAAA");
    EXPECT_EQ(open.keys(), expected);
    EXPECT_EQ(indexCodes(), expected);
    open.ctx.files.closeAll();
  }
}

// SIGTERM, SIGHUP and SIGINT that arrive in the middle of a save end the
// program once the save is complete: the record is there once, in its
// place, the index matches and no journal is left.
TEST_F(KilledSaveTest, EndingSignalsWaitForTheSaveToComplete) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    for (Op op : {Op::kAddInFront, Op::kDeleteFirst}) {
      SCOPED_TRACE(std::string(strsignal(sig)) + " op " + std::to_string(static_cast<int>(op)));
      writeTable(Table::kAirports);
      fs::remove("AIRPORTS.IDX");
      std::vector<std::string> expected;
      {
        Station s(Table::kAirports);
        expected = s.keys();
      }
      if (op == Op::kAddInFront) {
        expected.insert(expected.begin(), "KAAA");
      } else {
        expected.erase(expected.begin());
      }
      int status = 0;
      bool wentOn = true;
      ASSERT_TRUE(stopSaveInChild(Table::kAirports, op, 1, sig, status, &wentOn));
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "ends of the signal";
      EXPECT_FALSE(wentOn) << "ends right after the save";
      EXPECT_FALSE(fs::exists("AIRPORTS.JNL"));
      EXPECT_EQ(dataCodes(), expected);
      EXPECT_EQ(indexCodes(), expected);
    }
  }
}

}  // namespace
}  // namespace tavo::test
