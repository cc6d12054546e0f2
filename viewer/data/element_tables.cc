#include "viewer/data/element_tables.h"

namespace {

constexpr char kSymbols[] =
    "H-HeLiBeB-C-N-O-F-NeNaMgAlSiP-S-ClArK-CaScTiV-CrMnFeCoNiCuZnGaGeAsSeBrKrRbSrY-ZrNbMoTcRuRhPdAgCd"
    "InSnSbTeI-XeCsBaLaCePrNdPmSmEuGdTbDyHoErTmYbLuHfTaW-ReOsIrPtAuHgTlPbBiPoAtRnFrRaAcThPaU-NpPuAmCm"
    "BkCfEsFmMdNoLr";
static_assert(sizeof(kSymbols) - 1 == 2 * kElementCount);

}  // namespace

const std::string_view ElementSymbols{kSymbols, sizeof(kSymbols) - 1};

const std::string_view NoDataElements = "HeLiB-MdNoLrXx";

namespace {

constexpr std::array<std::string_view, kElementCount> kNames = {
    "Hydrogen",    "Helium",    "Lithium",      "Beryllium", "Boron",      "Carbon",    "Nitrogen",
    "Oxygen",      "Fluorine",  "Neon",         "Sodium",    "Magnesium",  "Aluminum",  "Silicon",
    "Phosphorus",  "Sulphur",   "Chlorine",     "Argon",     "Potassium",  "Calcium",   "Scandium",
    "Titanium",    "Vanadium",  "Chromium",     "Manganese", "Iron",       "Cobalt",    "Nickel",
    "Copper",      "Zinc",      "Gallium",      "Germanium", "Arsenic",    "Selenium",  "Bromine",
    "Krypton",     "Rubidium",  "Strontium",    "Yttrium",   "Zirconium",  "Niobium",   "Molybdenum",
    "Technetium",  "Ruthenium", "Rhodium",      "Palladium", "Silver",     "Cadmium",   "Indium",
    "Tin",         "Antimony",  "Tellurium",    "Iodine",    "Xenon",      "Cesium",    "Barium",
    "Lanthanum",   "Cerium",    "Praseodymium", "Neodymium", "Promethium", "Samarium",  "Europium",
    "Gadolinium",  "Terbium",   "Dysprosium",   "Holmium",   "Erbium",     "Thulium",   "Ytterbium",
    "Lutetium",    "Hafnium",   "Tantalum",     "Tungsten",  "Rhenium",    "Osmium",    "Iridium",
    "Platinum",    "Gold",      "Mercury",      "Thallium",  "Lead",       "Bismuth",   "Polonium",
    "Astatine",    "Radon",     "Francium",     "Radium",    "Actinium",   "Thorium",   "Protactinium",
    "Uranium",     "Neptunium", "Plutonium",    "Americium", "Curium",     "Berkelium", "Californium",
    "Einsteinium", "Fermium",   "Mendelevium",  "Nobelium",  "Lawrencium",
};
// A missing name would leave the last entries empty.
static_assert(kNames.back() == "Lawrencium");

}  // namespace

const std::array<std::string_view, kElementCount> ElementNames = kNames;

std::string_view ElementName(int n) {
  if (n < 1 || n > kElementCount) return {};
  return ElementNames[static_cast<std::size_t>(n - 1)];
}

std::string_view ElementCell(int n) {
  if (n < 1 || n > kElementCount) return {};
  return ElementSymbols.substr(static_cast<std::size_t>(2 * n - 2), 2);
}

bool IsNoDataElement(std::string_view cell) {
  return cell.size() == 2 && NoDataElements.find(cell) != std::string_view::npos;
}
