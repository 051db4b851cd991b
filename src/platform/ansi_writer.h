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
//
// Characters go out as UTF-8, or, on a terminal whose locale has another
// character set, as Latin-1 or plain ASCII stand-ins. Lines and corners go
// through the DEC special graphics set where UTF-8 cannot carry them (a
// non-UTF-8 locale, a VT100 or VT220); each flush ends in the ordinary set.
#pragma once

#include <string>
#include <string_view>

#include "platform/screen.h"

namespace tavo {

// How the terminal sets the cursor shape.
enum class CursorShapes {
  kDecscusr,  // ESC [ n SP q (xterm, tmux, rxvt-unicode, most emulators)
  kLinux,     // ESC [ ? n c (the Linux console)
  kNone,      // only shown or hidden
};

// The character set the terminal takes (from its locale).
enum class TextEncoding { kUtf8, kLatin1, kLatin9, kAscii };

struct AnsiOptions {
  bool colour = true;
  CursorShapes cursorShapes = CursorShapes::kDecscusr;
  TextEncoding encoding = TextEncoding::kUtf8;
  // Lines, corners and shades through the DEC special graphics set.
  bool decLineDrawing = false;
};

// The character set a locale names: the first of LC_ALL, LC_CTYPE and LANG
// that is set decides, by its codeset ("de_DE.UTF-8", "fr_FR.ISO-8859-1";
// "C" and "POSIX" are ASCII; a name without a codeset is Latin-1, Latin-9
// with "@euro"). With none of them set, nearly every terminal today is
// UTF-8 and is taken as such.
TextEncoding localeEncoding(const char* lcAll, const char* lcCtype, const char* lang);

// True for the DEC terminals (TERM vt100, vt102, vt220, vt320 and their
// variants) that have the line-drawing set but no Unicode.
bool termNeedsDecLineDrawing(std::string_view term);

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
  // automatic wrap at the right margin, bracketed paste, Alt keys sent with
  // an ESC prefix) and that give it back.
  static std::string enterSequence();
  std::string leaveSequence() const;

  // Bytes that show the screen's text on the terminal as it is outside the
  // program (the normal screen, after leaveSequence): cleared, each row's
  // text up to its last character other than a blank, in its colours, the
  // cursor where the screen has it. A command run from the program then
  // writes under what the screen shows, as it did on the PC.
  std::string paintOnNormalScreen(const TextScreen& screen) const;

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
  // Appends the bytes that show ch; graphics says whether the DEC graphics
  // set is selected and is switched where needed.
  void appendGlyph(uint8_t ch, bool& graphics, std::string& out) const;
  void endGraphics(std::string& out);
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
  bool graphics_ = false;  // the DEC graphics set is selected
};

}  // namespace tavo
