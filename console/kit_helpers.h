// Inside the kits: what the boxes and the document pager share, their colours, text cut or padded
// to a width, TABs expanded, and the keys they read. Not for use outside console/.
#pragma once

#include <algorithm>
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

inline std::string ExpandTabs(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') {
      do out.push_back(' ');
      while (out.size() % 8 != 0);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace console
