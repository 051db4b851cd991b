#include "crew/report_selection_screen.h"

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "browse/table_window.h"
#include "common/file_table.h"
#include "common/report_file.h"
#include "common/sort.h"
#include "crew/crew_report.h"
#include "crew/crew_shell.h"
#include "reports/crew_review.h"
#include "tables/table.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/forms.h"
#include "toolkit/help.h"
#include "toolkit/memwind.h"
#include "toolkit/screen_guard.h"
#include "toolkit/startup.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

using crew::CrewReportKind;
using crew::CrewSelection;

// Colour scheme entries.
constexpr int kFooter = 1, kLabel = 2, kMessage = 10, kTitle = 11, kFrame = 16, kValue = 17;
constexpr int kStatusText = 9;
constexpr int kWarning = 3;
// The selected-entries box: blue on light grey (entry 1 with MONO).
constexpr uint8_t kSelectedAttr = 113;
// The aircraft window's title: bright white on black.
constexpr uint8_t kAircraftTitleAttr = 15;

// The status window's progress rows and columns.
constexpr int kStatusFirstRow = 8, kStatusLastRow = 17, kStatusCol = 10, kStatusWidth = 62;

// Where the report work file is written before the review.
constexpr char kReportFile[] = "TEMP.CRP";
constexpr char kReportBuffer[] = "TEMP.BRP";

void writeRow(Context& ctx, int row, int entry, std::string_view text) {
  WRITEAT(ctx, row, 1, colourEntry(ctx, entry), padTo(text, kScreenCols));
}

int screenNumber(CrewReportKind kind) {
  return 118 + static_cast<int>(kind);  // 121 crewmember data ... 126 recent flight experience
}

// The title frame every selection screen starts from.
void drawTitleFrame(Context& ctx, std::string_view title) {
  CLEARSCREEN(ctx);
  BOXDOUBLE(ctx, 1, 1, 23, 80, colourEntry(ctx, kFrame));
  WRITEAT(ctx, 1, 4, colourEntry(ctx, kTitle), " Crewmember Logbook ");
  const std::string text = std::string(title) + " Report";
  WRITEAT(ctx, 1, 76 - static_cast<int>(text.size()), colourEntry(ctx, kTitle), " " + text + " ");
}

// A message on row 24 until a key is pressed; row 24 is put back after.
void refuseWithMessage(Context& ctx, std::string_view text) {
  ERRORBEEP(ctx);
  ROWSAVE(ctx, 24);
  writeRow(ctx, 24, kMessage, "");
  WRITEAT(ctx, 24, 1, colourEntry(ctx, kMessage), text);
  ANYKEYPROMPT(ctx);
  ROWRESTORE(ctx);
}

// A table's pick list placed for one selection screen: the slot's list
// geometry is the screen's while the object lives.
class PlacedPickList {
 public:
  PlacedPickList(TableSlot& slot, int top, int left)
      : slot_(slot), savedDef_(slot.def), savedPickKey_(slot.hooks.pickKey) {
    slot_.def.listTop = top;
    slot_.def.listLeft = left;
    slot_.def.listHeight = 10;
    slot_.def.listFields = 2;
    slot_.hooks.pickKey = nullptr;
  }
  ~PlacedPickList() {
    slot_.def = savedDef_;
    slot_.hooks.pickKey = savedPickKey_;
  }
  PlacedPickList(const PlacedPickList&) = delete;
  PlacedPickList& operator=(const PlacedPickList&) = delete;

 private:
  TableSlot& slot_;
  const TableDef savedDef_;
  const std::function<void(Context&, TableSlot&, int, int32_t)> savedPickKey_;
};

// What the crew and the aircraft screen differ in.
struct ChoiceScreen {
  int slot;                  // the table slot picked from
  int listTop, listLeft;     // the pick list
  int boxTop, boxLeft;       // the selected-entries box: 10 rows of entryWidth
  int entryWidth;            // characters of a list entry
  size_t maxEntries;         // entries the list takes
  size_t keyWidth;           // the ID at the start of an entry
  const char* emptyMessage;  // F1 with nothing selected
  const char* removeTitle;   // the removal window
  std::string removeHelp;    // its bottom line
  std::string (*entry)(const std::string& record);
  bool previousAllowed;  // F5 ends the screen
};

// The key loop the crew and the aircraft screen share: entries added with
// F2 or Enter, taken out with F4; answers the key that ended the screen.
int chooseEntries(Context& ctx, CrewProgram& program, const ChoiceScreen& cs,
                  std::vector<std::string>& list) {
  TableSlot& slot = program.tableSlots[cs.slot];
  PlacedPickList placed(slot, cs.listTop, cs.listLeft);
  const uint8_t boxAttr = ctx.config.hasSwitch("MONO") ? colourEntry(ctx, kFooter) : kSelectedAttr;
  int32_t current = 1;
  for (;;) {
    BOXDOUBLE(ctx, cs.boxTop, cs.boxLeft, cs.boxTop + 11, cs.boxLeft + cs.entryWidth + 1, boxAttr);
    for (int i = 1; i <= 10; ++i) {
      const std::string text = static_cast<size_t>(i) <= list.size() ? list[static_cast<size_t>(i - 1)] : "";
      WRITEAT(ctx, cs.boxTop + i, cs.boxLeft + 1, boxAttr, padTo(text, static_cast<size_t>(cs.entryWidth)));
    }
    std::string key;
    int k = PICKLIST(ctx, slot, key, current);
    if (k == 0) k = 2;  // Enter selects, as F2 does
    if ((k >= 6 && k <= 9) || (k == 5 && !cs.previousAllowed)) {
      ERRORBEEP(ctx);
      continue;
    }
    if (k == 1 && list.empty()) {
      refuseWithMessage(ctx, cs.emptyMessage);
      continue;
    }
    if (k == 2) {
      // The record highlighted: no empty line, no entry twice, no more than
      // the list takes.
      const std::string id = padTo(key, cs.keyWidth);
      bool listed = false;
      for (const std::string& e : list) listed = listed || e.compare(0, cs.keyWidth, id) == 0;
      if (trimBlanks(key).empty() || listed || list.size() >= cs.maxEntries) {
        ERRORBEEP(ctx);
        continue;
      }
      const std::vector<uint8_t> rec = readRecord(ctx, slot, current);
      list.push_back(cs.entry(std::string(rec.begin(), rec.end())));
      continue;
    }
    if (k == 4) {
      if (list.empty()) {
        ERRORBEEP(ctx);
        continue;
      }
      ListTable lists(true);
      for (size_t i = 0; i < list.size(); ++i) lists.at(0, static_cast<int>(i + 1)) = list[i];
      lists.control[0] = "13456789><TLTR";
      std::string help = cs.removeHelp;
      int outKey = 0, outEntry = 0;
      MEMWIND(ctx, lists, cs.boxTop, cs.boxLeft, 10, cs.entryWidth, static_cast<int>(list.size()),
              cs.removeTitle, help, outKey, outEntry, 0, 0, 1);
      if ((outKey == key::kEnter || outKey == key::kF2) && outEntry >= 1 &&
          static_cast<size_t>(outEntry) <= list.size())
        list.erase(list.begin() + (outEntry - 1));
      continue;
    }
    return k;  // F1 with entries, F3, F5, F10
  }
}

std::string joinFooter(std::initializer_list<const char*> items, int gap) {
  std::string text;
  for (const char* item : items) {
    if (!text.empty()) text += std::string(static_cast<size_t>(gap), ' ');
    text += item;
  }
  return text;
}

// ---- the report run ------------------------------------------------------------

crew::CrewReportSettings reportSettings(const Context& ctx) {
  crew::CrewReportSettings settings;
  settings.european = ctx.config.dateStyle == "E";
  settings.shared = ctx.config.networkMode == "N";
  settings.sextract = ctx.config.hasSwitch("SEXTRACT");
  settings.pageEject = ctx.config.printerCodes[0];
  settings.compressed = ctx.config.printerCodes[1];
  settings.normal = ctx.config.printerCodes[2];
  settings.today = ctx.clock.today();
  return settings;
}

// A work file of the run held by another workstation's run: the lock
// conflict, as opposed to a file this user may not open at all.
bool inUseElsewhere(const FileError& e) {
  return e.code == file_error::kPermissionDenied && e.sysErrno != EACCES && e.sysErrno != EPERM &&
         e.sysErrno != EROFS;
}

// One run of the report over the selection: the status window, the
// extraction and the report, TEMP.CRP, the review. False when nothing was
// found (or the work files were in use), so that no report was shown.
bool runReport(Context& ctx, CrewProgram& program, CrewReportKind kind, const CrewSelection& selection) {
  crew::CrewReportResult result;
  {
    ReportStatusWindow status(ctx, program);
    PLEASEWAIT(ctx);
    ContextPromptIo io(ctx);
    SortContext sort{ctx.files, ctx.files.workBuffer(), io};
    try {
      result = crew::runCrewReport(sort, kind, selection, reportSettings(ctx), status);
    } catch (const FileError& e) {
      if (!inUseElsewhere(e)) throw;
      writeRow(ctx, 24, kWarning, "This Program or File is in use elsewhere...Try Again Later");
      ERRORBEEP(ctx);
      ANYKEYPROMPT(ctx);
      writeRow(ctx, 24, kMessage, "");
      return false;
    }
    if (!result.found) {
      writeRow(ctx, 24, kMessage, "");
      WRITEAT(ctx, 24, 1, colourEntry(ctx, kMessage), crew::kNothingFound);
      ERRORBEEP(ctx);
      ANYKEYPROMPT(ctx);
      return false;
    }
    ContextPromptIo saveIo(ctx);
    OpenContext oc{ctx.files, ctx.config, saveIo};
    saveReportFile(oc, crew::crew_file_no::kReportWork, kReportFile, result.report);
  }
  CrewReviewRequest review;
  review.reportFile = kReportFile;
  review.bufferFile = kReportBuffer;
  review.width = crew::reportWidth(kind);
  reviewCrewReport(ctx, review);
  return true;
}

// The logbook, time-in-aircraft and duty time reports: dates, crew,
// aircraft, run, and back to the dates.
void runWithDatesAndAircraft(Context& ctx, CrewProgram& program, CrewReportKind kind,
                             CrewSelection& selection) {
  const std::string title = crew::reportTitle(kind);
  enum class Step { Dates, Crew, Aircraft } step = Step::Dates;
  for (;;) {
    program.formNumber = screenNumber(kind);
    switch (step) {
      case Step::Dates:
        if (DATERANGE(ctx, program, selection, title) == pick_result::kQuit) return;
        step = Step::Crew;
        break;
      case Step::Crew: {
        const int r = CREWPICK(ctx, program, selection, title, 1);
        if (r == pick_result::kQuit) return;
        step = r == pick_result::kPrevious ? Step::Dates : Step::Aircraft;
        break;
      }
      case Step::Aircraft: {
        const int r = ACFTPICK(ctx, program, selection, title);
        if (r == pick_result::kQuit) return;
        if (r == pick_result::kPrevious) {
          step = Step::Crew;
          break;
        }
        selection.allAircraft = r == pick_result::kAll;
        runReport(ctx, program, kind, selection);
        step = Step::Dates;
        break;
      }
    }
  }
}

// The crewmember data, insurance and recent flight experience reports: the
// crew screen, the run over every aircraft's log.
void runWithCrewOnly(Context& ctx, CrewProgram& program, CrewReportKind kind, CrewSelection& selection) {
  const std::string title = crew::reportTitle(kind);
  for (;;) {
    program.formNumber = screenNumber(kind);
    if (CREWPICK(ctx, program, selection, title, 0) == pick_result::kQuit) return;
    selection.allAircraft = true;
    runReport(ctx, program, kind, selection);
    if (kind == CrewReportKind::CrewData) return;
  }
}

}  // namespace

// ---- the selection screens -----------------------------------------------------

int CREWPICK(Context& ctx, CrewProgram& program, CrewSelection& selection, std::string_view title, int mode) {
  drawTitleFrame(ctx, title);
  LOADSCREEN(ctx, "cselect1.out");
  std::string footer;
  if (mode == 0) {
    footer = joinFooter({"F1=Report", "F2/ENTER=Select", "F3 Select ALL/Report", "F4=Remove", "F10=Quit"}, 3);
  } else if (mode == 1) {
    footer = joinFooter(
        {"F1=Continue", "F2/ENTER=Select", "F3 Select ALL/Cont", "F4=Remove", "F5=Prev", "F10=Quit"}, 2);
  } else {
    footer = joinFooter({"F1=Continue", "F2/ENTER=Select", "F3 Select ALL/Cont", "F4=Remove", "F10=Quit"}, 3);
  }
  writeRow(ctx, 25, kFooter, footer);
  if (mode == 1) {
    const std::string starting = "Search Starting Date:", ending = "Search Ending Date:";
    WRITEAT(ctx, 2, 6, colourEntry(ctx, kLabel), starting);
    WRITEAT(ctx, 2, 6 + static_cast<int>(starting.size()) + 2, colourEntry(ctx, kValue), selection.startText);
    WRITEAT(ctx, 2, 63 - static_cast<int>(ending.size()), colourEntry(ctx, kLabel), ending);
    WRITEAT(ctx, 2, 73 - static_cast<int>(selection.endText.size()), colourEntry(ctx, kValue),
            selection.endText);
  }
  const ChoiceScreen cs{
      .slot = crew_tables::kCrewSlot,
      .listTop = 11,
      .listLeft = 7,
      .boxTop = 10,
      .boxLeft = 43,
      .entryWidth = 29,
      .maxEntries = crew::kMaxCrewList,
      .keyWidth = 3,
      .emptyMessage = "YOU MUST SELECT CREWMEMBERS FIRST!",
      .removeTitle = "Select Member to Remove",
      .removeHelp = std::string("\x18\x19") + " Highlight Item to Remove:  F2/ENTER=Select  F10=Exit Window",
      .entry = crew::crewListEntry,
      .previousAllowed = mode == 1,
  };
  const int result = chooseEntries(ctx, program, cs, selection.crew);
  selection.allCrew = result == pick_result::kAll;
  return result;
}

int ACFTPICK(Context& ctx, CrewProgram& program, CrewSelection& selection, std::string_view) {
  // The crew list's search line is no help on this screen.
  writeRow(ctx, 24, kMessage, "");
  DRAWBOX(ctx, box::kSaveDraw, {4, 10, 20, 70},
          {.fill = box::kFillExplode,
           .attr = colourEntry(ctx, kFrame),
           .frame = box::kFrameSingle,
           .titleCol = 27,
           .titleAttr = kAircraftTitleAttr,
           .title = "Select Aircraft for Reporting"});
  LOADSCREEN(ctx, "cselect2.out");
  writeRow(
      ctx, 25, kFooter,
      joinFooter({"F1=Report", "F2/ENTER=Select", "F3=Report ALL", "F4=Remove", "F5=Prev", "F10=Quit"}, 3));
  const ChoiceScreen cs{
      .slot = crew_tables::kAircraftSlot,
      .listTop = 9,
      .listLeft = 13,
      .boxTop = 8,
      .boxLeft = 43,
      .entryWidth = 24,
      .maxEntries = crew::kMaxAircraftList,
      .keyWidth = 8,
      .emptyMessage = "YOU MUST SELECT AIRCRAFT FIRST!",
      .removeTitle = "Select A/C to Remove",
      .removeHelp = std::string("\x18\x19") + " Highlight Item to Remove:  F2/ENTER=Select   F10=Exit Window",
      .entry = crew::aircraftListEntry,
      .previousAllowed = true,
  };
  const int result = chooseEntries(ctx, program, cs, selection.aircraft);
  DRAWBOX(ctx, box::kRestore);
  return result;
}

int DATERANGE(Context& ctx, CrewProgram&, CrewSelection& selection, std::string_view title) {
  drawTitleFrame(ctx, title);
  LOADSCREEN(ctx, "cselect3.out");
  FieldTable& ft = ctx.fields;
  ft.count = 0;
  ft.set(1, 14, 52, 8, field_type::kDate);
  ft.set(2, 15, 52, 8, field_type::kDate);
  ft[1].value = padTo(selection.startText, 8);
  ft[1].number = static_cast<float>(selection.startDate);
  ft[2].value = padTo(selection.endText, 8);
  ft[2].number = static_cast<float>(selection.endDate);
  ft.instruction = "F1=Continue  F2=Help  F10=Quit";
  ft.control = "00XXXXXXX22";
  int k = 0;
  for (;;) {
    k = TAVOINP(ctx, 0);
    if (k == pick_result::kQuit) return k;
    if (!trimBlanks(ft[1].value).empty() && !trimBlanks(ft[2].value).empty()) break;
    ERRORBEEP(ctx);
  }
  selection.startText = ft[1].value;
  selection.endText = ft[2].value;
  selection.startDate = static_cast<int32_t>(ft[1].number);
  selection.endDate = static_cast<int32_t>(ft[2].number);
  return k;
}

// ---- the status window ---------------------------------------------------------

ReportStatusWindow::ReportStatusWindow(Context& ctx, CrewProgram& program) : ctx_(ctx), program_(program) {
  const uint8_t attr = colourEntry(ctx_, kFooter);
  DRAWBOX(ctx_, box::kSaveDraw, {7, 9, 18, 72},
          {.fill = box::kFillExplode,
           .attr = attr,
           .frame = box::kFrameSingle,
           .titleCol = 35,
           .titleAttr = attr,
           .title = "Report Status"});
  for (int row = kStatusFirstRow; row <= kStatusLastRow; ++row)
    WRITEAT(ctx_, row, kStatusCol, attr, std::string(kStatusWidth, ' '));
  CURSOROFF(ctx_);
}

ReportStatusWindow::~ReportStatusWindow() {
  close();
}

void ReportStatusWindow::line(std::string_view text) {
  int& row = program_.statusLineRow;
  row = row == 0 ? kStatusFirstRow : row + 1;
  if (row > kStatusLastRow) {
    row = kStatusLastRow;
    SCROLLWIN(ctx_, 1, kStatusFirstRow, kStatusCol, kStatusLastRow, kStatusCol + kStatusWidth - 1,
              colourEntry(ctx_, kFooter));
  }
  WRITEAT(ctx_, row, kStatusCol, colourEntry(ctx_, kStatusText), padTo(text, kStatusWidth));
  // The line shows while the run goes on, before any key is read.
  ctx_.console.present(ctx_.screen);
}

void ReportStatusWindow::close() {
  if (!open_) return;
  open_ = false;
  DRAWBOX(ctx_, box::kRestore);
  CURSORON(ctx_);
}

// ---- the menu item ---------------------------------------------------------------

void CREWREPORT(Context& ctx, CrewProgram& program, CrewReportKind kind) {
  ScreenGuard guard(ctx, program);
  CrewSelection selection;
  selection.startText = selection.endText = std::string(8, ' ');
  switch (kind) {
    case CrewReportKind::Logbook:
    case CrewReportKind::TimeInAircraft:
    case CrewReportKind::DutyTime:
      runWithDatesAndAircraft(ctx, program, kind, selection);
      break;
    default:
      runWithCrewOnly(ctx, program, kind, selection);
      break;
  }
}

}  // namespace tavo
