// The chain as a graph: its DOT text read back by Graphviz's own parser (one node per member and
// per stable end product, one edge per branch with its decay mode and fraction in one number
// style, the truncation member marked inside its node, a title with the time and the data set
// in lines, names that cannot change the structure), and the SVG, PNG and PDF Graphviz draws
// from it.
#include "cli/pictures/chain_graph.h"
#include "cli/pictures/graph_drawing.h"

#include <graphviz/cgraph.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "tests/cli/hostile_names.h"
#include "tests/support/temp_folder.h"
#include "tests/support/xml_reader.h"

namespace tarvik {
namespace {

// Cf-252's chain cut short: a branch to spontaneous fission, two ways to one member, the
// truncation member in the middle, and a stable end product (made up: U-240's daughter).
ChainGraph Chain() {
  ChainGraph graph;
  graph.parent = "Cf-252";
  graph.members = {{1, "Cf-252", "2.645 y", false, false},
                   {2, "Cm-248", "348 ky", false, false},
                   {3, "SF", "", true, false},
                   {4, "Pu-244", "80 My", false, false},
                   {5, "U-240", "14.1 h", false, false},
                   {1, "Np-240", "", false, true}};
  graph.branches = {{1, 2, 0.96908, "A", false}, {1, 3, 0.03092, "SF", false}, {2, 4, 0.9161, "A", false},
                    {2, 3, 0.0839, "SF", false}, {4, 5, 0.9988, "A", false},   {5, 1, 1, "B-", true}};
  graph.truncation_member = 4;
  return graph;
}

std::string IdOf(int number, bool stable) { return (stable ? "s" : "m") + std::to_string(number); }

// A graph as Graphviz's parser reads it back: the nodes with their attributes, the edges with
// their labels.
struct ReadBack {
  struct Node {
    std::string label, shape, peripheries, xlabel, style, fillcolor;
  };
  std::map<std::string, Node> nodes;
  std::vector<std::array<std::string, 3>> edges;  // tail, head, label
  std::string graph_label;
};

std::string Get(void* object, const char* name) {
  const char* value = agget(object, const_cast<char*>(name));
  return value == nullptr ? "" : value;
}

// Graphviz's parser keeps what follows a graph for its next read; one more read of nothing
// takes it, and must find no second graph.
std::optional<ReadBack> Parse(const std::string& dot) {
  std::unique_ptr<Agraph_t, int (*)(Agraph_t*)> graph(agmemread(dot.c_str()), agclose);
  if (graph == nullptr) return std::nullopt;
  std::unique_ptr<Agraph_t, int (*)(Agraph_t*)> rest(agmemread(""), agclose);
  EXPECT_EQ(rest, nullptr) << "a second graph in " << dot;
  ReadBack read;
  read.graph_label = Get(graph.get(), "label");
  for (Agnode_t* node = agfstnode(graph.get()); node != nullptr; node = agnxtnode(graph.get(), node)) {
    read.nodes[agnameof(node)] = {Get(node, "label"),  Get(node, "shape"), Get(node, "peripheries"),
                                  Get(node, "xlabel"), Get(node, "style"), Get(node, "fillcolor")};
    for (Agedge_t* edge = agfstout(graph.get(), node); edge != nullptr; edge = agnxtout(graph.get(), edge)) {
      read.edges.push_back({agnameof(agtail(edge)), agnameof(aghead(edge)), Get(edge, "label")});
    }
  }
  return read;
}

// A label as Graphviz shows it: "\n" is a line break and "\\" one backslash.
std::string Shown(const std::string& label) {
  std::string shown;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '\\' && i + 1 < label.size()) {
      ++i;
      shown += label[i] == 'n' ? '\n' : label[i];
    } else {
      shown += label[i];
    }
  }
  return shown;
}

// A label as Graphviz draws it: its backslashes read as Shown reads them, then its character
// entities (&amp;, &lt;, &gt;, &quot;, &apos;, &#38;, &#x26;) each the character it names.
std::string Drawn(const std::string& label) {
  const std::string shown = Shown(label);
  std::string drawn;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const std::size_t end = shown[i] == '&' ? shown.find(';', i) : std::string::npos;
    if (end == std::string::npos) {
      drawn += shown[i];
      continue;
    }
    const std::string entity = shown.substr(i + 1, end - i - 1);
    static const std::map<std::string, char> kNamed = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    unsigned code = 0;
    if (kNamed.count(entity) == 1) {
      code = static_cast<unsigned char>(kNamed.at(entity));
    } else if (entity.size() > 1 && entity[0] == '#') {
      const bool hex = entity[1] == 'x' || entity[1] == 'X';
      const char* first = entity.data() + (hex ? 2 : 1);
      const auto result = std::from_chars(first, entity.data() + entity.size(), code, hex ? 16 : 10);
      if (result.ec != std::errc() || result.ptr != entity.data() + entity.size()) {
        drawn += shown[i];
        continue;
      }
    } else {
      drawn += shown[i];
      continue;
    }
    // In UTF-8, as Graphviz draws it (below 0x800 is enough for these tests).
    if (code < 0x80) {
      drawn += static_cast<char>(code);
    } else {
      drawn += static_cast<char>(0xc0 | (code >> 6));
      drawn += static_cast<char>(0x80 | (code & 0x3f));
    }
    i = end;
  }
  return drawn;
}

TEST(ChainGraphTest, EachMemberIsANodeAndEachBranchAnEdge) {
  const ChainGraph graph = Chain();
  const std::string dot = ChainDot(graph);
  EXPECT_EQ(dot.rfind("digraph", 0), 0u);
  ASSERT_FALSE(dot.empty());
  EXPECT_EQ(dot.back(), '\n');
  const auto read = Parse(dot);
  ASSERT_TRUE(read.has_value()) << dot;

  ASSERT_EQ(read->nodes.size(), graph.members.size());
  for (const GraphMember& member : graph.members) {
    SCOPED_TRACE(member.name);
    const std::string id = IdOf(member.number, member.stable);
    ASSERT_EQ(read->nodes.count(id), 1u);
    const ReadBack::Node& node = read->nodes.at(id);
    const std::string second = member.fission  ? "spontaneous fission"
                               : member.stable ? "stable"
                                               : member.half_life;
    const bool truncation = !member.stable && member.number == graph.truncation_member;
    EXPECT_EQ(Shown(node.label), member.name + "\n" + second + (truncation ? "\ntruncation member" : ""));
    // The fission member in a shape of its own; the others, stable products too, in the
    // default box, the stable ones plain.
    EXPECT_EQ(node.shape, member.fission ? "ellipse" : "box");
    if (member.stable) {
      EXPECT_EQ(node.style, "solid");
    }
  }
  ASSERT_EQ(read->edges.size(), graph.branches.size());
  for (const GraphBranch& branch : graph.branches) {
    const std::array<std::string, 3> edge = {IdOf(branch.from, false), IdOf(branch.to, branch.to_stable), ""};
    const auto found = std::find_if(read->edges.begin(), read->edges.end(),
                                    [&](const auto& e) { return e[0] == edge[0] && e[1] == edge[1]; });
    ASSERT_NE(found, read->edges.end()) << edge[0] << " -> " << edge[1];
    // The decay mode, then the fraction to four significant digits.
    const std::string& label = (*found)[2];
    ASSERT_EQ(label.rfind(branch.mode + " ", 0), 0u) << label;
    const std::string number = label.substr(branch.mode.size() + 1);
    double fraction = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), fraction);
    EXPECT_TRUE(result.ec == std::errc() && result.ptr == number.data() + number.size()) << label;
    EXPECT_NEAR(fraction, branch.fraction, branch.fraction * 5e-4) << label;
  }
  EXPECT_NE(read->graph_label.find("Cf-252"), std::string::npos);
}

// Every fraction in one style, four significant digits, whatever the stored text was.
TEST(ChainGraphTest, FractionsHaveOneNumberStyle) {
  struct Case {
    double fraction;
    const char* text;
  } cases[] = {
      {0.9437, "9.437E-01"},     // four digits as they are
      {1, "1.000E+00"},          // a whole branch
      {1e-7, "1.000E-07"},       // small
      {0.1 + 0.2, "3.000E-01"},  // rounded to four digits
      {0.0016, "1.600E-03"},     // stored as 0.0016
      {2e-04, "2.000E-04"},      // stored as 2e-04
      {5.46e-07, "5.460E-07"},   // stored as 5.46e-07
      {0.96908, "9.691E-01"},    // rounded up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FractionText(c.fraction), c.text);
    ChainGraph graph = Chain();
    graph.branches = {{1, 2, c.fraction, "", false}};
    const auto read = Parse(ChainDot(graph));
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->edges.size(), 1u);
    EXPECT_EQ(read->edges[0][2], c.text);
  }
}

// The title names the nuclide and the time, then says what the fill means when a member has
// it, then the caption's lines (the data set, the note), each laid out in lines of at most 64
// characters, so that a small graph is not made wide by one long line.
TEST(ChainGraphTest, TheTitleNamesTheNuclideTheTimeAndTheDataSetInLines) {
  ChainGraph graph = Chain();
  graph.time = "100 y";
  graph.caption = {
      "Data set: /a/DATA, index CRC-32 0123abcd",
      "a long note " + std::string(100, 'y') + " and " + "some more words to make it run over the width"};
  const auto read = Parse(ChainDot(graph));
  ASSERT_TRUE(read.has_value());
  const std::string shown = Shown(read->graph_label);
  std::vector<std::string> lines;
  for (std::size_t at = 0;;) {
    const std::size_t end = shown.find('\n', at);
    lines.push_back(shown.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Decay chain of Cf-252 at 100 y");
  EXPECT_EQ(lines[1].rfind("Filled: the truncation member at 100 y", 0), 0u) << lines[1];
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Data set: /a/DATA, index CRC-32 0123abcd"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(100, 'y')), lines.end()) << "a long word alone";
  for (const std::string& line : lines) {
    if (line != std::string(100, 'y')) {
      EXPECT_LE(line.size(), kGraphTitleWidth) << line;
    }
  }
  EXPECT_NE(shown.find("some more words"), std::string::npos);
}

TEST(ChainGraphTest, WrappedLinesBreakAtBlanks) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t width;
    std::vector<std::string> lines;
  } cases[] = {
      {"short", "a b c", 10, {"a b c"}},
      {"at the width", "aaaa bbbb", 9, {"aaaa bbbb"}},
      {"over it", "aaaa bbbb cc", 9, {"aaaa bbbb", "cc"}},
      {"a long word", "a " + std::string(12, 'w') + " b", 5, {"a", std::string(12, 'w'), "b"}},
      {"blanks", "  a   b  ", 10, {"a b"}},
      {"nothing", "", 10, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WrappedLines(c.text, c.width), c.lines);
  }
}

// The truncation member is marked inside its own node, filled and with a line that names it
// (and a double border), never by a label beside it; the graph's title says what the fill
// means. Without one, no member is marked and the title does not explain it.
TEST(ChainGraphTest, TheTruncationMemberIsMarkedInsideItsNode) {
  for (const int truncation : {4, 0}) {
    SCOPED_TRACE(truncation);
    ChainGraph graph = Chain();
    graph.truncation_member = truncation;
    const auto read = Parse(ChainDot(graph));
    ASSERT_TRUE(read.has_value());
    for (const auto& [id, node] : read->nodes) {
      SCOPED_TRACE(id);
      const bool marked = id == "m" + std::to_string(truncation);
      EXPECT_EQ(node.peripheries == "2", marked) << node.peripheries;
      EXPECT_EQ(node.style.find("filled") != std::string::npos, marked) << node.style;
      EXPECT_EQ(!node.fillcolor.empty(), marked) << node.fillcolor;
      EXPECT_EQ(Shown(node.label).find("\ntruncation member") != std::string::npos, marked) << node.label;
      EXPECT_EQ(node.xlabel, "") << "no free label";
    }
    EXPECT_EQ(read->graph_label.find("Filled: the truncation member") != std::string::npos, truncation != 0);
  }
  // A stable product's number is no member's: stable product 1 is not member 1.
  ChainGraph graph = Chain();
  graph.truncation_member = 1;
  const auto read = Parse(ChainDot(graph));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->nodes.at("s1").peripheries, "");
  EXPECT_EQ(read->nodes.at("m1").peripheries, "2");
}

// A name made to end its string and add an edge and close the graph adds nothing: quotes and
// backslashes are escaped, and the line feed is shown as "\x0a" rather than written.
TEST(ChainGraphTest, NamesCannotChangeTheGraph) {
  const std::string evil = "Xx\"]; m9 -> m1 [label=\"\\\n}\\";
  ChainGraph graph = Chain();
  graph.members[1].name = evil;
  graph.members[1].half_life = "1 s\"}";
  graph.parent = evil;
  const std::string dot = ChainDot(graph);
  // One line per statement: the opening, three defaults, the nodes, the edges and the end.
  EXPECT_EQ(std::count(dot.begin(), dot.end(), '\n'), 5 + 6 + 6);
  for (const char c : dot) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << static_cast<int>(c);
  const auto read = Parse(dot);
  ASSERT_TRUE(read.has_value()) << dot;
  EXPECT_EQ(read->nodes.size(), graph.members.size());
  EXPECT_EQ(read->edges.size(), graph.branches.size());
  EXPECT_EQ(Shown(read->nodes.at("m2").label), "Xx\"]; m9 -> m1 [label=\"\\\\x0a}\\\n1 s\"}");
}

// Names from a crafted data set are drawn as they stand, in the DOT text read back by Graphviz's
// own parser and in the SVG Graphviz draws from it, which stays well-formed XML: whatever XML's
// references, Graphviz's entities and backslashes or a control byte would otherwise make of
// them.
TEST(ChainGraphTest, HostileNamesAreDrawnAsTheyStand) {
  for (const HostileName& hostile : kHostileNames) {
    SCOPED_TRACE(hostile.what);
    ChainGraph graph = Chain();
    graph.parent = hostile.name;
    graph.members[1].name = hostile.name;
    graph.members[1].half_life = hostile.name;
    const std::string dot = ChainDot(graph);
    const auto read = Parse(dot);
    ASSERT_TRUE(read.has_value()) << dot;
    EXPECT_EQ(read->nodes.size(), graph.members.size());
    EXPECT_EQ(Drawn(read->nodes.at("m2").label), hostile.shown + "\n" + hostile.shown);
    EXPECT_EQ(Drawn(read->graph_label).rfind("Decay chain of " + hostile.shown + "\n", 0), 0u)
        << read->graph_label;

    std::string svg, error;
    ASSERT_TRUE(RenderDotAsSvg(dot, &svg, &error)) << error;
    const auto root = XmlReader::Read(svg, &error);
    ASSERT_TRUE(root.has_value()) << error << "\n" << svg;
    std::vector<std::string> node_texts, all_texts;
    for (const XmlElement* group : root->FindAll("g")) {
      const std::string* kind = group->Attribute("class");
      const auto titles = group->Children("title");
      if (kind != nullptr && *kind == "node" && titles.size() == 1 && titles[0]->Text() == "m2") {
        for (const XmlElement* text : group->FindAll("text")) node_texts.push_back(text->Text());
      }
    }
    for (const XmlElement* text : root->FindAll("text")) all_texts.push_back(text->Text());
    EXPECT_EQ(node_texts, (std::vector<std::string>{hostile.shown, hostile.shown}));
    EXPECT_NE(std::find(all_texts.begin(), all_texts.end(), "Decay chain of " + hostile.shown),
              all_texts.end());
  }
}

// An edge to a number no member has would make Graphviz invent a node: it is left out.
TEST(ChainGraphTest, BranchesToUnknownMembersAreLeftOut) {
  ChainGraph graph = Chain();
  graph.branches.push_back({5, 9, 1.0, "A", false});
  graph.branches.push_back({5, 7, 1.0, "A", true});
  graph.branches.push_back({7, 1, 1.0, "A", false});
  const auto read = Parse(ChainDot(graph));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->nodes.size(), graph.members.size());
  EXPECT_EQ(read->edges.size(), graph.branches.size() - 3);
}

// The SVG holds a node group per member and an edge group per branch, with the members' names
// and half-lives and the fractions as text.
TEST(ChainGraphTest, TheSvgShowsTheMembersAndTheBranches) {
  ChainGraph graph = Chain();
  graph.members[4].name = "Xx\"<&>\\\n}";
  std::string svg, error;
  ASSERT_TRUE(RenderDotAsSvg(ChainDot(graph), &svg, &error)) << error;
  const auto root = XmlReader::Read(svg, &error);
  ASSERT_TRUE(root.has_value()) << error;
  EXPECT_EQ(root->name, "svg");
  std::map<std::string, std::vector<const XmlElement*>> groups;
  for (const XmlElement* group : root->FindAll("g")) {
    if (const std::string* kind = group->Attribute("class")) groups[*kind].push_back(group);
  }
  ASSERT_EQ(groups["node"].size(), graph.members.size());
  ASSERT_EQ(groups["edge"].size(), graph.branches.size());

  auto texts_of = [](const XmlElement* group) {
    std::vector<std::string> texts;
    for (const XmlElement* text : group->FindAll("text")) texts.push_back(text->Text());
    return texts;
  };
  for (std::size_t m = 0; m < graph.members.size(); ++m) {
    const GraphMember& member = graph.members[m];
    SCOPED_TRACE(member.name);
    const auto node = std::find_if(groups["node"].begin(), groups["node"].end(), [&](const XmlElement* g) {
      return g->Children("title").size() == 1 &&
             g->Children("title")[0]->Text() == IdOf(member.number, member.stable);
    });
    ASSERT_NE(node, groups["node"].end());
    const auto texts = texts_of(*node);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], m == 4 ? "Xx\"<&>\\\\x0a}" : member.name);
    EXPECT_EQ(texts[1], member.fission ? "spontaneous fission" : member.stable ? "stable" : member.half_life);
    // The truncation member's node holds its third line.
    EXPECT_EQ(texts.size() == 3 && texts[2] == "truncation member", member.number == 4 && !member.stable);
  }
  std::multiset<std::string> fractions, expected = {"A 9.691E-01",  "SF 3.092E-02", "A 9.161E-01",
                                                    "SF 8.390E-02", "A 9.988E-01",  "B- 1.000E+00"};
  for (const XmlElement* edge : groups["edge"]) {
    for (const std::string& text : texts_of(edge)) fractions.insert(text);
  }
  EXPECT_EQ(fractions, expected);
}

// PNG and PDF through the same library: its cairo renderer, from the same layout.
TEST(ChainGraphTest, PngAndPdfAreDrawnByTheSameLibrary) {
  std::string bytes, error;
  ASSERT_TRUE(RenderDot(ChainDot(Chain()), GraphFormat::kPng, &bytes, &error)) << error;
  EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
  ASSERT_TRUE(RenderDot(ChainDot(Chain()), GraphFormat::kPdf, &bytes, &error)) << error;
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  EXPECT_FALSE(RenderDot("digraph { m1 -> }", GraphFormat::kPng, &bytes, &error));
  EXPECT_EQ(bytes, "");
  EXPECT_EQ(error.rfind("Graphviz could not read the graph", 0), 0u) << error;
}

// Text Graphviz cannot read is a failure with its reason, and nothing on standard error; the
// next graph is drawn as before.
TEST(ChainGraphTest, TextThatDoesNotParseFailsWithTheReason) {
  struct Case {
    std::string dot, message;
  } cases[] = {
      {"digraph { m1 -> }", "Graphviz could not read the graph: Error: syntax error in line 1"},
      {"digraph { m1 [label=\"open] }", "Graphviz could not read the graph"},
      {"graph", "Graphviz could not read the graph"},
      {std::string("digraph { m1 }\0digraph { m2 }", 29), "the graph's text holds a NUL byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dot);
    std::string svg = "before", error;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RenderDotAsSvg(c.dot, &svg, &error));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    EXPECT_EQ(svg, "");
  }
  testing::internal::CaptureStderr();
  std::string svg, error;
  EXPECT_TRUE(RenderDotAsSvg(ChainDot(Chain()), &svg, &error)) << error;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_NE(svg.find("<title>m2</title>"), std::string::npos);
}

// Graphviz's parser keeps the rest of the line a graph ended on for its next read: a second
// graph there is not drawn, and does not take the place of the next call's graph.
TEST(ChainGraphTest, WhatFollowsAGraphDoesNotReachTheNextOne) {
  std::string svg, error;
  ASSERT_TRUE(RenderDotAsSvg("digraph first { a } digraph second { b }", &svg, &error)) << error;
  EXPECT_NE(svg.find("<title>first</title>"), std::string::npos);
  EXPECT_EQ(svg.find("second"), std::string::npos);
  ASSERT_TRUE(RenderDotAsSvg(ChainDot(Chain()), &svg, &error)) << error;
  EXPECT_NE(svg.find("<title>chain</title>"), std::string::npos);
  EXPECT_EQ(svg.find("second"), std::string::npos);
}

// Draws the chain with Graphviz pointed at `plugins` for its plugins, then writes what was
// printed meanwhile, a bar and the error on standard error; 0 when it failed and printed
// nothing.
int DrawWithPluginsIn(const std::string& plugins) {
  ::setenv("GVBINDIR", plugins.c_str(), 1);
  std::string svg, error;
  testing::internal::CaptureStderr();
  const bool drawn = RenderDotAsSvg(ChainDot(Chain()), &svg, &error);
  const std::string printed = testing::internal::GetCapturedStderr();
  std::fprintf(stderr, "%s|%s", printed.c_str(), error.c_str());
  return drawn ? 1 : printed.empty() ? 0 : 2;
}

// Without its plugins (here: Graphviz pointed at an empty folder for them) Graphviz has no dot
// layout: a failure that says so. Graphviz finds its plugin folder once per process, so this
// runs in a fresh process of its own.
TEST(ChainGraphDeathTest, WithoutItsPluginsTheLayoutFailsWithTheReason) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder empty;
  EXPECT_EXIT(std::_Exit(DrawWithPluginsIn(empty.path())), testing::ExitedWithCode(0),
              "\\|Graphviz could not lay out the graph.*dot.*not recognized");
}

}  // namespace
}  // namespace tarvik
