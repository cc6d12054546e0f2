// The analysis behind a chain report, in the one order it runs: the chain assembled, its member
// data loaded, ordered when branched, its decay constants and predecessors found, the activity
// table solved and the member from which an external dose calculation may leave the chain out.
// The viewer draws the result on its screen and in the case file (viewer/display/chain_report.h);
// `tarvik chain` writes it as text, CSV or JSON.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ChainAnalysis {
  // Member 1's name without its blanks.
  std::string parent;
  // The members the tables have a row for, in member order: all but the fission member.
  std::vector<int> rows;
  // The truncation member and the report's closing remark on it; 0 and empty when the chain has
  // one member or is not solved whole (the totals the remark is drawn from are then not known).
  int truncation_member = 0;
  std::string remark;
};

// Rebuilds DecayChain for `name` (as in the index's Nuclide field; trailing blanks allowed) and
// solves it at `seconds`. Faults the analysis meets go to the reporter installed
// (viewer/text/faults.h). On return CurrentIndexRecord holds the index record read last.
ChainAnalysis AnalyseChain(std::string_view name, double seconds);

// The chain AnalyseChain built last, solved again at `seconds`: DecayChain's activity table, the
// notes its solution adds and the truncation member are those of that time, as AnalyseChain
// would have given them; the chain itself and the notes on its data stay. For a chain over many
// times, without assembling it again for each.
ChainAnalysis SolveAnalysedChain(double seconds);

// Whether the daughter table shows a branching fraction: above 0, and never one that is not
// finite (member data refuse those).
bool IsShownFraction(double fraction);
