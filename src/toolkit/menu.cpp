/*
 * Draws a numbered list and loops, repainting it and reading one key, until Enter or a function
 * key accepts an item. Digits and cursor keys only move the highlight. The last item doubles as
 * the leave choice: it is labelled 0, answers to 0 and F10, and is reported as 0.
 */
#include "toolkit/menu.h"

#include <algorithm>
#include <cmath>

#include "platform/keys.h"
#include "toolkit/colours.h"
#include "toolkit/context.h"
#include "toolkit/getkey.h"
#include "toolkit/video.h"

namespace tavo {

void MENU(Context& ctx, const NumberedMenu& menu, int& selection) {
  CURSOROFF(ctx);
  // Ten is the limit because each label is a single digit.
  const int n = std::clamp(menu.count, 0, 10);
  std::string legend = "  Move Cursor with (";
  legend += static_cast<char>(24);
  legend += ' ';
  legend += static_cast<char>(25);
  legend += ") or press a number and then ENTER, OR  Press an F key.  ";
  WRITEAT(ctx, 25, 1, ctx.colours.attr(1), legend);
  if (n == 0) {
    selection = 0;
    CURSORON(ctx);
    return;
  }

  int width = 0;
  for (int i = 1; i <= n; ++i)
    width = std::max(width, static_cast<int>(menu.item[static_cast<size_t>(i)].size()));
  // Centres by the longest text: width 20 gives column 38 - 10 = 28.
  const int col = menu.col != 0 ? menu.col : static_cast<int>(std::nearbyint(38 - width / 2.0));
  int current = selection >= 1 && selection <= n ? selection : 1;

  for (;;) {
    for (int i = 1; i <= n; ++i) {
      std::string line = "(";
      // With four items the labels run 1, 2, 3, 0.
      line += static_cast<char>('0' + (i == n ? 0 : i));
      line += ") ";
      line += menu.item[static_cast<size_t>(i)];
      line.resize(static_cast<size_t>(width + 4), ' ');
      WRITEAT(ctx, menu.top + i - 1, col, ctx.colours.attr(i == current ? 14 : 13), line);
    }

    std::string keyText;
    const int k = GETKEY(ctx, keyText);
    const int fn = functionKeyNumber(k);
    bool accept = false;
    if (k == key::kEnter) {
      accept = true;
    } else if (k >= '0' && k <= '9' && k - '0' < n) {
      // With four items 1 to 3 and 0 get here; 4 fails the test above and beeps, since the last
      // item answers only to 0.
      current = k == '0' ? n : k - '0';
    } else if (fn == 10) {
      current = n;
      accept = true;
    } else if (fn >= 1 && fn < n) {
      current = fn;
      accept = true;
    } else if (k == key::kUp) {
      current = current == 1 ? n : current - 1;
    } else if (k == key::kDown) {
      current = current == n ? 1 : current + 1;
    } else if (k == key::kHome) {
      current = 1;
    } else if (k == key::kEnd) {
      current = n;
    } else if (k != 0) {  // 0: a shared service key was answered
      ERRORBEEP(ctx);
    }
    if (accept) {
      // Translates the last position back to the 0 shown on its label, so callers need not know
      // the item count.
      selection = current == n ? 0 : current;
      CURSORON(ctx);
      return;
    }
  }
}

}  // namespace tavo
