// fleettool: writes the demo data set's aircraft file and settings file from
// their readable sources.
//
//   fleettool aircraft SOURCE.json AIRCRAFT.DAT
//   fleettool company SOURCE.json COMPANY
//   fleettool crew SOURCE.json DIR        (CREW.DAT and CREW.IDX)
//   fleettool atypes SOURCE.json ATYPES.DAT
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "fleet_records.h"

namespace {

bool writeFile(const std::string& path, const std::string& bytes) {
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
  const std::string cmd = argc == 4 ? argv[1] : "";
  if (cmd != "aircraft" && cmd != "company" && cmd != "crew" && cmd != "atypes") {
    std::cerr << "usage: fleettool aircraft SOURCE.json AIRCRAFT.DAT\n"
                 "       fleettool company SOURCE.json COMPANY\n"
                 "       fleettool crew SOURCE.json DIR\n"
                 "       fleettool atypes SOURCE.json ATYPES.DAT\n";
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
  if (cmd == "crew") {
    std::string data, index;
    if (!tavo::fleet::crewFiles(s.str(), data, index, error)) {
      std::cerr << "fleettool: " << argv[2] << ": " << error << "\n";
      return 1;
    }
    std::string dir = argv[3];
    return writeFile(dir + "/CREW.DAT", data) && writeFile(dir + "/CREW.IDX", index) ? 0 : 1;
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
