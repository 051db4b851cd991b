// The few screen operations the key layer, the DOS command dialog and the
// calendar draw with, on top of the screen primitives: a window on the window
// stack that is put back when it closes, and the two bottom-line prompts
// painted without their wait (playback answers them from the key file).
#pragma once

#include <string_view>

#include "platform/keys.h"

namespace tavo {

struct Context;

namespace keyscreen {

// A window saved on the window stack (DRAWBOX action 4, or action 1 when
// only saved); close() (or the end of its life) pops it.
class Window {
 public:
  // Saves the rectangle, then draws it: exploding opening in attr, single
  // frame, title at titleCol (none when empty).
  Window(Context& ctx, uint8_t attr, int top, int left, int bottom, int right, int titleCol,
         uint8_t titleAttr, std::string_view title);
  // Saves the rectangle without drawing.
  Window(Context& ctx, int top, int left, int bottom, int right);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  void close();

 private:
  Context& ctx_;
  bool open_ = true;
};

// "Press any key to continue..." and "PRESS F1 WHEN READY TO CONTINUE   OR
// F10 TO QUIT" on row 25 with their message attributes, as ANYKEYPROMPT and
// F1F10PROMPT show them.
void paintAnyKeyPrompt(Context& ctx);
void paintF1F10Prompt(Context& ctx);

}  // namespace keyscreen
}  // namespace tavo
