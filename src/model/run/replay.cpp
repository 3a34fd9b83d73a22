#include "model/run/replay.h"

#include <algorithm>
#include <cstring>

#include "model/run/replay_block.h"
#include "model/run/run_clock.h"
#include "model/run/step_kernels.h"

namespace quarn {
namespace {

// The stretch of constant inputs, in blocks, that a block of steps is begun for.
constexpr int kLastingBlocks = 4;

}  // namespace

Replay::Replay(const StateTerms& terms, StepSources& sources, StepCache& cache, SingleStep& step)
    : terms_(terms),
      sources_(sources),
      cache_(cache),
      step_(step),
      block_(std::make_unique<Block>()),
      round_(std::make_unique<Round>()),
      checks_(terms, sources) {}

Replay::~Replay() = default;

bool Replay::Stepwise() const {
  return block_->active && (block_->chained || block_->round);
}

void Replay::Asked(const StepRequest& step) {
  next_change_ = step.next_change;
  grid_.ends_on = step.ends_on_grid;
  grid_.step = step.grid_length;
  if (step.whole_length > 0) grid_.comes_whole = !step.switches.empty();
}

bool Replay::Continues(const StepState& run, const StepRequest& step) {
  const Block& block = *block_;
  Asked(step);
  // A chained or a round's step takes the rows of its length's namesakes (StepCache::Rows),
  // and its own length for the rest, as a step taken alone does.
  const bool same_length =
      block.chained || block.round ? SameStep(step.length, block.dt) : step.length == block.dt;
  // The layers and showers are the block's own.
  if (!block.active || !same_length || !(step.regular || cache_.KnowsCut(step.length)) ||
      (step.flows_change &&
       !SameSystemFlows(block.key, run.terms.loss_coefficient, run.flows, run.mixing)))
    return false;
  if (!step.after_change) return true;
  // A round's step makes a chained step's tests itself.
  if (block.round) return GoesOnThroughSwitch(run, step);
  // Where only sources of time alone switch, no source began anew and nothing else changed
  // (what CarriesChainOn looks at, which a source on and off every step would have it look at
  // every step): a layer emptied is left to the step taken alone.
  const int np = PollutantCount(run.building.Scenario);
  if (!block.chained || !block.in_time || Lasting(step, block.dt) || HasFastLayer(np)) return false;
  SystemKey::LayersOn on{};
  LayersOnAtBlockStates(on);
  return on == block.layers_on && GoesOnThroughSwitch(run, step);
}

std::optional<StepOutcome> Replay::Next(const StepState& run, const StepRequest& step) {
  // (Lengths within the rounding of the times are one in a chain or a round: the step is
  // taken as long as it was asked for.)
  if (block_->chained || block_->round) block_->dt = step.length;
  return TakeStep(run, step);
}

std::optional<StepOutcome> Replay::CarryOn(const StepState& run, const StepRequest& step,
                                           double dt) {
  Asked(step);
  if (!CarriesChainOn(run, step)) return std::nullopt;
  Block& block = *block_;
  block.active = true;
  // A chain that meets its first source of time alone looks them up at every step from then
  // on: where none is on they give nothing.
  block.in_time = block.in_time || step_.Solution().inputs.has_in_time;
  block.dt = dt;
  if (std::optional<StepOutcome> taken = TakeStep(run, step)) return taken;
  End(run);
  return std::nullopt;
}

void Replay::Begin(BuildingRecord& building, const StepRequest& step, bool regular) {
  Asked(step);
  const StepSolution& sol = step_.Solution();
  // A long block's rows take kBlockSteps times the memory of a step's, and a system met for a
  // few steps at a time (flows that change every hour) would stream them through the cache at
  // every meeting for little. Steps cut to one length again and again (a cycle shorter than
  // the step) go on in a chain of their own.
  Start(building, sol, !Lasting(step, sol.dt) || !regular);
}

bool Replay::GoesOnThroughSwitch(const StepState& run, const StepRequest& step) {
  // (The round's or the chain's steps hold the inputs they began with, less the sources of
  // time alone, and any other switch may reset a source's states.)
  if (step.inputs_change || !sources_.SwitchesOnlyInTime(step.start)) return false;
  sources_.ScheduleInTime(step.start);
  return sources_.Limit(step.start, step.length, run.arrays.room_conc, run.sources) == step.length;
}

bool Replay::Lasting(const StepRequest& step, double dt) const {
  return step.next_change - step.start >= kLastingBlocks * kBlockSteps * dt;
}

void Replay::BeginBlockAt(const BlockRows& rows) {
  Block& block = *block_;
  Block::Base& base = block.base;
  const StateLayout& layout = terms_.layout;
  block.steps = 0;
  LiveStart(rows, base.start);
  // A composed round's pieces read the same states by their own rows.
  if (block.round && round_->pieces > 1) LiveStart(*round_->piece_rows, round_->piece_start);
  base.sink_base = {};
  base.layer_base = {};
  for (std::size_t i = 0; i < layout.sinks.size(); ++i) {
    const auto at = static_cast<std::size_t>(layout.SinkIndex(static_cast<int>(i)));
    // Every lane: those past the run's pollutants hold zeros throughout.
    for (int p = 0; p < kMaxPollutants; ++p)
      base.sink_base[p] += terms_.sink_areas[i] * block.state[at][p];
  }
  for (std::size_t i = 0; i < layout.layers.size(); ++i) {
    const auto at = static_cast<std::size_t>(layout.LayerIndex(static_cast<int>(i)));
    for (int p = 0; p < kMaxPollutants; ++p)
      base.layer_base[p] += terms_.layer_weights[i] * block.state[at][p];
  }
  base.layer_last = base.layer_base;
}

void Replay::LiveStart(const BlockRows& rows, LaneVector& start) const {
  const LaneVector& state = block_->state;
  start.clear();
  // (A round's inputs column reads 1.)
  Lanes one;
  one.fill(1);
  for (int c : rows.live)
    start.push_back(c < terms_.layout.Size() ? state[static_cast<std::size_t>(c)] : one);
}

void Replay::Start(BuildingRecord& building, const StepSolution& sol, bool chained) {
  Block& block = *block_;
  const int np = PollutantCount(building.Scenario);
  block.active = true;
  block.chained = chained;
  block.dt = sol.dt;
  block.system = sol.system;
  block.key = sol.system->key;
  block.emitted = sol.inputs.emitted;
  block.in_time = sol.inputs.has_in_time;
  block.polynomial = sol.inputs.polynomial;
  block.share = sol.share;
  block.base.stretch_start = sol.t0;
  block.showers_on = sol.inputs.showers_on;
  block.layers_on = sol.inputs.layers_on;
  block.modes = sol.mode_ends;
  checks_.Set(building);
  block.round = false;
  if (chained) {
    BeginChain();
    // The states where the step just taken left them, as the next step takes them up.
    block.state = step_.StartLanes();
    // (The commit sets what the sinks hold to what the step's own commit set.)
    PerPollutant<double> given_already{};
    CommitChainedStates(building, given_already);
    SetModeStates();
    return;
  }
  const BlockRows& rows_of_block = cache_.Block(*sol.system, building, terms_.layout, np, sol.dt);
  SetReleasedRows(rows_of_block);
  block.state = step_.StartLanes();
  if (block.in_time) {
    // A stretch begins where the step just taken ends, with cubics over all of it: the one of
    // that step would carry a fitted rate past the step.
    PerPollutant<double> given_already{};
    CommitChainedStates(building, given_already);
    SetModeStates();
    if (!BeginStretch(rows_of_block, sol.t0 + sol.dt)) BeginChain();
    return;
  }
  BeginBlockAt(rows_of_block);
  // The step just taken is the block's first.
  block.steps = 1;
  PerPollutant<double> change{};
  RowsTimes(
      rows_of_block.steps, rows_of_block.RowAt(1, rows_of_block.LayerTotal(terms_.layout.rooms)),
      static_cast<std::size_t>(rows_of_block.columns), block.base.start, std::span(&change, 1));
  for (int p = 0; p < np; ++p) block.base.layer_last[p] = block.base.layer_base[p] + change[p];
}

void Replay::SetReleasedRows(const BlockRows& rows) {
  ReleasedRowsOf(rows, block_->base.released_rows);
}

void Replay::ReleasedRowsOf(const BlockRows& rows, std::vector<int>& released_rows) const {
  released_rows.clear();
  for (int layer : terms_.releasing_layers) {
    const auto at = std::find(rows.releasing.begin(), rows.releasing.end(), layer);
    released_rows.push_back(
        at == rows.releasing.end()
            ? -1
            : rows.Releasing(terms_.layout.rooms, static_cast<int>(at - rows.releasing.begin())));
  }
}

// The decaying inputs' states where the block's modes stand (a lane past the run's pollutants
// holds zero in both).
void Replay::SetModeStates() {
  Block& block = *block_;
  const StateLayout& layout = terms_.layout;
  for (std::size_t m = 0; m < layout.modes.size(); ++m) {
    const auto at = static_cast<std::size_t>(layout.ModeIndex(static_cast<int>(m)));
    for (int p = 0; p < kMaxPollutants; ++p) block.state[at][p] = ModeState(block.modes[m][p]);
  }
}

bool Replay::NextBlock(const BuildingRecord& building, const BlockRows& rows, double t) {
  Block& block = *block_;
  const int np = PollutantCount(building.Scenario);
  const auto columns = static_cast<std::size_t>(rows.columns);
  const auto coupled = static_cast<std::size_t>(terms_.layout.Coupled());
  std::vector<PerPollutant<double>>& change = block_values_;
  change.resize(coupled);
  RowsTimes(rows.block_end, 0, columns, block.base.start, change);
  for (std::size_t i = 0; i < coupled; ++i)
    for (int p = 0; p < np; ++p)
      block.state[i][p] = static_cast<float>(block.state[i][p] + change[i][p]);
  SetModeStates();
  block.steps = 0;
  if (block.in_time && !block.round) return BeginStretch(rows, t);
  block.base.stretch_start = t;
  BeginBlockAt(rows);
  return true;
}

bool Replay::BeginStretch(const BlockRows& rows, double t) {
  Block& block = *block_;
  const double dt = block.dt;
  // A stretch's cubics are fitted over all of it: one that ran over a change of the inputs
  // (an R/T source's first age, before which it gives nothing) would carry a rate past it.
  if (next_change_ < t + kBlockSteps * dt - kSameTime) return false;
  block.dt = kBlockSteps * dt;
  const bool close = InTimeAt(t).has_value();
  block.dt = dt;
  if (!close) return false;
  block.base.stretch_start = t;
  BeginBlockAt(rows);
  return true;
}

bool Replay::ToStretch(const BuildingRecord& building, double t) {
  Block& block = *block_;
  const int np = PollutantCount(building.Scenario);
  if (HasFastLayer(np)) return false;
  const BlockRows& rows = cache_.Block(*block.system, building, terms_.layout, np, block.dt);
  SetReleasedRows(rows);
  checks_.SetSigns();
  block.chained = false;
  // (The chain's states are where its last step left them: the stretch begins there.)
  if (BeginStretch(rows, t)) return true;
  block.chained = true;
  return false;
}

void Replay::StretchInputsAt(double s) {
  Block& block = *block_;
  const StateLayout& layout = terms_.layout;
  const StepInputs& in = block.base.scratch;
  // Coefficient j at s of the cubic sum over k of a_k (s + x)^k: the sum of C(k, j) a_k s^(k-j).
  constexpr std::array<std::array<double, 4>, 4> kChoose = {
      {{1, 1, 1, 1}, {0, 1, 2, 3}, {0, 0, 1, 3}, {0, 0, 0, 1}}};
  double factorial = 1;
  for (int j = 0; j <= layout.degree; ++j) {
    if (j > 0) factorial *= j;
    for (int r = 1; r <= layout.rooms; ++r) {
      Lanes& z = block.state[static_cast<std::size_t>(layout.InputIndex(j, r))];
      for (int p = 0; p < kMaxPollutants; ++p) {
        double a = 0;
        double power = 1;  // s^(k - j)
        for (int k = j; k <= layout.degree; ++k, power *= s)
          a += kChoose[j][k] * power *
               static_cast<float>(block.polynomial[k][r][p] + in.in_time[k][r][p]);
        z[p] = static_cast<float>(factorial * a);
      }
    }
  }
}

std::optional<PerPollutant<double>> Replay::InTimeAt(double t) {
  Block& block = *block_;
  StepInputs& in = block.base.scratch;
  if (!sources_.InTime(t, block.dt, block.share, in)) return std::nullopt;
  // Every lane: those past the run's pollutants hold zeros throughout.
  ForEachInput(terms_.layout, block.polynomial, in.in_time, {0, kMaxPollutants},
               [&block](int at, int p, double value) {
                 block.state[static_cast<std::size_t>(at)][p] = static_cast<float>(value);
               });
  return in.in_time_emitted;
}

// The rows of a block's step j from the states at the block's start: the rooms' ends and
// integrals into the solution, and the change of each releasing layer 1 into released_.
void Replay::BlockValues(const BlockRows& rows, int j) {
  const Block& block = *block_;
  const int n = terms_.layout.rooms;
  StepSolution& sol = step_.Solution();
  // Every row of the step at once: they read the same states.
  std::vector<PerPollutant<double>>& values = block_values_;
  values.resize(static_cast<std::size_t>(rows.per_step));
  RowsTimes(rows.steps, rows.RowAt(j, 0), static_cast<std::size_t>(rows.columns), block.base.start,
            values);
  for (int r = 1; r <= n; ++r) {
    const auto i = static_cast<std::size_t>(r - 1);
    sol.ends[i] = values[static_cast<std::size_t>(rows.RoomChange(r))];
    // Every lane: those past the run's pollutants hold zeros throughout.
    for (int p = 0; p < kMaxPollutants; ++p) sol.ends[i][p] += block.state[i][p];
    sol.integrals[i] = values[static_cast<std::size_t>(rows.RoomIntegral(n, r))];
  }
  for (std::size_t k = 0; k < terms_.releasing_layers.size(); ++k) {
    const int row = block.base.released_rows[k];
    released_[k] = row < 0 ? PerPollutant<double>{} : values[static_cast<std::size_t>(row)];
  }
}

// A chained step from the states where the last one left them (SingleStep::EndValues), with
// the change of each releasing layer 1 where the events' states are asked for. A step that
// the events end is taken again alone, and what they do not read would be worked out for
// nothing.
void Replay::ChainValues(const StepRows& single, bool events) {
  step_.Solution().ends.resize(static_cast<std::size_t>(terms_.layout.Coupled()));
  step_.EndValues(
      single, block_->state, events,
      events ? std::span<PerPollutant<double>>(released_) : std::span<PerPollutant<double>>());
}

LayerChecks::Outcome Replay::CheckStep(const StepState& run, double dt) {
  return checks_.Of(run, {block_->state, step_.Solution(), released_, dt > 0 ? dt : block_->dt});
}

bool Replay::HasFastLayer(int pollutants) const {
  return checks_.HasFastLayer(block_->state, block_->dt, pollutants);
}

void Replay::MoveStates(const StepRows& single, int pollutants, LaneVector& z) {
  const StateLayout& layout = terms_.layout;
  const auto coupled = static_cast<std::size_t>(layout.Coupled());
  std::vector<PerPollutant<double>>& ends = block_values_;
  ends.resize(coupled);
  RowsTimes(single.ends, 0, static_cast<std::size_t>(single.columns), z, ends);
  for (std::size_t i = 0; i < coupled; ++i)
    for (int p = 0; p < pollutants; ++p) z[i][p] = static_cast<float>(z[i][p] + ends[i][p]);
  for (std::size_t m = 0; m < layout.modes.size(); ++m) {
    const auto at = static_cast<std::size_t>(layout.ModeIndex(static_cast<int>(m)));
    for (int p = 0; p < pollutants; ++p) z[at][p] = ModeState(z[at][p] * single.mode_decay[m][p]);
  }
}

void Replay::End(const StepState& run) {
  const BuildingRecord& building = run.building;
  Block& block = *block_;
  if (!block.active) return;
  if (block.round) LeaveRound(building);
  block.active = false;
  const int np = PollutantCount(building.Scenario);
  const StepRows& single = cache_.Rows(*block.system, terms_.layout, np, block.dt);
  // The coupled states where the block stands: over the whole block at once, or step by step
  // from its start (a chained block's states are always where its last step left them).
  if (!block.chained && block.steps == kBlockSteps)
    // (Where a stretch would not follow its rates past here, the states stand here already.)
    (void)NextBlock(building, cache_.Block(*block.system, building, terms_.layout, np, block.dt),
                    block.base.stretch_start + kBlockSteps * block.dt);
  for (int step = 0; step < block.steps; ++step) {
    if (block.in_time && step > 0) StretchInputsAt(step * block.dt);
    MoveStates(single, np, block.state);
  }
  StoreBlockStates(run);
  // The decaying inputs carry on from where the block left them: a replayed step keeps them
  // in the block alone (no held source is on in one), and a step taken alone reads them.
  sources_.Commit(run.sources, block.modes);
}

void Replay::StoreBlockStates(const StepState& run) const {
  const LaneVector& z = block_->state;
  const StateLayout& layout = terms_.layout;
  const int np = PollutantCount(run.building.Scenario);
  for (std::size_t i = 0; i < layout.sinks.size(); ++i) {
    const auto [room, slot] = layout.sinks[i];
    const auto at = static_cast<std::size_t>(layout.SinkIndex(static_cast<int>(i)));
    for (int p = 0; p < np; ++p) run.sinks[room][slot][p] = std::max(0.0F, z[at][p]);
  }
  // Every layer: one that exchanges no more may have exchanged earlier in a chained block
  // (the others hold what they held at its start).
  for (std::size_t i = 0; i < layout.layers.size(); ++i) {
    const StateLayout::LayerState& at = layout.layers[i];
    SourceState& state = run.sources[at.room][at.slot];
    const auto index = static_cast<std::size_t>(layout.LayerIndex(static_cast<int>(i)));
    for (int p = 0; p < np; ++p)
      (at.layer == 1 ? state.reservoir_mass[p] : state.layer2_mass[p]) =
          std::max(0.0F, z[index][p]);
  }
}

// A chained step's sinks and layers as a step's commit keeps them: what the sinks hold, and
// what the layers gave, into the totals; then every coupled state moves to the step's end.
// All eight lanes at once: a lane past the run's pollutants holds zeros throughout.
void Replay::CommitChainedStates(BuildingRecord& building, PerPollutant<double>& emitted) {
  Block& block = *block_;
  const StateLayout& layout = terms_.layout;
  ScenarioRecord& s = building.Scenario;
  const int np = PollutantCount(s);
  const StepSolution& sol = step_.Solution();
  LaneVector& state = block.state;
  for (int r = 0; r < layout.rooms; ++r) {
    const auto at = static_cast<std::size_t>(r);
    for (int p = 0; p < kMaxPollutants; ++p) state[at][p] = static_cast<float>(sol.ends[at][p]);
  }
  PerPollutant<double> in_sinks{};
  for (std::size_t i = 0; i < layout.sinks.size(); ++i) {
    const auto at = static_cast<std::size_t>(layout.SinkIndex(static_cast<int>(i)));
    for (int p = 0; p < kMaxPollutants; ++p) {
      state[at][p] = std::max(0.0F, static_cast<float>(sol.ends[at][p]));
      in_sinks[p] += static_cast<double>(state[at][p]) * terms_.sink_areas[i];
    }
  }
  for (int p = 0; p < np; ++p) s.SinkMass[p] = static_cast<float>(in_sinks[p]);
  for (std::size_t i = 0; i < layout.layers.size(); ++i) {
    const auto at = static_cast<std::size_t>(layout.LayerIndex(static_cast<int>(i)));
    for (int p = 0; p < np; ++p) {
      // A layer that does not exchange keeps what it holds.
      if (((block.layers_on[p][i / 64] >> (i % 64)) & 1U) == 0) continue;
      const double next = std::max(0.0, sol.ends[at][p]);
      emitted[p] -= terms_.layer_weights[i] * (next - state[at][p]);
      state[at][p] = static_cast<float>(next);
    }
  }
}

}  // namespace quarn
