// `tarvik list` and `tarvik show`: an element's nuclides, and a nuclide's decay data.
#include <string>
#include <vector>

#include "cli/commands.h"
#include "viewer/data/nuclide_names.h"
#include "viewer/data/element_tables.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/text/blanks.h"
#include "viewer/text/format_mask.h"
#include "viewer/text/number_text.h"

namespace {

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

struct Energy {
  const char* mask;
  const char* column;
  std::string_view (NuclideIndexRecord::*field)() const;
};
// The decay-data panel's energy lines.
constexpr Energy kEnergies[] = {
    {" Alpha    ###.####", "alpha", &NuclideIndexRecord::AlphaEnergy},
    {" Electron ###.####", "electron", &NuclideIndexRecord::ElectronEnergy},
    {" Photon   ###.####", "photon", &NuclideIndexRecord::PhotonEnergy},
};

double Number(std::string_view field) { return static_cast<double>(ReadNumber(field)); }

// The panel's items, top to bottom, without its indents and its empty lines.
void WriteDecayText(Output& out, const NuclideIndexRecord& r) {
  out.Line(std::string(Trim(r.Nuclide())));
  out.Line("Half-Life: " + std::string(Trim(r.HalfLife())) + " " + std::string(r.HalfLifeUnit()));
  out.Line("Decay Mode: " + std::string(r.DecayMode()));
  out.Line("Decay Energy (MeV/nt)");
  for (const Energy& energy : kEnergies) {
    const long double value = ReadNumber((r.*energy.field)());
    if (value > 0) out.Line(FormatWithMask(energy.mask, value));
  }
  out.Line("Progeny   Fraction");
  const int shown = r.ProgenyShown();
  for (int slot = 1; slot <= shown; ++slot) {
    out.Line(" " + std::string(r.Daughter(slot)) + std::string(r.DaughterFraction(slot)));
  }
  if (shown == 0) out.Line(" None");
  if (r.HasAirKermaConstant()) {
    out.Line("Air Kerma-rate Constant");
    out.Line(std::string(r.AirKermaConstant()) + " Gy m^2/nt");
  }
}

std::vector<std::string> ShowColumns() {
  std::vector<std::string> columns = {"nuclide", "half_life", "unit",  "decay_mode",
                                      "alpha",   "electron",  "photon"};
  for (int slot = 1; slot <= kDaughterSlots; ++slot) {
    columns.push_back("progeny" + std::to_string(slot));
    columns.push_back("fraction" + std::to_string(slot));
  }
  columns.push_back("air_kerma_constant");
  return columns;
}

void WriteDecayCsvRow(RowWriter& rows, const NuclideIndexRecord& r) {
  rows.Text(Trim(r.Nuclide()))
      .Text(Trim(r.HalfLife()))
      .Text(Trim(r.HalfLifeUnit()))
      .Text(Trim(r.DecayMode()));
  for (const Energy& energy : kEnergies) rows.Number(Number((r.*energy.field)()));
  const int shown = r.ProgenyShown();
  for (int slot = 1; slot <= kDaughterSlots; ++slot) {
    if (slot <= shown) {
      rows.Text(Trim(r.Daughter(slot))).Number(Number(r.DaughterFraction(slot)));
    } else {
      rows.Text("").Text("");
    }
  }
  if (r.HasAirKermaConstant()) {
    rows.Number(Number(r.AirKermaConstant()));
  } else {
    rows.Text("");
  }
  rows.EndRow();
}

std::string DecayJson(const NuclideIndexRecord& r) {
  std::string text = "{\"nuclide\":";
  AppendJsonString(text, Trim(r.Nuclide()));
  text += ",\"half_life\":";
  AppendJsonString(text, Trim(r.HalfLife()));
  text += ",\"unit\":";
  AppendJsonString(text, Trim(r.HalfLifeUnit()));
  text += ",\"decay_mode\":";
  AppendJsonString(text, Trim(r.DecayMode()));
  for (const Energy& energy : kEnergies) {
    text += ",\"" + std::string(energy.column) + "\":";
    AppendNumber(text, Number((r.*energy.field)()), "null");
  }
  text += ",\"progeny\":[";
  const int shown = r.ProgenyShown();
  for (int slot = 1; slot <= shown; ++slot) {
    text += slot == 1 ? "{\"nuclide\":" : ",{\"nuclide\":";
    AppendJsonString(text, Trim(r.Daughter(slot)));
    text += ",\"fraction\":";
    AppendNumber(text, Number(r.DaughterFraction(slot)), "null");
    text += '}';
  }
  text += "],\"air_kerma_constant\":";
  if (r.HasAirKermaConstant()) {
    AppendNumber(text, Number(r.AirKermaConstant()), "null");
  } else {
    text += "null";
  }
  return text + "}";
}

}  // namespace

int RunListCommand(const CommandContext& context) {
  const std::string& typed = context.request.operands.front();
  const int z = ElementNumber(typed);
  if (z == 0) {
    context.messages.Say("'" + typed + "' is no element's symbol or name");
    return kExitNotFound;
  }
  const std::vector<ElementNuclide> nuclides = ListElement(ElementCell(z));
  if (nuclides.empty()) {
    context.messages.Say("the data set has no nuclides of " + std::string(ElementName(z)));
    return kExitNotFound;
  }
  const OutputFormat format = context.request.format;
  if (format == OutputFormat::kText) {
    for (const ElementNuclide& n : nuclides) {
      const NuclideIndexRecord& r = n.fields;
      context.out.Line(
          Padded(std::string(Trim(r.Nuclide())), 9) +
          Padded(std::string(Trim(r.HalfLife())) + " " + std::string(Trim(r.HalfLifeUnit())), 14) +
          std::string(Trim(r.DecayMode())));
    }
    return kExitDone;
  }
  RowWriter rows(context.out, format, {"nuclide", "half_life", "unit", "decay_mode"});
  for (const ElementNuclide& n : nuclides) {
    const NuclideIndexRecord& r = n.fields;
    rows.Text(Trim(r.Nuclide()))
        .Text(Trim(r.HalfLife()))
        .Text(Trim(r.HalfLifeUnit()))
        .Text(Trim(r.DecayMode()));
    rows.EndRow();
  }
  rows.Finish();
  return kExitDone;
}

int RunShowCommand(const CommandContext& context) {
  const ResolvedNuclides nuclides = ResolveNuclides(context);
  if (nuclides.status != kExitDone) return nuclides.status;
  const OutputFormat format = context.request.format;
  RowWriter rows(context.out, format, ShowColumns());
  bool first = true;
  for (const std::string& key : nuclides.keys) {
    ReadIndexRecord(FindNuclideRecord(key));
    const NuclideIndexRecord r = CurrentIndexRecord;
    if (format == OutputFormat::kText) {
      if (!first) context.out.Line("");
      WriteDecayText(context.out, r);
    } else if (format == OutputFormat::kCsv) {
      WriteDecayCsvRow(rows, r);
    } else {
      context.out.Write(first ? "[\n" : ",\n");
      context.out.Write(DecayJson(r));
    }
    first = false;
  }
  if (format == OutputFormat::kCsv) rows.Finish();
  if (format == OutputFormat::kJson) context.out.Write("\n]\n");
  return kExitDone;
}
