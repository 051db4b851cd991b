/*
 * Runs an entry form over the field table in ctx.fields. formRun draws the fields, lets FIELDEDIT
 * change one value in place, turns the end code into a function-key action or a move, and has
 * leaveCheck convert, redraw and report the field before the cursor goes on. The fields must be
 * drawn before movement works, because enterable reads the attribute on the screen to decide where
 * the cursor may go. The control string rules how each key may end the form: characters 1-10
 * belong to F1-F10, 11 to going past the last field, and 12-15 to Up, Down, Left and Right.
 */
#include "toolkit/forms.h"

#include <cmath>
#include <cstdio>

#include "common/dates.h"
#include "common/numbers.h"
#include "platform/text.h"
#include "toolkit/calendar.h"
#include "toolkit/context.h"
#include "toolkit/help.h"

namespace tavo {

// An index outside 1-50 is ignored. Resetting the whole field first clears numbers left from an
// earlier use. A length of 0 or less leaves the value empty, which the drawing, checking and
// movement code skips, as it does for indexes never set below count.
void FieldTable::set(int i, int row, int col, int length, float type, std::string prompt) {
  if (i < 1 || i > kMaxFields) return;
  Field& f = field[static_cast<size_t>(i)];
  f = Field{};
  f.value.assign(static_cast<size_t>(std::max(0, length)), ' ');
  f.row = row;
  f.col = col;
  f.length = length;
  f.type = type;
  f.prompt = std::move(prompt);
  if (count < i) count = i;
}

// Missing characters come from the same positions of the default, so "1" becomes "10000000020": F1
// gets "1", F10 keeps its "2", and position 11 gets "0". Positions 12-15 are never filled in.
std::string completeControl(const std::string& control) {
  static const std::string kDefault = "0000000002";
  std::string s = control;
  if (s.size() < kDefault.size()) s += kDefault.substr(s.size());
  if (s.size() < 11) s += '0';
  return s;
}

namespace {

// ---- numbers as the programs write and read them ----------------------------

// The leading numeric part of an amount, read with its own decimal point.
double leadingNumber(const std::string& text, char point = '.') {
  std::string digits;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  // The sign is kept even when blanks follow it, since the loop below drops blanks: "- 5" reads as
  // -5.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) digits += text[i++];
  bool seenPoint = false, seenDigit = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    // Blanks between digits are skipped, so "1 234" reads as 1234. Any other character, or a
    // second decimal point, ends the number.
    if (c == ' ') continue;
    if (c >= '0' && c <= '9') {
      digits += c;
      seenDigit = true;
    } else if (c == point && !seenPoint) {
      // The form's own decimal point is replaced by the "." that strtod expects in the default C
      // locale.
      digits += '.';
      seenPoint = true;
    } else {
      break;
    }
  }
  if (!seenDigit) return 0;
  return std::strtod(digits.c_str(), nullptr);
}

// A text too long for the width loses its right end, and a width of 0 or less gives an empty
// string.
std::string rightAlign(const std::string& text, int width) {
  std::string t = trimBlanks(text);
  if (width <= 0) return {};
  if (static_cast<int>(t.size()) >= width) return t.substr(0, static_cast<size_t>(width));
  return std::string(static_cast<size_t>(width) - t.size(), ' ') + t;
}

// Padding to the full screen width wipes whatever a longer earlier message left on the row.
void writeRow(Context& ctx, int row, const std::string& text, uint8_t attr) {
  writeAt(ctx.screen, row, 1, attr, padTo(text, kScreenCols));
}

// The control character at 1-based position pos, 0 when the string is shorter.
char controlAt(const FieldTable& ft, int pos) {
  std::string c = completeControl(ft.control);
  return pos >= 1 && pos <= static_cast<int>(c.size()) ? c[static_cast<size_t>(pos - 1)] : '\0';
}

// ---- the leave-field check ---------------------------------------------------

struct EnteredState {
  std::string value;
  float number;
};

// Mode 0 announces the search on row 25, and mode -1 keeps a failed search silent. Row 25 is saved
// first and put back on every outcome except a reported "Cannot find", which has to stay readable.
bool checkLookup(Context& ctx, int i, int mode) {
  FieldTable& ft = ctx.fields;
  Field& f = ft[i];
  TypeCode t = splitType(f.type);
  SavedCells row25(ctx.screen, kScreenRows, 1, kScreenRows, kScreenCols);
  std::string name = ft.lookups.tableName ? ft.lookups.tableName(t.first) : std::string();
  if (mode == 0) {
    writeAt(ctx.screen, kScreenRows, 1, colourEntry(ctx, 1),
            padTo(" Searching for " + name + " in file. Please Wait...", 41));
  }
  // A nonzero answer from the program's hook is final. On 0 the table is read only for a type
  // without a second digit; a 7.12 field that its hook leaves at 0 counts as not found.
  int status = ft.hooks.lookupSearch ? ft.hooks.lookupSearch(ctx, i, f.value) : 0;
  LookupAnswer answer;
  if (status == 0 && t.second == 0 && ft.lookups.find) {
    answer = ft.lookups.find(ctx, t.first, f.value);
    status = answer.status;
  }
  if (status != 1) {
    // Only status 0 is reported here; a refusal by -1 just restores the row.
    if (status == 0 && mode != -1) {
      errorBeep(ctx);
      std::string what = t.second == 0 ? name + " = " + f.value : f.value;
      writeAt(ctx.screen, kScreenRows, 1, colourEntry(ctx, 3),
              "Cannot find " + what + " press F2 for HELP or ESC to Start Over");
    } else {
      row25.restore(ctx.screen);
    }
    return false;
  }
  // The value ends at col + length - 1 and the right marker follows it, so + 2 leaves one blank
  // column. With col 10 and length 4 the marker is at 14 and the echo starts at 16. The echo is
  // cut at the screen edge.
  int echoCol = f.col + f.length + 2;
  if (!answer.echo.empty() && echoCol <= kScreenCols) {
    writeAt(ctx.screen, f.row, echoCol, colourEntry(ctx, 2),
            answer.echo.substr(0, static_cast<size_t>(kScreenCols - echoCol + 1)));
  }
  row25.restore(ctx.screen);
  return true;
}

// Runs the check of field i; entered holds the field as it was when entered
// (nothing for a check of the whole form).
bool leaveCheck(Context& ctx, int i, int mode, const EnteredState* entered) {
  FieldTable& ft = ctx.fields;
  Field& f = ft[i];
  TypeCode t = splitType(f.type);
  const FormStyle& st = ft.style;
  const uint8_t alert = colourEntry(ctx, 3);

  // Lookup fields skip the blank and unchanged shortcuts below and are searched on every check.
  if (t.type != field_type::kLookup) {
    // A blank field passes without conversion, but still goes on to fieldCheck, the redraw and the
    // closing hooks.
    if (isBlank(f.value)) {
      f.number = 0;
    } else if (entered && entered->value == f.value && entered->number == f.number) {
      if (ft.hooks.fieldDone) ft.hooks.fieldDone(ctx, i);
      return true;
    } else {
      bool ok = true;
      switch (t.type) {
        case field_type::kNumber:
          // The text is rebuilt from the parsed number, so the field shows what was understood
          // rather than what was typed.
          f.number = static_cast<float>(textValue(f.value));
          f.value = rightAlign(numText(f.number), f.length);
          break;
        case field_type::kDate:
          if (f.length == 10) {
            std::optional<double> v = ft.hooks.longDate ? ft.hooks.longDate(ctx, i, f.value) : std::nullopt;
            ok = v.has_value();
            if (ok) {
              f.second = static_cast<float>(*v);
              // The full value goes to second, while number keeps the last six whole digits:
              // 20240315 leaves 240315.
              f.number = static_cast<float>(std::fmod(*v, 1000000.0));
            }
          } else {
            DateEntry d = DATESTR(trimBlanks(f.value), st.european, ctx.clock.today());
            ok = d.status >= 0;
            if (ok) {
              f.value = rightAlign(d.text, f.length);
              f.number = d.dateNumber;
            } else {
              showEntryMessage(ctx.screen, ctx.console, alert, d.message);
            }
          }
          break;
        case field_type::kTime: {
          TimeEntry e = TIMESTR(trimBlanks(f.value));
          ok = e.status >= 0;
          if (ok) {
            f.value = rightAlign(e.text, f.length);
            f.number = e.hours;
          } else {
            showEntryMessage(ctx.screen, ctx.console, alert, e.message);
          }
          break;
        }
        case field_type::kHoursMinutes: {
          LongTimeEntry e = ADDLTIME(trimBlanks(f.value));
          ok = e.status >= 0;
          if (ok) {
            f.value = rightAlign(e.text, f.length);
            f.number = static_cast<float>(e.hours);
          } else {
            errorBeep(ctx);
          }
          break;
        }
        case field_type::kAmount:
          f.value = amountText(f.value, st.decimals, st.decimalPoint, f.length, f.number);
          break;
        case field_type::kProgramDefined:
          ok = ft.hooks.type9 ? ft.hooks.type9(ctx, i, f.value, f.number) : true;
          break;
        case field_type::kHours:
          if (st.crewProgram) {
            // The conversion works on a copy, so f.value changes only when the hours are valid.
            std::string text = f.value;
            HoursEntry h = ADDTIME(text);
            ok = h.status >= 0;
            if (ok) {
              f.number = static_cast<float>(h.hours);
              f.value = rightAlign(h.text, f.length);
            } else {
              errorBeep(ctx);
            }
          } else {
            ok = ft.hooks.type10 ? ft.hooks.type10(ctx, i, f.value, f.number) : true;
          }
          break;
        default:
          // Types above 15 are converted as numbers, except 16 and 17 in the crew program. The
          // other types that land here keep their text as typed and their number as it was.
          if (t.type > field_type::kLongitude &&
              !(st.crewProgram && (t.type == field_type::kPassedOver || t.type == field_type::kShownOnly))) {
            f.number = static_cast<float>(textValue(f.value));
            f.value = rightAlign(numText(f.number), f.length);
          }
          break;
      }
      // Hooks may have shortened the text. It is padded before the result is tested, so a refused
      // field also goes back to the editor at full length.
      f.value = padTo(f.value, static_cast<size_t>(std::max(0, f.length)));
      if (!ok) return false;
    }
  } else if (!checkLookup(ctx, i, mode)) {
    return false;
  }
  if (ft.hooks.fieldCheck && !ft.hooks.fieldCheck(ctx, i)) return false;
  if (t.type == field_type::kShownOnly && st.crewProgram) {
    writeAt(ctx.screen, f.row, f.col, colourEntry(ctx, 10), f.value);
  } else {
    drawField(ctx, st, f.row, f.col, f.value);
  }
  // The closing order is fixed: the field is redrawn first, then afterField, then fieldDone. The
  // result passed on is true because each failure has already returned.
  if (ft.hooks.afterField) ft.hooks.afterField(ctx, i, f.number, f.value, mode, true);
  if (ft.hooks.fieldDone) ft.hooks.fieldDone(ctx, i);
  return true;
}

// ---- movement ------------------------------------------------------------------

bool enterable(Context& ctx, int i) {
  const FieldTable& ft = ctx.fields;
  if (i < 1 || i > ft.count) return false;
  const Field& f = ft[i];
  if (f.value.empty() || f.length < 1) return false;
  if (f.row < 1 || f.col < 1 || f.row > kScreenRows || f.col > kScreenCols) return false;
  return ctx.screen.at(f.row, f.col).attr == ft.style.fieldAttr;
}

// The field above field cur, or 0 when no field lies above.
int fieldAbove(const FieldTable& ft, int cur) {
  const Field& c = ft[cur];
  int cand = 0;
  for (int j = cur - 1; j >= 1; --j) {
    if (ft[j].row < c.row && ft[j].row >= 1 && ft[j].length >= 1) {
      cand = j;
      break;
    }
  }
  if (cand == 0) return 0;
  for (int j = cand - 1; j >= 1 && ft[j].row == ft[cand].row; --j) {
    if (ft[j].col < ft[cand].col && ft[j].length >= 1 && ft[j].col + ft[j].length > c.col) cand = j;
  }
  return cand;
}

// The field below field cur, or 0 when no field lies below.
int fieldBelow(const FieldTable& ft, int cur) {
  const Field& c = ft[cur];
  int cand = 0;
  for (int j = cur + 1; j <= ft.count; ++j) {
    if (ft[j].row > c.row && ft[j].length >= 1) {
      cand = j;
      break;
    }
  }
  if (cand == 0) return 0;
  for (int j = cand + 1; j <= ft.count && ft[j].row == ft[cand].row; ++j) {
    if (ft[cand].col + ft[cand].length - 1 < c.col && ft[j].col > ft[cand].col && ft[j].length >= 1) cand = j;
  }
  return cand;
}

// A field whose edit ends at once without a key: the crew program's type 16,
// or a type-12 field when the program has no editor for it.
bool passesOver(const Context& ctx, int i) {
  const FieldTable& ft = ctx.fields;
  const int type = splitType(ft[i].type).type;
  return (ft.style.crewProgram && type == field_type::kPassedOver) ||
         (type == field_type::kProgramEdited && !ft.hooks.type12Editor);
}

enum class Move { kNext, kPrev, kUp, kDown };

// Steps from field start in the direction until an enterable field; the
// direction turns at field 1 and field n. Answers 0 when none can be entered.
int findEnterable(Context& ctx, int start, Move dir) {
  const FieldTable& ft = ctx.fields;
  int t = start;
  // The direction turns at both ends, so without this bound a form with no enterable field would
  // be searched forever.
  for (int guard = 0; guard < 4 * kMaxFields + 4; ++guard) {
    if (enterable(ctx, t)) return t;
    int next = 0;
    if (dir == Move::kUp) next = fieldAbove(ft, t) ? fieldAbove(ft, t) : t - 1;
    if (dir == Move::kDown) next = fieldBelow(ft, t) ? fieldBelow(ft, t) : t + 1;
    if (dir == Move::kNext) next = t + 1;
    if (dir == Move::kPrev) next = t - 1;
    // Field n has just been tested when this turn happens, so the search resumes at n - 1;
    // likewise at 2 after field 1. The clamp below covers a form of one field, where both lie
    // outside the table.
    if (next > ft.count) {
      dir = Move::kPrev;
      next = ft.count - 1;
    } else if (next < 1) {
      dir = Move::kNext;
      next = 2;
    }
    t = std::clamp(next, 1, std::max(1, ft.count));
  }
  return 0;
}

// Changes only the field's value. The state saved at entry stays, so a chosen date or code counts
// as a change and gets the full check when the field is left.
void showHelp(Context& ctx, int i) {
  FieldTable& ft = ctx.fields;
  Field& f = ft[i];
  TypeCode t = splitType(f.type);
  if (t.type == field_type::kDate) {
    // The calendar opens at row 14, column 56, unless the field itself reaches into that corner. A
    // field at row 16, column 50 with length 8 ends at column 57, so the calendar goes to column
    // 2.
    int col = (f.row >= 14 && f.col + f.length - 1 >= 56) ? 2 : 56;
    std::string text = f.value;
    bool chosen = ft.hooks.calendar ? ft.hooks.calendar(ctx, 14, col, text)
                                    : calendarForField(ctx, 14, col, text, f.length);
    if (chosen) f.value = rightAlign(text, f.length);
    return;
  }
  if (t.type == field_type::kLookup) {
    std::string code;
    bool chosen = false;
    // Separates a window the user closed without choosing from a field that has no window; only
    // the latter gets the message below.
    bool offered = false;
    if (t.second >= 1 && ft.hooks.programLookupList) {
      offered = true;
      chosen = ft.hooks.programLookupList(ctx, t.second, code);
    } else if (t.second == 0 && ft.lookups.window) {
      offered = true;
      chosen = ft.lookups.window(ctx, t.first, code);
    }
    if (offered) {
      if (chosen) {
        f.value = padTo(code, static_cast<size_t>(f.length));
        if (ft.hooks.afterLookup) ft.hooks.afterLookup(ctx, i);
      }
      return;
    }
  }
  writeAt(ctx.screen, kScreenRows, 1, colourEntry(ctx, 3),
          " NO HELP AVAILABLE FOR THIS FIELD. PRESS A KEY TO CONTINUE." + std::string(21, ' '));
  errorBeep(ctx);
  showCursor(ctx);
  std::string keyText;
  // The key only dismisses the message and is dropped; formRun then rewrites row 25.
  GETKEY(ctx, keyText);
}

}  // namespace

// With two decimals "1234" becomes "12.34", "5" becomes ".05", "0" becomes "0.00" and "12.5"
// becomes "12.50". Extra decimals are cut, not rounded: "12.345" gives "12.34". With decimals of 0
// or less the text is only trimmed and aligned.
std::string amountText(const std::string& text, int decimals, char point, int width, float& value) {
  std::string s = trimBlanks(text);
  if (decimals >= 1) {
    const size_t n = static_cast<size_t>(decimals);
    bool hasPoint = s.find(point) != std::string::npos;
    if (!hasPoint && leadingNumber(s, point) > 0) {
      // The leading zeros guarantee n characters for the fraction: "5" is padded to "005", whose
      // last two are "05".
      std::string padded = std::string(n, '0') + s;
      std::string fraction = padded.substr(padded.size() - n);
      std::string whole = s.size() > n ? s.substr(0, s.size() - n) : std::string();
      s = whole + point + fraction;
    }
    // From here the text holds a point, which the cut below relies on. Appending n zeros first
    // ensures there are enough decimals to cut from.
    if (s.find(point) == std::string::npos) s += point;
    s += std::string(n, '0');
    s = s.substr(0, s.find(point) + 1 + n);
  }
  value = static_cast<float>(leadingNumber(s, point));
  return rightAlign(s, width);
}

// Drawing also sets the attribute that enterable looks for, so formRun calls this before it seeks
// the first field.
void SHOWFIELDS(Context& ctx) {
  FieldTable& ft = ctx.fields;
  for (int i = 1; i <= ft.count && i <= kMaxFields; ++i) {
    const Field& f = ft[i];
    if (f.value.empty() || f.row < 1 || f.col < 1) continue;
    if (ft.style.crewProgram && splitType(f.type).type == field_type::kShownOnly) {
      writeAt(ctx.screen, f.row, f.col, colourEntry(ctx, 10), f.value);
    } else {
      drawField(ctx, ft.style, f.row, f.col, f.value);
    }
  }
}

// Every field is checked, also after one failed: each check normalises its
// field's text and number and calls the program's hooks, which a form filled
// by the program relies on for every field before it is saved.
int CHECKFIELDS(Context& ctx, int mode) {
  FieldTable& ft = ctx.fields;
  int firstFailed = 0;
  for (int i = 1; i <= ft.count && i <= kMaxFields; ++i) {
    if (ft[i].value.empty()) continue;
    // The check must stay on the left of the condition; with the operands swapped, the fields
    // after the first failure would go unchecked.
    if (!leaveCheck(ctx, i, mode, nullptr) && firstFailed == 0) firstFailed = i;
  }
  return firstFailed;
}

void COVER(Context& ctx) {
  FieldTable& ft = ctx.fields;
  for (int i = 1; i <= ft.count && i <= kMaxFields; ++i) {
    const Field& f = ft[i];
    if (f.value.empty() || f.row < 1 || f.col < 1) continue;
    // The blanks on either side replace the marker characters that drawField would show.
    writeAt(ctx.screen, f.row, f.col - 1, colourEntry(ctx, 17), " " + f.value + " ");
  }
}

// Starts at field 1 and drops the field the form ended in; a caller that wants to resume there
// uses formRun.
int TAVOINP(Context& ctx, int mode) {
  int current = 1;
  return formRun(ctx, mode, current);
}

int formRun(Context& ctx, int mode, int& current) {
  FieldTable& ft = ctx.fields;
  ft.count = std::clamp(ft.count, 0, kMaxFields);
  const int n = ft.count;
  SHOWFIELDS(ctx);
  int cur = 0;
  // The search runs only forward from current. When nothing from there on can be entered, the form
  // answers 0 and leaves current as it was.
  for (int i = std::max(1, current); i <= n; ++i) {
    if (enterable(ctx, i)) {
      cur = i;
      break;
    }
  }
  if (cur == 0) return 0;

  // Ends the form on function key k (or on Enter past the last field with
  // control position 11 "1", answering code instead of k).
  auto endOnFunctionKey = [&](int k, int code, bool checked) -> std::optional<int> {
    char c = controlAt(ft, k);
    if (c == 'X') {
      errorBeep(ctx);
      return std::nullopt;
    }
    // "2" ends at once, with no field check, exit hook or save hook. F10 has it by default.
    if (c == '2') return code;
    if (!checked) return std::nullopt;
    // The exit hook is asked before anything is saved, so a cancelled ending saves nothing. A
    // control character such as "1" ends without the save hook.
    if (ft.hooks.exitHook && ft.hooks.exitHook(ctx, code) == -1) return std::nullopt;
    if (c == '0' && ft.hooks.saveHook) ft.hooks.saveHook(ctx, code);
    return code;
  };

  // The field as it was entered (for the unchanged test); reset on each entry.
  int enteredField = 0;
  EnteredState entered{};
  // Rows 24 and 25 are rewritten when a field is entered, not while the user
  // stays in it after a refused entry, so that the message stays readable.
  bool freshLines = true;
  for (;;) {
    // Updated on every pass, so that each return below leaves the caller the field that was being
    // edited.
    current = cur;
    Field& f = ft[cur];
    if (enteredField != cur) {
      entered = EnteredState{f.value, f.number};
      enteredField = cur;
      freshLines = true;
    }
    std::string prompt = trimBlanks(f.prompt);
    if (freshLines) writeRow(ctx, kScreenRows, ft.instruction, colourEntry(ctx, 1));
    if (freshLines && !prompt.empty()) {
      // A prompt naming a screen file paints that screen in place of the row 24 text. With no
      // prompt at all, row 24 keeps its earlier content.
      if (prompt[0] == '&') {
        if (ft.hooks.loadScreen) {
          ft.hooks.loadScreen(ctx, prompt.substr(1));
        } else {
          LOADSCREEN(ctx, prompt.substr(1));
        }
      } else {
        writeRow(ctx, kScreenRows - 1, prompt, colourEntry(ctx, 10));
      }
    }

    int end;
    TypeCode t = splitType(f.type);
    if (t.type == field_type::kProgramEdited) {
      end = ft.hooks.type12Editor ? ft.hooks.type12Editor(ctx, cur) : edit_end::kEnter;
    } else {
      FieldEditRequest req{f.row, f.col, f.length, f.type, ft.presetColumn, ft.keepRest};
      // Reset before the edit, so the preset column serves one edit only. A type-12 field does not
      // use it up.
      ft.presetColumn = 0;
      end = FIELDEDIT(ctx, ft.style, req, f.value);
    }
    // F10 comes as 0; as 68 it joins F1-F9 (59-67), and end - 58 gives the key number 1-10.
    if (end == edit_end::kF10) end = 68;

    if (end >= 59 && end <= 68) {
      int k = end - 58;
      // F2 is taken for help before the control string is read, so position 2 has no effect on it.
      if (k == 2) {
        showHelp(ctx, cur);
        freshLines = true;
        continue;
      }
      char c = controlAt(ft, k);
      // Disabled keys and unchecked endings skip the check, so its messages and hooks do not run
      // for them.
      bool checked = (c == 'X' || c == '2') ? true : leaveCheck(ctx, cur, mode, &entered);
      if (std::optional<int> code = endOnFunctionKey(k, k, checked)) return *code;
      freshLines = false;
      continue;
    }
    freshLines = false;
    // Alt-D dials the text as it stands, before any check, and the edit resumes. Without a dial
    // hook the code reaches the default case and beeps.
    if (t.type == field_type::kTelephone && end == 32 && ft.hooks.dial) {
      ft.hooks.dial(ctx, f.value);
      continue;
    }

    // Where the key leads.
    Move dir = Move::kNext;
    int target = 0;
    bool pastLast = false;
    switch (end) {
      case edit_end::kEnter:
        if (cur == n) pastLast = true;
        target = cur + 1;
        break;
      case edit_end::kRightEdge:
        // Control "2" lets an arrow key leave the form unchecked, answering its negative scan
        // code. For Left and Right this is tested on every field; for Up and Down only when no
        // field lies that way.
        if (controlAt(ft, 15) == '2') return -77;
        if (cur == n) pastLast = true;
        target = cur + 1;
        break;
      case edit_end::kShiftTab:
      case edit_end::kLeftEdge:
        if (end == edit_end::kLeftEdge && controlAt(ft, 14) == '2') return -75;
        // On the first field there is nowhere to go back to: Shift-Tab beeps, Left is ignored, and
        // the field is not checked.
        if (cur == 1) {
          if (end == edit_end::kShiftTab) errorBeep(ctx);
          continue;
        }
        dir = Move::kPrev;
        target = cur - 1;
        break;
      case 71:  // Home
        target = 1;
        break;
      case 79:  // End
        // Searches backwards from the last field, so End lands on the last one that can be
        // entered.
        dir = Move::kPrev;
        target = n;
        break;
      case 72: {  // Up
        int above = fieldAbove(ft, cur);
        if (above == 0) {
          char c = controlAt(ft, 12);
          if (c == '2') return -72;
          // "0" leaves the form only if the field passes its check; otherwise the user stays in
          // it.
          if (c == '0') {
            if (leaveCheck(ctx, cur, mode, &entered)) return -72;
            continue;
          }
          if (cur == 1) {
            errorBeep(ctx);
            continue;
          }
        }
        dir = Move::kUp;
        target = above ? above : cur - 1;
        break;
      }
      case 80: {  // Down
        int below = fieldBelow(ft, cur);
        if (below == 0) {
          char c = controlAt(ft, 13);
          if (c == '2') return -80;
          if (c == '0') {
            if (leaveCheck(ctx, cur, mode, &entered)) return -80;
            continue;
          }
          // With nothing below, Down on the last field counts as going past the end, as Enter
          // does; on an earlier field it moves on in table order.
          if (cur == n) pastLast = true;
        }
        dir = Move::kDown;
        target = below ? below : cur + 1;
        break;
      }
      default:
        errorBeep(ctx);
        continue;
    }

    // After a refusal the entered state is kept, so restoring the original text passes as
    // unchanged.
    if (!leaveCheck(ctx, cur, mode, &entered)) continue;
    enteredField = 0;
    // A form of one field ends as soon as a moving key leaves it with a passed check, whatever
    // position 11 says.
    if (n == 1) return 0;
    if (pastLast) {
      // The field stays current; its checked text is the new entered state.
      entered = EnteredState{f.value, f.number};
      // Marking the field as already entered keeps freshLines off, so the row 25 message written
      // below survives the next pass.
      enteredField = cur;
      char c = controlAt(ft, 11);
      if (c == '1') {
        // Acts as F1, including its control character and hooks, but answers 0. If F1 is disabled
        // or the exit hook cancels, the form goes on.
        if (std::optional<int> code = endOnFunctionKey(1, 0, true)) return *code;
      } else {
        errorBeep(ctx);
        if (c == '0') {
          writeRow(ctx, kScreenRows, "Press F1 to continue, Press HOME to go to top", colourEntry(ctx, 1));
        }
        if (passesOver(ctx, cur)) {
          // A last field that is passed over would end its edit again at
          // once without a key: the form goes back to the last field the
          // user can edit, and ends when there is none.
          int back = cur - 1;
          while (back >= 1 && !(enterable(ctx, back) && !passesOver(ctx, back))) --back;
          if (back < 1) return 0;
          cur = back;
          enteredField = 0;
        }
      }
      continue;
    }
    int next = findEnterable(ctx, std::clamp(target, 1, n), dir);
    // When no field can be entered, the cursor stays where it was.
    if (next != 0) cur = next;
    enteredField = 0;
  }
}

}  // namespace tavo
