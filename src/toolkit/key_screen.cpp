/*
 * Draws pop-up windows that save the screen beneath them and give it back on closing, and paints
 * bottom-line prompts without reading the key.
 */
#include "toolkit/key_screen.h"

#include <string>

#include "toolkit/context.h"

namespace tavo {
namespace keyscreen {

namespace {

void bottomLine(Context& ctx, std::string_view text, uint8_t attr, int cursorCol) {
  std::string line(text);
  // Blanks to the full width wipe whatever the row held before.
  line.resize(kScreenCols, ' ');
  WRITEAT(ctx, kScreenRows, 1, attr, line);
  ctx.screen.cursorRow = kScreenRows;
  ctx.screen.cursorCol = cursorCol;
}

}  // namespace

Window::Window(Context& ctx, uint8_t attr, int top, int left, int bottom, int right, int titleCol,
               uint8_t titleAttr, std::string_view title)
    : ctx_(ctx) {
  DRAWBOX(ctx, box::kSaveDraw, {top, left, bottom, right},
          {.fill = box::kFillExplode,
           .attr = attr,
           .frame = box::kFrameSingle,
           .titleCol = titleCol,
           .titleAttr = titleAttr,
           .title = title});
}

Window::Window(Context& ctx, int top, int left, int bottom, int right) : ctx_(ctx) {
  DRAWBOX(ctx, box::kSave, {top, left, bottom, right});
}

Window::~Window() {
  close();
}

void Window::close() {
  // The flag makes a second call harmless: the destructor also runs after an explicit close, and
  // another pop could take an outer window's saved screen.
  if (open_) WINPOP(ctx_);
  open_ = false;
}

void paintAnyKeyPrompt(Context& ctx) {
  // The text is 28 characters long, so column 29 puts the cursor right after it.
  bottomLine(ctx, "Press any key to continue...", ctx.video.anyKeyAttr, 29);
}

void paintF1F10Prompt(Context& ctx) {
  bottomLine(ctx, "PRESS F1 WHEN READY TO CONTINUE   OR   F10 TO QUIT", ctx.video.promptAttr, 51);
}

}  // namespace keyscreen
}  // namespace tavo
