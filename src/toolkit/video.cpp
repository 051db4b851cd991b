/*
 * Draws text, frames and boxes into the cell array of ctx.screen and saves and restores parts of
 * it. Painting changes memory only; the console shows it when a key is polled or a step of the
 * exploding box is presented. Covered areas go on a window stack in ctx.video, so windows must be
 * restored in the reverse order of saving, while one row and one whole screen have a single slot
 * each. DRAWBOX joins the stack, the fills and the frames behind one action code.
 */
#include "toolkit/video.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <thread>

#include "platform/bytes.h"
#include "toolkit/context.h"
#include "toolkit/key_screen.h"

namespace tavo {

namespace {

constexpr int kWaitMs = 100;

// Frame characters: top-left, horizontal, top-right, vertical, bottom-left, bottom-right.
constexpr uint8_t kDoubleFrame[6] = {201, 205, 187, 186, 200, 188};
constexpr uint8_t kSingleFrame[6] = {218, 196, 191, 179, 192, 217};
constexpr uint8_t kBlankFrame[6] = {32, 32, 32, 32, 32, 32};

// Lets a drawing routine be the first call of a run: the console is asked about colour here unless
// VIDEOINIT has already done so.
void ensureContext(Context& ctx) {
  if (!ctx.video.contextChosen) VIDEOINIT(ctx);
}

bool onScreen(int row, int col) {
  return row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols;
}

// One cell, dropped when it lies outside the screen.
void putCell(TextScreen& screen, int row, int col, uint8_t ch, uint8_t attr) {
  if (onScreen(row, col)) screen.at(row, col) = Cell{ch, attr};
}

// Draws the border only and leaves the inside alone. Parts off the screen are dropped cell by
// cell, so a box that hangs over the edge shows the rest of its frame.
void frame(Context& ctx, const uint8_t (&set)[6], int top, int left, int bottom, int right, uint8_t attr) {
  ensureContext(ctx);
  assert(bottom > top && right >= left + 2);
  TextScreen& s = ctx.screen;
  auto edge = [&](int row, uint8_t first, uint8_t last) {
    putCell(s, row, left, first, attr);
    for (int c = left + 1; c < right; ++c) putCell(s, row, c, set[1], attr);
    putCell(s, row, right, last, attr);
  };
  edge(top, set[0], set[2]);
  for (int r = top + 1; r < bottom; ++r) {
    putCell(s, r, left, set[3], attr);
    putCell(s, r, right, set[3], attr);
  }
  edge(bottom, set[4], set[5]);
}

// A rectangle cut to the screen; empty when nothing of it is on the screen.
Rect clip(int top, int left, int bottom, int right) {
  // Rows 24-30 become 24-25. A rectangle wholly below the screen, say rows 27-30, gives top 27 and
  // bottom 25, so loops from top to bottom do nothing.
  return Rect{std::max(top, 1), std::max(left, 1), std::min(bottom, kScreenRows),
              std::min(right, kScreenCols)};
}

void pause(Context& ctx) {
  // With no step time the growing frames are neither shown nor waited for; explode then just
  // leaves its final picture in the cells.
  if (ctx.video.explodeStepMicros <= 0) return;
  ctx.console.present(ctx.screen);
  std::this_thread::sleep_for(std::chrono::microseconds(ctx.video.explodeStepMicros));
}

// The exploding opening: a double frame grows from the middle of the box to
// its border, blanking what it passes, and stays on the border.
void explode(Context& ctx, int top, int left, int bottom, int right, uint8_t attr) {
  if (bottom < top || right < left) return;
  // The start is the smallest box that frame accepts, two rows by three columns. For rows 5-14 and
  // columns 10-40 it is rows 9-10 and columns 25-27; the left side has furthest to go, so the
  // border is reached after 15 steps.
  int r1 = (top + bottom) / 2, r2 = r1 + 1, c1 = (left + right) / 2, c2 = c1 + 2;
  for (;;) {
    BOXDOUBLE(ctx, r1, c1, r2, c2, attr);
    pause(ctx);
    const bool more = top < r1 || r2 < bottom || left < c1 || c2 < right;
    if (!more) break;
    // The old frame is wiped before the sides move. As each side moves one cell at a time, every
    // cell passed is blanked and the inside ends up empty.
    BOXBLANK(ctx, r1, c1, r2, c2, attr);
    if (top < r1) --r1;
    if (r2 < bottom) ++r2;
    if (left < c1) --c1;
    if (c2 < right) ++c2;
  }
}

}  // namespace

void VIDEOINIT(Context& ctx) {
  Video& v = ctx.video;
  v.colour = ctx.console.hasColour();
  // CURSORON takes this line and the next as the cursor shape: 6-7 with colour, 12-13 without.
  v.normalCursorStart = v.colour ? 6 : 12;
  v.contextChosen = true;
}

// The scheme comes from the argument, not from v.colour, so it can differ from what the console
// reports.
void MSGATTRS(Context& ctx, int monochrome) {
  Video& v = ctx.video;
  if (monochrome != 0) {
    v.waitAttr = 0x8F;
    v.promptAttr = 0x70;
    v.anyKeyAttr = 0x07;
  } else {
    v.waitAttr = 0x84;
    v.promptAttr = 0x1F;
    v.anyKeyAttr = 0x0E;
  }
}

void WRITEAT(Context& ctx, int row, int col, uint8_t attr, std::string_view text) {
  ensureContext(ctx);
  // Row-major: text past column 80 runs on at column 1 of the next row.
  long cell = static_cast<long>(row - 1) * kScreenCols + (col - 1);
  // Text "ABCD" at row 1, column 79 starts at cell 78: A and B end row 1, C and D open row 2. What
  // would run past the last cell is dropped.
  for (char ch : text) {
    if (cell >= kScreenCells) break;
    // Characters before the first cell are skipped but still counted, so the rest of the text
    // lands where it would have anyway.
    if (cell >= 0) ctx.screen.cells[static_cast<size_t>(cell)] = Cell{static_cast<uint8_t>(ch), attr};
    ++cell;
  }
}

// Recolours cells and keeps their characters. The count runs on from row to row as in WRITEAT.
void SETATTR(Context& ctx, int row, int col, uint8_t attr, int count) {
  ensureContext(ctx);
  long cell = static_cast<long>(row - 1) * kScreenCols + (col - 1);
  for (int i = 0; i < count && cell < kScreenCells; ++i, ++cell)
    if (cell >= 0) ctx.screen.cells[static_cast<size_t>(cell)].attr = attr;
}

void CLEARSCREEN(Context& ctx) {
  VIDEOINIT(ctx);
  ctx.screen.cells.fill(Cell{' ', 0x07});
  ctx.screen.cursorRow = 1;
  ctx.screen.cursorCol = 1;
}

void CURSOROFF(Context& ctx) {
  CURSORSHAPE(ctx, 14, 0);
}

void CURSORON(Context& ctx) {
  ensureContext(ctx);
  CURSORSHAPE(ctx, ctx.video.normalCursorStart, ctx.video.normalCursorStart + 1);
}

void CURSORSHAPE(Context& ctx, int start, int end) {
  ctx.screen.cursorStart = start;
  ctx.screen.cursorEnd = end;
}

void BOXDOUBLE(Context& ctx, int top, int left, int bottom, int right, uint8_t attr) {
  frame(ctx, kDoubleFrame, top, left, bottom, right, attr);
}
void BOXSINGLE(Context& ctx, int top, int left, int bottom, int right, uint8_t attr) {
  frame(ctx, kSingleFrame, top, left, bottom, right, attr);
}
void BOXBLANK(Context& ctx, int top, int left, int bottom, int right, uint8_t attr) {
  frame(ctx, kBlankFrame, top, left, bottom, right, attr);
}

// Forgets all saved windows without painting them back. The capacity only reserves memory in
// advance and sets no limit.
void WININIT(Context& ctx, size_t capacity) {
  Video& v = ctx.video;
  v.capacity = capacity;
  v.store.clear();
  v.store.reserve(capacity);
  v.index.clear();
  v.storeReady = true;
}

// Each window is one record at the end of the store: four 16-bit edges, then character and
// attribute of each cell, row by row. A window of 3 rows by 10 columns takes 8 + 60 = 68 bytes.
void WINPUSH(Context& ctx, int top, int left, int bottom, int right) {
  ensureContext(ctx);
  Video& v = ctx.video;
  // A rectangle reaching past the screen is saved as far as it is on the
  // screen, so that its restore puts back exactly what it took. The store
  // grows beyond its nominal capacity rather than lose a window.
  const Rect r = clip(top, left, bottom, right);
  const size_t start = v.store.size();
  uint8_t header[8];
  putInt16(header, static_cast<int16_t>(r.top));
  putInt16(header + 2, static_cast<int16_t>(r.left));
  putInt16(header + 4, static_cast<int16_t>(r.bottom));
  putInt16(header + 6, static_cast<int16_t>(r.right));
  v.store.insert(v.store.end(), header, header + 8);
  if (!r.empty()) {
    for (int row = r.top; row <= r.bottom; ++row)
      for (int col = r.left; col <= r.right; ++col) {
        const Cell& c = ctx.screen.at(row, col);
        v.store.push_back(c.ch);
        v.store.push_back(c.attr);
      }
  }
  // An empty rectangle is entered too, with its header alone, so that each push still has its own
  // WINPOP.
  v.index.push_back(start);
}

void WINPOP(Context& ctx) {
  Video& v = ctx.video;
  assert(!v.index.empty() && "WINPOP with an empty window stack");
  if (v.index.empty()) return;
  const size_t start = v.index.back();
  v.index.pop_back();
  const uint8_t* p = v.store.data() + start;
  const Rect r{getInt16(p), getInt16(p + 2), getInt16(p + 4), getInt16(p + 6)};
  p += 8;
  if (!r.empty()) {
    for (int row = r.top; row <= r.bottom; ++row)
      for (int col = r.left; col <= r.right; ++col, p += 2) ctx.screen.at(row, col) = Cell{p[0], p[1]};
  }
  // The record is cut off only after the copy, because p points into it.
  v.store.resize(start);
}

// There is one slot, so a second save replaces the first. A row off the screen leaves the slot as
// it was.
void ROWSAVE(Context& ctx, int row) {
  VIDEOINIT(ctx);
  if (row < 1 || row > kScreenRows) return;
  for (int c = 1; c <= kScreenCols; ++c)
    ctx.video.rowSlot[static_cast<size_t>(c - 1)] = ctx.screen.at(row, c);
  ctx.video.rowSlotRow = row;
}

void ROWRESTORE(Context& ctx) {
  ensureContext(ctx);
  const int row = ctx.video.rowSlotRow;
  if (row < 1 || row > kScreenRows) return;
  for (int c = 1; c <= kScreenCols; ++c)
    ctx.screen.at(row, c) = ctx.video.rowSlot[static_cast<size_t>(c - 1)];
}

// Keeps the cells but not the cursor position or shape, so SCREENRESTORE leaves the cursor where
// it is at that time.
void SCREENSAVE(Context& ctx) {
  VIDEOINIT(ctx);
  ctx.video.screenBuffer.assign(ctx.screen.cells.begin(), ctx.screen.cells.end());
}

void SCREENRESTORE(Context& ctx) {
  VIDEOINIT(ctx);
  // Restoring before any save puts back the blank screen the buffer starts with.
  if (ctx.video.screenBuffer.size() != ctx.screen.cells.size())
    ctx.video.screenBuffer.assign(ctx.screen.cells.size(), Cell{' ', 0x07});
  std::copy(ctx.video.screenBuffer.begin(), ctx.video.screenBuffer.end(), ctx.screen.cells.begin());
}

void PLEASEWAIT(Context& ctx) {
  // The 12 characters from column 69 end exactly at column 80; a longer text here would run past
  // the last cell and be cut.
  WRITEAT(ctx, 25, 69, ctx.video.waitAttr, " Please Wait");
}

void SPEAKERTONE(Context& ctx, int frequency, int duration) {
  // A terminal has one tone: the bell, whatever the pitch and length asked.
  (void)frequency;
  (void)duration;
  ctx.console.beep();
}

void ERRORBEEP(Context& ctx) {
  SPEAKERTONE(ctx, 880, 16);
}

// Presents the screen before looking for a key, so whatever was painted since the last poll is
// visible while a caller waits. The answer is 0 when no key is there.
KeyWord KEYPOLL(Context& ctx) {
  ctx.console.present(ctx.screen);
  return ctx.console.pollKey();
}

KeyWord KEYWAIT(Context& ctx) {
  KeyWord w;
  while ((w = KEYPOLL(ctx)) == 0) ctx.console.waitForInput(kWaitMs);
  return w;
}

// The prompt lines are painted by the same routines that the key layer uses
// when playback answers a prompt from the key file.
void ANYKEYPROMPT(Context& ctx) {
  keyscreen::paintAnyKeyPrompt(ctx);
  KEYWAIT(ctx);
}

int F1F10PROMPT(Context& ctx) {
  keyscreen::paintF1F10Prompt(ctx);
  // Other keys are read and thrown away; the loop ends only with F1 or F10.
  for (;;) {
    const int code = keyCode(KEYWAIT(ctx));
    if (code == key::kF1) return 1;
    if (code == key::kF10) return 10;
  }
}

void SCROLLWIN(Context& ctx, int lines, int top, int left, int bottom, int right, uint8_t attr) {
  ensureContext(ctx);
  const Rect r = clip(top, left, bottom, right);
  if (r.empty()) return;
  const int height = r.bottom - r.top + 1;
  const int n = lines < 0 ? -lines : lines;
  TextScreen& s = ctx.screen;
  auto blankRow = [&](int row) {
    for (int c = r.left; c <= r.right; ++c) s.at(row, c) = Cell{' ', attr};
  };
  if (lines == 0 || n >= height) {
    for (int row = r.top; row <= r.bottom; ++row) blankRow(row);
    return;
  }
  auto copyRow = [&](int to, int from) {
    for (int c = r.left; c <= r.right; ++c) s.at(to, c) = s.at(from, c);
  };
  if (lines > 0) {
    for (int row = r.top; row + n <= r.bottom; ++row) copyRow(row, row + n);
    for (int row = r.bottom - n + 1; row <= r.bottom; ++row) blankRow(row);
  } else {
    // Going down, the copy starts at the bottom so that each row is read before it is overwritten;
    // the upward copy starts at the top for the same reason.
    for (int row = r.bottom; row - n >= r.top; --row) copyRow(row, row - n);
    for (int row = r.top; row < r.top + n; ++row) blankRow(row);
  }
}

Cell READCELL(Context& ctx) {
  ensureContext(ctx);
  // The cursor position is pulled onto the screen first, so a cursor beyond an edge reads the
  // nearest cell.
  const int row = std::clamp(ctx.screen.cursorRow, 1, kScreenRows);
  const int col = std::clamp(ctx.screen.cursorCol, 1, kScreenCols);
  return ctx.screen.at(row, col);
}

void DRAWBOX(Context& ctx, int action, const Rect& rect, const BoxStyle& style) {
  ensureContext(ctx);
  const auto [top, left, bottom, right] = rect;
  // From here on frame is the style's frame code and hides the helper function of that name.
  const auto [fill, attr, frame, titleCol, titleAttr, title] = style;
  switch (action) {
    case box::kInit:
      // The store is sized once per run: the caller's limit, in whole 4-byte
      // elements. Memory is not scarce here, so the limit is the figure.
      if (!ctx.video.storeReady) {
        const size_t limit = fill > 0 ? static_cast<size_t>(fill) : 0;
        // For this action fill carries the size limit instead of a fill code. It is rounded down
        // to a multiple of 4: 4003 gives 4000.
        WININIT(ctx, limit / 4 * 4);
      } else {
        // Later calls ignore fill and keep the first capacity, but they still drop all saved
        // windows.
        WININIT(ctx, ctx.video.capacity);
      }
      return;
    case box::kSave:
      WINPUSH(ctx, top, left, bottom, right);
      return;
    case box::kRestore:
      WINPOP(ctx);
      return;
    case box::kSaveDraw:
      WINPUSH(ctx, top, left, bottom, right);
      break;
    case box::kDraw:
      break;
    default:
      return;
  }

  if (fill == box::kFillBlank) {
    const Rect r = clip(top, left, bottom, right);
    for (int row = r.top; row <= r.bottom; ++row)
      for (int col = r.left; col <= r.right; ++col) ctx.screen.at(row, col) = Cell{' ', attr};
  } else if (fill == box::kFillExplode) {
    // The explosion leaves a double frame on the border. A frame style drawn below replaces it;
    // without one it stays.
    explode(ctx, top, left, bottom, right, attr);
  }

  // Zero stands for no frame, in which case the title is written without brackets.
  uint8_t leftBracket = 0, rightBracket = 0;
  if (frame == box::kFrameSingle) {
    BOXSINGLE(ctx, top, left, bottom, right, attr);
    leftBracket = 180;
    rightBracket = 195;
  } else if (frame == box::kFrameDouble) {
    BOXDOUBLE(ctx, top, left, bottom, right, attr);
    leftBracket = 181;
    rightBracket = 198;
  }

  if (!title.empty()) {
    if (leftBracket != 0) {
      // The brackets sit just outside the title: with titleCol 10 and five characters, the text
      // fills columns 10-14 and the brackets go to 9 and 15.
      putCell(ctx.screen, top, titleCol - 1, leftBracket, attr);
      putCell(ctx.screen, top, titleCol + static_cast<int>(title.size()), rightBracket, attr);
    }
    WRITEAT(ctx, top, titleCol, titleAttr, title);
  }
}

}  // namespace tavo
