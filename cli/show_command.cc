// `tarvik show`: a nuclide's decay data, as the viewer shows it beside the tables.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/json_writer.h"
#include "viewer/data/nuclide_names.h"
#include "viewer/data/element_tables.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/data/sample_data.h"
#include "viewer/text/blanks.h"
#include "viewer/text/format_mask.h"
#include "viewer/text/number_text.h"

#include "cli/options.h"

namespace tarvik {
namespace {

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

void WriteDecayJson(JsonWriter& json, const NuclideIndexRecord& r, bool demonstration) {
  json.BeginObject().Key("nuclide").String(Trim(r.Nuclide())).Key("half_life").String(Trim(r.HalfLife()));
  json.Key("unit").String(Trim(r.HalfLifeUnit()));
  json.Key("half_life_s").NumberOr(HalfLifeSeconds(r.HalfLife(), r.HalfLifeUnit()));
  json.Key("decay_mode").String(Trim(r.DecayMode()));
  for (const Energy& energy : kEnergies) json.Key(energy.column).Number(Number((r.*energy.field)()));
  json.Key("progeny").BeginArray();
  const int shown = r.ProgenyShown();
  for (int slot = 1; slot <= shown; ++slot) {
    json.BeginObject().Key("nuclide").String(Trim(r.Daughter(slot)));
    json.Key("fraction").Number(Number(r.DaughterFraction(slot))).End();
  }
  json.End().Key("air_kerma_constant");
  r.HasAirKermaConstant() ? json.Number(Number(r.AirKermaConstant())) : json.Null();
  json.Key("units").BeginObject().Key("half_life_s").String("s").Key("alpha").String("MeV/nt");
  json.Key("electron").String("MeV/nt").Key("photon").String("MeV/nt").Key("fraction").String("1");
  json.Key("air_kerma_constant").String("Gy m^2/nt").End();
  if (demonstration) WriteJsonDemonstration(json);
  json.End();
}

int RunShow(const CommandContext& context) {
  const OutputFormat format = context.request.format;
  const bool demonstration = DataSetHasSampleIndex();
  if (demonstration) {
    SayDemonstrationNote(context, format);
    if (format == OutputFormat::kText) context.out.Line("");
  }
  RowWriter rows(context.out, format, ShowColumns());
  std::string text;
  JsonWriter json(text);
  if (format == OutputFormat::kJson) json.BeginArray(kJsonLines);
  bool first = true;
  for (const std::string& key : context.nuclides) {
    ReadIndexRecord(FindNuclideRecord(key));
    const NuclideIndexRecord r = CurrentIndexRecord;
    if (format == OutputFormat::kText) {
      if (!first) context.out.Line("");
      WriteDecayText(context.out, r);
    } else if (format == OutputFormat::kCsv) {
      WriteDecayCsvRow(rows, r);
    } else {
      WriteDecayJson(json, r, demonstration);
      context.out.Write(text);
      text.clear();
    }
    first = false;
  }
  if (format == OutputFormat::kCsv) rows.Finish();
  if (format == OutputFormat::kJson) {
    json.End();
    context.out.Write(text + "\n");
  }
  return kExitDone;
}

constexpr CommandOption kOptions[] = {
    {&kFormatOption, "how to write the result (default text)"},
};

}  // namespace

extern const CommandSpec kShowCommand{
    .name = "show",
    .operands = "NUCLIDE...",
    .summary = "the decay data: half-life, decay mode, energies, progeny",
    .usage = "[--format text|csv|json] NUCLIDE...",
    .least = 1,
    .most = -1,
    .operand = "a nuclide",
    .options = kOptions,
    .formats = "text|csv|json",
    .times = Times::kNone,
    .setup = {.nuclides = true, .coefficient_files = false},
    .before =
        "The decay data the viewer shows beside the tables: half-life, decay mode, alpha, electron\n"
        "and photon energies (MeV per nuclear transformation), progeny with branching fractions, and\n"
        "the air kerma-rate constant (Gy m^2 per nuclear transformation) when one is given. json\n"
        "also gives the half-life in seconds and the units of the numbers.\n",
    .after = "",
    .check = nullptr,
    .check_operands = nullptr,
    .run = RunShow,
};

}  // namespace tarvik
