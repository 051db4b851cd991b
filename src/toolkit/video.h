// Text screen primitives and the window store.
//
// Every screen is painted through these: text written at a row and column
// without moving the cursor, runs of cells recoloured, framed boxes, saved
// rectangles kept on a last-in, first-out window stack, one saved row, one
// saved whole screen, the bottom-line prompts, the warning beep and the
// keyboard poll. DRAWBOX combines fill (plain or exploding), frame, title and
// the window save and restore.
//
// Video keeps, for the whole run: the display context (colour or monochrome,
// and with it the normal cursor shape), the three message attributes, the
// window store (saved window records and their index), the row slot and the
// screen buffer. Rows and columns are 1-based on the 25 x 80 screen. Text is
// code page 437 bytes. Writes that would leave the screen are cut at its end:
// nothing is ever written outside the cell array.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/screen.h"

namespace tavo {

struct Context;

// A rectangle of the screen: rows top to bottom and columns left to right,
// 1-based, both ends included.
struct Rect {
  int top = 0, left = 0, bottom = 0, right = 0;
  bool empty() const { return bottom < top || right < left; }
};

struct Video {
  // Display context, chosen by VIDEOINIT on first use.
  bool contextChosen = false;
  bool colour = true;
  int normalCursorStart = 6;  // 6 colour, 12 monochrome

  // Message attributes (MSGATTRS): " Please Wait", the F1/F10 prompt line and
  // the any-key prompt. The prompt-line attribute 0x1F marks the colour scheme.
  uint8_t waitAttr = 0x00;
  uint8_t promptAttr = 0x0E;
  uint8_t anyKeyAttr = 0x0E;

  // Window store: saved window records (four 16-bit integers top, left,
  // bottom, right, then the cells row by row as character and attribute
  // bytes) appended in push order, and the offset of each record.
  bool storeReady = false;
  size_t capacity = 0;  // bytes, fixed by the first DRAWBOX action 0
  std::vector<uint8_t> store;
  std::vector<size_t> index;

  // Row slot (ROWSAVE/ROWRESTORE) and screen buffer (SCREENSAVE/SCREENRESTORE).
  std::array<Cell, kScreenCols> rowSlot{};
  int rowSlotRow = 0;              // 0: nothing saved
  std::vector<Cell> screenBuffer;  // empty until first used

  // The exploding opening: the pause after each growth step, in microseconds.
  // 0 (headless and tests) draws the whole opening at once; a terminal sets a
  // pause so that the opening takes a fraction of a second.
  int explodeStepMicros = 0;

  size_t windowCount() const { return index.size(); }
};

// The largest text a caller may pass in one call is the screen; longer text
// is cut where the screen ends.
void WRITEAT(Context& ctx, int row, int col, uint8_t attr, std::string_view text);
void SETATTR(Context& ctx, int row, int col, uint8_t attr, int count);
void CLEARSCREEN(Context& ctx);
void CURSOROFF(Context& ctx);
void CURSORON(Context& ctx);
void CURSORSHAPE(Context& ctx, int start, int end);

void BOXDOUBLE(Context& ctx, int top, int left, int bottom, int right, uint8_t attr);
void BOXSINGLE(Context& ctx, int top, int left, int bottom, int right, uint8_t attr);
void BOXBLANK(Context& ctx, int top, int left, int bottom, int right, uint8_t attr);

// Points the window stack at a store of that capacity and empties it.
void WININIT(Context& ctx, size_t capacity);
void WINPUSH(Context& ctx, int top, int left, int bottom, int right);
void WINPOP(Context& ctx);

void ROWSAVE(Context& ctx, int row);
void ROWRESTORE(Context& ctx);
void SCREENSAVE(Context& ctx);
void SCREENRESTORE(Context& ctx);

void PLEASEWAIT(Context& ctx);
// A tone of that frequency and length: on a terminal, the bell.
void SPEAKERTONE(Context& ctx, int frequency, int duration);
// The warning beep for refused keys and entries.
void ERRORBEEP(Context& ctx);
// Non-blocking: shows the screen, then the waiting key word or 0.
KeyWord KEYPOLL(Context& ctx);
// Waits (without spinning) for one key word from the keyboard.
KeyWord KEYWAIT(Context& ctx);
void ANYKEYPROMPT(Context& ctx);
// Answers 1 for F1, 10 for F10; every other key is ignored.
int F1F10PROMPT(Context& ctx);

// lines >= 0 scrolls the rectangle up (0 blanks it), lines < 0 scrolls down;
// vacated lines are blanks with the attribute.
void SCROLLWIN(Context& ctx, int lines, int top, int left, int bottom, int right, uint8_t attr);
// Character and attribute at the cursor.
Cell READCELL(Context& ctx);

void VIDEOINIT(Context& ctx);
// Non-zero: monochrome message attributes; zero: colour ones.
void MSGATTRS(Context& ctx, int monochrome);

// DRAWBOX actions, fills and frames.
namespace box {
constexpr int kInit = 0;
constexpr int kSave = 1;
constexpr int kRestore = 2;
constexpr int kDraw = 3;
constexpr int kSaveDraw = 4;

constexpr int kNoFill = 0;
constexpr int kFillBlank = 1;    // blanks with the box attribute
constexpr int kFillExplode = 2;  // the exploding opening
constexpr int kNoFrame = 0;
constexpr int kFrameSingle = 1;
constexpr int kFrameDouble = 2;
}  // namespace box

// How DRAWBOX draws a box: the fill and frame (box::k...) in the box
// attribute, and a title, which goes at titleCol of the top row between
// brackets of the frame when it is not empty. For action kInit, fill is the
// window store's limit in bytes.
struct BoxStyle {
  int fill = box::kNoFill;
  uint8_t attr = 0;
  int frame = box::kNoFrame;
  int titleCol = 0;
  uint8_t titleAttr = 0;
  std::string_view title = {};
};

// action kInit initialises the window store, kSave saves the rectangle,
// kRestore restores the last saved one, kDraw draws, kSaveDraw saves and
// draws.
void DRAWBOX(Context& ctx, int action, const Rect& rect = {}, const BoxStyle& style = {});

}  // namespace tavo
