// The option menu that the report reviews of both programs run: the double
// frame of rows 7-15 with "Enter Option:", the numbered choices centred from
// row 10, and the choice made last highlighted when the menu comes back.
// Each review gives its own choices and what each of them does.
#pragma once

#include <functional>
#include <initializer_list>

namespace tavo {

struct Context;

struct ReviewOption {
  const char* text;           // the item as the menu shows it after its number
  std::function<void()> run;  // what choosing it does
};

// Shows the menu of the options (at most 10) and runs the option chosen,
// starting on the first, until the last one (the leave choice "(0)", whose
// run is not called) is chosen.
void runReviewMenu(Context& ctx, std::initializer_list<ReviewOption> options);

}  // namespace tavo
