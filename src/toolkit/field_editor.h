// The field editor: edits one entry field of a form in place on the screen.
//
// A field is a text of exactly its length shown between the two field marker
// characters at (row, column - 1). The editor filters each typed character by
// the field's type code, keeps insert or overwrite mode, and returns a small
// end code that says which key left the field; the form engine (forms.h) acts
// on it. Other dialogs (the DOS command line, the table editor) call it alone.
//
// Also here: the few screen helpers the form, table and list code share
// (writing a text into the cells, saving and restoring a rectangle).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"
#include "platform/text.h"

namespace tavo {

struct Context;

// Form-wide looks and settings that come from the configuration: the marker
// characters around a field, the field attribute, the amount decimals and
// decimal point, and which program runs (the crew program has types 16, 17
// and the hours conversion of type 10, and may have an empty left marker).
struct FormStyle {
  std::string markLeft = "\xDD";   // fieldMarkLeft (character 221)
  std::string markRight = "\xDE";  // fieldMarkRight (character 222)
  uint8_t fieldAttr = 0x70;        // fieldAttr
  int decimals = 2;                // amount decimals (0 or less: none)
  char decimalPoint = '.';         // decimalPoint
  bool crewProgram = false;
  bool european = false;  // dateStyle "E": dates are typed day first
};

struct Config;
// The form style of the configuration (fieldMarkLeft, fieldMarkRight,
// fieldAttr, decimals, decimalPoint, dateStyle, the program). A left marker
// of character 0 counts as empty.
FormStyle formStyleFromConfig(const Config& config);

// End codes of the field editor.
namespace edit_end {
constexpr int kF10 = 0;
constexpr int kShiftTab = -1;
constexpr int kEnter = 1;  // Enter or Tab
constexpr int kLeftEdge = 75;
constexpr int kRightEdge = 77;
// Any other function or cursor key ends with its scan code: F1 59 ... F9 67,
// Home 71, Up 72, PgUp 73, End 79, Down 80, PgDn 81, ...
}  // namespace edit_end

// Field type codes: the integer part of a field's type code. Its first and
// second decimal digit select variants (1.1, 2.1, 3.1) and, for lookups, the
// reference table and the program's lookup list (7.12: table 1, list 2).
namespace field_type {
constexpr int kLetters = 1;         // "@", A-Z and the national letters
constexpr int kText = 2;            // free text
constexpr int kNumber = 3;          // a number, right-aligned when left
constexpr int kDate = 4;            // a date (F2: the calendar)
constexpr int kTime = 5;            // a time of day
constexpr int kYesNo = 6;           // Y or N
constexpr int kLookup = 7;          // a code found in a reference table (F2: its window)
constexpr int kAmount = 8;          // an amount of money
constexpr int kProgramDefined = 9;  // checked by the program's type-9 hook
constexpr int kHours = 10;          // crew program: hours; flight program: the type-10 hook
constexpr int kTelephone = 11;      // a telephone number (Alt-D dials it)
constexpr int kProgramEdited = 12;  // edited by the program's own editor hook
constexpr int kHoursMinutes = 13;   // hours and minutes, kept as decimal hours
constexpr int kLatitude = 14;
constexpr int kLongitude = 15;
// Above 15 a field is a number of digits only; the crew program gives 16 and
// 17 meanings of their own.
constexpr int kPassedOver = 16;  // crew program: editing it returns at once
constexpr int kShownOnly = 17;   // crew program: shown with colour entry 10, no markers

// Whole type codes with a variant digit, as field tables give them.
constexpr float kLettersKeepCase = 1.1f;  // lower case kept
constexpr float kTextKeepCase = 2.1f;     // lower case kept
constexpr float kUnsignedNumber = 3.1f;   // no "-" and no "."
}  // namespace field_type

// The parts of a type code such as 7.12: type 7, first digit 1, second 2.
struct TypeCode {
  int type = 0;
  int first = 0;
  int second = 0;
};
TypeCode splitType(float type);

// Whether the editor takes character ch (after the case rule) into a field of
// this type code; also gives the character as stored.
bool acceptChar(const TypeCode& t, bool crewProgram, char decimalPoint, uint8_t typed, uint8_t& stored);

struct FieldEditRequest {
  int row = 1, col = 1, length = 1;
  float type = field_type::kText;
  int presetColumn = 0;   // start column within the field (0 = first)
  bool keepRest = false;  // switches off the Enter rule (cutting from the cursor)
};

// Where an edit ended: the column within the field (1 = first) the cursor
// stood at, and whether Tab rather than Enter ended it (both end with kEnter).
struct FieldEditEnd {
  int column = 1;
  bool byTab = false;
};

// Edits value (padded or cut to the length first) and returns the end code.
// changed says whether any edit was made; end, when given, where it ended.
int FIELDEDIT(Context& ctx, const FormStyle& style, const FieldEditRequest& req, std::string& value,
              bool* changed = nullptr, FieldEditEnd* end = nullptr);

// Draws marker + value + marker at (row, column - 1) with the field attribute
// (in the crew program an empty left marker draws the value at its column).
void drawField(Context& ctx, const FormStyle& style, int row, int col, std::string_view value);

// Screen helpers shared by the form, table and list code.
// (padTo and trimBlanks are the text helpers of platform/text.h, writeAt the
// clipping cell writer of platform/screen.h.)
// Old spelling of writeAt with the text before the attribute, kept while
// other branches still call it.
inline void putText(TextScreen& screen, int row, int col, std::string_view text, uint8_t attr) {
  writeAt(screen, row, col, attr, text);
}
void errorBeep(Context& ctx);   // ERRORBEEP
void showCursor(Context& ctx);  // CURSORON: the normal cursor
void hideCursor(Context& ctx);  // CURSOROFF
// The attribute of colour scheme entry 1-17 of the running program.
uint8_t colourEntry(const Context& ctx, int entry);

// A saved rectangle of cells, put back by restore().
class SavedCells {
 public:
  SavedCells(const TextScreen& screen, int top, int left, int bottom, int right);
  void restore(TextScreen& screen) const;

 private:
  int top_, left_, bottom_, right_;
  std::vector<Cell> cells_;
};

}  // namespace tavo
