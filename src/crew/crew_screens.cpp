#include "crew/crew_screens.h"

#include "common/signon.h"
#include "crew/crew_shell.h"
#include "toolkit/context.h"
#include "toolkit/startup.h"

namespace tavo {

void installCrewScreens(CrewProgram& program) {
  CrewRoutines& routines = program.routines;
  // With security on, the signed-on user's workstation and rights are taken
  // from the sign-on block; without a valid block the program ends.
  routines.securitySignOn = [](Context& ctx) {
    ContextPromptIo io(ctx);
    SIGNON(ctx.config, io);
  };
}

}  // namespace tavo
