// The report editor (EDITOR): a full-screen line editor in a framed window,
// for the crew report being reviewed (its buffer file, "Edit Report") and for
// an aircraft's log text (Alt+F1's aircraft list).
//
// The user scrolls through the lines, types over any line (the field editor
// on the cursor line; wide lines scroll sideways by ten columns with Tab and
// Shift-Tab), inserts (F3) and deletes (F4) lines, prints (F9), and saves
// (F1) or quits without saving (F10). Lines that carry printer control codes
// (page ends, compressed, bold and underline switches) are shown as protected
// markers and cannot be typed over. All editing happens on a working copy in
// memory (edited_file.h); the edited file changes only when the user saves,
// and then only if no other workstation saved it since it was opened (the
// user is asked before overwriting such a file).
//
// Screen: rows 24-25 show the key legends, the window's frame runs from row
// `top` to `top + height` and columns `left` to `left + width - 1` with the
// title centred in its top line, text rows top + 1 ... top + height - 1, each
// line's text from column left + 2, at most 76 columns of it. Both are put
// back as they were when the editor ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "reports/edited_file.h"

namespace tavo {

struct Context;

struct EditorRequest {
  std::string fileName;  // a plain file name in the data folder
  int top = 1;           // t
  int left = 1;          // l
  int height = 22;       // h: the frame's bottom row is top + height
  int width = 80;        // w: the frame's right column is left + width - 1
  int lineLength = 80;   // L: characters of each line
  std::string title;
  std::string refusedKeys;                // function key digits refused ("1" for F1 ... "9")
  std::string legend;                     // replaces both legends (row 25 only) when not empty
  std::vector<std::string> headingLines;  // printed at the top of a printout
  bool printHeading = false;              // printouts start with the title, date and time
  LineForm form = LineForm::Records;
  int fileNumber = 254;         // the edited file is read under this number
  int printerFileNumber = 254;  // and the printer opened under this one
};

// The editor of "Edit Report": the buffer file of a report of width w in the
// window of rows 1-23, titled " TAVO REPORT EDITOR ".
EditorRequest reportEditor(std::string bufferFile, int width);
// The editor of a text file in the aircraft log's window (rows 5-23, lines
// of 78 characters, printouts with the title heading).
EditorRequest textFileEditor(std::string name, std::string title);

enum class EditorEnd { Saved, Quit };

// Runs the editor until F1 saved the file or F10 left it.
EditorEnd EDITOR(Context& ctx, const EditorRequest& request);
// A text file in the aircraft log's window: Alt+F1's aircraft list calls
// editAircraftLog with the identifier (the file identifier + ".LOG", titled
// " " + identifier + " AIRCRAFT LOG "); a name that cannot be a file of the
// data folder is refused with a message.
EditorEnd editTextFile(Context& ctx, std::string_view name, std::string_view title);
EditorEnd editAircraftLog(Context& ctx, std::string_view identifier);

// The editor's run in its steps, for callers that drive it key by key (the
// benchmark): open(), step() until it answers false, close().
class ReportEditor {
 public:
  ReportEditor(Context& ctx, const EditorRequest& request);
  // Saves the screen rows it covers, draws the window and reads the file.
  // False when the file cannot be edited (a message was shown and the screen
  // is as it was).
  bool open();
  // One pass: the cursor line is edited until a key ends the edit, then
  // that key acts. False once the file was saved or the user quit.
  bool step();
  // Puts the screen back; answers how the editor ended.
  EditorEnd close();

  const EditLines& lines() const { return lines_; }

 private:
  int lineAt(int row) const { return row - rq_.top + offset_; }
  bool wide() const { return rq_.lineLength > visible_; }
  void writeLegends();
  void paintWindow();
  void paintRow(int row);
  std::string markerText(const std::string& line) const;
  int editLine(int k);
  int waitOnControlLine(const std::string& marker);
  bool act(int keyCode, int k);
  bool refused(int keyCode);
  bool save();
  void print();
  void message(std::string_view text);

  Context& ctx_;
  const EditorRequest rq_;
  const int visible_;  // v
  EditLines lines_;
  std::string path_;  // the edited file on this system
  FileFingerprint opened_;
  int cursorRow_ = 0;
  int offset_ = 0;  // lines above the window
  int hoff_ = 1;    // first shown character
  int preset_ = 1;  // where the next line's edit starts
  bool saved_ = false;
  int savedCursorRow_ = 1, savedCursorCol_ = 1, savedCursorStart_ = 0, savedCursorEnd_ = 0;
  int windowsPushed_ = 0;
};

}  // namespace tavo
