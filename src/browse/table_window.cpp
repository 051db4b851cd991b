#include "browse/table_window.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "common/coordinate_check.h"
#include "common/dates.h"
#include "common/file_table.h"
#include "common/numbers.h"
#include "platform/dos_path.h"
#include "tables/table_file.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

constexpr int kAdd = 3, kDelete = 4, kRevise = 5;

void writeRow(Context& ctx, int row, const std::string& text, int entry) {
  writeAt(ctx.screen, row, 1, colourEntry(ctx, entry), padTo(text, kScreenCols));
}

// The text of a record's list line: list fields joined by single blanks, or
// blanks for an empty record.
std::string listLine(const TableSlot& slot, const std::vector<uint8_t>& rec, size_t width) {
  if (rec.empty() || emptyRecordByte(rec[0])) return std::string(width, ' ');
  std::string line;
  for (int h = 1; h <= slot.def.listFields; ++h) {
    if (h > 1) line += ' ';
    line += slot.field(rec, h);
  }
  return padTo(line, width);
}

}  // namespace

// ---- PICKLIST ---------------------------------------------------------------------

int PICKLIST(Context& ctx, TableSlot& slot, std::string& key, int32_t& current) {
  const TableDef& d = slot.def;
  const int32_t n = tableCount(ctx, slot);
  std::string search;
  std::string locate;
  if (!d.sortHeading.empty()) locate = "TO LOCATE " + d.keyHeading + ", ENTER " + d.sortHeading + ": ";
  // A list taller than the rows below its top (the flight program's aircraft
  // list is as tall as the fleet) is cut so that its frame ends above the
  // legend on row 25, and above the locate line on row 24 when there is one;
  // the list scrolls through the rest.
  const int lastFrameRow = locate.empty() ? kScreenRows - 1 : kScreenRows - 2;
  const int height = std::clamp(d.listHeight, 1, std::max(1, lastFrameRow - d.listTop));
  size_t width = 0;
  for (int h = 1; h <= d.listFields; ++h) width += static_cast<size_t>(slot.place(h).width) + (h > 1 ? 1 : 0);
  const int top = d.listTop, left = d.listLeft;
  BOXSINGLE(ctx, top - 1, left - 1, top + height, left + static_cast<int>(width), colourEntry(ctx, 7));

  auto drawLocate = [&] {
    if (locate.empty()) return;
    writeAt(ctx.screen, 24, 1, colourEntry(ctx, 4), padTo(locate, 62) + "(hit ESC to clear)");
    writeAt(ctx.screen, 24, static_cast<int>(locate.size()) + 1, colourEntry(ctx, 4), search);
  };
  drawLocate();

  int32_t cur = 1;
  int line = 1;
  if (current >= 2) {
    cur = std::min<int32_t>(current, std::max<int32_t>(1, n));  // the table may have shrunk meanwhile
    line = cur > height ? 1 : static_cast<int>(cur);
  }
  auto firstShown = [&] { return cur - line + 1; };
  // The key of the record on the highlighted line as it was drawn: what the
  // user sees and chooses, whatever another workstation does to the file
  // meanwhile.
  std::string shownKey;
  auto drawLines = [&] {
    for (int i = 1; i <= height; ++i) {
      int32_t r = firstShown() + i - 1;
      std::vector<uint8_t> rec = r <= n ? readRecord(ctx, slot, r) : std::vector<uint8_t>{};
      writeAt(ctx.screen, top + i - 1, left, colourEntry(ctx, i == line ? 6 : 5), listLine(slot, rec, width));
      if (i == line)
        shownKey = rec.empty() || emptyRecordByte(rec[0]) ? std::string() : slot.field(rec, d.keyField);
    }
  };
  drawLines();

  const int32_t last = std::max<int32_t>(1, n);
  auto afterKey = [&](int k) {
    if (slot.hooks.pickKey) slot.hooks.pickKey(ctx, slot, k, cur);
  };
  for (;;) {
    int k = waitKey(ctx);
    int fk = functionKeyNumber(k);
    // In a list without a locate line (no search text to clear) Esc leaves
    // as F10 does.
    if (k == key::kEsc && locate.empty()) fk = 10;
    if (k == key::kEnter || fk != 0) {
      // The chosen record is the one highlighted. When another workstation
      // has moved it since the list was drawn, it is followed to its new
      // place; when it is gone, current stays and the caller finds it gone.
      // A blank line (an empty table) has no key to choose.
      if (!shownKey.empty() && slot.field(readRecord(ctx, slot, cur), d.keyField) != shownKey) {
        const int32_t moved = findKey(ctx, slot, shownKey);
        if (moved != 0) cur = moved;
      }
      afterKey(k);
      current = cur;
      key = shownKey;
      slot.listedKey = shownKey;
      return k == key::kEnter ? 0 : fk;
    }
    if (k >= 'a' && k <= 'z') k -= 32;
    int32_t target = cur;
    bool searched = false;
    if (k == key::kEsc && !locate.empty()) {
      search.clear();
      drawLocate();
      drawLines();
      afterKey(k);
      continue;
    }

    if (!locate.empty() && k >= 32 && k <= 96) {
      if (search.size() < static_cast<size_t>(slot.place(d.sortField).width)) search += static_cast<char>(k);
      drawLocate();
      const FieldPlace& sp = slot.place(d.sortField);
      target = BINSRCH(ctx.files, slot.fileNumber, d.recordLength, sp.offset, sp.width, search, n);
      searched = true;
    } else if (k == key::kDown) {
      target = cur + 1;
    } else if (k == key::kUp) {
      target = cur - 1;
    } else if (k == key::kHome) {
      target = 1;
    } else if (k == key::kEnd) {
      target = last;
    } else if (k == key::kPgUp) {
      target = cur - (height - 1);
    } else if (k == key::kPgDn) {
      target = cur + (height - 1);
    } else {
      errorBeep(ctx);
      afterKey(k);
      continue;
    }
    if ((k == key::kDown && cur >= last) || (k == key::kUp && cur <= 1) || (k == key::kPgDn && cur >= last) ||
        (k == key::kPgUp && cur <= 1)) {
      errorBeep(ctx);
      afterKey(k);
      continue;
    }
    target = std::clamp<int32_t>(target, 1, last);
    int32_t first = firstShown();
    int newLine;
    if (k == key::kEnd) {
      newLine = static_cast<int>(std::min<int32_t>(height, target));
    } else if (searched) {
      int32_t l = line + (target - cur);
      if (l < 2 || l > height - 1) l = std::min<int32_t>(height / 2, target);
      newLine = static_cast<int>(std::max<int32_t>(1, l));
    } else if (target >= first && target < first + height) {
      newLine = static_cast<int>(target - first + 1);  // on the visible page: the highlight moves
    } else if (target == first + height) {
      newLine = height;  // one beyond the last line: the window scrolls up one line
    } else if (target == first - 1) {
      newLine = 1;  // one before the first line: the window scrolls down one line
    } else {
      newLine = line;  // elsewhere: the page is redrawn with the target on the current line
    }
    newLine = static_cast<int>(std::clamp<int32_t>(newLine, 1, std::min<int32_t>(height, target)));
    cur = target;
    line = newLine;
    drawLines();
    afterKey(k);
  }
}

// ---- TABLEWIN ---------------------------------------------------------------------

std::string TABLEWIN(Context& ctx, TableSlot& slot, int32_t& current) {
  SavedCells saved(ctx.screen, 1, 1, kScreenRows, kScreenCols);
  const std::string& options = slot.def.options;
  std::string chosen;
  int k = 0;
  do {
    writeRow(ctx, 25,
             slot.def.helpLine.empty()
                 ? "TABLE HELP:  F1/F10=END HELP  F2/ENTER=SELECT  F3=ADD  F4=DELETE  F5=REVISE" +
                       std::string(5, ' ')
                 : slot.def.helpLine,
             1);
    k = PICKLIST(ctx, slot, chosen, current);
    if (k == 0 && options.find('R') == std::string::npos) k = 2;
    if (k == 0 || options.find(static_cast<char>('0' + k % 10)) != std::string::npos) {
      errorBeep(ctx);
      k = 0;
    }
    if (slot.hooks.keyHook) k = slot.hooks.keyHook(ctx, slot, k, current);
    if (k == kAdd || k == kDelete || k == kRevise) {
      if (k == kAdd) tableEditAdd(ctx, slot, current);
      if (k == kDelete) tableEditDelete(ctx, slot, current, slot.listedKey);
      if (k == kRevise) tableEditRevise(ctx, slot, current, slot.listedKey);
      k = 0;
    }
  } while (k == 0);
  saved.restore(ctx.screen);
  return k == 2 ? chosen : std::string();
}

// ---- the editor ---------------------------------------------------------------------

std::string formatEntry(const std::string& entry, const std::string& code, int width) {
  std::string s = entry;
  if (code.size() < 2 || code[1] != '1') s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  s = trimBlanks(s);
  if (width <= 0) return {};
  if (static_cast<int>(s.size()) > width) s.resize(static_cast<size_t>(width));
  if (!code.empty() && code[0] == 'R') return std::string(static_cast<size_t>(width) - s.size(), ' ') + s;
  return padTo(s, static_cast<size_t>(width));
}

bool checkCoordinate(std::string& text, bool longitude) {
  std::string out = padTo(text, 8);
  if (longitude ? LONCHECK(out) : LATCHECK(out)) return false;
  // Only digits, blanks and one point may follow the hemisphere letter: a
  // second letter or point would be stored and later read as another position.
  const std::string number = out.substr(1);
  if (number.find_first_not_of(" 0123456789.") != std::string::npos) return false;
  if (std::count(number.begin(), number.end(), '.') > 1) return false;
  text = out;
  return true;
}

namespace {

int promptType(const std::string& code) {
  if (code.size() <= 2) return 2;
  int t = static_cast<int>(textValue(code.substr(2)));
  return t >= 1 ? t : 2;
}

std::string promptText(const TableSlot& slot, int h, const std::vector<std::string>& entries) {
  const std::vector<TablePrompt>& prompts = slot.def.prompts;
  std::string text = h <= static_cast<int>(prompts.size()) ? prompts[static_cast<size_t>(h - 1)].text : "";
  if (text.empty()) return "FIELD #" + numText(h) + ":  ";
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      size_t n = static_cast<size_t>(text[i + 1] - '0');
      if (n <= entries.size()) out += trimBlanks(entries[n - 1]);
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Whether a key already exists: the key-check hook, else a look through the
// records from 1 to the first empty one.
bool keyExists(Context& ctx, TableSlot& slot, const std::string& key) {
  writeRow(ctx, 25, "Searching for " + slot.def.keyHeading, 1);
  PLEASEWAIT(ctx);
  ctx.console.present(ctx.screen);
  ProgramTableAccess access(ctx);
  KeyCheck c = slot.hooks.keyCheck ? slot.hooks.keyCheck(access, slot, key) : KeyCheck::kUndecided;
  if (c != KeyCheck::kUndecided) return c == KeyCheck::kFound;
  return findKey(ctx.files, slot, key) != 0;
}

bool isFileNameField(const TableSlot& slot, int h) {
  const std::vector<int>& f = slot.def.fileNameFields;
  return std::find(f.begin(), f.end(), h) != f.end();
}

// Row 24 names the highlighted record that another workstation removed, until a key.
void sayRecordGone(Context& ctx, const TableSlot& slot, const std::string& key) {
  errorBeep(ctx);
  writeRow(ctx, 24,
           "This " + slot.def.keyHeading + " No Longer Exists: " + trimBlanks(key) + ".  Press a key.", 3);
  waitKey(ctx);
}

// Row 24 says that the table cannot take another record, until a key.
void sayTableFull(Context& ctx, const TableSlot& slot) {
  errorBeep(ctx);
  writeRow(ctx, 24, tableFullMessage(slot), 3);
  waitKey(ctx);
}

enum class EntryEnd { kDone, kQuit };

// Asks the prompted fields into entries (steps of the editor's entry loop).
// Answers kQuit when the user left with F10 or typed QUIT.
EntryEnd askEntries(Context& ctx, TableSlot& slot, std::vector<std::string>& entries, bool revise,
                    const std::string& oldKey, const std::vector<std::string>& start) {
  const TableDef& d = slot.def;
  const bool keepSort = revise && d.options.find('S') != std::string::npos;
  const int count = std::min(d.promptCount, static_cast<int>(slot.places.size()));
  auto asked = [&](int h) { return slot.place(h).width > 0 && !(keepSort && h == d.sortField); };
restart:
  entries = start;
  // Rows 24 and 25 are written when a field is asked, not when the same field
  // is asked again after a refused entry, so that the message stays readable.
  bool again = false;
  for (int h = 1; h <= count;) {
    const bool writeLines = !again;
    again = false;
    if (!asked(h)) {
      ++h;
      continue;
    }
    const int width = slot.place(h).width;
    const std::string code =
        h <= static_cast<int>(d.prompts.size()) ? d.prompts[static_cast<size_t>(h - 1)].code : "L1";
    const int type = promptType(code);
    std::string prompt = promptText(slot, h, entries);
    if (writeLines) {
      writeRow(ctx, 25, " Type Entry and Press ENTER.   Use shift/TAB for prev entry.  Press F10 to QUIT ",
               1);
      writeRow(ctx, 24, prompt, 10);
    }
    FormStyle style = ctx.fields.style;
    FieldEditRequest req{24, static_cast<int>(prompt.size()) + 2, width, static_cast<float>(type), 0, false};
    std::string value = entries[static_cast<size_t>(h - 1)];
    int end = FIELDEDIT(ctx, style, req, value);
    if (end == 0) return EntryEnd::kQuit;
    // The entry keeps what was typed, also when the user goes back or the
    // entry is refused; it is formatted once it is taken.
    entries[static_cast<size_t>(h - 1)] = value;
    if (end == -1 || end == 75) {
      int g = h - 1;
      while (g >= 1 && !asked(g)) --g;
      if (g < 1) {
        errorBeep(ctx);
      } else {
        h = g;
      }
      continue;
    }
    if (end != 1) {
      errorBeep(ctx);
      continue;
    }
    if (type == 4 && !trimBlanks(value).empty()) {
      DateEntry de = DATESTR(trimBlanks(value), style.european, ctx.clock.today());
      if (de.status < 0) {
        showEntryMessage(ctx.screen, ctx.console, colourEntry(ctx, 3), de.message);
        again = true;
        continue;
      }
    }
    if (type == 14 || type == 15) {
      if (!checkCoordinate(value, type == 15)) {
        const std::string msg = "Invalid Coordinate Entry";
        writeAt(ctx.screen, 24, kScreenCols - static_cast<int>(msg.size()) + 1, colourEntry(ctx, 3), msg);
        errorBeep(ctx);
        again = true;
        continue;
      }
    }
    if (trimBlanks(value) == "QUIT") return EntryEnd::kQuit;
    if (isFileNameField(slot, h)) {
      const std::string name = trimBlanks(formatEntry(value, code, width));
      if (!name.empty() && !isPlainFileName(name)) {
        const std::string msg = "Invalid File Name Entry";
        writeAt(ctx.screen, 24, kScreenCols - static_cast<int>(msg.size()) + 1, colourEntry(ctx, 3), msg);
        errorBeep(ctx);
        again = true;
        continue;
      }
    }
    entries[static_cast<size_t>(h - 1)] = formatEntry(value, code, width);
    if (slot.hooks.fieldHook) {
      int answer = slot.hooks.fieldHook(ctx, slot, h, entries);
      if (answer < 0) {
        h = std::clamp(-answer, 1, count);
        continue;
      }
    }
    if (h == d.keyField) {
      const std::string& k = entries[static_cast<size_t>(h - 1)];
      if ((!revise || k != oldKey) && keyExists(ctx, slot, k)) {
        errorBeep(ctx);
        writeRow(ctx, 25, "This " + d.keyHeading + " Already Exists. Hit a key and enter Another.", 3);
        waitKey(ctx);
        goto restart;
      }
    }
    ++h;
  }
  return EntryEnd::kDone;
}

// The editor's add (no key) or revision of the record whose key field is key.
bool addOrRevise(Context& ctx, TableSlot& slot, int32_t& current, const std::string* key) {
  const TableDef& d = slot.def;
  if (d.promptCount < 1) return false;
  const bool revise = key != nullptr;
  SavedCells row24(ctx.screen, 24, 1, 24, kScreenCols);
  const int fields = static_cast<int>(slot.places.size());
  std::vector<uint8_t> old;
  if (!revise && tableFull(ctx.files, slot)) {
    sayTableFull(ctx, slot);
    row24.restore(ctx.screen);
    return false;
  }
  if (revise) {
    const int32_t r = key->empty() ? 0 : findRecordByKey(ctx, slot, current, *key);
    if (r == 0) {
      if (key->empty()) {
        errorBeep(ctx);  // a blank line: nothing to revise
      } else {
        sayRecordGone(ctx, slot, *key);
        row24.restore(ctx.screen);
      }
      return false;
    }
    current = r;
    old = readRecord(ctx, slot, current);
  }
  std::vector<std::string> start(static_cast<size_t>(fields));
  for (int h = 1; h <= fields; ++h) {
    start[static_cast<size_t>(h - 1)] =
        revise ? slot.field(old, h) : std::string(static_cast<size_t>(slot.place(h).width), ' ');
  }
  const std::string oldKey = revise ? slot.field(old, d.keyField) : std::string();
  for (;;) {
    std::vector<std::string> entries;
    if (askEntries(ctx, slot, entries, revise, oldKey, start) == EntryEnd::kQuit) {
      row24.restore(ctx.screen);
      return false;
    }
    writeRow(ctx, 24, "Inserting New Data.", 10);
    PLEASEWAIT(ctx);
    ctx.console.present(ctx.screen);

    std::vector<uint8_t> rec = revise ? old : std::vector<uint8_t>(static_cast<size_t>(d.recordLength), ' ');
    for (int h = 1; h <= std::min(d.dataFields, fields); ++h)
      slot.setField(rec, h, entries[static_cast<size_t>(h - 1)]);
    if (!revise) rec.back() = ' ';

    SaveRefusal why = SaveRefusal::kNone;
    const int32_t written =
        revise ? reviseRecord(ctx, slot, current, oldKey, rec, &why) : insertRecord(ctx, slot, rec, &why);
    if (why == SaveRefusal::kRecordGone) {
      sayRecordGone(ctx, slot, oldKey);
      row24.restore(ctx.screen);
      return false;
    }
    if (why == SaveRefusal::kNotFileName) {
      // A field the editor does not ask for (the record came so from an
      // older file) names a file outside the folder: nothing is written.
      errorBeep(ctx);
      writeRow(ctx, 25, "This Record Names a File Outside the Data Folder.  Hit a key.", 3);
      waitKey(ctx);
      row24.restore(ctx.screen);
      return false;
    }
    if (why == SaveRefusal::kTableFull) {
      // Another workstation filled the table since the add began.
      sayTableFull(ctx, slot);
      row24.restore(ctx.screen);
      return false;
    }
    if (why == SaveRefusal::kKeyExists) {
      // Another workstation stored the key since it was checked: the same
      // message, then the entry again.
      errorBeep(ctx);
      writeRow(ctx, 25, "This " + d.keyHeading + " Already Exists. Hit a key and enter Another.", 3);
      waitKey(ctx);
      continue;
    }
    current = written;
    row24.restore(ctx.screen);
    return true;
  }
}

}  // namespace

std::string tableFullMessage(const TableSlot& slot) {
  return "The Table Is Full (" + std::to_string(maxIndexedRecords(slot.def)) +
         " Records): Delete One Before Adding.  Press a key.";
}

void installFormLookups(Context& ctx, TableSlots& slots) {
  auto slotFor = [&slots](int digit) -> TableSlot* {
    if (digit < 0 || digit >= static_cast<int>(slots.slots.size())) return nullptr;
    TableSlot& s = slots[digit];
    return s.fileNumber != 0 ? &s : nullptr;
  };
  FormLookups& lk = ctx.fields.lookups;
  lk.tableName = [slotFor](int digit) {
    TableSlot* s = slotFor(digit);
    return s ? s->def.name : std::string();
  };
  lk.find = [slotFor](Context& c, int digit, const std::string& text) {
    LookupAnswer answer;
    TableSlot* s = slotFor(digit);
    if (!s) return answer;
    const std::string key = padTo(text, static_cast<size_t>(s->keyWidth()));
    // An indexed table finds the record through its key list first.
    int32_t first = s->def.indexed && !s->keyList.empty() ? INDEXFIND(c, *s, key) : 0;
    int32_t r = first > 0 ? first : findKey(c, *s, key);
    if (r == 0) return answer;
    std::vector<uint8_t> rec = readRecord(c, *s, r);
    answer.status = 1;
    for (int h = 2; h <= s->def.lookupEcho; ++h) answer.echo += (h > 2 ? " " : "") + s->field(rec, h);
    return answer;
  };
  lk.window = [slotFor](Context& c, int digit, std::string& code) {
    TableSlot* s = slotFor(digit);
    if (!s) return false;
    int32_t current = 1;
    code = TABLEWIN(c, *s, current);
    return !code.empty();
  };
}

bool tableEditAdd(Context& ctx, TableSlot& slot, int32_t& current) {
  return addOrRevise(ctx, slot, current, nullptr);
}

bool tableEditRevise(Context& ctx, TableSlot& slot, int32_t& current, const std::string& key) {
  return addOrRevise(ctx, slot, current, &key);
}

bool tableEditRevise(Context& ctx, TableSlot& slot, int32_t& current) {
  std::vector<uint8_t> rec = readRecord(ctx, slot, current);
  const std::string key = emptyRecordByte(rec[0]) ? std::string() : slot.field(rec, slot.def.keyField);
  return tableEditRevise(ctx, slot, current, key);
}

bool tableEditDelete(Context& ctx, TableSlot& slot, int32_t& current) {
  std::vector<uint8_t> rec = readRecord(ctx, slot, current);
  const std::string key = emptyRecordByte(rec[0]) ? std::string() : slot.field(rec, slot.def.keyField);
  return tableEditDelete(ctx, slot, current, key);
}

bool tableEditDelete(Context& ctx, TableSlot& slot, int32_t& current, const std::string& key) {
  const TableDef& d = slot.def;
  if (key.empty()) {
    errorBeep(ctx);  // a blank line: nothing to delete
    return false;
  }
  SavedCells row24(ctx.screen, 24, 1, 24, kScreenCols);
  const int32_t found = findRecordByKey(ctx, slot, current, key);
  if (found == 0) {
    sayRecordGone(ctx, slot, key);
    row24.restore(ctx.screen);
    return false;
  }
  current = found;
  const std::string sortText = slot.field(readRecord(ctx, slot, current), d.sortField);
  const std::string question = "Delete " + sortText + " from Table (Y/N)?";
  writeRow(ctx, 24, question, 10);
  int answer = 0;
  for (;;) {
    ctx.screen.cursorRow = 24;
    ctx.screen.cursorCol = std::min(kScreenCols, static_cast<int>(question.size()) + 1);
    showCursor(ctx);
    answer = waitKey(ctx);
    if (answer >= 'a' && answer <= 'z') answer -= 32;
    if (answer == 'Y' || answer == 'N') break;
    if (answer > 0) errorBeep(ctx);
  }
  bool changed = false;
  if (answer == 'Y') {
    writeRow(ctx, 24, "Deleting " + sortText + " from file.          ", 10);
    PLEASEWAIT(ctx);
    ctx.console.present(ctx.screen);
    // The delete hook may ask the user, so it runs before the table is locked.
    int32_t r = current;
    if (slot.hooks.deleteHook) slot.hooks.deleteHook(ctx, slot, r);
    if (r != 0) {
      r = removeRecord(ctx, slot, r, key);
      if (r != 0) {
        current = std::max<int32_t>(1, std::min(r, tableCount(ctx, slot)));
        changed = true;
      } else {
        sayRecordGone(ctx, slot, key);
      }
    }
  }
  row24.restore(ctx.screen);
  return changed;
}

}  // namespace tavo
