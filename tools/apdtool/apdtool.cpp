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
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/apd_check.h"
#include "engine/apd_source.h"
#include "engine/conversion.h"
#include "engine/engine_sink.h"
#include "engine/performance_file.h"
#include "platform/file_read.h"
#include "platform/file_write.h"

namespace {

int usage() {
  std::cerr << "usage: apdtool build [--older] SOURCE.json OUT.APD\n"
               "       apdtool dump IN.APD\n"
               "       apdtool check IN.APD\n";
  return 2;
}

// An input file: a regular file only, so that a folder, a FIFO or a link
// loop is refused with a message instead of a hang or an exception.
bool readInput(const std::string& path, std::string& bytes) {
  std::string why;
  if (tavo::readRegularFile(path, bytes, why)) return true;
  std::cerr << "apdtool: cannot read " << path << ": " << why << "\n";
  return false;
}

// Reads an .APD file without changing it: the file must be a performance
// data file of either kind, and one still in the older real format is
// converted in memory only.
bool readApd(const std::string& path, tavo::PerformanceData& data) {
  std::string text;
  if (!readInput(path, text)) return false;
  std::vector<uint8_t> bytes(text.begin(), text.end());
  tavo::NullSink sink;
  bool converted = false;
  std::string error = tavo::openPerformanceData(bytes, data, sink, converted);
  if (!error.empty()) {
    std::cerr << "apdtool: " << path << ": " << error << "\n";
    return false;
  }
  return true;
}

int build(const std::string& source, const std::string& out, bool older) {
  std::string text;
  if (!readInput(source, text)) return 2;
  tavo::PerformanceData data;
  std::string error = tavo::apdFromSource(text, data);
  std::vector<uint8_t> bytes;
  if (error.empty()) error = tavo::writePerformanceData(data, bytes);
  if (error.empty() && older) error = tavo::toOlderFormat(bytes);
  if (!error.empty()) {
    std::cerr << "apdtool: " << source << ": " << error << "\n";
    return 2;
  }
  // Written to a file of its own in the target's folder and renamed over the
  // target: a failed or killed build never leaves a cut-off performance file
  // where the program would open it, and two builds of one target leave one
  // whole file.
  std::string why;
  if (!tavo::replaceFile(out, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                         why)) {
    std::cerr << "apdtool: cannot write " << out << ": " << why << "\n";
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
