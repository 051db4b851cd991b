// tavosign: a stand-in for the suite's sign-on program, for demos and tests.
// It leaves the sign-on block that both programs take over when security is
// on (COMPANY record 1 byte 68 "S"), or removes it.
//
//   tavosign WORKSTATION [RIGHTS] [--deny N[,N...]]
//       writes the block: the workstation number 0-255 and up to 39 rights
//       characters (one per right; "N" denies it; positions not given are
//       "Y"); --deny puts "N" at the positions listed (13 TAVOFLOG,
//       14 TAVOREPT)
//   tavosign --off     removes the block (signs off)
//   tavosign --show    says where the block is and what it holds
//
// The block goes to the user's own runtime folder ($XDG_RUNTIME_DIR, else
// the home folder), readable by the user only. Exit status 0 when done, 1
// when the file could not be written or read, 2 for a wrong command line.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "common/signon.h"
#include "platform/signon_file.h"

namespace {

constexpr const char* kUsage =
    "usage: tavosign WORKSTATION [RIGHTS] [--deny N[,N...]]   write the sign-on block\n"
    "       tavosign --off                                     remove it\n"
    "       tavosign --show                                    show it\n"
    "WORKSTATION 0-255; RIGHTS up to 39 characters, one per right, \"N\" denies it\n"
    "(13 starts TAVOFLOG, 14 starts TAVOREPT); rights not given are \"Y\".\n";

int usage(const char* problem) {
  if (problem) std::fprintf(stderr, "tavosign: %s\n", problem);
  std::fputs(kUsage, stderr);
  return 2;
}

// A whole number in [low, high], or nothing.
std::optional<int> number(std::string_view text, int low, int high) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < low || n > high) return std::nullopt;
  return n;
}

// Rights as the block holds them: printable characters only, so that what
// --show prints is what the programs see.
bool printable(std::string_view text) {
  for (char c : text)
    if (c < ' ' || c > '~') return false;
  return true;
}

int show(const std::string& path) {
  tavo::SignOnBlock block;
  std::string why;
  if (!tavo::readSignOnFile(path, block, why)) {
    std::printf("no valid sign-on block: %s\n", why.c_str());
    return 1;
  }
  std::optional<tavo::SignOn> signOn = tavo::decodeSignOnBlock(block);
  if (!signOn) {
    std::printf("no valid sign-on block: byte 1 of %s is not 0\n", path.c_str());
    return 1;
  }
  std::string rights;
  for (char c : signOn->accessRights) rights += (c >= ' ' && c <= '~') ? c : '.';
  std::printf("%s\nworkstation %d\nrights      %s\n", path.c_str(), signOn->workstationNumber,
              rights.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = tavo::signOnFilePath();
  if (argc == 2 && std::string_view(argv[1]) == "--off") {
    std::string error;
    if (!tavo::removeSignOnFile(path, error)) {
      std::fprintf(stderr, "tavosign: %s\n", error.c_str());
      return 1;
    }
    std::printf("signed off: %s removed\n", path.c_str());
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--show") return show(path);
  if (argc < 2 || argc > 5) return usage(nullptr);

  std::optional<int> workstation = number(argv[1], 0, 255);
  if (!workstation) return usage("the workstation number must be 0-255");
  std::string rights;
  int i = 2;
  if (i < argc && std::string_view(argv[i]) != "--deny") {
    rights = argv[i++];
    if (rights.size() > tavo::kAccessRightsLength) return usage("at most 39 rights characters");
    if (!printable(rights)) return usage("rights must be printable characters");
  }
  if (i < argc) {
    if (std::string_view(argv[i]) != "--deny" || i + 2 != argc) return usage(nullptr);
    rights.resize(tavo::kAccessRightsLength, 'Y');
    std::string_view list = argv[i + 1];
    while (!list.empty()) {
      size_t comma = list.find(',');
      std::optional<int> position = number(list.substr(0, comma), 1, 39);
      if (!position) return usage("--deny takes right numbers 1-39 separated by commas");
      rights[static_cast<size_t>(*position - 1)] = 'N';
      list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
  }

  std::string error;
  if (!tavo::writeSignOnFile(path, tavo::encodeSignOnBlock(*workstation, rights), error)) {
    std::fprintf(stderr, "tavosign: %s\n", error.c_str());
    return 1;
  }
  return show(path);
}
