// A replayed step: its values by the rows of the block, chain or round in hand, its tests, and
// its commit.

#include <cstring>

#include "model/run/replay.h"
#include "model/run/replay_block.h"
#include "model/run/step_kernels.h"

namespace quarn {

std::optional<StepOutcome> Replay::TakeStep(const StepState& run, const StepRequest& request) {
  BuildingRecord& building = run.building;
  Block& block = *block_;
  if (block.round && round_->pieces > 1) return TakeComposed(run, request);
  const double t = request.start;
  const int np = PollutantCount(building.Scenario);
  const auto n = static_cast<std::size_t>(terms_.layout.rooms);
  const StepRows* single = &cache_.Rows(*block.system, terms_.layout, np, block.dt);
  StepSolution& sol = step_.Solution();
  sol.dt = block.dt;
  // (A chained step's ends hold every coupled state: they are not cut back to the rooms, which
  // would have the next one fill them out anew.)
  if (sol.ends.size() < n) sol.ends.resize(n);
  sol.integrals.resize(n);
  released_.resize(terms_.releasing_layers.size());
  const BlockRows* rows = nullptr;
  // What the sources whose rate is a function of time alone emit over the step; a chained
  // step also reads their inputs at its start, and ends the block where a fitted cubic would
  // have the step shortened.
  PerPollutant<double> in_time_emitted{};
  if (block.round) {
    rows = round_->rows.get();
    if (block.steps == rows->count) {
      (void)NextBlock(building, *rows, t);
      // A round that went on by pieces for a grid step its checks kept whole goes back to
      // composed steps at a block's end.
      if (ToComposed(building, request)) return TakeComposed(run, request);
    }
    if (!RoundValues(run, t, in_time_emitted)) {
      LeaveRound(building);
      return TakeStep(run, request);
    }
    single = &cache_.Rows(*block.system, terms_.layout, np, block.dt);
  } else if (block.in_time) {
    // A chain of grid steps whose rates of time alone are fitted step by step goes back to
    // stretches where the inputs last and a cubic follows them over a stretch again (a young
    // source's rate, too steep to follow at first, flattens as it ages).
    if (block.chained && request.regular && block.chained_steps > 0 &&
        block.chained_steps % kBlockSteps == 0 && Lasting(request, block.dt))
      (void)ToStretch(building, t);
    if (block.chained) {
      const std::optional<PerPollutant<double>> given = InTimeAt(t);
      if (!given) return std::nullopt;
      in_time_emitted = *given;
    } else if (block.steps == kBlockSteps) {
      rows = &cache_.Block(*block.system, building, terms_.layout, np, block.dt);
      if (!NextBlock(building, *rows, t)) return std::nullopt;
    }
  }
  const bool turned_as_before = StepValues(run, t, rows, in_time_emitted);
  if (!SettleStep(run, turned_as_before)) return std::nullopt;
  if (block.chained) single = &cache_.Rows(*block.system, terms_.layout, np, block.dt);
  if (block.chained) ChainValues(*single, false);
  return CommitStep(run, rows, *single, in_time_emitted);
}

bool Replay::StepValues(const StepState& run, double t, const BlockRows*& rows,
                        PerPollutant<double>& in_time_emitted) {
  Block& block = *block_;
  BuildingRecord& building = run.building;
  const int np = PollutantCount(building.Scenario);
  chain_turns_.clear();
  if (block.chained) {
    memory_.Stepped();
    // Turns met at the start of the system's last step are tried first: a source switched on
    // and off at every step turns the same layers at every switch.
    const bool turned_as_before = TakeRememberedTurns(run);
    const StepRows& single = cache_.Rows(*block.system, terms_.layout, np, block.dt);
    if (!turned_as_before) ChainValues(single, true);
    // A chained block lasts until the inputs change, often to a system met before: its rows
    // are brought into the cache a share at a time while this one runs, so that the step
    // that begins it does not wait for them.
    const int share = block.chained_steps++ % kPrefetchShares;
    if (const StepRows* next = cache_.SuccessorRows(*block.system, block.dt)) {
      PrefetchShare(next->ends, share);
      PrefetchShare(next->integrals, share);
    }
    return turned_as_before;
  }
  if (block.round) return false;
  rows = &cache_.Block(*block.system, building, terms_.layout, np, block.dt);
  if (block.steps == kBlockSteps) NextBlock(building, *rows, t);
  BlockValues(*rows, block.steps + 1);
  if (block.in_time) {
    // The stretch's rates over the step: their cubic's integral from (j - 1) dt to j dt.
    const std::array<PerPollutant<double>, 4>& rate = block.base.scratch.in_time_rate;
    const double from = block.steps * block.dt;
    const double to = from + block.dt;
    double from_power = from;
    double to_power = to;
    for (int k = 0; k < 4; ++k, from_power *= from, to_power *= to)
      for (int p = 0; p < np; ++p)
        in_time_emitted[p] += rate[k][p] * (to_power - from_power) / (k + 1);
  }
  return false;
}

// Something that would change the system within the step ends the block before it: the step
// is then taken alone, from the block's states at its start. A chained step turns the layers
// that a step taken alone would turn at its start, and goes on with their system. (A round's
// step has made the tests already.)
bool Replay::SettleStep(const StepState& run, bool turned_as_before) {
  Block& block = *block_;
  switch (turned_as_before || block.round ? LayerChecks::Outcome::Whole : CheckStep(run)) {
    case LayerChecks::Outcome::Whole:
      if (turned_as_before) {
        ++block.turning_steps;
      } else if (block.chained) {
        // The system's next step need not turn either.
        memory_.Forget(block.system);
        block.turning_steps = 0;
      }
      return true;
    case LayerChecks::Outcome::Broken:
      return false;
    case LayerChecks::Outcome::LayersPass:
      if (!block.chained || !TurnChainedLayers(run)) return false;
      ++block.turning_steps;
      return true;
  }
  return false;
}

StepOutcome Replay::CommitStep(const StepState& run, const BlockRows* rows, const StepRows& single,
                               const PerPollutant<double>& in_time_emitted, int pieces) {
  BuildingRecord& building = run.building;
  Block& block = *block_;
  ScenarioRecord& s = building.Scenario;
  const int np = PollutantCount(s);
  const int n = terms_.layout.rooms;
  StepOutcome outcome;
  outcome.taken = step_.Solution().dt;
  outcome.whole = pieces > 1;
  // The constant inputs emit as much in each piece of a composed step.
  PerPollutant<double> emitted = block.emitted;
  for (int p = 0; p < np; ++p) emitted[p] = emitted[p] * pieces + in_time_emitted[p];
  outcome.moved = step_.CommitRooms(run, block.showers_on, emitted);
  if (block.chained) {
    CommitChainedStates(building, emitted);
  } else {
    const int j = block.steps + 1;
    const PerPollutant<double>& sinks = block_values_[static_cast<std::size_t>(rows->SinkTotal(n))];
    const PerPollutant<double>& layers =
        block_values_[static_cast<std::size_t>(rows->LayerTotal(n))];
    for (int p = 0; p < np; ++p) {
      s.SinkMass[p] = static_cast<float>(block.base.sink_base[p] + sinks[p]);
      const double held = block.base.layer_base[p] + layers[p];
      emitted[p] -= held - block.base.layer_last[p];
      block.base.layer_last[p] = held;
    }
    block.steps = j;
  }
  // A composed step's decaying inputs decay and give over its pieces at once.
  const PerPollutant<double> modes =
      pieces > 1 ? CommitModes(round_->mode_decay, round_->mode_integral) : CommitModes(single);
  for (int p = 0; p < np; ++p)
    if (s.PeakSinkMass[p] < s.SinkMass[p]) s.PeakSinkMass[p] = s.SinkMass[p];
  step_.AddEmitted(s, emitted, modes, run.arrays);
  if (block.chained) LogChainedStep(building);
  return outcome;
}

// What the decaying inputs emit over the step, as SingleStep::Commit sums it, and where they
// end.
PerPollutant<double> Replay::CommitModes(const StepRows& single) {
  return CommitModes(single.mode_decay, single.mode_integral);
}

PerPollutant<double> Replay::CommitModes(std::span<const PerPollutant<double>> decay,
                                         std::span<const PerPollutant<double>> over_step) {
  Block& block = *block_;
  std::array<Wide, kMaxPollutants / 2> from_modes{};
  for (std::size_t m = 0; m < terms_.layout.modes.size(); ++m) {
    for (int pair = 0; pair < kMaxPollutants / 2; ++pair) {
      const Wide held = LoadWide(block.modes[m], pair);
      const Wide integral = LoadWide(over_step[m], pair) * held;
      from_modes[static_cast<std::size_t>(pair)] +=
          ModeMass(integral, terms_.mode_volumes[m], terms_.mass_divisor, pair);
      StoreWide(block.modes[m], pair, held * LoadWide(decay[m], pair));
    }
  }
  if (block.chained) SetModeStates();
  PerPollutant<double> modes;
  std::memcpy(modes.data(), from_modes.data(), sizeof modes);
  return modes;
}

}  // namespace quarn
