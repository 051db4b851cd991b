// Crew Information of the real tavocrew on a terminal over the demo data
// folder: the demo crew on the three detail screens, and a crewmember added,
// revised and deleted, with what the CREW file, its index and the
// member-times files hold after each restart.
#include "e2e/crew_fixture.h"

namespace tavo::e2e {
namespace {

// Record lengths in bytes that fileRecords steps by; the substr offsets below count from the start
// of such a record.
constexpr size_t kCrewRecord = 600, kTimesRecord = 70;

// Keeps file order, so comparing the result checks where a record stands as well as that it
// exists.
std::vector<std::string> ids(const std::vector<std::string>& records) {
  std::vector<std::string> out;
  for (const std::string& r : records) out.push_back(r.substr(0, 3));
  return out;
}

// The ASSERTs in these helpers return from the helper alone; after a failed wait the test body
// still runs on.
class CrewInfoEditTest : public CrewTest {
 protected:
  // Into Crew Information from the menu opened on it.
  void enterCrewInformation() {
    s_.sendKey("Enter");
    ASSERT_TRUE(s_.waitFor("F1/10=Quit  F3=Add  F4=Delete  F5=Revise")) << s_.text();
  }
  void leaveCrewInformation() {
    // Waiting for the menu here keeps the F10 of leaveFromMenu from reaching a screen that is
    // still closing.
    s_.sendKey("F10");
    waitMenu();
  }
  // Waits for the footer of a screen (the form's instruction on row 25).
  void waitFooter(const std::string& text) { ASSERT_TRUE(s_.waitFor(text)) << s_.text(); }
};

TEST_F(CrewInfoEditTest, TheDemoCrewOnTheThreeDetailScreens) {
  start();
  enterCrewInformation();
  const std::vector<std::string> crew = fileRecords(s_.readFile("CREW.DAT"), kCrewRecord);
  ASSERT_EQ(crew.size(), 4u);
  // The list starts on row 3; 29 columns are the 3-byte id, a blank and the 25-byte name.
  for (size_t i = 0; i < crew.size(); ++i)
    EXPECT_EQ(s_.at(3 + static_cast<int>(i), 2, 29), crew[i].substr(0, 3) + " " + crew[i].substr(3, 25));
  EXPECT_EQ(s_.at(4, 41, 25), crew[0].substr(3, 25));  // the Ops screen of the first
  // Down picks the second crewmember, hence crew[1] from here on.
  s_.sendKeys({"Down", "F6"});
  waitFooter("F1/10=Quit  F5=Revise  F6=Ops Screen  F7=Member Times");
  EXPECT_TRUE(s_.waitFor("PERSONAL SCREEN")) << s_.text();
  EXPECT_EQ(s_.at(3, 41, 3), crew[1].substr(0, 3));
  s_.sendKey("F7");
  waitFooter("F1/10=Quit  F5=Revise  F6=Ops Screen  F7=Personal Screen");
  EXPECT_TRUE(s_.waitFor("MEMBER TIMES BY AIRCRAFT TYPE")) << s_.text();
  // The file is named after the id without its padding: MKL gives MKLTYP2.DAT.
  const std::vector<std::string> times =
      fileRecords(s_.readFile(withoutTrailingBlanks(crew[1].substr(0, 3)) + "TYP2.DAT"), kTimesRecord);
  ASSERT_FALSE(times.empty());
  EXPECT_EQ(s_.at(17, 4, 8), times[0].substr(0, 8)) << s_.text();
  EXPECT_EQ(s_.at(17, 14, 30), times[0].substr(32, 30));
  leaveCrewInformation();
  leaveFromMenu();
}

TEST_F(CrewInfoEditTest, ACrewmemberAddedRevisedAndDeletedAcrossRestarts) {
  const std::string crewBefore = *s_.readFile("CREW.DAT");
  start();
  enterCrewInformation();
  // Add: the Ops screen only.
  s_.sendKey("F3");
  waitFooter("F1=Continue     F10=Cancel/Quit");
  s_.sendText("TST");
  s_.sendKey("Enter");
  s_.sendText("TESTER, TOM");
  s_.sendKey("Enter");
  s_.sendText("CAPTAIN");
  // F1 steps from Ops to Personal to Member Times and saves there; each footer differs, so waiting
  // for it proves the step was taken.
  s_.sendKey("F1");
  waitFooter("F1=Continue     F3=Previous Screen     F10=Cancel/Quit");
  s_.sendKey("F1");
  waitFooter("F1=Save  F2=Help  F3=Previous Screen  F4=Delete Aircraft");
  s_.sendKey("F1");
  waitFooter("F1/10=Quit  F5=Revise  F6=Ops Screen  F7=Personal Screen");
  leaveCrewInformation();
  leaveFromMenu();

  std::vector<std::string> crew = fileRecords(s_.readFile("CREW.DAT"), kCrewRecord);
  // TST lands fourth, before ACW, so the new record is not simply appended.
  EXPECT_EQ(ids(crew), (std::vector<std::string>{"RTB", "MKL", "JDS", "TST", "ACW"}));
  // The index holds bare 3-byte ids in record order: 5 x 3 = 15 bytes.
  EXPECT_EQ(s_.readFile("CREW.IDX")->substr(0, 15), "RTBMKLJDSTSTACW");
  // The file must exist and be empty; a missing one would give nullopt, which is unequal to an
  // empty string.
  EXPECT_EQ(s_.readFile("TSTTYP2.DAT"), std::string());

  // Restart; revise TESTER: the Ops title, the Personal passport, and on
  // Member Times three aircraft types of which the second is deleted.
  restart();
  enterCrewInformation();
  s_.sendKeys({"Down", "Down", "Down", "F5"});
  waitFooter("F1=Continue     F10=Cancel/Quit");
  ASSERT_TRUE(s_.waitFor("TESTER, TOM")) << s_.text();
  // Two Enters pass the id and the name to reach the title.
  s_.sendKeys({"Enter", "Enter"});
  s_.sendText("CHIEF PILOT");
  s_.sendKey("F1");
  waitFooter("F1=Continue     F3=Previous Screen     F10=Cancel/Quit");
  s_.sendKeys({"Enter", "Enter"});
  s_.sendText("P-1234");
  s_.sendKey("F1");
  waitFooter("F1=Save  F2=Help");
  // The time after one Enter is stored at byte 8, the one two Enters later at byte 24; Down opens
  // the next row.
  for (const char* type : {"TF400", "TF700", "TF90"}) {
    s_.sendText(type);
    s_.sendKeys({"Enter"});
    s_.sendText("12:30");
    s_.sendKeys({"Enter", "Enter"});
    s_.sendText("100");
    s_.sendKey("Down");
  }
  ASSERT_TRUE(s_.waitFor("TF-90 RIDGELINE")) << s_.text();
  // The third Down left the cursor on row 4, so two Ups reach TF700 on row 2.
  s_.sendKeys({"Up", "Up", "F4"});
  ASSERT_TRUE(s_.waitFor("Confirm Delete of TF-700 MERIDIAN MIDSIZE JET (Y/N)")) << s_.text();
  s_.sendText("Y");
  ASSERT_TRUE(s_.waitGone("TF-700 MERIDIAN")) << s_.text();
  s_.sendKey("F1");
  waitFooter("F1/10=Quit  F5=Revise  F6=Ops Screen  F7=Personal Screen");
  leaveCrewInformation();
  leaveFromMenu();

  crew = fileRecords(s_.readFile("CREW.DAT"), kCrewRecord);
  ASSERT_EQ(ids(crew), (std::vector<std::string>{"RTB", "MKL", "JDS", "TST", "ACW"}));
  EXPECT_EQ(withoutTrailingBlanks(crew[3].substr(28, 15)), "CHIEF PILOT");
  EXPECT_EQ(withoutTrailingBlanks(crew[3].substr(270, 12)), "P-1234");
  // The last byte of the 600; without the cast a signed char would compare as -1, not 255.
  EXPECT_EQ(static_cast<unsigned char>(crew[3][599]), 0xFF);
  const std::vector<std::string> times = fileRecords(s_.readFile("TSTTYP2.DAT"), kTimesRecord);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_EQ(times[0].substr(0, 8), "TF400   ");
  EXPECT_EQ(times[0].substr(8, 8), "   12:30");
  // Digits typed without a colon end in minutes: 100 is stored as 1:00, right-aligned in 8 bytes.
  EXPECT_EQ(times[0].substr(24, 8), "    1:00");
  // TF90 has moved up into the deleted type's place.
  EXPECT_EQ(times[1].substr(0, 8), "TF90    ");
  // 2 x 70 bytes: the size shows that no third record is left, even a blank one at which
  // fileRecords would stop.
  EXPECT_EQ(s_.readFile("TSTTYP2.DAT")->size(), 140u);

  // Restart; cancel on Member Times after adding a type: nothing changes.
  // Then delete TESTER.
  restart();
  enterCrewInformation();
  const std::string timesBefore = *s_.readFile("TSTTYP2.DAT");
  s_.sendKeys({"Down", "Down", "Down", "F7"});
  ASSERT_TRUE(s_.waitFor("TF-90 RIDGELINE")) << s_.text();
  s_.sendKey("F5");
  waitFooter("F1=Save  F2=Help");
  s_.sendKeys({"Down", "Down"});
  s_.sendText("TF700");
  s_.sendKey("Down");
  // The type must be on the form before F10, or the cancel would have nothing to discard.
  ASSERT_TRUE(s_.waitFor("TF-700 MERIDIAN")) << s_.text();
  s_.sendKey("F10");
  waitFooter("F1/10=Quit  F5=Revise  F6=Ops Screen  F7=Personal Screen");
  EXPECT_EQ(s_.readFile("TSTTYP2.DAT"), timesBefore);
  // Delete is offered in the Ops screen's footer, not in that of Member Times.
  s_.sendKey("F6");
  waitFooter("F1/10=Quit  F3=Add  F4=Delete");
  s_.sendKey("F4");
  ASSERT_TRUE(s_.waitFor("Delete TESTER, TOM")) << s_.text();
  s_.sendText("Y");
  // Id and name together match the list row, not the prompt, which shows the name without the id.
  ASSERT_TRUE(s_.waitGone("TST TESTER, TOM")) << s_.text();
  leaveCrewInformation();
  leaveFromMenu();

  restart();
  leaveRestarted();
  EXPECT_EQ(ids(fileRecords(s_.readFile("CREW.DAT"), kCrewRecord)),
            (std::vector<std::string>{"RTB", "MKL", "JDS", "ACW"}));
  // Compares whole records, not raw files, so bytes after the last record may differ.
  EXPECT_EQ(fileRecords(s_.readFile("CREW.DAT"), kCrewRecord), fileRecords(crewBefore, kCrewRecord));
  EXPECT_EQ(s_.readFile("CREW.IDX")->substr(0, 12), "RTBMKLJDSACW");
}

}  // namespace
}  // namespace tavo::e2e
