#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "model/records/records.h"
#include "model/run/run_step.h"
#include "model/run/step_inputs.h"
#include "model/run/step_kernels.h"
#include "model/run/step_system.h"

namespace quarn {

// The run's states (step_system.h) and what stays fixed about them for the whole run: what
// the step, the event search and the replay all read, worked out once.
struct StateTerms {
  // per_mass: the concentration of one mass unit (or particle) per m³ of each pollutant.
  StateTerms(const BuildingRecord& building, const PerPollutant<float>& per_mass);

  StateLayout layout;
  PerPollutant<float> conc_per_mass;
  // The HVAC filter may reach its capacity (its type has one): the events read the integrals.
  bool filter_may_fill = false;
  std::vector<int> releasing_layers;  // the layers 1 of sources in rooms
  // What the search for their turns reads of their sources.
  struct LayerTerms {
    PerPollutant<double> m0{};
    PerPollutant<double> c0{};
    PerPollutant<double> exchange{};  // of the room's air, 1/h
    PerPollutant<double> speed{};     // how fast layer and air close their gap, 1/h
    PerPollutant<double> in_air{};    // the room's air that a unit of the layer's mass makes
  };
  std::vector<LayerTerms> layer_terms;  // by releasing_layers
  double fastest_layer = 0;             // the largest of their speeds
  // The coupled states the events read (the rooms, the layers that release), and the others,
  // which a step works out once it is settled.
  std::vector<int> event_rows;
  std::vector<int> other_rows;
  PerPollutant<double> in_run{};        // 1 in the lanes of the run's pollutants, else 0
  PerRoom<double> cleaner_rates{};      // CleanerRate of each room
  PerPollutant<double> mass_divisor{};  // conc_per_mass, and 1 past the run's pollutants
  std::vector<double> mode_volumes;     // the volume each decaying input's mass is in
  // What the mass of each sink's and each layer's state is weighed by (WeightsOfStates).
  std::vector<double> sink_areas;
  std::vector<double> layer_weights;
};

// A decaying input's state as the rows read it: 0 once it falls below the Singles' normal
// range. What it would add there is below what a Single of a room's air resolves beside any
// other input, and a product with a subnormal number takes the processor some hundred times
// as long: the largest building's year, whose R0k sources pass that range in the year's third
// month, spent a fifth of its time on them.
inline float ModeState(double held) {
  const auto state = static_cast<float>(held);
  return std::fabs(state) < std::numeric_limits<float>::min() ? 0.0F : state;
}

// The mass a decaying input gave its room over a step, from its concentration's integral:
// times the room's volume, over the concentration of one mass unit (1 past the pollutants).
inline Wide ModeMass(const Wide& integral, double volume, const PerPollutant<double>& divisor,
                     int pair) {
  return integral * volume / LoadWide(divisor, pair);
}

// The polynomial inputs' states, for the pollutants first..last - 1: put(state, pollutant,
// value). A room receives the sum of the polynomial inputs and those of time alone.
template <class Put>
void ForEachInput(const StateLayout& layout, const std::array<RoomPollutant, 4>& polynomial,
                  const std::array<RoomPollutant, 4>& in_time, std::array<int, 2> pollutants,
                  const Put& put) {
  // The chain gives a room w_j(0) s^j / j! at time s, so w_j(0) is j! times the coefficient.
  double factorial = 1;
  for (int power = 0; power <= layout.degree; ++power) {
    if (power > 0) factorial *= power;
    for (int r = 1; r <= layout.rooms; ++r)
      for (int p = pollutants[0]; p < pollutants[1]; ++p)
        put(layout.InputIndex(power, r), p,
            factorial * static_cast<float>(polynomial[power][r][p] + in_time[power][r][p]));
  }
}

// Every state at the start of a step of `inputs`, for the pollutants first..last - 1:
// put(state, pollutant, value).
template <class Put>
void ForEachStart(const StateLayout& layout, const StepInputs& inputs, const StepState& run,
                  std::array<int, 2> pollutants, const Put& put) {
  const int first = pollutants[0];
  const int last = pollutants[1];
  const auto all = [&](int at, const PerPollutant<float>& values) {
    for (int p = first; p < last; ++p) put(at, p, values[p]);
  };
  for (int r = 1; r <= layout.rooms; ++r) all(r - 1, run.arrays.conc[r]);
  for (std::size_t i = 0; i < layout.sinks.size(); ++i) {
    const auto [room, slot] = layout.sinks[i];
    all(layout.SinkIndex(static_cast<int>(i)), run.sinks[room][slot]);
  }
  for (std::size_t i = 0; i < layout.layers.size(); ++i) {
    const StateLayout::LayerState& at = layout.layers[i];
    const SourceState& state = run.sources[at.room][at.slot];
    all(layout.LayerIndex(static_cast<int>(i)),
        at.layer == 1 ? state.reservoir_mass : state.layer2_mass);
  }
  ForEachInput(layout, inputs.polynomial, inputs.in_time, pollutants, put);
  for (std::size_t i = 0; i < layout.modes.size(); ++i)
    for (int p = first; p < last; ++p)
      put(layout.ModeIndex(static_cast<int>(i)), p, inputs.modes[i][p]);
}

// Pollutant p's every state at the start of a step of `inputs`, into z.
void StartState(const StateLayout& layout, const StepInputs& inputs, const StepState& run, int p,
                std::vector<double>& z);

}  // namespace quarn
