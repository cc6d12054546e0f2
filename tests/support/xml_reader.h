// A strict reader of XML 1.0 for the tests, for the SVG the pictures are written as: the
// declaration, a DOCTYPE without an internal subset, comments, processing instructions,
// elements with their attributes, text and CDATA sections, with the five named and the numeric
// character references decoded to UTF-8. The text must be UTF-8 with only the characters XML
// allows. Anything else (a tag left open or closed by another name, an attribute given twice, a
// '<' or a bare '&' in text, an undefined entity, text after the root element) is a failure
// with the line and column where it was met, never a guess.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An element, or a piece of text among an element's children (with an empty name).
struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  // Child elements and text pieces, in the order of the document.
  std::vector<XmlElement> children;
  // For a text piece: its text, references decoded.
  std::string text;

  bool IsText() const { return name.empty(); }
  // The value of the attribute `key`, or nullptr when there is none.
  const std::string* Attribute(std::string_view key) const {
    for (const auto& [attribute, value] : attributes) {
      if (attribute == key) return &value;
    }
    return nullptr;
  }
  // All text within, that of the descendants included, in order.
  std::string Text() const {
    if (IsText()) return text;
    std::string all;
    for (const XmlElement& child : children) all += child.Text();
    return all;
  }
  // The text pieces that are children of this element, without those of its descendants.
  std::string OwnText() const {
    std::string own;
    for (const XmlElement& child : children) {
      if (child.IsText()) own += child.text;
    }
    return own;
  }
  // The child elements named `element`.
  std::vector<const XmlElement*> Children(std::string_view element) const {
    std::vector<const XmlElement*> found;
    for (const XmlElement& child : children) {
      if (!child.IsText() && child.name == element) found.push_back(&child);
    }
    return found;
  }
  // Every element named `element` within, at any depth, in document order.
  std::vector<const XmlElement*> FindAll(std::string_view element) const {
    std::vector<const XmlElement*> found;
    Collect(element, &found);
    return found;
  }

 private:
  void Collect(std::string_view element, std::vector<const XmlElement*>* found) const {
    for (const XmlElement& child : children) {
      if (child.IsText()) continue;
      if (child.name == element) found->push_back(&child);
      child.Collect(element, found);
    }
  }
};

class XmlReader {
 public:
  // The root element of the document `text`, or nullopt with `error` saying where it went wrong.
  static std::optional<XmlElement> Read(std::string_view text, std::string* error) {
    XmlReader reader(text);
    XmlElement root;
    if (!reader.Document(&root)) {
      *error = reader.error_;
      return std::nullopt;
    }
    return root;
  }

 private:
  explicit XmlReader(std::string_view text) : text_(text) {}

  // Keeps the first failure, with the line and column (from 1, the column in bytes) of `at_`.
  bool Fail(const std::string& what) {
    if (!error_.empty()) return false;
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < at_ && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    error_ = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
    return false;
  }

  bool AtEnd() const { return at_ >= text_.size(); }
  bool Next(std::string_view word) const { return text_.substr(at_, word.size()) == word; }
  bool Take(std::string_view word) {
    if (!Next(word)) return false;
    at_ += word.size();
    return true;
  }
  bool Expect(std::string_view word) { return Take(word) || Fail("expected \"" + std::string(word) + "\""); }
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  // Skips blanks; true when there was at least one.
  bool Blanks() {
    const std::size_t from = at_;
    while (!AtEnd() && IsSpace(text_[at_])) ++at_;
    return at_ > from;
  }

  // Names: ASCII letters, '_' and ':' to start, digits, '-' and '.' after that, and any
  // character beyond ASCII (the UTF-8 check has been made).
  static bool IsNameStart(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
  }
  static bool IsNameChar(unsigned char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
  }
  bool Name(std::string* name) {
    if (AtEnd() || !IsNameStart(static_cast<unsigned char>(text_[at_]))) return Fail("expected a name");
    const std::size_t from = at_;
    while (!AtEnd() && IsNameChar(static_cast<unsigned char>(text_[at_]))) ++at_;
    *name = std::string(text_.substr(from, at_ - from));
    return true;
  }

  static bool IsXmlChar(std::uint32_t code) {
    return code == 0x9 || code == 0xa || code == 0xd || (code >= 0x20 && code <= 0xd7ff) ||
           (code >= 0xe000 && code <= 0xfffd) || (code >= 0x10000 && code <= 0x10ffff);
  }
  static void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xc0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xe0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (code & 0x3f));
    }
  }

  // The whole text is UTF-8 (shortest forms, no surrogates) of characters XML allows.
  bool Utf8() {
    while (!AtEnd()) {
      const auto lead = static_cast<unsigned char>(text_[at_]);
      std::size_t length = 1;
      std::uint32_t code = lead;
      if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07u;
      } else if (lead >= 0xe0) {
        length = lead <= 0xef ? 3 : 0;
        code = lead & 0x0fu;
      } else if (lead >= 0xc2) {
        length = 2;
        code = lead & 0x1fu;
      } else if (lead >= 0x80) {
        length = 0;
      }
      if (length == 0 || at_ + length > text_.size()) return Fail("not UTF-8");
      for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text_[at_ + i]);
        if ((next & 0xc0) != 0x80) return Fail("not UTF-8");
        code = (code << 6) | (next & 0x3fu);
      }
      const std::uint32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
      if (code < shortest || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) return Fail("not UTF-8");
      if (!IsXmlChar(code)) return Fail("a character XML does not allow");
      at_ += length;
    }
    at_ = 0;
    return true;
  }

  // A reference after its '&': "lt;", "#38;", "#x26;" ...
  bool Reference(std::string* out) {
    if (Take("#")) {
      const bool hex = Take("x");
      const std::size_t end = text_.find(';', at_);
      if (end == std::string_view::npos || end == at_) return Fail("bad character reference");
      std::uint32_t code = 0;
      const auto result = std::from_chars(text_.data() + at_, text_.data() + end, code, hex ? 16 : 10);
      if (result.ec != std::errc() || result.ptr != text_.data() + end)
        return Fail("bad character reference");
      if (!IsXmlChar(code)) return Fail("a character reference to a character XML does not allow");
      AppendUtf8(*out, code);
      at_ = end + 1;
      return true;
    }
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'}};
    for (const auto& [entity, c] : kEntities) {
      if (Take(entity)) {
        *out += c;
        return true;
      }
    }
    return Fail("undefined entity");
  }

  // Text up to the next '<', line ends as XML reads them (CR LF and CR alone are a line feed).
  bool CharData(std::string* out) {
    while (!AtEnd() && text_[at_] != '<') {
      const char c = text_[at_];
      if (c == '&') {
        ++at_;
        if (!Reference(out)) return false;
        continue;
      }
      if (Next("]]>")) return Fail("\"]]>\" in text");
      ++at_;
      if (c == '\r') {
        Take("\n");
        *out += '\n';
      } else {
        *out += c;
      }
    }
    return true;
  }

  // A quoted attribute value: references decoded, and a blank of any kind read as a space.
  bool AttributeValue(std::string* out) {
    if (AtEnd() || (text_[at_] != '"' && text_[at_] != '\'')) return Fail("expected a quoted value");
    const char quote = text_[at_++];
    for (;;) {
      if (AtEnd()) return Fail("unterminated attribute value");
      const char c = text_[at_];
      if (c == quote) {
        ++at_;
        return true;
      }
      if (c == '<') return Fail("'<' in an attribute value");
      ++at_;
      if (c == '&') {
        if (!Reference(out)) return false;
      } else if (c == '\r' && Next("\n")) {
        // CR LF is one line end, read as one space.
      } else {
        *out += IsSpace(c) ? ' ' : c;
      }
    }
  }

  // After "<!--".
  bool Comment() {
    const std::size_t end = text_.find("--", at_);
    if (end == std::string_view::npos) return Fail("unterminated comment");
    at_ = end;
    return Take("-->") || Fail("\"--\" inside a comment");
  }

  // After "<?": a processing instruction other than the declaration.
  bool Instruction() {
    std::string target;
    if (!Name(&target)) return false;
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
        (target[2] | 0x20) == 'l') {
      return Fail("an XML declaration that is not at the start");
    }
    const std::size_t end = text_.find("?>", at_);
    if (end == std::string_view::npos) return Fail("unterminated processing instruction");
    if (end > at_ && !IsSpace(text_[at_])) return Fail("expected a blank after the target");
    at_ = end + 2;
    return true;
  }

  // Comments, processing instructions and blanks between the parts of the document.
  bool Misc() {
    for (;;) {
      Blanks();
      if (Take("<!--")) {
        if (!Comment()) return false;
      } else if (Next("<?")) {
        at_ += 2;
        if (!Instruction()) return false;
      } else {
        return true;
      }
    }
  }

  // <?xml version="1.x" encoding="..." standalone="yes|no"?>, the last two optional, in this
  // order; the encoding must be UTF-8.
  bool Declaration() {
    if (!Next("<?xml") || (at_ + 5 < text_.size() && !IsSpace(text_[at_ + 5]))) return true;
    at_ += 5;
    static constexpr std::string_view kNames[] = {"version", "encoding", "standalone"};
    std::size_t next = 0;
    for (;;) {
      const bool blank = Blanks();
      if (Take("?>")) break;
      std::string name, value;
      if (!blank) return Fail("expected a blank");
      const std::size_t name_at = at_;
      if (!Name(&name)) return false;
      const bool first = next == 0;
      while (next < std::size(kNames) && kNames[next] != name) ++next;
      if (next == std::size(kNames) || (first && name != "version")) {
        at_ = name_at;
        return Fail("unexpected " + name + " in the XML declaration");
      }
      ++next;
      Blanks();
      if (!Expect("=")) return false;
      Blanks();
      if (!AttributeValue(&value)) return false;
      if (name == "version" && (value.size() < 3 || value.compare(0, 2, "1.") != 0)) {
        return Fail("XML version " + value);
      }
      if (name == "encoding" && value != "UTF-8" && value != "utf-8") return Fail("encoding " + value);
      if (name == "standalone" && value != "yes" && value != "no") return Fail("standalone " + value);
    }
    return next > 0 || Fail("an XML declaration without its version");
  }

  // After "<!DOCTYPE": the root's name and an external identifier, no internal subset.
  bool Doctype() {
    std::string name;
    if (!Blanks()) return Fail("expected a blank");
    if (!Name(&name)) return false;
    const bool blank = Blanks();
    auto literal = [&] {
      if (AtEnd() || (text_[at_] != '"' && text_[at_] != '\'')) return Fail("expected a quoted literal");
      const std::size_t end = text_.find(text_[at_], at_ + 1);
      if (end == std::string_view::npos) return Fail("unterminated literal");
      at_ = end + 1;
      return true;
    };
    if (blank && Take("PUBLIC")) {
      if (!Blanks()) return Fail("expected a blank");
      if (!literal()) return false;
      if (!Blanks()) return Fail("expected a blank");
      if (!literal()) return false;
    } else if (blank && Take("SYSTEM")) {
      if (!Blanks()) return Fail("expected a blank");
      if (!literal()) return false;
    }
    Blanks();
    if (Next("[")) return Fail("an internal DTD subset, which this reader does not read");
    return Expect(">");
  }

  // After '<': the element, its attributes and its content up to its end tag.
  bool Element(XmlElement* element, int depth) {
    if (depth > 256) return Fail("elements nested too deep");
    if (!Name(&element->name)) return false;
    for (;;) {
      const bool blank = Blanks();
      if (Take("/>")) return true;
      if (Take(">")) break;
      if (!blank) return Fail("expected a blank, \">\" or \"/>\"");
      std::string key, value;
      const std::size_t key_at = at_;
      if (!Name(&key)) return false;
      if (element->Attribute(key) != nullptr) {
        at_ = key_at;
        return Fail("attribute " + key + " given twice");
      }
      Blanks();
      if (!Expect("=")) return false;
      Blanks();
      if (!AttributeValue(&value)) return false;
      element->attributes.emplace_back(std::move(key), std::move(value));
    }
    for (;;) {
      std::string text;
      if (!CharData(&text)) return false;
      while (Take("<![CDATA[")) {
        const std::size_t end = text_.find("]]>", at_);
        if (end == std::string_view::npos) return Fail("unterminated CDATA section");
        text += text_.substr(at_, end - at_);
        at_ = end + 3;
        if (!CharData(&text)) return false;
      }
      if (!text.empty()) {
        XmlElement piece;
        piece.text = std::move(text);
        element->children.push_back(std::move(piece));
      }
      if (AtEnd()) return Fail("element " + element->name + " is not closed");
      if (Take("</")) {
        const std::size_t name_at = at_;
        std::string name;
        if (!Name(&name)) return false;
        if (name != element->name) {
          at_ = name_at;
          return Fail("end tag " + name + " closes element " + element->name);
        }
        Blanks();
        return Expect(">");
      }
      if (Take("<!--")) {
        if (!Comment()) return false;
      } else if (Take("<?")) {
        if (!Instruction()) return false;
      } else {
        ++at_;
        XmlElement child;
        if (!Element(&child, depth + 1)) return false;
        element->children.push_back(std::move(child));
      }
    }
  }

  bool Document(XmlElement* root) {
    if (!Utf8()) return false;
    Take("\xef\xbb\xbf");
    if (!Declaration() || !Misc()) return false;
    if (Take("<!DOCTYPE")) {
      if (!Doctype() || !Misc()) return false;
    }
    if (!Take("<")) return Fail("expected the root element");
    if (!Element(root, 0) || !Misc()) return false;
    return AtEnd() || Fail("text after the root element");
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string error_;
};
