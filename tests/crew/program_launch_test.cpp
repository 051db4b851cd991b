// The parameter files of the hand-over and the search for a sibling program.
#include "crew/program_launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "crew/parameter_file.h"

namespace tavo {
namespace {

namespace fs = std::filesystem;

TEST(ParameterFile, HandedSelectionTakesOnlyCodesFrom1To699) {
  struct Case {
    std::string bytes;
    std::optional<int> code;
  };
  const std::vector<Case> cases = {
      {"304 ", 304},
      {"301", 301},  // a short file: the rest reads as zero bytes
      {"699 ", 699},
      {"700 ", std::nullopt},
      {"0   ", std::nullopt},
      {"-5  ", std::nullopt},
      {"-1  ", std::nullopt},  // what the crew program writes for Esc
      {"30.6", 31},            // the nearest integer
      {" 42 ", 42},            // leading blanks are skipped
      {"abc ", std::nullopt},
      {"", std::nullopt},                                  // an empty file
      {std::string("\x00\x01\xFF\x80", 4), std::nullopt},  // binary
      {"9999", std::nullopt},
      {"3010", std::nullopt},  // bytes 1-4 hold 3010, not 301
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> record(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(handedSelection(record), c.code) << '"' << c.bytes << '"';
  }
}

TEST(ParameterFile, CodeTextIsLeftAlignedInFourCharacters) {
  EXPECT_EQ(selectionCodeText(301), "301 ");
  EXPECT_EQ(selectionCodeText(409), "409 ");
  EXPECT_EQ(selectionCodeText(-1), "-1  ");
  EXPECT_EQ(selectionCodeText(0), "0   ");
  EXPECT_EQ(parameterFileName("TAVOREPT"), "TAVOREPT.PRM");
}

// Folders of a test's own: the program's folder, two PATH folders and the
// data folder.
class ProgramSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "program_search_XXXXXX").string();
    root_ = ::mkdtemp(tmpl.data());
    for (const char* d : {"own", "path1", "path2", "data"}) fs::create_directories(root_ / d);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string dir(const char* d) const { return (root_ / d).string(); }
  void program(const char* d, const std::string& name, const std::string& bytes = "#!/bin/sh\n",
               fs::perms mode = fs::perms::owner_all) {
    const fs::path p = root_ / d / name;
    std::ofstream(p) << bytes;
    fs::permissions(p, mode);
  }
  std::optional<std::string> find(std::vector<std::string> folders, const std::string& name = "tavoflog") {
    return findProgramIn(folders, name, dir("data"));
  }

  fs::path root_;
};

TEST_F(ProgramSearchTest, OwnFolderFirstThenPathInOrderAnyLetterCase) {
  program("path1", "tavoflog");
  program("path2", "tavoflog");
  EXPECT_EQ(find({dir("own"), dir("path1"), dir("path2")}), dir("path1") + "/tavoflog");
  program("own", "TAVOFLOG");
  EXPECT_EQ(find({dir("own"), dir("path1"), dir("path2")}), dir("own") + "/TAVOFLOG");
  EXPECT_EQ(find({dir("own")}, "TAVOFLOG"), dir("own") + "/TAVOFLOG");
  EXPECT_EQ(find({dir("own"), dir("path1")}, "tavorept"), std::nullopt);
}

TEST_F(ProgramSearchTest, EmptyAndNotExecutableFilesAndFoldersDoNotCount) {
  program("own", "tavoflog", "");  // empty
  program("path1", "TavoFlog", "#!/bin/sh\n",
          fs::perms::owner_read | fs::perms::owner_write);  // not executable
  fs::create_directories(root_ / "path2" / "tavoflog");     // a folder
  EXPECT_EQ(find({dir("own"), dir("path1"), dir("path2")}), std::nullopt);
  // Root may read and write any file, but runs only what has an execute bit.
  program("path2", "TAVOFLOG");
  EXPECT_EQ(find({dir("own"), dir("path1"), dir("path2")}), dir("path2") + "/TAVOFLOG");
}

TEST_F(ProgramSearchTest, NothingFromTheDataFolderUnderAnyName) {
  program("data", "tavoflog");
  // The data folder as a PATH entry, as a link to it, and a link to a
  // program inside it are all passed over.
  fs::create_directory_symlink(root_ / "data", root_ / "alias");
  fs::create_symlink(root_ / "data" / "tavoflog", root_ / "own" / "tavoflog");
  EXPECT_EQ(find({dir("own"), dir("data"), dir("alias")}), std::nullopt);
  program("path1", "tavoflog");
  EXPECT_EQ(find({dir("own"), dir("data"), dir("path1")}), dir("path1") + "/tavoflog");
}

TEST_F(ProgramSearchTest, NamesThatLeaveTheFolderFindNothing) {
  program("path1", "tavoflog");
  EXPECT_EQ(find({dir("own")}, "../path1/tavoflog"), std::nullopt);
  EXPECT_EQ(find({dir("own")}, ""), std::nullopt);
}

TEST(ProgramFolders, OwnFolderThenAbsolutePathEntriesOnce) {
  EXPECT_EQ(programFolders("/opt/tavo/bin", "/usr/bin::.:bin:/opt/tavo/bin:/usr/local/bin:/usr/bin"),
            (std::vector<std::string>{"/opt/tavo/bin", "/usr/bin", "/usr/local/bin"}));
  EXPECT_EQ(programFolders("", ""), std::vector<std::string>{});
}

TEST(ProgramFolders, OwnExecutableFolderIsTheTestProgramsFolder) {
  EXPECT_EQ(fs::path(ownExecutableFolder()), fs::canonical(TAVO_BINARY_DIR));
}

TEST(ExecProgram, AFailedExecReturnsItsError) {
  EXPECT_EQ(execProgram("/nonexistent/tavoflog"), ENOENT);
}

}  // namespace
}  // namespace tavo
