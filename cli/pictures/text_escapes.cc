#include "cli/pictures/text_escapes.h"

namespace tarvik {
namespace {

// Appends the data's `text` for a picture: each byte as `special` writes it when it returns
// true, else as the common rule has it (ASCII as it is, Latin-1 in UTF-8, a control byte as
// `control_prefix` "x" and two hex digits); at most `most` bytes of it, then "...".
template <typename Special>
void AppendPictureText(std::string& out, std::string_view text, std::size_t most,
                       std::string_view control_prefix, Special special) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t shown = 0;
  for (const char c : text) {
    if (shown++ >= most) {
      out += "...";
      return;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (special(out, byte)) continue;
    if (byte >= 0x20 && byte < 0x7f) {
      out += c;
    } else if (byte >= 0xa0) {
      out += static_cast<char>(0xc0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3f));
    } else {
      out += control_prefix;
      out += 'x';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    }
  }
}

}  // namespace

void AppendDotText(std::string& out, std::string_view text) {
  AppendPictureText(out, text, std::string_view::npos, "\\\\", [](std::string& to, unsigned char byte) {
    if (byte == '"') {
      to += "\\\"";
    } else if (byte == '&') {
      to += "&amp;";
    } else if (byte == '\\') {
      to += "\\\\";
    } else {
      return false;
    }
    return true;
  });
}

std::string PlotText(std::string_view text, std::size_t most) {
  std::string out;
  AppendPictureText(out, text, most, "\\", [](std::string& to, unsigned char byte) {
    if (byte != '#') return false;
    to += "##";
    return true;
  });
  return out;
}

void AppendXmlText(std::string& out, std::string_view text) {
  AppendPictureText(out, text, std::string_view::npos, "\\", [](std::string& to, unsigned char byte) {
    switch (byte) {
      case '<': to += "&lt;"; return true;
      case '>': to += "&gt;"; return true;
      case '&': to += "&amp;"; return true;
      case '"': to += "&quot;"; return true;
      default: return false;
    }
  });
}

std::string PlainText(std::string_view text) {
  std::string out;
  AppendPictureText(out, text, std::string_view::npos, "\\",
                    [](std::string&, unsigned char) { return false; });
  return out;
}

}  // namespace tarvik
