/*
 * Shows a framed list over the screen, lets the user move a highlight through it and reports the
 * key that ended it with the entry chosen. MEMWIND saves the cells it will cover, draws the frame
 * and help line, then repaints the rows and reads one key per pass until a key is accepted, and
 * finally puts the cells back. The position is held as a row in the window plus an offset into the
 * list. The list's control string decides which function and edge keys are accepted.
 */
#include "toolkit/memwind.h"

#include <algorithm>
#include <cmath>

#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/video.h"

namespace tavo {

// Both dimensions get one extra slot so that list and entry numbers index directly: the crew table
// is 8 lists of 16 strings, with slot 0 of each list left over.
ListTable::ListTable(bool crew)
    : crewProgram(crew),
      lastList(crew ? 7 : 6),
      maxEntries(crew ? 15 : 8),
      entries(static_cast<size_t>(lastList + 1),
              std::vector<std::string>(static_cast<size_t>(maxEntries + 1))),
      control(static_cast<size_t>(lastList + 1)) {}

// Numbers out of range are pulled to the nearest valid one instead of failing. The result is a
// reference into the table, so writing to it changes the program's list.
std::string& ListTable::at(int list, int entry) {
  list = std::clamp(list, 0, lastList);
  entry = std::clamp(entry, 0, maxEntries);
  return entries[static_cast<size_t>(list)][static_cast<size_t>(entry)];
}

void MEMWIND(Context& ctx, ListTable& lists, int top, int left, int height, int width, int count,
             const std::string& heading, std::string& helpLine, int& outKey, int& outEntry, int sortFlag,
             int list, int start) {
  list = std::clamp(list, 0, lists.lastList);
  // At least one entry is assumed from here on, so a count of 0 shows entry 1 even if it is blank.
  count = std::clamp(count, 1, lists.maxEntries);
  height = std::max(1, height);
  width = std::max(1, width);
  std::string& control = lists.control[static_cast<size_t>(list)];
  // Plain substring search in the list's control string, read afresh at each call, so it sees the
  // default once that has been set below.
  auto refused = [&](const std::string& what) { return control.find(what) != std::string::npos; };

  // 1-2. Frame style, help line and control string.
  const bool doubleFrame = refused("D");
  // The frame style is read before this default replaces the control string, so a D in the old
  // string still counts for this call. The default leaves F1, F2, F10 and both Tab directions
  // permitted.
  if (trimBlanks(helpLine).empty()) {
    helpLine = "F1/F10/TAB=Exit Window  F2/Return=Select";
    control = "3456789><";
  }
  helpLine = padTo(helpLine, kScreenCols);

  if (sortFlag != 0) {
    auto& e = lists.entries[static_cast<size_t>(list)];
    // Sorting starts after the unused slot 0 and covers only the first count entries. The new
    // order stays in the program's table after the window closes.
    std::sort(e.begin() + 1, e.begin() + 1 + count);
  }

  // 3. Save what the window covers (the flight program keeps the whole screen).
  const int bottom = top + height + 1, right = left + width + 1;
  SavedCells under = lists.crewProgram ? SavedCells(ctx.screen, top, left, bottom, right)
                                       : SavedCells(ctx.screen, 1, 1, kScreenRows, kScreenCols);
  // The help line on row 25 can lie outside the window's rectangle, so these rows are saved on
  // their own before anything is drawn.
  SavedCells rows2425(ctx.screen, 24, 1, 25, kScreenCols);
  hideCursor(ctx);
  outKey = 0;

  // 4. Frame, heading and help line.
  if (doubleFrame) {
    BOXDOUBLE(ctx, top, left, bottom, right, colourEntry(ctx, 1));
  } else {
    BOXSINGLE(ctx, top, left, bottom, right, colourEntry(ctx, 1));
  }
  if (!heading.empty()) {
    // Centres the heading over the entries: width 20 and 8 characters give (20 - 8 + 2) / 2 = 7,
    // leaving 6 columns on each side.
    int col = left + static_cast<int>(std::nearbyint((width - static_cast<int>(heading.size()) + 2) / 2.0));
    writeAt(ctx.screen, top, col, colourEntry(ctx, 9), heading);
  }
  writeAt(ctx.screen, 25, 1, colourEntry(ctx, 1), helpLine);

  // 5. Initial position. A start beyond the last entry starts on the last
  // one, so that the highlight always rests on an entry of the list.
  start = std::min(start, count);
  int row = 1, offset = 0;
  // A start below the first page is put on the top row: height 5 and start 7 give offset 6, row 1.
  if (start > height) {
    offset = start - 1;
  } else if (start > 1) {
    row = start;
  }

  // 6. The key loop.
  for (;;) {
    const int highlighted = row + offset;
    for (int i = 1; i <= height; ++i) {
      int e = offset + i;
      std::string text;
      if (e <= count) {
        std::string& entry = lists.at(list, e);
        text = padTo(entry, static_cast<size_t>(width));
        // The flight program's table keeps the padded text, so merely showing an entry changes it.
        if (!lists.crewProgram) entry = text;
      } else {
        text.assign(static_cast<size_t>(width), ' ');
      }
      writeAt(ctx.screen, top + i, left + 1, colourEntry(ctx, i == row ? 6 : 5), text);
    }
    std::string keyText;
    int k = GETKEY(ctx, keyText);
    int fk = functionKeyNumber(k);
    if (k == key::kHome) {
      row = 1;
      offset = 0;
    } else if (k == key::kUp) {
      if (row > 1) {
        --row;
      } else if (offset > 0) {
        --offset;
      } else {
        errorBeep(ctx);
      }
    } else if (k == key::kPgUp) {
      row = 1;
      if (offset - height >= 1) {
        offset -= height;
      } else {
        offset = 0;
        errorBeep(ctx);
      }
    } else if (k == key::kEnd) {
      // Shows the last full page: 8 entries at height 5 give offset 3, row 5, while 3 entries give
      // offset 0, row 3.
      offset = std::max(0, count - height);
      row = count - offset;
    } else if (k == key::kDown) {
      // Tested first because after PgDn the page may run past the list, with blank rows under the
      // last entry.
      if (highlighted >= count) {
        errorBeep(ctx);
      } else if (row < height) {
        ++row;
      } else if (offset + height < count) {
        ++offset;
      } else {
        errorBeep(ctx);
      }
    } else if (k == key::kPgDn) {
      row = 1;
      // Moves only if an entry is left for the top row, which keeps the highlight on the list: 8
      // entries at height 5 go to offset 5 and show 6 to 8.
      if (offset + height < count) {
        offset += height;
      } else {
        errorBeep(ctx);
      }
    } else if (k == key::kEnter) {
      outEntry = highlighted;
      outKey = k;
      break;
    } else if (k == key::kEsc) {
      outEntry = -1;
      outKey = k;
      break;
    } else if (fk != 0) {
      // The remainder turns F10 into the digit 0, so one character stands for each key in the
      // control string.
      if (refused(std::string(1, static_cast<char>('0' + fk % 10)))) {
        errorBeep(ctx);
      } else {
        outEntry = highlighted;
        outKey = k;
        break;
      }
    } else if (k == key::kLeft || k == key::kRight || k == key::kShiftTab || k == key::kTab) {
      const char* what = k == key::kLeft ? "<" : k == key::kRight ? ">" : k == key::kShiftTab ? "TL" : "TR";
      if (refused(what)) {
        errorBeep(ctx);
      } else {
        outEntry = 0;
        outKey = k;
        break;
      }
    }
  }

  // 7. Cursor back, the screen as it was.
  showCursor(ctx);
  under.restore(ctx.screen);
  rows2425.restore(ctx.screen);
}

}  // namespace tavo
