// The editor's file side without a screen: lines from record files and from
// text that is not clean, the working copy's insert and delete, and the save:
// refused when another workstation saved the file since it was opened or
// holds it open, whole when the saving process is killed half way, and one
// winner when two workstations save at the same moment.
#include "reports/edited_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/file_table.h"
#include "review_test_support.h"

namespace tavo {
namespace {

using review_test::readFile;
using review_test::TestFolder;
using review_test::writeFile;

std::vector<std::string> trimmed(const EditLines& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines.lines()) {
    EXPECT_EQ(static_cast<int>(l.size()), lines.length());
    out.push_back(l.substr(0, l.find_last_not_of(' ') + 1));
  }
  return out;
}

TEST(EditedFileLines, TextBecomesLinesOfTheLineLength) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
    int cut = 0, blanked = 0;
  } cases[] = {
      {"", {}},
      {"abc", {"abc"}},                                 // no final line end
      {"abc\r\n", {"abc"}},                             //
      {"a\nb\r\nc", {"a", "b", "c"}},                   // LF alone ends a line too
      {"\r\n\r\n", {"", ""}},                           //
      {"abcde\n", {"abcde"}},                           // exactly the line length
      {"abcdefghijkl\n", {"abcde", "fghij", "kl"}, 1},  // cut, nothing lost
      {std::string("a\0b\n", 4), {"a b"}, 0, 1},        // NUL shown as a blank
      {"abc\x1a\x1a", {"abc"}},                         // the end-of-file mark
      {"a\x1a"
       "b\n",
       {"a b"},
       0,
       1},                   // a 26 inside hides nothing
      {"a\rb\n", {"a\rb"}},  // a lone CR is a character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    TextLoadNotes notes;
    const EditLines lines = linesFromBytes(c.bytes, 5, LineForm::Text, &notes);
    EXPECT_EQ(trimmed(lines), c.lines);
    EXPECT_EQ(notes.cutLines, c.cut);
    EXPECT_EQ(notes.blankedBytes, c.blanked);
  }
  // Records: a short last record is completed with blanks.
  EXPECT_EQ(linesFromBytes("abcdefg", 4, LineForm::Records).lines(),
            (std::vector<std::string>{"abcd", "efg "}));
  EXPECT_EQ(linesFromBytes("", 4, LineForm::Records).count(), 0);
}

TEST(EditedFileLines, LinesBecomeTheFileAgain) {
  EditLines lines(6);
  lines.put(1, "ab");
  lines.put(3, "  c");  // line 2 comes as a blank line
  EXPECT_EQ(bytesFromLines(lines, LineForm::Text), "ab\r\n\r\n  c\r\n");
  EXPECT_EQ(bytesFromLines(lines, LineForm::Records),
            "ab          "
            "  c   ");
  lines.put(2, "toolongline");
  EXPECT_EQ(lines.line(2), "toolon");
  EXPECT_EQ(lines.line(9), "      ");  // past the last line
}

TEST(EditedFileLines, InsertDeleteAndTheLastUsedLine) {
  EditLines lines(3);
  for (int k = 1; k <= 3; ++k) lines.put(k, std::to_string(k));
  lines.insertBlank(1);
  lines.insertBlank(5);  // after the last
  lines.remove(3);
  EXPECT_EQ(lines.lines(), (std::vector<std::string>{"   ", "1  ", "3  ", "   "}));
  lines.remove(4);
  lines.remove(1);
  EXPECT_EQ(lines.lines(), (std::vector<std::string>{"1  ", "3  "}));
  // Records that begin with 0 or 26 end the text; LASTREC skips them.
  lines.put(3, std::string("\0xx", 3));
  lines.put(4, "\x1a");
  EXPECT_TRUE(lines.endsText(3));
  EXPECT_FALSE(lines.endsText(2));
  EXPECT_EQ(lines.lastUsed(), 2);
  lines.put(5, "end");
  EXPECT_EQ(lines.lastUsed(), 5);
}

class EditedFileSave : public testing::Test {
 protected:
  void SetUp() override { folder_.emplace("tavo_edited_file"); }
  void TearDown() override { folder_.reset(); }
  FileFingerprint opened(const std::string& path) { return fingerprintOf(path, readFile(path)); }
  SaveOutcome save(const std::string& bytes, const FileFingerprint& fp, bool overwrite = false) {
    SaveOptions options;
    options.overwriteChanged = overwrite;
    options.lockWaitMs = 50;
    std::string error;
    const SaveOutcome outcome = saveEditedFile("LOG.TXT", bytes, fp, options, error);
    lastError = error;
    return outcome;
  }
  // Leftovers of saves beside the file.
  static int filesInFolder() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(".")) ++n;
    return n;
  }
  std::string lastError;
  std::optional<TestFolder> folder_;
};

TEST_F(EditedFileSave, FileAsOpenedIsReplacedOtherwiseRefused) {
  using Change = void (*)();
  struct Case {
    const char* name;
    bool existedAtOpen;
    Change meanwhile;  // what another workstation did after the open
    SaveOutcome outcome;
    std::string fileAfter;  // "" when the file is gone
  } cases[] = {
      {"nothing", true, [] {}, SaveOutcome::Saved, "MINE"},
      {"same size and time, other bytes", true,
       [] {
         struct stat st {};
         ::stat("LOG.TXT", &st);
         writeFile("LOG.TXT", "OLDX");
         const struct timespec times[2] = {st.st_atim, st.st_mtim};
         ::utimensat(AT_FDCWD, "LOG.TXT", times, 0);
       },
       SaveOutcome::Changed, "OLDX"},
      {"touched", true,
       [] {
         const struct timespec times[2] = {{0, UTIME_NOW}, {12345, 0}};
         ::utimensat(AT_FDCWD, "LOG.TXT", times, 0);
       },
       SaveOutcome::Changed, "OLD1"},
      {"saved whole", true,
       [] {
         writeFile("LOG.TXT.tmp", "THEIRS");
         std::rename("LOG.TXT.tmp", "LOG.TXT");
       },
       SaveOutcome::Changed, "THEIRS"},
      {"removed", true, [] { std::remove("LOG.TXT"); }, SaveOutcome::Changed, ""},
      {"new and still absent", false, [] {}, SaveOutcome::Saved, "MINE"},
      {"new, created elsewhere", false, [] { writeFile("LOG.TXT", "THEIRS"); }, SaveOutcome::Changed,
       "THEIRS"},
      {"new, created empty elsewhere", false, [] { writeFile("LOG.TXT", ""); }, SaveOutcome::Saved, "MINE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove("LOG.TXT");
    if (c.existedAtOpen) writeFile("LOG.TXT", "OLD1");
    const FileFingerprint fp = c.existedAtOpen ? opened("LOG.TXT") : FileFingerprint{};
    EXPECT_EQ(fp.exists, c.existedAtOpen);
    c.meanwhile();
    EXPECT_EQ(save("MINE", fp), c.outcome) << lastError;
    EXPECT_EQ(FileTable::exists("LOG.TXT"), !c.fileAfter.empty());
    EXPECT_EQ(readFile("LOG.TXT"), c.fileAfter);
    EXPECT_LE(filesInFolder(), 1);  // nothing left beside it
    // Told, the user may still overwrite.
    if (c.outcome == SaveOutcome::Changed) {
      EXPECT_EQ(save("MINE", fp, true), SaveOutcome::Saved);
      EXPECT_EQ(readFile("LOG.TXT"), "MINE");
    }
  }
}

TEST_F(EditedFileSave, FileHeldOpenElsewhereOrNotAPlainFileIsNotWritten) {
  writeFile("LOG.TXT", "OLD");
  const FileFingerprint fp = opened("LOG.TXT");
  {
    FileTable other;  // another workstation with the file open
    other.open(1, "LOG.TXT", FileMode::Random, 1, Share::Shared);
    EXPECT_EQ(save("MINE", fp), SaveOutcome::InUse);
    EXPECT_EQ(readFile("LOG.TXT"), "OLD");
  }
  EXPECT_EQ(save("MINE", fp), SaveOutcome::Saved);

  // A link (which could lead outside the data folder) is never written through.
  writeFile("TARGET", "TARGET");
  std::remove("LOG.TXT");
  std::filesystem::create_symlink("TARGET", "LOG.TXT");
  EXPECT_EQ(save("MINE", opened("LOG.TXT"), true), SaveOutcome::Failed);
  EXPECT_EQ(lastError, "not a plain file");
  EXPECT_EQ(readFile("TARGET"), "TARGET");
  std::remove("LOG.TXT");
  std::filesystem::create_directory("LOG.TXT");
  EXPECT_EQ(save("MINE", FileFingerprint{}, true), SaveOutcome::Failed);
}

// Waits for a child; its exit status, or -signal when a signal ended it.
int reap(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : 1000;
}

TEST_F(EditedFileSave, SaveKilledHalfWayLeavesTheOldFileWhole) {
  const std::string oldBytes(1 << 20, 'o'), newBytes(1 << 20, 'n');
  writeFile("LOG.TXT", oldBytes);
  const FileFingerprint fp = opened("LOG.TXT");
  // Killed with the new file written and synced, right before the rename.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SaveOptions options;
    options.beforeRename = [] { ::raise(SIGKILL); };
    std::string error;
    (void)saveEditedFile("LOG.TXT", newBytes, fp, options, error);
    ::_exit(0);
  }
  EXPECT_EQ(reap(child), -SIGKILL);
  EXPECT_TRUE(readFile("LOG.TXT") == oldBytes);
  // The next save is not disturbed by what the killed one left beside it.
  EXPECT_EQ(save(newBytes, fp), SaveOutcome::Saved);
  EXPECT_TRUE(readFile("LOG.TXT") == newBytes);

  // Killed at any moment of saving over and over: always one whole file.
  const std::string a(4 << 20, 'a'), b(4 << 20, 'b');
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
      SaveOptions options;
      options.overwriteChanged = true;
      std::string error;
      for (int i = 0;; ++i)
        if (saveEditedFile("LOG.TXT", i % 2 ? a : b, FileFingerprint{}, options, error) != SaveOutcome::Saved)
          ::_exit(2);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
    ::kill(saver, SIGKILL);
    EXPECT_EQ(reap(saver), -SIGKILL);
    const std::string now = readFile("LOG.TXT");
    EXPECT_TRUE(now == a || now == b || now == newBytes) << now.size() << " bytes";
  }
}

TEST_F(EditedFileSave, TwoWorkstationsSavingAtOnceLeaveOneWinnerAndTellTheOther) {
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    writeFile("LOG.TXT", "OPENED BY BOTH\r\n");
    const FileFingerprint fp = opened("LOG.TXT");
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[2];
    const std::string texts[2] = {std::string(200000, 'A'), std::string(200000, 'B')};
    for (int w = 0; w < 2; ++w) {
      children[w] = ::fork();
      ASSERT_GE(children[w], 0);
      if (children[w] == 0) {
        ::close(go[1]);
        char c;
        while (::read(go[0], &c, 1) < 0) {
        }
        std::string error;
        const SaveOutcome outcome = saveEditedFile("LOG.TXT", texts[w], fp, SaveOptions{}, error);
        ::_exit(static_cast<int>(outcome));
      }
    }
    ::close(go[0]);
    ::close(go[1]);  // both start now
    const int outcomes[2] = {reap(children[0]), reap(children[1])};
    const int saved = static_cast<int>(SaveOutcome::Saved), changed = static_cast<int>(SaveOutcome::Changed);
    ASSERT_TRUE((outcomes[0] == saved && outcomes[1] == changed) ||
                (outcomes[0] == changed && outcomes[1] == saved))
        << outcomes[0] << " " << outcomes[1];
    EXPECT_TRUE(readFile("LOG.TXT") == texts[outcomes[0] == saved ? 0 : 1]);
    EXPECT_EQ(filesInFolder(), 1);
  }
}

}  // namespace
}  // namespace tavo
