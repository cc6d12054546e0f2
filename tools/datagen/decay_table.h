// The decay table the sample data set is made from (data/decay-data/nuclides.tsv): one row per
// radionuclide with its half-life, decay modes, progeny and mean energies per decay.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace datagen {

struct Progeny {
  std::string name;           // "Ba-137m", "He-3", or "SF" for the fission branch
  std::string fraction_text;  // the branching fraction as written in the table
  double fraction = 0;
};

struct DecayRow {
  std::string name;  // "Cs-137", "H-3", "Pa-234m": symbol, "-", mass number, isomer letter
  int z = 0;
  int a = 0;
  int isomer = 0;                // 0 ground state, 1 to 3 for the isomer letters m, n, o
  std::string half_life_text;    // "30.08"
  std::string half_life_unit;    // one of the unit codes of TimeUnitCodes
  std::string decay_mode;        // "B- A SF", at most 8 characters
  std::vector<Progeny> progeny;  // at most 4, largest fraction first
  std::string alpha_text, electron_text, photon_text;  // MeV per decay, as written
  double alpha_mev = 0;
  double electron_mev = 0;
  double photon_mev = 0;
  // Air kerma-rate constant in Gy m^2/(Bq s); 0 when the nuclide emits no photon above 10 keV,
  // empty when the table gives none.
  std::optional<double> kerma_constant;
};

// The half-life unit codes the data files may use, shortest time first.
inline constexpr std::string_view TimeUnitCodes[] = {"ys", "zs", "as", "fs", "ps", "ns", "us",
                                                     "ms", "s",  "m",  "h",  "d",  "y",  "ky",
                                                     "my", "gy", "ty", "py", "ey", "zy", "yy"};

// The one- or two-letter chemical symbol of atomic number z (1 to 103), or "" outside that range.
std::string_view ChemicalSymbol(int z);

// The name of the progeny that stands for a spontaneous-fission branch.
inline constexpr std::string_view kFissionProgeny = "SF";

// Reads the table at `path`: a header row naming the columns (in any order), then one row per
// nuclide, tab-separated, an empty field meaning no value. Every row is checked: the name agrees
// with Z, A and the isomer state and fits the 7-character name field, the unit is a known code,
// the texts fit their fields, the numbers read and are not negative, fractions lie in 0..1, and
// no name occurs twice. Returns false with `error` naming the file, line and fault; nothing of a
// table with a fault is returned.
bool ReadDecayTable(const std::string& path, std::vector<DecayRow>& rows, std::string& error);

// The same from the table's text; `source` names it in messages.
bool ParseDecayTable(std::string_view text, std::string_view source, std::vector<DecayRow>& rows,
                     std::string& error);

}  // namespace datagen
