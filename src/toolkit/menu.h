// The numbered menu: a short vertical list of choices shown as "(1) text",
// the last one as "(0)" (the leave choice), for the questions of what to do
// next (the flight program's results menu).
//
// NumberedMenu is filled by the caller: top row, column (0 centres the list),
// item count (at most 10) and item texts 1 ... count.
#pragma once

#include <array>
#include <string>

namespace tavo {

struct Context;

struct NumberedMenu {
  int top = 1;
  int col = 0;
  int count = 0;
  std::array<std::string, 11> item{};  // 1-based
};

// selection in: the item highlighted first (outside 1 ... count: item 1).
// selection out: the chosen item number, 0 when the last (leave) item was chosen.
void MENU(Context& ctx, const NumberedMenu& menu, int& selection);

}  // namespace tavo
