// Pull-down menus: the menu bar across the top of the screen with a pulldown
// window under each title, the hint box, the two help pages.
//
// The program fills a PulldownMenu once (titles, items, the program title,
// its status-line and opening routines) and calls PULLDOWN again and again
// with the selection code (100 x menu + item) it returned last, so that the
// bar reopens where the user left it. PulldownMenu also keeps the run-wide
// count of the windows PULLDOWN has saved and not yet restored.
#pragma once

#include <array>
#include <functional>
#include <string>

namespace tavo {

struct Context;

constexpr int kMenuItems = 10;  // items 1-10 per menu
constexpr int kMenus = 10;      // menus 1-10; the menus end at the first empty title

struct PulldownMenu {
  // text[item][menu]: item 0 is the menu's title ("Flight.Analysis": the dot
  // splits it over two lines of the bar), items 1-10 its entries. An empty
  // entry before the last one is a separator; a menu without entries is
  // chosen straight from the bar.
  std::array<std::array<std::string, kMenus + 1>, kMenuItems + 1> text{};
  std::string programTitle;  // centred in the bar's top frame line

  // Called before every redraw (the program's status lines).
  std::function<void(Context&)> statusLine;
  // Called once on a first entry; leaves exactly one saved window, which the
  // first key press removes.
  std::function<void(Context&)> opening;

  // Windows saved by PULLDOWN and not yet restored.
  int openWindows = 0;

  std::string& title(int menu) { return text[0][static_cast<size_t>(menu)]; }
  std::string& item(int menu, int i) { return text[static_cast<size_t>(i)][static_cast<size_t>(menu)]; }
  const std::string& item(int menu, int i) const {
    return text[static_cast<size_t>(i)][static_cast<size_t>(menu)];
  }
};

// Runs the menu bar. code in: the last result (below 100 or above 909 starts
// afresh with all menus closed and calls the opening routine; an item part
// other than 0 opens that menu's pulldown on that item). code out: -1 Esc on
// the bar, 0 F10 on the bar, else 100 x menu + item (item 1 for a menu
// without entries).
void PULLDOWN(Context& ctx, PulldownMenu& menu, int& code);

}  // namespace tavo
