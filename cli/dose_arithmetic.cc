/*
 * Turns a single nuclide's or a mixture's concentration into dose-rate and dose tables.
 * CheckDoseOperands and CheckDoseAmounts vet the request before any work is done.
 * GatherDoseEntries builds one DoseEntry per nuclide from the operands or an --inventory file, and
 * FindSourceStarts gives each entry its starting state. ReadChainCoefficients reads the
 * coefficients for each member of the chain held in the global DecayChain, and Tabulate multiplies
 * them with that chain's solved activities and transformations. Products and sums fall back to
 * long double when double overflows or underflows.
 */
#include "cli/dose_arithmetic.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>

#include "cli/value_readers.h"
#include "viewer/chain/chain_assembly.h"
#include "viewer/chain/chain_members.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/data/nuclide_names.h"
#include "viewer/text/blanks.h"
#include "viewer/text/number_text.h"

namespace tarvik {
namespace {

// The soil pathways, whose concentrations may also be given per mass with the soil's density.
bool IsSoilPathway(int pathway) { return PathwayFolder(pathway) == "GRD_Volume\\"; }

// An inventory is a list typed by hand or written by a spreadsheet: far smaller than this.
constexpr std::uintmax_t kLargestInventory = 16 << 20;

// The amount `text` of a mixture's nuclide, read as a concentration; nullopt with the reason.
std::optional<Concentration> ReadAmount(const std::string& text, std::string* error) {
  std::optional<Concentration> read = ReadConcentration(text, error);
  // ReadConcentration may refuse without giving a reason; only then is the generic wording put in,
  // so any specific reason it gave is kept.
  if (!read && error->empty()) *error = "needs a value and a unit (such as 1.2kBq/m2 or 400 Bq/kg)";
  return read;
}

// The file `path` whole, at most kLargestInventory bytes; false with the reason.
bool ReadInventoryFile(const std::string& path, std::string* text, std::string* error) {
  struct stat info;
  // The folder is refused by name first so the message states the cause; if stat itself fails, the
  // open below reports the error.
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    *error = "can't read the inventory " + path + ": it is a folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "can't read the inventory " + path + ": " + std::strerror(errno);
    return false;
  }
  text->clear();
  char buffer[65536];
  // The final short read fails the stream but still leaves gcount bytes, which the second
  // condition keeps. The size is checked after each 64 KiB chunk, so at most one chunk past the 16
  // MiB limit is held before refusing.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text->append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text->size() > kLargestInventory) {
      *error = "the inventory " + path + " is larger than " + std::to_string(kLargestInventory >> 20) +
               " MiB; a mixture's list is far shorter";
      return false;
    }
  }
  // bad() separates a real read error from the eof and fail flags that end every complete read.
  if (in.bad()) {
    *error = "can't read the inventory " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

// A request is a mixture when it names an inventory file or when any one operand carries its own
// amount (NUCLIDE=VALUE).
bool IsMixture(const Request& request) {
  if (!request.inventory.empty()) return true;
  std::string name, amount;
  for (const std::string& operand : request.operands) {
    if (SplitAmount(operand, &name, &amount)) return true;
  }
  return false;
}

std::string AmountFitsPathway(const Concentration& c, const std::string& given, int pathway,
                              const Request& request) {
  // Returns an empty string when the amount fits, else the refusal. A per-mass amount fits only a
  // soil pathway with --soil-density given. Any other amount must be per area exactly when the
  // pathway is. For example, 400 Bq/kg on a non-soil pathway falls through to the mismatch
  // message.
  const bool area = PathwayIsPerArea(pathway);
  const bool soil = IsSoilPathway(pathway);
  if (c.per_mass && soil) {
    if (request.soil_density) return "";
    return given + " is per mass: give the soil's density with --soil-density VALUE UNIT (g/cm3 or kg/m3) " +
           "to turn it into the Bq/m^3 of " + std::string(PathwayName(pathway));
  }
  if (!c.per_mass && c.per_area == area) return "";
  return given + " does not fit " + std::string(PathwayName(pathway)) + ", which takes " +
         (area ? "an activity per area: Bq/m^2 (also cm^2, km^2)"
          : soil
              ? "an activity per volume: Bq/m^3 (also cm^3, L, mL), or per mass with --soil-density: Bq/kg "
                "(also g)"
              : "an activity per volume: Bq/m^3 (also cm^3, L, mL)") +
         ", in Bq, Ci or dpm with an SI prefix (kBq, MBq, uCi, pCi, ...)";
}

std::string CheckDoseOperands(const Request& request, int least) {
  const std::string name(request.command != nullptr ? request.command->name : "dose");
  // An inventory excludes operands altogether. Otherwise at least `least` operands are needed, and
  // in a mixture every operand must carry an amount that reads, with --concentration refused.
  if (!request.inventory.empty()) {
    if (!request.operands.empty())
      return "--inventory gives the whole mixture: give its nuclides there, not also on the command line";
    return "";
  }
  if (static_cast<int>(request.operands.size()) < least) return name + ": a nuclide is needed";
  if (!IsMixture(request)) return "";
  for (const std::string& operand : request.operands) {
    std::string nuclide, amount;
    if (!SplitAmount(operand, &nuclide, &amount))
      return "'" + operand +
             "' has no amount: in a mixture every nuclide has its own (NUCLIDE=VALUE, such as " +
             "Cs-137=1.2kBq/m2)";
    std::string error;
    if (!ReadAmount(amount, &error)) return "'" + operand + "': " + error;
  }
  if (request.concentration)
    return "--concentration is for nuclides given alone; in a mixture each has its own amount (NUCLIDE=VALUE)";
  return "";
}

std::string CheckDoseAmounts(const Request& request, bool needs_amount) {
  const std::string name(request.command != nullptr ? request.command->name : "dose");
  // Exactly one pathway is required, because every amount is checked against it.
  if (request.pathways.size() != 1)
    return request.pathways.empty() ? name + ": --pathway is needed (the pathway the concentration is for)"
                                    : name + " takes one --pathway";
  const int pathway = request.pathways.front();
  const bool mixture = IsMixture(request);
  if (needs_amount && !mixture && !request.concentration)
    return name + ": --concentration VALUE UNIT is needed";
  // Records whether any given amount is per mass, so a --soil-density that nothing would use can
  // be refused below.
  bool per_mass = false;
  if (request.concentration) {
    const std::string fits = AmountFitsPathway(
        *request.concentration, "--concentration '" + request.concentration->text + "'", pathway, request);
    if (!fits.empty()) return fits;
    per_mass = request.concentration->per_mass;
  }
  for (const std::string& operand : request.operands) {
    std::string nuclide, amount, error;
    // Operands without an amount, or with one that does not read, are skipped here;
    // CheckDoseOperands refuses those in a mixture.
    if (!SplitAmount(operand, &nuclide, &amount)) continue;
    const std::optional<Concentration> read = ReadAmount(amount, &error);
    if (!read) continue;
    const std::string fits = AmountFitsPathway(*read, "'" + operand + "'", pathway, request);
    if (!fits.empty()) return fits;
    per_mass = per_mass || read->per_mass;
  }
  if (request.soil_density) {
    if (!IsSoilPathway(pathway))
      return "--soil-density is for concentrations per mass on the soil pathways (Soil - 1 cm to Soil - "
             "Infinite), not " +
             std::string(PathwayName(pathway));
    // Inventory rows are not read here, so with an inventory this check is left to
    // GatherDoseEntries.
    if (!per_mass && request.inventory.empty())
      return "--soil-density turns a concentration per mass (Bq/kg) into one per volume, and none is given";
  }
  return "";
}

bool GatherDoseEntries(const CommandContext& context, int pathway, std::vector<DoseEntry>* entries,
                       int* status) {
  const Request& request = context.request;
  entries->clear();
  *status = kExitDone;
  // The arithmetic uses the amount itself, or for a per-mass amount that amount times the soil
  // density. AmountFitsPathway passes a per-mass amount only when --soil-density is given.
  auto add = [&](const std::string& key, const Concentration& amount, const std::string& given) {
    DoseEntry entry;
    entry.key = key;
    entry.nuclide = std::string(Trim(key));
    entry.amount = amount;
    entry.given = given;
    entry.value = amount.per_mass ? amount.value * request.soil_density->value : amount.value;
    entries->push_back(std::move(entry));
  };
  // Each with the line of the inventory it is met on (0 for the command line), to be said in
  // the order of the lines.
  std::vector<std::pair<int, std::string>> errors;
  // The source line of each entry added from an amount, used to order the duplicate refusals among
  // the others.
  std::vector<int> lines;
  // The status ends as kExitNotFound only if every error was a name that could not be found; any
  // other error makes it kExitUsage.
  bool not_found_only = true;
  if (request.inventory.empty()) {
    // Entry k pairs operand k with context.nuclides[k], which holds the operands' index names in
    // the same order.
    for (std::size_t k = 0; k < context.nuclides.size(); ++k) {
      std::string nuclide, amount, error;
      if (SplitAmount(request.operands[k], &nuclide, &amount)) {
        // The amount is read again and dereferenced without a check; CheckDoseOperands refuses a
        // mixture whose amounts do not read.
        add(context.nuclides[k], *ReadAmount(amount, &error), "'" + request.operands[k] + "'");
        // Only entries with their own amount record a line; lines is padded with 0 after the loop,
        // and a mixture allows no --concentration entries.
        lines.push_back(0);
      } else if (request.concentration) {
        add(context.nuclides[k], *request.concentration,
            "--concentration '" + request.concentration->text + "'");
      } else {
        // Backwards without a concentration: a unit of the pathway's own.
        Concentration unit;
        unit.value = 1;
        unit.per_area = PathwayIsPerArea(pathway);
        unit.text = "1 " + std::string(PathwayConcentrationUnit(pathway));
        unit.given = 1;
        unit.unit = std::string(PathwayConcentrationUnit(pathway));
        add(context.nuclides[k], unit, "'" + unit.text + "'");
      }
    }
  } else {
    std::string text, error;
    if (!ReadInventoryFile(request.inventory, &text, &error)) {
      context.messages.Say(error);
      *status = kExitUsage;
      return false;
    }
    // Parse errors keep their line, with 0 meaning the file as a whole; they are reported together
    // with the row errors below.
    const InventoryText inventory = ReadInventoryText(text);
    for (const auto& [line, what] : inventory.errors)
      errors.emplace_back(line, line > 0 ? request.inventory + " line " + std::to_string(line) + ": " + what
                                         : request.inventory + ": " + what);
    if (!errors.empty()) not_found_only = false;
    for (const InventoryRow& row : inventory.rows) {
      const std::string where = request.inventory + " line " + std::to_string(row.line);
      // Each row is checked for its name, then its amount, then its fit to the pathway. The first
      // failure is the row's only error, and later rows are still checked, so one run reports
      // every faulty row.
      const NuclideLookup lookup = LookUpNuclide(row.nuclide);
      const std::string amount_text = row.value + " " + row.unit;
      std::string amount_error;
      const std::optional<Concentration> amount = ReadAmount(amount_text, &amount_error);
      if (lookup.outcome != NuclideLookup::Outcome::kFound) {
        errors.emplace_back(row.line, where + ": " + lookup.message);
        // A name that is ambiguous or not a nuclide name at all makes the status a usage error
        // rather than not-found.
        not_found_only = not_found_only && lookup.outcome == NuclideLookup::Outcome::kNotFound;
        continue;
      }
      if (!amount) {
        errors.emplace_back(row.line, where + ": '" + amount_text + "' " + amount_error);
        not_found_only = false;
        continue;
      }
      const std::string fits = AmountFitsPathway(*amount, where + ": '" + amount_text + "'", pathway,
                                                 request);
      if (!fits.empty()) {
        errors.emplace_back(row.line, fits);
        not_found_only = false;
        continue;
      }
      add(lookup.key, *amount, where + ": '" + amount_text + "'");
      lines.push_back(row.line);
    }
    // A file that parsed cleanly but yielded no rows, such as a header alone, is refused here.
    if (errors.empty() && entries->empty()) {
      errors.emplace_back(
          0, request.inventory + " has no nuclide: a row nuclide,value,unit is needed after its header");
      not_found_only = false;
    }
    // Only checked when no other error was met, so a file already refused is not also blamed for
    // an unused density.
    if (errors.empty() && request.soil_density &&
        std::none_of(entries->begin(), entries->end(),
                     [](const DoseEntry& e) { return e.amount.per_mass; })) {
      errors.emplace_back(0,
                          "--soil-density turns a concentration per mass (Bq/kg) into one per volume, and " +
                              request.inventory + " gives none");
      not_found_only = false;
    }
  }
  // A mixture names each nuclide once.
  lines.resize(entries->size(), 0);
  // Duplicates are compared by index key, so two spellings that resolve to the same record count
  // as the same nuclide.
  if (IsMixture(request)) {
    std::map<std::string, std::string> first;
    for (std::size_t e = 0; e < entries->size(); ++e) {
      const DoseEntry& entry = (*entries)[e];
      const auto [at, fresh] = first.emplace(entry.key, entry.given);
      if (fresh) continue;
      errors.emplace_back(lines[e], entry.given + ": " + entry.nuclide + " is given again, after " +
                                        at->second + "; give each nuclide of a mixture once");
      not_found_only = false;
    }
  }
  std::stable_sort(errors.begin(), errors.end(),
                   [](const auto& l, const auto& r) { return l.first < r.first; });
  for (const auto& error : errors) context.messages.Say(error.second);
  if (errors.empty()) return true;
  // The summary is added only for several errors or for an inventory, where the file name tells
  // what was refused.
  if (errors.size() > 1 || !request.inventory.empty())
    context.messages.Say("refused " +
                         std::string(request.inventory.empty() ? "the mixture" : request.inventory) + " (" +
                         std::to_string(errors.size()) + (errors.size() == 1 ? " error" : " errors") +
                         "), so nothing was computed");
  *status = not_found_only ? kExitNotFound : kExitUsage;
  // Cleared on refusal so a caller cannot go on with a partial list.
  entries->clear();
  return false;
}

bool FindSourceStarts(const CommandContext& context, std::vector<DoseEntry>* entries, int* status,
                      bool* troubled) {
  std::vector<std::string> refusals;
  std::size_t none_shorter_lived = 0;
  for (DoseEntry& entry : *entries) {
    std::string error;
    const bool found = FindSourceStart(context.request, entry.key, &entry.start, &error);
    *troubled = context.faults.Tell(context.messages) > 0 || *troubled;
    if (found) continue;
    // A nuclide with no shorter-lived member is passed over in a mixture but refused when given
    // alone. If several are given and all are like this, one combined refusal is added.
    if (entry.start.none_shorter_lived) {
      ++none_shorter_lived;
      if (entries->size() > 1) continue;
    }
    refusals.push_back(error);
  }
  if (none_shorter_lived > 1 && none_shorter_lived == entries->size())
    refusals.push_back(
        "--equilibrium: no nuclide given has a member shorter-lived than itself, so there is no "
        "equilibrium for their progeny to grow into");
  if (refusals.empty()) return true;
  // Only the first refusal is said, even when several were collected.
  context.messages.Say(refusals.front());
  *status = kExitUsage;
  return false;
}

ChainCoefficients ReadChainCoefficients(const CoefficientFileSet& files, int pathway,
                                        const std::vector<int>& ages, const std::vector<int>& organs) {
  // Reads the global DecayChain, so the result describes whichever chain was assembled last.
  const DecayChainRecord& chain = DecayChain;
  ChainCoefficients result;
  // Slot 0 is unused because members are numbered from 1. Every member gets ages × organs default
  // entries, which stay without a record when a member is skipped.
  result.of.resize(static_cast<std::size_t>(chain.MemberCount + 1));
  for (int i = 1; i <= chain.MemberCount; ++i) {
    auto& member = result.of[static_cast<std::size_t>(i)];
    member.assign(ages.size(), std::vector<MemberCoefficient>(organs.size()));
    if (IsFissionMember(chain.MemberName[i])) continue;
    // FindNuclideRecord leaves the found record in CurrentIndexRecord, which the next line reads;
    // members not in the index, or whose record number is not positive, keep no coefficient.
    if (FindNuclideRecord(chain.MemberName[i]) == 0) continue;
    const int n = ReadRecordNumber(CurrentIndexRecord.CoefficientRecord());
    if (n <= 0) continue;
    for (std::size_t a = 0; a < ages.size(); ++a) {
      const CoefficientDataRecord record = files.Read(pathway, ages[a], n);
      // The record's name must match the member's, or that age's coefficients stay absent and the
      // mismatch is noted in wrong.
      if (record.nuclide != chain.MemberName[i]) {
        result.wrong.push_back(
            WrongRecord(n, pathway, ages[a], record.nuclide, TrimmedName(chain.MemberName[i])) +
            "; it is taken as without a coefficient");
        continue;
      }
      for (std::size_t k = 0; k < organs.size(); ++k) {
        MemberCoefficient& c = member[a][k];
        c.has_record = true;
        // Organ numbers are 1-based, while the record's coefficient array is 0-based.
        c.text = record.coefficients[static_cast<std::size_t>(organs[k] - 1)];
        const long double read = ReadNumber(c.text);
        c.value = NearestDouble(read);
        // largest is kept from the long double reading, so it shows the true magnitude even where
        // value became infinite.
        result.largest = std::max(result.largest, std::fabs(read));
      }
    }
  }
  return result;
}

DoseScale ScaleOf(const DoseUnits& units, std::string_view sievert, std::string_view rem) {
  DoseScale scale;
  // Rates are scaled by per_seconds (for example 3600 for a per-hour unit), and both rate and dose
  // are scaled by kRemPerSievert when rem is chosen.
  const double factor = units.rem ? kRemPerSievert : 1;
  scale.rate = units.per_seconds * factor;
  scale.dose = factor;
  scale.dose_unit = std::string(units.rem ? rem : sievert);
  scale.rate_unit = scale.dose_unit + "/" + units.per;
  return scale;
}

double DoseProduct(double concentration, double value, double coefficient, double per) {
  // The plain double product is used unless it is not finite, or unless it lands below DBL_MIN
  // while no factor is zero. An exact zero from a zero factor is kept.
  const double product = concentration * value * coefficient * per;
  const bool none_zero = concentration != 0 && value != 0 && coefficient != 0;
  if (std::isfinite(product) && (std::fabs(product) >= DBL_MIN || !none_zero)) return product;
  // Example: 1e300 × 1e10 overflows double at the first multiply even though × 1e-15 would bring
  // it back to 1e295. The long double product holds the intermediate, and NearestDouble rounds it
  // once.
  return NearestDouble(static_cast<long double>(concentration) * value * coefficient * per);
}

namespace {

// The sum of `field` over the rows in their order, as it always has been; where that overflows,
// summed again in long double and rounded once.
double Total(const std::vector<DoseRow>& rows, double DoseRow::*field) {
  double sum = 0;
  for (const DoseRow& row : rows) sum += row.*field;
  if (std::isfinite(sum)) return sum;
  long double wide = 0;
  for (const DoseRow& row : rows) wide += row.*field;
  return NearestDouble(wide);
}

}  // namespace

std::string DoseTable::Beyond() const {
  // A NaN counts as beyond too; the rate is named before the dose, and an empty string means
  // everything is finite.
  bool rate_beyond = !std::isfinite(rate), dose_beyond = !std::isfinite(dose);
  for (const DoseRow& row : rows) {
    rate_beyond = rate_beyond || !std::isfinite(row.rate);
    dose_beyond = dose_beyond || !std::isfinite(row.dose);
  }
  return rate_beyond ? "dose rate" : dose_beyond ? "dose" : "";
}

DoseTable Tabulate(const ChainAnalysis& analysis, const ChainCoefficients& coefficients, std::size_t age,
                   std::size_t organ, double concentration, const DoseScale& scale) {
  DoseTable table;
  // Convenience form that builds a fresh table and fills it with the in-place overload.
  Tabulate(analysis, coefficients, age, organ, concentration, scale, &table);
  return table;
}

// Reuses the rows already in table: they are overwritten in turn and trimmed to count at the end,
// so repeated calls over many times avoid reallocating.
void Tabulate(const ChainAnalysis& analysis, const ChainCoefficients& coefficients, std::size_t age,
              std::size_t organ, double concentration, const DoseScale& scale, DoseTable* table) {
  const DecayChainRecord& chain = DecayChain;
  std::vector<DoseRow>& rows = table->rows;
  std::size_t count = 0;
  for (const int i : analysis.rows) {
    // Stops at the first listed member past those solved; no later member of the list is
    // tabulated.
    if (i > chain.RowsSolved) break;
    const MemberCoefficient& c = coefficients.of[static_cast<std::size_t>(i)][age][organ];
    if (count == rows.size()) rows.emplace_back();
    DoseRow& row = rows[count++];
    row.member = i;
    row.has_coefficient = c.has_record;
    row.coefficient = c.value;
    row.coefficient_text = c.text;
    row.activity = chain.Activity[i];
    row.transformations = chain.Transformations[i];
    // Reset because the row may hold the previous call's numbers, and a member without a record
    // must show zero.
    row.rate = 0;
    row.dose = 0;
    if (c.has_record) {
      row.rate = DoseProduct(concentration, row.activity, c.value, scale.rate);
      row.dose = DoseProduct(concentration, row.transformations, c.value, scale.dose);
    }
  }
  rows.resize(count);
  table->rate = Total(rows, &DoseRow::rate);
  table->dose = Total(rows, &DoseRow::dose);
}

int MembersWithRows() {
  int members = 0;
  // Fission members are left out of the count.
  for (int i = 1; i <= DecayChain.MemberCount; ++i)
    members += IsFissionMember(DecayChain.MemberName[i]) ? 0 : 1;
  return members;
}

std::optional<double> Share(double part, double whole) {
  // nullopt for a zero, infinite or NaN whole, or a non-finite part; ShareText then shows "-".
  if (!(whole != 0) || !std::isfinite(whole) || !std::isfinite(part)) return std::nullopt;
  // The whole's own share is 100 exactly, whatever 100 x whole / whole rounds to.
  if (part == whole) return 100;
  return 100 * part / whole;
}

std::string ShareText(std::optional<double> share) { return share ? FourDigits(*share) + " %" : "-"; }

void WriteMixtureText(Output& out, const std::vector<MixtureLine>& lines, const DoseScale& scale,
                      std::string_view rate_title, std::string_view dose_title) {
  constexpr std::size_t kRuleWidth = 83;
  // Totals are summed here in plain double, in line order, without the long double fallback of
  // Total.
  double rate = 0, dose = 0;
  for (const MixtureLine& line : lines) {
    rate += line.rate;
    dose += line.dose;
  }
  // Nuclide from 5, its amount as given from 14, then the rate, its share, the dose and its
  // share right-aligned in 15, 10, 15 and 10 from 33 on (further right after a long amount).
  out.Line("    Nuclide  Given" + std::string(14, ' ') + RightAligned(std::string(rate_title), 15) +
           RightAligned("Share", 10) + RightAligned(std::string(dose_title), 15) + RightAligned("Share", 10));
  const std::string rule = " " + std::string(kRuleWidth, '-');
  out.Line(rule);
  auto numbers = [&](double r, double d) {
    return RightAligned(WithPrefix(r, scale.rate_unit), 15) + RightAligned(ShareText(Share(r, rate)), 10) +
           RightAligned(WithPrefix(d, scale.dose_unit), 15) + RightAligned(ShareText(Share(d, dose)), 10);
  };
  for (const MixtureLine& line : lines) {
    std::string text = "    " + line.nuclide;
    // The nuclide is padded to 13 columns with at least one blank after it. For example, "
    // Cs-137" (10 characters) becomes 13, so the given amount starts at column 14.
    text.resize(std::max<std::size_t>(text.size() + 1, 13), ' ');
    text += line.given;
    // Padding to 32 puts the numbers at column 33; a longer given amount pushes them right on that
    // line only.
    if (text.size() < 32) text.resize(32, ' ');
    out.Line(text + numbers(line.rate, line.dose));
  }
  out.Line(rule);
  // "    Total" plus 23 blanks is 32 characters, so the totals line up with the rows' numbers.
  out.Line("    Total" + std::string(23, ' ') + numbers(rate, dose));
}

long long EntriesSolutions(const std::vector<DoseEntry>& entries, long long time_count) {
  long long solutions = 0;
  for (const DoseEntry& entry : entries) {
    // Each entry's chain is assembled in turn into the global DecayChain, so afterwards it holds
    // the last entry's chain; branch fractions are cleared first.
    ClearBranchFractions();
    AssembleChain(entry.key);
    // Each entry adds time_count times its per-time count; for example, 100 times at a per-time
    // count of 5 adds 500.
    solutions += time_count * SourceSolutionsPerTime(entry.start, DecayChain.MemberCount);
  }
  return solutions;
}

}  // namespace tarvik
