/*
 * Edits one form field on the text screen, key by key. FIELDEDIT pads the value to the field's
 * length, then loops: it draws the field, places the cursor, reads a key and either changes the
 * value or returns the code that tells the form how the field was left. splitType breaks the
 * field's type number into digits, and acceptChar uses them to decide which characters may enter
 * and in what case. The value keeps its full length throughout, so the cursor position can index
 * it directly.
 */
#include "toolkit/field_editor.h"

#include <algorithm>
#include <cmath>

#include "common/config.h"
#include "toolkit/context.h"
#include "toolkit/video.h"

namespace tavo {

// ---- screen helpers ---------------------------------------------------------

void errorBeep(Context& ctx) {
  ERRORBEEP(ctx);
}

void showCursor(Context& ctx) {
  CURSORON(ctx);
}

void hideCursor(Context& ctx) {
  CURSOROFF(ctx);
}

uint8_t colourEntry(const Context& ctx, int entry) {
  return ctx.colours.attr(entry);
}

// The corners are cut to the screen, so a rectangle partly outside it saves only the visible
// cells, and one wholly outside saves none.
SavedCells::SavedCells(const TextScreen& screen, int top, int left, int bottom, int right)
    : top_(std::max(1, top)),
      left_(std::max(1, left)),
      bottom_(std::min(kScreenRows, bottom)),
      right_(std::min(kScreenCols, right)) {
  for (int r = top_; r <= bottom_; ++r)
    for (int c = left_; c <= right_; ++c) cells_.push_back(screen.at(r, c));
}

// Has to walk the cells in the same order as the constructor, since cells_ holds no positions.
void SavedCells::restore(TextScreen& screen) const {
  size_t i = 0;
  for (int r = top_; r <= bottom_; ++r)
    for (int c = left_; c <= right_; ++c) screen.at(r, c) = cells_[i++];
}

FormStyle formStyleFromConfig(const Config& config) {
  FormStyle st;
  // A mark of 0 becomes an empty string, so that no zero character is drawn beside the field.
  st.markLeft =
      config.fieldMarkLeft == 0 ? std::string() : std::string(1, static_cast<char>(config.fieldMarkLeft));
  st.markRight =
      config.fieldMarkRight == 0 ? std::string() : std::string(1, static_cast<char>(config.fieldMarkRight));
  st.fieldAttr = config.fieldAttr;
  st.decimals = config.decimals;
  st.decimalPoint = config.decimalPoint.empty() ? '.' : config.decimalPoint[0];
  st.european = config.dateStyle == "E";
  st.crewProgram = config.crewProgram;
  return st;
}

// ---- type codes and the character filter ------------------------------------

TypeCode splitType(float type) {
  // Rounding is needed because a float seldom holds such a number exactly: 2.1f times 100 is
  // slightly below 210, and cutting it would give the digits 2, 0, 9 instead of 2, 1, 0.
  long hundredths = std::lround(static_cast<double>(type) * 100.0);
  if (hundredths < 0) hundredths = 0;
  return TypeCode{static_cast<int>(hundredths / 100), static_cast<int>((hundredths / 10) % 10),
                  static_cast<int>(hundredths % 10)};
}

namespace {

bool isDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}
bool isOneOf(uint8_t c, std::string_view set) {
  return set.find(static_cast<char>(c)) != std::string_view::npos;
}
bool isNationalLetter(uint8_t c) {
  return (c >= 128 && c <= 165) || (c >= 224 && c <= 239);
}

}  // namespace

// Converts the character first and tests the result, so a typed 'p' passes as 'P' in a time field.
// Lower case survives only in letter and text fields whose first digit is 1. stored is set even
// when the answer is false, so it counts only after a true one.
bool acceptChar(const TypeCode& t, bool crewProgram, char decimalPoint, uint8_t typed, uint8_t& stored) {
  bool keepCase = t.first == 1 && (t.type == field_type::kLetters || t.type == field_type::kText);
  uint8_t c = typed;
  if (!keepCase) {
    c = static_cast<uint8_t>(upperChar(static_cast<char>(c)));
    // The national lower-case letters become their capitals.
    switch (c) {
      case 129:
        c = 154;
        break;
      case 132:
        c = 142;
        break;
      case 148:
        c = 153;
        break;
      case 164:
        c = 165;
        break;
      default:
        break;
    }
  }
  stored = c;
  if (c == ' ') return true;
  switch (t.type) {
    case field_type::kLetters:
      return c == '@' || (c >= 'A' && c <= 'Z') || (keepCase && c >= 'a' && c <= 'z') || isNationalLetter(c);
    // In the crew program this type takes the same characters as text, elsewhere digits only.
    case field_type::kShownOnly:
      if (!crewProgram) return isDigit(c);
      [[fallthrough]];
    case field_type::kText:
    case field_type::kLookup:
      return (c >= 32 && c < 'a') || (keepCase && c >= 'a' && c <= 'z') || isNationalLetter(c);
    case field_type::kNumber:
      // A first digit of 1 limits the number to digits, without sign or point.
      return isDigit(c) || (t.first != 1 && (c == '-' || c == '.'));
    case field_type::kDate:
    case field_type::kProgramDefined:
      return isDigit(c) || isOneOf(c, "-./");
    case field_type::kTime:
      return isDigit(c) || isOneOf(c, ".:AP");
    case field_type::kYesNo:
      return c == 'Y' || c == 'N';
    case field_type::kAmount:
      return isDigit(c) || c == '-' || c == static_cast<uint8_t>(decimalPoint);
    case field_type::kHours:
    case field_type::kHoursMinutes:
      return isDigit(c) || c == '.' || c == ':';
    case field_type::kTelephone:
      return isDigit(c) || isOneOf(c, "-,*#W()");
    case field_type::kLatitude:
      return isDigit(c) || isOneOf(c, ".NS");
    case field_type::kLongitude:
      return isDigit(c) || isOneOf(c, ".EW");
    case field_type::kPassedOver:
      return crewProgram ? false : isDigit(c);
    default:
      // Type codes above kLongitude take digits; any other code without a case takes nothing but
      // the blank accepted above.
      return t.type > field_type::kLongitude && isDigit(c);
  }
}

// ---- the editor ---------------------------------------------------------------

void drawField(Context& ctx, const FormStyle& style, int row, int col, std::string_view value) {
  if (style.crewProgram && style.markLeft.empty()) {
    writeAt(ctx.screen, row, col, style.fieldAttr, std::string(value) + style.markRight);
  } else {
    // The text starts one column early to make room for the left mark, which puts the value itself
    // at col.
    writeAt(ctx.screen, row, col - 1, style.fieldAttr,
            style.markLeft.substr(0, 1) + std::string(value) + style.markRight);
  }
}

// pos counts from 1 and may reach len + 1, the place after the last character, where typing is
// refused but Backspace still works. changed reports that an editing key took effect, not that the
// value differs: retyping the same letter sets it.
int FIELDEDIT(Context& ctx, const FormStyle& style, const FieldEditRequest& req, std::string& value,
              bool* changed, FieldEditEnd* end) {
  const int len = std::max(0, req.length);
  value = padTo(value, static_cast<size_t>(len));
  if (changed) *changed = false;
  TypeCode t = splitType(req.type);
  // Returns before anything is drawn, leaving end as the caller set it.
  if (style.crewProgram && t.type == field_type::kPassedOver) return edit_end::kEnter;

  int pos = req.presetColumn >= 1 ? req.presetColumn : 1;
  // For a date the digit overrides presetColumn: with a first digit of 4 the cursor starts on the
  // fourth character.
  if (t.type == field_type::kDate && t.first >= 2) pos = t.first;
  if (pos > len + 1) pos = len + 1;
  bool insert = false;
  bool edited = false;
  auto ended = [&](int code, bool byTab = false) {
    if (changed) *changed = edited;
    if (end) *end = FieldEditEnd{pos, byTab};
    return code;
  };

  for (;;) {
    drawField(ctx, style, req.row, req.col, value);
    ctx.screen.cursorRow = std::clamp(req.row, 1, kScreenRows);
    // In a field that reaches the right edge of the screen, position len + 1 would lie outside it.
    ctx.screen.cursorCol = std::clamp(req.col + pos - 1, 1, kScreenCols);
    if (insert) {
      CURSORSHAPE(ctx, 0, 13);  // insert mode: the block cursor
    } else {
      showCursor(ctx);
    }
    std::string keyText;
    int k = GETKEY(ctx, keyText);
    if (k == 0) continue;  // a service key (Alt-S) was answered: no key for the field
    if (k == key::kEnter || k == key::kTab) {
      // After an edit, Enter and Tab drop what stands from the cursor on: typing X over the start
      // of ABCDEFGH and pressing Enter leaves X and seven blanks. An unedited value stays whole,
      // as does one with keepRest.
      if (edited && !req.keepRest && pos <= len) {
        value.replace(static_cast<size_t>(pos - 1), std::string::npos, static_cast<size_t>(len - pos + 1),
                      ' ');
      }
      drawField(ctx, style, req.row, req.col, value);
      return ended(edit_end::kEnter, k == key::kTab);
    }
    if (k == key::kF10) return ended(edit_end::kF10);
    if (k == key::kShiftTab) return ended(edit_end::kShiftTab);
    if (k == key::kBackspace) {
      if (pos > 1) {
        --pos;
        value.erase(static_cast<size_t>(pos - 1), 1);
        // The blank added at the end makes up for the erased character and keeps the length at
        // len.
        value.push_back(' ');
        edited = true;
      } else {
        errorBeep(ctx);
      }
      continue;
    }
    if (k == key::kDel) {
      if (pos <= len) {
        value.erase(static_cast<size_t>(pos - 1), 1);
        value.push_back(' ');
        edited = true;
      }
      continue;
    }
    if (k == key::kIns) {
      insert = !insert;
      continue;
    }
    if (k == key::kLeft) {
      if (pos <= 1) return ended(edit_end::kLeftEdge);
      --pos;
      continue;
    }
    if (k == key::kRight) {
      // Right leaves the field from its last character; only typing or the starting column brings
      // the cursor to len + 1.
      if (pos >= len) return ended(edit_end::kRightEdge);
      ++pos;
      continue;
    }
    // Esc blanks the field and stays in it, and counts as an edit.
    if (k == key::kEsc) {
      value.assign(static_cast<size_t>(len), ' ');
      pos = 1;
      insert = false;
      edited = true;
      continue;
    }
    // Any other negative key ends the edit with its code made positive, so the keys the field
    // answers itself must be tested above.
    if (k < 0) return ended(-k);
    uint8_t stored = 0;
    // The position is tested first, so a full field beeps even for an acceptable character.
    bool ok =
        pos <= len && acceptChar(t, style.crewProgram, style.decimalPoint, static_cast<uint8_t>(k), stored);
    if (!ok) {
      errorBeep(ctx);
      continue;
    }
    if (insert) {
      value.insert(static_cast<size_t>(pos - 1), 1, static_cast<char>(stored));
      // What is pushed past the end is lost: inserting X at position 2 of ABCD gives AXBC.
      value.resize(static_cast<size_t>(len));
    } else {
      value[static_cast<size_t>(pos - 1)] = static_cast<char>(stored);
    }
    ++pos;
    edited = true;
  }
}

}  // namespace tavo
