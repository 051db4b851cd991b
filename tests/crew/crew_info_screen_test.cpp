// The crew information screen on the headless console, the whole program
// around it: browsing with the three detail screens, adding, revising and
// deleting crewmembers with their member times, the refused entries, damaged
// files, and two workstations changing the CREW table at once.
#include "crew/crew_info_screen.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "common/file_table.h"
#include "crew/crew_record.h"
#include "crew_screen_fixture.h"

namespace tavo::crew_test {
namespace {

namespace cf = crew::crew_field;

// Three crewmembers in name order; SANDERS with a current-totals date and
// bytes that no screen uses.
class CrewInfoTest : public testing::Test {
 protected:
  void SetUp() override {
    writeCrew({crewRecord("RTB", "BAKER, ROBERT T.", {{cf::title, "FIRST OFFICER"}}),
               crewRecord("MKL", "LOPEZ, MARIA K.", {{cf::title, "CAPTAIN"}, {cf::passport, "P-445566"}}),
               crewRecord("JDS", "SANDERS, JOHN D.",
                          {{cf::title, "CHIEF PILOT"},
                           {cf::day, " 6120:30"},
                           {cf::currentTo, "12/31/89"},
                           {cf::unused245, "KEEP01"},
                           {cf::unused576, "left by another program"}})});
    writeAircraftTypes({{"TF400", "TFJ400", "TF-400 SWIFT"},
                        {"TF700", "TFJ700", "TF-700 MERIDIAN"},
                        {"TF90", "TFT90", "TF-90 RIDGELINE"}});
    writeBytes("JDSTYP2.DAT", memberTimes("TF400", "  100:00", "TF-400 SWIFT") +
                                  memberTimes("TF700", "  200:00", "TF-700 MERIDIAN") +
                                  memberTimes("TF90", "  300:00", "TF-90 RIDGELINE"));
  }

  // From the menu into Crew Information; out again at the end.
  CrewScreenRun& enter() { return r.keys({kEnter}); }
  int leaveAndRun() {
    r.keys({fkey(10), fkey(10), fkey(10)});
    return r.run();
  }

  // Some tests write or look for "../TYP2.DAT": the data folder is one level
  // inside the test's own temporary folder, so that ".." is never a folder
  // another test running at the same time uses too.
  struct NestedFolder {
    TestFolder outer{"crew_info_test"};
    NestedFolder() {
      std::filesystem::create_directory("data");
      std::filesystem::current_path("data");
    }
  };
  NestedFolder folder;
  CrewScreenRun r;
};

TEST_F(CrewInfoTest, BrowsingShowsTheHighlightedCrewmemberOnEachDetailScreen) {
  // Down, Down to SANDERS; F6 Personal; F7 Member Times; F6 back to Ops.
  enter().keys({kDown, kDown, fkey(6), fkey(7), fkey(6)});
  EXPECT_EQ(leaveAndRun(), 0);
  // Key 1 (the first Down) was read on the Ops screen with BAKER.
  EXPECT_EQ(r.seen(1, 2, 1, 31), "┌─────────────────────────────┐");
  EXPECT_EQ(r.seen(1, 3, 2, 30), "RTB BAKER, ROBERT T.         ");
  EXPECT_EQ(r.seen(1, 3, 40, 44), " RTB ");
  EXPECT_EQ(r.seen(1, 5, 41, 53), "FIRST OFFICER");
  EXPECT_EQ(
      r.seen(1, 25, 1, 80),
      flight_test::pad("F1/10=Quit  F3=Add  F4=Delete  F5=Revise  F6=Personal Screen  F7=Member Times", 80));
  // As F6 was read, SANDERS on the Ops screen with his balances.
  EXPECT_EQ(r.seen(3, 4, 41, 56), "SANDERS, JOHN D.");
  EXPECT_EQ(r.seen(3, 12, 46, 53), " 6120:30");
  EXPECT_EQ(r.seen(3, 20, 71, 78), "12/31/89");
  // Personal screen: the ID and name at rows 3 and 4.
  EXPECT_EQ(r.seen(4, 3, 41, 43), "JDS");
  EXPECT_EQ(r.seen(4, 4, 41, 56), "SANDERS, JOHN D.");
  EXPECT_EQ(r.seen(4, 25, 1, 53), "F1/10=Quit  F5=Revise  F6=Ops Screen  F7=Member Times");
  // Member Times: ID, name and the member-times records on rows 17-19.
  EXPECT_EQ(r.seen(5, 15, 8, 10), "JDS");
  EXPECT_EQ(r.seen(5, 15, 20, 35), "SANDERS, JOHN D.");
  EXPECT_EQ(r.seen(5, 17, 4, 11), "TF400   ");
  EXPECT_EQ(r.seen(5, 17, 14, 25), "TF-400 SWIFT");
  EXPECT_EQ(r.seen(5, 17, 68, 77), "   100:00 ");
  EXPECT_EQ(r.seen(5, 19, 4, 7), "TF90");
  EXPECT_EQ(r.seen(5, 20, 1, 80), std::string(80, ' '));
  EXPECT_EQ(r.seen(5, 25, 1, 56), "F1/10=Quit  F5=Revise  F6=Ops Screen  F7=Personal Screen");
  // Back on the Ops screen, nothing of the member-times list is left.
  EXPECT_EQ(r.seen(6, 17, 1, 33), std::string(33, ' '));
}

TEST_F(CrewInfoTest, ANewCrewmemberFromTheOpsScreenOnly) {
  // F3, the ID and name, then F1 through the Personal and Member Times
  // screens: saved.
  enter().keys({fkey(3)}).type("NEW").keys({kEnter}).type("NEWMAN, NORA").keys({kEnter});
  r.keys({fkey(1), fkey(1), fkey(1)});
  EXPECT_EQ(leaveAndRun(), 0);

  const std::vector<std::string> recs = crewRecords();
  ASSERT_EQ(recs.size(), 4u);
  // In name order: BAKER, LOPEZ, NEWMAN, SANDERS; the index in the same order.
  EXPECT_EQ(field(recs[2], cf::id), "NEW");
  EXPECT_EQ(field(recs[2], cf::name), flight_test::pad("NEWMAN, NORA", 25));
  EXPECT_EQ(fileBytes("CREW.IDX")->substr(0, 12), "RTBMKLNEWJDS");
  // Everything but ID and name blank: the current-totals date and the
  // Personal fields included; byte 600 0xFF.
  EXPECT_EQ(recs[2].substr(28, 571), std::string(571, ' '));
  EXPECT_EQ(static_cast<uint8_t>(recs[2][599]), 0xFF);
  // An empty member-times file.
  EXPECT_EQ(fileBytes("NEWTYP2.DAT"), std::string());
  // The others as they were.
  EXPECT_EQ(field(recs[3], cf::id), "JDS");
  EXPECT_EQ(field(recs[3], cf::unused576), flight_test::pad("left by another program", 24));
}

TEST_F(CrewInfoTest, ARevisionKeepsTheCurrentTotalsDateAndTheUnusedBytes) {
  // SANDERS, F5; on the Ops screen Enter to field 25 (current-totals date),
  // a date typed there, then the title changed on the way back up is not
  // needed: F1 three times saves.
  enter().keys({kDown, kDown, fkey(5)});
  for (int i = 1; i < 25; ++i) r.keys({kEnter});
  r.type("6/30/90").keys({kEnter}).type("1/15/90").keys({kEnter});
  r.keys({fkey(1)}).type("123-45-6789").keys({fkey(1), fkey(1)});
  EXPECT_EQ(leaveAndRun(), 0);

  const std::vector<std::string> recs = crewRecords();
  ASSERT_EQ(recs.size(), 3u);
  const std::string& jds = recs[2];
  EXPECT_EQ(field(jds, cf::id), "JDS");
  EXPECT_EQ(field(jds, cf::currentTo), "12/31/89");  // typed, never written
  EXPECT_EQ(field(jds, cf::balanceDate), " 1/15/90");
  EXPECT_EQ(field(jds, cf::socialSecurity), "123-45-6789 ");
  EXPECT_EQ(field(jds, cf::unused245), "KEEP01");
  EXPECT_EQ(field(jds, cf::unused576), flight_test::pad("left by another program", 24));
  EXPECT_EQ(field(jds, cf::day), " 6120:30");
  EXPECT_EQ(static_cast<uint8_t>(jds[599]), 0xFF);
  // The member times were saved as they were.
  EXPECT_EQ(fileBytes("JDSTYP2.DAT")->size(), 210u);
}

TEST_F(CrewInfoTest, CancelOnMemberTimesLeavesTheFilesAsTheyWere) {
  const std::string timesBefore = *fileBytes("JDSTYP2.DAT"), crewBefore = *fileBytes("CREW.DAT");
  // SANDERS, F5, to Member Times; three rows added below the three records
  // (Down on each), then F10.
  enter().keys({kDown, kDown, fkey(5), fkey(1), fkey(1), kDown, kDown, kDown});
  for (const char* type : {"TF400", "TF700", "TF90"}) r.type(type).keys({kEnter}).type("1:00").keys({kDown});
  r.keys({fkey(10)});
  EXPECT_EQ(leaveAndRun(), 0);
  EXPECT_EQ(fileBytes("JDSTYP2.DAT"), timesBefore);
  EXPECT_EQ(fileBytes("CREW.DAT"), crewBefore);
}

TEST_F(CrewInfoTest, DeletingTheFirstMemberTimesRowMovesTheOthersUp) {
  enter().keys({kDown, kDown, fkey(5), fkey(1), fkey(1), fkey(4)}).type("Y").keys({fkey(1)});
  EXPECT_EQ(leaveAndRun(), 0);
  EXPECT_TRUE(r.messageShown("Confirm Delete of TF-400 SWIFT (Y/N)"));
  const std::string times = *fileBytes("JDSTYP2.DAT");
  ASSERT_EQ(times.size(), 140u);
  EXPECT_EQ(times.substr(0, 70), memberTimes("TF700", "  200:00", "TF-700 MERIDIAN"));
  EXPECT_EQ(times.substr(70, 70), memberTimes("TF90", "  300:00", "TF-90 RIDGELINE"));
}

TEST_F(CrewInfoTest, MemberTimesRowsTakeTheTypeDescriptionAndRefuseABlankType) {
  // BAKER has no member-times file. A row typed with its type (the
  // description comes from ATYPES), a second row with hours but no type
  // (refused on Down), then its type; F1 saves both.
  enter().keys({fkey(5), fkey(1), fkey(1)});
  r.type("TF700").keys({kEnter}).type("1.5").keys({kEnter}).type("2:15").keys({kEnter}).type("300").keys(
      {kDown});
  r.keys({kEnter}).type("4:00").keys({kDown, 'x'});  // "Blank Entries Not Allowed", a key
  r.type("TF90").keys({fkey(1)});                    // the row as typed, and its type
  EXPECT_EQ(leaveAndRun(), 0);
  EXPECT_TRUE(r.messageShown("Blank Entries Not Allowed"));
  const std::string times = fileBytes("RTBTYP2.DAT").value_or("");
  ASSERT_EQ(times.size(), 140u) << times;
  const crew::MemberTimes first =
      crew::decodeMemberTimes(std::span(reinterpret_cast<const uint8_t*>(times.data()), 70));
  EXPECT_EQ(first.type, "TF700   ");
  EXPECT_EQ(first.instrument, "    1:30");
  EXPECT_EQ(first.pic, "    2:15");
  EXPECT_EQ(first.description, flight_test::pad("TF-700 MERIDIAN", 30));
  const crew::MemberTimes second =
      crew::decodeMemberTimes(std::span(reinterpret_cast<const uint8_t*>(times.data()) + 70, 70));
  EXPECT_EQ(second.type, "TF90    ");
  EXPECT_EQ(second.instrument, "    4:00");
  EXPECT_EQ(second.description, flight_test::pad("TF-90 RIDGELINE", 30));
}

TEST_F(CrewInfoTest, F2ChoosesTheAircraftTypeAndItsDescription) {
  // BAKER's Member Times: F2 on the type field lists ATYPES (by their
  // description, the types' sort field); Down and Enter choose the second.
  enter().keys({fkey(5), fkey(1), fkey(1), fkey(2), kDown, kEnter, kDown, fkey(1)});
  EXPECT_EQ(leaveAndRun(), 0);
  // As Down was read in the list: the three types in description order.
  EXPECT_EQ(r.seen(5, 2, 32, 47), "TF400    TFJ400 ");
  EXPECT_EQ(r.seen(5, 4, 50, 64), "TF-90 RIDGELINE");
  EXPECT_EQ(r.seen(5, 25, 1, 42), "F1/F10=End Help  F2/Return=Select FAA Type");
  EXPECT_EQ(r.seen(5, 24, 1, 47), "TO LOCATE FAA TYPE, ENTER AIRCRAFT DESCRIPTION:");
  // The description came onto the row at once.
  EXPECT_EQ(r.seen(7, 17, 14, 28), "TF-700 MERIDIAN");
  const std::string times = fileBytes("RTBTYP2.DAT").value_or("");
  ASSERT_EQ(times.size(), 70u);
  EXPECT_EQ(times, memberTimes("TF700", "", "TF-700 MERIDIAN"));
}

TEST_F(CrewInfoTest, RefusedIdsStayOnTheIdField) {
  // A blank ID on F1; an ID that exists; IDs that would name a file outside
  // the data folder. Each is refused and the field gets its old (blank)
  // value back; F10 drops the add.
  enter().keys({fkey(3), fkey(1), 'x'});
  r.type("JDS").keys({kEnter, 'x'});
  r.type("../").keys({kEnter, 'x'});
  r.type("A\\B").keys({kEnter, 'x'});
  r.keys({fkey(10)});
  const std::string before = *fileBytes("CREW.DAT");
  EXPECT_EQ(leaveAndRun(), 0);
  EXPECT_TRUE(r.messageShown("Blank CREWMEMBER ID Entries Are Not Allowed"));
  EXPECT_TRUE(r.messageShown(
      flight_test::pad("This CREWMEMBER ID Already Exists.  Press a key and enter Another.", 80)));
  EXPECT_TRUE(r.messageShown("A CREWMEMBER ID may not hold /, \\, .. or control characters."));
  // As the key after the duplicate was read, the field was blank again.
  EXPECT_EQ(fileBytes("CREW.DAT"), before);
  EXPECT_FALSE(FileTable::exists("JDSTYP2.TMP"));
  EXPECT_FALSE(FileTable::exists("../TYP2.DAT"));
}

TEST_F(CrewInfoTest, DeletingACrewmemberKeepsTheTableAndIndexInStep) {
  enter().keys({kDown, fkey(4)}).type("Y");
  EXPECT_EQ(leaveAndRun(), 0);
  EXPECT_TRUE(r.messageShown("Delete LOPEZ, MARIA K.           from Table (Y/N)?"));
  const std::vector<std::string> recs = crewRecords();
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(field(recs[0], cf::id), "RTB");
  EXPECT_EQ(field(recs[1], cf::id), "JDS");
  EXPECT_EQ(fileBytes("CREW.IDX")->substr(0, 6), "RTBJDS");
  EXPECT_EQ(fileBytes("CREW.IDX")->at(6), '\0');
}

TEST_F(CrewInfoTest, ARecordWhoseIdLeavesTheFolderShowsNoTimesAndIsNotRevised) {
  writeCrew({crewRecord("../", "ASTRAY, ADAM"), crewRecord("JDS", "SANDERS, JOHN D.")});
  writeBytes("../TYP2.DAT", memberTimes("TF400", "  999:00", "NOT TO BE READ"));
  // Member Times of the first record, then F5 on it.
  enter().keys({fkey(7), fkey(5), 'x'});
  const std::string before = *fileBytes("CREW.DAT");
  EXPECT_EQ(leaveAndRun(), 0);
  EXPECT_EQ(r.seen(1, 17, 1, 80), std::string(80, ' '));  // as F5 was read
  EXPECT_TRUE(r.messageShown("This CREWMEMBER ID cannot name a file of the data folder"));
  EXPECT_EQ(fileBytes("CREW.DAT"), before);
  std::filesystem::remove("../TYP2.DAT");
}

TEST_F(CrewInfoTest, DamagedFilesAreReadAsFarAsTheyAreWhole) {
  // CREW.DAT with a part record after its three records; SANDERS's member
  // times with a part record after the first.
  writeBytes("CREW.DAT", *fileBytes("CREW.DAT") + std::string(100, 'Z'));
  writeBytes("JDSTYP2.DAT", memberTimes("TF400", "  100:00", "TF-400 SWIFT") + std::string(30, 'Q'));
  // SANDERS revised straight through (the note about the part record, a
  // key), which ends on the Member Times screen; F6 to the Ops screen and a
  // new crewmember added.
  enter().keys({kDown, kDown, fkey(5), 'x', fkey(1), fkey(1), fkey(1)});
  r.keys({fkey(6), fkey(3)})
      .type("NEW")
      .keys({kEnter})
      .type("NEWMAN, NORA")
      .keys({fkey(1), fkey(1), fkey(1)});
  EXPECT_EQ(leaveAndRun(), 0);
  EXPECT_TRUE(r.messageShown("JDSTYP2.DAT ends in a part record of 30 bytes"));
  // The member times now hold the whole record only.
  EXPECT_EQ(fileBytes("JDSTYP2.DAT"), memberTimes("TF400", "  100:00", "TF-400 SWIFT"));
  // All four crewmembers are whole records in name order.
  std::vector<std::string> ids;
  for (const std::string& rec : crewRecords())
    if (rec[0] != 'Z') ids.push_back(field(rec, cf::id));
  EXPECT_EQ(ids, (std::vector<std::string>{"RTB", "MKL", "NEW", "JDS"}));
}

// Two workstations on one data folder, each its own program with its own
// open files: while one revises or adds a crewmember, the other adds one.
class TwoWorkstationsTest : public CrewInfoTest {
 protected:
  // Workstation A adds a crewmember, start to end, just before workstation
  // B reads the key that has `keysLeft` keys still queued behind it.
  void addOnAWhenBHas(size_t keysLeft, const std::string& id, const std::string& name) {
    r.console.beforeKey = [this, keysLeft, id, name](size_t left) {
      if (left != keysLeft || added) return;
      added = true;
      CrewScreenRun a;
      a.keys({kEnter, fkey(3)}).type(id).keys({kEnter}).type(name).keys({fkey(1), fkey(1), fkey(1)});
      a.keys({fkey(10), fkey(10), fkey(10)});
      EXPECT_EQ(a.run(), 0);
    };
  }
  bool added = false;
};

TEST_F(TwoWorkstationsTest, AnAddElsewhereDuringARevisionLosesNothing) {
  // B revises SANDERS's title (typed over the old one); while B is on the
  // title field, A adds ABLE, who sorts in front of everyone and moves
  // SANDERS down one record.
  enter().keys({kDown, kDown, fkey(5), kEnter, kEnter});
  r.type("SENIOR PILOT").keys({fkey(1), fkey(1), fkey(1)});
  addOnAWhenBHas(18, "AAA", "ABLE, ANN");  // before the title is typed
  EXPECT_EQ(leaveAndRun(), 0);
  ASSERT_TRUE(added);
  const std::vector<std::string> recs = crewRecords();
  ASSERT_EQ(recs.size(), 4u);
  std::string ids;
  for (const std::string& rec : recs) ids += field(rec, cf::id);
  EXPECT_EQ(ids, "AAARTBMKLJDS");
  EXPECT_EQ(fileBytes("CREW.IDX")->substr(0, 12), ids);
  EXPECT_EQ(field(recs[3], cf::title), flight_test::pad("SENIOR PILOT", 15));
  EXPECT_EQ(field(recs[3], cf::unused245), "KEEP01");
  EXPECT_EQ(field(recs[0], cf::name), flight_test::pad("ABLE, ANN", 25));
}

TEST_F(TwoWorkstationsTest, AnIdAddedElsewhereMeanwhileIsRefusedAtTheSave) {
  // B adds ZED; before B saves, A adds ZED too. B's save finds the ID under
  // the table's lock and refuses; B cancels.
  enter().keys({fkey(3)}).type("ZED").keys({kEnter}).type("ZULU, ZOE").keys({fkey(1), fkey(1), fkey(1), 'x'});
  r.keys({fkey(10)});
  addOnAWhenBHas(6, "ZED", "ZIMMER, ZACK");  // just before B's third F1
  EXPECT_EQ(leaveAndRun(), 0);
  ASSERT_TRUE(added);
  EXPECT_TRUE(r.messageShown("This CREWMEMBER ID Already Exists."));
  const std::vector<std::string> recs = crewRecords();
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(field(recs[3], cf::id), "ZED");
  EXPECT_EQ(field(recs[3], cf::name), flight_test::pad("ZIMMER, ZACK", 25));
}

}  // namespace
}  // namespace tavo::crew_test
