// The chain's pictures as tarvik draws them, shared by chain (its graph), plot and report: the
// models of chain_graph.h and chain_plot.h filled in from the chain analysis.
#pragma once

#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/data_set_identity.h"
#include "cli/pictures/chain_graph.h"
#include "cli/pictures/chain_plot.h"
#include "viewer/chain/chain_analysis.h"

namespace tarvik {

// The graph of the chain DecayChain holds, as `analysis` found it at `time` (the text the title
// gives it): its members, the stable products its members decay into (from their index
// records), each branch with its decay mode, the truncation member, and the data set.
ChainGraph GraphOfChain(const ChainAnalysis& analysis, const std::string& time,
                        const DataSetIdentity& data_set);

// The plot of `key`'s chain as the request asks for it (--members, --from/--to, --steps,
// --time-unit, --linear, --decades; each left to its default when the command has no such
// option): the chain solved at each time of the axis. kExitDone, or the status after the reason
// has been said.
int PlotOfChain(const CommandContext& context, const std::string& key, const DataSetIdentity& data_set,
                ChainPlot* plot);

// The end of a file's name after its last dot, in lower case ("svg" of "Chain.SVG"); empty when
// it has none.
std::string NameEnd(const std::string& path);

// The usage errors of --out and --format for a command that writes `what` ("picture", "report"),
// whose form is said by the name's end (`ends`, "svg or png") or, with --out -, by --format
// (`forms`, "svg or png"): "" or the message. `known` says whether the name's end or --format
// named a form the command writes.
std::string CheckOut(const Request& request, std::string_view what, std::string_view ends,
                     std::string_view forms, bool known);

// Writes a picture or report made by the pictures' plugin where --out names it: standard output
// for "-" (refused when that is a terminal), else the file, replaced whole. kExitDone, or
// kExitDataOrOutput after the reason has been said.
int WritePicture(const CommandContext& context, const std::string& bytes, const std::string& what);

}  // namespace tarvik
