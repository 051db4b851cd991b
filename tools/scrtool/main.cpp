// scrtool: compiles screen sources into screen files and the help library,
// and shows a screen file or a library entry as text.
//
//   scrtool library OUT.HLP SOURCE...   all screens of the sources into one library
//   scrtool files OUTDIR SOURCE...      each screen as a file of its own name
//   scrtool check SOURCE...             parse only; lists the screens
//   scrtool list LIBRARY                the library's directory
//   scrtool show [--attrs] FILE [NAME]  a screen file, or entry NAME of a library
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/file_read.h"
#include "platform/file_write.h"
#include "screen_source.h"
#include "screen_stream.h"

namespace fs = std::filesystem;
using namespace tavo::scr;

namespace {

int usage() {
  std::cerr << "usage: scrtool library OUT.HLP SOURCE...\n"
               "       scrtool files OUTDIR SOURCE...\n"
               "       scrtool check SOURCE...\n"
               "       scrtool list LIBRARY\n"
               "       scrtool show [--attrs] FILE [NAME]\n";
  return 2;
}

// Reads a whole input file; a folder, a FIFO, a device or a symlink loop is
// refused with the reason (a FIFO would otherwise wait for a writer).
bool readFile(const std::string& path, std::string& out) {
  std::string error;
  if (tavo::readRegularFile(path, out, error)) return true;
  std::cerr << "scrtool: cannot read " << path << ": " << error << "\n";
  return false;
}

// Writes a whole output file through a temporary file beside it, renamed
// over it at the end, so that a failed or killed run leaves the old file.
// A name that stands for a folder, a FIFO or a device is refused.
bool writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  auto fail = [&](const std::string& why) {
    std::cerr << "scrtool: cannot write " << path.string() << ": " << why << "\n";
    return false;
  };
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail("is a folder");
    if (!S_ISREG(st.st_mode)) return fail("is not a regular file");
  } else if (errno != ENOENT) {
    return fail(std::strerror(errno));
  }
  std::string why;
  if (!tavo::replaceFile(path.string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                         why))
    return fail(why);
  return true;
}

bool parseAll(const std::vector<std::string>& sources, std::vector<SourceScreen>& screens) {
  for (const auto& src : sources) {
    std::string text;
    if (!readFile(src, text)) return false;
    try {
      std::vector<SourceScreen> more = parseScreenSource(text, src, screens);
      for (auto& s : more) screens.push_back(std::move(s));
    } catch (const SourceError& e) {
      std::cerr << "scrtool: " << e.what() << "\n";
      return false;
    }
  }
  return true;
}

void printScreen(const ScreenCells& cells, bool attrs) {
  // Transparent cells show as a middle dot so that a blank painted cell and a
  // cell that keeps the screen's content can be told apart.
  for (int r = 0; r < kRows; ++r) {
    std::string line;
    for (int c = 0; c < kCols; ++c) {
      const ScreenCell& cell = cells[r * kCols + c];
      if (!cell.painted)
        tavo::appendUtf8(line, U'\u00B7');
      else
        line += tavo::cp437Utf8(cell.ch);
    }
    std::printf("%s\n", line.c_str());
  }
  if (!attrs) return;
  std::printf("\n");
  for (int r = 0; r < kRows; ++r) {
    std::printf("%2d", r + 1);
    for (int c = 0; c < kCols; ++c) {
      const ScreenCell& cell = cells[r * kCols + c];
      if (cell.painted)
        std::printf(" %02X", cell.attr);
      else
        std::printf(" ..");
    }
    std::printf("\n");
  }
}

int show(const std::vector<std::string>& args) {
  bool attrs = false;
  std::vector<std::string> rest;
  for (const auto& a : args) {
    if (a == "--attrs")
      attrs = true;
    else
      rest.push_back(a);
  }
  if (rest.empty() || rest.size() > 2) return usage();
  std::string text;
  if (!readFile(rest[0], text)) return 1;
  std::vector<uint8_t> bytes(text.begin(), text.end());
  size_t start = 0;
  if (rest.size() == 2) {
    auto dir = readLibraryDirectory(bytes);
    if (!dir) {
      std::cerr << "scrtool: " << rest[0] << " is not a help library\n";
      return 1;
    }
    std::string key = libraryKey(rest[1]);
    bool found = false;
    for (const auto& e : *dir)
      if (e.name == key) {
        if (e.position < 1 || static_cast<size_t>(e.position) > bytes.size()) {
          std::cerr << "scrtool: entry " << rest[1] << " points outside the file\n";
          return 1;
        }
        start = static_cast<size_t>(e.position - 1);
        found = true;
        break;
      }
    if (!found) {
      std::cerr << "scrtool: no entry " << rest[1] << " in " << rest[0] << "\n";
      return 1;
    }
  }
  printScreen(decodeScreen(bytes, start), attrs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage();
  std::string cmd = args[0];
  args.erase(args.begin());

  if (cmd == "show") return show(args);
  if (cmd == "list") {
    if (args.size() != 1) return usage();
    std::string text;
    if (!readFile(args[0], text)) return 1;
    auto dir = readLibraryDirectory(std::vector<uint8_t>(text.begin(), text.end()));
    if (!dir) {
      std::cerr << "scrtool: " << args[0] << " is not a help library\n";
      return 1;
    }
    for (const auto& e : *dir) std::printf("%s %8d\n", e.name.c_str(), e.position);
    return 0;
  }
  if (cmd == "check" || cmd == "library" || cmd == "files") {
    size_t first = cmd == "check" ? 0 : 1;
    if (args.size() < first + 1) return usage();
    std::vector<SourceScreen> screens;
    if (!parseAll(std::vector<std::string>(args.begin() + static_cast<long>(first), args.end()), screens))
      return 1;
    if (cmd == "check") {
      for (const auto& s : screens) std::printf("%s\n", s.name.c_str());
      std::printf("%zu screens\n", screens.size());
      return 0;
    }
    if (cmd == "library") {
      std::vector<LibraryEntry> entries;
      for (const auto& s : screens) entries.push_back({s.name, encodeScreen(s.cells)});
      if (!writeFile(args[0], buildLibrary(entries))) return 1;
      std::printf("scrtool: %zu screens written to %s\n", screens.size(), args[0].c_str());
      return 0;
    }
    fs::path dir(args[0]);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
      std::cerr << "scrtool: cannot write into " << args[0] << ": "
                << (ec ? ec.message() : std::string("is not a folder")) << "\n";
      return 1;
    }
    for (const auto& s : screens)
      if (!writeFile(dir / s.name, encodeScreen(s.cells))) return 1;
    std::printf("scrtool: %zu screen files written to %s\n", screens.size(), args[0].c_str());
    return 0;
  }
  return usage();
}
