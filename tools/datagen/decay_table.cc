/*
 * Reads the tab-separated decay table into DecayRow values, checking each row against the limits
 * of the data set's fixed-width index. The header line finds each needed column by name, so
 * columns may come in any order and extra ones are allowed. Every later non-blank line must have
 * as many fields as the header and goes through ParseRow, which fills one row or returns its first
 * fault. ParseDecayTable prefixes the fault with source and line number, stops there, and also
 * rejects a name that occurs twice. ReadDecayTable reads a whole file and passes it to
 * ParseDecayTable.
 */
#include "tools/datagen/decay_table.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace datagen {
namespace {

// Index z - 1 holds the symbol of atomic number z, for z from 1 to 103.
constexpr std::string_view kSymbols[] = {
    "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",
    "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn",
    "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh",
    "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd",
    "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",  "Re",
    "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th",
    "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr"};
static_assert(std::size(kSymbols) == 103);

// Isomer state 0 to 3 selects the name's suffix; state 1 gives "Pa-234m".
constexpr std::string_view kIsomerLetters[] = {"", "m", "n", "o"};

constexpr std::string_view kColumns[] = {
    "name",      "Z",         "A",          "isomer",    "half_life_value", "half_life_unit", "decay_mode",
    "progeny1",  "fraction1", "progeny2",   "fraction2", "progeny3",        "fraction3",      "progeny4",
    "fraction4", "e_alpha",   "e_electron", "e_photon",  "air_kerma_const"};
enum Column {
  kName,
  kZ,
  kA,
  kIsomer,
  kHalfLifeValue,
  kHalfLifeUnit,
  kDecayMode,
  kProgeny1,
  kFraction1,
  // Skips the four progeny and fraction pairs; slot k's pair is at kProgeny1 + 2k and kFraction1 +
  // 2k.
  kAlphaEnergy = kProgeny1 + 8,
  kElectronEnergy,
  kPhotonEnergy,
  kAirKerma,
  kColumnCount
};
// Ties the header names to the enum, 19 each.
static_assert(std::size(kColumns) == kColumnCount);

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    // Empty fields are kept, so n tabs give n + 1 fields and an empty line gives one empty field;
    // the row check compares this count with the header's.
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// Whole text as a number; no blanks, no trailing characters.
bool ReadDouble(std::string_view text, double& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  // from_chars rejects leading blanks and a plus sign, ptr == end rejects trailing text, and
  // isfinite rejects "inf" and "nan".
  return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

bool ReadInt(std::string_view text, int& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  // A value outside int sets ec and fails.
  return result.ec == std::errc() && result.ptr == end;
}

// Checks one row and fills `row`; returns the fault, empty when there is none.
std::string ParseRow(const std::vector<std::string_view>& f, const std::array<int, kColumnCount>& at,
                     DecayRow& row) {
  // The index is valid because the caller has already matched the field count to the header, and
  // every entry of `at` lies within it.
  auto field = [&](int column) { return f[static_cast<std::size_t>(at[column])]; };
  row.name = std::string(field(kName));
  if (!ReadInt(field(kZ), row.z) || !ReadInt(field(kA), row.a) || !ReadInt(field(kIsomer), row.isomer)) {
    return "Z, A and isomer must be whole numbers";
  }
  if (row.isomer < 0 || row.isomer > 3) return "isomer state must be 0 to 3";
  const std::string_view symbol = ChemicalSymbol(row.z);
  if (symbol.empty()) return "atomic number outside 1 to 103";
  // Z = 91, A = 234, isomer 1 expects "Pa-234m"; the name must match exactly, case included.
  const std::string expected = std::string(symbol) + "-" + std::to_string(row.a) +
                               std::string(kIsomerLetters[row.isomer]);
  if (row.name != expected) return "name does not agree with Z, A and isomer (" + expected + ")";
  // 7 is the name width of the index and coefficient records.
  if (row.name.size() > 7) return "name longer than 7 characters";

  row.half_life_text = std::string(field(kHalfLifeValue));
  double half_life = 0;
  if (!ReadDouble(row.half_life_text, half_life) || half_life <= 0) {
    return "half-life is not a positive number";
  }
  // 8 is the index's half-life field; the text is kept to be written there unchanged.
  if (row.half_life_text.size() > 8) return "half-life text longer than 8 characters";
  row.half_life_unit = std::string(field(kHalfLifeUnit));
  if (std::find(std::begin(TimeUnitCodes), std::end(TimeUnitCodes), row.half_life_unit) ==
      std::end(TimeUnitCodes)) {
    return "unknown half-life unit \"" + row.half_life_unit + "\"";
  }
  row.decay_mode = std::string(field(kDecayMode));
  if (row.decay_mode.empty() || row.decay_mode.size() > 8) {
    return "decay mode empty or longer than 8 characters";
  }

  row.progeny.clear();
  // Once a slot is empty, a later named slot is an error, so the progeny list has no gaps.
  bool slot_empty = false;
  for (int k = 0; k < 4; ++k) {
    const std::string_view name = field(kProgeny1 + 2 * k);
    const std::string_view fraction = field(kFraction1 + 2 * k);
    if (name.empty()) {
      if (!fraction.empty()) return "fraction without a progeny";
      slot_empty = true;
      continue;
    }
    if (slot_empty) return "progeny after an empty progeny slot";
    if (name.size() > 7) return "progeny name longer than 7 characters";
    // Both the fraction text and its value are kept: the index writes the text, fitted to 9
    // characters.
    Progeny p{std::string(name), std::string(fraction), 0};
    if (!ReadDouble(fraction, p.fraction) || p.fraction < 0 || p.fraction > 1) {
      return "branching fraction of " + p.name + " is not a number from 0 to 1";
    }
    // Names are compared exactly as written; progeny names, "SF" included, are not checked against
    // the element table.
    for (const Progeny& earlier : row.progeny) {
      if (earlier.name == p.name) return "progeny " + p.name + " named twice";
    }
    row.progeny.push_back(std::move(p));
  }

  struct Energy {
    int column;
    std::string* text;
    double* value;
    const char* what;
  };
  const Energy energies[] = {{kAlphaEnergy, &row.alpha_text, &row.alpha_mev, "alpha"},
                             {kElectronEnergy, &row.electron_text, &row.electron_mev, "electron"},
                             {kPhotonEnergy, &row.photon_text, &row.photon_mev, "photon"}};
  for (const Energy& e : energies) {
    *e.text = std::string(field(e.column));
    // The text goes to the index and the value to the coefficient model; 0 is allowed.
    if (!ReadDouble(*e.text, *e.value) || *e.value < 0) {
      return std::string(e.what) + " energy is not a number of 0 or more";
    }
  }
  row.kerma_constant.reset();
  // An empty field leaves the constant unknown, and the model then estimates it from the photon
  // energy; an explicit 0 is kept as 0.
  if (!field(kAirKerma).empty()) {
    double kerma = 0;
    if (!ReadDouble(field(kAirKerma), kerma) || kerma < 0) {
      return "air kerma-rate constant is not a number of 0 or more";
    }
    row.kerma_constant = kerma;
  }
  return "";
}

}  // namespace

std::string_view ChemicalSymbol(int z) {
  if (z < 1 || z > static_cast<int>(std::size(kSymbols))) return {};
  return kSymbols[z - 1];
}

bool ParseDecayTable(std::string_view text, std::string_view source, std::vector<DecayRow>& rows,
                     std::string& error) {
  // `rows` is cleared at once and filled only on success, so any failure leaves it empty.
  rows.clear();
  std::vector<DecayRow> parsed;
  std::set<std::string, std::less<>> names;
  std::array<int, kColumnCount> at{};
  std::size_t header_width = 0;
  int line_number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack a newline; a text ending in a newline ends the loop without an extra
    // empty line.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    // CR is stripped so CR LF tables read like LF ones; the file is opened in binary mode, so the
    // CR does reach this point.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string where = std::string(source) + ":" + std::to_string(line_number) + ": ";
    if (line_number == 1) {
      const std::vector<std::string_view> header = SplitTabs(line);
      header_width = header.size();
      for (int c = 0; c < kColumnCount; ++c) {
        // If a name appears twice in the header, the first column with it is used.
        const auto found = std::find(header.begin(), header.end(), kColumns[c]);
        if (found == header.end()) {
          error = where + "no column \"" + std::string(kColumns[c]) + "\" in the header";
          return false;
        }
        at[c] = static_cast<int>(found - header.begin());
      }
      continue;
    }
    // Blank data lines are skipped; a blank first line still counts as the header and fails its
    // column search.
    if (line.empty()) continue;
    const std::vector<std::string_view> fields = SplitTabs(line);
    if (fields.size() != header_width) {
      error = where + std::to_string(fields.size()) + " fields where the header has " +
              std::to_string(header_width);
      return false;
    }
    DecayRow row;
    const std::string fault = ParseRow(fields, at, row);
    if (!fault.empty()) {
      error = where + std::string(fields[static_cast<std::size_t>(at[kName])]) + ": " + fault;
      return false;
    }
    // Unique names also mean unique (Z, A, isomer), since each name was checked against them.
    if (!names.insert(row.name).second) {
      error = where + row.name + " occurs twice";
      return false;
    }
    parsed.push_back(std::move(row));
  }
  // Only an empty text has no line; a header with no data rows succeeds with zero rows.
  if (line_number == 0) {
    error = std::string(source) + ": empty table";
    return false;
  }
  rows = std::move(parsed);
  return true;
}

bool ReadDecayTable(const std::string& path, std::vector<DecayRow>& rows, std::string& error) {
  // Binary mode leaves CR bytes in place for the parser to strip.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // errno is read right after the failed open.
    error = path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = path + ": read failed";
    return false;
  }
  return ParseDecayTable(text.str(), path, rows, error);
}

}  // namespace datagen
