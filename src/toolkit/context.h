// The program-wide state of a running program, created by its main and passed
// down by reference: the text screen and the console that shows it, the clock,
// the configuration, the open files, the window store, the colour scheme, the
// key layer, the help library and the form's field table.
//
// There are no mutable globals: a test can run two contexts side by side on
// two headless consoles.
#pragma once

#include "common/config.h"
#include "common/file_table.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/screen.h"
#include "toolkit/colours.h"
#include "toolkit/forms.h"
#include "toolkit/getkey.h"
#include "toolkit/help.h"
#include "toolkit/video.h"

namespace tavo {

struct Context {
  Context(Console& console_, Clock& clock_) : console(console_), clock(clock_) {}
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  Console& console;
  Clock& clock;
  TextScreen screen;
  Config config;
  FileTable files;
  Video video;
  ColourScheme colours;
  KeyLayer keys;
  HelpLibrary help;
  FieldTable fields;
};

}  // namespace tavo
