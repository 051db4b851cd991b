// The list window MEMWIND: a small framed pop-up chooser over short texts the
// program holds in its list table. The user moves a highlight through the
// entries and picks one with Enter or a permitted function key, or leaves
// with Esc or a permitted edge key; each list's control string refuses the
// keys that make no sense on its screen.
//
// The list table belongs to the program (the flight program has lists 0-6 of
// 8 entries, the crew program lists 0-7 of 15); the window keeps no state
// between calls. A control string set to the default by an empty help line
// stays for later calls on that list.
#pragma once

#include <string>
#include <vector>

namespace tavo {

struct Context;

struct ListTable {
  explicit ListTable(bool crewProgram);
  bool crewProgram;
  int lastList;                                   // lists 0..lastList
  int maxEntries;                                 // entries 1..maxEntries (entry 0 is not used)
  std::vector<std::vector<std::string>> entries;  // [list][entry]
  std::vector<std::string> control;               // one per list

  std::string& at(int list, int entry);
};

// Opens the window with its frame's top-left corner at (top, left), height
// rows of entries of width characters, over entries 1..count of list number
// list, highlighting start first. helpLine is padded to 80 characters (an
// empty one becomes the default help line and sets the list's default control
// string). outKey receives the key code that ended the window, outEntry the
// highlighted entry (Enter, function key), -1 (Esc) or 0 (Left, Right, Tab,
// Shift-Tab). A sort flag other than 0 first sorts the entries. A count above
// the list capacity is cut to it.
void MEMWIND(Context& ctx, ListTable& lists, int top, int left, int height, int width, int count,
             const std::string& heading, std::string& helpLine, int& outKey, int& outEntry, int sortFlag,
             int list, int start);

}  // namespace tavo
