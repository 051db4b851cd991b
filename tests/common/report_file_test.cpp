#include "common/report_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "services_fixture.h"
#include "temp_dir.h"

namespace tavo {
namespace {

using testing_support::readFile;
using testing_support::Services;
using testing_support::TempDir;
using testing_support::writeFile;

size_t filesInFolder() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(".")) ++n;
  return n;
}

TEST(ReportWorkFile, LinesEndInCrLfAndBlanksStopAtTheWidth) {
  ReportWorkFile f(10);
  f.line("ONE");
  f.blanks(1);
  f.blanks(0);
  f.line("TWO" + std::string(20, ' '));  // blanks past the width are not written
  f.line("TOO LONG: %1234567  ");        // a longer text stays whole, without its trailing blanks
  f.control("\f");
  f.blanks(14);
  EXPECT_EQ(f.bytes(), "ONE\r\n \r\n\r\nTWO       \r\nTOO LONG: %1234567\r\n\f\r\n          \r\n");
  EXPECT_EQ(f.lineCount(), 7);

  ReportWorkFile unlimited;
  unlimited.line(std::string(200, ' '));
  EXPECT_EQ(unlimited.bytes().size(), 202u);
}

TEST(ReportWorkFile, SaveReplacesTheFileAndLeavesNothingBeside) {
  TempDir dir;
  writeFile("REPORT.SEQ", "an older and longer report\r\n");
  ReportWorkFile f;
  f.line("NEW");
  EXPECT_EQ(f.save("REPORT.SEQ"), "");
  EXPECT_EQ(readFile("REPORT.SEQ"), "NEW\r\n");
  EXPECT_EQ(filesInFolder(), 1u);

  // A folder that is not there: the reason, and nothing written.
  EXPECT_NE(f.save("MISSING/REPORT.SEQ"), "");
  EXPECT_EQ(filesInFolder(), 1u);
}

TEST(ReportWorkFile, TheProgramsSaveReplacesTheFileInAnyLetterCase) {
  TempDir dir;
  Services s;
  writeFile("form1.seq", "an older report\r\n");
  ReportWorkFile f(80);
  f.line("REBUILT");
  saveReportFile(s.oc, 16, "FORM1.SEQ", f);
  EXPECT_EQ(readFile("form1.seq"), "REBUILT\r\n");
  EXPECT_FALSE(s.files.isOpen(16));
  EXPECT_EQ(filesInFolder(), 1u);

  // An over-long name is shortened as every opened file name is.
  saveReportFile(s.oc, 16, "VERYLONGNAME", f);
  EXPECT_EQ(readFile("VERYLONG"), "REBUILT\r\n");
  EXPECT_EQ(besideName("A.SEQ").rfind("A.SEQ.", 0), 0u);
}

}  // namespace
}  // namespace tavo
