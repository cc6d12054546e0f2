// How text from the data files goes into a picture's own text, one escaper for each: the data
// files are single-byte text that may hold any byte; a picture's text is UTF-8 with characters
// of its own that start escapes. Each escaper takes a byte from 0xA0 up as the Latin-1 letter
// (written in UTF-8), shows a control byte (C0, DEL, C1) as "\x" and two hex digits, as tarvik
// shows them everywhere, and escapes what its format would read as more than a character.
#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// The inside of a DOT quoted string that Graphviz shows as `text`. DOT itself knows only \" and
// a backslash before a line feed, and keeps "\\" as it is; Graphviz then reads a label's
// backslashes again (\n, \l, \N ...), where "\\" stands for one, and its character entities
// (&amp;, &#1;, &lt; ...), which it decodes when it draws the label and which its SVG passes on as
// they stand. So a quote is escaped, a backslash doubled and an ampersand written as &amp;:
// "&#1;" in the data is drawn as those four characters, never as the character it would name
// (and which XML does not allow). A control byte is written "\\x1b": DOT keeps both backslashes
// and the label shows one, so no line feed from the data reaches the DOT text.
void AppendDotText(std::string& out, std::string_view text);

// Text as PLplot reads it, where '#' starts an escape (#u, #d, #g ...): a '#' is doubled. Longer
// text is cut after `most` bytes of the data and ends in "...".
std::string PlotText(std::string_view text, std::size_t most);

// Text for XML (the report's XHTML): '<', '>', '&' and '"' as the entities XML defines, so the
// text can stand between tags and in a quoted attribute value.
void AppendXmlText(std::string& out, std::string_view text);

// Text for a text layout that takes plain UTF-8 (the report's PDF): nothing is special.
std::string PlainText(std::string_view text);

}  // namespace tarvik
