#include "toolkit/colours.h"

#include "toolkit/context.h"

namespace tavo {

namespace {

constexpr std::array<int16_t, 18> kColour{0,    0x1F, 0x02, 0x4F, 0x0E, 0x1E, 0x0D, 0x1F, 0x84,
                                          0x1E, 0x0E, 0x06, 0x0E, 0x0B, 0x0C, 0x0E, 0x03, 0x07};
constexpr std::array<int16_t, 18> kMono{0,    0x70, 0x07, 0x0F, 0x0F, 0x70, 0x0F, 0x70, 0x8F,
                                        0x70, 0x07, 0x0F, 0x0F, 0x07, 0x70, 0x0F, 0x07, 0x0F};

}  // namespace

void COLORSCHEME(Context& ctx) {
  ctx.colours.entry = kColour;
  MSGATTRS(ctx, 0);
}

void MONOSCHEME(Context& ctx) {
  ctx.colours.entry = kMono;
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
