#include "tools/datagen/coefficient_model.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include <gtest/gtest.h>

#include "tools/datagen/data_set_writer.h"

namespace datagen {
namespace {

constexpr double kJoulePerMev = 1.602176634e-13;

// Composite Simpson rule over [a, b] with n (even) intervals.
double Integrate(const std::function<double(double)>& f, double a, double b, int n) {
  const double h = (b - a) / n;
  double sum = f(a) + f(b);
  for (int i = 1; i < n; ++i) sum += f(a + i * h) * (i % 2 == 1 ? 4 : 2);
  return sum * h / 3;
}

TEST(CoefficientModelTest, ExponentialIntegralsMatchTabulatedValues) {
  // Values of the standard tables of E1, to 10 digits; E2(x) = exp(-x) - x E1(x).
  struct Case {
    double x, e1, e2;
  };
  const Case cases[] = {
      {0.01, 4.037929577, 0.9496705380},  // series, small argument
      {0.5, 0.5597735948, 0.3266438623},
      {1.0, 0.2193839344, 0.1484955068},  // the boundary of series and continued fraction
      {2.0, 0.04890051071, 0.03753426182},
      {5.0, 0.001148295591, 0.0009964690427},
      {20.0, 9.835525291e-11, 9.404856431e-11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_NEAR(ExponentialIntegralE1(c.x), c.e1, c.e1 * 1e-9);
    EXPECT_NEAR(ExponentialIntegralE2(c.x), c.e2, c.e2 * 1e-9);
  }
  EXPECT_EQ(ExponentialIntegralE2(0), 1);
}

TEST(CoefficientModelTest, SemiInfiniteMediaGetHalfTheEnergyTheyEmitPerUnitMass) {
  const Emissions one_mev{1.0, 0, std::nullopt};
  EXPECT_NEAR(FieldAtBody(kSubmersion, one_mev).photon_kerma, 0.5 * kJoulePerMev / 1.2, 1e-20);
  EXPECT_NEAR(FieldAtBody(kImmersion, one_mev).photon_kerma, 0.5 * kJoulePerMev / 1000, 1e-23);
}

// The closed forms of the plane and the slab against the point kernel G (1 + mu r) exp(-mu r) / r^2
// summed over the source directly: air attenuation 0.008 m^2/kg x 1.2 kg/m^3, soil 0.008 x 1600,
// the body 1 m above the ground.
TEST(CoefficientModelTest, GroundAndSoilMatchThePointKernelSummedOverTheSource) {
  const double g = 1e-17;
  const Emissions e{1.0, 0, g};
  const double mu_air = 0.008 * 1.2;
  const double mu_soil = 0.008 * 1600;
  // Rings of radius rho about the point below the body, a source at depth z: the ray crosses z of
  // soil and 1 m of air in the proportion of the vertical.
  auto plane_at_depth = [&](double z) {
    const double vertical = 1.0 + z;
    const double mfp_per_metre = (mu_air * 1.0 + mu_soil * z) / vertical;
    // Over u = ln r from r = vertical: 2 pi rho drho / r^2 = 2 pi dr / r = 2 pi du.
    return Integrate(
        [&](double u) {
          const double x = mfp_per_metre * vertical * std::exp(u);
          return 2 * std::numbers::pi * g * (1 + x) * std::exp(-x);
        },
        0, std::log(80 / (mfp_per_metre * vertical)), 4000);
  };
  EXPECT_NEAR(FieldAtBody(kGroundSurface, e).photon_kerma / plane_at_depth(0), 1, 1e-4);
  struct Slab {
    int pathway;
    double depth;
  };
  for (const Slab s : {Slab{kSoil1cm, 0.01}, Slab{kSoil5cm, 0.05}, Slab{kSoil15cm, 0.15},
                       Slab{kSoilInfinite, 1.0}}) {  // 1 m of soil is 12.8 mean free paths
    SCOPED_TRACE(s.depth);
    // The plane's kernel falls off steeply just below the surface: finer steps there.
    const double shallow = std::min(s.depth, 0.15);
    double direct = Integrate(plane_at_depth, 0, shallow, 300);
    if (s.depth > shallow) direct += Integrate(plane_at_depth, shallow, s.depth, 200);
    EXPECT_NEAR(FieldAtBody(s.pathway, e).photon_kerma / direct, 1, 2e-4);
  }
}

TEST(CoefficientModelTest, PhotonsNeedPhotonsAboveTenKevAndElectronsReachOnlyTheSkin) {
  // A kerma constant of 0 means no photon above 10 keV: no photon term whatever the energy.
  const Emissions soft{0.01, 0, 0.0};
  for (int p = 0; p < kPathwayCount; ++p) EXPECT_EQ(FieldAtBody(p, soft).photon_kerma, 0);

  // A pure beta emitter (Sr-90 like: 0.196 MeV per decay): skin and effective only, the
  // effective dose being the skin's weight 0.01 times the skin dose.
  const Emissions beta{0, 0.196, 0.0};
  for (int p = 0; p < kPathwayCount; ++p) {
    SCOPED_TRACE(p);
    const AgeCoefficients c = PathwayCoefficients(p, beta);
    for (int a = 0; a < kAgeCount; ++a) {
      for (int organ = 0; organ < kSkin; ++organ) EXPECT_EQ(c[a][organ], 0);
      EXPECT_GT(c[a][kSkin], 0);
      EXPECT_DOUBLE_EQ(c[a][kEffective], RoundToWrittenDigits(0.01 * c[a][kSkin]));
    }
  }
  // Electrons of a few keV (H-3: 5.7 keV mean) are stopped in the air and the dead skin layer:
  // negligible in submersion, nothing from the ground 1 m below.
  const Emissions tritium{0, 0.00569, 0.0};
  EXPECT_LT(FieldAtBody(kSubmersion, tritium).skin_electron_dose, 1e-20);
  EXPECT_EQ(PathwayCoefficients(kGroundSurface, tritium)[5][kSkin], 0);
}

TEST(CoefficientModelTest, SmallerBodiesShieldLess) {
  for (int p = 0; p < kPathwayCount; ++p) {
    for (int organ = 0; organ < kOrganCount - 1; ++organ) {
      SCOPED_TRACE(organ);
      for (int a = 1; a < kAgeCount; ++a) {
        EXPECT_LE(OrganFactor(p, organ, a), OrganFactor(p, organ, a - 1));
      }
      EXPECT_GT(OrganFactor(p, organ, 5), 0.4);
      EXPECT_LE(OrganFactor(p, organ, 0), 1.1);
    }
  }
  // The skin is not shielded: the tissue-to-air absorption ratio 1.1, in water 1.0.
  EXPECT_DOUBLE_EQ(OrganFactor(kSubmersion, kSkin, 5), 1.1);
  EXPECT_DOUBLE_EQ(OrganFactor(kImmersion, kSkin, 0), 1.0);
}

TEST(CoefficientModelTest, TissueWeightsAddUpToOne) {
  std::array<double, kOrganCount - 1> ones;
  ones.fill(1.0);
  EXPECT_NEAR(EffectiveDose(ones), 1.0, 1e-12);
  // One organ at a time: the lung weighs 0.12, the testes half the gonads' 0.08, the prostate
  // half of one of the 13 remainder tissues' share of 0.12.
  struct Case {
    int organ;
    double weight;
  };
  for (const Case c :
       {Case{5, 0.12}, Case{23, 0.04}, Case{25, 0.12 / 26}, Case{28, 0.01}, Case{12, 0.12 / 13}}) {
    std::array<double, kOrganCount - 1> one{};
    one[c.organ] = 1.0;
    EXPECT_NEAR(EffectiveDose(one), c.weight, 1e-15) << "organ row " << c.organ + 1;
  }
}

TEST(CoefficientModelTest, CoefficientsAreTheNumbersTheirTextsHold) {
  const Emissions co60{2.503844, 0.0967691, 8.4902e-17};
  for (int p = 0; p < kPathwayCount; ++p) {
    const AgeCoefficients c = PathwayCoefficients(p, co60);
    for (const auto& age : c) {
      for (const double v : age) {
        EXPECT_EQ(std::strtod(CoefficientText(v).c_str(), nullptr), v);
        EXPECT_GT(v, 0);
      }
    }
  }
  // By hand: 2.503844 MeV x 1.602176634E-13 J/MeV / (2 x 1.2 kg/m^3) = 1.6716E-13 Gy m^3/(Bq s)
  // of air kerma; the adult brain at 7 cm: x 1.1 x exp(-5 x 0.07) = 0.77515.
  EXPECT_EQ(CoefficientText(PathwayCoefficients(kSubmersion, co60)[5][0]), "1.296E-13");
  EXPECT_EQ(PathwayCoefficients(kSubmersion, Emissions{})[0][kEffective], 0);
}

}  // namespace
}  // namespace datagen
