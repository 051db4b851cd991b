// tavosibling: a stand-in for the suite's two sibling programs of the crew
// program, the recordkeeping program TAVOFLOG and the operational reports
// program TAVOREPT, which are not part of this system. It lets the hand-over
// between them and tavocrew be tried and tested: started under the name
// "tavoflog" or "tavorept" (a link to it of that name, as the build tree
// has), it takes the selection code out of its parameter file (TAVOFLOG.PRM
// or TAVOREPT.PRM in the working directory, which it deletes), shows it, and
// hands a code back: Enter writes the code typed into TAVOCREW.PRM and starts
// tavocrew in its place, found beside this program's executable or on PATH,
// never in the data folder. F10 ends it without going back.
//
//   tavoflog | tavorept          (a link named after the program)
//   tavosibling --as NAME        (NAME tavoflog or tavorept)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_table.h"
#include "common/opener.h"
#include "crew/parameter_file.h"
#include "crew/program_launch.h"
#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/terminal_console.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/video.h"

namespace {

using namespace tavo;

constexpr int kParameterFile = 1;
constexpr int kDefaultAnswer = 304;  // the logbook report of tavocrew

struct Role {
  const char* program;  // "TAVOFLOG"
  const char* title;
};
constexpr Role kRoles[] = {
    {"TAVOFLOG", "the recordkeeping program"},
    {"TAVOREPT", "the operational reports program"},
};

const Role* roleNamed(std::string_view name) {
  for (const Role& r : kRoles)
    if (upperAscii(name) == r.program) return &r;
  return nullptr;
}

std::string baseName(const char* path) {
  std::string s = path ? path : "";
  const size_t slash = s.rfind('/');
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

int usage() {
  std::fprintf(stderr,
               "usage: tavosibling --as tavoflog|tavorept\n"
               "       (or start it through a link named tavoflog or tavorept)\n");
  return 2;
}

// What bytes 1-4 of the parameter file held, for the screen.
std::string receivedText(bool existed, const std::vector<uint8_t>& record) {
  if (!existed) return "none (no parameter file)";
  std::string code(record.begin(), record.begin() + parameter_file::selectionCode.width);
  for (char& c : code)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  const std::string trimmed = trimBlanks(code);
  return trimmed.empty() ? "none (blank)" : trimmed;
}

int run(Context& ctx, const Role& role) {
  const bool existed = FileTable::exists(parameterFileName(role.program));
  const std::vector<uint8_t> record = takeParameterRecord(ctx, role.program, kParameterFile);

  const uint8_t text = 0x07, bright = 0x0F, frame = 0x09, field = 0x70;
  CLEARSCREEN(ctx);
  BOXDOUBLE(ctx, 1, 1, 23, 80, frame);
  WRITEAT(ctx, 1, 4, bright, std::string(" ") + role.program + " stand-in ");
  WRITEAT(ctx, 3, 4, text, std::string("This is not ") + role.title + " of the suite: a stand-in");
  WRITEAT(ctx, 4, 4, text, "that shows the selection code tavocrew handed over and hands a code back.");
  WRITEAT(ctx, 7, 4, text, "Selection code received from " + parameterFileName(role.program) + ":");
  WRITEAT(ctx, 7, 50, bright, receivedText(existed, record));
  WRITEAT(ctx, 10, 4, text, "Code to hand back to tavocrew:");
  WRITEAT(ctx, 13, 4, text, "Enter  writes the code into TAVOCREW.PRM and starts tavocrew");
  WRITEAT(ctx, 14, 4, text, "F10    ends without starting tavocrew");

  FormStyle style;
  style.fieldAttr = field;
  FieldEditRequest req;
  req.row = 10;
  req.col = 50;
  req.length = 4;
  req.type = 2;
  std::string answer = selectionCodeText(kDefaultAnswer);
  for (;;) {
    const int end = FIELDEDIT(ctx, style, req, answer);
    if (end == edit_end::kF10) return 0;
    if (end != edit_end::kEnter) continue;
    const std::string typed = trimBlanks(answer);
    char* rest = nullptr;
    const long code = std::strtol(typed.c_str(), &rest, 10);
    if (typed.empty() || *rest != '\0' || code < -999 || code > 9999) {
      WRITEAT(ctx, 17, 4, 0x0C, "A selection code is a whole number, for example 304.");
      ERRORBEEP(ctx);
      continue;
    }
    writeParameterFile(ctx, "TAVOCREW", static_cast<int>(code), kParameterFile);
    const std::optional<std::string> crew = findSiblingProgram("tavocrew");
    if (!crew) {
      WRITEAT(ctx, 17, 4, 0x0C, "tavocrew is neither beside this program nor on PATH.");
      WRITEAT(ctx, 18, 4, text, "TAVOCREW.PRM is written. Press a key to end.");
      KEYWAIT(ctx);
      return 1;
    }
    ctx.files.closeAll();
    ctx.console.suspend();
    const int err = execProgram(*crew);
    ctx.console.resume();
    WRITEAT(ctx, 17, 4, 0x0C, "tavocrew could not be started: " + std::string(std::strerror(err)));
    WRITEAT(ctx, 18, 4, text, "Press a key to end.");
    KEYWAIT(ctx);
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const Role* role = roleNamed(baseName(argc > 0 ? argv[0] : nullptr));
  if (argc == 3 && std::string_view(argv[1]) == "--as") {
    role = roleNamed(argv[2]);
    if (!role) return usage();
  } else if (argc != 1 || !role) {
    return usage();
  }
  std::string error;
  std::unique_ptr<Console> console = openTerminalConsole(error);
  if (!console) {
    std::fprintf(stderr, "%s: %s\n", baseName(argv[0]).c_str(), error.c_str());
    return 1;
  }
  SystemClock clock;
  auto ctx = std::make_unique<Context>(*console, clock);
  int status = 1;
  try {
    status = run(*ctx, *role);
  } catch (const ProgramEnd& end) {
    status = end.status;
  } catch (const FileError& e) {
    ctx.reset();
    console.reset();
    std::fprintf(stderr, "%s: %s: %s\n", baseName(argv[0]).c_str(), e.name.c_str(), e.what());
    return 1;
  }
  ctx->files.closeAll();
  ctx.reset();
  console.reset();
  return status;
}
