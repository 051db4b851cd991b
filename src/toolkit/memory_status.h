// The memory and disk status: the figures of the Ctrl-Home status window and
// of the programs' status lines.
//
// The figures are sound measures of this process and machine: free stack is
// what is left of this thread's stack below the current frame, free string
// space the free bytes inside this process's heap, available memory the
// kernel's MemAvailable, and the disk figures those of the file system that
// holds the working directory (statvfs).
#pragma once

#include <cstdint>
#include <string>

namespace tavo {

struct Context;

struct MemoryFigures {
  double stackFree = 0;        // bytes
  double stringSpaceFree = 0;  // bytes
  double memoryAvailable = 0;  // bytes
  double diskFree = 0;         // bytes available to this user
  int diskUsedPercent = 0;     // used share of the disk in whole percent
};

MemoryFigures readMemoryFigures();

// A figure in the "##,###,###" form (10 characters, right-aligned) and the
// unit word shown after it. Figures that do not fit the ten places are shown
// in KB, MB, GB or TB (steps of 1024), so the layout of the window holds on a
// machine with gigabytes.
struct FigureText {
  std::string number;  // 10 characters
  std::string unit;    // "Bytes", "KB", ...
};
FigureText figureText(double bytes);

// Writes the status lines: labels at column 40 (colour entry 10), numbers at
// column 62, a blank and the unit at column 72 (entry 2): rows 20 "Stack
// Space:" and 21 "String Space:" (only with the memory lines), 22 "Memory
// Available:", 23 "Disk Space Available:", 24 "Disk Space Used:" with the
// percent at column 70 (entry 17) and " Percent".
void SHOWMEMORY(Context& ctx, bool memoryLines);
void SHOWMEMORY(Context& ctx, bool memoryLines, const MemoryFigures& figures);

}  // namespace tavo
