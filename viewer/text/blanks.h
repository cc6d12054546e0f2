// Blanks: padding and trimming of the single-byte text fields. Only the blank (code 32) counts;
// tabs and other bytes are kept.
#pragma once

#include <string>
#include <string_view>

// n blanks; none for n of 0 or less.
inline std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }

// `text` without its leading and trailing blanks.
inline std::string_view Trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
