#include "model/run/layer_checks.h"

#include "model/sources/emission_models.h"

namespace quarn {

void LayerChecks::Set(const BuildingRecord& building) {
  const ScenarioRecord& s = building.Scenario;
  const StateLayout& layout = terms_.layout;
  checks_.clear();
  for (std::size_t k = 0; k < terms_.releasing_layers.size(); ++k) {
    const int layer = terms_.releasing_layers[k];
    const StateLayout::LayerState& at = layout.layers[static_cast<std::size_t>(layer)];
    if (!sources_.On(at.room, at.slot)) continue;
    const SourceRecord& source = s.Sources[at.room][at.slot];
    Check check{k,
                static_cast<std::size_t>(layout.LayerIndex(layer)),
                static_cast<std::size_t>(at.room - 1),
                {},
                {},
                {},
                {}};
    check.m0.fill(1);
    check.sign.fill(1);
    bool any = false;
    for (int p = 0; p < PollutantCount(s); ++p) {
      if (MassTransferM01(source, p) == 0) continue;
      any = true;
      check.c0[p] = SaturationC0(source, p);
      check.m0[p] = MassTransferM01(source, p);
      check.checked[p] = 1;
      if (sources_.Releasing(layer, p)) check.sign[p] = -1;
    }
    if (any) checks_.push_back(check);
  }
}

void LayerChecks::SetSigns() {
  for (Check& check : checks_)
    for (int p = 0; p < kMaxPollutants; ++p)
      if (check.checked[p] != 0) check.sign[p] = sources_.Releasing(LayerOf(check), p) ? -1 : 1;
}

LayerChecks::Outcome LayerChecks::Of(const StepState& run, const Step& step) {
  const ScenarioRecord& s = run.building.Scenario;
  const HVACMixing& mixing = run.mixing;
  const HVACState& hvac = run.hvac;
  const int n = terms_.layout.rooms;
  const StepSolution& sol = step.sol;
  // Every test two lanes at a time, the lanes past the run's pollutants masked: the same
  // arithmetic for each lane as one at a time, without a branch for each.
  if (terms_.filter_may_fill) {
    int fills = 0;
    const double capacity = s.FilterCapacity;
    for (int pair = 0; pair < kMaxPollutants / 2; ++pair) {
      const Wide held = LoadWide(hvac.filter_mass, pair);
      Wide caught = held + LoadWide(mixing.caught_outdoor, pair) * step.dt;
      for (int r = 1; r <= n; ++r)
        caught += LoadWide(mixing.caught[r], pair) *
                  LoadWide(sol.integrals[static_cast<std::size_t>(r - 1)], pair);
      fills |= Lanes2(LoadWide(terms_.in_run, pair) != 0) & Lanes2(held < capacity) &
               Lanes2(caught >= capacity);
    }
    if (fills != 0) return Outcome::Broken;
  }
  passes_.resize(checks_.size());
  int any_passes = 0;
  for (std::size_t c = 0; c < checks_.size(); ++c) {
    const Check& check = checks_[c];
    const Lanes& held = step.state[check.index];
    const PerPollutant<double>& released = step.released[check.k];
    const PerPollutant<double>& conc = sol.ends[check.room];
    int passes = 0;
    for (int pair = 0; pair < kMaxPollutants / 2; ++pair) {
      const Wide h = LoadWide(held, pair);
      const Wide mass = h + LoadWide(released, pair);
      const Wide equilibrium = LoadWide(check.c0, pair) * mass / LoadWide(check.m0, pair);
      const Wide air = LoadWide(conc, pair);
      const Wide margin = kEquilibriumMargin * (Magnitude(equilibrium) + Magnitude(air));
      // A layer that releases passes when the air rises above its equilibrium, one that
      // takes up when it falls below.
      const Wide past = LoadWide(check.sign, pair) * (equilibrium - air);
      passes |= (Lanes2(LoadWide(check.checked, pair) != 0) & Lanes2(h > 0) & Lanes2(past > margin))
                << (2 * pair);
    }
    passes_[c] = passes;
    any_passes |= passes;
  }
  // x - x is 0 for a finite x and not a number otherwise, which a sum keeps (the lanes past
  // the run's pollutants hold 0).
  Wide finite = {};
  for (int r = 1; r <= n; ++r) {
    const PerPollutant<double>& end = sol.ends[static_cast<std::size_t>(r - 1)];
    for (int pair = 0; pair < kMaxPollutants / 2; ++pair) {
      const Wide x = LoadWide(end, pair);
      // NOLINTNEXTLINE(misc-redundant-expression): the difference is the test for NaN
      finite += x - x;
    }
  }
  if (Lanes2(finite == 0) != 3) return Outcome::Broken;
  return any_passes != 0 ? Outcome::LayersPass : Outcome::Whole;
}

bool LayerChecks::HasFastLayer(const LaneVector& state, double dt, int pollutants) const {
  // (Most buildings have none: no lane can be faster than the fastest.)
  if (!(terms_.fastest_layer * dt > kSlowLayer)) return false;
  for (const Check& check : checks_) {
    const StateTerms::LayerTerms& terms = TermsOf(check);
    const int layer = LayerOf(check);
    for (int p = 0; p < pollutants; ++p)
      if (check.checked[p] != 0 && state[check.index][p] > 0 && sources_.Releasing(layer, p) &&
          terms.speed[p] * dt > kSlowLayer)
        return true;
  }
  return false;
}

}  // namespace quarn
