// The nuclide index readers and the whole decay chain analysis over one fuzzed index file:
// FindNuclideRecord, ListElementNuclides, then for a few of the file's nuclides the chain as the
// report builds it (assembly, member data, order, decay constants, predecessors) and its solution
// at the report time. Every read is bounded by the contracts in the headers, so any input must
// end without a crash, a hang or a sanitizer report; however the paths of a chain multiply, its
// walk and its solution take a bounded time. What the report would show must hold whatever the
// index says: every branching fraction shown is a fraction, every energy a number of 0 or more,
// and every number of the activity table finite and not negative.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_support.h"
#include "viewer/chain/chain_analysis.h"
#include "viewer/chain/chain_assembly.h"
#include "viewer/chain/chain_members.h"
#include "viewer/chain/chain_solution.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/data/nuclide_list.h"

namespace {

bool Showable(double v) { return std::isfinite(v) && v >= 0; }

// The report's analysis, and what it must never leave behind.
void CheckChain(std::string_view name) {
  (void)AnalyseChain(name, kReportTime);
  const DecayChainRecord& chain = DecayChain;
  const int count = chain.MemberCount;
  if (count < 0 || count > kMaxMembers) std::abort();
  if (chain.RowsSolved < 0 || chain.RowsSolved > count) std::abort();
  if (chain.ChainSolved && chain.RowsSolved != count) std::abort();
  for (int i = 1; i <= count; ++i) {
    if (!Showable(chain.MemberAlpha[i]) || !Showable(chain.MemberElectron[i]) ||
        !Showable(chain.MemberPhoton[i])) {
      std::abort();
    }
    for (int j = 1; j <= count; ++j) {
      const double f = chain.BranchFraction[j][i];
      if (j != i && !(f >= 0 && f <= 1)) std::abort();
    }
  }
  for (int i = 1; i <= chain.RowsSolved; ++i) {
    if (IsFissionMember(chain.MemberName[i])) continue;
    if (!Showable(chain.Activity[i]) || !Showable(chain.Transformations[i]) ||
        !Showable(chain.CumulativeAlpha[i]) || !Showable(chain.CumulativeElectron[i]) ||
        !Showable(chain.CumulativePhoton[i])) {
      std::abort();
    }
  }
  for (const std::string& note : chain.Notes) {
    if (note.empty() || note.front() != ' ') std::abort();
  }
  if (count > 1 && chain.ChainSolved) {
    const int cut = TruncationMember(IsFissionMember(chain.MemberName[count]) ? count - 1 : count);
    if (cut < 1 || cut > count) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WorkingDirectory();
  fuzz::AttachAnsweringConsole();
  fuzz::WriteFile("DATA/ExtDC.NDX", std::string_view(reinterpret_cast<const char*>(data), size));
  std::string error;
  // An index too short for its header, or whose header names no record it holds, is refused at
  // the open; the viewer then says so and lists nothing.
  if (!OpenNuclideIndex(&error)) {
    if (error.empty()) std::abort();
    return 0;
  }

  const IndexHeaderRecord range = NuclideRecordRange();
  // The first, middle and last nuclide records name the nuclides looked up and analysed.
  const int picks[] = {range.FirstNuclideRecord, (range.FirstNuclideRecord + range.LastNuclideRecord) / 2,
                       range.LastNuclideRecord};
  for (int record : picks) {
    ReadIndexRecord(record);
    const std::string name(CurrentIndexRecord.Nuclide());
    (void)FindNuclideRecord(name);
    NuclideList list;
    int count = 0;
    int total = 0;
    ListElementNuclides(name.substr(0, 2), list, count, &total);
    if (count < 0 || count > kNuclideListSize) std::abort();
    CheckChain(name);
  }
  (void)FindNuclideRecord("");
  (void)FindNuclideRecord("\xff\xff\xff\xff\xff\xff\xff");

  CloseNuclideIndex();
  return 0;
}
