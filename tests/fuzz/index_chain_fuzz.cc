// The nuclide index readers and the whole decay chain analysis over one fuzzed index file:
// FindNuclideRecord, ListElementNuclides, then for a few of the file's nuclides the chain as the
// report builds it (assembly, member data, order, decay constants, predecessors) and its solution
// at the report time. Every read is bounded by the contracts in the headers, so any input must
// end without a crash, a hang or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_support.h"
#include "viewer/chain/chain_assembly.h"
#include "viewer/chain/chain_members.h"
#include "viewer/chain/chain_solution.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/data/nuclide_list.h"

namespace {

void AnalyseChain(std::string_view name) {
  ClearBranchFractions();
  AssembleChain(name);
  LoadMemberData();
  if (DecayChain.Branched) order();
  SetDecayConstants();
  FindPredecessors();
  ResetEnergySums();
  const int count = DecayChain.MemberCount;
  for (int i = 1; i <= count; ++i) {
    if (IsFissionMember(DecayChain.MemberName[i])) continue;
    AccumulateEnergies(i, SolveMember(i, kReportTime).transformations);
  }
  if (count > 1) (void)TruncationMember(IsFissionMember(DecayChain.MemberName[count]) ? count - 1 : count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WorkingDirectory();
  fuzz::AttachAnsweringConsole();
  fuzz::WriteFile("DATA/ExtDC.NDX", std::string_view(reinterpret_cast<const char*>(data), size));
  std::string error;
  if (!OpenNuclideIndex(&error)) std::abort();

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
    AnalyseChain(name);
    if (DecayChain.MemberCount < 0 || DecayChain.MemberCount > kMaxMembers) std::abort();
  }
  (void)FindNuclideRecord("");
  (void)FindNuclideRecord("\xff\xff\xff\xff\xff\xff\xff");

  CloseNuclideIndex();
  return 0;
}
