// The few screen operations the key layer, the DOS command dialog and the
// calendar draw with: a boxed window that puts back what it covered, the
// double frame, the two bottom-line prompts and the keyboard poll. Kept apart
// so that key reading depends on nothing above the field editor's helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keys.h"
#include "toolkit/field_editor.h"

namespace tavo {

struct Context;

namespace keyscreen {

// Frame characters top-left, horizontal, top-right, vertical, bottom-left, bottom-right.
void frame(TextScreen& screen, int top, int left, int bottom, int right, uint8_t attr, bool doubleLine);

// A window: the rectangle is saved, filled with blanks of attr, framed
// (single or double line) and titled at titleCol with the frame's brackets;
// close() (or the end of its life) puts the saved cells back.
class Window {
 public:
  Window(Context& ctx, uint8_t attr, int top, int left, int bottom, int right, bool doubleLine, int titleCol,
         uint8_t titleAttr, std::string_view title);
  // Saves the rectangle without drawing.
  Window(Context& ctx, int top, int left, int bottom, int right);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  void close();

 private:
  Context& ctx_;
  SavedCells saved_;
  bool open_ = true;
};

// The keyboard alone: the screen is shown, then one key word or 0.
KeyWord poll(Context& ctx);

// The bottom-line prompts: "Press any key to continue..." (any-key
// attribute) and "PRESS F1 WHEN READY TO CONTINUE   OR   F10 TO QUIT"
// (prompt-line attribute), blank-padded to 80 columns on row 25 with the
// cursor after the text.
void paintAnyKeyPrompt(Context& ctx);
void paintF1F10Prompt(Context& ctx);
// The prompts with their wait on the keyboard: any key / F1 (1) or F10 (10).
void anyKeyPrompt(Context& ctx);
int f1f10Prompt(Context& ctx);

void clearScreen(Context& ctx);

}  // namespace keyscreen
}  // namespace tavo
