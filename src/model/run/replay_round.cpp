// Rounds: a chain whose steps repeat (the same systems, in the same order, with the same
// inputs: a source of time alone switched on and off, and the layers it turns) goes on as a
// block over whole periods, by rows worked out once for the period (StepCache::Round). Each
// step of a round still makes the tests a chained step makes; where one fails, the states are
// worked out to the step's start and the chain takes the step.

#include <algorithm>
#include <cstring>

#include "model/run/replay.h"
#include "model/run/replay_block.h"

namespace quarn {

bool Replay::RoundValues(const StepState& run, double t, PerPollutant<double>& in_time_emitted) {
  Block& block = *block_;
  Round& round = *round_;
  const StateLayout& layout = terms_.layout;
  const int np = PollutantCount(run.building.Scenario);
  const auto j = static_cast<std::size_t>(block.steps);
  const StepCache::RoundStep& step = round.pattern[j];
  if (j == 0) {
    round.last_rooms.resize(static_cast<std::size_t>(layout.rooms));
    for (std::size_t r = 0; r < round.last_rooms.size(); ++r)
      for (int p = 0; p < kMaxPollutants; ++p) round.last_rooms[r][p] = block.state[r][p];
    round.last_released.assign(terms_.releasing_layers.size(), PerPollutant<double>{});
  }
  if (block.in_time) {
    const std::optional<PerPollutant<double>> given = InTimeAt(t);
    if (!given) return false;
    in_time_emitted = *given;
  }
  const auto inputs = block.state.begin() + layout.InputIndex(0, 1);
  if (std::memcmp(&*inputs, step.inputs.data(), step.inputs.size() * sizeof(Lanes)) != 0)
    return false;
  const std::vector<int>& turns = step.turns;
  if (!turns.empty() && HasFastLayer(np)) return false;
  const std::shared_ptr<StepCache::System> before = block.system;
  for (const int turn : turns) sources_.Flip(turn / kMaxPollutants, turn % kMaxPollutants);
  if (!turns.empty()) checks_.SetSigns();
  block.system = step.system;
  block.key.layers_on = block.layers_on = step.system->key.layers_on;
  BlockValues(*round.rows, static_cast<int>(j) + 1);
  // The turns hold as a chained step's remembered turns do (the states from the round's
  // start). A layer at its equilibrium whose air passes it at one switch and comes back at the
  // next, a few pollutants at a time and never twice alike, is left as it is where that
  // misplaces next to nothing: a chain would turn it at every such switch, and a round that
  // ended at each would leave the run to chained steps for good.
  const StepSolution& sol = step_.Solution();
  const bool hold = checks_.TurnsHold(
      CheckStep(run), turns,
      [&](const LayerChecks::Check& check, int p) {
        const double held = block.state[check.index][p];
        return LaneEnds{sources_.Releasing(checks_.LayerOf(check), p),
                        held + round.last_released[check.k][p], round.last_rooms[check.room][p],
                        held + released_[check.k][p], sol.ends[check.room][p]};
      },
      block.dt, true);
  if (!hold) {
    UnflipChainedLayers(before, turns);
    return false;
  }
  std::copy(sol.ends.begin(), sol.ends.begin() + layout.rooms, round.last_rooms.begin());
  std::copy(released_.begin(), released_.end(), round.last_released.begin());
  return true;
}

void Replay::LeaveRound(const BuildingRecord& building) {
  Block& block = *block_;
  Round& round = *round_;
  const StateLayout& layout = terms_.layout;
  const int np = PollutantCount(building.Scenario);
  LaneVector& z = block.state;
  for (int taken = 0; taken < block.steps * round.pieces; ++taken) {
    const StepCache::RoundStep& step = round.pattern[static_cast<std::size_t>(taken)];
    std::copy(step.inputs.begin(), step.inputs.end(), z.begin() + layout.InputIndex(0, 1));
    MoveStates(cache_.Rows(*step.system, layout, np, block.dt), np, z);
  }
  // (As the block's own modes have them.)
  SetModeStates();
  block.round = false;
  round.rows.reset();
  round.pieces = 1;
  BeginChain();
}

void Replay::LogChainedStep(const BuildingRecord& building) {
  Block& block = *block_;
  const StateLayout& layout = terms_.layout;
  const auto inputs = std::span<const Lanes>(block.state)
                          .subspan(static_cast<std::size_t>(layout.InputIndex(0, 1)),
                                   static_cast<std::size_t>(layout.Inputs()));
  const int np = PollutantCount(building.Scenario);
  const std::size_t period = log_.Log(block.system, inputs, chain_turns_);
  if (period == 0 || HasFastLayer(np)) return;
  Round& round = *round_;
  round.pieces = PiecesOfGridStep();
  // A composed step is checked at its end alone: a layer that could pass its equilibrium and
  // come back within the grid step is left to the pieces.
  if (round.pieces > 1 && checks_.HasFastLayer(block.state, grid_.step, np)) round.pieces = 1;
  // A round of grid steps begins on a point of the grid; the chain goes on to the next.
  if (round.pieces > 1 && !grid_.ends_on) {
    round.pieces = 1;
    return;
  }
  log_.Pattern(period, static_cast<std::size_t>(round.pieces), round.pattern);
  // The pieces of a composed step are taken as they come, without turns.
  if (round.pieces > 1 &&
      std::any_of(round.pattern.begin(), round.pattern.end(),
                  [](const StepCache::RoundStep& step) { return !step.turns.empty(); })) {
    round.pieces = 1;
    log_.Pattern(period, 1, round.pattern);
  }
  ComposedRows(building, round.pieces);
  block.round = true;
  block.chained = false;
  BeginBlockAt(*round.rows);
}

}  // namespace quarn
