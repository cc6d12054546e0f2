#include "viewer/shell/element_tables.h"

#include <cmath>

#include "console/kits.h"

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
    "Hydrogen", "Helium", "Lithium", "Beryllium", "Boron", "Carbon", "Nitrogen", "Oxygen",
    "Fluorine", "Neon", "Sodium", "Magnesium", "Aluminum", "Silicon", "Phosphorus", "Sulphur",
    "Chlorine", "Argon", "Potassium", "Calcium", "Scandium", "Titanium", "Vanadium", "Chromium",
    "Manganese", "Iron", "Cobalt", "Nickel", "Copper", "Zinc", "Gallium", "Germanium", "Arsenic",
    "Selenium", "Bromine", "Krypton", "Rubidium", "Strontium", "Yttrium", "Zirconium", "Niobium",
    "Molybdenum", "Technetium", "Ruthenium", "Rhodium", "Palladium", "Silver", "Cadmium", "Indium",
    "Tin", "Antimony", "Tellurium", "Iodine", "Xenon", "Cesium", "Barium", "Lanthanum", "Cerium",
    "Praseodymium", "Neodymium", "Promethium", "Samarium", "Europium", "Gadolinium", "Terbium",
    "Dysprosium", "Holmium", "Erbium", "Thulium", "Ytterbium", "Lutetium", "Hafnium", "Tantalum",
    "Tungsten", "Rhenium", "Osmium", "Iridium", "Platinum", "Gold", "Mercury", "Thallium", "Lead",
    "Bismuth", "Polonium", "Astatine", "Radon", "Francium", "Radium", "Actinium", "Thorium",
    "Protactinium", "Uranium", "Neptunium", "Plutonium", "Americium", "Curium", "Berkelium",
    "Californium", "Einsteinium", "Fermium", "Mendelevium", "Nobelium", "Lawrencium",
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

namespace {

constexpr float kRowOrigin = 67.0f;
constexpr float kRowPitch = 46.5f;
constexpr float kColumnOrigin = 11.0f;
constexpr float kColumnPitch = 55.4f;
constexpr float kBias = 0.4f;

// (v - origin) / pitch + bias in extended precision, to the nearest integer with halves to even;
// false when it does not fit a 16-bit row or column.
bool GridIndex(std::int32_t v, float origin, float pitch, std::int16_t* out) {
  long double value = (static_cast<long double>(static_cast<float>(v)) - origin) / pitch + kBias;
  // nearbyintl rounds in the current mode; the program never leaves the default, to nearest with
  // halves to even.
  long double rounded = std::nearbyintl(value);
  if (rounded < -32768.0L || rounded > 32767.0L) return false;
  *out = static_cast<std::int16_t>(rounded);
  return true;
}

}  // namespace

ChartPosition ChartPositionAt(std::int32_t x, std::int32_t y) {
  ChartPosition p{0, 0};
  if (!GridIndex(y, kRowOrigin, kRowPitch, &p.row) ||
      !GridIndex(x, kColumnOrigin, kColumnPitch, &p.column)) {
    return {0, 0};
  }
  return p;
}

int AtomicNumberAt(ChartPosition p) {
  const int row = p.row;
  const int column = p.column;
  struct Span {
    int row, first, last, offset;  // atomic number = column + offset
  };
  static constexpr Span kSpans[] = {
      {1, 1, 1, 0},    {1, 18, 18, -16}, {2, 1, 2, 2},    {2, 13, 18, -8}, {3, 1, 2, 10},
      {3, 13, 18, 0},  {4, 1, 18, 18},   {5, 1, 18, 36},  {6, 1, 3, 54},   {6, 4, 18, 68},
      {7, 1, 3, 86},   {8, 5, 18, 53},   {9, 5, 18, 85},
  };
  for (const Span& span : kSpans) {
    if (row == span.row && column >= span.first && column <= span.last) return column + span.offset;
  }
  return 0;
}

std::int32_t ElementAtPoint(std::int32_t x, std::int32_t y) {
  GfxCursor(kDefaultPointer);
  int hit = AtomicNumberAt(ChartPositionAt(x, y));
  GfxCursor(hit != 0 ? kHandPointer : kDefaultPointer);
  return hit;
}
