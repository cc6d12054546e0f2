// What the commands of `tarvik` share: the context they run in (the request, where results and
// messages go, the faults the viewer's libraries meet, and what their setup made ready), and the
// pieces several of them use. Each command is a row of the command table (command_table.h), in
// a file of its own; it runs with the nuclide index open and returns the exit status.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_table.h"
#include "cli/request.h"
#include "cli/json_writer.h"
#include "cli/table_output.h"
#include "viewer/chain/chain_analysis.h"
#include "viewer/data/coefficient_files.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/text/faults.h"

namespace tarvik {

inline constexpr int kExitDone = 0;
inline constexpr int kExitNotFound = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitDataOrOutput = 3;

// Messages for standard error, one line each after "tarvik: ", written at once; Say shows the
// text as ShownText does (table_output.h).
class Messages {
 public:
  explicit Messages(Sink& sink) : sink_(sink) {}
  void Say(std::string_view text);
  // As it stands, for help and usage text.
  void Raw(std::string_view text);

 private:
  Sink& sink_;
};

// The faults the viewer's analysis and data reading meet while a command runs (a half-life unit
// that cannot be translated, an ordering that did not settle), kept for the command to tell.
class CollectedFaults final : public FaultReporter {
 public:
  void Report(std::string_view line, TypedAhead typed_ahead) override;
  // Says each as one message, without its blanks around it, and forgets them; returns how many
  // there were.
  int Tell(Messages& messages);
  // Forgets them unsaid (they will be met, and said, again).
  void Forget() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
};

struct CommandContext {
  const Request& request;
  Output& out;
  Messages& messages;
  CollectedFaults& faults;
  // The operands' index names, in order, for a command whose setup asks for them; else empty.
  const std::vector<std::string>& nuclides;
  // The 42 files open, for a command whose setup asks for them; else null.
  const CoefficientFileSet* files;
};

// The index names of the operands, in order. Names that cannot be found are all reported; the
// status is then kExitNotFound, or kExitUsage when one is not a nuclide name at all, and nothing
// comes back.
struct ResolvedNuclides {
  std::vector<std::string> keys;
  int status = kExitDone;
};
ResolvedNuclides ResolveNuclides(const Request& request, Messages& messages);

// Every nuclide record of the index once, in the order IndexNuclideNames gives their names (by
// atomic number, then as the viewer orders an element's nuclides), whatever the order of the
// records themselves: looked up by name, a record of an index that is not in name order may
// not be found. Records it gives no name for (no element symbol and dash) follow, in the
// index's order; a record with a blank name is none.
std::vector<NuclideIndexRecord> EveryIndexRecord();

// A half-life as the index stores it (value and unit code texts) in seconds; nullopt when the
// unit code is none of the time-unit table's, or the value is not above 0 and finite. Says
// nothing: the viewer's own reading (Timest) is what reports a unit it can not translate.
std::optional<double> HalfLifeSeconds(std::string_view value, std::string_view unit);
// "30.08 y": the two texts without their blanks; empty when both are blank.
std::string HalfLifeText(std::string_view value, std::string_view unit);

// The times a chain is solved at: the days from --measured to --on ("366 d"), the range's
// (kDefaultRangeSteps steps unless --steps), the --time or --times, or else the viewer's 100 years ("100y").
// Empty, with the reason in `error`, for a range too narrow for its steps (which ParseCommandLine has refused
// already).
std::vector<GivenTime> RequestedTimes(const Request& request, std::string* error);

// The chain AnalyseChain built last at each of `times` in turn: the first as `first` has it
// (AnalyseChain solved it), each later one solved again (SolveAnalysedChain), worked out ahead a
// batch at a time on the machine's processors (unless `ahead` is false: for a run of many
// chains, each at a few times, which is faster solved in turn). `each` sees DecayChain holding
// that time's table.
void OverTimes(const std::vector<GivenTime>& times, ChainAnalysis first,
               const std::function<void(const GivenTime&, const ChainAnalysis&)>& each, bool ahead = true);

// What a run may cost, checked before anything is written. Each time a chain is solved at, the
// solver spends a bounded amount of work on it (viewer/chain/chain_solution.h), at most some tens
// of milliseconds for a crafted chain whose paths multiply, about a millisecond a member; a run
// solves at most kMostMemberSolutions members at their times (the count of times times the
// members of each chain, summed over the chains: every bundled nuclide's chain at 100 times
// fits, and so do 10,001 times of any one chain as it is assembled, of kMaxMembers members at the
// most; an aged source counts its chain once for each member it starts with, and 10,001 times
// of a chain of eleven members that all stand at time 0 do not fit), which bounds it at some
// minutes of processor time; and dose writes at most kMostDoseRows rows.
inline constexpr long long kMostMemberSolutions = 500'000;
inline constexpr long long kMostDoseRows = 5'000'000;
// True when `solutions` (as kMostMemberSolutions counts them) are within it; otherwise says so,
// with what to reduce.
bool WithinWorkBound(const CommandContext& context, long long solutions);

// `value` as the nearest double: infinite beyond the largest (where a plain conversion is
// undefined).
double NearestDouble(long double value);

// "830.5 nSv/h": four digits with the SI prefix that puts one to three of them before the point;
// beyond the prefixes from yocto to exa, "1.007E-25 Sv/h"; "-" for a value that is not finite.
std::string WithPrefix(double value, std::string_view unit);
// `text` right-aligned in `width` columns, and never against what stands before it: a text
// as wide as the column or wider ("1.920E+287 Sv/h") gets a blank in front.
std::string RightAligned(const std::string& text, std::size_t width);
// `value` to four significant digits: "%#.4g" from 0.001 to below 1000 ("59.45", "0.1234"),
// "5.945E+04" outside that, "0" for 0.
std::string FourDigits(double value);

// The bundled sample data set is marked wherever its numbers leave (viewer/data/sample_data.h
// tells it, and says what it is in kDemonstrationNote): the note is the first line of a text,
// one line on standard error beside a CSV table (which has no place for it), two fields of a
// JSON object, and a line of a picture's caption.
//
// For text, the note as its first line; for CSV, the note on standard error; nothing for the
// other forms, which carry it themselves.
void SayDemonstrationNote(const CommandContext& context, OutputFormat format);
// `"demonstration_coefficients":true,"note":"..."`, for a JSON object: on a line of its own, the
// note on the same line.
void WriteJsonDemonstration(JsonWriter& json);

// `"truncated_at_member":N,"remark":"..."` of a chain analysis, null for either it has not, on
// one line.
void WriteJsonTruncation(JsonWriter& json, const ChainAnalysis& analysis);

// What is wrong with record `record` of the file of `pathway` and `age`, which holds `stored` (as
// its name field has it) where `name`'s coefficients belong: "no record 12 in DATA/... for
// Cs-137", or "record 12 of DATA/... is Co-60's, not Cs-137's".
std::string WrongRecord(int record, int pathway, int age, std::string_view stored, std::string_view name);

// Opens the 42 coefficient files; each that cannot be opened is said with its path and the
// reason. False when any could not.
bool OpenCoefficientFiles(CoefficientFileSet& files, Messages& messages);

}  // namespace tarvik
