#include "crew/crew_screens.h"

#include "comms/calls.h"
#include "common/signon.h"
#include "crew/admin_times_screen.h"
#include "crew/crew_info_screen.h"
#include "crew/crew_shell.h"
#include "toolkit/context.h"
#include "toolkit/startup.h"

namespace tavo {

void installCrewScreens(CrewProgram& program) {
  CrewRoutines& routines = program.routines;
  routines.crewInformation = CREWINFO;  // 202, 301
  routines.adminTimes = CREWADM;        // 302
  // With security on, the signed-on user's workstation and rights are taken
  // from the sign-on block; without a valid block the program ends.
  routines.securitySignOn = [](Context& ctx) {
    ContextPromptIo io(ctx);
    SIGNON(ctx.config, io);
  };
  installWorkstationCalls(routines);
}

}  // namespace tavo
