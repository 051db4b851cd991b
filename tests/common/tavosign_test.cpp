// The stand-in sign-on tool, run as a user would run it, with the runtime
// folder pointed at a test folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "common/signon.h"
#include "support/temp_dir.h"

namespace tavo {
namespace {

// Runs the built tavosign binary through the shell and checks its exit codes and the sign-on file
// it leaves. Each test gets its own temporary folder, so no sign-on carries over between tests.
// What a run wrote is read back through readSignOnFile and decodeSignOnBlock, not by comparing raw
// bytes.
struct TavosignTest : ::testing::Test {
  testing_support::TempDir dir;
  std::string path = (dir.path() / "tavo-signon").string();

  int run(const std::string& args) {
    // The arguments stay unquoted so that the shell splits them into words; an empty string passes
    // none.
    const std::string command = "XDG_RUNTIME_DIR='" + dir.path().string() +
                                "' '" TAVO_BINARY_DIR "/tavosign' " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // A run ended by a signal gives -1, which matches no expected exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::optional<SignOn> handedOver() {
    SignOnBlock b;
    std::string why;
    if (!readSignOnFile(path, b, why)) return std::nullopt;
    return decodeSignOnBlock(b);
  }
};

TEST_F(TavosignTest, WritesTheBlockTheProgramsBelieveAndRemovesIt) {
  ASSERT_EQ(run("7 YYYYYYYYYYYYYN"), 0);
  std::optional<SignOn> s = handedOver();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->workstationNumber, 7);
  // Fourteen letters were given; the remaining 25 of the 39 rights are filled with Y.
  EXPECT_EQ(s->accessRights, std::string(13, 'Y') + "N" + std::string(25, 'Y'));

  // No --off comes first: a new sign-on replaces the one in place.
  ASSERT_EQ(run("12 --deny 13,14"), 0);
  s = handedOver();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->workstationNumber, 12);
  Config c;
  c.securityMode = "S";
  c.accessRights = s->accessRights;
  EXPECT_FALSE(HASRIGHT(c, kRightRecordkeeping));
  EXPECT_FALSE(HASRIGHT(c, kRightReports));
  EXPECT_TRUE(HASRIGHT(c, 12));

  EXPECT_EQ(run("--show"), 0);
  ASSERT_EQ(run("--off"), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(run("--show"), 1);
  EXPECT_EQ(run("--off"), 0);  // signed off already: fine
}

TEST_F(TavosignTest, RefusesAWrongCommandLineAndWritesNothing) {
  // 40 is one past the last of the 39 rights.
  for (const char* args : {"", "256", "-1", "x7",
                           "7 "
                           "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY",
                           "7 --deny 40", "7 --deny", "7 --deny 1 2", "7 Y Y"}) {
    EXPECT_EQ(run(args), 2) << "'" << args << "'";
    EXPECT_FALSE(std::filesystem::exists(path)) << "'" << args << "'";
  }
}

}  // namespace
}  // namespace tavo
