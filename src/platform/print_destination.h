// Where the printer ports LPT1-LPT4 send their output.
//
// A port has a destination: by default the system print spooler (`lp`, one
// job per printout, started without a shell with its arguments as an argv
// array), or a queue of that spooler by name, or a file inside the data folder
// to which every byte is appended (control codes included). DEVICES.SYS in
// the data folder chooses them; nothing there may name a command or a path
// outside the folder.
//
// A PrinterPort collects one printout: bytes written to it go to the file at
// once, or into the pending spooler job, which is sent as one job when the
// printout ends. A destination that fails reports an errno, so the callers can
// show "Check Printer!" and retry without losing what was printed.
#pragma once

#include <string>
#include <string_view>

namespace tavo {

struct PrintDestination {
  enum class Kind { Spooler, File };
  Kind kind = Kind::Spooler;
  std::string queue;  // Spooler: the queue name passed to lp -d, empty for the default queue
  std::string file;   // File: the name inside the data folder

  // Parses the text after "LPTn=" in DEVICES.SYS: "queue:NAME", "file:NAME"
  // or "spooler". False (and error set) for anything else, for a file name with
  // a folder part or "..", and for a queue name with characters other than
  // letters, digits, '-', '_' and '.'.
  [[nodiscard]] static bool parse(std::string_view text, PrintDestination& out, std::string& error);
};

class PrinterPort {
 public:
  PrinterPort() = default;
  explicit PrinterPort(PrintDestination destination) : destination_(std::move(destination)) {}
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;
  ~PrinterPort();

  const PrintDestination& destination() const { return destination_; }
  void setDestination(PrintDestination destination);

  // Sends bytes: 0 when they were taken, else an errno (nothing of them kept
  // for a file destination, so a retry sends them again).
  int write(std::string_view bytes);
  // Ends the printout: a spooler job is submitted. 0 or an errno (the job is
  // kept for another try).
  int endPrintout();
  bool hasPendingJob() const { return !pending_.empty(); }

  // Program used for the spooler (tests replace it; always run without a shell).
  void setSpoolerProgram(std::string program) { spooler_ = std::move(program); }

 private:
  PrintDestination destination_;
  std::string pending_;
  std::string spooler_ = "lp";
};

}  // namespace tavo
