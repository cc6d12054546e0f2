// The chain report of one nuclide: its daughter products with their branching fractions, then
// each member's activity, transformations and cumulative energies at 100 years, and a remark on
// where an external dose calculation may truncate the chain. Everything but the two prompts also
// goes to the case file, line for line. Needs the nuclide index and the case file open.
#pragma once

#include <string>
#include <string_view>

#include "viewer/chain/chain_analysis.h"
#include "viewer/display/screen_output.h"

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
// The same through `out` (the case-file lines alone, for a program without a screen).
void ShowDecayChain(int closing_prompt, std::string_view name, ScreenOutput& out);

// A number as the report's tables write it: four significant digits and a three-digit exponent
// (the mask ##.###^^^^, " 1.944E-06").
std::string ReportNumberText(double value);

// More members than fit one screen with both tables.
inline constexpr int kMembersOnOneScreen = 10;

// The report of the chain in DecayChain as `analysis` found it, from its title to its remark,
// with `when` ("100y") closing the activity table's title.
void WriteChainReport(const ChainAnalysis& analysis, std::string_view when, ScreenOutput& out);
// The second part of it alone: the activity table with its title, the notes and the remark.
void WriteActivityTable(const ChainAnalysis& analysis, std::string_view when, ScreenOutput& out);
