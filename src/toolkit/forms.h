// Data-entry forms: the field table and the form engine TAVOINP.
//
// A program describes an entry screen as a field table (up to 50 fields, each
// with its text, numeric values, screen place, length, type code and help
// prompt), sets the instruction line and the control string, installs the
// hooks it needs, and calls TAVOINP. The engine shows the fields, edits one at
// a time with the field editor, moves between them by keys and by screen
// geometry, checks and normalises a field when it is left, offers help on F2
// and answers which key ended the form.
//
// The field table and the form-wide values belong to the program and survive
// between calls (a form can be resumed where it ended); the engine keeps only
// the per-call cursor and insert state.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "toolkit/field_editor.h"

namespace tavo {

struct Context;

constexpr int kMaxFields = 50;

struct Field {
  std::string value;  // empty: not shown and not entered
  float number = 0;   // value produced by the leave-field check
  float second = 0;   // second value (dates of length 10)
  int row = 0, col = 0, length = 0;
  float type = field_type::kText;  // type code: integer part, first and second decimal digit
  std::string prompt;              // row 24 help; "&NAME" paints a screen file
};

// What the lookup of a type-7 field found.
struct LookupAnswer {
  int status = 0;    // 1 found, 0 not found, -1 refused
  std::string echo;  // further display fields of the found record
};

// Routines the program supplies. Any may be left empty.
struct FormHooks {
  // Asked before the form ends on a function key; -1 cancels the ending.
  std::function<int(Context&, int exitCode)> exitHook;
  // Called before ending on a function key whose control character is "0".
  std::function<void(Context&, int exitCode)> saveHook;
  // After a field passed its check: field number, its number, its text, mode, result.
  std::function<void(Context&, int field, float number, const std::string& text, int mode, bool ok)>
      afterField;
  // When a field is left, also when nothing changed.
  std::function<void(Context&, int field)> fieldDone;
  // The program's own check of a changed field, after the field passed its
  // type check and before it is redrawn: false refuses the field (the hook
  // tells the user why) and the form stays in it.
  std::function<bool(Context&, int field)> fieldCheck;
  // Type 7: finds the code; 1 found, -1 refused, 0 undecided (the table is read).
  std::function<int(Context&, int field, const std::string& text)> lookupSearch;
  // Type 7 with a second decimal digit d: the program's lookup list; true when a
  // code was chosen into code.
  std::function<bool(Context&, int digit, std::string& code)> programLookupList;
  // Type 9 and type 10 (flight program) conversions: true when valid; may
  // rewrite the text and set the number.
  std::function<bool(Context&, int field, std::string& text, float& number)> type9;
  std::function<bool(Context&, int field, std::string& text, float& number)> type10;
  // Type 4 fields of length 10: the long date's value, or nothing when invalid.
  std::function<std::optional<double>(Context&, int field, std::string& text)> longDate;
  // Type 12: the program's own field editor; answers the editor end code.
  std::function<int(Context&, int field)> type12Editor;
  // After a code was chosen from a lookup window.
  std::function<void(Context&, int field)> afterLookup;
  // Type 11: Alt-D dials the number in the field.
  std::function<void(Context&, const std::string& number)> dial;
  // Paints the screen file named by a prompt that starts with "&" (empty:
  // LOADSCREEN).
  std::function<void(Context&, const std::string& name)> loadScreen;
  // Type 4: replaces the calendar pop-up at (row, col); true when a date was
  // chosen into text. Empty: the toolkit's calendar.
  std::function<bool(Context&, int row, int col, std::string& text)> calendar;
};

// The reference tables behind type-7 fields (installed by the table layer):
// the first decimal digit of the type code selects the table.
struct FormLookups {
  std::function<std::string(int digit)> tableName;
  // Reads the table from record 1 for a record whose key field equals text.
  std::function<LookupAnswer(Context&, int digit, const std::string& text)> find;
  // The table window; true when a key was chosen into code.
  std::function<bool(Context&, int digit, std::string& code)> window;
};

struct FieldTable {
  int count = 0;
  std::array<Field, kMaxFields + 1> field{};  // 1-based; field[0] unused

  std::string instruction;  // row 25 while a field is current
  std::string control;      // control string (completed from "0000000002")
  int presetColumn = 0;     // cursor column for the next field edit, then reset
  bool keepRest = false;    // switches off the Enter rule of the field editor
  FormStyle style;          // markers, attribute, decimals (from the configuration)
  FormHooks hooks;
  FormLookups lookups;

  Field& operator[](int i) { return field[static_cast<size_t>(i)]; }
  const Field& operator[](int i) const { return field[static_cast<size_t>(i)]; }
  // Sets field i (count grows to i) with a blank value of its length.
  void set(int i, int row, int col, int length, float type, std::string prompt = {});
};

// Exit codes: 0 form finished, 1-10 the function key, -72 -80 -75 -77 arrow exits.
int TAVOINP(Context& ctx, int mode);
// The inner form routine: starts at field current and leaves in it the field
// that was current at the end.
int formRun(Context& ctx, int mode, int& current);

void SHOWFIELDS(Context& ctx);
// Runs the leave-field check of every shown field; answers the first field
// that failed, 0 when all passed.
int CHECKFIELDS(Context& ctx, int mode);
// Shows a filled form for reading: blank + value + blank, colour entry 17.
void COVER(Context& ctx);

// The control string completed to at least 11 characters.
std::string completeControl(const std::string& control);

// The amount form of a typed text with n decimals and decimal point p (the
// text right-aligned to width) and its value.
std::string amountText(const std::string& text, int decimals, char point, int width, float& value);

}  // namespace tavo
