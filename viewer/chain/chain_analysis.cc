#include "viewer/chain/chain_analysis.h"

#include <algorithm>
#include <cmath>

#include "viewer/chain/chain_assembly.h"
#include "viewer/chain/chain_members.h"
#include "viewer/chain/chain_solution.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/text/number_text.h"

namespace {

// The notes the chain had before its solution added any: the assembly's and the member data's.
std::size_t g_notes_before_solution = 0;

}  // namespace

ChainAnalysis AnalyseChain(std::string_view name, double seconds) {
  ClearBranchFractions();
  AssembleChain(name);
  LoadMemberData();
  if (DecayChain.Branched) order();
  SetDecayConstants();
  FindPredecessors();
  g_notes_before_solution = DecayChain.Notes.size();
  return SolveAnalysedChain(seconds);
}

ChainAnalysis SolveAnalysedChain(double seconds) {
  DecayChain.Notes.resize(std::min(DecayChain.Notes.size(), g_notes_before_solution));
  SolveChain(seconds);

  const DecayChainRecord& chain = DecayChain;
  ChainAnalysis analysis;
  analysis.parent = TrimmedName(chain.MemberName[1]);
  for (int i = 1; i <= chain.MemberCount; ++i) {
    if (!IsFissionMember(chain.MemberName[i])) analysis.rows.push_back(i);
  }
  const int count = chain.MemberCount;
  // Without every row the totals are not known, and neither is where the chain may be cut.
  if (count > 1 && chain.ChainSolved) {
    const bool fission_last = IsFissionMember(chain.MemberName[count]);
    const int cut = TruncationMember(fission_last ? count - 1 : count);
    analysis.truncation_member = cut;
    const std::string start = " External dosimetric calculations for " + analysis.parent;
    // Compared with MemberCount, the fission member included: with one, the chain is always said
    // to be truncatable.
    analysis.remark = cut == count ? start + " should consider the full chain."
                                   : start + " might be truncated at member" + NumberText(cut) + ".";
  }
  return analysis;
}

bool IsShownFraction(double fraction) { return fraction > 0 && std::isfinite(fraction); }
