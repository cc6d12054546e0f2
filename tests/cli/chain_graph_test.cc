// The chain as a graph: its DOT text read back by Graphviz's own parser (one node per member,
// one edge per branch with its fraction, the truncation member's mark, names that cannot
// change the structure), and the SVG Graphviz draws from it.
#include "cli/pictures/chain_graph.h"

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

// Cf-252's chain cut short: a branch to spontaneous fission, two ways to one member, and the
// truncation member in the middle.
ChainGraph Chain() {
  ChainGraph graph;
  graph.parent = "Cf-252";
  graph.members = {{1, "Cf-252", "2.645 y", false},
                   {2, "Cm-248", "348 ky", false},
                   {3, "SF", "", true},
                   {4, "Pu-244", "80 My", false},
                   {5, "U-240", "14.1 h", false}};
  graph.branches = {{1, 2, 0.96908}, {1, 3, 0.03092}, {2, 4, 0.9161}, {2, 3, 0.0839}, {4, 5, 0.9988}};
  graph.truncation_member = 4;
  return graph;
}

// A graph as Graphviz's parser reads it back: the nodes with their attributes, the edges with
// their labels.
struct ReadBack {
  struct Node {
    std::string label, shape, peripheries, xlabel;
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
    read.nodes[agnameof(node)] = {Get(node, "label"), Get(node, "shape"), Get(node, "peripheries"),
                                  Get(node, "xlabel")};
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
    const std::string id = "m" + std::to_string(member.number);
    ASSERT_EQ(read->nodes.count(id), 1u);
    const ReadBack::Node& node = read->nodes.at(id);
    EXPECT_EQ(Shown(node.label),
              member.name + "\n" + (member.fission ? "spontaneous fission" : member.half_life));
    // The fission member in a shape of its own; the others in the default box.
    EXPECT_EQ(node.shape, member.fission ? "ellipse" : "box");
  }
  ASSERT_EQ(read->edges.size(), graph.branches.size());
  for (const GraphBranch& branch : graph.branches) {
    const std::array<std::string, 3> edge = {"m" + std::to_string(branch.from),
                                             "m" + std::to_string(branch.to), ""};
    const auto found = std::find_if(read->edges.begin(), read->edges.end(),
                                    [&](const auto& e) { return e[0] == edge[0] && e[1] == edge[1]; });
    ASSERT_NE(found, read->edges.end()) << edge[0] << " -> " << edge[1];
    // The fraction as the shortest text that reads back as the same number.
    const std::string& label = (*found)[2];
    double fraction = 0;
    const auto result = std::from_chars(label.data(), label.data() + label.size(), fraction);
    EXPECT_TRUE(result.ec == std::errc() && result.ptr == label.data() + label.size()) << label;
    EXPECT_EQ(fraction, branch.fraction) << label;
  }
  EXPECT_NE(read->graph_label.find("Cf-252"), std::string::npos);
}

TEST(ChainGraphTest, FractionsAreTheirShortestText) {
  struct Case {
    double fraction;
    const char* text;
  } cases[] = {
      {0.9437, "0.9437"}, {1, "1"}, {1e-7, "1e-07"}, {0.1 + 0.2, "0.30000000000000004"}, {0.5, "0.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ChainGraph graph = Chain();
    graph.branches = {{1, 2, c.fraction}};
    const auto read = Parse(ChainDot(graph));
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->edges.size(), 1u);
    EXPECT_EQ(read->edges[0][2], c.text);
  }
}

// The truncation member has a double border and a note, and the graph's label says what the
// double border means; without one, no member is marked and the label does not explain it.
TEST(ChainGraphTest, TheTruncationMemberIsMarked) {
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
      EXPECT_EQ(node.xlabel, marked ? "truncation member" : "");
    }
    EXPECT_EQ(read->graph_label.find("double border: from this member on an external dose calculation may "
                                     "leave the chain out") != std::string::npos,
              truncation != 0);
  }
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
  EXPECT_EQ(std::count(dot.begin(), dot.end(), '\n'), 5 + 5 + 5);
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
  graph.branches.push_back({5, 9, 1.0});
  const auto read = Parse(ChainDot(graph));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->nodes.size(), graph.members.size());
  EXPECT_EQ(read->edges.size(), graph.branches.size() - 1);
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
             g->Children("title")[0]->Text() == "m" + std::to_string(member.number);
    });
    ASSERT_NE(node, groups["node"].end());
    const auto texts = texts_of(*node);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], m == 4 ? "Xx\"<&>\\\\x0a}" : member.name);
    EXPECT_EQ(texts[1], member.fission ? "spontaneous fission" : member.half_life);
  }
  std::multiset<std::string> fractions, expected = {"0.96908", "0.03092", "0.9161", "0.0839", "0.9988"};
  for (const XmlElement* edge : groups["edge"]) {
    for (const std::string& text : texts_of(edge)) fractions.insert(text);
  }
  EXPECT_EQ(fractions, expected);
  EXPECT_NE(svg.find("truncation member"), std::string::npos);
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
