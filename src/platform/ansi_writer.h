// The ANSI writer: turns the text screen into the bytes that show it on a
// terminal.
//
// It keeps a shadow copy of what the terminal shows (cells, cursor, the
// current SGR state) and on each flush sends only what changed: cursor moves
// only where the next changed cell is not where the terminal's cursor
// already is, SGR only for the parts of the attribute that differ. The bytes
// go into a buffer that the backend writes in one call (and tests read).
//
// Attributes are the PC's: foreground bits 0-3, background bits 4-6, blink
// bit 7, colour numbers in the PC order (red and blue bits swapped against
// the ANSI order), bright foregrounds by SGR 90-97. On a monochrome terminal
// attributes become normal, bold, underline and reverse the way a monochrome
// adapter shows them.
#pragma once

#include <string>

#include "platform/screen.h"

namespace tavo {

// How the terminal sets the cursor shape.
enum class CursorShapes {
  kDecscusr,  // ESC [ n SP q (xterm, tmux, rxvt-unicode, most emulators)
  kLinux,     // ESC [ ? n c (the Linux console)
  kNone,      // only shown or hidden
};

struct AnsiOptions {
  bool colour = true;
  CursorShapes cursorShapes = CursorShapes::kDecscusr;
};

class AnsiWriter {
 public:
  explicit AnsiWriter(AnsiOptions options = {}) : options_(options) {}

  // Appends to out the bytes that bring the terminal from what it shows to
  // screen, and records screen as shown.
  void flush(const TextScreen& screen, std::string& out);

  // Forgets what the terminal shows: the next flush clears it and paints
  // every cell (after a resume, a resize or anything else that drew on it).
  void invalidate() { valid_ = false; }

  void setColour(bool colour) {
    if (colour != options_.colour) invalidate();
    options_.colour = colour;
  }
  const AnsiOptions& options() const { return options_; }

  // Bytes that set the terminal up for the writer (alternate screen, no
  // automatic wrap at the right margin, bracketed paste) and that give it back.
  static std::string enterSequence();
  std::string leaveSequence() const;

 private:
  // The SGR state of the terminal as the writer set it.
  struct Pen {
    bool known = false;
    uint8_t attr = 0;
  };
  enum class Shape { kUnknown, kHidden, kBlock, kUnderline };

  void moveTo(int row, int col, std::string& out);
  void setPen(uint8_t attr, std::string& out);
  void putCell(const Cell& cell, std::string& out);
  void sgrColour(uint8_t attr, std::string& out) const;
  void sgrMono(uint8_t attr, std::string& out) const;
  void setShape(Shape shape, std::string& out);

  AnsiOptions options_;
  bool valid_ = false;
  TextScreen shown_;
  Pen pen_;
  // Where the terminal's cursor is (1-based), or row 0 when not known
  // (after a cell in the last column, where terminals differ).
  int curRow_ = 0;
  int curCol_ = 0;
  Shape shape_ = Shape::kUnknown;
};

}  // namespace tavo
