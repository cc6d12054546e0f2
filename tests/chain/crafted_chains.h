// Crafted chains of up to 40 members for the solution's benchmark (chain_bench.cc) and its tests:
// shapes whose paths stay few (a line) or multiply (each member decaying into the next two or
// the next four, layers of five each feeding every member of the next, every member feeding
// every later one), with half-lives spread over the report's range, equal, nearly equal, very
// short, very long, and short and long in turn.
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/index_fixture.h"
#include "viewer/chain/chain_members.h"
#include "viewer/chain/decay_chain.h"

struct CraftedHalfLife {
  std::string value, unit;  // as an index record holds them
};

struct CraftedPattern {
  const char* name;
  std::function<CraftedHalfLife(int)> half_life;  // of member k, from 1
};

inline std::string CraftedText(const char* format, double v) {
  char text[32];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

inline const std::vector<CraftedPattern>& CraftedPatterns() {
  static const std::vector<CraftedPattern> patterns = {
      // From seconds to a thousand million years, members of every speed side by side.
      {"spread",
       [](int k) {
         return CraftedHalfLife{CraftedText("%.4g", 1.0 + (k * 37 % 97)), k % 3 == 0   ? "s "
                                                                          : k % 3 == 1 ? "d "
                                                                                       : "my"};
       }},
      // One half-life for all: every member's decay constant the same.
      {"equal",
       [](int) {
         return CraftedHalfLife{"1.0", "y "};
       }},
      // 1 y and one part in a million more per member: the Bateman terms cancel all along.
      {"near-equal",
       [](int k) {
         return CraftedHalfLife{CraftedText("%.6f", 1.0 + k * 1e-6), "y "};
       }},
      {"very short",
       [](int k) {
         return CraftedHalfLife{CraftedText("%.3g", 1.0 + k % 7), k % 2 ? "ys" : "ns"};
       }},
      {"very long",
       [](int k) {
         return CraftedHalfLife{CraftedText("%.3g", 1.0 + k % 7), k % 2 ? "yy" : "ey"};
       }},
      {"short, long",
       [](int k) {
         return CraftedHalfLife{CraftedText("%.3g", 1.0 + k % 5), k % 2 ? "ys" : "ey"};
       }},
  };
  return patterns;
}

struct CraftedShape {
  const char* name;
  int daughters;  // each member decays into the next `daughters`; 0: see layer
  int layer = 0;  // layers of this many, each member feeding every member of the next; 0: every
                  // member feeds every later one
};

inline const std::vector<CraftedShape>& CraftedShapes() {
  static const std::vector<CraftedShape> shapes = {
      {"line", 1},
      {"two daughters", 2},
      {"four daughters", 4},
      {"layers of five", 0, 5},
      {"every later member", 0},
  };
  return shapes;
}

// The daughters of member k of `members` (by number, in order).
inline std::vector<int> CraftedDaughters(const CraftedShape& shape, int k, int members) {
  int first = k + 1, last = members;
  if (shape.daughters > 0) {
    last = std::min(members, k + shape.daughters);
  } else if (shape.layer > 0) {
    const int next = (k - 1) / shape.layer + 1;  // the layer after k's, from 0
    first = next * shape.layer + 1;
    last = std::min(members, first + shape.layer - 1);
  }
  std::vector<int> daughters;
  for (int d = first; d <= last; ++d) daughters.push_back(d);
  return daughters;
}

inline std::string CraftedName(int k) { return "Lr-" + std::to_string(100 + k); }

// Whether an index record can hold the shape: at most four daughters a record.
inline bool IndexCanHold(const CraftedShape& shape) { return shape.daughters > 0 && shape.daughters <= 4; }

// An index of `members` nuclides in the shape, each decaying into its daughters by equal
// fractions; only for shapes IndexCanHold.
inline std::string CraftedIndex(int members, const CraftedShape& shape, const CraftedPattern& pattern) {
  std::vector<FixtureNuclide> nuclides;
  for (int k = 1; k <= members; ++k) {
    const CraftedHalfLife h = pattern.half_life(k);
    FixtureNuclide n{.name = CraftedName(k), .half_life = h.value, .unit = h.unit};
    const std::vector<int> daughters = CraftedDaughters(shape, k, members);
    for (const int d : daughters) {
      n.daughters.push_back(
          {CraftedName(d), CraftedText("%.4f", 1.0 / static_cast<double>(daughters.size()))});
      n.daughter_records.push_back(d + 1);  // records 2.. in name order, as the names sort
    }
    nuclides.push_back(n);
  }
  return IndexFileText(nuclides);
}

// The chain in the shape set up in DecayChain directly, with decay constants from the half-lives
// as the report has them and the predecessor lists.
inline void SetUpCraftedChain(int members, const CraftedShape& shape, const CraftedPattern& pattern) {
  DecayChain = DecayChainRecord{};
  DecayChain.MemberCount = members;
  ClearBranchFractions();
  for (int k = 1; k <= members; ++k) {
    const CraftedHalfLife h = pattern.half_life(k);
    DecayChain.MemberName[k] = Left(CraftedName(k), 7);
    DecayChain.MemberHalfLife[k] = Right(h.value, 8);
    DecayChain.MemberUnit[k] = h.unit;
    const std::vector<int> daughters = CraftedDaughters(shape, k, members);
    for (const int d : daughters)
      DecayChain.BranchFraction[d][k] = 1.0 / static_cast<double>(daughters.size());
  }
  SetDecayConstants();
  FindPredecessors();
}
