#include "common/signon.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "common/opener.h"
#include "common/services_fixture.h"
#include "support/temp_dir.h"

namespace tavo {
namespace {

using testing_support::Services;
using testing_support::TempDir;

// 7, 0, then 39 rights characters with "N" in byte 15 (right 14).
SignOnBlock reportsDenied() {
  SignOnBlock b = encodeSignOnBlock(7, "");
  b[15] = 'N';
  return b;
}

TEST(SignOnBlock, ByteOneMustBeZero) {
  std::optional<SignOn> s = decodeSignOnBlock(reportsDenied());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->workstationNumber, 7);
  EXPECT_EQ(s->accessRights, std::string(13, 'Y') + "N" + std::string(25, 'Y'));

  // Rights are kept as they are, NUL bytes included; 255 is a workstation.
  SignOnBlock b{};
  b[0] = 255;
  b[2] = 'N';
  s = decodeSignOnBlock(b);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->workstationNumber, 255);
  EXPECT_EQ(s->accessRights, "N" + std::string(38, '\0'));

  b[1] = 1;
  EXPECT_FALSE(decodeSignOnBlock(b));
}

TEST(SignOnBlock, EncodingFillsRightsNotGivenWithGranted) {
  SignOnBlock b = encodeSignOnBlock(12, "NN");
  EXPECT_EQ(b[0], 12);
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(std::string(b.begin() + 2, b.end()), "NN" + std::string(37, 'Y'));
}

TEST(HasRight, OnlyAnNWithSecurityOnDenies) {
  Config c;
  c.accessRights = std::string(13, 'Y') + "N" + std::string(10, 'Y');  // 24 characters
  struct Case {
    const char* security;
    int position;
    bool granted;
  };
  const Case cases[] = {
      {"S", kRightReports, false},
      {"S", kRightRecordkeeping, true},
      {"S", 1, true},
      {"S", 24, true},
      {"S", 25, true},  // beyond the rights: granted
      {"S", 0, true},
      {"S", -3, true},
      {"s", kRightReports, true},
      {" ", kRightReports, true},
      {"", kRightReports, true},
  };
  for (const Case& k : cases) {
    c.securityMode = k.security;
    EXPECT_EQ(HASRIGHT(c, k.position), k.granted) << "'" << k.security << "' position " << k.position;
  }
}

struct SignOnTest : ::testing::Test {
  TempDir dir;
  Services s;
  std::string path = (dir.path() / "tavo-signon").string();

  void handOver(const SignOnBlock& b, mode_t mode = 0600) {
    std::string error;
    ASSERT_TRUE(writeSignOnFile(path, b, error)) << error;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  }
  // Runs SIGNON and answers the farewell of the program end it caused
  // ("" when it returned).
  std::string signOn() {
    try {
      SIGNON(s.config, s.io, path);
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 0);
      return end.farewell;
    }
    return {};
  }
};

TEST_F(SignOnTest, ValidBlockGivesWorkstationAndRights) {
  s.config.securityMode = "S";
  handOver(reportsDenied());
  EXPECT_EQ(signOn(), "");
  EXPECT_EQ(s.config.workstationNumber, 7);
  EXPECT_FALSE(HASRIGHT(s.config, kRightReports));
  EXPECT_TRUE(HASRIGHT(s.config, kRightRecordkeeping));
  EXPECT_EQ(s.io.keysRead, 0);
}

// Without a believable block the program shows the refusal, takes one key
// and ends with status 0.
TEST_F(SignOnTest, NoValidBlockRefusesAfterOneKey) {
  SignOnBlock byteOneSet = reportsDenied();
  byteOneSet[1] = 1;
  struct Case {
    const char* what;
    std::optional<SignOnBlock> block;
    mode_t mode;
    const char* reasonHas;
  };
  const Case cases[] = {
      {"no block at all", std::nullopt, 0600, "no sign-on file"},
      {"byte 1 is 1", byteOneSet, 0600, "not a sign-on block"},
      {"readable by others", reportsDenied(), 0644, "open to other users"},
  };
  for (const Case& c : cases) {
    s.config.securityMode = "S";
    s.config.workstationNumber = 0;
    std::filesystem::remove(path);
    if (c.block) handOver(*c.block, c.mode);
    s.screen.at(10, 10).ch = 'X';  // something on the screen before
    s.keys("q");
    const int keysBefore = s.io.keysRead;
    const std::string farewell = signOn();
    EXPECT_EQ(farewell.substr(0, farewell.find('\n')), "INVALID TAVO ACCESS!") << c.what;
    EXPECT_NE(farewell.find(c.reasonHas), std::string::npos) << c.what << ": " << farewell;
    EXPECT_EQ(s.row(1), "INVALID TAVO ACCESS!" + std::string(60, ' ')) << c.what;
    EXPECT_EQ(s.row(10), std::string(80, ' ')) << c.what;  // the screen was cleared
    EXPECT_EQ(s.io.keysRead - keysBefore, 1) << c.what;
    EXPECT_EQ(s.config.workstationNumber, 0) << c.what;
  }
}

TEST_F(SignOnTest, CrewProgramShowsTheAnyKeyPrompt) {
  s.config.securityMode = "S";
  s.config.crewProgram = true;
  s.keys(" ");
  EXPECT_NE(signOn(), "");
  EXPECT_EQ(s.row(1).substr(0, 20), "INVALID TAVO ACCESS!");
  EXPECT_EQ(s.row(25), "Press any key to continue..." + std::string(52, ' '));
}

// Security off ("s" and blank are off too) or a number already set: the
// block is not looked at, so even a refused one does not matter.
TEST_F(SignOnTest, SecurityOffOrNumberSetLeavesTheBlockAlone) {
  SignOnBlock garbage;
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 1);
  handOver(garbage, 0666);
  for (const char* security : {"s", " ", ""}) {
    s.config.securityMode = security;
    EXPECT_EQ(signOn(), "") << "'" << security << "'";
    EXPECT_EQ(s.config.workstationNumber, 0);
    EXPECT_EQ(s.config.accessRights, "");
  }
  s.config.securityMode = "S";
  s.config.workstationNumber = 4;
  EXPECT_EQ(signOn(), "");
  EXPECT_EQ(s.config.workstationNumber, 4);
  EXPECT_EQ(s.io.keysRead, 0);
}

// Bytes that are nobody's block: with byte 1 zero they are taken as they
// are (any workstation number and rights characters are possible); with
// anything else in byte 1 the program refuses. Never a crash.
TEST_F(SignOnTest, GarbageBlockIsTakenAsBytesOrRefused) {
  for (int seed = 0; seed < 64; ++seed) {
    SignOnBlock b;
    unsigned x = static_cast<unsigned>(seed) * 2654435761u + 12345u;
    for (uint8_t& byte : b) {
      x = x * 1103515245u + 12345u;
      byte = static_cast<uint8_t>(x >> 16);
    }
    if (seed % 2 == 0) b[1] = 0;
    handOver(b);
    s.config.securityMode = "S";
    s.config.workstationNumber = 0;
    s.keys("q");
    const std::string farewell = signOn();
    if (b[1] == 0) {
      EXPECT_EQ(farewell, "") << seed;
      EXPECT_EQ(s.config.workstationNumber, b[0]);
      EXPECT_EQ(s.config.accessRights.size(), kAccessRightsLength);
      s.console.pollKey();  // the key nobody needed
    } else {
      EXPECT_NE(farewell, "") << seed;
    }
  }
}

}  // namespace
}  // namespace tavo
