// How long the chain report's analysis takes for crafted chains of up to 40 members: the shapes
// whose paths multiply (each member decaying into the next two, or the next four; every member
// feeding every later one) and a plain line, each with decay constants spread over the report's
// range, nearly equal, very short, very long, and short and long in turn. Run by
// tools/bench_chain.sh; not a test.
//
// Usage: chain_bench [MEMBERS [RUNS [CASE]]]   (40 members, 5 runs and every case unless told;
// CASE picks the cases whose name holds it, such as "four daughters" or "near-equal")
//
// For the shapes a nuclide index can hold (at most four daughters a record) the whole analysis
// is timed as the report runs it, index reads included: assembly, member data, order, decay
// constants, predecessors, the activity table and the truncation member. Every member feeding
// every later one needs more daughters than a record has, so that shape is set up in the chain
// record directly and only its solution is timed. Each case prints the best and the median run.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/index_fixture.h"
#include "viewer/chain/chain_analysis.h"
#include "viewer/chain/chain_assembly.h"
#include "viewer/chain/chain_members.h"
#include "viewer/chain/chain_solution.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/data/nuclide_index.h"

namespace {

struct HalfLife {
  std::string value, unit;
};

struct Pattern {
  const char* name;
  std::function<HalfLife(int)> half_life;  // of member k, from 1
};

std::string Text(const char* format, double v) {
  char text[32];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

const std::vector<Pattern> kPatterns = {
    // From seconds to a thousand million years, members of every speed side by side.
    {"spread",
     [](int k) {
       return HalfLife{Text("%.4g", 1.0 + (k * 37 % 97)), k % 3 == 0 ? "s " : k % 3 == 1 ? "d " : "my"};
     }},
    // 1 y and one part in a million more per member: the Bateman terms cancel all along.
    {"near-equal",
     [](int k) {
       return HalfLife{Text("%.6f", 1.0 + k * 1e-6), "y "};
     }},
    {"very short",
     [](int k) {
       return HalfLife{Text("%.3g", 1.0 + k % 7), k % 2 ? "ys" : "ns"};
     }},
    {"very long",
     [](int k) {
       return HalfLife{Text("%.3g", 1.0 + k % 7), k % 2 ? "yy" : "ey"};
     }},
    {"short, long",
     [](int k) {
       return HalfLife{Text("%.3g", 1.0 + k % 5), k % 2 ? "ys" : "ey"};
     }},
};

std::string MemberName(int k) { return "Bm-" + std::to_string(100 + k); }

// An index of `members` nuclides, each decaying into the next `daughters` (equal fractions).
std::string ChainIndex(int members, int daughters, const Pattern& pattern) {
  std::vector<FixtureNuclide> nuclides;
  for (int k = 1; k <= members; ++k) {
    const HalfLife h = pattern.half_life(k);
    FixtureNuclide n{.name = MemberName(k), .half_life = h.value, .unit = h.unit};
    const int last = std::min(members, k + daughters);
    for (int d = k + 1; d <= last; ++d) {
      n.daughters.push_back({MemberName(d), Text("%.4f", 1.0 / (last - k))});
      n.daughter_records.push_back(d + 1);  // records 2.. in name order, as the names sort
    }
    nuclides.push_back(n);
  }
  return IndexFileText(nuclides);
}

// Processor time of this thread: on a machine shared with other work, what the analysis itself
// costs, whatever else runs beside it.
double ThreadMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Milliseconds(const std::function<void()>& run) {
  const double start = ThreadMilliseconds();
  run();
  return ThreadMilliseconds() - start;
}

// The report's analysis of the chain of member 1, without drawing.
void ReportAnalysis() { (void)AnalyseChain(MemberName(1), kReportTime); }

// Every member feeding every later one, set up directly; half-lives as the pattern's.
void EveryMemberFeedsEveryLater(int members, const Pattern& pattern) {
  DecayChain = DecayChainRecord{};
  DecayChain.MemberCount = members;
  ClearBranchFractions();
  for (int k = 1; k <= members; ++k) {
    const HalfLife h = pattern.half_life(k);
    DecayChain.MemberName[k] = Left(MemberName(k), 7);
    DecayChain.MemberHalfLife[k] = Right(h.value, 8);
    DecayChain.MemberUnit[k] = h.unit;
    for (int d = k + 1; d <= members; ++d) DecayChain.BranchFraction[d][k] = 1.0 / (members - k);
  }
  SetDecayConstants();
  FindPredecessors();
}

void Report(const std::string& what, std::vector<double> times, int members, int rows) {
  std::sort(times.begin(), times.end());
  std::printf("%-34s best %8.2f ms  median %8.2f ms  (%d members, %d rows)\n", what.c_str(), times.front(),
              times[times.size() / 2], members, rows);
}

}  // namespace

int main(int argc, char** argv) {
  const int members = argc > 1 ? std::clamp(std::atoi(argv[1]), 2, kMaxMembers) : kMaxMembers;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const std::string only = argc > 3 ? argv[3] : "";

  const std::filesystem::path previous = std::filesystem::current_path();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("tarvik_chain_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "DATA");
  std::filesystem::current_path(dir);

  double worst = 0;
  struct Shape {
    const char* name;
    int daughters;  // 0: every member feeds every later one
  };
  for (const Shape shape : {Shape{"line", 1}, Shape{"two daughters", 2}, Shape{"four daughters", 4},
                            Shape{"every later member", 0}}) {
    for (const Pattern& pattern : kPatterns) {
      const std::string name = std::string(shape.name) + ", " + pattern.name;
      if (name.find(only) == std::string::npos) continue;
      std::vector<double> times;
      if (shape.daughters > 0) {
        CloseNuclideIndex();
        std::ofstream(dir / "DATA" / "ExtDC.NDX", std::ios::binary)
            << ChainIndex(members, shape.daughters, pattern);
        std::string error;
        if (!OpenNuclideIndex(&error)) {
          std::fprintf(stderr, "chain_bench: %s\n", error.c_str());
          return 1;
        }
        for (int r = 0; r < runs; ++r) times.push_back(Milliseconds(ReportAnalysis));
      } else {
        for (int r = 0; r < runs; ++r) {
          EveryMemberFeedsEveryLater(members, pattern);
          times.push_back(Milliseconds([] { SolveChain(kReportTime); }));
        }
      }
      worst = std::max(worst, *std::min_element(times.begin(), times.end()));
      Report(name, times, DecayChain.MemberCount, DecayChain.RowsSolved);
    }
  }
  std::printf("slowest case: %.2f ms (best run)\n", worst);

  CloseNuclideIndex();
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
  return 0;
}
