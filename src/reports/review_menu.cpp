/*
 * Shows a list of choices as a numbered menu and runs the chosen one, again and again until the
 * last is taken. The screen is painted anew each time, since a choice may have drawn over it.
 */
#include "reports/review_menu.h"

#include <cassert>
#include <string>
#include <vector>

#include "toolkit/context.h"
#include "toolkit/menu.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

void paintOptionMenu(Context& ctx) {
  CLEARSCREEN(ctx);
  BOXDOUBLE(ctx, 7, 20, 15, 60, colourEntry(ctx, 16));
  for (int row = 8; row <= 14; ++row) WRITEAT(ctx, row, 21, colourEntry(ctx, 10), std::string(39, ' '));
  WRITEAT(ctx, 25, 1, colourEntry(ctx, 10), std::string(kScreenCols, ' '));
  WRITEAT(ctx, 8, 26, colourEntry(ctx, 12), "Enter Option:");
}

}  // namespace

void runReviewMenu(Context& ctx, std::initializer_list<ReviewOption> options) {
  const std::vector<ReviewOption> chosen(options);
  NumberedMenu menu;
  menu.top = 10;
  menu.col = 0;
  assert(chosen.size() < menu.item.size());
  // Menu items start at index 1 but chosen at 0: with four options, choices 1 to 3 run entries 0
  // to 2.
  for (const ReviewOption& option : chosen) menu.item[static_cast<size_t>(++menu.count)] = option.text;
  int choice = 1;
  for (;;) {
    paintOptionMenu(ctx);
    MENU(ctx, menu, choice);
    // MENU answers 0 for the last item.
    if (choice < 1 || choice >= menu.count) return;
    chosen[static_cast<size_t>(choice - 1)].run();
  }
}

}  // namespace tavo
