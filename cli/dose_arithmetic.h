// The arithmetic of `tarvik dose` that `plot --dose` draws too: the amounts of the nuclides asked
// for (one concentration for each, or a mixture with an amount each), the members' coefficients,
// and each member's dose rate and dose at a time, C0 x A(t)/Ao x h and C0 x nt/Ao x h, in the
// units asked for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/request.h"
#include "cli/source_chain.h"
#include "viewer/chain/chain_analysis.h"
#include "viewer/data/coefficient_files.h"

namespace tarvik {

inline constexpr double kRemPerSievert = 100;

// One nuclide of a run with its amount.
struct DoseEntry {
  std::string key;       // the index name
  std::string nuclide;   // without its blanks
  Concentration amount;  // as given
  // In the pathway's own unit, Bq/m^2 or Bq/m^3: a concentration per mass times the density.
  double value = 0;
  // Where it was given, for messages: "--concentration '1 kBq/m2'", "'Cs-137=1kBq/m2'",
  // "inv.csv line 3 '1 kBq/m2'".
  std::string given;
  SourceStart start;
};

// Whether the nuclides come with amounts of their own (NUCLIDE=VALUE operands or --inventory):
// a mixture, with its totals.
bool IsMixture(const Request& request);

// "" or why the amount `c`, given as `given`, does not fit `pathway` (which units would); also
// a concentration per mass without --soil-density.
std::string AmountFitsPathway(const Concentration& c, const std::string& given, int pathway,
                              const Request& request);

// The checks of the operands of a command that takes dose's amounts (dose, plot --dose): a
// nuclide alone with --concentration, or NUCLIDE=VALUE each, or --inventory alone; "" or the
// usage error. `least` nuclides at the least.
std::string CheckDoseOperands(const Request& request, int least);
// The checks of --pathway, --concentration and --soil-density for such a command, `needs_amount`
// when a nuclide alone needs --concentration.
std::string CheckDoseAmounts(const Request& request, bool needs_amount);

// The run's nuclides with their amounts, for `pathway`: the operands (context.nuclides, in their
// order) each with --concentration (or 1 Bq/m^2 or Bq/m^3 where there is none), or with its own
// amount, or the rows of --inventory found in the index. Every bad row, name or amount is said;
// false then, with the status in `status` (kExitNotFound where only names were not found,
// kExitUsage otherwise). A nuclide given twice in a mixture is refused.
bool GatherDoseEntries(const CommandContext& context, int pathway, std::vector<DoseEntry>* entries,
                       int* status);

// How each entry's source stands at time 0 (FindSourceStart). Of several nuclides, one without a
// member shorter-lived than itself stands alone with --equilibrium (its text says so), unless
// none has one; every other reason refuses the run. False, said, with kExitUsage in `status`;
// `troubled` is set when the chains' data met faults (told).
bool FindSourceStarts(const CommandContext& context, std::vector<DoseEntry>* entries, int* status,
                      bool* troubled);

// What solving every entry's chain at `time_count` times costs, as WithinWorkBound counts it
// (each entry's chain is assembled to count its members: the chain assembled last is left).
long long EntriesSolutions(const std::vector<DoseEntry>& entries, long long time_count);

// A member's coefficient for one age and organ: the text as stored and its value, or none when
// the member has no coefficient record.
struct MemberCoefficient {
  bool has_record = false;
  std::string text;
  double value = 0;
};

// Every member's coefficients for the pathway, by member, age and organ (as the request lists
// them). Records that belong to another nuclide are taken as none, each with what is wrong
// with it, for the command to say.
struct ChainCoefficients {
  std::vector<std::vector<std::vector<MemberCoefficient>>> of;  // [member][age][organ]
  std::vector<std::string> wrong;
  // The largest of their magnitudes, as read (long double: a text may say more than a double
  // holds).
  long double largest = 0;
};

// The coefficients of DecayChain's members (as AssembleChain leaves them, or the analysis).
ChainCoefficients ReadChainCoefficients(const CoefficientFileSet& files, int pathway,
                                        const std::vector<int>& ages, const std::vector<int>& organs);

// The factors of a rate and of a dose in the units asked for: Sv/h and Sv are 3600 and 1 (a
// coefficient is per second); rem multiplies both by 100, a rate per day by 86400.
struct DoseScale {
  double rate = 3600;
  double dose = 1;
  std::string rate_unit = "Sv/h";
  std::string dose_unit = "Sv";
};
// `sievert` and `gray` name the unit of the SI ("Sv") and its old one ("rem") for what is
// counted.
DoseScale ScaleOf(const DoseUnits& units, std::string_view sievert = "Sv", std::string_view rem = "rem");

struct DoseRow {
  int member = 0;
  double coefficient = 0;
  bool has_coefficient = false;
  std::string coefficient_text;
  double activity = 0, transformations = 0;
  double rate = 0, dose = 0;  // in the units of the DoseScale
};

// C0 x value x coefficient x per, multiplied in the order it always has been. Where that order
// overflows, or underflows and loses a result a double still holds, the product is taken again
// in long double and rounded once: infinite only when the result itself is beyond the largest
// double.
double DoseProduct(double concentration, double value, double coefficient, double per);

// One table: the members the chain was solved for at this time, with their contributions, and
// the totals.
struct DoseTable {
  std::vector<DoseRow> rows;
  double rate = 0, dose = 0;
  // "dose rate" or "dose" when one of them is beyond what a double holds; empty when none is.
  std::string Beyond() const;
};

// The table of DecayChain as solved (`analysis`'s rows) for age and organ number `age` and
// `organ` of `coefficients`, from `concentration`.
DoseTable Tabulate(const ChainAnalysis& analysis, const ChainCoefficients& coefficients, std::size_t age,
                   std::size_t organ, double concentration, const DoseScale& scale);
// The same into `table`, whose rows' storage is used again: for a run of many tables.
void Tabulate(const ChainAnalysis& analysis, const ChainCoefficients& coefficients, std::size_t age,
              std::size_t organ, double concentration, const DoseScale& scale, DoseTable* table);

// The members of DecayChain but the fission member.
int MembersWithRows();

// 100 x part / whole; none where the whole is 0 or either is not finite.
std::optional<double> Share(double part, double whole);
// "85.04 %", or "-" for none.
std::string ShareText(std::optional<double> share);

// One nuclide of a mixture's total at one time: its rate and dose (or air kerma).
struct MixtureLine {
  std::string nuclide, given;
  double rate = 0, dose = 0;
};
// The text table of a mixture's total after its title lines: a line per nuclide with its amount
// as given, rate, share, dose and share, then the total; `rate_title` and `dose_title` head the
// columns ("Dose rate", "Dose").
void WriteMixtureText(Output& out, const std::vector<MixtureLine>& lines, const DoseScale& scale,
                      std::string_view rate_title, std::string_view dose_title);

}  // namespace tarvik
