// A small data set for the tests of the dose questions, with numbers that can be worked out by
// hand: each nuclide's coefficient is one number for every pathway, age and organ, and its air
// kerma-rate constant another.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/cli/cli_fixture.h"
#include "tests/cli/table_readers.h"

namespace tarvik {

using Daughters = std::vector<std::pair<std::string, std::string>>;

inline constexpr double kYear = 31556952;
// ln 2 as the chain solution takes it.
inline constexpr long double kLn2Used = 0.693147181L;

// Cs-137 with Ba-137m, Co-60 with a stable product, Ba-140 with La-140 (a transient equilibrium),
// and a branched chain of three, Ru-201 to Ru-202 and Ru-203, Ru-202 to Ru-203.
inline std::vector<FixtureNuclide> DoseNuclides() {
  return {
      {.name = "Cs-137",
       .half_life = "30.08",
       .unit = "y ",
       .daughters = Daughters{{"Ba-137m", "0.9470"}, {"Ba-137", "0.0530"}},
       .kerma = "0.0"},
      {.name = "Ba-137m", .half_life = "2.552", .unit = "m ", .mode = "IT", .kerma = "2.000E-17"},
      {.name = "Co-60",
       .half_life = "5.2712",
       .unit = "y ",
       .daughters = Daughters{{"Ni-60", "1.0"}},
       .kerma = "3.500E-17"},
      {.name = "Ba-140", .half_life = "12.753", .unit = "d ", .daughters = Daughters{{"La-140", "1.0"}}},
      {.name = "La-140", .half_life = "1.6785", .unit = "d "},
      {.name = "Ru-201",
       .half_life = "10",
       .unit = "d ",
       .daughters = Daughters{{"Ru-202", "0.6"}, {"Ru-203", "0.4"}}},
      {.name = "Ru-202", .half_life = "1", .unit = "d ", .daughters = Daughters{{"Ru-203", "1.0"}}},
      {.name = "Ru-203", .half_life = "5", .unit = "h "},
  };
}

// Each nuclide's coefficient, Sv m^3/(Bq s) or Sv m^2/(Bq s).
inline double DoseCoefficientOf(const std::string& name) {
  if (name == "Cs-137") return 1e-16;
  if (name == "Ba-137m") return 2e-14;
  if (name == "Co-60") return 3e-14;
  if (name == "Ba-140") return 4e-15;
  if (name == "La-140") return 5e-14;
  return 1e-15;
}

class DoseFixture : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    InstallNuclides(DoseNuclides(), DoseTextsOf);
  }

  // A nuclide's coefficient texts: DoseCoefficientOf for every pathway, age and organ.
  static CoefficientTexts DoseTextsOf(const std::string& name) {
    return [name](int, int, int) {
      char text[16];
      std::snprintf(text, sizeof text, "%9.3E", DoseCoefficientOf(name));
      return std::string(text);
    };
  }

  // The run's JSON, which must be there.
  JsonValue RunJson(const std::vector<std::string>& args) {
    const TarvikRun run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    std::string error;
    std::optional<JsonValue> value = JsonReader::Read(run.out, &error);
    EXPECT_TRUE(value.has_value()) << error << "\n" << run.out;
    return value.value_or(JsonValue{});
  }

  // The decay constant the chain solution takes for a half-life of `seconds`.
  static long double Lambda(long double seconds) { return kLn2Used / seconds; }
};

// `args` with `more` after them.
inline std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The same to `digits` parts in 10^digits... near: |got - want| within `relative` of want.
inline bool Near(double got, long double want, long double relative) {
  return std::fabs(got - want) <= relative * std::fabs(want);
}

}  // namespace tarvik
