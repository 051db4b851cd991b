// Two workstations changing the same airport table at the same moment.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

#include "common/file_table.h"
#include "table_fixture.h"
#include "tables/aircraft.h"
#include "browse/table_window.h"
#include "toolkit/field_editor.h"

namespace tavo::test {
namespace {

struct Workstation {
  HeadlessConsole console;
  FixedClock clock{CalendarDate{1989, 12, 31}, 36000};
  Context ctx{console, clock};
  TableSlot slot;
  Workstation() {
    installAirportHooks(slot);
    APOPEN(ctx, slot, 2, 3);
  }
};

using WorkstationTest = TableFixture;

// The add as the steps stand, without a lock: find the place, move the
// records up, write the record. Two workstations whose steps interleave
// write into the same gap, and one airport is lost.
TEST_F(WorkstationTest, UnlockedStepsLoseARecord) {
  writeAirports({{"KBOS", "BOSTON"}, {"KORD", "CHICAGO"}});
  Workstation a, b;
  auto place = [](Workstation& w, const std::string& city) {
    const FieldPlace& sp = w.slot.place(2);
    return BINSRCH(w.ctx.files, 2, 80, sp.offset, sp.width, padTo(city, 24), tableCount(w.ctx, w.slot));
  };
  auto move = [](Workstation& w, int32_t p) {
    MOVEREC(w.ctx.files, 2, "AIRPORTS.DAT", 80, p, 1, w.ctx.files.workBuffer());
  };
  auto write = [](Workstation& w, int32_t p, const std::string& code, const std::string& city) {
    std::string rec = airportRecord(code, city);
    w.ctx.files.putRecord(2, p, reinterpret_cast<const uint8_t*>(rec.data()));
  };
  int32_t pa = place(a, "ATLANTA");
  int32_t pb = place(b, "ALBANY");
  move(a, pa);
  move(b, pb);
  write(a, pa, "KATL", "ATLANTA");
  write(b, pb, "KALB", "ALBANY");
  std::vector<std::string> codes = dataCodes();
  EXPECT_EQ(codes, (std::vector<std::string>{"KALB", "KBOS", "KBOS", "KORD"}));
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "KATL"), 0);  // ATLANTA is lost
}

// The editor holds the table's write lock for its write step (place, move,
// write, index upkeep): two processes adding airports at the same moment
// both land, the data file stays in order and the index matches it.
TEST_F(WorkstationTest, TwoProcessesAddingAtOnceBothLand) {
  writeAirports({{"KMMM", "MIDDLE"}});
  constexpr int kEach = 30;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  pid_t children[2];
  for (int w = 0; w < 2; ++w) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int status = 0;
      try {
        ::close(go[1]);
        Workstation ws;
        char c;
        if (::read(go[0], &c, 1) != 0) status = 3;  // wait for the pipe to close: both start together
        for (int i = 0; i < kEach; ++i) {
          // Workstation 0 adds A00, C02, ...; workstation 1 adds B01, D03, ...:
          // both insert in front of and between each other's records.
          int n = 2 * i + w;
          std::string code = std::string(1, static_cast<char>('A' + w)) + std::to_string(100 + n);
          std::string city =
              std::string(1, static_cast<char>('A' + n % 26)) + " CITY " + std::to_string(100 + n);
          ws.console.pushText(code);
          ws.console.pushKey(0x1C0D);
          ws.console.pushText(city);
          ws.console.pushKey(0x1C0D);
          ws.console.pushText("N3950");
          ws.console.pushKey(0x1C0D);
          ws.console.pushText("W8852");
          for (int k = 0; k < 5; ++k) ws.console.pushKey(0x1C0D);
          int32_t current = 1;
          if (!tableEditAdd(ws.ctx, ws.slot, current)) status = 4;
        }
        ws.ctx.files.closeAll();
      } catch (...) {
        status = 5;
      }
      ::_exit(status);
    }
    children[w] = pid;
  }
  ::close(go[0]);
  ::close(go[1]);
  for (pid_t pid : children) {
    int st = 0;
    ASSERT_EQ(::waitpid(pid, &st, 0), pid);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "workstation exit " << WEXITSTATUS(st);
  }
  std::vector<std::string> codes = dataCodes();
  EXPECT_EQ(codes.size(), static_cast<size_t>(2 * kEach + 1));
  EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), codes.size());
  std::vector<std::string> cities = dataCities();
  EXPECT_TRUE(std::is_sorted(cities.begin(), cities.end()));
  EXPECT_EQ(indexCodes(), codes);
}

constexpr KeyWord kEnter = 0x1C0D, kEsc = 0x011B, kDown = 0x5000, kF4 = 0x3E00, kF5 = 0x3F00, kF10 = 0x4400;

// One workstation's browser while another changes the table: the user
// highlights BOSTON, and before F4 or F5 another workstation adds ABERDEEN
// in front of it (so that ATLANTA now sits where BOSTON was listed) or
// deletes BOSTON. The browser acts on the airport the user chose, or says
// it is gone; never on whatever record took its place.
struct StaleListTest : TableFixture {
  TableSlot slot;
  std::optional<Workstation> other;
  void SetUp() override {
    TableFixture::SetUp();
    writeAirports({{"KATL", "ATLANTA"}, {"KBOS", "BOSTON"}, {"KORD", "CHICAGO"}, {"KSEA", "SEATTLE"}});
    installAirportHooks(slot);
    APOPEN(ctx, slot, 2, 3);
    other.emplace();
  }
  void TearDown() override {
    other.reset();
    TableFixture::TearDown();
  }
  void otherAdds(const std::string& code, const std::string& city) {
    std::string rec = airportRecord(code, city);
    ASSERT_NE(insertRecord(other->ctx, other->slot, std::vector<uint8_t>(rec.begin(), rec.end())), 0);
  }
  void otherDeletes(const std::string& code) {
    ASSERT_NE(removeRecord(other->ctx, other->slot, 1, padTo(code, 4)), 0);
  }
  // Runs the browser from record 1: Down to BOSTON, then the keys given,
  // with the other workstation's change just before the first of them.
  void browse(std::function<void()> change, std::vector<KeyWord> keys) {
    console.pushKey(kDown);
    for (KeyWord k : keys) console.pushKey(k);
    console.beforeKey[console.keysRead() + 1] = std::move(change);
    int32_t current = 1;
    TABLEWIN(ctx, slot, current);
    EXPECT_EQ(console.pendingKeys(), 0u);
  }
  std::string city(const std::string& code) {
    std::vector<std::string> codes = dataCodes(), cities = dataCities();
    for (size_t i = 0; i < codes.size(); ++i)
      if (codes[i] == code) return trimBlanks(cities[i]);
    return "";
  }
};

TEST_F(StaleListTest, DeleteAsksAboutAndRemovesTheHighlightedAirport) {
  browse([&] { otherAdds("KABR", "ABERDEEN"); }, {kF4, 'Y', kF10});
  EXPECT_NE(console.messages.find("Delete BOSTON"), std::string::npos);
  EXPECT_EQ(console.messages.find("Delete ATLANTA"), std::string::npos);
  EXPECT_EQ(dataCodes(), (std::vector<std::string>{"KABR", "KATL", "KORD", "KSEA"}));
  EXPECT_EQ(indexCodes(), dataCodes());
}

TEST_F(StaleListTest, ReviseOpensTheHighlightedAirport) {
  // The code stays, the city is cleared and typed anew, Enter through the rest.
  std::vector<KeyWord> keys{kF5, kEnter, kEsc};
  for (char c : std::string("BOSTON LOGAN")) keys.push_back(keyWordForChar(static_cast<uint8_t>(c)));
  for (int i = 0; i < 7; ++i) keys.push_back(kEnter);
  keys.push_back(kF10);
  browse([&] { otherAdds("KABR", "ABERDEEN"); }, keys);
  EXPECT_EQ(city("KBOS"), "BOSTON LOGAN");
  EXPECT_EQ(city("KATL"), "ATLANTA");
  EXPECT_EQ(dataCodes(), (std::vector<std::string>{"KABR", "KATL", "KBOS", "KORD", "KSEA"}));
  EXPECT_EQ(indexCodes(), dataCodes());
}

TEST_F(StaleListTest, GoneAirportIsNamedAndNothingElseChanges) {
  for (KeyWord k : {kF4, kF5}) {
    SCOPED_TRACE(k == kF4 ? "F4" : "F5");
    writeAirports({{"KATL", "ATLANTA"}, {"KBOS", "BOSTON"}, {"KORD", "CHICAGO"}, {"KSEA", "SEATTLE"}});
    console.messages.clear();
    browse([&] { otherDeletes("KBOS"); }, {k, 'x', kF10});
    EXPECT_NE(console.messages.find("This AIRPORT CODE No Longer Exists: KBOS.  Press a key."),
              std::string::npos);
    EXPECT_EQ(dataCodes(), (std::vector<std::string>{"KATL", "KORD", "KSEA"}));
    EXPECT_EQ(city("KORD"), "CHICAGO");
  }
  // The write step itself refuses a revision of a record that is gone
  // rather than storing it again.
  std::string rec = airportRecord("KBOS", "BOSTON LOGAN");
  SaveRefusal why = SaveRefusal::kNone;
  EXPECT_EQ(reviseRecord(ctx, slot, 2, "KBOS", std::vector<uint8_t>(rec.begin(), rec.end()), &why), 0);
  EXPECT_EQ(why, SaveRefusal::kRecordGone);
  EXPECT_EQ(dataCodes(), (std::vector<std::string>{"KATL", "KORD", "KSEA"}));
}

// The key was checked when the code field was left; before the entry is
// saved another workstation stores the same code. The write step checks the
// key again under the lock and refuses with the editor's message.
TEST_F(StaleListTest, KeyStoredMeanwhileIsRefusedInsideTheLock) {
  const std::vector<std::string> before = dataCodes();
  console.pushText("KXYZ");
  console.pushKey(kEnter);
  console.pushText("ZANESVILLE");
  console.pushKey(kEnter);
  console.pushText("N3950");
  console.pushKey(kEnter);
  console.pushText("W8852");
  for (int i = 0; i < 5; ++i) console.pushKey(kEnter);
  console.pushKey('x');                                        // after the message
  console.pushKey(kF10);                                       // the entry again, blank: leave
  console.beforeKey[5] = [&] { otherAdds("KXYZ", "XENIA"); };  // while the city is typed
  int32_t current = 1;
  EXPECT_FALSE(tableEditAdd(ctx, slot, current));
  EXPECT_NE(console.messages.find("This AIRPORT CODE Already Exists. Hit a key and enter Another."),
            std::string::npos);
  std::vector<std::string> codes = dataCodes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "KXYZ"), 1);
  EXPECT_EQ(city("KXYZ"), "XENIA");
  EXPECT_EQ(codes.size(), before.size() + 1);
  EXPECT_EQ(indexCodes(), codes);
  // The same for the aircraft table, which has no index: the write step
  // looks the registration up in the data file.
  writeFile("AIRCRAFT.DAT", "");
  TableSlot ac;
  openTable(ctx, ac, flightAircraftDef(), 5, 0);
  std::vector<uint8_t> n1(200, ' ');
  ac.setField(n1, 1, "N1TV");
  EXPECT_NE(insertRecord(ctx, ac, n1), 0);
  SaveRefusal why = SaveRefusal::kNone;
  EXPECT_EQ(insertRecord(ctx, ac, n1, &why), 0);
  EXPECT_EQ(why, SaveRefusal::kKeyExists);
  EXPECT_EQ(readFile("AIRCRAFT.DAT").size(), 200u);  // N1TV once
}

}  // namespace
}  // namespace tavo::test
