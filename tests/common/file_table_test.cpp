/*
 * Checks DOS-style file access on a case-sensitive system: names are resolved to what is on disk,
 * then used for whole-file reads, record files, CR LF text files and locks. Tests that touch the
 * disk construct a TempDir first and then work with relative names. A FileTable maps file numbers
 * to open files, and a failed open throws a FileError that carries a code and the number. The
 * sharing test needs a second process, because two opens in one table do not conflict.
 */
#include "common/file_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dos_path.h"
#include "platform/file_read.h"
#include "support/temp_dir.h"

namespace tavo {
namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

TEST(DosNames, ResolvedCaseInsensitivelyAndCreatedAsSpelled) {
  TempDir dir;
  writeFile("company", "x");
  std::filesystem::create_directory("Data");
  writeFile("Data/Airports.dat", "y");
  EXPECT_EQ(resolveDosName("COMPANY"), "company");
  // The drive letter is dropped, the backslash becomes a slash, and the folder and the file are
  // each matched without regard to case.
  EXPECT_EQ(resolveDosName("C:DATA\\AIRPORTS.DAT"), "Data/Airports.dat");
  // A backslash right after the drive makes the path absolute.
  EXPECT_EQ(resolveDosName("C:\\TMP"), "/tmp");
  EXPECT_EQ(resolveDosName("NEWFILE.DAT"), "NEWFILE.DAT");
  // With no such file yet, the name is kept as spelled except for its trailing period. Once
  // "prtcodes" exists below, the same request gives the spelling on disk.
  EXPECT_EQ(resolveDosName("PRTCODES."), "PRTCODES");
  // Blanks that pad a fixed-width name are removed before the period as well as at the end.
  EXPECT_EQ(resolveDosName("N123AB  .DAT"), "N123AB.DAT");
  EXPECT_EQ(resolveDosName("CREW    "), "CREW");
  writeFile("prtcodes", "");
  EXPECT_EQ(resolveDosName("PRTCODES."), "prtcodes");

  FileTable files;
  files.open(1, "Company", FileMode::Random, 1);
  EXPECT_EQ(files.recordCount(1), 1);
  EXPECT_EQ(files.getRecord(1, 1)[0], 'x');
}

TEST(DosNames, ShorteningAndWildcards) {
  // Only the base name is cut to eight characters; the folder and the extension stay.
  EXPECT_EQ(shortenDosName("C:\\DATA\\LONGFILENAME.DAT"), "C:\\DATA\\LONGFILE.DAT");
  EXPECT_EQ(shortenDosName("AIRPORTS.DAT"), "AIRPORTS.DAT");
  EXPECT_EQ(shortenDosName("ABCDEFGHIJ"), "ABCDEFGH");
  EXPECT_EQ(shortenDosName("SHORT"), "SHORT");
  EXPECT_TRUE(dosWildcardMatch("*.DAT", "n123ab.dat"));
  EXPECT_TRUE(dosWildcardMatch("*.*", "TAVO"));
  // A pattern without a period matches only names without an extension, while "*.*" above also
  // matches a name that has none.
  EXPECT_FALSE(dosWildcardMatch("*", "TAVO.HLP"));
  EXPECT_TRUE(dosWildcardMatch("N?23*.DAT", "N123AB.DAT"));
  EXPECT_FALSE(dosWildcardMatch("*.DAT", "N123AB.LOG"));

  TempDir dir;
  writeFile("b.dat", "");
  writeFile("A.DAT", "");
  writeFile("c.log", "");
  // The files were created in the opposite order, so the result is sorted and does not depend on
  // the folder's own order.
  EXPECT_EQ(findDosFiles("*.DAT"), (std::vector<std::string>{"A.DAT", "b.dat"}));
}

TEST(DosNames, PlainFileNamesStayInsideTheFolder) {
  for (const char* ok : {"N401TV", "TF400", "DEMO.DMO", "A-B_C", "X.Y.Z"})
    EXPECT_TRUE(isPlainFileName(ok)) << ok;
  // "A..B" has no separator and is refused all the same, while the single periods of "X.Y.Z" pass.
  // Control characters, here a tab and character 7F, are refused too.
  for (const char* bad : {"", "../X", "..", "A..B", "/etc/passwd", "DIR/X", "C:\\X", "A\tB", "A\x7f"}) {
    EXPECT_FALSE(isPlainFileName(bad)) << bad;
  }
}

TEST(DosNames, OnlyRegularFilesAreReadWhole) {
  TempDir dir;
  writeFile("plain.json", "{}");
  std::filesystem::create_directory("folder");
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  // A link to itself cannot be resolved, so this stands for a name that exists but leads nowhere.
  std::filesystem::create_symlink("loop", "loop");
  std::string bytes, error;
  ASSERT_TRUE(readRegularFile("plain.json", bytes, error));
  EXPECT_EQ(bytes, "{}");
  EXPECT_FALSE(readRegularFile("folder", bytes, error));
  EXPECT_EQ(error, "is a folder");
  EXPECT_FALSE(readRegularFile("pipe", bytes, error));  // returns at once, no writer needed
  EXPECT_EQ(error, "is not a regular file");
  EXPECT_FALSE(readRegularFile("loop", bytes, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(readRegularFile("missing", bytes, error));
  // The first read left "{}" here, so a failed read has to clear the caller's bytes.
  EXPECT_TRUE(bytes.empty());
}

// A data file's name taken by a FIFO, a folder or a symlink loop: every
// kind of open refuses it at once as an invalid path (no wait for a writer,
// no device error from the first read).
TEST(FileNumbers, OnlyRegularFilesOpen) {
  TempDir dir;
  ASSERT_EQ(::mkfifo("COMPANY", 0600), 0);
  std::filesystem::create_directory("AIRPORTS.DAT");
  std::filesystem::create_symlink("LOOP", "LOOP");
  FileTable files;
  for (const char* name : {"COMPANY", "AIRPORTS.DAT", "LOOP"}) {
    for (FileMode mode :
         {FileMode::Random, FileMode::Input, FileMode::Output, FileMode::Append, FileMode::Binary}) {
      try {
        files.open(3, name, mode, 80);
        ADD_FAILURE() << name << " opened in mode " << static_cast<int>(mode);
      } catch (const FileError& e) {
        EXPECT_EQ(e.code, file_error::kPathFileAccess) << name << " mode " << static_cast<int>(mode);
        EXPECT_EQ(e.fileNumber, 3);
      }
      // A refused open must leave the number free, or the next round would start with it in use.
      EXPECT_FALSE(files.isOpen(3));
    }
  }
  struct stat st {};
  ASSERT_EQ(::stat("COMPANY", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));  // left as it was
}

TEST(RecordFiles, ReadWriteCountAndShortLastRecord) {
  TempDir dir;
  writeFile("REC.DAT", std::string(10, 'a') + "bbb");  // a 3-byte last record of 10
  FileTable files;
  files.open(3, "rec.dat", FileMode::Random, 10);
  // 13 bytes in records of 10 count as 2: the short last record is included.
  EXPECT_EQ(files.recordCount(3), 2);
  std::vector<uint8_t> r2 = files.getRecord(3, 2);
  EXPECT_EQ(std::string(r2.begin(), r2.begin() + 3), "bbb");
  // The bytes missing from the short record are filled with zeros, so the caller gets a full 10
  // bytes.
  EXPECT_EQ(r2[3], 0);
  EXPECT_EQ(r2[9], 0);
  // Reading past the end is no error and gives a record of zeros.
  std::vector<uint8_t> past = files.getRecord(3, 50);
  EXPECT_EQ(past, std::vector<uint8_t>(10, 0));

  std::vector<uint8_t> rec(10, 'z');
  // Record 4 starts at byte (4 - 1) * 10 = 30, so the file grows from 13 to 40 bytes.
  files.putRecord(3, 4, rec.data());
  EXPECT_EQ(files.recordCount(3), 4);
  EXPECT_EQ(files.length(3), 40);
  // Record numbers start at 1.
  EXPECT_THROW(files.getRecord(3, 0), FileError);
  files.close(3);
  std::string bytes = readFile("REC.DAT");
  EXPECT_EQ(bytes.substr(30), std::string(10, 'z'));
}

TEST(SequentialFiles, CrLfLinesAppendAndEndOfFile) {
  TempDir dir;
  FileTable files;
  files.open(2, "REPORT.SEQ", FileMode::Output);
  files.print(2, "LINE ONE");
  // The false holds back the CR LF, so the next print continues the same line.
  files.print(2, "PART ", false);
  files.print(2, "TWO");
  files.close(2);
  files.open(2, "report.seq", FileMode::Append);
  files.print(2, "");
  files.close(2);
  EXPECT_EQ(readFile("REPORT.SEQ"), "LINE ONE\r\nPART TWO\r\n\r\n");

  // LF, CR LF and a lone CR each end a line. Character 1A ends the text, so "d" is the last line.
  writeFile("MIXED.TXT", "a\nb\r\nc\rd\x1aignored");
  files.open(4, "MIXED.TXT", FileMode::Input);
  std::vector<std::string> lines;
  std::string line;
  while (files.lineInput(4, line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_TRUE(files.atEnd(4));

  files.open(2, "REPORT.SEQ", FileMode::Output);  // emptied
  files.close(2);
  EXPECT_EQ(readFile("REPORT.SEQ"), "");
}

TEST(FileNumbers, ReuseClosesTheOldFileAndErrorsCarryNumbers) {
  TempDir dir;
  FileTable files;
  files.open(7, "ONE.SEQ", FileMode::Output);
  files.print(7, "kept");
  files.open(7, "TWO.DAT", FileMode::Random, 4);  // closes ONE.SEQ first, flushing it
  EXPECT_EQ(readFile("ONE.SEQ"), "kept\r\n");
  EXPECT_EQ(files.mode(7), FileMode::Random);

  try {
    files.open(8, "MISSING.TXT", FileMode::Input);
    FAIL() << "opened a missing file";
  } catch (const FileError& e) {
    EXPECT_EQ(e.code, file_error::kFileNotFound);
    EXPECT_EQ(e.fileNumber, 8);
  }
  try {
    // A missing folder has a code of its own, distinct from a missing file in an existing folder.
    files.open(8, "NODIR\\X.TXT", FileMode::Input);
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(e.code, file_error::kPathNotFound);
  }
  EXPECT_FALSE(files.isOpen(8));
  // File numbers run from 1 to 255, so 0 and 256 lie just outside.
  EXPECT_THROW(files.open(0, "X", FileMode::Random, 1), FileError);
  EXPECT_THROW(files.open(256, "X", FileMode::Random, 1), FileError);
  EXPECT_THROW(files.getRecord(9, 1), FileError);
  files.close(9);  // not open: nothing happens
}

TEST(FileNames, DeleteRenameAndLength) {
  TempDir dir;
  writeFile("old.txt", "12345");
  EXPECT_EQ(FileTable::fileLength("OLD.TXT"), 5);
  FileTable::rename("OLD.TXT", "NEW.TXT");
  EXPECT_TRUE(FileTable::exists("new.txt"));
  writeFile("other.txt", "");
  // A plain POSIX rename would replace the existing target; this one refuses and leaves NEW.TXT in
  // place for the remove below.
  EXPECT_THROW(FileTable::rename("NEW.TXT", "OTHER.TXT"), FileError);
  FileTable::remove("NEW.TXT");
  EXPECT_FALSE(FileTable::exists("NEW.TXT"));
  try {
    FileTable::remove("NEW.TXT");
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(e.code, file_error::kFileNotFound);
  }
}

// Opens the file in a child process the given way and reports whether it
// succeeded (the child is another workstation).
bool childCanOpen(const std::string& name, FileMode mode, Share share) {
  pid_t pid = ::fork();
  if (pid == 0) {
    // The child needs a fresh table, because an open through the parent's copied table would count
    // as the same program.
    FileTable other;
    try {
      other.open(1, name, mode, 10, share);
    } catch (const FileError& e) {
      ::_exit(e.code == file_error::kPermissionDenied ? 2 : 3);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  // Exit code 2 is a refused lock and 3 another error; without this check a missing file would
  // pass for a conflict.
  EXPECT_NE(WEXITSTATUS(status), 3);
  return WEXITSTATUS(status) == 0;
}

TEST(Sharing, LocksConflictAcrossProcessesButNotWithinTheTable) {
  TempDir dir;
  writeFile("SHARED.DAT", std::string(20, 's'));
  FileTable files;
  files.open(1, "SHARED.DAT", FileMode::Random, 10, Share::Shared);
  EXPECT_TRUE(childCanOpen("shared.dat", FileMode::Random, Share::Shared));
  EXPECT_FALSE(childCanOpen("shared.dat", FileMode::Random, Share::Exclusive));
  // Output is refused even when it asks for Shared, as long as another process has the file open.
  EXPECT_FALSE(childCanOpen("shared.dat", FileMode::Output, Share::Shared));
  EXPECT_EQ(readFile("SHARED.DAT"), std::string(20, 's'));  // the refused output open emptied nothing

  // A second open in the same program is no conflict; the lock lasts until
  // the last of the two is closed.
  files.open(2, "SHARED.DAT", FileMode::Random, 10, Share::Exclusive);
  // POSIX record locks vanish when a process closes any descriptor of the file, so this close is
  // the critical step: number 1 must still hold its lock.
  files.close(2);
  EXPECT_FALSE(childCanOpen("shared.dat", FileMode::Random, Share::Exclusive));
  files.close(1);
  EXPECT_TRUE(childCanOpen("shared.dat", FileMode::Random, Share::Exclusive));

  files.open(1, "SHARED.DAT", FileMode::Random, 10, Share::Exclusive);
  EXPECT_FALSE(childCanOpen("shared.dat", FileMode::Input, Share::Shared));
}

}  // namespace
}  // namespace tavo
