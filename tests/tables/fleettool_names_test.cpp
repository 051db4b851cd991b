// The fleet tool writes table files from readable sources; a field that
// becomes a file name (an aircraft's registration and performance code) must
// stay one plain name inside the data folder.
// The tool itself is run, as a user runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "table_fixture.h"

namespace tavo::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct FleettoolNamesTest : TableFixture {
  static Json source(const std::string& relative) {
    std::ifstream in(std::string(TAVO_SOURCE_DIR) + "/" + relative);
    return Json::parse(in);
  }
  // Runs fleettool COMMAND src.json TARGET; answers its exit status, with
  // what it wrote on stderr in err.
  int run(const std::string& command, const Json& src, const std::string& target, std::string& err) {
    std::ofstream("src.json") << src.dump();
    const std::string line = std::string(TAVO_BINARY_DIR) + "/fleettool " + command + " src.json " + target +
                             " >/dev/null 2>err.txt";
    const int status = std::system(line.c_str());
    err = readFile("err.txt");
    fs::remove("src.json");
    fs::remove("err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static size_t filesHere() {
    return static_cast<size_t>(std::distance(fs::directory_iterator("."), fs::directory_iterator()));
  }
};

TEST_F(FleettoolNamesTest, FieldsThatBecomeFileNamesMustBePlainNames) {
  struct Case {
    const char* command;
    const char* source;
    const char* list;    // the source's list member
    const char* member;  // set in its first item
    const char* value;
    const char* target;
    const char* what;
  };
  const Case cases[] = {
      {"aircraft", "data/fleet/aircraft.json", "aircraft", "registration", "../X", "AIRCRAFT.DAT",
       "the registration \"../X\""},
      {"aircraft", "data/fleet/aircraft.json", "aircraft", "registration", "A\\B", "AIRCRAFT.DAT",
       "the registration \"A\\B\""},
      {"aircraft", "data/fleet/aircraft.json", "aircraft", "performanceCode", "../../X", "AIRCRAFT.DAT",
       "the performance code \"../../X\""},
      {"aircraft", "data/fleet/aircraft.json", "aircraft", "performanceCode", "..", "AIRCRAFT.DAT",
       "the performance code \"..\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.value);
    Json src = source(c.source);
    src[c.list][0][c.member] = c.value;
    std::string err;
    EXPECT_EQ(run(c.command, src, c.target, err), 1);
    EXPECT_NE(err.find(std::string(c.what) + " becomes a file name"), std::string::npos) << err;
    EXPECT_EQ(filesHere(), 0u) << "nothing written";
  }
  // The sources as they are still write their files.
  std::string err;
  EXPECT_EQ(run("aircraft", source("data/fleet/aircraft.json"), "AIRCRAFT.DAT", err), 0) << err;
  EXPECT_TRUE(fs::exists("AIRCRAFT.DAT"));
}

}  // namespace
}  // namespace tavo::test
