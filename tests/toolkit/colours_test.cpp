/*
 * Checks which display attributes a context ends up with, both when the scheme is selected from
 * the display type and mono switch and when it is switched by hand. Each check reads two places
 * that must change together: the numbered entries in ctx.colours and the separate wait, prompt and
 * any-key attributes in ctx.video.
 */
#include "toolkit/colours.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless_console.h"
#include "toolkit/context.h"
#include "toolkit/screen_file.h"

namespace tavo {
namespace {

TEST(ColourScheme, SelectionFollowsTheDisplayAndTheMonoSwitch) {
  struct Case {
    bool colourDisplay, monoSwitch, colourScheme;
  };
  // All four flag pairs: only a colour display without the mono switch gives the colour scheme.
  const std::vector<Case> cases = {
      {true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    HeadlessConsole console(c.colourDisplay);
    FixedClock clock{{2026, 12, 23}, 0};
    Context ctx(console, clock);
    selectColourScheme(ctx, c.monoSwitch);
    EXPECT_EQ(ctx.colours.isColour(), c.colourScheme) << c.colourDisplay << c.monoSwitch;
    if (c.colourScheme) {
      EXPECT_EQ(ctx.colours.attr(1), 0x1F);
      EXPECT_EQ(ctx.colours.attr(3), 0x4F);
      EXPECT_EQ(ctx.colours.attr(14), 0x0C);
      EXPECT_EQ(ctx.colours.attr(17), 0x07);
      // Text-mode attribute byte: 0x84 is blink (0x80) plus red (4) on black.
      EXPECT_EQ(ctx.video.waitAttr, 0x84);
      EXPECT_EQ(ctx.video.promptAttr, 0x1F);
      EXPECT_EQ(ctx.video.anyKeyAttr, 0x0E);
    } else {
      EXPECT_EQ(ctx.colours.attr(1), 0x70);
      EXPECT_EQ(ctx.colours.attr(3), 0x0F);
      EXPECT_EQ(ctx.colours.attr(8), 0x8F);
      EXPECT_EQ(ctx.colours.attr(10), 0x07);
      EXPECT_EQ(ctx.colours.attr(14), 0x70);
      EXPECT_EQ(ctx.video.waitAttr, 0x8F);
      EXPECT_EQ(ctx.video.promptAttr, 0x70);
      EXPECT_EQ(ctx.video.anyKeyAttr, 0x07);
    }
    // Outside the branch because these two entries must read 0x07 under either scheme.
    EXPECT_EQ(ctx.colours.attr(0), 0x07);
    EXPECT_EQ(ctx.colours.attr(18), 0x07);
  }
}

TEST(ColourScheme, SchemesCanBeSwitchedBackAndForth) {
  HeadlessConsole console;
  FixedClock clock{{2026, 12, 23}, 0};
  Context ctx(console, clock);
  // A copy, not a reference, which would follow the switches and compare equal to itself.
  const ColourScheme initial = ctx.colours;
  MONOSCHEME(ctx);
  EXPECT_FALSE(ctx.colours.isColour());
  COLORSCHEME(ctx);
  EXPECT_EQ(ctx.colours.entry, initial.entry);  // the colour values are also the starting ones
  EXPECT_EQ(ctx.video.promptAttr, 0x1F);
}

}  // namespace
}  // namespace tavo
