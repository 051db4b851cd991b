// Screen sources: readable UTF-8 text art that compiles into screens.
//
// A source file holds one or more screens. Each screen starts with
// "screen NAME" and ends with "end"; in between, directives paint cells
// (text blocks with an optional colour map, boxes, fills) and everything not
// painted stays transparent. The format is described in docs/screen-source.md.
// Parsing never stops at the first problem it cannot recover from without a
// message naming the file and line.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "screen_stream.h"

namespace tavo::scr {

struct SourceScreen {
  std::string name;
  ScreenCells cells{};
};

struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parses the screens of one source text. `fileName` only names the source in
// messages. `earlier` are screens parsed before (from other files), which
// "copy" may name. Throws SourceError on any fault.
std::vector<SourceScreen> parseScreenSource(const std::string& text, const std::string& fileName,
                                            const std::vector<SourceScreen>& earlier = {});

}  // namespace tavo::scr
