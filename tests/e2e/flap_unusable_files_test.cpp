// tavoflap with a data file's name taken by something that is no file (a
// FIFO): the open's own retry question, never the fatal-error screen and
// never a wait for a writer that does not come.
#include <sys/stat.h>

#include "e2e/flap_fixture.h"

namespace tavo::e2e {
namespace {

using UnusableFileTest = FlapTest;

TEST_F(UnusableFileTest, CompanyAsAFifoAsksAndEndsWithoutTheFatalScreen) {
  ASSERT_EQ(::mkfifo((s_.dataDir() / "COMPANY").c_str(), 0600), 0);
  start();
  ASSERT_TRUE(s_.waitFor("INVALID PATH/FILENAME COMPANY")) << s_.text();
  EXPECT_TRUE(s_.waitFor("RE-TRY (Y/N)?")) << s_.text();
  s_.sendKey("n");
  EXPECT_EQ(s_.waitExit(), 1);
  ASSERT_TRUE(s_.waitShell()) << s_.text();
  EXPECT_EQ(s_.text().find("ERROR   ERROR"), std::string::npos) << s_.text();
}

TEST_F(UnusableFileTest, AirportFileAsAFifoAsksAndTheProgramGoesOnAfterItIsRepaired) {
  const fs::path airports = s_.dataDir() / "AIRPORTS.DAT";
  ASSERT_EQ(::mkfifo(airports.c_str(), 0600), 0);
  start();
  waitMenuBar();
  s_.sendKeys({"F2", "Down", "Enter"});
  ASSERT_TRUE(s_.waitFor("INVALID PATH/FILENAME AIRPORTS.DAT")) << s_.text();
  EXPECT_EQ(s_.text().find("ERROR   ERROR"), std::string::npos) << s_.text();
  // The user puts the file right and answers Y: the open goes on.
  fs::remove(airports);
  s_.sendKey("y");
  EXPECT_TRUE(s_.waitGone("INVALID PATH/FILENAME")) << s_.text();
  EXPECT_FALSE(s_.waitExit(milliseconds(500)).has_value()) << s_.text();
}

}  // namespace
}  // namespace tavo::e2e
