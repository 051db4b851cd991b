// fleettool: writes the demo data set's aircraft file and settings file from
// their readable sources.
//
//   fleettool aircraft SOURCE.json AIRCRAFT.DAT
//   fleettool company SOURCE.json COMPANY
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "fleet_records.h"

int main(int argc, char** argv) {
  if (argc != 4 || (std::string(argv[1]) != "aircraft" && std::string(argv[1]) != "company")) {
    std::cerr << "usage: fleettool aircraft SOURCE.json AIRCRAFT.DAT\n"
                 "       fleettool company SOURCE.json COMPANY\n";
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
  std::string bytes = std::string(argv[1]) == "aircraft" ? tavo::fleet::aircraftFile(s.str(), error)
                                                         : tavo::fleet::companyFile(s.str(), error);
  if (bytes.empty()) {
    std::cerr << "fleettool: " << argv[2] << ": " << error << "\n";
    return 1;
  }
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    std::cerr << "fleettool: cannot write " << argv[3] << "\n";
    return 1;
  }
  std::cout << "fleettool: " << argv[3] << " written (" << bytes.size() << " bytes)\n";
  return 0;
}
