#include "common/report_file.h"

#include <unistd.h>

#include <cerrno>

#include "common/file_numbers.h"
#include "common/opener.h"
#include "platform/dos_path.h"
#include "platform/file_write.h"

namespace tavo {

void ReportWorkFile::line(std::string_view text) {
  if (width_ > 0 && static_cast<int>(text.size()) > width_) {
    size_t last = text.find_last_not_of(' ');
    size_t keep = last == std::string_view::npos ? 0 : last + 1;
    text = text.substr(0, keep > static_cast<size_t>(width_) ? keep : static_cast<size_t>(width_));
  }
  bytes_.append(text);
  bytes_.append("\r\n");
  ++lines_;
}

void ReportWorkFile::blanks(int count) {
  line(std::string(count > 0 ? static_cast<size_t>(count) : 0, ' '));
}

std::string besideName(std::string_view name) {
  char host[64] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  std::string tag;
  for (const char* c = host; *c && tag.size() < 12; ++c)
    if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')) tag += *c;
  return std::string(name) + "." + tag + "-" + std::to_string(::getpid());
}

std::string ReportWorkFile::save(const std::string& path) const {
  std::string why;
  if (!replaceFile(path, bytes_, why)) return "cannot write " + path + ": " + why;
  return "";
}

void saveReportFile(OpenContext& oc, int fileNumber, std::string_view name, const ReportWorkFile& report) {
  const std::string finalName = shortenDosName(name);
  // A new file beside the report, made through OPENFILE, so that a folder
  // that refuses new files gets the retry question; it is removed again
  // before the report replaces the old one as a whole.
  std::string beside = besideName(finalName), status;
  expectFileNumberFree(oc.files, fileNumber);
  OPENFILE(oc, "O", fileNumber, beside, 0, 20, status);
  try {
    oc.files.close(fileNumber);
    FileTable::remove(beside);
  } catch (const FileError&) {
  }
  // The final name as it exists, in whatever letter case, is replaced.
  std::string why;
  if (!replaceFile(resolveDosName(finalName), report.bytes(), why))
    FATALERROR(oc.io, errorForErrno(errno), finalName, fileNumber);
}

}  // namespace tavo
