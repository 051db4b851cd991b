/*
 * Checks the screen routines cell by cell: writing and recolouring, frames and boxes, saved
 * windows, the row and screen slots, scrolling, prompts and the cursor shape. The routines work on
 * the cell array in the context, so most tests compare that array directly, often with a copy
 * taken beforehand. Rows and columns count from 1, while row() returns a string indexed from 0.
 * Saved windows form a stack: each restore takes off the newest one, so they have to be undone in
 * reverse order.
 */
#include "toolkit/video.h"

#include <gtest/gtest.h>

#include "platform/headless_console.h"
#include "toolkit/context.h"

namespace tavo {
namespace {

struct VideoTest : ::testing::Test {
  HeadlessConsole console;
  FixedClock clock{{2026, 12, 23}, 36000};
  Context ctx{console, clock};

  std::string row(int r) const {
    std::string s;
    for (int c = 1; c <= kScreenCols; ++c) s += static_cast<char>(ctx.screen.at(r, c).ch);
    return s;
  }
  // Fills the screen with a pattern so that saves and restores can be told apart.
  void pattern() {
    // Characters repeat after 26 cells and attributes after 128, so the same pair comes back only
    // after 1664 cells. A restore that is off by a row or a column therefore shows up.
    for (int i = 0; i < kScreenCells; ++i)
      ctx.screen.cells[static_cast<size_t>(i)] =
          Cell{static_cast<uint8_t>('a' + i % 26), static_cast<uint8_t>(i % 128)};
  }
};

TEST_F(VideoTest, WriteAtRunsOnToTheNextRowAndStopsAtTheScreenEnd) {
  // A, B and C fill columns 78 to 80 of row 3, and D and E run on into columns 1 and 2 of row 4.
  WRITEAT(ctx, 3, 78, 0x1F, "ABCDE");
  EXPECT_EQ(row(3).substr(77), "ABC");
  EXPECT_EQ(row(4).substr(0, 3), "DE ");
  EXPECT_EQ(ctx.screen.at(4, 2).attr, 0x1F);
  EXPECT_EQ(ctx.screen.cursorRow, 1);  // the cursor does not move

  // Past the last cell nothing is written (and nothing outside the array).
  WRITEAT(ctx, 25, 79, 0x07, "XYZ");
  EXPECT_EQ(row(25).substr(78), "XY");
  WRITEAT(ctx, 26, 1, 0x07, "Q");
  WRITEAT(ctx, 0, 80, 0x07, "PR");  // cell before the screen dropped, R lands on row 1 column 1
  EXPECT_EQ(ctx.screen.at(1, 1).ch, 'R');
}

TEST_F(VideoTest, SetAttrRecoloursRowMajorAndKeepsCharacters) {
  WRITEAT(ctx, 1, 79, 0x07, "xyz");
  // The three cells are columns 79 and 80 of row 1 and column 1 of row 2; column 2 of row 2 is the
  // first that must keep its colour.
  SETATTR(ctx, 1, 79, 0x4F, 3);
  EXPECT_EQ(ctx.screen.at(1, 80).attr, 0x4F);
  EXPECT_EQ(ctx.screen.at(2, 1).attr, 0x4F);
  EXPECT_EQ(ctx.screen.at(2, 2).attr, 0x07);
  EXPECT_EQ(ctx.screen.at(2, 1).ch, 'z');
}

TEST_F(VideoTest, FramesDrawOnlyTheBorder) {
  pattern();
  // Taken from inside the later frame, so a routine that also filled the box would change it.
  const Cell inside = ctx.screen.at(3, 3);
  BOXSINGLE(ctx, 2, 2, 5, 6, 0x1E);
  EXPECT_EQ(ctx.screen.at(2, 2).ch, 218);
  EXPECT_EQ(ctx.screen.at(2, 4).ch, 196);
  EXPECT_EQ(ctx.screen.at(2, 6).ch, 191);
  EXPECT_EQ(ctx.screen.at(3, 2).ch, 179);
  EXPECT_EQ(ctx.screen.at(5, 2).ch, 192);
  EXPECT_EQ(ctx.screen.at(5, 6).ch, 217);
  EXPECT_EQ(ctx.screen.at(5, 6).attr, 0x1E);
  EXPECT_EQ(ctx.screen.at(3, 3), inside);
  BOXDOUBLE(ctx, 2, 2, 5, 6, 0x1E);
  EXPECT_EQ(ctx.screen.at(2, 2).ch, 201);
  EXPECT_EQ(ctx.screen.at(4, 6).ch, 186);
  EXPECT_EQ(ctx.screen.at(5, 6).ch, 188);
}

TEST_F(VideoTest, DoubleFrameTitleHasBrackets) {
  // The title takes columns 10 to 12, so its brackets replace the frame in columns 9 and 13. The
  // brackets keep the frame's attribute, and the title attribute covers the text alone.
  DRAWBOX(ctx, box::kDraw, {5, 2, 9, 40},
          {.fill = box::kFillBlank,
           .attr = 0x1E,
           .frame = box::kFrameDouble,
           .titleCol = 10,
           .titleAttr = 0x4F,
           .title = "ABC"});
  EXPECT_EQ(ctx.screen.at(5, 9).ch, 181);
  EXPECT_EQ(row(5).substr(9, 3), "ABC");
  EXPECT_EQ(ctx.screen.at(5, 10).attr, 0x4F);
  EXPECT_EQ(ctx.screen.at(5, 13).ch, 198);
  EXPECT_EQ(ctx.screen.at(5, 13).attr, 0x1E);
  // Single frame brackets.
  DRAWBOX(ctx, box::kDraw, {12, 2, 14, 40},
          {.attr = 0x1E, .frame = box::kFrameSingle, .titleCol = 5, .titleAttr = 0x1E, .title = "T"});
  EXPECT_EQ(ctx.screen.at(12, 4).ch, 180);
  EXPECT_EQ(ctx.screen.at(12, 6).ch, 195);
}

TEST_F(VideoTest, FillsBlankTheRectangle) {
  pattern();
  DRAWBOX(ctx, box::kDraw, {3, 3, 6, 9}, {.fill = box::kFillBlank, .attr = 0x30});
  for (int r = 3; r <= 6; ++r)
    for (int c = 3; c <= 9; ++c) ASSERT_EQ(ctx.screen.at(r, c), (Cell{' ', 0x30})) << r << "," << c;
  // The pattern gives this cell the attribute 169 % 128 = 0x29, so 0x30 here could only come from
  // a fill one column too wide.
  EXPECT_NE(ctx.screen.at(3, 10).attr, 0x30);
}

TEST_F(VideoTest, ExplodingOpeningLeavesBlankBoxWithDoubleFrame) {
  pattern();
  // No frame is asked for, yet the checks expect a double one: the exploding fill draws its own.
  DRAWBOX(ctx, box::kDraw, {4, 10, 12, 50}, {.fill = box::kFillExplode, .attr = 0x1E});
  EXPECT_EQ(ctx.screen.at(4, 10), (Cell{201, 0x1E}));
  EXPECT_EQ(ctx.screen.at(12, 50), (Cell{188, 0x1E}));
  EXPECT_EQ(ctx.screen.at(8, 10), (Cell{186, 0x1E}));
  for (int r = 5; r <= 11; ++r)
    for (int c = 11; c <= 49; ++c) ASSERT_EQ(ctx.screen.at(r, c), (Cell{' ', 0x1E})) << r << "," << c;
  EXPECT_NE(ctx.screen.at(4, 9).attr, 0x1E);
  EXPECT_NE(ctx.screen.at(13, 30).attr, 0x1E);
}

TEST_F(VideoTest, ExplodingOpeningIsShownStepByStepOnATerminal) {
  DRAWBOX(ctx, box::kDraw, {4, 10, 12, 50}, {.fill = box::kFillExplode, .attr = 0x1E});
  // A copy of the finished box, against which the stepwise opening is compared below: the steps
  // may change what is shown on the way, but not the result.
  const auto instant = ctx.screen.cells;
  EXPECT_EQ(console.presents(), 0);
  CLEARSCREEN(ctx);
  ctx.video.explodeStepMicros = 1;
  DRAWBOX(ctx, box::kDraw, {4, 10, 12, 50}, {.fill = box::kFillExplode, .attr = 0x1E});
  // From columns 30-32 the left edge needs 20 steps to column 10: 21 frames.
  EXPECT_EQ(console.presents(), 21);
  EXPECT_EQ(ctx.screen.cells, instant);
}

TEST_F(VideoTest, SavedWindowsRestoreInReverseOrder) {
  DRAWBOX(ctx, box::kInit, {}, {.fill = 10000});
  pattern();
  const auto original = ctx.screen.cells;
  DRAWBOX(ctx, box::kSave, {2, 2, 10, 30});
  DRAWBOX(ctx, box::kSaveDraw, {5, 5, 15, 60},
          {.fill = box::kFillBlank, .attr = 0x1E, .frame = box::kFrameSingle});
  const auto afterSecond = ctx.screen.cells;
  DRAWBOX(ctx, box::kSaveDraw, {1, 1, 25, 80},
          {.fill = box::kFillExplode, .attr = 0x4F, .frame = box::kFrameDouble});
  // Drawn over without saving, inside the saved rectangles.
  DRAWBOX(ctx, box::kDraw, {3, 3, 8, 20},
          {.fill = box::kFillBlank, .attr = 0x70, .frame = box::kFrameSingle});
  EXPECT_EQ(ctx.video.windowCount(), 3u);

  // One restore also removes the box drawn without saving, because the newest window had saved the
  // whole screen before that box was drawn.
  DRAWBOX(ctx, box::kRestore);
  EXPECT_EQ(ctx.screen.cells, afterSecond);
  DRAWBOX(ctx, box::kRestore);
  DRAWBOX(ctx, box::kRestore);
  EXPECT_EQ(ctx.screen.cells, original);
  EXPECT_EQ(ctx.video.windowCount(), 0u);
  // Besides the window count the stored cells must be gone too, or each window would leave data
  // behind in the store.
  EXPECT_TRUE(ctx.video.store.empty());
}

TEST_F(VideoTest, WindowReachingPastTheScreenRestoresWhatItCovered) {
  pattern();
  const auto original = ctx.screen.cells;
  // Only rows 20 to 25 and columns 70 to 80 of this rectangle exist. Saving and restoring must
  // agree on that part, or the cells would come back in the wrong places.
  WINPUSH(ctx, 20, 70, 30, 90);
  DRAWBOX(ctx, box::kDraw, {20, 70, 25, 80}, {.fill = box::kFillBlank, .attr = 0x4F});
  WINPOP(ctx);
  EXPECT_EQ(ctx.screen.cells, original);
}

TEST_F(VideoTest, DeepNestingBeyondTheNominalCapacityLosesNothing) {
  DRAWBOX(ctx, box::kInit, {}, {.fill = 10000});
  EXPECT_EQ(ctx.video.capacity, 10000u);
  pattern();
  const auto original = ctx.screen.cells;
  // Five windows of 25 * 80 = 2000 cells make 10000 cells to keep. Each has its own attribute, so
  // the layers differ from one another.
  for (int i = 0; i < 5; ++i)
    DRAWBOX(ctx, box::kSaveDraw, {1, 1, 25, 80},
            {.fill = box::kFillBlank, .attr = static_cast<uint8_t>(i), .frame = box::kFrameSingle});
  for (int i = 0; i < 5; ++i) WINPOP(ctx);
  EXPECT_EQ(ctx.screen.cells, original);
}

TEST_F(VideoTest, RowAndScreenSlotsHoldOneItem) {
  pattern();
  const auto original = ctx.screen.cells;
  // The row and the whole screen go into separate slots, so the second save does not disturb the
  // first. ROWRESTORE gets no row number and has to remember row 7 itself.
  ROWSAVE(ctx, 7);
  SCREENSAVE(ctx);
  CLEARSCREEN(ctx);
  EXPECT_EQ(ctx.screen.at(7, 1), (Cell{' ', 0x07}));
  ROWRESTORE(ctx);
  // The array counts from 0: row 7, column 5 is index 6 * 80 + 4.
  EXPECT_EQ(ctx.screen.at(7, 5), original[6 * 80 + 4]);
  EXPECT_EQ(ctx.screen.at(8, 5), (Cell{' ', 0x07}));
  SCREENRESTORE(ctx);
  EXPECT_EQ(ctx.screen.cells, original);
}

TEST_F(VideoTest, ScrollWinMovesRowsAndBlanksVacatedLines) {
  for (int r = 1; r <= 6; ++r) WRITEAT(ctx, r, 1, 0x07, std::string(10, static_cast<char>('0' + r)));
  // Scrolls the window of rows 2 to 5 and columns 2 to 5 up by two lines: row 2 takes the 4s and
  // row 3 the 5s, while columns 1 and 6 keep their own digits. Rows 4 and 5 are vacated and get
  // the given attribute.
  SCROLLWIN(ctx, 2, 2, 2, 5, 5, 0x30);
  EXPECT_EQ(row(2).substr(0, 6),
            "24444"
            "2");
  EXPECT_EQ(row(3).substr(0, 6),
            "35555"
            "3");
  EXPECT_EQ(row(4).substr(0, 6), "4    4");
  EXPECT_EQ(ctx.screen.at(5, 3).attr, 0x30);
  // A negative count scrolls down: row 3 takes the 4s that the first scroll put into row 2, and
  // row 2 is blanked.
  SCROLLWIN(ctx, -1, 2, 2, 5, 5, 0x07);
  EXPECT_EQ(row(2).substr(0, 6), "2    2");
  EXPECT_EQ(row(3).substr(0, 6),
            "34444"
            "3");
  // A count of 0 blanks the whole rectangle instead of moving it.
  SCROLLWIN(ctx, 0, 1, 1, 6, 10, 0x07);
  EXPECT_EQ(row(6).substr(0, 10), std::string(10, ' '));
}

TEST_F(VideoTest, PromptsUseTheMessageAttributes) {
  MSGATTRS(ctx, 0);
  PLEASEWAIT(ctx);
  EXPECT_EQ(row(25).substr(68), " Please Wait");
  EXPECT_EQ(ctx.screen.at(25, 70).attr, 0x84);

  // The key has to be queued before the call, since the prompt waits for one.
  console.pushKey(0x1E61);
  ANYKEYPROMPT(ctx);
  // The 28 characters of text are padded with 52 blanks, which wipes the "Please Wait" left at the
  // end of the row. The cursor stops right behind the text, in column 29.
  EXPECT_EQ(row(25), "Press any key to continue..." + std::string(52, ' '));
  EXPECT_EQ(ctx.screen.at(25, 80).attr, 0x0E);
  EXPECT_EQ(ctx.screen.cursorCol, 29);

  MSGATTRS(ctx, 1);
  EXPECT_EQ(ctx.video.promptAttr, 0x70);
  EXPECT_EQ(ctx.video.anyKeyAttr, 0x07);
}

TEST_F(VideoTest, F1F10PromptAnswersOnlyF1OrF10) {
  // Enter, Esc, a letter, F2 and F9 are passed over.
  console.pushKeys({0x1C0D, 0x011B, 0x1E61, 0x3C00, 0x4300, 0x4400, 0x3B00});
  // The first call reads six keys, up to F10, and leaves F1 for the second call.
  EXPECT_EQ(F1F10PROMPT(ctx), 10);
  EXPECT_EQ(console.pendingKeys(), 1u);
  EXPECT_EQ(F1F10PROMPT(ctx), 1);
  EXPECT_EQ(row(25).substr(0, 50), "PRESS F1 WHEN READY TO CONTINUE   OR   F10 TO QUIT");
  EXPECT_EQ(ctx.screen.cursorCol, 51);
  // Refused keys are passed over silently here, without a beep.
  EXPECT_EQ(console.beeps(), 0);
}

TEST(VideoContext, CursorShapeFollowsTheDisplay) {
  FixedClock clock{{2026, 1, 1}, 0};
  // The display type is given when the console is built, so each pass needs its own console and
  // context instead of the fixture's.
  for (bool colour : {true, false}) {
    HeadlessConsole console(colour);
    Context ctx(console, clock);
    CURSORON(ctx);
    EXPECT_EQ(ctx.screen.cursorStart, colour ? 6 : 12);
    EXPECT_EQ(ctx.screen.cursorEnd, colour ? 7 : 13);
    CURSOROFF(ctx);
    EXPECT_TRUE(ctx.screen.cursorHidden());
  }
}

}  // namespace
}  // namespace tavo
