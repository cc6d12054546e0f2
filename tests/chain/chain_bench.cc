// How long the chain solution takes for the crafted chains of crafted_chains.h (40 members
// unless told): each shape with each pattern of half-lives, at one time and at 1,000 times. Run
// by tools/bench_chain.sh; not a test.
//
// Usage: chain_bench [MEMBERS [RUNS [CASE]]]   (40 members, 5 runs and every case unless told;
// CASE picks the cases whose name holds it, such as "four daughters" or "near-equal")
//        chain_bench --index CASE FILE        writes the nuclide index of the first case whose
//                                             name holds CASE (40 members, a shape an index can
//                                             hold) to FILE, for timing tarvik on it
//
// One time: the report's analysis at 100 years as the report runs it, for the shapes an index
// record can hold (at most four daughters) with the index reads: assembly, member data, order,
// decay constants, predecessors, the activity table and the truncation member. The other shapes
// are set up in the chain record directly and only their solution is timed. Each run is of a
// chain the solution has not seen just before (another is solved between runs), so that what it
// works out once per chain is counted too.
//
// 1,000 times: the chain then solved at 1,000 times from 1 s to 1e9 years in equal steps of the
// logarithm, as `tarvik chain --from 1 s --to 1e9 y --steps 999 --log` solves it: the times ahead
// in batches of 64, then each time's table. Processor time of the whole process, all its threads
// (bench_chain.sh runs it on one processor).
//
// Each case prints the best and the median run of both; the last lines the slowest case of each.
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

#include "tests/chain/crafted_chains.h"
#include "viewer/chain/chain_analysis.h"
#include "viewer/chain/chain_assembly.h"
#include "viewer/chain/chain_members.h"
#include "viewer/chain/chain_solution.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/data/nuclide_index.h"

namespace {

double CpuMilliseconds(clockid_t clock) {
  timespec now{};
  ::clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Processor time of `run`: of this thread, or of the whole process (threads and all).
double Milliseconds(const std::function<void()>& run, clockid_t clock = CLOCK_THREAD_CPUTIME_ID) {
  const double start = CpuMilliseconds(clock);
  run();
  return CpuMilliseconds(clock) - start;
}

// The times of `tarvik chain --from 1 s --to 1e9 y --steps 999 --log`.
std::vector<double> ManyTimes() {
  const double low = std::log(1.0), high = std::log(1e9 * 365.2425 * 86400);
  std::vector<double> times;
  for (int k = 0; k <= 999; ++k) times.push_back(std::exp(low + (high - low) * k / 999));
  return times;
}

// The chain at each of `times` after the first, which `first` solved: the times ahead in
// batches, each time's table after them, as tarvik does.
void OverTimes(const std::vector<double>& times, const std::function<void(double)>& each) {
  constexpr std::size_t kBatch = 64;
  for (std::size_t k = 1; k < times.size(); ++k) {
    if ((k - 1) % kBatch == 0) {
      const std::size_t end = std::min(times.size(), k + kBatch);
      SolveChainAhead(std::span<const double>(times.data() + k, end - k));
    }
    each(times[k]);
  }
}

// Another chain, of one member, solved: the next run's chain is then one the solution has not
// seen just before.
void SolveAnother() {
  DecayChain = DecayChainRecord{};
  DecayChain.MemberCount = 1;
  ClearBranchFractions();
  DecayChain.MemberName[1] = "Bm-99  ";
  DecayChain.DecayConstant[1] = 1e-9L;
  FindPredecessors();
  SolveChain(kReportTime);
}

struct Figures {
  std::vector<double> one, many;
};

void Report(const std::string& what, Figures f, int members, int rows) {
  std::sort(f.one.begin(), f.one.end());
  std::sort(f.many.begin(), f.many.end());
  std::printf(
      "%-36s one time: best %7.2f ms, median %7.2f ms; 1,000 times: best %8.2f ms, median %8.2f ms"
      "  (%d members, %d rows)\n",
      what.c_str(), f.one.front(), f.one[f.one.size() / 2], f.many.front(), f.many[f.many.size() / 2],
      members, rows);
}

// The --index form.
int WriteIndex(const std::string& only, const std::string& file) {
  for (const CraftedShape& shape : CraftedShapes()) {
    if (!IndexCanHold(shape)) continue;
    for (const CraftedPattern& pattern : CraftedPatterns()) {
      const std::string name = std::string(shape.name) + ", " + pattern.name;
      if (name.find(only) == std::string::npos) continue;
      std::ofstream out(file, std::ios::binary);
      out << CraftedIndex(kMaxMembers, shape, pattern);
      out.close();
      if (!out) {
        std::fprintf(stderr, "chain_bench: can't write %s\n", file.c_str());
        return 1;
      }
      std::printf("%s\n", name.c_str());
      return 0;
    }
  }
  std::fprintf(stderr, "chain_bench: no case of an index holds '%s'\n", only.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--index") return WriteIndex(argv[2], argv[3]);
  const int members = argc > 1 ? std::clamp(std::atoi(argv[1]), 2, kMaxMembers) : kMaxMembers;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const std::string only = argc > 3 ? argv[3] : "";

  const std::filesystem::path previous = std::filesystem::current_path();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("tarvik_chain_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "DATA");
  std::filesystem::current_path(dir);

  const std::vector<double> times = ManyTimes();
  double worst_one = 0, worst_many = 0;
  for (const CraftedShape& shape : CraftedShapes()) {
    for (const CraftedPattern& pattern : CraftedPatterns()) {
      const std::string name = std::string(shape.name) + ", " + pattern.name;
      if (name.find(only) == std::string::npos) continue;
      Figures figures;
      const bool by_index = IndexCanHold(shape);
      if (by_index) {
        CloseNuclideIndex();
        std::ofstream(dir / "DATA" / "ExtDC.NDX", std::ios::binary) << CraftedIndex(members, shape, pattern);
        std::string error;
        if (!OpenNuclideIndex(&error)) {
          std::fprintf(stderr, "chain_bench: %s\n", error.c_str());
          return 1;
        }
      }
      for (int r = 0; r < runs; ++r) {
        SolveAnother();
        if (by_index) {
          figures.one.push_back(Milliseconds([] { (void)AnalyseChain(CraftedName(1), kReportTime); }));
          SolveAnother();
          figures.many.push_back(Milliseconds(
              [&] {
                (void)AnalyseChain(CraftedName(1), times.front());
                OverTimes(times, [](double t) { (void)SolveAnalysedChain(t); });
              },
              CLOCK_PROCESS_CPUTIME_ID));
        } else {
          SetUpCraftedChain(members, shape, pattern);
          figures.one.push_back(Milliseconds([] { SolveChain(kReportTime); }));
          SolveAnother();
          SetUpCraftedChain(members, shape, pattern);
          figures.many.push_back(Milliseconds(
              [&] {
                SolveChain(times.front());
                OverTimes(times, [](double t) { SolveChain(t); });
              },
              CLOCK_PROCESS_CPUTIME_ID));
        }
      }
      worst_one = std::max(worst_one, *std::min_element(figures.one.begin(), figures.one.end()));
      worst_many = std::max(worst_many, *std::min_element(figures.many.begin(), figures.many.end()));
      Report(name, figures, DecayChain.MemberCount, DecayChain.RowsSolved);
    }
  }
  std::printf("slowest case at one time: %.2f ms (best run)\n", worst_one);
  std::printf("slowest case at 1,000 times: %.2f ms (best run)\n", worst_many);

  CloseNuclideIndex();
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
  return 0;
}
