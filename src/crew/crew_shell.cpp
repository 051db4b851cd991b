/*
 * Puts the crew logbook's menu program together and runs it: crewShell fills a ProgramShell with
 * start-up hooks, menu texts and a dispatch list, and runTavocrew gives it to runProgram. A code
 * listed in kCrewChoices goes to its installed routine; a code of a sibling program passes through
 * siblingFor, handOver for the right, and RUNPROG for the parameter file, the search and the
 * start. The hooks that need state hold the one CrewProgram by reference, so it must outlive the
 * shell. The exec closes the files of this run first, so a failed start has to rebuild help,
 * tables and screen before the menu goes on.
 */
#include "crew/crew_shell.h"

#include <cctype>

#include "common/signon.h"
#include "crew/aircraft_log_list.h"
#include "crew/parameter_file.h"
#include "crew/program_launch.h"
#include "tables/table_def.h"
#include "toolkit/colours.h"
#include "toolkit/context.h"
#include "toolkit/dos_command.h"
#include "toolkit/field_editor.h"
#include "toolkit/help.h"
#include "toolkit/memory_status.h"
#include "toolkit/video.h"

namespace tavo {

const SiblingProgram kRecordkeepingProgram{"TAVOFLOG", kRightRecordkeeping, "Loading Recordkeeping Program"};
const SiblingProgram kReportsProgram{"TAVOREPT", kRightReports, "Loading Operational Reports Program"};

namespace {

constexpr int kWindowStoreLimit = 10000;
constexpr int kDosCommand = 509;
constexpr int kExitMenu = 6;
constexpr uint8_t kLoadingAttr = 143;  // blinking bright white on black

// The program's own choices and the routine behind each.
struct CrewChoice {
  int code;
  CrewRoutine CrewRoutines::*routine;
};

// The table is read twice: crewShell makes a dispatch entry from each line, and siblingFor treats
// each code in it as the program's own. A choice added here is therefore withdrawn from the
// sibling programs by the same line.
constexpr CrewChoice kCrewChoices[] = {
    {202, &CrewRoutines::crewInformation},         // "Crew Database"
    {301, &CrewRoutines::crewInformation},         // "Crew Information"
    {302, &CrewRoutines::adminTimes},              // "Crew Admin Times"
    {303, &CrewRoutines::crewDataReport},          // "Crewmember Data Report"
    {304, &CrewRoutines::logbookReport},           // "Logbook Report"
    {305, &CrewRoutines::timeInAircraftReport},    // "Time-in-Aircraft Report"
    {306, &CrewRoutines::dutyTimeReport},          // "Duty Time Report"
    {307, &CrewRoutines::insuranceReport},         // "Insurance Report"
    {308, &CrewRoutines::recentExperienceReport},  // "Recent Flight Experience Report"
};

std::function<void(Context&)> step(CrewProgram& program,
                                   std::function<void(Context&)> CrewRoutines::*routine) {
  // The slot is read at the call, not when the step is made, so a routine installed after
  // crewShell still runs. An empty slot is skipped, because calling an empty std::function throws
  // std::bad_function_call.
  return [&program, routine](Context& ctx) {
    if (program.routines.*routine) (program.routines.*routine)(ctx);
  };
}

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void writeRow(Context& ctx, int row, uint8_t attr, std::string text) {
  // Padding or cutting to the screen width makes the write cover whatever stood in the row; an
  // empty text therefore clears the row in the given colour.
  text.resize(kScreenCols, ' ');
  WRITEAT(ctx, row, 1, attr, text);
}

// The start of a sibling program found: every file closed and the terminal
// given back, then the exec. When the exec fails the terminal is taken again
// and the files of the run are opened again, so that the user can go on.
void startInPlace(Context& ctx, CrewProgram& program, const std::string& path) {
  ctx.files.closeAll();
  // The sibling takes over a cleared terminal, so that nothing of this
  // program's screen is left on it when the sibling ends.
  const TextScreen shown = ctx.screen;
  CLEARSCREEN(ctx);
  ctx.console.present(ctx.screen);
  ctx.console.suspend();
  execProgram(path);
  // The saved screen goes back before the console resumes, so that RUNPROG's warning window is
  // drawn over the screen the user left and not over the cleared one.
  ctx.screen = shown;
  ctx.console.resume();
  HELPINIT(ctx, "TAVO.HLP", kCrewHelpFileNumber);
  openCrewTables(ctx, program);
}

void programNotAvailable(Context& ctx) {
  const uint8_t warning = ctx.colours.attr(3);
  DRAWBOX(ctx, box::kSaveDraw, {10, 23, 13, 57},
          {.fill = box::kFillBlank, .attr = warning, .frame = box::kFrameSingle});
  WRITEAT(ctx, 11, 27, warning, "Program Not Available!!");
  WRITEAT(ctx, 12, 27, warning, "Press any key when ready.");
  waitKey(ctx);
  DRAWBOX(ctx, box::kRestore);
}

}  // namespace

ProgramShell crewShell(CrewProgram& program) {
  ProgramShell shell;
  shell.startup.crewProgram = true;
  shell.startup.signOn = step(program, &CrewRoutines::securitySignOn);
  shell.windowStoreLimit = kWindowStoreLimit;
  shell.helpFile = "TAVO.HLP";
  shell.helpFileNumber = kCrewHelpFileNumber;
  shell.afterConfiguration = [&program](Context& ctx) {
    // The entry fields as COMPANY sets them, with the crew program's own
    // field types (hours in h:mm).
    ctx.fields.style = formStyleFromConfig(ctx.config);
    // A selection handed over by a sibling program runs once; the file
    // goes in any case, so that it never runs twice.
    if (std::optional<int> handed = takePendingSelection(ctx, kParameterFileNumber)) {
      program.selection = *handed;
      program.pendingSelection = true;
    }
    if (program.routines.callsSignOn) program.routines.callsSignOn(ctx);
  };
  shell.afterHelp = [&program](Context& ctx) {
    openCrewTables(ctx, program);
    // The key routine keeps its reference to program after this hook has ended, so program must
    // live as long as ctx.keys can call it.
    ctx.keys.altFRoutine = [&program](Context& c, int code) { ACFTLOG(c, program, code); };
  };
  shell.buildMenu = buildCrewMenu;
  shell.statusLine = [&program](Context& ctx) { SHOWSTAT(ctx, program); };
  for (const CrewChoice& choice : kCrewChoices) {
    shell.choices.push_back({choice.code, [&program, choice](Context& ctx) {
                               const CrewRoutine& routine = program.routines.*choice.routine;
                               if (routine) routine(ctx, program);
                             }});
  }
  shell.choices.push_back({kDosCommand, [](Context& ctx) { DOSCOMMAND(ctx); }});
  // A code without a sibling, such as 0 or one of menu 6, leaves the program. kMenu is answered
  // once handOver has come back, that is, when the right was missing or the start failed, and the
  // user goes on at the menu.
  shell.otherChoice = [&program](Context& ctx, int code) {
    const SiblingProgram* sibling = siblingFor(code);
    if (!sibling) return AfterChoice::kLeave;
    handOver(ctx, program, *sibling, code);
    return AfterChoice::kMenu;
  };
  shell.leaving = step(program, &CrewRoutines::callsSignOff);
  return shell;
}

void buildCrewMenu(PulldownMenu& menu) {
  // A code is the menu number times 100 plus the item: item(2, 2) is 202 and item(5, 9) is 509.
  // Moving a text to another place changes what it runs, so kCrewChoices and siblingFor must be
  // changed with it.
  menu.text = {};
  menu.programTitle = "CREWMEMBER LOGBOOK Ver 5.17";
  menu.title(1) = "Logsheet.Entry";
  menu.item(1, 1) = "Add a Logsheet";
  menu.item(1, 2) = "Delete a Logsheet";
  menu.item(1, 3) = "Modify a Logsheet";
  menu.item(1, 4) = "Change Logsheet Date/Number";
  menu.item(1, 5) = "Daily Trip Information Sheet";
  menu.title(2) = "Database.Access";
  menu.item(2, 1) = "Aircraft Database";
  menu.item(2, 2) = "Crew Database";
  menu.item(2, 3) = "Airport Database";
  menu.item(2, 4) = "Passenger Database";
  menu.title(3) = "Crew.Logbook";
  menu.item(3, 1) = "Crew Information";
  menu.item(3, 2) = "Crew Admin Times";
  menu.item(3, 3) = "Crewmember Data Report";
  menu.item(3, 4) = "Logbook Report";
  menu.item(3, 5) = "Time-in-Aircraft Report";
  menu.item(3, 6) = "Duty Time Report";
  menu.item(3, 7) = "Insurance Report";
  menu.item(3, 8) = "Recent Flight Experience Report";
  menu.title(4) = "Operational.Reports";
  menu.item(4, 1) = "Aircraft Operations";
  menu.item(4, 2) = "Aircraft Trip Summary";
  menu.item(4, 3) = "Aircraft Utilization";
  menu.item(4, 4) = "Airport Pair Analysis";
  menu.item(4, 5) = "Department Utilization";
  menu.item(4, 6) = "Fuel Purchase";
  menu.item(4, 7) = "Passenger Summary";
  menu.item(4, 8) = "Passenger Survey";
  menu.item(4, 9) = "Other Reports";
  menu.title(5) = "System.Options";
  menu.item(5, 1) = "System Control";
  menu.item(5, 2) = "Setup Reports";
  menu.item(5, 3) = "Define Leg Types";
  menu.item(5, 4) = "Define Cost Categories";
  menu.item(5, 5) = "SIFL Rate Table";
  menu.item(5, 6) = "City Pair Rate Table";
  menu.item(5, 7) = "Radius Rate Table";
  menu.item(5, 8) = "Archive/Restore Recordkeeping Data";
  menu.item(5, 9) = "Execute DOS Command";
  menu.title(6) = "Exit.Program";
}

const SiblingProgram* siblingFor(int code) {
  // The program's own codes are sorted out first, because the last line gives any remaining code
  // to TAVOFLOG without checking that the menu has such an item. So 303 yields nullptr, 403 and
  // 502 yield TAVOREPT, 201 and 501 yield TAVOFLOG.
  if (code == 0 || menuOf(code) == kExitMenu || code == kDosCommand) return nullptr;
  for (const CrewChoice& choice : kCrewChoices)
    if (choice.code == code) return nullptr;
  if ((code >= 401 && code <= 409) || code == 502) return &kReportsProgram;
  return &kRecordkeepingProgram;
}

void SHOWSTAT(Context& ctx, CrewProgram& program) {
  writeRow(ctx, 25, ctx.colours.attr(10), "");
  if (program.statusShown) return;
  program.statusShown = true;
  if (ctx.config.hasSwitch("MEMTEST")) {
    SHOWMEMORY(ctx, true);
  } else {
    showNetworkStatus(ctx);
  }
}

void handOver(Context& ctx, CrewProgram& program, const SiblingProgram& sibling, int code) {
  if (HASRIGHT(ctx.config, sibling.right)) {
    RUNPROG(ctx, program, sibling, code);
    return;
  }
  ROWSAVE(ctx, 24);
  writeRow(ctx, 24, ctx.colours.attr(3), "Access Denied");
  ANYKEYPROMPT(ctx);
  ROWRESTORE(ctx);
  writeRow(ctx, 25, ctx.colours.attr(10), "");
}

void RUNPROG(Context& ctx, CrewProgram& program, const SiblingProgram& sibling, int code) {
  // The code has to be in the parameter file before the start, since a successful start replaces
  // this program and does not come back here.
  writeParameterFile(ctx, sibling.name, code, kParameterFileNumber);
  PLEASEWAIT(ctx);
  const std::string loading = sibling.loading;
  // Starting at kScreenCols minus the length ends the text one column before the right edge: the
  // 29 characters of "Loading Recordkeeping Program" run from kScreenCols - 29 to kScreenCols - 1.
  WRITEAT(ctx, 24, kScreenCols - static_cast<int>(loading.size()), kLoadingAttr, loading);
  ctx.console.present(ctx.screen);

  const std::string name = lowerAscii(sibling.name);
  const std::optional<std::string> path =
      program.routines.findProgram ? program.routines.findProgram(name) : findSiblingProgram(name);
  if (path) {
    if (program.routines.startProgram)
      program.routines.startProgram(ctx, program, *path);
    else
      startInPlace(ctx, program, *path);
  }
  // Reached when no executable was found and also when a start came back, so both failures end in
  // the same window.
  programNotAvailable(ctx);
}

void openCrewTables(Context& ctx, CrewProgram& program) {
  using namespace crew_tables;
  // The CREW table keeps its key index whoever changes it: every record
  // written or removed goes into the index file under the table's write lock.
  TableHooks& crewHooks = program.tableSlots[kCrewSlot].hooks;
  crewHooks.afterWrite = [](Context& c, TableSlot& s, int mode, int32_t r) { INDEXPUT(c, s, mode, r); };
  crewHooks.afterDelete = [](Context& c, TableSlot& s, int32_t r) { INDEXDROP(c, s, r); };
  // INDEXFIND gives 0 for a key it does not find. That is answered as undecided, not as absent, so
  // the index can confirm a key but does not rule one out.
  crewHooks.keyCheck = [](Context& c, TableSlot& s, const std::string& key) {
    return INDEXFIND(c, s, key) != 0 ? KeyCheck::kFound : KeyCheck::kUndecided;
  };
  openCrewTable(ctx, program.tableSlots, table_no::kAircraft, kAircraftFile, kAircraftSlot, 0);
  openCrewTable(ctx, program.tableSlots, table_no::kAircraftTypes, kAircraftTypesFile, kAircraftTypesSlot, 0);
  openCrewTable(ctx, program.tableSlots, table_no::kCrew, kCrewFile, kCrewSlot, kCrewIndexFile);
}

int runTavocrew(Context& ctx, CrewProgram& program, int argc, const char* const* argv,
                std::string* farewell) {
  return runProgram(ctx, program, crewShell(program), argc, argv, farewell);
}

}  // namespace tavo
