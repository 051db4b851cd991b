#include "toolkit/getkey.h"

#include "toolkit/context.h"

namespace tavo {

KeyWord KBHIT(Context& ctx) {
  ctx.console.present(ctx.screen);
  return ctx.console.pollKey();
}

int GETKEY(Context& ctx, std::string& keyText) {
  keyText.clear();
  KeyWord w = 0;
  while ((w = KBHIT(ctx)) == 0) ctx.console.waitForInput(100);
  int code = keyCode(w);
  if (code > 0) keyText = std::string(1, static_cast<char>(w & 0xFF));
  return code;
}

}  // namespace tavo
