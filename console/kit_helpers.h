// Inside the kits: what the boxes and the document pager share, their colours, text cut or padded
// to a width, TABs expanded, and the keys they read. Not for use outside console/.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "console/core.h"

namespace console {

inline constexpr int kBoxFg = 0;
inline constexpr int kBoxBg = 7;

inline std::string Fit(std::string_view text, int width) {
  std::string out(text.substr(0, static_cast<std::size_t>(std::max(width, 0))));
  out.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return out;
}

inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool IsKey(const core::Input& input, int key) {
  return input.event.kind == InputEvent::Kind::kKey && input.event.key == key;
}

// `text` with each TAB expanded to the next multiple of 8 columns, for text that starts at
// `column` of its line (from 0); at most `most` characters of it, so that a long line is expanded
// only as far as it is shown.
inline std::string ExpandTabs(std::string_view text, std::size_t most = std::string::npos,
                              std::size_t column = 0) {
  std::string out;
  for (char c : text) {
    if (out.size() >= most) break;
    if (c == '\t') {
      do out.push_back(' ');
      while ((column + out.size()) % 8 != 0);
    } else {
      out.push_back(c);
    }
  }
  if (out.size() > most) out.resize(most);
  return out;
}

}  // namespace console
