// The table of open files by file number (1-255): record files and sequential
// files opened through OPENFILE, each closed by its opener.
//
// (Filled in by the file layer.)
#pragma once

namespace tavo {

class FileTable {};

}  // namespace tavo
