/*
 * Runs the menu bar and its pulldowns until the user chooses, and hands the choice back as 100 x
 * menu + item. PULLDOWN lays out the bar once, then loops: redraw what changed, read one key, and
 * adjust the current menu, the item and whether the pulldown is open. The pulldown and the
 * highlighted title are saved windows counted in the menu table's openWindows, and they must be
 * taken off the stack before others are drawn or the routine returns. A closed bar and an open
 * pulldown treat the same keys differently, so the key handling is split in two.
 */
#include "toolkit/pulldown.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/keys.h"
#include "platform/text.h"
#include "toolkit/colours.h"
#include "toolkit/context.h"
#include "toolkit/getkey.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

// One menu's place on the bar.
struct BarEntry {
  int column = 0;  // relative to screen column 2: the title starts on screen column column + 1
  int first = 0;   // length of the first title line
  int second = 0;  // length of the second title line, 0 if none
  int width = 0;
  std::string line1, line2;
};

struct Bar {
  int menus = 0;
  int bottom = 3;               // B: 4 when a title has two lines
  std::vector<BarEntry> entry;  // 1-based
};

// Counts menus up to the first empty title, splits each title at its first dot into two lines, and
// spreads them over 76 columns with equal gaps. One title with a dot makes the whole bar a row
// deeper.
Bar layoutBar(const PulldownMenu& m) {
  Bar bar;
  while (bar.menus < kMenus && !m.text[0][static_cast<size_t>(bar.menus + 1)].empty()) ++bar.menus;
  bar.entry.resize(static_cast<size_t>(bar.menus + 1));
  int total = 0;
  for (int k = 1; k <= bar.menus; ++k) {
    const std::string& t = m.text[0][static_cast<size_t>(k)];
    BarEntry& e = bar.entry[static_cast<size_t>(k)];
    const size_t dot = t.find('.');
    if (dot == std::string::npos) {
      e.line1 = t;
    } else {
      e.line1 = t.substr(0, dot);
      e.line2 = t.substr(dot + 1);
      bar.bottom = 4;
    }
    e.first = static_cast<int>(e.line1.size());
    e.second = static_cast<int>(e.line2.size());
    e.width = std::max(e.first, e.second);
    total += e.width;
  }
  if (bar.menus == 0) return bar;
  // The division is in whole numbers, and what it leaves over shifts the first title right. Widths
  // 10, 12 and 14 total 36, so the gap is 40 / 2 = 20, nothing is left, and the columns are 3, 33
  // and 65.
  const double gap = bar.menus > 1 ? static_cast<double>((76 - total) / (bar.menus - 1)) : 0.0;
  const int rest = static_cast<int>(std::nearbyint(76 - total - (bar.menus - 1) * gap));
  bar.entry[1].column = rest > 2 ? rest / 2 + 2 : 3;
  for (int k = 2; k <= bar.menus; ++k) {
    const BarEntry& prev = bar.entry[static_cast<size_t>(k - 1)];
    bar.entry[static_cast<size_t>(k)].column =
        static_cast<int>(std::nearbyint(prev.column + prev.width + gap));
  }
  return bar;
}

// A 78-character bar line with each menu's title line at its column.
std::string barLine(const Bar& bar, bool second) {
  std::string line(78, ' ');
  for (int k = 1; k <= bar.menus; ++k) {
    const BarEntry& e = bar.entry[static_cast<size_t>(k)];
    const std::string& t = second ? e.line2 : e.line1;
    for (size_t i = 0; i < t.size(); ++i) {
      // The line is written from screen column 2, so index column - 1 lands on screen column
      // column + 1. Characters beyond the 78 columns are dropped.
      const size_t at = static_cast<size_t>(e.column - 1) + i;
      if (at < line.size()) line[at] = t[i];
    }
  }
  return line;
}

void drawBar(Context& ctx, const PulldownMenu& m, const Bar& bar) {
  const uint8_t frame = ctx.colours.attr(9);
  BOXSINGLE(ctx, 1, 1, bar.bottom, 80, frame);
  std::string title;
  title += static_cast<char>(180);
  title += ' ';
  title += m.programTitle;
  title += ' ';
  title += static_cast<char>(195);
  // The title is centred with its tees and blanks: 20 characters start the string at column 29 and
  // fill columns 29 to 52.
  WRITEAT(ctx, 1, 39 - static_cast<int>(m.programTitle.size()) / 2, frame, title);
}

void writeBarTitles(Context& ctx, const Bar& bar) {
  WRITEAT(ctx, 2, 2, ctx.colours.attr(1), barLine(bar, false));
  if (bar.bottom == 4) WRITEAT(ctx, 3, 2, ctx.colours.attr(1), barLine(bar, true));
}

// A dividing line across a single-framed box: the two tee characters with
// width horizontals between them.
std::string ruleLine(int width) {
  std::string rule(1, static_cast<char>(195));
  rule.append(static_cast<size_t>(width), static_cast<char>(196));
  rule += static_cast<char>(180);
  return rule;
}

// Drawn straight on the screen, not as a saved window. Both wordings of a line are 22 characters
// long, so switching between them leaves nothing of the old text.
void hintBox(Context& ctx, bool open) {
  const uint8_t a = ctx.colours.attr(1);
  BOXSINGLE(ctx, 17, 1, 24, 24, a);
  WRITEAT(ctx, 18, 2, a, "Use arrow keys to move");
  WRITEAT(ctx, 19, 2, a, " cursor then  <ENTER> ");
  WRITEAT(ctx, 20, 2, a, open ? " to select menu item. " : "    to select menu.   ");
  WRITEAT(ctx, 21, 1, a, ruleLine(22));
  WRITEAT(ctx, 22, 2, a, open ? "Use F10 to close menu." : "Press F10 to EXIT.    ");
  WRITEAT(ctx, 23, 2, a, "Press ? for more help.");
}

// Pops as many windows as were counted, so each counted save must add exactly one to openWindows;
// a wrong count would take down somebody else's window. The help page is not counted and is popped
// by its caller.
void restoreWindows(Context& ctx, PulldownMenu& m) {
  for (; m.openWindows > 0; --m.openWindows) DRAWBOX(ctx, box::kRestore);
}

// The help page of step 1 (the bar) or step 2 (an open pulldown); saved, so
// that WINPOP takes it down again.
void helpPage(Context& ctx, const PulldownMenu& m, int step, int menu) {
  const uint8_t text = ctx.colours.attr(1), frame = ctx.colours.attr(9);
  DRAWBOX(ctx, box::kSaveDraw, {13, 1, 24, 66},
          {.fill = box::kFillBlank, .attr = frame, .frame = box::kFrameSingle});
  WRITEAT(ctx, 14, 15, text, "USING THE TAVO PULLDOWN MENUS (Step " + std::to_string(step) + "):");
  WRITEAT(ctx, 15, 1, frame, ruleLine(64));
  const std::string& second = step == 1 ? m.programTitle : m.text[0][static_cast<size_t>(menu)];
  const std::string lines[8] = {
      step == 1 ? "              The major options for program..."
                : "       The sub-options for your selected option....",
      second,
      step == 1 ? "          are listed across the top of the screen."
                : "            are listed in the pulldown window.",
      " ",
      "1. Press a Function key to execute your selection, OR,",
      "2. Move the highlight with the arrow keys to the desired",
      "   selection and press <ENTER>.",
      step == 1 ? "3. Press the <ESC> or F10 key to EXIT the program."
                : "3. Press the <ESC> or F10 key to close the pulldown menu.",
  };
  for (int i = 0; i < 8; ++i) {
    if (i == 1)
      WRITEAT(ctx, 17, 34 - static_cast<int>(second.size()) / 2, frame, second);
    else
      WRITEAT(ctx, 16 + i, 5, text, lines[i]);
  }
}

}  // namespace

void PULLDOWN(Context& ctx, PulldownMenu& m, int& code) {
  CURSOROFF(ctx);
  restoreWindows(ctx, m);

  const Bar bar = layoutBar(m);
  const int B = bar.bottom;
  // Codes outside menu 1 to menu 9 item 9, such as the 0 and -1 returned on leaving, count as a
  // first entry and start on menu 1 with its pulldown closed.
  const bool firstEntry = code < 100 || code > 909;
  if (firstEntry) code = 100;
  if (bar.menus == 0) {
    CURSORON(ctx);
    code = -1;
    return;
  }
  // A code such as 302 reopens the pulldown of menu 3 on item 2; 300 only highlights the menu. A
  // menu number past the end of the bar falls on the last menu.
  int cur = std::clamp(code / 100, 1, bar.menus);
  int item = code % 100;
  bool open = item != 0;

  // Searches all the items instead of stopping at the first empty one, because an empty item
  // before the last is a separator. Gives 0 for a menu without items.
  auto lastItem = [&](int menu) {
    int last = 0;
    for (int j = 1; j <= kMenuItems; ++j)
      if (!m.item(menu, j).empty()) last = j;
    return last;
  };
  auto separator = [&](int j) { return m.item(cur, j).empty(); };
  if (open) {
    // An item past the last, or a separator, is never highlighted.
    const int last = lastItem(cur);
    // The inner max keeps the upper bound from falling below 1 when the menu has no items, as
    // clamp requires.
    item = std::clamp(item, 1, std::max(last, 1));
    while (item < last && separator(item)) ++item;
  }

  drawBar(ctx, m, bar);
  bool openingWindow = false;
  if (firstEntry && m.opening) {
    const size_t before = ctx.video.windowCount();
    m.opening(ctx);
    // The routine's window, if it saved one, comes down at the first key.
    openingWindow = ctx.video.windowCount() > before;
  }
  writeBarTitles(ctx, bar);

  const uint8_t menuText = ctx.colours.attr(1), alert = ctx.colours.attr(3), list = ctx.colours.attr(5),
                listHigh = ctx.colours.attr(6), frame = ctx.colours.attr(9);

  // Every choice or exit from the key loop goes through here, so that the bar's windows are gone
  // and the cursor is back before the code is handed over.
  auto finish = [&](int result) {
    restoreWindows(ctx, m);
    CURSORON(ctx);
    code = result;
  };

  // Set when the menu or the open state changes, which means the windows must be rebuilt. Moving
  // the highlight within a pulldown leaves it false, and only the item rows are rewritten.
  bool changed = true;
  int lastKey = 0;
  for (;;) {
    // Redraw.
    if (m.statusLine) m.statusLine(ctx);
    if (changed) {
      restoreWindows(ctx, m);
      hintBox(ctx, open);
    }
    const int L = lastItem(cur);
    int W = 0;
    for (int j = 1; j <= kMenuItems; ++j) W = std::max(W, static_cast<int>(m.item(cur, j).size()));
    const BarEntry& e = bar.entry[static_cast<size_t>(cur)];

    // A menu too short to need choosing from is run at once: F3 on a menu with one item returns
    // 301, and Enter on a menu with none returns its item 1. lastKey starts at 0, so reopening on
    // an earlier choice does not trigger this.
    if (open && ((functionKeyNumber(lastKey) >= 1 && functionKeyNumber(lastKey) <= 9 && L < 2) ||
                 (lastKey == key::kEnter && L < 1))) {
      finish(cur * 100 + 1);
      return;
    }
    if (open && L >= 1) {
      // The box spans columns X - 1 to X + W + 5. With X = 66 and W = 15 the shift below is 75 -
      // 81 = -6, so X becomes 60 and the right edge falls on column 80.
      int X = e.column + 1;
      // A pulldown that would reach past column 80 moves left.
      if (75 - X - W < 0) X += 75 - X - W;
      if (changed) {
        // Wipes the function key labels off the bar's lower edge. It must come before the save, or
        // the labels would be stored under the pulldown and come back with it.
        WRITEAT(ctx, B, 2, frame, std::string(78, static_cast<char>(196)));
        DRAWBOX(ctx, box::kSaveDraw, {B, X - 1, L + B + 1, W + X + 5},
                {.fill = box::kFillBlank, .attr = list, .frame = box::kFrameSingle});
        ++m.openWindows;
      }
      for (int j = 1; j <= L; ++j) {
        std::string row;
        if (separator(j)) {
          // Same width as an item row: W + 3 characters of text and blanks, then F and a digit.
          row.assign(static_cast<size_t>(W + 5), static_cast<char>(196));
        } else {
          row = " " + m.item(cur, j);
          row.resize(static_cast<size_t>(W + 3), ' ');
          row += 'F';
          row += static_cast<char>('0' + j % 10);
        }
        WRITEAT(ctx, B + j, X, j == item ? listHigh : list, row);
      }
    }
    if (changed) {
      // The highlighted title is a saved window too, so popping it gives the title back its normal
      // colour when the user moves to another menu.
      DRAWBOX(ctx, box::kSaveDraw, {2, e.column, e.second > 0 ? 3 : 2, e.column + e.width + 1},
              {.fill = box::kFillBlank, .attr = alert});
      ++m.openWindows;
      WRITEAT(ctx, 2, e.column + 1, alert, e.line1);
      if (e.second > 0) WRITEAT(ctx, 3, e.column + 1, alert, e.line2);
    }
    if (changed && !open) {
      for (int k = 1; k <= bar.menus; ++k) {
        const BarEntry& b = bar.entry[static_cast<size_t>(k)];
        // A menu with EXIT in its title, in either case, is labelled F10; the others show their
        // number.
        const std::string label =
            upperAscii(m.text[0][static_cast<size_t>(k)]).find("EXIT") != std::string::npos
                ? " F10 "
                : std::string(" F") + static_cast<char>('0' + k % 10) + " ";
        // Centres the label under its title: column 3, width 10 and a label of 4 give 3 + 5 - 2 +
        // 1 = 7, below a title on columns 4 to 13.
        const int col =
            static_cast<int>(std::floor(b.column + b.width / 2.0 - static_cast<double>(label.size()) / 2.0)) +
            1;
        WRITEAT(ctx, B, col, menuText, label);
      }
    }
    changed = false;

    // One key.
    std::string keyText;
    int k = GETKEY(ctx, keyText);
    // The key that takes this window down still does its normal work below. Setting changed makes
    // the next pass rebuild the windows popped here.
    if (openingWindow) {
      // The opening routine's window lies under the bar's own windows.
      restoreWindows(ctx, m);
      WINPOP(ctx);
      openingWindow = false;
      changed = true;
    }
    if (k == '?') {
      helpPage(ctx, m, open && L >= 1 ? 2 : 1, cur);
      // Further question marks are swallowed while the help is up; the first other key closes it
      // and is then carried out as a command.
      do k = GETKEY(ctx, keyText);
      while (k == '?');
      WINPOP(ctx);
    }
    lastKey = k;
    const int fn = functionKeyNumber(k);

    if (!open) {
      if (k == key::kEsc) {
        finish(-1);
        return;
      }
      if (k == key::kF10) {
        finish(0);
        return;
      }
      if (k == key::kEnter || k == key::kDown) {
        // Down does nothing on a menu without items, but Enter still opens it, so that the check
        // after the next redraw can return its item 1.
        if (L >= 1 || k == key::kEnter) {
          item = 1;
          open = true;
          changed = true;
        }
      } else if (fn >= 1 && fn <= 9) {
        // The last menu is not opened by its number: on a bar of five, F1 to F4 work here.
        if (fn < bar.menus) {
          cur = fn;
          item = 1;
          open = true;
          changed = true;
        }
      } else if (k == key::kTab || k == key::kRight) {
        // Wraps round: on a bar of five, menu 5 goes to 5 % 5 + 1 = 1.
        cur = cur % bar.menus + 1;
        changed = true;
      } else if (k == key::kShiftTab || k == key::kLeft) {
        cur = cur == 1 ? bar.menus : cur - 1;
        changed = true;
      }
      continue;
    }

    // The pulldown is open.
    if (k == key::kEsc || k == key::kF10) {
      open = false;
      item = 0;
      changed = true;
    } else if (k == key::kEnter) {
      // Without items nothing is returned here; the loop comes round and the check after the
      // redraw answers Enter instead.
      if (L >= 1) {
        finish(cur * 100 + item);
        return;
      }
    } else if (fn >= 1 && fn <= 9) {
      // A function key picks its item at once, wherever the highlight is; the number of a
      // separator is ignored.
      if (fn <= L && !separator(fn)) {
        finish(cur * 100 + fn);
        return;
      }
    } else if (k == key::kTab || k == key::kRight) {
      cur = cur % bar.menus + 1;
      item = 1;
      changed = true;
    } else if (k == key::kShiftTab || k == key::kLeft) {
      cur = cur == 1 ? bar.menus : cur - 1;
      item = 1;
      changed = true;
    } else if (k == key::kHome) {
      // Item 1, or the first entry after separators standing at the top.
      item = 1;
      while (item < L && separator(item)) ++item;
    } else if (k == key::kEnd) {
      item = std::max(L, 1);
    } else if (k == key::kUp) {
      // Moving up from the first selectable item closes the pulldown and goes back to the bar,
      // whereas Down wraps from the last item to the top.
      --item;
      while (item >= 1 && separator(item)) --item;
      if (item < 1) {
        open = false;
        item = 0;
        changed = true;
      }
    } else if (k == key::kDown) {
      if (L >= 1) {
        // Steps over separators. The loop is sure to end because item L is by definition not
        // empty.
        do item = item >= L ? 1 : item + 1;
        while (separator(item));
      }
    }
  }
}

}  // namespace tavo
