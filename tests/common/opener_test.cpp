/*
 * Runs OPENFILE, INCHAR and COPYFILE on real files in a temporary folder, with the Services
 * fixture standing in for screen and keyboard. Answers are queued before the call, and the onKey
 * hook runs while a question is up, to look at row 25 or change the disk. The tens digit of
 * OPENFILE's kind selects the handling: 1 must exist, 2 delete first, 3 delete only, 4 ask before
 * overwriting. Success leaves the file open under the caller's number; giving up throws ProgramEnd
 * with a farewell text.
 */
#include "common/opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "common/work_buffer.h"
#include "services_fixture.h"
#include "support/temp_dir.h"

namespace tavo {
namespace {

using testing_support::readFile;
using testing_support::Services;
using testing_support::TempDir;
using testing_support::writeFile;

TEST(OpenFile, MissingFileOfKindFourIsCreatedEmpty) {
  TempDir dir;
  Services s;
  std::string name = "COMPANY", status;
  // The mode letter may be lower case. Status "@" reports a normal open, and the zero key count
  // below shows that no question was asked.
  OPENFILE(s.oc, "r", 1, name, 80, 4, status);
  EXPECT_EQ(status, "@");
  EXPECT_TRUE(s.files.isOpen(1));
  EXPECT_EQ(s.files.mode(1), FileMode::Random);
  EXPECT_EQ(s.files.recordLength(1), 80);
  EXPECT_TRUE(FileTable::exists("COMPANY"));
  EXPECT_EQ(s.io.keysRead, 0);
}

TEST(OpenFile, LongNameIsShortenedInTheCallersVariable) {
  TempDir dir;
  Services s;
  std::string name = "LONGFILENAME.DAT", status;
  // The name is passed by reference, so the caller goes on with the shortened name that is really
  // on disk.
  OPENFILE(s.oc, "O", 2, name, 0, 0, status);
  EXPECT_EQ(name, "LONGFILE.DAT");
  s.files.print(2, "x");
  s.files.close(2);
  EXPECT_EQ(readFile("LONGFILE.DAT"), "x\r\n");
}

// A name with a "/" is a path of this system: shortening it would name
// another file ("/etc/passwd" became "/etc/pas").
TEST(OpenFile, PathWithASlashIsNotShortened) {
  TempDir dir;
  Services s;
  std::filesystem::create_directories("sub");
  std::string name = "sub/LONGFILENAME.DAT", status;
  OPENFILE(s.oc, "O", 2, name, 0, 0, status);
  EXPECT_EQ(name, "sub/LONGFILENAME.DAT");
  s.files.print(2, "x");
  s.files.close(2);
  EXPECT_EQ(readFile("sub/LONGFILENAME.DAT"), "x\r\n");
  // Cutting the whole text before the period to eight characters would give "sub/LONG", hence this
  // name.
  EXPECT_FALSE(std::filesystem::exists("sub/LONG.DAT"));
}

TEST(OpenFile, MustExistAsksAndNEndsTheProgramRemovingTheCheckFile) {
  TempDir dir;
  Services s;
  s.keys("qN");  // q is refused with a beep
  std::string name = "MISSING.DAT", status;
  try {
    OPENFILE(s.oc, "I", 5, name, 1, 14, status);
    FAIL() << "returned without the file";
  } catch (const ProgramEnd& end) {
    EXPECT_NE(end.status, 0);
  }
  EXPECT_EQ(s.row(25).substr(0, 33), "CANNOT FIND FILE MISSING.DAT FOR ");
  EXPECT_EQ(s.row(25).substr(40, 16), "ON DEFAULT DRIVE");
  // the answer is shown where INCHAR reads it, over the R
  EXPECT_EQ(s.row(25).substr(64, 13), "NE-TRY (Y/N)?");
  // The question is white on red (4F), while the answer cell at column 65 has INCHAR's own yellow
  // on black (0E).
  EXPECT_EQ(s.screen.at(25, 1).attr, 0x4F);
  EXPECT_EQ(s.screen.at(25, 65).attr, 0x0E);
  EXPECT_EQ(s.console.beeps(), 2);  // the question's beep and the refused q
  // A random open creates a missing file, so looking for it that way must not leave an empty one
  // behind.
  EXPECT_FALSE(FileTable::exists("MISSING.DAT"));
  EXPECT_FALSE(s.files.isOpen(5));
}

TEST(OpenFile, MustExistRetriesUntilTheFileIsThere) {
  TempDir dir;
  Services s;
  s.keys("Y");
  // The file appears while the question is on the screen, so the retry after Y finds data in it.
  s.io.onKey = [](int) { writeFile("LATE.SEQ", "hello\r\n"); };
  std::string name = "LATE.SEQ", status;
  OPENFILE(s.oc, "I", 5, name, 1, 14, status);
  std::string line;
  ASSERT_TRUE(s.files.lineInput(5, line));
  EXPECT_EQ(line, "hello");
  EXPECT_EQ(s.row(25), std::string(80, ' '));  // row 25 restored
}

TEST(OpenFile, MustExistKeepsAnExistingEmptyFile) {
  TempDir dir;
  Services s;
  writeFile("EMPTY.DAT", "");
  s.keys("N");
  std::string name = "EMPTY.DAT", status;
  // A file of zero bytes counts as not found here, so the question comes up and N ends the
  // program. The file was there before the call, though, and must not be removed like a leftover
  // of the check.
  EXPECT_THROW(OPENFILE(s.oc, "R", 5, name, 10, 14, status), ProgramEnd);
  EXPECT_TRUE(FileTable::exists("EMPTY.DAT"));
}

TEST(OpenFile, OverwriteQuestion) {
  TempDir dir;
  {
    Services s;
    writeFile("REPORT.TXT", "keep me");
    s.keys("N");
    std::string name = "REPORT.TXT", status;
    OPENFILE(s.oc, "O", 3, name, 1, 44, status);
    // "X" tells the caller that the user declined. The number is still in use then, so the caller
    // has to close it.
    EXPECT_EQ(status, "X");
    EXPECT_EQ(s.files.mode(3), FileMode::Random);  // left open as a random file
    EXPECT_EQ(s.row(25), std::string(80, ' '));    // the question is taken down again
    s.files.close(3);
    EXPECT_EQ(readFile("REPORT.TXT"), "keep me");
  }
  {
    Services s;
    s.keys("y");
    s.io.onKey = [&](int) {
      // The text has to be checked from the hook, because the row is restored before OPENFILE
      // returns.
      EXPECT_EQ(s.row(25).substr(0, 48), "FILE REPORT.TXT ALREADY EXITS.  OVERWRITE (Y/N)?");
    };
    std::string name = "REPORT.TXT", status;
    OPENFILE(s.oc, "O", 3, name, 1, 44, status);
    EXPECT_EQ(status, "@");
    EXPECT_EQ(s.files.mode(3), FileMode::Output);
    s.files.close(3);
    EXPECT_EQ(readFile("REPORT.TXT"), "");
  }
  {
    Services s;  // a file without data is no question; a record file of zero bytes opens as new
    writeFile("NEW.DAT", "");
    std::string name = "NEW.DAT", status;
    OPENFILE(s.oc, "R", 3, name, 10, 40, status);
    EXPECT_EQ(status, "@");
    EXPECT_EQ(s.io.keysRead, 0);
  }
}

// A file whose first byte is character 0 still holds data: a must-exist open
// for input finds it (and never deletes it), and an output open asks before
// emptying it.
TEST(OpenFile, FileStartingWithACharacterZeroHoldsData) {
  TempDir dir;
  // The length is given because a plain C string would end at the first zero and be empty: 2 zeros
  // and 7 letters make 9.
  const std::string data("\0\0records", 9);
  {
    Services s;
    writeFile("ZERO.DAT", data);
    std::string name = "ZERO.DAT", status;
    OPENFILE(s.oc, "I", 2, name, 1, 10, status);
    EXPECT_EQ(s.files.mode(2), FileMode::Input);
    EXPECT_EQ(s.io.keysRead, 0);
    s.files.close(2);
    EXPECT_EQ(readFile("ZERO.DAT"), data);
  }
  {
    Services s;
    s.keys("N");
    std::string name = "ZERO.DAT", status;
    OPENFILE(s.oc, "O", 2, name, 1, 40, status);
    EXPECT_EQ(status, "X");
    EXPECT_EQ(s.io.keysRead, 1);
    s.files.close(2);
    EXPECT_EQ(readFile("ZERO.DAT"), data);
  }
}

TEST(OpenFile, DeleteKinds) {
  TempDir dir;
  Services s;
  std::string status;
  std::string name = "GONE.TMP";
  OPENFILE(s.oc, "O", 4, name, 0, 32, status);  // missing: nothing deleted, reported or opened
  EXPECT_FALSE(s.files.isOpen(4));
  EXPECT_FALSE(FileTable::exists("GONE.TMP"));
  EXPECT_EQ(s.io.keysRead, 0);

  writeFile("gone.tmp", "data");
  // Kind 30 deletes the file, found here under its lower-case name, and stops without opening
  // anything.
  OPENFILE(s.oc, "O", 4, name, 0, 30, status);
  EXPECT_FALSE(FileTable::exists("GONE.TMP"));
  EXPECT_FALSE(s.files.isOpen(4));

  writeFile("WORK.DAT", "old records");
  name = "WORK.DAT";
  OPENFILE(s.oc, "R", 4, name, 10, 20, status);  // created anew
  // The 11 old bytes are gone, so the file was deleted and not merely reopened.
  EXPECT_EQ(s.files.length(4), 0);

  writeFile("IN.SEQ", "line\r\n");  // input is never deleted
  name = "IN.SEQ";
  OPENFILE(s.oc, "I", 6, name, 0, 23, status);
  EXPECT_EQ(s.files.mode(6), FileMode::Input);
  EXPECT_EQ(readFile("IN.SEQ"), "line\r\n");
}

TEST(OpenFile, LockedByAnotherWorkstationAsksAndRetries) {
  TempDir dir;
  writeFile("CREW.DAT", std::string(40, 'c'));
  // One pipe tells the parent that the lock is held, the other tells the child to let go. Without
  // them the result would depend on which process runs first.
  int toChild[2], fromChild[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(fromChild), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    FileTable other;
    other.open(1, "CREW.DAT", FileMode::Random, 40, Share::Exclusive);
    char c = 'l';
    (void)!::write(fromChild[1], &c, 1);
    (void)!::read(toChild[0], &c, 1);  // holds the file until told
    ::_exit(0);
  }
  char c;
  // Blocks until the child has the file open; an earlier open by the parent could succeed without
  // any question.
  ASSERT_EQ(::read(fromChild[0], &c, 1), 1);

  Services s;
  s.config.networkMode = "N";
  // The first Y retries while the file is still locked and brings the question back; the second
  // comes after the release.
  s.keys("YY");
  s.io.onKey = [&](int n) {
    EXPECT_EQ(s.row(25).substr(0, 45), "ACCESS PERMISSION DENIED FOR OPENING CREW.DAT");
    EXPECT_EQ(s.row(25).substr(64, 13), "RE-TRY (Y/N)?");
    // Waiting for the child to exit makes sure its lock is gone before the retry, so two keys are
    // enough.
    if (n == 2) {  // the other workstation lets go before the second answer
      (void)!::write(toChild[1], "x", 1);
      ::waitpid(pid, nullptr, 0);
    }
  };
  std::string name = "CREW.DAT", status;
  OPENFILE(s.oc, "R", 1, name, 40, 3, status);
  EXPECT_EQ(s.io.keysRead, 2);
  EXPECT_TRUE(s.files.isOpen(1));
  EXPECT_EQ(s.files.recordCount(1), 1);
}

TEST(OpenFile, LockRefusedEndsWithTheInUseMessage) {
  TempDir dir;
  writeFile("TAVOUSER", "u");
  int fromChild[2], toChild[2];
  ASSERT_EQ(::pipe(fromChild), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    FileTable other;
    other.open(1, "TAVOUSER", FileMode::Random, 1, Share::Exclusive);
    (void)!::write(fromChild[1], "l", 1);
    char c;
    (void)!::read(toChild[0], &c, 1);
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(::read(fromChild[0], &c, 1), 1);
  Services s;
  s.keys("N");
  std::string name = "TAVOUSER", status;
  try {
    OPENFILE(s.oc, "R", 1, name, 1, 4, status);
    // FAIL would return from the test here and leave the child waiting on its pipe; ADD_FAILURE
    // goes on to the release and the wait below.
    ADD_FAILURE() << "opened a locked file";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.farewell, "This Program or File is in use elsewhere...Try Again Later\n");
    // The farewell is also put on row 1 of the screen.
    EXPECT_EQ(s.row(1).substr(0, 58), "This Program or File is in use elsewhere...Try Again Later");
  }
  (void)!::write(toChild[1], "x", 1);
  ::waitpid(pid, nullptr, 0);
}

TEST(OpenFile, PathErrorsGiveTheConfigurationAdvice) {
  TempDir dir;
  // The advice differs only in the number of files: 20 for the crew program, 255 otherwise.
  for (bool crew : {false, true}) {
    Services s;
    s.config.crewProgram = crew;
    s.keys("N");
    std::string name = "NOFOLDER\\FILE.SEQ", status;
    try {
      OPENFILE(s.oc, "O", 2, name, 0, 0, status);
      ADD_FAILURE();
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.farewell,
                std::string("Check your CONFIG.SYS file.\nTAVO requires BUFFERS=20 and Files=") +
                    (crew ? "20" : "255") + "\n");
    }
  }
}

// A folder the user may not write in: the permission question, then the
// program ends naming the file (not "in use elsewhere", not the CONFIG.SYS
// advice). Tests run as root see no permission errors, so the open runs in a
// child that gives up root first.
TEST(OpenFile, PermissionErrorsAskAndEndNamingTheFile) {
  TempDir dir;
  // Without the write bit no file can be created in the folder. The bit is put back once the child
  // has ended, since removing the folder's contents needs it too.
  ASSERT_EQ(::chmod(".", 0555), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The group has to be given up first: after setuid the process no longer has the right to
    // change it.
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    Services s;
    s.keys("N");
    std::string name = "REPORT.SEQ", status;
    try {
      OPENFILE(s.oc, "O", 2, name, 0, 0, status);
    } catch (const ProgramEnd& end) {
      ::_exit(end.farewell == "ACCESS PERMISSION DENIED FOR OPENING REPORT.SEQ\n" ? 0 : 1);
    }
    ::_exit(2);
  }
  int ws = 0;
  ::waitpid(pid, &ws, 0);
  ::chmod(".", 0755);
  // The checks come after the folder's mode is restored, so a failure here does not leave it
  // read-only.
  ASSERT_TRUE(WIFEXITED(ws));
  EXPECT_EQ(WEXITSTATUS(ws), 0) << "1: another farewell, 2: opened, 3: could not give up root";
}

// COMPANY made a FIFO: the open's own question, not the fatal-error screen,
// and no wait for a writer.
TEST(OpenFile, FifoUnderADataFileNameIsAnInvalidPath) {
  TempDir dir;
  ASSERT_EQ(::mkfifo("COMPANY", 0600), 0);
  Services s;
  s.keys("YN");  // a retry finds the same FIFO
  std::string name = "COMPANY", status;
  try {
    OPENFILE(s.oc, "R", 1, name, 80, 4, status);
    ADD_FAILURE() << "opened a FIFO";
  } catch (const ProgramEnd& end) {
    // rfind with position 0 tests only the start of the text, because the rest depends on the
    // configuration.
    EXPECT_EQ(end.farewell.rfind("Check your CONFIG.SYS file.", 0), 0u) << end.farewell;
  }
  EXPECT_EQ(s.io.keysRead, 2);
  EXPECT_EQ(s.row(1).find("ERROR   ERROR"), std::string::npos);
}

TEST(OpenFile, OtherErrorsEndInTheFatalErrorScreen) {
  TempDir dir;
  Services s;
  // This key answers the "PRESS ANY KEY" of the error screen.
  s.keys(" ");
  std::string name = "ODD.DAT", status;
  // "Z" is not a mode letter, so the open fails with error 54, which has no question of its own
  // and goes straight to the error screen. The screen names the error, the file and the number, 9.
  EXPECT_THROW(OPENFILE(s.oc, "Z", 9, name, 0, 0, status), ProgramEnd);
  EXPECT_EQ(s.row(1).substr(0, 29), "ERROR   ERROR   ERROR   ERROR");
  EXPECT_EQ(s.row(3).substr(0, 29), "AN ERROR HAS OCCURRED IN TAVO");
  EXPECT_EQ(s.row(5).substr(0, 46), "TELL THE REPRESENTATIVE AT KORLAN SOFTWARE THE");
  EXPECT_EQ(s.row(9).substr(0, 10), "ERROR: 54 ");
  EXPECT_EQ(s.row(10).substr(0, 14), "FILE: ODD.DAT ");
  EXPECT_EQ(s.row(11).substr(0, 17), "BUFFER NUMBER: 9 ");
  EXPECT_EQ(s.row(22).substr(0, 30), "PRESS ANY KEY TO RETURN TO DOS");
  // The heading is blinking red (84), the message white on red (4F) and the details green (02).
  EXPECT_EQ(s.screen.at(1, 1).attr, 0x84);
  EXPECT_EQ(s.screen.at(3, 1).attr, 0x4F);
  EXPECT_EQ(s.screen.at(9, 1).attr, 0x02);
  // The cursor is left visible on row 24, below the last message on row 22.
  EXPECT_EQ(s.screen.cursorRow, 24);
  EXPECT_EQ(s.screen.cursorCol, 1);
  EXPECT_FALSE(s.screen.cursorHidden());
}

TEST(OpenFile, PrinterPortIsRetriedOnceWithAColon) {
  TempDir dir;
  Services s;
  s.config.printerPort = "LPT1";
  // N answers the device question, and the blank answers the error screen that follows.
  s.keys("N ");
  s.io.onKey = [&](int n) {
    // The first question already shows the colon, so the retry with "LPT1:" took place without
    // asking.
    if (n == 1) {
      EXPECT_EQ(s.row(25).substr(0, 24), "DEVICE UNAVAILABLE LPT1:");
    }
  };
  std::string name = "LPT1", status;
  // A printer port cannot be a record file: the open fails as device unavailable.
  EXPECT_THROW(OPENFILE(s.oc, "R", 3, name, 80, 0, status), ProgramEnd);
  // The colon is stored in the configuration as well, not just used for this one open.
  EXPECT_EQ(s.config.printerPort, "LPT1:");
  EXPECT_EQ(s.row(9).substr(0, 9), "ERROR: 68");
  EXPECT_EQ(s.row(10).substr(0, 11), "FILE: LPT1:");
}

TEST(OpenFile, TestnetTracesEveryOpenOnThePrinter) {
  TempDir dir;
  Services s;
  // The printer is redirected to a file so that the trace can be read back.
  s.files.printerPort(1).setDestination(PrintDestination{PrintDestination::Kind::File, {}, "TRACE.PRN"});
  s.config.commandLine = "TESTNET";
  std::string name = "AIRPORTS.DAT", status;
  OPENFILE(s.oc, "r", 2, name, 100, 3, status);
  name = "FORM2.SEQ";
  OPENFILE(s.oc, "O", 3, name, 0, 20, status);
  // Each line holds the name, the units and tens digits of the kind, the mode in upper case and
  // the file number. Kind 3 is shown as "3 0" and kind 20 as "0 2".
  EXPECT_EQ(readFile("TRACE.PRN"), "AIRPORTS.DAT 3 0 R 2\r\nFORM2.SEQ 0 2 O 3\r\n");
}

TEST(Inchar, IgnoresExtendedKeysBeepsAtOthersAndShowsTheAnswer) {
  Services s;
  // The low byte of a key is its character and the high byte its scan code. F1 has character 0 and
  // is passed over silently, "a" causes the single beep, and "y" is accepted as "Y".
  s.console.pushKeys({0x3B00 /* F1 */, 0x1E61 /* a */, 0x1579 /* y */});
  EXPECT_EQ(INCHAR(s.io, 12, 40, "YN"), 'Y');
  EXPECT_EQ(s.console.beeps(), 1);
  EXPECT_EQ(s.screen.at(12, 40).ch, 'Y');
  // The cursor stays on the answer instead of moving past it.
  EXPECT_EQ(s.screen.cursorRow, 12);
  EXPECT_EQ(s.screen.cursorCol, 40);
  s.console.pushKeys({0x3920 /* space */});
  EXPECT_EQ(INCHAR(s.io, 12, 41, " "), ' ');
  EXPECT_EQ(s.screen.at(12, 41).ch, ' ');
}

TEST(CopyFile, CopiesInBlocksOfTheWorkBufferAndReportsAMissingSource) {
  TempDir dir;
  // A block is as large as the buffer but at most 32000 bytes, and an empty buffer falls back to
  // 1024.
  EXPECT_EQ(copyBlockSize(65500), 32000u);
  EXPECT_EQ(copyBlockSize(4000), 4000u);
  EXPECT_EQ(copyBlockSize(0), 1024u);

  std::string data;
  // 70000 bytes take three blocks of at most 32000: 32000, 32000 and 6000. The i / 256 term shifts
  // the pattern from one 256-byte row to the next, so a repeated or swapped block would show.
  for (int i = 0; i < 70000; ++i) data += static_cast<char>(i * 7 + i / 256);
  writeFile("SOURCE.DAT", data);
  // The old destination is longer than the source, so bytes left over from it would show up in the
  // comparison.
  writeFile("dest.dat", std::string(100000, 'x'));  // emptied first
  Config config;
  WorkBuffer buffer;
  EXPECT_EQ(COPYFILE(config, buffer, "SOURCE.DAT", "DEST.DAT"), 0);
  EXPECT_EQ(readFile("dest.dat"), data);

  WorkBuffer none(0);
  EXPECT_EQ(COPYFILE(config, none, "source.dat", "SMALL.DAT"), 0);
  EXPECT_EQ(readFile("SMALL.DAT"), data);

  // The two names differ only in case and mean one file. Emptying the destination first would
  // destroy the source, so the refusal has to come before that.
  EXPECT_EQ(COPYFILE(config, buffer, "SOURCE.DAT", "source.dat"), 5);  // onto itself: refused
  EXPECT_EQ(readFile("SOURCE.DAT"), data);

  EXPECT_EQ(COPYFILE(config, buffer, "NOSUCH.DAT", "NEVER.DAT"), 2);
  // A missing source must be noticed before the destination is created.
  EXPECT_FALSE(FileTable::exists("NEVER.DAT"));
}

}  // namespace
}  // namespace tavo
