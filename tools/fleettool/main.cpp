// fleettool: writes the demo data set's aircraft file and settings file from
// their readable sources.
//
//   fleettool aircraft SOURCE.json AIRCRAFT.DAT
//   fleettool company SOURCE.json COMPANY
//   fleettool crew SOURCE.json DIR        (CREW.DAT, CREW.IDX, the member-times and admin-times files)
//   fleettool atypes SOURCE.json ATYPES.DAT
//   fleettool logs SOURCE.json DIR        (one log file per aircraft)
//
// A file that is already there (in any letter case) is written over only
// with --replace as the last argument, so that records added in the
// programs are not lost by mistake.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "fleet_records.h"

namespace {

bool replace = false;

// The file's name as the folder already holds it, in any letter case.
std::filesystem::path existing(const std::filesystem::path& path, bool& found) {
  auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (upper(e.path().filename().string()) == upper(path.filename().string())) {
      found = true;
      return e.path();
    }
  found = false;
  return path;
}

bool writeFile(const std::string& name, const std::string& bytes) {
  bool found = false;
  std::string path = existing(name, found).string();
  if (found && !replace) {
    std::cerr << "fleettool: " << path << " is already there; give --replace to write over it\n";
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    std::cerr << "fleettool: cannot write " << path << "\n";
    return false;
  }
  std::cout << "fleettool: " << path << " written (" << bytes.size() << " bytes)\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  replace = argc == 5 && std::string(argv[4]) == "--replace";
  const std::string cmd = argc == 4 || replace ? argv[1] : "";
  if (cmd != "aircraft" && cmd != "company" && cmd != "crew" && cmd != "atypes" && cmd != "logs") {
    std::cerr << "usage: fleettool aircraft SOURCE.json AIRCRAFT.DAT [--replace]\n"
                 "       fleettool company SOURCE.json COMPANY [--replace]\n"
                 "       fleettool crew SOURCE.json DIR [--replace]\n"
                 "       fleettool atypes SOURCE.json ATYPES.DAT [--replace]\n"
                 "       fleettool logs SOURCE.json DIR [--replace]\n";
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::cerr << "fleettool: cannot read " << argv[2] << "\n";
    return 1;
  }
  std::ostringstream s;
  s << in.rdbuf();
  std::string error;
  if (cmd == "logs") {
    std::vector<std::pair<std::string, std::string>> files;
    if (!tavo::fleet::logFiles(s.str(), files, error, tavo::SystemClock().today())) {
      std::cerr << "fleettool: " << argv[2] << ": " << error << "\n";
      return 1;
    }
    // All or nothing: a log already there keeps every log as it is.
    for (const auto& f : files) {
      bool found = false;
      std::filesystem::path there = existing(std::string(argv[3]) + "/" + f.first, found);
      if (found && !replace) {
        std::cerr << "fleettool: " << there.string()
                  << " is already there; no logs written (--replace writes over)\n";
        return 1;
      }
    }
    for (const auto& [name, bytes] : files)
      if (!writeFile(std::string(argv[3]) + "/" + name, bytes)) return 1;
    return 0;
  }
  if (cmd == "crew") {
    std::string data, index;
    if (!tavo::fleet::crewFiles(s.str(), data, index, error)) {
      std::cerr << "fleettool: " << argv[2] << ": " << error << "\n";
      return 1;
    }
    std::string dir = argv[3];
    bool datThere = false, idxThere = false;
    existing(dir + "/CREW.DAT", datThere);
    existing(dir + "/CREW.IDX", idxThere);
    if ((datThere || idxThere) && !replace) {
      std::cerr << "fleettool: " << dir << " already holds the crew table; give --replace to write over it\n";
      return 1;
    }
    std::vector<std::pair<std::string, std::string>> times, admin;
    if (!tavo::fleet::memberTimesFiles(s.str(), times, error) ||
        !tavo::fleet::adminTimesFiles(s.str(), admin, error, tavo::SystemClock().today())) {
      std::cerr << "fleettool: " << argv[2] << ": " << error << "\n";
      return 1;
    }
    if (!writeFile(dir + "/CREW.DAT", data) || !writeFile(dir + "/CREW.IDX", index)) return 1;
    // Member times and admin times go with the crewmember records they belong to.
    bool savedReplace = replace;
    replace = true;
    for (const auto& [name, bytes] : times)
      if (!writeFile(dir + "/" + name, bytes)) return 1;
    for (const auto& [name, bytes] : admin)
      if (!writeFile(dir + "/" + name, bytes)) return 1;
    replace = savedReplace;
    return 0;
  }
  std::string bytes = cmd == "aircraft"  ? tavo::fleet::aircraftFile(s.str(), error)
                      : cmd == "company" ? tavo::fleet::companyFile(s.str(), error)
                                         : tavo::fleet::aircraftTypesFile(s.str(), error);
  if (bytes.empty()) {
    std::cerr << "fleettool: " << argv[2] << ": " << error << "\n";
    return 1;
  }
  return writeFile(argv[3], bytes) ? 0 : 1;
}
