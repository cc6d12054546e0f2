// The model that gives the sample data set its dose rate coefficients. They are demonstration
// values from this model, not published coefficients. The model, in short (every constant is in
// coefficient_model.cc, next to its reason):
//
// 1. A field at the body, per unit concentration, for each pathway:
//    - photon kerma in air (water for immersion) at the body, from the nuclide's photon energy per
//      decay E (MeV) or its air kerma-rate constant G (Gy m^2/(Bq s));
//    - electron dose to the skin, from the nuclide's electron energy per decay.
//    Submersion and immersion: a semi-infinite medium absorbs all the energy it emits, and the body
//    at its boundary gets half of it: K = E / (2 rho). Ground surface: an infinite plane seen from
//    1 m through air, point kernel with the linear build-up 1 + mu r:
//    K = 2 pi G (E1(mu_a h) + exp(-mu_a h)). Soil to depth d: the same kernel integrated over
//    planes at depths 0 to d: K = (2 pi G / mu_s) (F2(mu_a h) - F2(mu_a h + mu_s d)) with
//    F2(x) = E2(x) + exp(-x); for infinite depth the second term is 0.
//    Electrons: the same geometries with exponential absorption in mass thickness, coefficient
//    nu = 1.7 m^2/kg * (Emax/MeV)^-1.14 with Emax = 3 * (mean electron energy per decay), through
//    the 0.07 mm dead layer of the skin (and 1 m of air for the ground and the soil).
// 2. Organ doses: photon kerma times a tissue-to-medium factor times exp(-lambda * depth), the
//    organ's shielding depth in an adult scaled down for the smaller bodies of children. The skin
//    adds the electron term.
// 3. The effective dose: the tissue-weighted sum of the organ doses (sex-averaged gonads and
//    remainder), taken from the organ values as they are written.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace datagen {

inline constexpr int kPathwayCount = 7;
inline constexpr int kAgeCount = 6;
inline constexpr int kOrganCount = 30;  // 29 organs and tissues, then the effective dose

// Pathways, ages and organs are numbered from 0 in the order of the data files.
enum PathwayNumber { kSubmersion, kImmersion, kGroundSurface, kSoil1cm, kSoil5cm, kSoil15cm, kSoilInfinite };
inline constexpr int kSkin = 28;
inline constexpr int kEffective = 29;

// What the model needs of a nuclide.
struct Emissions {
  double photon_mev = 0;    // photon energy per decay
  double electron_mev = 0;  // electron energy per decay
  // Air kerma-rate constant, Gy m^2/(Bq s): 0 when no photon above 10 keV is emitted, empty when
  // not known (then it is estimated from photon_mev).
  std::optional<double> kerma_constant;
};

// The field at the body per unit concentration (Bq/m^3, Bq/m^2 for the ground surface), in Gy/s.
struct BodyField {
  double photon_kerma = 0;  // in the pathway's medium: air, or water for immersion
  double skin_electron_dose = 0;
};
BodyField FieldAtBody(int pathway, const Emissions& emissions);

// Organ dose per unit photon kerma at the body, organ 0 to 28, age 0 to 5.
double OrganFactor(int pathway, int organ, int age);

// The effective dose from the 29 organ doses.
double EffectiveDose(const std::array<double, kOrganCount - 1>& organ_doses);

// The 30 coefficients, in Sv m^3/(Bq s) (Sv m^2/(Bq s) for the ground surface), of one pathway
// for each age. Organ values are rounded to the four significant digits they are written with,
// and values below kNegligibleCoefficient are 0; the effective dose is formed from those.
using AgeCoefficients = std::array<std::array<double, kOrganCount>, kAgeCount>;
AgeCoefficients PathwayCoefficients(int pathway, const Emissions& emissions);

inline constexpr double kNegligibleCoefficient = 1e-30;

// The coefficient rounded to four significant digits, as its 9-character text holds it.
double RoundToWrittenDigits(double value);

// The exponential integrals E1 and E2 for x > 0 (E2(0) = 1).
double ExponentialIntegralE1(double x);
double ExponentialIntegralE2(double x);

}  // namespace datagen
