#include "viewer/text/centre_text.h"

#include <string>

std::string CentreText(std::string_view text, int width) {
  if (width <= 0) return "";
  const std::size_t n = static_cast<std::size_t>(width);
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t trimmed = first == std::string_view::npos ? 0 : text.size() - first;
  // A title that fills the width is cut, not centred; the cut counts its leading blanks.
  if (trimmed >= n) return std::string(text.substr(0, n));
  // The length here includes the leading blanks, so a text with many of them may have no blanks
  // put in front and end up longer than the width.
  const std::size_t front = text.size() < n ? (n - text.size()) / 2 : 0;
  std::string out(front, ' ');
  out += text;
  if (out.size() < n) out.append(n - out.size(), ' ');
  return out;
}
