/*
 * Runs a full-screen editor over an in-memory copy of a file's lines, from reading the file to
 * replacing it on disk. EDITOR drives the sequence: open() covers the screen and loads the lines,
 * step() repeats until it answers false, and close() puts the screen back. Each step edits the
 * cursor line, or waits on it when it holds a printer control code, and hands the resulting key to
 * act(), which moves, changes, prints or saves. Row and line number are tied together by offset_,
 * and the shown columns by hoff_, so a change to either is followed by a repaint. The fingerprint
 * taken while loading is what save() later hands over to detect another workstation's change.
 */
#include "reports/editor.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/dates.h"
#include "common/report_file.h"
#include "platform/dos_path.h"
#include "platform/keys.h"
#include "reports/report_output.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/getkey.h"
#include "toolkit/startup.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

constexpr int kShownWidth = 76;    // the most of a line the window shows
constexpr int kWideStep = 10;      // the columns Tab and Shift-Tab move a wide line
constexpr float kFreeText = 2.1f;  // the field type of a line: free text, lower case kept

// The gaps make the text exactly 80 characters, so writing it replaces the whole row.
std::string row24Legend() {
  return "F1=Save" + std::string(10, ' ') + "F3=Insert" + std::string(10, ' ') + "F4=Delete" +
         std::string(10, ' ') + "F9=Print" + std::string(9, ' ') + "F10=Quit";
}

// Also 80 characters in all. Characters 24 and 25 are the up and down arrows of the PC character
// set.
std::string row25Legend() {
  std::string legend;
  legend += '\x18';
  legend += ' ';
  legend += '\x19';
  legend += std::string(13, ' ') + "TAB" + std::string(14, ' ') + "HOME" + std::string(14, ' ') + "END" +
            std::string(14, ' ') + "PAGE UP/DOWN";
  return legend;
}

// nearbyint follows the current rounding mode, by default to the nearest even number on a tie:
// 30.5 gives 30 and 31.5 gives 32.
int roundHalfEven(double x) {
  return static_cast<int>(std::nearbyint(x));
}

// A key code the loop acts on, from the field editor's end code.
int keyOfEnd(int end, const FieldEditEnd& how) {
  switch (end) {
    case edit_end::kF10:
      return key::kF10;
    case edit_end::kShiftTab:
      return key::kShiftTab;
    case edit_end::kEnter:
      // Tab and Enter end a field with the same code, so byTab tells them apart; act() needs the
      // difference to scroll wide lines.
      return how.byTab ? key::kTab : key::kEnter;
    case edit_end::kLeftEdge:
      return key::kLeft;
    case edit_end::kRightEdge:
      return key::kRight;
    default:
      // The remaining end codes are negated key codes, so changing the sign gives the key back.
      return -end;
  }
}

// The keys a protected line answers to.
bool movesOffControlLine(int k) {
  // Every function key gets through, so F3 and F4 also work on a protected line: it cannot be
  // typed over, but it can be deleted.
  if (functionKeyNumber(k) != 0) return true;
  switch (k) {
    case key::kEnter:
    case key::kTab:
    case key::kShiftTab:
    case key::kHome:
    case key::kUp:
    case key::kPgUp:
    case key::kEnd:
    case key::kDown:
    case key::kPgDn:
      return true;
    default:
      return false;
  }
}

}  // namespace

// --- the two callers' editors -------------------------------------------------------

EditorRequest reportEditor(std::string bufferFile, int width) {
  EditorRequest rq;
  rq.fileName = std::move(bufferFile);
  rq.top = 1;
  rq.left = 1;
  // With top 1 the frame spans rows 1 to 23 and the text rows 2 to 22, which makes 21 lines a
  // window.
  rq.height = 22;
  rq.width = 80;
  rq.lineLength = width;
  rq.title = " TAVO REPORT EDITOR ";
  rq.form = LineForm::Records;
  return rq;
}

EditorRequest textFileEditor(std::string name, std::string title) {
  EditorRequest rq;
  rq.fileName = std::move(name);
  rq.top = 5;
  rq.left = 1;
  rq.height = 18;
  rq.width = 80;
  // Two more than the 76 columns that fit, so these lines count as wide and Tab scrolls them.
  rq.lineLength = 78;
  rq.title = std::move(title);
  rq.printHeading = true;
  rq.form = LineForm::Text;
  return rq;
}

EditorEnd EDITOR(Context& ctx, const EditorRequest& request) {
  ReportEditor editor(ctx, request);
  // close() is not needed after a failed open(): no window has been pushed yet, and the message
  // row has already been restored.
  if (!editor.open()) return EditorEnd::Quit;
  while (editor.step()) {
  }
  return editor.close();
}

EditorEnd editTextFile(Context& ctx, std::string_view name, std::string_view title) {
  return EDITOR(ctx, textFileEditor(std::string(name), std::string(title)));
}

EditorEnd editAircraftLog(Context& ctx, std::string_view identifier) {
  // The blanks must go first, since the identifier becomes part of both the file name and the
  // title.
  const std::string id = trimBlanks(identifier);
  return editTextFile(ctx, id + ".LOG", " " + id + " AIRCRAFT LOG" + " ");
}

// --- start and end ----------------------------------------------------------------------

ReportEditor::ReportEditor(Context& ctx, const EditorRequest& request)
    : ctx_(ctx),
      rq_(request),
      visible_(std::max(1, std::min({request.lineLength, kShownWidth, request.width - 4}))),
      lines_(request.lineLength) {}

// Order matters here: the cursor is recorded before anything is drawn, and the name is checked
// before any window is pushed, so a refusal has only row 25 to restore.
bool ReportEditor::open() {
  TextScreen& s = ctx_.screen;
  savedCursorRow_ = s.cursorRow;
  savedCursorCol_ = s.cursorCol;
  savedCursorStart_ = s.cursorStart;
  savedCursorEnd_ = s.cursorEnd;

  const std::string name = trimBlanks(rq_.fileName);
  if (!isPlainFileName(name)) {
    // Only a file of the data folder is edited (and written over).
    ROWSAVE(ctx_, 25);
    WRITEAT(ctx_, 25, 1, colourEntry(ctx_, 3), padTo(" Improper file name : " + name, kScreenCols));
    waitKey(ctx_);
    ROWRESTORE(ctx_);
    return false;
  }

  DRAWBOX(ctx_, box::kSave, {24, 1, 25, 80});
  writeLegends();
  // Centres the title over the frame: 20 characters in a width of 80 from column 1 give 1 + 60 / 2
  // = 31.
  const int titleCol = roundHalfEven(rq_.left + (rq_.width - static_cast<int>(rq_.title.size())) / 2.0);
  DRAWBOX(ctx_, box::kSaveDraw, {rq_.top, rq_.left, rq_.top + rq_.height, rq_.left + rq_.width - 1},
          {.fill = box::kFillExplode,
           .attr = colourEntry(ctx_, 10),
           .frame = box::kFrameSingle,
           .titleCol = titleCol,
           .titleAttr = colourEntry(ctx_, 10),
           .title = rq_.title});
  // One for the legend rows and one for the editor window; close() pops as many as are counted
  // here.
  windowsPushed_ = 2;

  PLEASEWAIT(ctx_);
  // Shows the wait notice now, before the file is read.
  ctx_.console.present(ctx_.screen);
  std::string fileName = name, status, bytes;
  if (FileTable::exists(fileName)) {
    // Shared, so that only a workstation writing it keeps it from being read.
    OPENFILE(ctx_, "R", rq_.fileNumber, fileName, 1, 4, status);
    const int64_t length = ctx_.files.length(rq_.fileNumber);
    bytes.resize(static_cast<size_t>(std::max<int64_t>(0, length)));
    // The second resize cuts the buffer to the bytes really read, should the file yield fewer than
    // its length promised.
    bytes.resize(ctx_.files.readAt(rq_.fileNumber, 0, bytes.data(), bytes.size()));
    path_ = ctx_.files.path(rq_.fileNumber);
    // Taken from the very bytes that become the lines, so the later comparison is with what the
    // user sees.
    opened_ = fingerprintOf(path_, bytes);
    // The file is not held open during editing, which is why the save has to compare fingerprints.
    // It also frees the number, which by default the printer uses too.
    ctx_.files.close(rq_.fileNumber);
  } else {
    if (fileName.find('/') == std::string::npos) fileName = shortenDosName(fileName);
    // For a file that does not exist yet, opened_ keeps exists = false, so the save compares
    // against an absent file.
    path_ = resolveDosName(fileName);
  }
  TextLoadNotes notes;
  lines_ = linesFromBytes(bytes, rq_.lineLength, rq_.form, &notes);

  writeLegends();
  cursorRow_ = rq_.top + 1;
  offset_ = 0;
  hoff_ = 1;
  paintWindow();
  preset_ = 1;
  if (notes.cutLines > 0 || notes.blankedBytes > 0) {
    // What the file will look like when it is saved.
    std::string text;
    if (notes.cutLines > 0) text = "LONG LINES SPLIT AT " + std::to_string(rq_.lineLength) + " CHARACTERS";
    if (notes.blankedBytes > 0) text += std::string(text.empty() ? "" : ", ") + "NUL BYTES SHOWN AS BLANKS";
    message(text + " - PRESS ANY KEY");
    // Nothing has been written at this point; leaving with F10 keeps the file as it was.
    waitKey(ctx_);
    writeLegends();
  }
  return true;
}

EditorEnd ReportEditor::close() {
  TextScreen& s = ctx_.screen;
  s.cursorRow = savedCursorRow_;
  s.cursorCol = savedCursorCol_;
  CURSORSHAPE(ctx_, savedCursorStart_, savedCursorEnd_);
  // Counting down to zero means a second call pops nothing more.
  for (; windowsPushed_ > 0; --windowsPushed_) WINPOP(ctx_);
  return saved_ ? EditorEnd::Saved : EditorEnd::Quit;
}

// --- painting ------------------------------------------------------------------------------

void ReportEditor::writeLegends() {
  if (rq_.legend.empty()) {
    WRITEAT(ctx_, 24, 1, colourEntry(ctx_, 1), row24Legend());
    WRITEAT(ctx_, 25, 1, colourEntry(ctx_, 9), row25Legend());
  } else {
    WRITEAT(ctx_, 25, 1, colourEntry(ctx_, 9), padTo(rq_.legend, kScreenCols));
  }
}

// Answers the protected text for a line with a printer code, or an empty string for an ordinary
// line. Both step() and paintRow() decide by it, so a line shown as a marker is also one that
// cannot be edited.
std::string ReportEditor::markerText(const std::string& line) const {
  const std::array<std::string, 7>& codes = ctx_.config.printerCodes;
  std::string marker;
  // Only the first byte of the page-end code is compared, and only at the start of the line; the
  // other codes are looked for anywhere in it.
  if (!codes[0].empty() && line[0] == codes[0][0]) {
    marker = "--- page end ---";
  } else {
    static const char* const kNames[] = {"COMPRESSED", "BOLD", "UNDERLINE"};
    // Codes come in pairs, even n switching on and odd n cancelling: n = 5 reads codes[4] and
    // kNames[1], giving "CANCEL BOLD". The first code found in this order names the line.
    for (int n = 2; n <= 7 && marker.empty(); ++n) {
      const std::string code = trimBlanks(codes[static_cast<size_t>(n - 1)]);
      // An empty code must be skipped, because find() reports an empty string in every line and
      // all lines would become protected.
      if (code.empty() || line.find(code) == std::string::npos) continue;
      const std::string name = kNames[(n - 2) / 2];
      marker = n % 2 == 0 ? name : "CANCEL " + name;
    }
  }
  if (marker.empty()) return marker;
  return padTo(marker + " PRINT (WARNING: PRINTER CONTROL CODE...DO NOT MODIFY!!)",
               static_cast<size_t>(visible_));
}

void ReportEditor::paintWindow() {
  for (int row = rq_.top + 1; row <= rq_.top + rq_.height - 1; ++row) paintRow(row);
}

// Paints one row in its resting colours, which also removes the edit field or highlighted marker
// left on it.
void ReportEditor::paintRow(int row) {
  const int k = lineAt(row);
  // The text ends at the first line that begins with character 0 or 26.
  bool ended = k > lines_.count();
  // The search starts at the window's top line, so an ending line blanks the rows below it in this
  // window but not once it has scrolled off the top.
  for (int m = offset_ + 1; m <= k && !ended; ++m) ended = lines_.endsText(m);
  const size_t v = static_cast<size_t>(visible_);
  if (ended) {
    WRITEAT(ctx_, row, rq_.left + 1, colourEntry(ctx_, 17), std::string(v + 2, ' '));
    return;
  }
  const std::string& line = lines_.line(k);
  const std::string marker = markerText(line);
  if (!marker.empty()) {
    WRITEAT(ctx_, row, rq_.left + 1, colourEntry(ctx_, 13), " " + marker + " ");
    return;
  }
  // hoff_ has to stay within 1 to the line length, or substr would throw.
  const std::string shown = padTo(std::string_view(line).substr(static_cast<size_t>(hoff_ - 1)), v);
  WRITEAT(ctx_, row, rq_.left + 1, colourEntry(ctx_, 17), " " + shown + " ");
}

void ReportEditor::message(std::string_view text) {
  WRITEAT(ctx_, 25, 1, colourEntry(ctx_, 3), padTo(text, kScreenCols));
}

// --- the main loop --------------------------------------------------------------------------

bool ReportEditor::step() {
  // k is fixed before the key acts, so act() inserts or deletes at the line that was just edited.
  const int k = lineAt(cursorRow_);
  const std::string marker = markerText(lines_.line(k));
  const int keyCode = marker.empty() ? editLine(k) : waitOnControlLine(marker);
  return act(keyCode, k);
}

int ReportEditor::editLine(int k) {
  const std::string& line = lines_.line(k);
  const int from = hoff_;
  // Near the right end the field shrinks: with 78 characters and hoff_ 11 it is 78 - 11 + 1 = 68
  // columns instead of 76.
  const int fieldLength = std::min(rq_.lineLength - from + 1, visible_);
  // Clears the full width first, since a field shorter than the window would leave old text to its
  // right.
  if (wide())
    WRITEAT(ctx_, cursorRow_, rq_.left + 2, colourEntry(ctx_, 10),
            std::string(static_cast<size_t>(visible_), ' '));
  // A column kept from a longer field may lie outside this one.
  if (fieldLength < preset_) preset_ = 1;
  std::string text = line.substr(static_cast<size_t>(from - 1), static_cast<size_t>(fieldLength));
  FieldEditRequest field{cursorRow_, rq_.left + 2, fieldLength, kFreeText};
  field.presetColumn = preset_;
  field.keepRest = true;
  FieldEditEnd how;
  const int end = FIELDEDIT(ctx_, formStyleFromConfig(ctx_.config), field, text, nullptr, &how);

  // Only the shown part is replaced in a copy of the whole line, so characters scrolled out to
  // either side survive the edit.
  std::string edited = line;
  edited.replace(static_cast<size_t>(from - 1), static_cast<size_t>(fieldLength), text);
  // A line past the last one joins the file once something is typed into it
  // (with the blank lines before it), not merely by being passed over.
  if (edited != line) lines_.put(k, edited);
  // Remembers the column, so that moving up or down continues in the same place.
  preset_ = how.column;
  return keyOfEnd(end, how);
}

// Stands in for the field editor on a protected line: it highlights the marker and returns only
// with a key that may leave the line, beeping at others.
int ReportEditor::waitOnControlLine(const std::string& marker) {
  ctx_.screen.cursorRow = cursorRow_;
  ctx_.screen.cursorCol = rq_.left + 2;
  CURSORON(ctx_);
  WRITEAT(ctx_, cursorRow_, rq_.left + 2, colourEntry(ctx_, 3), marker);
  for (;;) {
    const int key = waitKey(ctx_);
    if (movesOffControlLine(key)) return key;
    if (key != 0) ERRORBEEP(ctx_);  // 0: a service key was answered
  }
}

bool ReportEditor::refused(int keyCode) {
  const int f = functionKeyNumber(keyCode);
  // Only F1 to F9 can be refused; F10 always remains as the way out.
  if (f < 1 || f > 9 || rq_.refusedKeys.find(static_cast<char>('0' + f)) == std::string::npos) return false;
  ERRORBEEP(ctx_);
  ROWSAVE(ctx_, 25);
  WRITEAT(ctx_, 25, 1, colourEntry(ctx_, 1),
          padTo("FUNCTION NOT PERMITTED...PRESS ANY KEY TO CONTINUE", kScreenCols));
  waitKey(ctx_);
  ROWRESTORE(ctx_);
  ERRORBEEP(ctx_);
  return true;
}

// Answers false only when the editor should end, after a completed save or F10. What was typed is
// already in lines_ by now, so even a refused key loses nothing.
bool ReportEditor::act(int keyCode, int k) {
  if (refused(keyCode)) return true;
  const int firstRow = rq_.top + 1, lastRow = rq_.top + rq_.height - 1;
  const int shownLines = rq_.height - 1;
  // Lines that fit the window have nothing to scroll, so Tab moves on to the next line.
  if (keyCode == key::kTab && !wide()) keyCode = key::kEnter;
  switch (keyCode) {
    case key::kTab:
      // With 132 characters hoff_ goes 1, 11, ... 61, and there 76 + 61 is no longer below 132, so
      // a further Tab beeps.
      if (kShownWidth + hoff_ < rq_.lineLength) {
        hoff_ += kWideStep;
        // Keeps the cursor on the same character: column 15 at hoff_ 1 becomes column 5 at hoff_
        // 11. Columns 1 to 10 stay as they are, their characters having scrolled off.
        if (preset_ - kWideStep >= 1) preset_ -= kWideStep;
        paintWindow();
      } else {
        ERRORBEEP(ctx_);
      }
      return true;
    case key::kShiftTab:
      hoff_ -= kWideStep;
      if (hoff_ < 1) {
        hoff_ = 1;
        ERRORBEEP(ctx_);
      } else {
        if (preset_ + kWideStep < visible_) preset_ += kWideStep;
        paintWindow();
      }
      return true;
    case key::kF1:
      // A save that failed or was declined keeps the editor running with the working copy intact.
      return !save();
    case key::kF3:
      PLEASEWAIT(ctx_);
      // Past the last line there is nothing to push down, so the key changes nothing.
      if (k <= lines_.count()) lines_.insertBlank(k);
      paintWindow();
      writeLegends();
      return true;
    case key::kF4:
      PLEASEWAIT(ctx_);
      if (k <= lines_.count()) lines_.remove(k);
      paintWindow();
      writeLegends();
      return true;
    case key::kF9:
      print();
      paintWindow();
      writeLegends();
      return true;
    case key::kF10:
      return false;
    case key::kEnter:
    case key::kDown:
      if (keyCode == key::kEnter) preset_ = 1;
      paintRow(cursorRow_);
      if (cursorRow_ < lastRow) {
        ++cursorRow_;
      } else {
        // There is no stop at the last line; scrolling beyond it is how lines are added at the
        // end, once something is typed there.
        ++offset_;
        paintWindow();
      }
      return true;
    case key::kUp:
      paintRow(cursorRow_);
      if (cursorRow_ > firstRow) {
        --cursorRow_;
      } else if (offset_ > 0) {
        --offset_;
        paintWindow();
      } else {
        ERRORBEEP(ctx_);
      }
      return true;
    case key::kPgUp: {
      const int to = offset_ - shownLines;
      // With 21 rows an offset of 30 goes to 9 and the cursor to the top row; an offset of 21 or
      // less goes to 0 with a beep, the cursor keeping its row.
      if (to > 0) {
        offset_ = to;
        cursorRow_ = firstRow;
      } else {
        offset_ = 0;
        ERRORBEEP(ctx_);
      }
      paintWindow();
      return true;
    }
    case key::kPgDn:
      if (offset_ + shownLines < lines_.count()) {
        offset_ += shownLines;
        cursorRow_ = firstRow;
      } else {
        ERRORBEEP(ctx_);
      }
      paintWindow();
      return true;
    case key::kHome:
      offset_ = 0;
      cursorRow_ = firstRow;
      paintWindow();
      return true;
    case key::kEnd: {
      // The last window, with the cursor on the last line, whenever the last
      // line is below the window's first screenful.
      const int m = lines_.count() - shownLines;
      if (m > 0) {
        offset_ = m;
        cursorRow_ = lastRow;
        paintWindow();
      }
      return true;
    }
    default:
      return true;  // keys without a meaning here
  }
}

// --- saving ---------------------------------------------------------------------------------------

bool ReportEditor::save() {
  const std::string name = trimBlanks(rq_.fileName);
  const std::string bytes = bytesFromLines(lines_, rq_.form);
  SaveOptions options;
  for (;;) {
    PLEASEWAIT(ctx_);
    std::string error;
    const SaveOutcome outcome = saveEditedFile(path_, bytes, opened_, options, error);
    if (outcome == SaveOutcome::Saved) {
      saved_ = true;
      return true;
    }
    ERRORBEEP(ctx_);
    if (outcome == SaveOutcome::Failed) {
      // The text is held to 64 columns so that the 14 of the key prompt still fit on the row.
      message(padTo("CANNOT SAVE " + name + ": " + error, 64) + " PRESS ANY KEY");
      waitKey(ctx_);
      writeLegends();
      return false;
    }
    const std::string question = outcome == SaveOutcome::Changed
                                     ? "FILE " + name + " WAS CHANGED SINCE IT WAS OPENED.  OVERWRITE (Y/N)?"
                                     : "FILE " + name + " IS IN USE ON ANOTHER WORKSTATION.  RE-TRY (Y/N)?";
    message(question);
    // The answer is typed directly behind the question, hence the column taken from its length.
    const char answer = INCHAR(ctx_, 25, static_cast<int>(question.size()) + 1, "YN");
    writeLegends();
    if (answer == 'N') return false;
    // Stays set for later rounds, so a file then found in use is retried without asking about
    // overwriting again. After an in-use answer of Y the loop simply tries again.
    if (outcome == SaveOutcome::Changed) options.overwriteChanged = true;
  }
}

// --- printing -----------------------------------------------------------------------------------------

void ReportEditor::print() {
  if (CHKPRT(ctx_, rq_.printerFileNumber, colourEntry(ctx_, 10), 25) == 'N') return;
  WRITEAT(ctx_, 25, 1, colourEntry(ctx_, 10), padTo("Press Any Key to Terminate Printing", kScreenCols));
  const std::array<std::string, 7>& codes = ctx_.config.printerCodes;
  LinePrinter printer(ctx_, rq_.printerFileNumber);
  bool going = true;
  if (rq_.printHeading) {
    const std::string heading = upperAscii(rq_.title + " REPORT");
    // A heading wider than 80 would give a negative indent, so it starts at column 1 instead.
    const int indent = std::max(0, roundHalfEven((80 - static_cast<int>(heading.size())) / 2.0));
    const TodayValues today = TODAY(ctx_.clock, europeanDates(ctx_));
    const std::string time = systemTimeText(ctx_.clock.secondsSinceMidnight()).substr(0, 5);
    // The chain stops at the first line the printer does not take, and going then holds back
    // everything after it.
    going = printer.line(std::string(static_cast<size_t>(indent), ' ') + heading) &&
            printer.line(std::string(62, ' ') + "Date: " + today.longDate) &&
            printer.line(std::string(62, ' ') + "Time: " + time) && printer.line(std::string(1, '\0')) &&
            printer.line(std::string(1, '\0'));
    for (size_t i = 0; going && i < rq_.headingLines.size(); ++i) going = printer.line(rq_.headingLines[i]);
  }
  // Leaves out the empty records at the end, which would otherwise print as blank lines.
  const int last = lines_.lastUsed();
  for (int k = 1; going && k <= last; ++k) {
    if (keyPressed(ctx_)) break;
    const std::string& line = lines_.line(k);
    // A page eject that ends the text is left to the closing codes, so that
    // the printout ends with one form feed.
    if (k == last && !codes[0].empty() && line.find(codes[0]) != std::string::npos) break;
    going = printer.line(withoutTrailingBlanks(line));
  }
  // Also sent when a key stopped the printing, so the page is ejected and compressed print
  // cancelled (codes[2] is the code markerText() names so). Skipped once the printer has been
  // given up.
  if (!printer.givenUp()) printer.line(codes[0] + codes[2]);
  printer.finish();
}

}  // namespace tavo
