#include "flight/database_screens.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "browse/table_window.h"
#include "common/numbers.h"
#include "flight/flight_shell.h"
#include "platform/dos_path.h"
#include "tables/aircraft.h"
#include "tables/airports.h"
#include "tables/table.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/forms.h"
#include "toolkit/getkey.h"
#include "toolkit/help.h"
#include "toolkit/memwind.h"
#include "toolkit/screen_guard.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

constexpr int kAircraftForm = 99;
constexpr int kAirportForm = 102;
constexpr int kAircraftSlot = 1, kAircraftFile = 9;
constexpr int kAirportSlot = 2, kAirportFile = 1, kAirportIndexFile = 2;
constexpr int kAdd = 3, kDelete = 4, kRevise = 5;
// The preview shows up to this many fields of the highlighted record.
constexpr int kPreviewFields = 20;

struct FormField {
  int row, col, length;
  float type;
};

// Form 99: field n edits aircraft record field n.
constexpr std::array<FormField, 18> kAircraftFields{{
    {5, 63, 8, 2},
    {6, 63, 15, 2},
    {7, 63, 8, 2},
    {8, 63, 2, 3},
    {9, 63, 6, 3},
    {10, 63, 6, 3},
    {11, 63, 6, 3},
    {12, 63, 6, 3},
    {13, 63, 6, 3},
    {14, 63, 6, 3},
    {15, 63, 6, 3},
    {16, 63, 2, 3},
    {17, 63, 5, 10},
    {18, 63, 1, 6},
    {19, 63, 1, 7.13f},
    {20, 63, 1, 7.11f},
    {21, 63, 1, 7.12f},
    {22, 63, 5, 2},
}};

// Form 102: field n edits airport record field n.
constexpr std::array<FormField, 8> kAirportFields{{
    {2, 59, 4, 2},
    {3, 50, 24, 2},
    {4, 59, 8, 2},
    {5, 59, 8, 2},
    {6, 59, 5, 3},
    {7, 59, 5, 3},
    {8, 59, 3, 2},
    {9, 59, 4, 3},
}};

// The choice lists of the aircraft form (list k serves the type 7.1k field):
// each item is the code letter, three blanks and the text.
struct ChoiceList {
  const char* title;
  int rowsAbove;  // the window's top row is the field's row less this
  std::vector<std::string> items;
};

const std::array<ChoiceList, 4>& choiceLists() {
  static const std::array<ChoiceList, 4> lists{{
      {"", 0, {}},
      {"Select Charge Method",
       11,
       {"B   Block Hour", "C   City Pair", "F   Flight Hour", "K   Kilometer", "N   Nautical Mile",
        "S   Statute Mile"}},
      {"Select Charge Application",
       6,
       {"A   Charge Authorizer", "G   Charge Group", "N   Do not Split Charges", "S   Split Charges",
        "R   Charge Requestor"}},
      {"Fuel in Gallons or Pounds", 4, {"G   Gallons", "L   Pounds (LBS)"}},
  }};
  return lists;
}

bool isBlankText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// A whole number or decimal number above 0, without other characters.
bool isPositiveNumber(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
  if (std::count(text.begin(), text.end(), '.') > 1) return false;
  return textValue(text) > 0;
}

void writeRow(Context& ctx, int row, const std::string& text, int entry) {
  WRITEAT(ctx, row, 1, colourEntry(ctx, entry), padTo(text, kScreenCols));
}

std::string twoDigits(int n) {
  return std::string(n < 10 ? "0" : "") + std::to_string(n);
}

// One visit of a database screen: its table, the record form's field table
// and hooks, the choice lists and the kept key of the highlighted record.
// The program's field table and form number are given back when it ends.
class DatabaseScreen {
 public:
  DatabaseScreen(Context& ctx, FlightProgram& program, int form, int slotNumber)
      : ctx_(ctx), guard_(ctx, program), form_(form), slotNumber_(slotNumber) {
    ctx_.fields.hooks.fieldCheck = [this](Context&, int i) { return checkField(i); };
    if (form_ == kAircraftForm) {
      ctx_.fields.hooks.programLookupList = [this](Context&, int list, std::string& code) {
        return chooseFromList(list, code);
      };
      ctx_.fields.hooks.lookupSearch = [this](Context&, int i, const std::string& text) {
        return searchList(i, text);
      };
    }
  }
  DatabaseScreen(const DatabaseScreen&) = delete;
  DatabaseScreen& operator=(const DatabaseScreen&) = delete;

  TableSlot& slot() { return slots_[slotNumber_]; }
  ListTable& lists() { return lists_; }

  // Loads the form's field table with each field's help screen and paints
  // the screen that labels the fields.
  void setUpForm() {
    if (form_ == kAircraftForm) {
      for (int row = 5; row <= 22; ++row) WRITEAT(ctx_, row, 40, colourEntry(ctx_, 10), std::string(40, ' '));
    }
    FieldTable& ft = ctx_.fields;
    ft.count = 0;
    int i = 0;
    for (const FormField& f : fields()) {
      ++i;
      ft.set(i, f.row, f.col, f.length, f.type, "&T" + std::to_string(form_) + twoDigits(i) + ".OUT");
    }
    LOADSCREEN(ctx_, form_ == kAircraftForm ? "FLOG99.OUT" : "FLOG102.OUT");
  }

  void paintOverlay() { LOADSCREEN(ctx_, "T" + std::to_string(form_) + "00.OUT"); }

  // The list of the table, open in the slot, beside the form: its place, the
  // fields it shows, the legend and the keys that end it, and the record under
  // the highlight shown in the form as the highlight moves.
  struct ListLayout {
    int top, left, height, fields;
    std::string helpLine;
    std::string options;
  };
  void setUpList(const ListLayout& layout) {
    TableSlot& s = slot();
    TableDef& d = s.def;
    d.promptCount = 0;
    d.listTop = layout.top;
    d.listLeft = layout.left;
    d.listHeight = layout.height;
    d.listFields = layout.fields;
    d.helpLine = padTo(layout.helpLine, kScreenCols);
    d.options = layout.options;
    s.hooks.pickKey = [this](Context&, TableSlot&, int, int32_t record) { preview(record); };
  }

  // Shows record r in the form area for reading and keeps its key.
  void preview(int32_t r) {
    TableSlot& s = slot();
    std::vector<uint8_t> rec = readRecord(ctx_, s, std::max<int32_t>(1, r));
    const bool empty = emptyRecordByte(rec[0]);
    keptKey_ = empty ? std::string(static_cast<size_t>(s.keyWidth()), ' ') : s.field(rec, s.def.keyField);
    FieldTable& ft = ctx_.fields;
    for (int i = 1; i <= std::min(ft.count, kPreviewFields); ++i) {
      Field& f = ft[i];
      const size_t length = static_cast<size_t>(std::max(0, f.length));
      f.value = empty ? std::string(length, ' ') : padTo(s.field(rec, i), length);
      if (f.length >= 1) WRITEAT(ctx_, f.row, f.col - 1, colourEntry(ctx_, 17), " " + f.value + " ");
    }
  }

  // The record form for an add, or a revision of the highlighted record
  // (key: its key field; current: where the list shows it), then the table
  // editor's write step. The record to revise is found by its key, since
  // another workstation may have moved it or removed it meanwhile. Answers
  // true when the record was written; current becomes its number.
  bool recordForm(bool revise, int32_t& current, const std::string& key) {
    TableSlot& s = slot();
    FieldTable& ft = ctx_.fields;
    std::vector<uint8_t> rec(static_cast<size_t>(s.def.recordLength), ' ');
    std::string oldKey;
    if (!revise && tableFull(ctx_.files, s)) {
      sayOnRow24(tableFullMessage(s));
      return false;
    }
    if (revise) {
      if (key.empty()) {
        errorBeep(ctx_);  // nothing to revise in an empty table
        return false;
      }
      const int32_t r = findRecordByKey(ctx_, s, current, key);
      if (r == 0) {
        sayGone(key);
        return false;
      }
      current = r;
      rec = readRecord(ctx_, s, current);
      oldKey = s.field(rec, s.def.keyField);
    }
    for (int i = 1; i <= ft.count; ++i) {
      const size_t length = static_cast<size_t>(std::max(0, ft[i].length));
      ft[i].value = revise ? padTo(s.field(rec, i), length) : std::string(length, ' ');
      ft[i].number = static_cast<float>(textValue(ft[i].value));
    }
    keptKey_ = revise ? oldKey : std::string(static_cast<size_t>(s.keyWidth()), ' ');
    rec.back() = static_cast<uint8_t>(255);

    const std::string savedControl = ft.control, savedInstruction = ft.instruction;
    ft.instruction = padTo("F1=Save     F10=Cancel/Quit", kScreenCols);
    ft.control = "0XXXXXXXX02";
    bool saved = false;
    while (TAVOINP(ctx_, 0) == 1) {
      if (isBlankText(ft[s.def.keyField].value)) {
        sayOnRow24("Blank " + s.def.keyHeading + " Entries Are Not Allowed");
        continue;
      }
      // Every field that becomes a file name, also one left unchanged.
      if (const int bad = badFileNameField(); bad != 0) {
        sayOnRow24(fileNameMessage(bad));
        continue;
      }
      for (int i = 1; i <= ft.count; ++i) s.setField(rec, i, ft[i].value);
      SaveRefusal why = SaveRefusal::kNone;
      const int32_t written =
          revise ? reviseRecord(ctx_, s, current, oldKey, rec, &why) : insertRecord(ctx_, s, rec, &why);
      if (why == SaveRefusal::kRecordGone) {
        sayGone(oldKey);
        break;
      }
      if (why == SaveRefusal::kTableFull) {
        sayOnRow24(tableFullMessage(s));  // another workstation filled it meanwhile
        break;
      }
      if (why == SaveRefusal::kKeyExists) {
        // Another workstation stored the key since the field was checked.
        refuse(s.def.keyField, alreadyExistsMessage());
        continue;
      }
      if (why != SaveRefusal::kNone) continue;
      current = written;
      saved = true;
      break;
    }
    ft.control = savedControl;
    ft.instruction = savedInstruction;
    paintOverlay();
    return saved;
  }

 private:
  std::vector<FormField> fields() const {
    if (form_ == kAircraftForm) return {kAircraftFields.begin(), kAircraftFields.end()};
    return {kAirportFields.begin(), kAirportFields.end()};
  }

  // Row 24 says that the highlighted record is no longer in the table
  // (another workstation removed it), until a key.
  void sayGone(const std::string& key) {
    const TableSlot& s = slot();
    sayOnRow24("This " + s.def.keyHeading + " No Longer Exists: " + trimBlanks(key) + ".  Press a key.");
  }
  void sayOnRow24(const std::string& message) {
    writeRow(ctx_, 24, message, 3);
    errorBeep(ctx_);
    waitKey(ctx_);
    writeRow(ctx_, 24, "", 10);
  }

  bool isFileNameField(int i) const {
    const std::vector<int>& f = slots_.slots[static_cast<size_t>(slotNumber_)].def.fileNameFields;
    return std::find(f.begin(), f.end(), i) != f.end();
  }
  static bool plainOrBlank(const std::string& text) {
    const std::string name = trimBlanks(text);
    return name.empty() || isPlainFileName(name);
  }
  // The first form field that becomes a file name and holds more than one
  // plain name, 0 when none.
  int badFileNameField() const {
    const FieldTable& ft = ctx_.fields;
    for (int i = 1; i <= ft.count; ++i)
      if (isFileNameField(i) && !plainOrBlank(ft[i].value)) return i;
    return 0;
  }
  std::string alreadyExistsMessage() const {
    return "This " + slots_.slots[static_cast<size_t>(slotNumber_)].def.keyHeading +
           " Already Exists.  Press a key and enter Another.";
  }
  // Whether a key typed into the key field is another record's: a key the
  // record had before is its own.
  bool keyTaken(const std::string& typed) {
    TableSlot& s = slot();
    const std::string key = padTo(typed, static_cast<size_t>(s.keyWidth()));
    if (key == padTo(keptKey_, key.size())) return false;
    // The aircraft table is searched record by record, the airport table
    // through its index.
    return (form_ == kAircraftForm ? findKey(ctx_, s, key) : INDEXFIND(ctx_, s, key)) != 0;
  }

  std::string fileNameMessage(int i) const {
    const std::string what = i == aircraft_field::kRegistration ? "A Registration" : "A Performance Code";
    return what + " May Not Hold / \\ or ..  Press a key and enter Another.";
  }

  // Tells the user why field i is refused, then blanks it.
  bool refuse(int i, const std::string& message) {
    FieldTable& ft = ctx_.fields;
    Field& f = ft[i];
    writeRow(ctx_, 25, message, 3);
    errorBeep(ctx_);
    waitKey(ctx_);
    f.value.assign(static_cast<size_t>(std::max(0, f.length)), ' ');
    f.number = 0;
    drawField(ctx_, ft.style, f.row, f.col, f.value);
    writeRow(ctx_, 25, ft.instruction, 1);
    return false;
  }

  // The checks of a changed field as it is left. A blank field is what a
  // refusal leaves behind, so it always passes.
  bool checkField(int i) {
    Field& f = ctx_.fields[i];
    if (isBlankText(f.value)) return true;
    // A registration names the aircraft's log file and a performance code
    // its performance data file: one plain name inside the data folder.
    if (isFileNameField(i) && !plainOrBlank(f.value)) return refuse(i, fileNameMessage(i));
    if (form_ == kAircraftForm) {
      if (i == aircraft_field::kRegistration && keyTaken(f.value)) return refuse(i, alreadyExistsMessage());
      if ((i == aircraft_field::kSeats || i == aircraft_field::kField12) && f.number > 18)
        return refuse(i, "You may not specify more than 18 passengers...Press Any Key");
      if (i == aircraft_field::kField18) {
        const std::string t = trimBlanks(f.value);
        if (isPositiveNumber(t)) {
          f.value =
              std::string(static_cast<size_t>(std::max(0, f.length - static_cast<int>(t.size()))), ' ') + t;
          return true;
        }
        if (t == "T" || t == "R" || t == "Z") return true;
        return refuse(i, "You may only enter T, R, Z or a Number.  Press a key and enter Another.");
      }
      return true;
    }
    if (i == airport_field::kCode && keyTaken(f.value)) return refuse(i, alreadyExistsMessage());
    if (i == airport_field::kLatitude || i == airport_field::kLongitude) {
      std::string text = f.value;
      if (!checkCoordinate(text, i == airport_field::kLongitude))
        return refuse(i, "Invalid coordinate entry...Press a key and enter Another.");
      f.value = padTo(text, static_cast<size_t>(std::max(0, f.length)));
    }
    return true;
  }

  // The form field that chooses from list k (type 7.1k), 0 when none.
  int listField(int list) const {
    const FieldTable& ft = ctx_.fields;
    for (int i = 1; i <= ft.count; ++i) {
      TypeCode t = splitType(ft[i].type);
      if (t.type == 7 && t.first == 1 && t.second == list) return i;
    }
    return 0;
  }

  // The item of list k whose first letters are text, 0 when none.
  static int findItem(int list, const std::string& text) {
    const std::vector<std::string>& items = choiceLists()[static_cast<size_t>(list)].items;
    for (size_t j = 0; j < items.size(); ++j) {
      if (!text.empty() && items[j].compare(0, text.size(), text) == 0) return static_cast<int>(j) + 1;
    }
    return 0;
  }

  // A code typed into a choice field is found when an item starts with it.
  int searchList(int i, const std::string& text) {
    TypeCode t = splitType(ctx_.fields[i].type);
    if (t.type != 7 || t.second < 1 || t.second > 3) return 0;
    return findItem(t.second, text) != 0 ? 1 : 0;
  }

  // The choice window of list k beside its field; Enter or F2 chooses the
  // highlighted item's code letter.
  bool chooseFromList(int list, std::string& code) {
    if (list < 1 || list > 3) return false;
    const int i = listField(list);
    if (i == 0) return false;
    const Field& f = ctx_.fields[i];
    const ChoiceList& choice = choiceLists()[static_cast<size_t>(list)];
    const int count = static_cast<int>(choice.items.size());
    for (int j = 1; j <= count; ++j) lists_.at(list, j) = choice.items[static_cast<size_t>(j - 1)];
    std::string help = "F1/F10=End Help     F2/ENTER=Select";
    const int start = std::max(1, findItem(list, f.value));
    int outKey = 0, outEntry = 0;
    MEMWIND(ctx_, lists_, f.row - choice.rowsAbove, 41, count, 30, count, choice.title, help, outKey,
            outEntry, 0, list, start);
    if ((outKey != key::kEnter && outKey != key::kF2) || outEntry < 1 || outEntry > count) return false;
    code = lists_.at(list, outEntry).substr(0, static_cast<size_t>(std::max(0, f.length)));
    return true;
  }

  Context& ctx_;
  ScreenGuard guard_;
  int form_;
  int slotNumber_;
  TableSlots slots_{false};
  ListTable lists_{false};
  std::string keptKey_;
};

}  // namespace

namespace {

// The keys of the aircraft list, in a window over the screen until a key.
void aircraftListHelp(Context& ctx) {
  constexpr int kTop = 7, kLeft = 10, kBottom = 17, kRight = 71;
  const std::string lines[] = {
      "USING THE AIRCRAFT DATABASE:",
      "",
      "Up, Down, PgUp, PgDn, Home and End move the highlight; the",
      "form beside the list shows the highlighted aircraft.",
      "F3 adds an aircraft, F5 revises the highlighted one and",
      "F4 deletes it. In the form F1 saves and F10 cancels.",
      "F1, F10 or Esc leaves the Aircraft Database.",
      "",
      "Press any key to go on.",
  };
  SavedCells saved(ctx.screen, kTop, kLeft, kBottom, kRight);
  BOXSINGLE(ctx, kTop, kLeft, kBottom, kRight, colourEntry(ctx, 9));
  int row = kTop + 1;
  for (const std::string& line : lines)
    WRITEAT(ctx, row++, kLeft + 1, colourEntry(ctx, 1), padTo(" " + line, kRight - kLeft - 1));
  waitKey(ctx);
  saved.restore(ctx.screen);
}

}  // namespace

void aircraftDatabaseScreen(Context& ctx, FlightProgram& program) {
  CLEARSCREEN(ctx);
  DatabaseScreen screen(ctx, program, kAircraftForm, kAircraftSlot);
  TableSlot& slot = screen.slot();
  ACOPEN(ctx, slot, kAircraftFile);

  WRITEAT(ctx, 2, 11, colourEntry(ctx, 10), "Aircraft Database");
  WRITEAT(ctx, 3, 2, colourEntry(ctx, 2), "Reg No   Aircraft Type   Code");
  program.formNumber = kAircraftForm;
  screen.setUpForm();
  screen.paintOverlay();
  screen.setUpList({5, 2, 7, 3, "F1/F10=Quit   F2=Help   F3=Add   F4=Delete   F5=Revise", "26789"});

  int32_t current = 1;
  for (;;) {
    writeRow(ctx, 25, slot.def.helpLine, 1);
    // The highlighted aircraft is shown from the start, and again after a
    // change, not only once a key has moved the highlight.
    screen.preview(current);
    std::string key;
    const int k = PICKLIST(ctx, slot, key, current);
    if (k == 1 || k == 10) break;
    if (k == kAdd || k == kRevise) {
      screen.recordForm(k == kRevise, current, key);
      screen.setUpForm();
      continue;
    }
    if (k == kDelete) {
      tableEditDelete(ctx, slot, current, key);
      continue;
    }
    if (k == 2) {
      aircraftListHelp(ctx);  // the "F2=Help" of the legend
      continue;
    }
    errorBeep(ctx);  // Enter and F6-F9 choose nothing here
  }
  closeTable(ctx, slot);
}

void airportDatabaseScreen(Context& ctx, FlightProgram& program) {
  CLEARSCREEN(ctx);
  DatabaseScreen screen(ctx, program, kAirportForm, kAirportSlot);
  TableSlot& slot = screen.slot();
  APOPEN(ctx, slot, kAirportFile, kAirportIndexFile);
  installAirportHooks(slot);

  WRITEAT(ctx, 1, 12, colourEntry(ctx, 10), "Airport Database");
  WRITEAT(ctx, 2, 3, colourEntry(ctx, 2), "Code  Airport Name");
  program.formNumber = kAirportForm;
  screen.setUpForm();
  screen.paintOverlay();
  screen.setUpList(
      {4, 3, 19, 2, "F1/F10=Quit      F3=Add Airport      F4=Delete Airport      F5=Revise Airport", "2"});
  // Adds and revisions run the record form; deletions are the editor's.
  // After each the form area shows the record then highlighted.
  slot.hooks.keyHook = [&screen](Context& c, TableSlot& s, int k, int32_t& record) {
    if (k != kAdd && k != kRevise && k != kDelete) return k;
    if (k == kDelete) {
      tableEditDelete(c, s, record, s.listedKey);
    } else {
      screen.recordForm(k == kRevise, record, s.listedKey);
    }
    screen.preview(record);
    return 0;
  };

  screen.preview(1);
  int32_t current = 0;
  TABLEWIN(ctx, slot, current);
  program.formNumber = 0;
  closeTable(ctx, slot);
}

}  // namespace tavo
