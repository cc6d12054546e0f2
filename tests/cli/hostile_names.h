// Names a crafted data set could hold, for the pictures: what each must be drawn as. The data
// files are single-byte text; every picture shows a control byte as "\x" and two hex digits and
// a byte from 0xA0 up as its Latin-1 letter, and everything else as it stands, whatever the
// picture's own escapes (XML's references, Graphviz's entities and backslashes, PLplot's '#').
#pragma once

#include <string>

struct HostileName {
  const char* what;
  std::string name;
  std::string shown;  // UTF-8
};

inline const HostileName kHostileNames[] = {
    {"a character reference XML does not allow", "&#1;", "&#1;"},
    {"an entity", "&amp;", "&amp;"},
    {"a hexadecimal reference", "&#x26;&#x0;", "&#x26;&#x0;"},
    {"named entities", "&lt;x&gt; &quot;", "&lt;x&gt; &quot;"},
    {"an ampersand alone", "a & b &", "a & b &"},
    {"quotes", "\"q\" 'a' \"", "\"q\" 'a' \""},
    {"backslashes", "\\ \\\\ \\n \\N \\G \\l \\E \\\"", "\\ \\\\ \\n \\N \\G \\l \\E \\\""},
    {"markup", "<b>x</b> <", "<b>x</b> <"},
    {"the end of a CDATA section", "]]> >", "]]> >"},
    {"a comment", "<!-- x -->", "<!-- x -->"},
    {"a processing instruction", "<?x y?>", "<?x y?>"},
    {"control bytes", "\x01\x1b[2J\x7f", "\\x01\\x1b[2J\\x7f"},
    {"a line feed, a tab and a return", "a\nb\tc\r", "a\\x0ab\\x09c\\x0d"},
    {"a C1 control and a Latin-1 letter", "\x9b\xe9", "\\x9b\xc3\xa9"},
    {"PLplot's escapes", "#u#d #g #[0x41] #(229) ## #", "#u#d #g #[0x41] #(229) ## #"},
    {"a format and braces", "%s %n ${x} {a|b}", "%s %n ${x} {a|b}"},
};
