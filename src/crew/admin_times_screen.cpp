/*
 * Shows a month of administrative hours as a 42-day grid beside a crewmember pick list, and lets
 * the user edit and save the times or change the month. The run loop redraws the month, shows the
 * current crewmember and acts on the key that ends the list. A hook fills the grid as the
 * highlight moves, and the form number decides whether that hook may draw. drawMonth must come
 * first, since it sets the grid's first day, the entry fields and the saved hint row that the
 * other steps use.
 */
#include "crew/admin_times_screen.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "browse/table_window.h"
#include "common/dates.h"
#include "common/numbers.h"
#include "crew/admin_times.h"
#include "crew/crew_record.h"
#include "crew/crew_shell.h"
#include "crew/screen_rows.h"
#include "platform/text.h"
#include "tables/record_file.h"
#include "tables/table.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/forms.h"
#include "toolkit/getkey.h"
#include "toolkit/help.h"
#include "toolkit/screen_guard.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

using crew::warnAndWait;
using crew::writeRow;

namespace adm = crew::adm_layout;

// Screen numbers, as the hooks test them.
constexpr int kGridScreen = 42, kMonthScreen = 41;

// Colour scheme entries.
constexpr int kFooter = 1, kWarning = 3, kHighlight = 6, kLabel = 10, kGrid = 16, kValue = 17;

// One file number serves each crewmember in turn: OPENADM closes it before opening the next file.
constexpr int kAdminFile = 1;
constexpr int kCells = adm::kBlockDays;

// The pick list of this screen: rows 3-9 above the grid, ID and name.
constexpr int kListTop = 3, kListLeft = 26, kListHeight = 7, kListFields = 2;

constexpr int kFirstGridRow = 16;

// Cells count from 1, seven to a row: cell 1 is at row 16, column 15, cell 8 starts row 17, and
// cell 42 is at row 21, column 69.
int cellRow(int k) {
  return kFirstGridRow + (k - 1) / 7;
}
int cellCol(int k) {
  return 15 + 9 * ((k - 1) % 7);
}

// "MM/YY": the month right-aligned in two characters, the year's last two
// digits.
std::string monthText(int year, int month) {
  // The remainder lets callers pass a four-digit or a two-digit year: 2007 and 7 with month 3 both
  // give " 3/07".
  const int yy = year % 100;
  return twoChars(month) + "/" + (yy < 10 ? "0" : "") + std::to_string(yy);
}

// Borrows the program's crew table slot for as long as it lives: the constructor changes the
// slot's list layout and pick hook, the destructor puts both back. Copying is disabled because the
// hooks hold a pointer to this one object.
class AdminTimes {
 public:
  AdminTimes(Context& ctx, CrewProgram& program)
      : ctx_(ctx),
        program_(program),
        guard_(ctx, program),
        crew_(program.tableSlots[crew_tables::kCrewSlot]),
        savedDef_(crew_.def),
        savedPickKey_(crew_.hooks.pickKey) {
    guard_.closeOnExit(kAdminFile);
    TableDef& d = crew_.def;
    d.listTop = kListTop;
    d.listLeft = kListLeft;
    d.listHeight = kListHeight;
    d.listFields = kListFields;
    // Captures this object, so the slot must not keep the hook after the object is gone; the
    // destructor sees to that.
    crew_.hooks.pickKey = [this](Context&, TableSlot&, int, int32_t record) { showCrewmember(record); };
    ctx_.fields.hooks.type9 = [this](Context&, int, std::string& text, float& number) {
      return checkMonth(text, number);
    };
  }
  // The body runs before the members are destroyed, so the slot is restored while the saved copies
  // and the guard still exist.
  ~AdminTimes() {
    crew_.def = savedDef_;
    crew_.hooks.pickKey = savedPickKey_;
  }
  AdminTimes(const AdminTimes&) = delete;
  AdminTimes& operator=(const AdminTimes&) = delete;

  void run() {
    CLEARSCREEN(ctx_);
    LOADSCREEN(ctx_, "cadmin1.out");
    if (tableCount(ctx_, crew_) == 0) {
      warnAndWait(ctx_, 24, "Warning NO CREWMEMBERS exist in TAVO!  Enter CREW in Crew Information First!");
      return;
    }
    const CalendarDate today = ctx_.clock.today();
    // The files hold no day before 1 January 1987, so an earlier clock date would open on a month
    // that cannot be stored.
    if (today.year < 1987) {
      warnAndWait(
          ctx_, 24,
          "You may not ACCESS Admin times...Your Computer Date is incorrect as " + systemDateText(today));
      return;
    }
    year_ = today.year;
    month_ = today.month;

    int32_t current = 1;
    for (;;) {
      drawMonth();
      writeRow(ctx_, 25, kFooter,
               std::string("\x18\x19") + " Move Highlight to crewmember and press ENTER.  F3=Date  F10=Quit");
      // Must be set before showCrewmember, which returns at once under another form number;
      // enterMonth leaves its own number behind.
      program_.formNumber = kGridScreen;
      showCrewmember(current);
      std::string key;
      const int k = PICKLIST(ctx_, crew_, key, current);
      if (k == 10) break;
      if (k == 3) {
        if (!enterMonth()) break;
        continue;
      }
      // An unexpected key, or Enter without a crewmember, only beeps; the loop then redraws the
      // whole screen.
      if (k != 0 || isBlank(key)) {
        errorBeep(ctx_);
        continue;
      }
      if (!editTimes(current)) break;
    }
    program_.formNumber = 0;
  }

 private:
  // ---- the month grid ------------------------------------------------------

  void drawMonth() {
    LOADSCREEN(ctx_, "cadmin2.out");
    const uint8_t label = colourEntry(ctx_, kLabel), value = colourEntry(ctx_, kValue),
                  grid = colourEntry(ctx_, kGrid);
    // The list's place above the grid.
    for (int row = 2; row <= 10; ++row) WRITEAT(ctx_, row, 2, label, std::string(78, ' '));
    WRITEAT(ctx_, 14, 2, value, std::string(78, ' '));
    const std::string title = MONSTR(month_) + " " + std::to_string(year_);
    const int col = static_cast<int>(roundEven((kScreenCols - static_cast<double>(title.size())) / 2));
    WRITEAT(ctx_, 14, col, value, title);
    WRITEAT(ctx_, 12, 44, label, std::string(7, ' '));  // the month field's marks, after an F3
    WRITEAT(ctx_, 12, 45, value, monthText(year_, month_));

    // The fields, the day numbers and the file block all count from this day. January 1987 begins
    // on a Thursday, day 2559, so its grid starts on Sunday, day 2555.
    gridStart_ = crew::gridStartDay(year_, month_);
    for (int week = 0; week < 6; ++week) {
      const CalendarDate sunday = JUL2DAT(gridStart_ + 7 * week);
      // Each row is named after the month of its Sunday, so the first row may show the month
      // before the one in the title.
      WRITEAT(ctx_, kFirstGridRow + week, 7, grid, MONSTR(sunday.month).substr(0, 3));
      for (int weekday = 0; weekday < 7; ++weekday) {
        const CalendarDate d = JUL2DAT(gridStart_ + 7 * week + weekday);
        WRITEAT(ctx_, kFirstGridRow + week, 12 + 9 * weekday, grid, twoChars(d.day));
      }
    }
    setUpCells();
    // Taken after the screen is loaded and before openAndRead can write a problem over row 22, so
    // the original text can be put back.
    hint_ = SavedCells(ctx_.screen, 22, 2, 22, 79);
  }

  // The 42 entry fields; the days before the files' first day have none.
  void setUpCells() {
    FieldTable& ft = ctx_.fields;
    ft.count = 0;
    for (int k = 1; k <= kCells; ++k) {
      ft.set(k, cellRow(k), cellCol(k), adm::kCellWidth, 5);
      // An empty value marks a day without a cell, and showCells skips it. In January 1987 this
      // clears cells 1 to 4 (days 2555 to 2558); cell 5 is the first real day.
      if (gridStart_ + k - 1 < adm::kBaseDay) ft[k].value.clear();
    }
  }

  // The display hook: the highlighted crewmember's name and month.
  void showCrewmember(int32_t r) {
    // The hook stays installed during the month entry too; this test keeps it from drawing over
    // that form.
    if (program_.formNumber != kGridScreen) return;
    std::vector<uint8_t> rec = readRecord(ctx_, crew_, std::max<int32_t>(1, r));
    if (emptyRecordByte(rec[0])) return;
    const RecordReader reader(rec);
    const std::string id = reader.text(crew::crew_field::id);
    if (isBlank(id)) return;
    WRITEAT(ctx_, 11, 50, colourEntry(ctx_, kHighlight), reader.text(crew::crew_field::name));
    openAndRead(id, true);
    showCells();
  }

  // OPENADM and READADM of the crewmember; with announce, "NEW FILE" for a
  // file made now, and why a file cannot be used on row 22.
  void openAndRead(const std::string& id, bool announce) {
    // Opening creates a missing file, so merely moving the highlight to a crewmember can make one.
    adm_ = crew::OPENADM(ctx_.files, kAdminFile, id, ctx_.config.networkMode == "N");
    // For a file that is damaged or could not be opened READADM returns blanks, so the previous
    // crewmember's times never stay in cells_.
    cells_ = crew::READADM(ctx_.files, adm_, gridStart_);
    if (!announce) return;
    const uint8_t label = colourEntry(ctx_, kLabel);
    WRITEAT(ctx_, 13, 40, label, adm_.created ? "NEW FILE" : "        ");
    if (adm_.problem.empty())
      hint_.restore(ctx_.screen);
    else
      WRITEAT(ctx_, 22, 3, colourEntry(ctx_, kWarning), padTo(adm_.problem, 76));
  }

  void showCells() {
    FieldTable& ft = ctx_.fields;
    for (int k = 1; k <= kCells; ++k) {
      if (ft[k].value.empty()) continue;  // before the files' first day
      // READADM's cells are five characters wide even when blank, so a real day never turns into
      // the empty marker.
      ft[k].value = cells_[static_cast<size_t>(k - 1)];
    }
    COVER(ctx_);
  }

  // Enter on a crewmember: the times form over the grid. False when the
  // user leaves the screen (F10).
  bool editTimes(int32_t current) {
    std::vector<uint8_t> rec = readRecord(ctx_, crew_, current);
    const RecordReader reader(rec);
    WRITEAT(ctx_, 11, 50, colourEntry(ctx_, kHighlight), reader.text(crew::crew_field::name));
    // Reads the file again instead of using the cells already shown, so editing starts from what
    // another workstation may have saved meanwhile.
    openAndRead(reader.text(crew::crew_field::id), true);
    // Returning true goes back to the list: one crewmember's unusable file does not end the
    // screen.
    if (!adm_.problem.empty() || !adm_.opened) {
      warnAndWait(ctx_, 24, padTo(adm_.problem, kScreenCols));
      return true;
    }
    showCells();
    LOADSCREEN(ctx_, "cadmin3.out");
    FieldTable& ft = ctx_.fields;
    ft.instruction = padTo(" Enter Times for each day.   F1=Save  F9=Browse  F10=Quit", kScreenCols);
    ft.control = "0XXXXXXX022";
    const int k = TAVOINP(ctx_, 0);
    if (k == 10) return false;
    if (k != 1) return true;  // F9: back to the list without writing

    std::array<std::string, kCells> cells;
    // Days without a cell become five blanks here, and WRITEADM does not report blank cells as not
    // stored.
    for (int i = 1; i <= kCells; ++i) cells[static_cast<size_t>(i - 1)] = padTo(ft[i].value, adm::kCellWidth);
    const crew::AdminWrite written = crew::WRITEADM(ctx_.files, adm_, gridStart_, cells);
    if (!written.written) {
      warnAndWait(ctx_, 24, padTo("Not saved: " + written.problem, kScreenCols));
    } else if (!written.notStored.empty()) {
      // With the header's base of 2559 only the base day can get here: its cell keeps 4 bytes
      // after the header, so "9:30" fits and "10:30" does not.
      warnAndWait(ctx_, 24, "The time of 1 January 1987 may have 4 characters at most: it was not kept.");
    }
    const uint8_t label = colourEntry(ctx_, kLabel);
    for (int row = kFirstGridRow; row <= kFirstGridRow + 5; ++row)
      WRITEAT(ctx_, row, 2, label, std::string(78, ' '));
    WRITEAT(ctx_, 11, 49, label, std::string(10, ' '));
    WRITEAT(ctx_, 12, 45, label, std::string(30, ' '));
    return true;
  }

  // ---- the month entry -----------------------------------------------------

  // F3: the month typed as MM/YY. False when the user leaves the screen.
  bool enterMonth() {
    LOADSCREEN(ctx_, "cadmin4.out");
    program_.formNumber = kMonthScreen;
    FieldTable& ft = ctx_.fields;
    for (;;) {
      ft.count = 0;
      // Entry type 9 sends the typed text through checkMonth, which leaves the month as YYMM in
      // the field's number.
      ft.set(1, 12, 45, 5, 9);
      ft[1].value = monthText(year_, month_);
      ft.instruction =
          padTo(" Enter month in the form MM/YY and press ENTER.  Press F10 to Quit", kScreenCols);
      ft.control = "0XXXXXXXX2";
      const int k = TAVOINP(ctx_, 0);
      if (k == 10) return false;
      // "03/07" arrives as 703: 703 / 100 is year 7, which fullYear expands, and 703 % 100 is
      // month 3.
      const int yymm = static_cast<int>(ft[1].number);
      const int year = fullYear(yymm / 100), month = yymm % 100;
      const std::string problem = crew::adminMonthProblem(year, month);
      // Month 0 needs its own test, because in later years it passes adminMonthProblem: 200700 is
      // not below 198701.
      if (!problem.empty() || month < 1) {
        writeRow(ctx_, 24, kWarning, problem);
        errorBeep(ctx_);
        continue;
      }
      // Changed only once the entry is accepted, so after a refusal the field is offered again
      // with the month still in use.
      year_ = year;
      month_ = month;
      writeRow(ctx_, 24, kLabel, "");
      return true;
    }
  }

  // The month field's check (entry type 9): MM/YY, its value YYMM.
  bool checkMonth(std::string& text, float& number) {
    const MonthEntry m = MMYYSTR(trimBlanks(text));
    if (m.status < 0) {
      showEntryMessage(ctx_.screen, ctx_.console, colourEntry(ctx_, kWarning), m.message);
      return false;
    }
    number = m.monthNumber;
    const int yymm = static_cast<int>(number);
    // Rewrites the entry in the form the screen uses: 703 becomes " 3/07".
    text = monthText(yymm / 100, yymm % 100);
    return true;
  }

  Context& ctx_;
  CrewProgram& program_;
  ScreenGuard guard_;
  TableSlot& crew_;
  // Members are initialised in the order declared here, so crew_ must stay above the two copies
  // taken from it.
  const TableDef savedDef_;
  const std::function<void(Context&, TableSlot&, int, int32_t)> savedPickKey_;
  int year_ = 1987, month_ = 1;  // the month in use
  int32_t gridStart_ = 0;        // day number of the grid's first Sunday
  crew::AdminFile adm_;
  std::array<std::string, kCells> cells_{};
  SavedCells hint_{TextScreen{}, 22, 2, 22, 79};  // row 22 as the grid screen has it
};

}  // namespace

// The screen object lives only for this call, so its destructor gives the crew table back however
// run ends.
void CREWADM(Context& ctx, CrewProgram& program) {
  AdminTimes screen(ctx, program);
  screen.run();
}

}  // namespace tavo
