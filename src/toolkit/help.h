// The help library and screen files: HELPINIT and LOADSCREEN.
//
// (Filled in by the screen toolkit.)
#pragma once

namespace tavo {

struct HelpLibrary {};

}  // namespace tavo
