#include "platform/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace tavo {

namespace {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upperChar(a[i]) != upperChar(b[i])) return false;
  return true;
}

// The entry of folder dir (a path on this system, "" for the working
// directory) that matches component ignoring case; the exact spelling wins
// when it exists. Empty when nothing matches.
std::string matchInFolder(const std::string& dir, const std::string& component) {
  std::string exact = dir.empty() ? component : dir + "/" + component;
  struct stat st;
  if (::lstat(exact.c_str(), &st) == 0) return component;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (equalsIgnoreCase(e->d_name, component)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// Splits a DOS name into its folder components, dropping a drive letter;
// absolute tells whether it started at the root.
std::vector<std::string> splitDosName(std::string_view name, bool& absolute) {
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    name.remove_prefix(2);
  absolute = !name.empty() && (name[0] == '\\' || name[0] == '/');
  std::vector<std::string> parts;
  std::string cur;
  for (char c : name) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// A DOS directory keeps names blank-padded to 8 + 3 characters, so blanks
// before the dot or at the end are no part of the name ("N123AB  .DAT" is
// N123AB.DAT), and "NAME." is NAME without an extension.
std::string canonicalComponent(std::string part) {
  size_t dot = part.rfind('.');
  std::string base = dot == std::string::npos ? part : part.substr(0, dot);
  std::string ext = dot == std::string::npos ? std::string() : part.substr(dot + 1);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  while (!ext.empty() && ext.back() == ' ') ext.pop_back();
  if (base.empty()) return part;  // ".profile" and the like stay as they are
  return ext.empty() ? base : base + "." + ext;
}

}  // namespace

std::string resolveDosName(std::string_view dosName) {
  bool absolute = false;
  std::vector<std::string> parts = splitDosName(dosName, absolute);
  std::string path = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string part = parts[i];
    if (part != "." && part != "..") part = canonicalComponent(part);
    std::string dir = path;
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::string match = (part == "." || part == "..") ? part : matchInFolder(dir, part);
    if (match.empty()) match = part;
    if (!path.empty() && path.back() != '/') path += '/';
    path += match;
  }
  return path;
}

std::string shortenDosName(std::string_view name) {
  if (name.size() <= 8) return std::string(name);
  size_t slash = name.rfind('\\');
  std::string_view folder = slash == std::string_view::npos ? std::string_view() : name.substr(0, slash + 1);
  std::string_view rest = slash == std::string_view::npos ? name : name.substr(slash + 1);
  size_t dot = rest.find('.');
  std::string shortRest(rest);
  if (dot != std::string_view::npos) {
    if (dot > 8) shortRest = std::string(rest.substr(0, 8)) + std::string(rest.substr(dot));
  } else if (rest.size() > 8) {
    shortRest = std::string(rest.substr(0, 8));
  }
  return std::string(folder) + shortRest;
}

namespace {

bool globMatch(std::string_view p, std::string_view s) {
  // Iterative * and ? matching, ignoring case.
  size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '?' || upperChar(p[pi]) == upperChar(s[si]))) {
      ++pi;
      ++si;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

bool dosWildcardMatch(std::string_view pattern, std::string_view name) {
  // 8.3 matching: base and extension are matched apart, so "*" alone matches
  // only names without an extension and "*.*" matches every name.
  auto split = [](std::string_view n, std::string_view& base, std::string_view& ext) {
    size_t dot = n.rfind('.');
    if (dot == std::string_view::npos) {
      base = n;
      ext = {};
    } else {
      base = n.substr(0, dot);
      ext = n.substr(dot + 1);
    }
  };
  std::string_view pb, pe, nb, ne;
  split(pattern, pb, pe);
  split(name, nb, ne);
  return globMatch(pb, nb) && globMatch(pe, ne);
}

std::vector<std::string> findDosFiles(std::string_view pattern) {
  size_t slash = pattern.find_last_of("\\/");
  std::string folder;
  std::string_view filePart = pattern;
  if (slash != std::string_view::npos) {
    folder = resolveDosName(pattern.substr(0, slash + 1));
    filePart = pattern.substr(slash + 1);
  } else if (pattern.size() >= 2 && pattern[1] == ':') {
    filePart = pattern.substr(2);
  }
  std::vector<std::string> names;
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    std::string full = folder.empty() ? n : folder + "/" + n;
    struct stat st;
    if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (dosWildcardMatch(filePart, n)) names.push_back(n);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

bool isPlainFileName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (unsigned char c : name) {
    if (c == '/' || c == '\\' || c < 32 || c == 127) return false;
  }
  return true;
}

DeviceName parseDeviceName(std::string_view name) {
  std::string n = upperAscii(name);
  if (!n.empty() && n.back() == ':') n.pop_back();
  if (n == "PRN") return {1, true};
  if (n.size() == 4 && n[3] >= '1' && n[3] <= '4') {
    if (n.compare(0, 3, "LPT") == 0) return {n[3] - '0', true};
    if (n.compare(0, 3, "COM") == 0) return {n[3] - '0', false};
  }
  return {};
}

}  // namespace tavo
