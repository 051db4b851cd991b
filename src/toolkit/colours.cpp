/*
 * Puts one of two attribute tables in force; selectColourScheme calls VIDEOINIT before it reads
 * ctx.video.colour to choose between them.
 */
#include "toolkit/colours.h"

#include "toolkit/context.h"

namespace tavo {

void COLORSCHEME(Context& ctx) {
  ctx.colours.entry = kColourValues;
  MSGATTRS(ctx, 0);
}

void MONOSCHEME(Context& ctx) {
  ctx.colours.entry = kMonoValues;
  MSGATTRS(ctx, 1);
}

void selectColourScheme(Context& ctx, bool monoSwitch) {
  VIDEOINIT(ctx);
  if (ctx.video.colour && !monoSwitch)
    COLORSCHEME(ctx);
  else
    MONOSCHEME(ctx);
}

}  // namespace tavo
