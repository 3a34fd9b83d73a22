// Chains: steps taken one after another by their system's own rows, which turn the layers a
// step taken alone would turn at its start, and remember those turns for the system's next
// step.

#include <algorithm>
#include <bit>
#include <cstring>

#include "model/run/replay.h"
#include "model/run/replay_block.h"

namespace quarn {
namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

void Replay::BeginChain() {
  Block& block = *block_;
  block.chained = true;
  block.steps = 0;
  block.chained_steps = 0;
  block.turning_steps = 0;
  log_.Reset();
}

bool Replay::CarriesChainOn(const StepState& run, const StepRequest& step) {
  const Block& block = *block_;
  const StateLayout& layout = terms_.layout;
  const int np = PollutantCount(run.building.Scenario);
  // A step taken alone here would begin a chain of its own, not a block of long rows.
  if (Lasting(step, block.dt) || !SameStep(step.length, block.dt) ||
      !SameSystemFlows(block.key, run.terms.loss_coefficient, run.flows, run.mixing) ||
      HasFastLayer(np))
    return false;
  // A source that began anew holds what it was reset to, not what the chain carried.
  for (std::size_t i = 0; i < layout.layers.size(); ++i) {
    const StateLayout::LayerState& at = layout.layers[i];
    const SourceState& state = run.sources[at.room][at.slot];
    const Lanes& held =
        block.state[static_cast<std::size_t>(layout.LayerIndex(static_cast<int>(i)))];
    for (int p = 0; p < np; ++p)
      if (std::bit_cast<uint32_t>(at.layer == 1 ? state.reservoir_mass[p] : state.layer2_mass[p]) !=
          std::bit_cast<uint32_t>(std::max(0.0F, held[p])))
        return false;
  }
  // What changed must be what a chained step looks up at every step of its own: the rates of
  // time alone (a Polyfit source switched on or off).
  step_.MakeInputs(run, step.start, step.length);
  const StepSolution& sol = step_.Solution();
  const StepInputs& in = sol.inputs;
  return in.steady && in.showers_on == block.showers_on &&
         SameBits(in.layers_on, block.layers_on) && SameBits(in.polynomial, block.polynomial) &&
         SameBits(in.emitted, block.emitted) && SameBits(sol.share, block.share) &&
         in.modes.size() == block.modes.size() &&
         (in.modes.empty() || std::memcmp(in.modes.data(), block.modes.data(),
                                          in.modes.size() * sizeof(PerPollutant<double>)) == 0);
}

void Replay::LayersOnAtBlockStates(SystemKey::LayersOn& on) const {
  const Block& block = *block_;
  sources_.LayersOnBy(
      [&](std::size_t i, int p) {
        return block
            .state[static_cast<std::size_t>(terms_.layout.LayerIndex(static_cast<int>(i)))][p];
      },
      on);
}

// Flips the layer lanes of `turns` (layer * 8 + pollutant) and takes the system of the layers
// that exchange then, as a step taken alone finds them from the states.
void Replay::FlipChainedLayers(const BuildingRecord& building, std::span<const int> turns) {
  Block& block = *block_;
  for (const int turn : turns) sources_.Flip(turn / kMaxPollutants, turn % kMaxPollutants);
  checks_.SetSigns();
  SystemKey key = block.key;
  LayersOnAtBlockStates(key.layers_on);
  block.system = cache_.Find(building, terms_.layout, key, PollutantCount(building.Scenario),
                             terms_.conc_per_mass);
  block.key.layers_on = key.layers_on;
  block.layers_on = key.layers_on;
}

void Replay::UnflipChainedLayers(const std::shared_ptr<StepCache::System>& before,
                                 std::span<const int> turns) {
  Block& block = *block_;
  for (const int turn : turns) sources_.Flip(turn / kMaxPollutants, turn % kMaxPollutants);
  block.system = before;
  block.key.layers_on = before->key.layers_on;
  block.layers_on = before->key.layers_on;
  checks_.SetSigns();
}

// A chained step whose air passes the equilibrium of layers: those that a step taken alone
// would turn at its start (EventSearch) turn, and the step is worked out again with their
// system. False, every turn undone, where some layer would turn otherwise: the step is then
// taken alone.
bool Replay::TurnChainedLayers(const StepState& run) {
  Block& block = *block_;
  const BuildingRecord& building = run.building;
  const int np = PollutantCount(building.Scenario);
  // A fast layer's air may pass its equilibrium and come back within a step, which a step
  // taken alone looks for.
  if (HasFastLayer(np)) return false;
  const std::shared_ptr<StepCache::System> before = block.system;
  turned_early_.clear();
  const auto undo = [&] {
    UnflipChainedLayers(before, turned_early_);
    return false;
  };
  const auto keep = [&] {
    memory_.Remember(before, turned_early_);
    chain_turns_ = turned_early_;
    return true;
  };
  std::vector<int>& turning = turning_;
  const std::vector<LayerChecks::Check>& checks = checks_.Checks();
  for (int round = 0; round <= 2 * np * static_cast<int>(terms_.layout.layers.size()) + 1;
       ++round) {
    turning.clear();
    for (std::size_t c = 0; c < checks.size(); ++c) {
      const LayerChecks::Check& check = checks[c];
      const int layer = checks_.LayerOf(check);
      for (int p = 0; p < np; ++p) {
        if (((checks_.Passes(c) >> p) & 1) == 0) continue;
        if (!TurnsAtChainedStart(check, p, sources_.Releasing(layer, p))) return undo();
        // A layer found to turn back after its turn keeps its first.
        const int turn = layer * kMaxPollutants + p;
        if (std::find(turned_early_.begin(), turned_early_.end(), turn) == turned_early_.end())
          turning.push_back(turn);
      }
    }
    if (turning.empty()) return keep();
    FlipChainedLayers(building, turning);
    turned_early_.insert(turned_early_.end(), turning.begin(), turning.end());
    ChainValues(cache_.Rows(*block.system, terms_.layout, np, block.dt), true);
    switch (CheckStep(run)) {
      case LayerChecks::Outcome::Whole:
        return keep();
      case LayerChecks::Outcome::Broken:
        return undo();
      case LayerChecks::Outcome::LayersPass:
        break;
    }
  }
  return undo();
}

// Whether a checked layer's lane turns at the start of the chained step just worked out
// without the turn, by the test a step taken alone makes (EventSearch), its layer releasing or
// not at that start.
bool Replay::TurnsAtChainedStart(const LayerChecks::Check& check, int p, bool releasing) const {
  const Block& block = *block_;
  const StepSolution& sol = step_.Solution();
  const StateTerms::LayerTerms& terms = checks_.TermsOf(check);
  const LaneDrive drive =
      DriveOf(terms.c0[p], terms.m0[p],
              {releasing, block.state[check.index][p], block.state[check.room][p],
               sol.ends[check.index][p], sol.ends[check.room][p]});
  return TurnsAtStart(drive, terms.exchange[p], PassedAt(drive, block.dt));
}

bool Replay::TakeRememberedTurns(const StepState& run) {
  Block& block = *block_;
  const int np = PollutantCount(run.building.Scenario);
  // Only turns of a few steps back, where every step since turned too: layers that turn at
  // times of their own (a source on and off for several steps each) turn otherwise each time.
  if (block.turning_steps < 2) return false;
  const std::vector<int>* remembered = memory_.Recent(block.system);
  if (remembered == nullptr || HasFastLayer(np)) return false;
  const std::shared_ptr<StepCache::System> before = block.system;
  const std::vector<int>& turns = *remembered;
  FlipChainedLayers(run.building, turns);
  ChainValues(cache_.Rows(*block.system, terms_.layout, np, block.dt), true);
  const StepSolution& sol = step_.Solution();
  const bool hold = checks_.TurnsHold(
      CheckStep(run), turns,
      [&](const LayerChecks::Check& check, int p) {
        return LaneEnds{sources_.Releasing(checks_.LayerOf(check), p), block.state[check.index][p],
                        block.state[check.room][p], sol.ends[check.index][p],
                        sol.ends[check.room][p]};
      },
      block.dt, false);
  if (hold) {
    chain_turns_ = turns;
    return true;
  }
  UnflipChainedLayers(before, turns);
  memory_.Forget(before);
  return false;
}

}  // namespace quarn
