/*
 * Measures free stack, heap, memory and disk space and writes them as status lines in the right
 * half of the screen. The shorter SHOWMEMORY takes fresh readings and hands them to the longer
 * one, which passes the byte figures through figureText so the columns line up. A stack, memory or
 * disk reading that fails stays 0, so the lines are still drawn.
 */
#include "toolkit/memory_status.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "toolkit/context.h"

namespace tavo {

namespace {

// Takes the address of a local variable as the present stack position and measures down to the
// lowest address of this thread's stack, which grows downwards. Gives 0 when the limits cannot be
// read.
double freeStackBytes() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* low = nullptr;
  size_t size = 0;
  int rc = pthread_attr_getstack(&attr, &low, &size);
  pthread_attr_destroy(&attr);
  if (rc != 0 || low == nullptr) return 0;
  char here = 0;
  auto mark = reinterpret_cast<uintptr_t>(&here);
  auto bottom = reinterpret_cast<uintptr_t>(low);
  return mark > bottom ? static_cast<double>(mark - bottom) : 0.0;
}

// Each pass reads a name and a number, then getline drops the rest of the line, so lines with and
// without a unit both parse. Gives 0 when the name is not found.
double memAvailableBytes() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  double kb = 0;
  std::string unit;
  while (in >> key >> kb) {
    std::getline(in, unit);
    if (key == "MemAvailable:") return kb * 1024;
  }
  return 0;
}

}  // namespace

MemoryFigures readMemoryFigures() {
  MemoryFigures f;
  f.stackFree = freeStackBytes();
  f.stringSpaceFree = static_cast<double>(mallinfo2().fordblks);
  f.memoryAvailable = memAvailableBytes();
  struct statvfs vfs {};
  if (statvfs(".", &vfs) == 0 && vfs.f_blocks > 0) {
    // f_bavail leaves out blocks reserved for privileged users while f_bfree counts them, so free
    // and used need not add up to the whole disk.
    f.diskFree = static_cast<double>(vfs.f_bavail) * static_cast<double>(vfs.f_frsize);
    double used = static_cast<double>(vfs.f_blocks - vfs.f_bfree) / static_cast<double>(vfs.f_blocks);
    f.diskUsedPercent = static_cast<int>(std::nearbyint(used * 100));
  }
  return f;
}

FigureText figureText(double bytes) {
  static const char* const kUnits[] = {"Bytes", "KB", "MB", "GB", "TB", "PB"};
  if (!std::isfinite(bytes) || bytes < 0) bytes = 0;
  int unit = 0;
  // 99,999,999 is the largest number that fits ten places with its commas. 150,000,000 bytes
  // becomes 146,484.375 KB, is cut to 146,484 and gets three leading blanks.
  while (bytes > 99'999'999.0 && unit < 5) {
    bytes /= 1024;
    ++unit;
  }
  // Thousands separated by commas, as "##,###,###" prints.
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.0f", std::floor(bytes));
  std::string s = digits, grouped;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i > 0 && (s.size() - i) % 3 == 0) grouped += ',';
    grouped += s[i];
  }
  if (grouped.size() < 10) grouped.insert(0, 10 - grouped.size(), ' ');
  return {grouped, kUnits[unit]};
}

void SHOWMEMORY(Context& ctx, bool memoryLines) {
  SHOWMEMORY(ctx, memoryLines, readMemoryFigures());
}

void SHOWMEMORY(Context& ctx, bool memoryLines, const MemoryFigures& figures) {
  uint8_t label = ctx.colours.attr(10), value = ctx.colours.attr(2);
  auto line = [&](int row, const char* text, double bytes) {
    FigureText f = figureText(bytes);
    WRITEAT(ctx, row, 40, label, text);
    WRITEAT(ctx, row, 62, value, f.number);
    WRITEAT(ctx, row, 72, value, " " + f.unit);
  };
  if (memoryLines) {
    line(20, "Stack Space:", figures.stackFree);
    line(21, "String Space:", figures.stringSpaceFree);
  }
  line(22, "Memory Available:", figures.memoryAvailable);
  line(23, "Disk Space Available:", figures.diskFree);
  WRITEAT(ctx, 24, 40, label, "Disk Space Used:");
  std::string percent = std::to_string(figures.diskUsedPercent);
  // Right-aligned to end at column 71 ("100" starts one column early).
  WRITEAT(ctx, 24, 72 - std::max<int>(2, static_cast<int>(percent.size())), ctx.colours.attr(17),
          percent.size() < 2 ? " " + percent : percent);
  WRITEAT(ctx, 24, 72, value, " Percent");
}

}  // namespace tavo
