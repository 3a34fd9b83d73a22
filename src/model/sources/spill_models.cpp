/*
 * Computes each step's evaporation rate for the petroleum, single and exact spills as
 * mass-transfer coefficient × pool area × (concentration over the liquid − room concentration).
 * Each function reads the SourceRecord and rescales state.spill_area by the share of moles left,
 * so a later call in the same step uses the area an earlier one set. PetroleumSpillRate (pollutant
 * 0) must run before PetroleumSpillStep for the components, and ExactSpillRate's pollutant-0 call
 * sets the total moles and area the other pollutants use. Of these functions, only
 * PetroleumSpillStep takes the evaporated mass off its reservoir.
 */
#include "model/sources/spill_models.h"

#include <algorithm>
#include <cmath>

#include "model/records/emission_model.h"

namespace quarn {
namespace {

// Kinematic viscosity of air, m²/h.
constexpr double kAirViscosityNumerator = 66.0;
// Kept as two numbers because SchmidtNumber divides by ν and the petroleum correlation multiplies
// by its inverse.
constexpr double kAirViscosityDenominator = 1200.0;
// The single and exact spills assume a fixed air speed over the spill, cm/s.
constexpr double kSpillAirSpeed = 10.0;
// Molar density of air (mol/m³) and molar volume (m³/mol) at the reference conditions.
constexpr double kAirMolarDensity = 44.64;
constexpr double kMolarVolume = 0.0224;

double CmPerSecondToMetresPerHour(double u) {
  // For example, the fixed 10 cm/s gives 10 × 3600 / 100 = 360 m/h.
  return u * 3600.0 / 100.0;
}

}  // namespace

float AreaByRatio(double a, double b, double c) {
  // For example, a 2 m² pool with 10 moles at the start and 5 left gives 2 × 5 / 10 = 1 m².
  return static_cast<float>(a * c / b);
}

double ProductTimesThousand(double a, double b) {
  return a * b * 1000.0;
}

double MassToMoles(double m, double mw) {
  if (mw <= 0) return 0;
  // Dividing mg by g/mol gives mmol, and the further 1000 gives mol: 500 mg at MW 50 is 0.01 mol.
  return m / mw / 1000.0;
}

float SchmidtNumber(double d) {
  // For example, d = 0.055 m²/h gives 66 / (1200 × 0.055) = 1.
  return static_cast<float>(kAirViscosityNumerator / (kAirViscosityDenominator * d));
}

double SpillMassTransferCoefficient(double d, double l, double u) {
  if (l <= 0) return 0;
  const double speed = CmPerSecondToMetresPerHour(u);
  const double sc = SchmidtNumber(d);
  return 0.0292 * std::pow(speed, 0.78) * std::pow(l, -0.11) * std::pow(sc, -0.67);
}

double PetroleumMassTransferCoefficient(double d, double l, double u) {
  if (l <= 0) return 0;
  // Air speed divided by ν is the Reynolds number per metre of pool length.
  const double reynolds_per_length =
      CmPerSecondToMetresPerHour(u) * kAirViscosityDenominator / kAirViscosityNumerator;
  return std::pow(l, -0.3333) * (0.33 * d) * std::pow(reynolds_per_length, 0.667);
}

double MolesLeftInLiquid(const SourceState& state, int num_pollutants) {
  double total = 0;
  // The clamp keeps a count outside 0..kMaxPollutants from reading past the array.
  const int n = std::clamp(num_pollutants, 0, kMaxPollutants);
  for (int p = 0; p < n; ++p) total += state.moles_left[p];
  return total;
}

double PetroleumSpillRate(const SourceRecord& source, SourceState& state, float croom,
                          const PollutantList& pollutants) {
  // The pool shrinks with the moles of the total that are left.
  if (state.moles_left[0] > 0)
    state.spill_area = AreaByRatio(source.Size, state.initial_moles[0], state.moles_left[0]);
  else
    state.spill_area = 0;
  const double area = state.spill_area;
  const double k = PetroleumMassTransferCoefficient(pollutants[0].Diffusivity, std::sqrt(area),
                                                    source.GasVelocity);
  // With no mass left the rate is 0, but the area has already been updated for the step.
  if (state.reservoir_mass[0] <= 0) return 0;
  // The saturated C0 is scaled by the share of the total's moles still in the pool.
  const double surface =
      state.moles_left[0] * static_cast<double>(SaturationC0(source, 0)) / state.initial_moles[0];
  return (surface - croom) * k * area;
}

double PetroleumSpillStep(const SourceRecord& source, SourceState& state, int p, float croom,
                          float dt, const PollutantList& pollutants) {
  const double area = state.spill_area;
  const double k = PetroleumMassTransferCoefficient(pollutants[p].Diffusivity, std::sqrt(area),
                                                    source.GasVelocity);
  const double mass = state.reservoir_mass[p];
  const double total = state.reservoir_mass[0];
  // When the component or the total is used up, the reservoir is left unchanged.
  if (mass <= 0 || total <= 0) return 0;
  // Mass share times MW(total) / MW(component) is the component's mole share.
  const double surface = mass * SaturationC0(source, p) / total * pollutants[0].MolWt /
                         static_cast<double>(pollutants[p].MolWt);
  const double rate = (surface - croom) * k * area;
  // A negative rate, with the room above the surface concentration, adds mass back to the
  // reservoir.
  state.reservoir_mass[p] = static_cast<float>(mass - dt * rate);
  return rate;
}

double SingleSpillRate(const SourceRecord& source, SourceState& state, int p, float croom,
                       const PollutantList& pollutants) {
  const double mw = pollutants[p].MolWt;
  state.moles_left[p] = static_cast<float>(MassToMoles(state.liquid_mass[p], mw));
  // The area follows moles_left[0], so for pollutant p > 0 it reflects pollutant 0's last
  // recomputation.
  state.spill_area = AreaByRatio(source.Size, state.initial_moles[0], state.moles_left[0]);
  if (state.spill_area <= 0) return 0;
  const double area = state.spill_area;
  const double k =
      SpillMassTransferCoefficient(pollutants[p].Diffusivity, std::sqrt(area), kSpillAirSpeed);
  if (state.reservoir_mass[p] <= 0) return 0;
  // Mole fractions in air over the liquid (saturated) and in the room.
  const double surface = MassToMoles(pollutants[p].C0, mw) / kAirMolarDensity;
  const double room = MassToMoles(croom, mw) / kAirMolarDensity;
  return (surface - room) * k / kMolarVolume * 1.008 * area * mw * 1000.0;
}

double ExactSpillRate(const SourceRecord& source, SourceState& state, int p, float croom,
                      const PollutantList& pollutants, int num_pollutants) {
  // Only pollutant 0 refreshes the totals, so the calls must come in order 0, 1, 2, ….
  if (p == 0) {
    state.total_moles_left = static_cast<float>(MolesLeftInLiquid(state, num_pollutants));
    state.spill_area = AreaByRatio(source.Size, state.initial_total_moles, state.total_moles_left);
  }
  const double mw = pollutants[p].MolWt;
  const double saturated = MassToMoles(SaturationC0(source, p), mw);  // mol/m³
  const double room = MassToMoles(croom, mw);
  double molar_rate = 0;
  if (state.spill_area > 0) {
    const double area = state.spill_area;
    const double k =
        SpillMassTransferCoefficient(pollutants[p].Diffusivity, std::sqrt(area), kSpillAirSpeed);
    // Raoult's law: over a mixture the saturated concentration scales by the mole fraction.
    const double fraction = state.moles_left[p] / static_cast<double>(state.total_moles_left);
    // For example, saturated 2 mol/m³ at fraction 0.25 against a room at 0.1 gives a difference of
    // 0.4 mol/m³.
    molar_rate = (saturated * fraction - room) * k * area;
  }
  // mol/h × MW (g/mol) × 1000 gives mg/h: 0.001 mol/h at MW 100 is 100 mg/h.
  return ProductTimesThousand(molar_rate, mw);
}

}  // namespace quarn
