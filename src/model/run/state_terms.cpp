#include "model/run/state_terms.h"

#include <algorithm>
#include <cmath>

#include "model/sources/emission_models.h"

namespace quarn {

StateTerms::StateTerms(const BuildingRecord& building, const PerPollutant<float>& per_mass)
    : layout(MakeStateLayout(building)),
      conc_per_mass(per_mass),
      filter_may_fill(CapacityLimited(building.Scenario.HVACType)) {
  const int np = PollutantCount(building.Scenario);
  mass_divisor.fill(1);
  for (int p = 0; p < np; ++p) {
    in_run[p] = 1;
    mass_divisor[p] = conc_per_mass[p];
  }
  for (int r = 1; r <= layout.rooms; ++r) cleaner_rates[r] = CleanerRate(building.Scenario, r);
  // A decaying input in the HVAC system emits into no room's volume.
  for (const StateLayout::ModeState& mode : layout.modes)
    mode_volumes.push_back(mode.room >= 1 ? building.RoomList[mode.room].Volume : 1.0);
  StateWeights weights = WeightsOfStates(building.Scenario, layout);
  sink_areas = std::move(weights.sinks);
  layer_weights = std::move(weights.layers);
  for (std::size_t i = 0; i < layout.layers.size(); ++i)
    if (layout.layers[i].layer == 1 && layout.layers[i].room >= 1)
      releasing_layers.push_back(static_cast<int>(i));
  // The coupled states that the events read and that they do not.
  std::vector<bool> read(static_cast<std::size_t>(layout.Coupled()), false);
  for (int r = 0; r < layout.rooms; ++r) read[static_cast<std::size_t>(r)] = true;
  for (const int layer : releasing_layers)
    read[static_cast<std::size_t>(layout.LayerIndex(layer))] = true;
  for (std::size_t i = 0; i < read.size(); ++i)
    (read[i] ? event_rows : other_rows).push_back(static_cast<int>(i));
  for (const int layer : releasing_layers) {
    const StateLayout::LayerState& at = layout.layers[static_cast<std::size_t>(layer)];
    const double weight = layer_weights[static_cast<std::size_t>(layer)];
    const SourceRecord& source = building.Scenario.Sources[at.room][at.slot];
    const double volume = building.RoomList[at.room].Volume;
    LayerTerms& terms = layer_terms.emplace_back();
    for (int p = 0; p < np; ++p) {
      terms.m0[p] = MassTransferM01(source, p);
      terms.c0[p] = SaturationC0(source, p);
      terms.in_air[p] = weight * conc_per_mass[p] / volume;
      // How fast the layer and its room's air close their gap (1/h): a layer faster than the
      // step may catch up with the air within it, so that neither end shows the pass.
      terms.exchange[p] = weight * conc_per_mass[p] * MassTransferK1(source, p) / volume;
      if (terms.m0[p] != 0)
        terms.speed[p] = std::fabs(terms.exchange[p]) +
                         std::fabs(MassTransferK1(source, p) * terms.c0[p] / terms.m0[p]);
      fastest_layer = std::max(fastest_layer, terms.speed[p]);
    }
  }
}

void StartState(const StateLayout& layout, const StepInputs& inputs, const StepState& run, int p,
                std::vector<double>& z) {
  z.assign(static_cast<std::size_t>(layout.Size()), 0.0);
  ForEachStart(layout, inputs, run, {p, p + 1},
               [&z](int at, int /*p*/, double value) { z[static_cast<std::size_t>(at)] = value; });
}

}  // namespace quarn
