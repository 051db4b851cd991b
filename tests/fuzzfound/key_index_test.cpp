// Inputs found by fuzzing the key index of the reference tables.
#include "tables/table_fixture.h"

namespace tavo::test {
namespace {

// An index file that holds one key per data record but not the records' keys
// (a program that revised a code in the data file and stopped before the
// index, or a damaged file): the key list matches the data file in its count,
// so a look-up of a code that the list lacks answers "not found" without
// reloading or rebuilding the list, although the airport is in the data file.
// Before answering "not found" the list is compared once with the data
// file's codes and rebuilt.
TEST_F(TableFixture, IndexWithTheRightCountButOtherCodesStillFindsTheAirports) {
  writeAirports({{"KATL", "ATLANTA"}, {"KBOS", "BOSTON"}});
  writeFile("AIRPORTS.IDX", std::string("KXXXKYYY") + std::string(4, '\0'));
  TableSlot slot;
  APOPEN(ctx, slot, 2, 3);
  std::string code = "KATL";
  EXPECT_EQ(APFIND(ctx, slot, code), 1);
  code = "KBOS";
  EXPECT_EQ(APFIND(ctx, slot, code), 2);
}

}  // namespace
}  // namespace tavo::test
