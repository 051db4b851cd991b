#include "crew/crew_screens.h"

#include "comms/calls.h"
#include "common/signon.h"
#include "crew/admin_times_screen.h"
#include "crew/crew_info_screen.h"
#include "crew/crew_shell.h"
#include "crew/report_selection_screen.h"
#include "reports/editor.h"
#include "toolkit/context.h"
#include "toolkit/startup.h"

namespace tavo {

namespace {

CrewRoutine report(crew::CrewReportKind kind) {
  return [kind](Context& ctx, CrewProgram& program) { CREWREPORT(ctx, program, kind); };
}

}  // namespace

void installCrewScreens(CrewProgram& program) {
  CrewRoutines& routines = program.routines;
  routines.crewInformation = CREWINFO;                                               // 202, 301
  routines.adminTimes = CREWADM;                                                     // 302
  routines.crewDataReport = report(crew::CrewReportKind::CrewData);                  // 303
  routines.logbookReport = report(crew::CrewReportKind::Logbook);                    // 304
  routines.timeInAircraftReport = report(crew::CrewReportKind::TimeInAircraft);      // 305
  routines.dutyTimeReport = report(crew::CrewReportKind::DutyTime);                  // 306
  routines.insuranceReport = report(crew::CrewReportKind::Insurance);                // 307
  routines.recentExperienceReport = report(crew::CrewReportKind::RecentExperience);  // 308
  // Alt-F1's aircraft list: the chosen aircraft's log text in the editor.
  routines.aircraftLogEditor = [](Context& ctx, CrewProgram&, const std::string& aircraft) {
    editAircraftLog(ctx, aircraft);
  };
  // With security on, the signed-on user's workstation and rights are taken
  // from the sign-on block; without a valid block the program ends.
  routines.securitySignOn = [](Context& ctx) {
    ContextPromptIo io(ctx);
    SIGNON(ctx.config, io);
  };
  installWorkstationCalls(routines);
}

}  // namespace tavo
