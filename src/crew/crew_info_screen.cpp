#include "crew/crew_info_screen.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "browse/table_window.h"
#include "crew/crew_record.h"
#include "crew/crew_shell.h"
#include "crew/screen_rows.h"
#include "platform/dos_path.h"
#include "platform/text.h"
#include "tables/record_file.h"
#include "tables/table.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/forms.h"
#include "toolkit/getkey.h"
#include "toolkit/help.h"
#include "toolkit/screen_guard.h"
#include "toolkit/startup.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

using crew::warnAndWait;
using crew::writeRow;

// Screen numbers, as the hooks test them.
constexpr int kOps = 103, kPersonal = 104, kMemberTimes = 105;
constexpr int kMemberRow = 112;  // a member-times row in the form
constexpr int kFirstKeyCheck = 99, kLastKeyCheck = 103;

// Colour scheme entries.
constexpr int kFooter = 1, kWarning = 3, kLabel = 10, kValue = 17;

// Function keys as the pick list and the forms answer them.
constexpr int kQuit = 1, kHelp = 2, kAdd = 3, kDelete = 4, kRevise = 5, kOther = 6, kTimes = 7, kCancel = 10;
constexpr int kPrevious = 3;  // F3 on the Personal and Member Times forms
constexpr int kUpExit = -72, kDownExit = -80;

// The pick list of this screen: rows 3-12 at the left, ID and name, so that
// the detail screens (from column 34) and the member-times list (rows
// 14-22) stay free.
constexpr int kListTop = 3, kListLeft = 2, kListHeight = 10, kListFields = 2;

// The member-times list: rows 17-22, one record a row.
constexpr int kFirstListRow = 17, kLastListRow = 22;
constexpr int kListRows = kLastListRow - kFirstListRow + 1;
constexpr int kTypeCol = 4, kDescriptionCol = 14;
constexpr std::array<int, 3> kHoursCols = {45, 57, 69};

constexpr int kTypeDescriptionField = 3;  // of the ATYPES table

struct FormField {
  int row, col, length;
  float type;  // 2 text, 4 date, 6 yes/no, 7 chosen from a list with F2, 10 hours
};

constexpr std::array<FormField, 26> kOpsForm = {{
    {3, 41, 3, 2},   {4, 41, 25, 2},  {5, 41, 15, 2},  {5, 77, 1, 6},   {6, 41, 20, 2},  {7, 41, 20, 2},
    {7, 68, 2, 2},   {8, 41, 10, 2},  {8, 66, 12, 2},  {12, 46, 8, 10}, {13, 46, 8, 10}, {14, 46, 8, 10},
    {15, 46, 8, 10}, {16, 46, 8, 10}, {17, 46, 8, 10}, {18, 46, 8, 10}, {19, 46, 8, 10}, {20, 46, 8, 10},
    {21, 46, 8, 10}, {12, 71, 8, 10}, {13, 71, 8, 10}, {14, 71, 8, 10}, {15, 71, 8, 10}, {16, 71, 8, 10},
    {20, 71, 8, 4},  {21, 71, 8, 4},
}};
constexpr int kCurrentTotalsField = 25;  // shown, never written

constexpr std::array<FormField, 21> kPersonalForm = {{
    {5, 44, 12, 2},  {5, 66, 8, 4},   {6, 44, 12, 2},  {6, 66, 8, 4},   {7, 44, 20, 2},  {8, 44, 8, 2},
    {8, 66, 12, 2},  {9, 44, 25, 2},  {11, 55, 10, 2}, {11, 67, 10, 2}, {12, 55, 10, 2}, {12, 67, 10, 2},
    {13, 55, 6, 2},  {13, 70, 8, 4},  {14, 55, 20, 2}, {15, 55, 8, 4},  {16, 55, 10, 2}, {16, 70, 8, 4},
    {19, 37, 40, 2}, {20, 37, 40, 2}, {21, 37, 40, 2},
}};

// A member-times row: type, instrument, PIC and total hours, on the list row
// being edited.
constexpr std::array<FormField, 4> kMemberRowForm = {{
    {kFirstListRow, 4, 8, 7},
    {kFirstListRow, 45, 8, 10},
    {kFirstListRow, 57, 8, 10},
    {kFirstListRow, 69, 8, 10},
}};

// Each entry field is exactly as wide as the record field it edits.
template <size_t N>
constexpr bool fieldsFit(const std::array<FormField, N>& form, const RecordField (&fields)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (form[i].length != fields[i].width) return false;
  return true;
}
static_assert(fieldsFit(kOpsForm, crew::kOpsFields));
static_assert(fieldsFit(kPersonalForm, crew::kPersonalFields));

std::span<const FormField> formOf(int screen) {
  if (screen == kPersonal) return kPersonalForm;
  return kOpsForm;
}
std::span<const RecordField> fieldsOf(int screen) {
  if (screen == kPersonal) return crew::kPersonalFields;
  return crew::kOpsFields;
}

std::string twoDigits(int n) {
  return std::string(n < 10 ? "0" : "") + std::to_string(n);
}

// Why a typed crewmember ID cannot name the crewmember's files, or "".
std::string idProblem(const std::string& id) {
  const std::string trimmed = trimBlanks(id);
  if (trimmed.empty() || isPlainFileName(trimmed)) return "";
  return "A CREWMEMBER ID may not hold /, \\, .. or control characters.  Press a key and enter Another.";
}

class CrewInfo {
 public:
  CrewInfo(Context& ctx, CrewProgram& program)
      : ctx_(ctx),
        program_(program),
        guard_(ctx, program),
        crew_(program.tableSlots[crew_tables::kCrewSlot]),
        types_(program.tableSlots[crew_tables::kAircraftTypesSlot]),
        savedDef_(crew_.def),
        savedPickKey_(crew_.hooks.pickKey) {
    TableDef& d = crew_.def;
    d.listTop = kListTop;
    d.listLeft = kListLeft;
    d.listHeight = kListHeight;
    d.listFields = kListFields;
    crew_.hooks.pickKey = [this](Context&, TableSlot&, int, int32_t record) { SHOWCREW(record); };
    ctx_.fields.hooks.fieldCheck = [this](Context&, int field) { return checkField(field); };
    ctx_.fields.hooks.afterLookup = [this](Context&, int field) { SETDESC(field); };
    installTypeLookup();
  }
  ~CrewInfo() {
    crew_.def = savedDef_;
    crew_.hooks.pickKey = savedPickKey_;
  }
  CrewInfo(const CrewInfo&) = delete;
  CrewInfo& operator=(const CrewInfo&) = delete;

  void run() {
    CLEARSCREEN(ctx_);
    screen_ = kOps;
    int32_t current = 1;
    bool redraw = true;
    for (;;) {
      if (redraw) drawScreen();
      redraw = false;
      writeFooter();
      SHOWCREW(current);
      std::string key;
      const int k = PICKLIST(ctx_, crew_, key, current);
      if (k == kQuit || k == kCancel) break;
      if (refused(k)) {
        errorBeep(ctx_);
        continue;
      }
      if (k == kAdd || k == kRevise) {
        if (k == kRevise && isBlank(key)) continue;  // an empty list position
        EDITCREW(k == kAdd, current);
        redraw = true;
      } else if (k == kDelete) {
        tableEditDelete(ctx_, crew_, current);
      } else if (k == kOther) {
        screen_ = screen_ == kOps ? kPersonal : kOps;
        redraw = true;
      } else if (k == kTimes) {
        screen_ = screen_ == kMemberTimes ? kPersonal : kMemberTimes;
        redraw = true;
      }
    }
    program_.formNumber = 0;
  }

 private:
  // ---- the browse loop -----------------------------------------------------

  bool refused(int k) const {
    if (k == 0 || k == kHelp || k == 8 || k == 9) return true;
    return screen_ != kOps && (k == kAdd || k == kDelete);
  }

  void drawScreen() {
    program_.formNumber = screen_;
    const uint8_t label = colourEntry(ctx_, kLabel);
    for (int row = 3; row <= 22; ++row) WRITEAT(ctx_, row, 34, label, std::string(46, ' '));
    // Below the pick list, where the Member Times screen has its list.
    for (int row = kListTop + kListHeight + 1; row <= 22; ++row)
      WRITEAT(ctx_, row, 1, label, std::string(33, ' '));
    LOADSCREEN(ctx_, "FLOG" + std::to_string(screen_) + ".OUT");
    LOADSCREEN(ctx_, "T" + std::to_string(screen_) + "00.OUT");
  }

  void writeFooter() {
    std::string text;
    if (screen_ == kOps)
      text = "F1/10=Quit  F3=Add  F4=Delete  F5=Revise  F6=Personal Screen  F7=Member Times";
    else if (screen_ == kPersonal)
      text = "F1/10=Quit  F5=Revise  F6=Ops Screen  F7=Member Times";
    else
      text = "F1/10=Quit  F5=Revise  F6=Ops Screen  F7=Personal Screen";
    writeRow(ctx_, 25, kFooter, text);
  }

  // The record at r, or a blank record for an empty list position.
  std::vector<uint8_t> recordAt(int32_t r) {
    std::vector<uint8_t> rec = readRecord(ctx_, crew_, std::max<int32_t>(1, r));
    if (emptyRecordByte(rec[0])) std::fill(rec.begin(), rec.end(), ' ');
    return rec;
  }

  // SHOWCREW: the highlighted crewmember's fields of the current screen.
  void SHOWCREW(int32_t r) {
    if (program_.formNumber < kOps || program_.formNumber > kMemberTimes) return;
    const std::vector<uint8_t> rec = recordAt(r);
    const RecordReader reader(rec);
    const std::string id = reader.text(crew::crew_field::id), name = reader.text(crew::crew_field::name);
    if (screen_ == kMemberTimes) {
      showIdAndName(id, name);
      std::vector<crew::MemberTimes> times;
      std::string note;
      if (!isBlank(id)) crew::readMemberTimes(ctx_.files, kMemberTimesFile, id, times, note);
      showTimes(times, 1);
      return;
    }
    loadForm(screen_, rec);
    COVER(ctx_);
    if (screen_ == kPersonal) showIdAndName(id, name);
  }

  void showIdAndName(const std::string& id, const std::string& name) {
    const uint8_t value = colourEntry(ctx_, kValue);
    if (screen_ == kPersonal) {
      WRITEAT(ctx_, 3, 40, value, " " + id + " ");
      WRITEAT(ctx_, 4, 40, value, " " + name + " ");
    } else {
      WRITEAT(ctx_, 15, 7, value, " " + id + " ");
      WRITEAT(ctx_, 15, 19, value, " " + name + " ");
    }
  }

  // The member-times records from `first` (1-based) on the six list rows.
  void showTimes(const std::vector<crew::MemberTimes>& times, int first) {
    for (int row = kFirstListRow; row <= kLastListRow; ++row)
      showTimesRow(times, first + row - kFirstListRow, row);
  }

  void showTimesRow(const std::vector<crew::MemberTimes>& times, int record, int row) {
    const uint8_t value = colourEntry(ctx_, kValue);
    WRITEAT(ctx_, row, 2, colourEntry(ctx_, kLabel), std::string(78, ' '));
    if (record < 1 || record > static_cast<int>(times.size())) return;
    const crew::MemberTimes& t = times[static_cast<size_t>(record - 1)];
    WRITEAT(ctx_, row, kTypeCol, value, padTo(t.type, 8));
    WRITEAT(ctx_, row, kDescriptionCol, value, padTo(t.description, 30));
    const std::array<const std::string*, 3> hours = {&t.instrument, &t.pic, &t.total};
    for (size_t i = 0; i < hours.size(); ++i)
      WRITEAT(ctx_, row, kHoursCols[i] - 1, value, " " + padTo(*hours[i], 8) + " ");
  }

  // ---- the detail forms ----------------------------------------------------

  void loadForm(int screen, const std::vector<uint8_t>& rec) {
    FieldTable& ft = ctx_.fields;
    ft.count = 0;
    const std::span<const FormField> form = formOf(screen);
    const std::span<const RecordField> fields = fieldsOf(screen);
    const RecordReader reader(rec);
    for (size_t i = 0; i < form.size(); ++i) {
      const int n = static_cast<int>(i) + 1;
      const FormField& f = form[i];
      ft.set(n, f.row, f.col, f.length, f.type, "&T" + std::to_string(screen) + twoDigits(n) + ".OUT");
      ft[n].value = reader.text(fields[i]);
    }
  }

  // The fields of the form into the record; the Ops screen's current-totals
  // date is never written.
  void storeForm(int screen, std::vector<uint8_t>& rec) {
    const FieldTable& ft = ctx_.fields;
    const std::span<const RecordField> fields = fieldsOf(screen);
    RecordWriter writer(rec);
    for (size_t i = 0; i < fields.size(); ++i) {
      const int n = static_cast<int>(i) + 1;
      if (screen == kOps && n == kCurrentTotalsField) continue;
      writer.text(fields[i], ft[n].value);
    }
  }

  // EDITCREW: the add (blank record) or revision of record current, screen
  // by screen from the one shown; true when it was saved. The record
  // gathers each screen's fields as the user leaves it with F1 or F3.
  bool EDITCREW(bool add, int32_t& current) {
    std::vector<uint8_t> rec(static_cast<size_t>(crew::kCrewRecordLength), ' ');
    if (!add) rec = recordAt(current);
    RecordWriter(rec).byte(crew::crew_field::revised, 0xFF);
    keptKey_ = RecordReader(rec).text(crew::crew_field::id);
    const std::string oldKey = keptKey_;
    if (!add && !idProblem(oldKey).empty()) {
      // A record whose ID would name a file outside the data folder.
      warnAndWait(ctx_, 24, "This CREWMEMBER ID cannot name a file of the data folder: revise it elsewhere.");
      return false;
    }

    // The member-times working copy: the crewmember's file as it is now.
    times_.clear();
    if (!add && !isBlank(oldKey)) {
      std::string note;
      crew::readMemberTimes(ctx_.files, kMemberTimesFile, oldKey, times_, note);
      if (!note.empty()) warnAndWait(ctx_, 24, note);
    }

    int screen = screen_;
    for (;;) {
      if (screen != screen_) {
        screen_ = screen;
        drawScreen();
      }
      int k;
      if (screen == kMemberTimes) {
        k = editTimes(rec);
        if (k == kQuit) {
          if (save(add, oldKey, rec, current)) return true;
          continue;
        }
        if (k == kPrevious) screen = kPersonal;
        if (k == kCancel) return false;
        continue;
      }
      k = editForm(screen, rec);
      if (k == kCancel) return false;
      if (screen == kOps && k == kQuit) {
        // What was typed stays for the form's next run.
        storeForm(kOps, rec);
        if (isBlank(ctx_.fields[1].value)) {
          warnAndWait(ctx_, 24, "Blank CREWMEMBER ID Entries Are Not Allowed");
          continue;
        }
        screen = kPersonal;
      } else if (screen == kPersonal && (k == kQuit || k == kPrevious)) {
        storeForm(kPersonal, rec);
        screen = k == kQuit ? kMemberTimes : kOps;
      }
    }
  }

  // Runs the Ops or Personal form over the record; answers the key that
  // ended it (1, 3 or 10).
  int editForm(int screen, const std::vector<uint8_t>& rec) {
    FieldTable& ft = ctx_.fields;
    loadForm(screen, rec);
    program_.formNumber = screen;
    if (screen == kPersonal) {
      const RecordReader reader(rec);
      showIdAndName(reader.text(crew::crew_field::id), reader.text(crew::crew_field::name));
      ft.instruction = padTo("F1=Continue     F3=Previous Screen     F10=Cancel/Quit", kScreenCols);
      ft.control = "0X0XXXXXX02";
    } else {
      ft.instruction = padTo("F1=Continue     F10=Cancel/Quit", kScreenCols);
      ft.control = "0XXXXXXXX02";
    }
    return TAVOINP(ctx_, 0);
  }

  // CHECKKEY and the file-name check of the ID field.
  bool checkField(int field) {
    const int screen = program_.formNumber;
    if (screen == kMemberRow) {
      if (field == 1) describeType(ctx_.fields[1].value, false);
      return true;
    }
    if (screen < kFirstKeyCheck || screen > kLastKeyCheck || field != 1) return true;
    Field& f = ctx_.fields[field];
    std::string problem = idProblem(f.value);
    if (problem.empty() && f.value != keptKey_ && INDEXFIND(ctx_, crew_, padTo(f.value, 3)) != 0)
      problem = "This CREWMEMBER ID Already Exists.  Press a key and enter Another.";
    if (problem.empty()) return true;
    writeRow(ctx_, 25, kWarning, problem);
    waitKey(ctx_);
    f.value = keptKey_;
    drawField(ctx_, ctx_.fields.style, f.row, f.col, f.value);
    writeRow(ctx_, 25, kFooter, ctx_.fields.instruction);
    return false;
  }

  // ---- the member times ----------------------------------------------------

  void installTypeLookup() {
    FormLookups& lk = ctx_.fields.lookups;
    lk.tableName = [this](int) { return types_.def.name; };
    // A blank type is nothing to look up: whether a row may stay without one
    // is the row's own rule (storeRow).
    lk.find = [this](Context&, int, const std::string& text) {
      LookupAnswer answer;
      answer.status = isBlank(text) || findType(text) != 0 ? 1 : 0;
      return answer;
    };
    lk.window = [this](Context&, int, std::string& code) { return chooseType(code); };
  }

  // The ATYPES record of an FAA type code, 0 when none.
  int32_t findType(const std::string& code) {
    if (types_.fileNumber == 0) return 0;
    const std::string key = padTo(code, static_cast<size_t>(types_.keyWidth()));
    const int32_t n = tableCount(ctx_, types_);
    for (int32_t r = 1; r <= n; ++r)
      if (types_.field(readRecord(ctx_, types_, r), types_.def.keyField) == key) return r;
    return 0;
  }

  // The aircraft types list of F2 on the type field.
  bool chooseType(std::string& code) {
    if (types_.fileNumber == 0) return false;
    const TableDef saved = types_.def;
    types_.def.sortHeading = "AIRCRAFT DESCRIPTION";
    types_.def.keyHeading = "FAA TYPE";
    types_.def.helpLine = padTo("F1/F10=End Help  F2/Return=Select FAA Type", kScreenCols);
    types_.def.options = "345789";
    int32_t current = std::max<int32_t>(1, findType(ctx_.fields[1].value));
    code = TABLEWIN(ctx_, types_, current);
    types_.def = saved;
    return !code.empty();
  }

  // SETDESC: after an aircraft type was chosen with F2, its description
  // goes into the row and onto the screen.
  void SETDESC(int field) {
    if (program_.formNumber == kMemberRow && field == 1) describeType(ctx_.fields[1].value, true);
  }

  // The row's description from the aircraft type; `always` also when the
  // type is the one the row had (a choice from the list).
  void describeType(const std::string& code, bool always) {
    if (!always && code == rowType_) return;
    const int32_t r = findType(code);
    if (r == 0) return;
    rowDescription_ = padTo(types_.field(readRecord(ctx_, types_, r), kTypeDescriptionField), 30);
    rowType_ = code;
    WRITEAT(ctx_, editRow_, kDescriptionCol, colourEntry(ctx_, kValue), rowDescription_);
  }

  // The Member Times screen of EDITCREW: the working copy's rows edited one
  // at a time. Answers 1 (save), 3 (back to the Personal screen) or 10.
  int editTimes(const std::vector<uint8_t>& rec) {
    const RecordReader reader(rec);
    showIdAndName(reader.text(crew::crew_field::id), reader.text(crew::crew_field::name));
    first_ = 1;
    editRow_ = kFirstListRow;
    FieldTable& ft = ctx_.fields;
    // A refused row stays in the form as typed.
    bool reload = true;
    for (;;) {
      const int record = first_ + editRow_ - kFirstListRow;
      if (reload) {
        showTimes(times_, first_);
        loadRow(record);
      }
      reload = true;
      program_.formNumber = kMemberRow;
      ft.instruction =
          padTo(std::string("\x18 \x19") + "  F1=Save  F2=Help  F3=Previous Screen  F4=Delete Aircraft" +
                    "  F10=Cancel/Quit",
                kScreenCols);
      ft.control = "0X02XXXXX0222";
      int current = 1;
      int k = formRun(ctx_, 0, current);
      for (;;) {
        if (k == kDelete || k == kCancel) break;
        if (k == 0) {
          k = kCancel;  // a form with no field to enter: nothing can be edited
          break;
        }
        // The row is stored only once every field of it is checked.
        const int failed = CHECKFIELDS(ctx_, 0);
        if (failed == 0) break;
        current = failed;
        k = formRun(ctx_, 0, current);
      }
      program_.formNumber = kMemberTimes;
      if (k == kCancel) return kCancel;
      if (k == kDelete) {
        deleteRow(record);
        // The edit row stays at most one row below the last record.
        while (first_ + editRow_ - kFirstListRow > static_cast<int>(times_.size()) + 1) {
          if (editRow_ > kFirstListRow)
            --editRow_;
          else
            --first_;
        }
        continue;
      }
      if (k == kUpExit) {
        if (!storeRow(record)) {
          reload = false;
          continue;
        }
        if (editRow_ > kFirstListRow) {
          --editRow_;
        } else if (first_ > 1) {
          --first_;
        } else {
          errorBeep(ctx_);
        }
        continue;
      }
      if (k == kDownExit) {
        if (!storeRow(record, true)) {
          reload = false;
          continue;
        }
        if (record > static_cast<int>(times_.size())) continue;  // nothing below a blank last row
        if (editRow_ < kLastListRow)
          ++editRow_;
        else
          ++first_;
        continue;
      }
      if (k == kQuit || k == kPrevious) {
        if (storeRow(record)) return k;
        reload = false;
      }
    }
  }

  // The form of one member-times row on the edit row.
  void loadRow(int record) {
    FieldTable& ft = ctx_.fields;
    ft.count = 0;
    crew::MemberTimes t;
    if (record <= static_cast<int>(times_.size())) t = times_[static_cast<size_t>(record - 1)];
    const std::array<std::string, 4> values = {t.type, t.instrument, t.pic, t.total};
    for (size_t i = 0; i < kMemberRowForm.size(); ++i) {
      const int n = static_cast<int>(i) + 1;
      const FormField& f = kMemberRowForm[i];
      ft.set(n, editRow_, f.col, f.length, f.type,
             "&T" + std::to_string(kMemberTimes) + twoDigits(n) + ".OUT");
      ft[n].value = padTo(values[i], static_cast<size_t>(f.length));
    }
    rowType_ = ft[1].value;
    rowDescription_ = padTo(t.description, 30);
    rowUnused_ = t.unused;
  }

  // Stores the edited row into the working copy. A row without an aircraft
  // type is refused ("Blank Entries Not Allowed") when it holds anything
  // else, is an existing record, or is left downwards; an untouched new row
  // after the last record is simply left.
  bool storeRow(int record, bool down = false) {
    const FieldTable& ft = ctx_.fields;
    const bool exists = record <= static_cast<int>(times_.size());
    if (isBlank(ft[1].value)) {
      const bool untouched = isBlank(ft[2].value) && isBlank(ft[3].value) && isBlank(ft[4].value);
      if (!exists && untouched && !down) return true;
      warnAndWait(ctx_, 24, "Blank Entries Not Allowed");
      return false;
    }
    crew::MemberTimes t{ft[1].value, ft[2].value, ft[3].value, ft[4].value, rowDescription_, rowUnused_};
    if (exists)
      times_[static_cast<size_t>(record - 1)] = t;
    else
      times_.push_back(t);
    return true;
  }

  // F4: removes the row's record from the working copy after a Y.
  void deleteRow(int record) {
    if (record > static_cast<int>(times_.size())) {
      errorBeep(ctx_);
      return;
    }
    const crew::MemberTimes& t = times_[static_cast<size_t>(record - 1)];
    const std::string question = "Confirm Delete of " + trimBlanks(t.description) + " (Y/N)";
    writeRow(ctx_, 25, kFooter, question);
    const char answer = INCHAR(ctx_, 25, std::min(kScreenCols, static_cast<int>(question.size()) + 2), "YN");
    if (answer == 'Y') times_.erase(times_.begin() + (record - 1));
  }

  // F1 on the Member Times screen: the key checked again under the table's
  // write lock (another workstation may have added it meanwhile), then the
  // member-times file and the record. Answers false when nothing was saved.
  bool save(bool add, const std::string& oldKey, std::vector<uint8_t>& rec, int32_t& current) {
    const std::string id = RecordReader(rec).text(crew::crew_field::id);
    bool taken = false;
    std::string error;
    {
      TableLockScope lock(ctx_, crew_);
      taken = (add || id != oldKey) && INDEXFIND(ctx_, crew_, id) != 0;
      if (!taken && crew::writeMemberTimes(id, times_, error))
        current = add ? insertRecord(ctx_, crew_, rec) : reviseRecord(ctx_, crew_, current, oldKey, rec);
    }
    // The messages wait for a key: only once the lock is given back.
    if (taken) {
      warnAndWait(ctx_, 25, "This CREWMEMBER ID Already Exists.  Press a key and enter Another.");
      return false;
    }
    if (!error.empty()) {
      warnAndWait(ctx_, 24, "Member times not saved: " + error);
      return false;
    }
    return true;
  }

  static constexpr int kMemberTimesFile = 36;

  Context& ctx_;
  CrewProgram& program_;
  ScreenGuard guard_;
  TableSlot& crew_;
  TableSlot& types_;
  const TableDef savedDef_;
  const std::function<void(Context&, TableSlot&, int, int32_t)> savedPickKey_;
  int screen_ = kOps;
  std::string keptKey_;  // the ID the record had when its edit began

  // The member-times working copy and the row being edited.
  std::vector<crew::MemberTimes> times_;
  int first_ = 1;                // the record on the first list row
  int editRow_ = kFirstListRow;  // the screen row of the edited record
  std::string rowType_, rowDescription_, rowUnused_;
};

}  // namespace

void CREWINFO(Context& ctx, CrewProgram& program) {
  CrewInfo screen(ctx, program);
  screen.run();
}

}  // namespace tavo
