// The chain report of one nuclide: its daughter products with their branching fractions, then
// each member's activity, transformations and cumulative energies at 100 years, and a remark on
// where an external dose calculation may truncate the chain. Everything but the two prompts also
// goes to the case file, line for line. Needs the nuclide index and the case file open.
#pragma once

#include <string_view>

// Rebuilds DecayChain for `name` (as in the index's Nuclide field; trailing blanks allowed) and
// shows the report from row 2 of a cleared screen, white on blue. With more than 10 members the
// report waits for a key or a click between the two tables and clears the screen. When
// `closing_prompt` is 0 the report ends with its own prompt on row 40 and waits for a key or a
// click (text colour then yellow); otherwise it returns as soon as it is written (text colour
// white). On return CurrentIndexRecord holds the index record the analysis read last.
//
// Decay data the analysis can not use are said in lines after the activity table. When the
// table stops before a member that can not be solved (SolveChain), it shows the members before
// it and no remark: the totals the remark is drawn from are not known.
void ShowDecayChain(int closing_prompt, std::string_view name);

// The daughter table of the current DecayChain: a row per member but the fission member, with
// its half-life and each member it decays into with the fraction; on screen and in the case file.
void ShowDaughterTable();
