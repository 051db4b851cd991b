#include "common/file_numbers.h"

#include <gtest/gtest.h>

#include <set>

#include "support/temp_dir.h"

namespace tavo {
namespace {

using testing_support::TempDir;

// The files that stay open for the whole run (the help library, the key
// file, the call records) and the report review's files, which are open
// together, each have a number of their own: opening any other file can
// never close one of them.
TEST(FileNumbers, FilesOpenTogetherNeverShareANumber) {
  using namespace file_number;
  const int runLong[] = {kHelpLibrary, kKeyFile, kUserCalls};
  const int review[] = {kReviewScreenFile, kReviewBuffer, kReviewPrintFile, kReviewOutputFile,
                        kReviewPrinter};
  const int others[] = {kSettings, kTable,        kTableIndex,    kAircraftDatabase,
                        kResults,  kScreenReport, kPrinterReport, kLinePrinter};
  std::set<int> seen;
  for (int n : runLong) EXPECT_TRUE(seen.insert(n).second) << n;
  for (int n : review) EXPECT_TRUE(seen.insert(n).second) << n;
  for (int n : others) EXPECT_EQ(seen.count(n), 0u) << n << " is taken by a file that stays open";
  EXPECT_NE(kTable, kTableIndex);
  for (int n : seen) {
    EXPECT_GE(n, 1);
    EXPECT_LE(n, FileTable::kMaxFileNumber);
  }
}

TEST(FileNumbers, OpeningANumberInUseStopsADebugBuild) {
  TempDir dir;
  FileTable files;
  expectFileNumberFree(files, 5);  // free: nothing happens
  files.open(5, "A.DAT", FileMode::Random, 10);
  EXPECT_DEBUG_DEATH(expectFileNumberFree(files, 5), "already open");
  files.close(5);
  expectFileNumberFree(files, 5);
}

}  // namespace
}  // namespace tavo
