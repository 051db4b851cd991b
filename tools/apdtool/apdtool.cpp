// apdtool: builds a performance data file (.APD) from its readable source,
// dumps one back to that source, and checks the charts of one.
//
//   apdtool build SOURCE.json OUT.APD
//   apdtool build --older SOURCE.json OUT.APD   (reals in the older format,
//                                                for trying the conversion)
//   apdtool dump IN.APD            (the source on standard output)
//   apdtool check IN.APD           (findings on standard output)
//
// Exit status: 0 done (check: nothing found), 1 check found something,
// 2 the input could not be used.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/apd_check.h"
#include "engine/apd_source.h"
#include "engine/conversion.h"
#include "engine/engine_sink.h"
#include "engine/performance_file.h"

namespace {

int usage() {
  std::cerr << "usage: apdtool build [--older] SOURCE.json OUT.APD\n"
               "       apdtool dump IN.APD\n"
               "       apdtool check IN.APD\n";
  return 2;
}

bool readText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// Reads an .APD file without changing it: a file still in the older real
// format is converted in memory only.
bool readApd(const std::string& path, tavo::PerformanceData& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "apdtool: cannot read " << path << "\n";
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  tavo::NullSink sink;
  tavo::APDCONVERT(bytes, sink);
  std::string error = tavo::readPerformanceData(bytes, data);
  if (!error.empty()) {
    std::cerr << "apdtool: " << path << ": " << error << "\n";
    return false;
  }
  return true;
}

int build(const std::string& source, const std::string& out, bool older) {
  std::string text;
  if (!readText(source, text)) {
    std::cerr << "apdtool: cannot read " << source << "\n";
    return 2;
  }
  tavo::PerformanceData data;
  std::string error = tavo::apdFromSource(text, data);
  std::vector<uint8_t> bytes;
  if (error.empty()) error = tavo::writePerformanceData(data, bytes);
  if (error.empty() && older) error = tavo::toOlderFormat(bytes);
  if (!error.empty()) {
    std::cerr << "apdtool: " << source << ": " << error << "\n";
    return 2;
  }
  // Written beside the target and renamed over it, so that a failed write
  // never leaves a cut-off performance file where the program would open it.
  const std::string temp = out + ".new";
  std::ofstream f(temp, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  f.close();
  if (!f || std::rename(temp.c_str(), out.c_str()) != 0) {
    std::remove(temp.c_str());
    std::cerr << "apdtool: cannot write " << out << "\n";
    return 2;
  }
  return 0;
}

int dump(const std::string& path) {
  tavo::PerformanceData data;
  if (!readApd(path, data)) return 2;
  std::cout << tavo::apdToSource(data);
  return 0;
}

int check(const std::string& path) {
  tavo::PerformanceData data;
  if (!readApd(path, data)) return 2;
  auto findings = tavo::checkPerformanceData(data);
  for (const auto& f : findings) std::cout << f.where << ": " << f.what << "\n";
  if (findings.empty()) std::cout << path << ": no findings\n";
  return findings.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "build") return build(args[1], args[2], false);
  if (args.size() == 4 && args[0] == "build" && args[1] == "--older") return build(args[2], args[3], true);
  if (args.size() == 2 && args[0] == "dump") return dump(args[1]);
  if (args.size() == 2 && args[0] == "check") return check(args[1]);
  return usage();
}
