#include "toolkit/key_screen.h"

#include "toolkit/context.h"

namespace tavo {
namespace keyscreen {

namespace {

constexpr int kWaitMs = 100;

void put(TextScreen& s, int row, int col, uint8_t ch, uint8_t attr) {
  if (row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols) s.at(row, col) = Cell{ch, attr};
}

// The message attributes of the display in use.
uint8_t anyKeyAttr(const Context& ctx) {
  return ctx.console.hasColour() ? 0x0E : 0x07;
}
uint8_t promptLineAttr(const Context& ctx) {
  return ctx.console.hasColour() ? 0x1F : 0x70;
}

void bottomLine(Context& ctx, std::string_view text, uint8_t attr, int cursorCol) {
  putText(ctx.screen, kScreenRows, 1, padTo(text, kScreenCols), attr);
  ctx.screen.cursorRow = kScreenRows;
  ctx.screen.cursorCol = cursorCol;
}

KeyWord waitKey(Context& ctx) {
  KeyWord w;
  while ((w = poll(ctx)) == 0) ctx.console.waitForInput(kWaitMs);
  return w;
}

}  // namespace

void frame(TextScreen& screen, int top, int left, int bottom, int right, uint8_t attr, bool doubleLine) {
  static const uint8_t kDouble[6] = {201, 205, 187, 186, 200, 188};
  static const uint8_t kSingle[6] = {218, 196, 191, 179, 192, 217};
  const uint8_t* f = doubleLine ? kDouble : kSingle;
  for (int c = left + 1; c < right; ++c) {
    put(screen, top, c, f[1], attr);
    put(screen, bottom, c, f[1], attr);
  }
  for (int r = top + 1; r < bottom; ++r) {
    put(screen, r, left, f[3], attr);
    put(screen, r, right, f[3], attr);
  }
  put(screen, top, left, f[0], attr);
  put(screen, top, right, f[2], attr);
  put(screen, bottom, left, f[4], attr);
  put(screen, bottom, right, f[5], attr);
}

Window::Window(Context& ctx, uint8_t attr, int top, int left, int bottom, int right, bool doubleLine,
               int titleCol, uint8_t titleAttr, std::string_view title)
    : ctx_(ctx), saved_(ctx.screen, top, left, bottom, right) {
  const std::string blanks(static_cast<size_t>(right - left + 1), ' ');
  for (int r = top; r <= bottom; ++r) putText(ctx.screen, r, left, blanks, attr);
  frame(ctx.screen, top, left, bottom, right, attr, doubleLine);
  if (!title.empty()) {
    put(ctx.screen, top, titleCol - 1, doubleLine ? 181 : 180, attr);
    put(ctx.screen, top, titleCol + static_cast<int>(title.size()), doubleLine ? 198 : 195, attr);
    putText(ctx.screen, top, titleCol, title, titleAttr);
  }
}

Window::Window(Context& ctx, int top, int left, int bottom, int right)
    : ctx_(ctx), saved_(ctx.screen, top, left, bottom, right) {}

Window::~Window() {
  close();
}

void Window::close() {
  if (open_) saved_.restore(ctx_.screen);
  open_ = false;
}

KeyWord poll(Context& ctx) {
  ctx.console.present(ctx.screen);
  return ctx.console.pollKey();
}

void paintAnyKeyPrompt(Context& ctx) {
  bottomLine(ctx, "Press any key to continue...", anyKeyAttr(ctx), 29);
}

void paintF1F10Prompt(Context& ctx) {
  bottomLine(ctx, "PRESS F1 WHEN READY TO CONTINUE   OR   F10 TO QUIT", promptLineAttr(ctx), 51);
}

void anyKeyPrompt(Context& ctx) {
  paintAnyKeyPrompt(ctx);
  waitKey(ctx);
}

int f1f10Prompt(Context& ctx) {
  paintF1F10Prompt(ctx);
  for (;;) {
    int code = keyCode(waitKey(ctx));
    if (code == key::kF1) return 1;
    if (code == key::kF10) return 10;
  }
}

void clearScreen(Context& ctx) {
  ctx.screen.cells.fill(Cell{' ', 0x07});
  ctx.screen.cursorRow = 1;
  ctx.screen.cursorCol = 1;
}

}  // namespace keyscreen
}  // namespace tavo
