#include "tools/datagen/coefficient_model.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace datagen {
namespace {

constexpr double kJoulePerMev = 1.602176634e-13;

// Densities, kg/m^3: dry air at about 20 degrees C at sea level, water, and a typical soil.
constexpr double kAirDensity = 1.2;
constexpr double kWaterDensity = 1000.0;
constexpr double kSoilDensity = 1600.0;

// One photon mass attenuation coefficient for air and soil, m^2/kg: that of photons of about
// 0.6 MeV, where Compton scattering dominates and both media, of nearly equal Z/A, attenuate
// alike per unit mass. Energy-independent, so the model stays checkable by hand.
constexpr double kPhotonMassAttenuation = 0.008;
constexpr double kAirAttenuation = kPhotonMassAttenuation * kAirDensity;    // 1/m
constexpr double kSoilAttenuation = kPhotonMassAttenuation * kSoilDensity;  // 1/m

// The body stands with its reference point 1 m above the ground.
constexpr double kReceptorHeight = 1.0;  // m

// Air kerma-rate constant for a nuclide whose table row gives none: its photon energy absorbed at
// 1 m in air with the mass energy-absorption coefficient of 0.2 to 1.5 MeV photons, 0.0029 m^2/kg:
// G = E * 0.0029 / (4 pi).
constexpr double kReferenceEnergyAbsorption = 0.0029;  // m^2/kg

// Skin: the dose counts at the basal layer under the 0.07 mm (0.07 kg/m^2) dead layer.
constexpr double kSkinDeadLayer = 0.07;  // kg/m^2

// Beta absorption: an exponential in mass thickness with coefficient
// nu = 1.7 m^2/kg * (Emax / MeV)^-1.14, Emax taken as three times the mean electron energy.
constexpr double kBetaAbsorptionScale = 1.7;  // m^2/kg at Emax = 1 MeV
constexpr double kBetaAbsorptionExponent = -1.14;
constexpr double kMaximumToMeanBetaEnergy = 3.0;

// Organ dose per unit kerma in the medium, before shielding: the ratio of the energy absorption
// of soft tissue to that of the medium for photons of 0.1 to 3 MeV (tissue / air 1.1, tissue /
// water 1.0).
constexpr double kTissueToAir = 1.1;
constexpr double kTissueToWater = 1.0;

// Attenuation of the field in the body, 1/m: 5 per metre is that of 0.6 MeV photons in tissue
// (about 9 per metre) with the scattered photons that still arrive counted back in.
constexpr double kBodyAttenuation = 5.0;

// Mean tissue depth, m, that shields each organ of an adult, averaged over the directions the
// photons come from; in the order of the organ rows.
constexpr std::array<double, kOrganCount - 1> kAdultOrganDepth = {
    0.07,  // Brain
    0.05,  // O-mucosa
    0.03,  // S-glands
    0.09,  // Esophagus
    0.04,  // ET-region
    0.08,  // Lung
    0.02,  // Breast
    0.06,  // Thymus
    0.08,  // St-wall
    0.10,  // SI-wall
    0.09,  // Colon
    0.03,  // Thyroid
    0.08,  // Ht-wall
    0.08,  // Liver
    0.08,  // Spleen
    0.09,  // Kidneys
    0.10,  // Adrenals
    0.11,  // Pancreas
    0.08,  // GB-wall
    0.06,  // B-Surface
    0.07,  // R-Marrow
    0.05,  // Muscle
    0.06,  // Lymph
    0.02,  // Testes
    0.10,  // Ovaries
    0.10,  // Prostate
    0.10,  // Uterus
    0.09,  // UB-wall
    0.00,  // Skin
};

// Body size against the adult's, by age: depths scale with it, so smaller bodies shield less.
constexpr std::array<double, kAgeCount> kBodyScale = {0.35, 0.45, 0.60, 0.70, 0.90, 1.00};

// Organ rows of the tissue weighting.
enum Organ {
  kBrain,
  kOralMucosa,
  kSalivaryGlands,
  kEsophagus,
  kExtrathoracic,
  kLung,
  kBreast,
  kThymus,
  kStomach,
  kSmallIntestine,
  kColon,
  kThyroid,
  kHeart,
  kLiver,
  kSpleen,
  kKidneys,
  kAdrenals,
  kPancreas,
  kGallBladder,
  kBoneSurface,
  kRedMarrow,
  kMuscle,
  kLymph,
  kTestes,
  kOvaries,
  kProstate,
  kUterus,
  kBladder,
  kSkinRow
};
static_assert(kSkinRow == kSkin);

// Linear build-up point kernel over a plane: the integral of (1 + t x) exp(-t x) / t, t from 1.
double PlaneKernel(double x) { return ExponentialIntegralE1(x) + std::exp(-x); }
// Its integral from x to infinity (d/dx of E2(x) + exp(-x) is -(E1(x) + exp(-x))).
double SlabKernel(double x) { return ExponentialIntegralE2(x) + std::exp(-x); }

double SoilDepth(int pathway) {
  switch (pathway) {
    case kSoil1cm: return 0.01;
    case kSoil5cm: return 0.05;
    case kSoil15cm: return 0.15;
    default: return INFINITY;
  }
}

double PhotonKerma(int pathway, const Emissions& e) {
  // A nuclide that emits no photon above 10 keV gives no photon term: softer photons are spent in
  // the air and the outer layers of the body.
  const bool no_hard_photons = e.kerma_constant.has_value() && *e.kerma_constant == 0;
  if (no_hard_photons) return 0;
  const double energy = e.photon_mev * kJoulePerMev;
  const double g = e.kerma_constant.has_value()
                       ? *e.kerma_constant
                       : energy * kReferenceEnergyAbsorption / (4 * std::numbers::pi);
  const double a = kAirAttenuation * kReceptorHeight;
  switch (pathway) {
    case kSubmersion: return energy / (2 * kAirDensity);
    case kImmersion: return energy / (2 * kWaterDensity);
    case kGroundSurface: return 2 * std::numbers::pi * g * PlaneKernel(a);
    default: {
      const double depth = SoilDepth(pathway);
      const double deep = std::isinf(depth) ? 0 : SlabKernel(a + kSoilAttenuation * depth);
      return 2 * std::numbers::pi * g / kSoilAttenuation * (SlabKernel(a) - deep);
    }
  }
}

double SkinElectronDose(int pathway, const Emissions& e) {
  if (e.electron_mev <= 0) return 0;
  const double energy = e.electron_mev * kJoulePerMev;
  const double nu = kBetaAbsorptionScale *
                    std::pow(kMaximumToMeanBetaEnergy * e.electron_mev, kBetaAbsorptionExponent);
  // Mass thickness between the source's near boundary and the basal layer of the skin.
  const double over_ground = kAirDensity * kReceptorHeight + kSkinDeadLayer;
  switch (pathway) {
    case kSubmersion: return energy / (2 * kAirDensity) * ExponentialIntegralE2(nu * kSkinDeadLayer);
    case kImmersion: return energy / (2 * kWaterDensity) * ExponentialIntegralE2(nu * kSkinDeadLayer);
    case kGroundSurface: return energy * nu / 2 * ExponentialIntegralE1(nu * over_ground);
    default: {
      const double depth = SoilDepth(pathway);
      const double deep = std::isinf(depth)
                              ? 0
                              : ExponentialIntegralE2(nu * (over_ground + kSoilDensity * depth));
      return energy / (2 * kSoilDensity) * (ExponentialIntegralE2(nu * over_ground) - deep);
    }
  }
}

// E_n(x) for x > 0 from its continued fraction,
// exp(-x) / (x + n - 1 n / (x + n + 2 - 2 (n + 1) / (x + n + 4 - ...))),
// by the modified Lentz method.
double ExponentialIntegralFraction(int n, double x) {
  constexpr double kTiny = 1e-300;
  double b = x + n;
  double c = 1 / kTiny;
  double d = 1 / b;
  double h = d;
  for (int i = 1; i < 300; ++i) {
    const double an = -static_cast<double>(i) * (n - 1 + i);
    b += 2;
    d = 1 / (an * d + b);
    c = b + an / c;
    const double delta = c * d;
    h *= delta;
    if (std::fabs(delta - 1) < 1e-16) break;
  }
  return h * std::exp(-x);
}

}  // namespace

double ExponentialIntegralE1(double x) {
  if (x <= 0) return INFINITY;
  if (x <= 1) {
    // E1(x) = -gamma - ln x - sum over k >= 1 of (-x)^k / (k k!)
    double sum = 0;
    double power = 1;  // (-x)^k / k!
    for (int k = 1; k < 60; ++k) {
      power *= -x / k;
      const double term = power / k;
      sum += term;
      if (std::fabs(term) < 1e-18) break;
    }
    return -std::numbers::egamma - std::log(x) - sum;
  }
  return ExponentialIntegralFraction(1, x);
}

double ExponentialIntegralE2(double x) {
  if (x <= 0) return 1;
  if (x <= 1) return std::exp(-x) - x * ExponentialIntegralE1(x);
  // The continued fraction, which avoids the cancellation of the form above at large x.
  return ExponentialIntegralFraction(2, x);
}

BodyField FieldAtBody(int pathway, const Emissions& emissions) {
  return {PhotonKerma(pathway, emissions), SkinElectronDose(pathway, emissions)};
}

double OrganFactor(int pathway, int organ, int age) {
  const double medium = pathway == kImmersion ? kTissueToWater : kTissueToAir;
  return medium * std::exp(-kBodyAttenuation * kAdultOrganDepth[organ] * kBodyScale[age]);
}

// The standard tissue weighting factors: 0.12 for
// red marrow, colon, lung, stomach, breast and the remainder; 0.08 the gonads; 0.04 bladder,
// oesophagus, liver, thyroid; 0.01 bone surface, brain, salivary glands, skin. The gonads are
// the mean of testes and ovaries; the remainder is the mean of its 13 tissues for each sex
// (prostate for men, uterus for women), averaged over the sexes.
double EffectiveDose(const std::array<double, kOrganCount - 1>& h) {
  const double common_remainder = h[kAdrenals] + h[kExtrathoracic] + h[kGallBladder] + h[kHeart] +
                                  h[kKidneys] + h[kLymph] + h[kMuscle] + h[kOralMucosa] + h[kPancreas] +
                                  h[kSmallIntestine] + h[kSpleen] + h[kThymus];
  const double remainder = (common_remainder + (h[kProstate] + h[kUterus]) / 2) / 13;
  return 0.12 * (h[kRedMarrow] + h[kColon] + h[kLung] + h[kStomach] + h[kBreast] + remainder) +
         0.08 * (h[kTestes] + h[kOvaries]) / 2 +
         0.04 * (h[kBladder] + h[kEsophagus] + h[kLiver] + h[kThyroid]) +
         0.01 * (h[kBoneSurface] + h[kBrain] + h[kSalivaryGlands] + h[kSkinRow]);
}

double RoundToWrittenDigits(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3E", value);
  return std::strtod(text, nullptr);
}

AgeCoefficients PathwayCoefficients(int pathway, const Emissions& emissions) {
  const BodyField field = FieldAtBody(pathway, emissions);
  AgeCoefficients result{};
  for (int age = 0; age < kAgeCount; ++age) {
    std::array<double, kOrganCount - 1> organs{};
    for (int organ = 0; organ < kOrganCount - 1; ++organ) {
      double dose = field.photon_kerma * OrganFactor(pathway, organ, age);
      if (organ == kSkin) dose += field.skin_electron_dose;
      dose = RoundToWrittenDigits(dose);
      organs[organ] = dose < kNegligibleCoefficient ? 0 : dose;
      result[age][organ] = organs[organ];
    }
    const double effective = RoundToWrittenDigits(EffectiveDose(organs));
    result[age][kEffective] = effective < kNegligibleCoefficient ? 0 : effective;
  }
  return result;
}

}  // namespace datagen
