// The chain report of one nuclide: its daughter products with their branching fractions, then
// each member's activity, transformations and cumulative energies at 100 years, and a remark on
// where an external dose calculation may truncate the chain. Everything but the two prompts also
// goes to the case file, line for line. Needs the nuclide index and the case file open.
#pragma once

#include <string_view>

#include "viewer/chain/chain_analysis.h"

// Rebuilds DecayChain for `name` (as in the index's Nuclide field; trailing blanks allowed) and
// shows the report from row 2 of a cleared screen, white on blue. With more than
// kMembersOnOneScreen members the report waits for a key or a click between the two tables and
// clears the screen. When `closing_prompt` is 0 the report ends with its own prompt on row 40
// and waits for a key or a click (text colour then yellow); otherwise it returns as soon as it is
// written (text colour white). On return CurrentIndexRecord holds the index record the analysis
// read last.
//
// Decay data the analysis can not use are said in lines after the activity table. When the
// table stops before a member that can not be solved (SolveChain), it shows the members before
// it and no remark: the totals the remark is drawn from are not known.
void ShowDecayChain(int closing_prompt, std::string_view name);

// More members than fit one screen with both tables.
inline constexpr int kMembersOnOneScreen = 10;

// Where the report's text goes: the viewer's screen and case file, or the case file's lines
// alone.
class ChainReportOutput {
 public:
  // A line on the screen and in the case file.
  virtual void Line(std::string_view text) = 0;
  // A piece of a row: on the screen, and added to the case file's line being built.
  virtual void Piece(std::string_view text) = 0;
  // A line for one of the two only.
  virtual void ScreenLine(std::string_view text) = 0;
  virtual void CaseFileLine(std::string_view text) = 0;
  // The colour of what the screen shows next.
  virtual void Colour(int foreground) = 0;
  // Between the two tables of a chain with more than kMembersOnOneScreen members.
  virtual void BetweenTables() = 0;

 protected:
  ~ChainReportOutput() = default;
};

// The report of the chain in DecayChain as `analysis` found it, from its title to its remark,
// with `when` ("100y") closing the activity table's title.
void WriteChainReport(const ChainAnalysis& analysis, std::string_view when, ChainReportOutput& out);
// The second part of it alone: the activity table with its title, the notes and the remark.
void WriteActivityTable(const ChainAnalysis& analysis, std::string_view when, ChainReportOutput& out);
