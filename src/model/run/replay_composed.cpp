// Composed steps: a round of pieces of one length, each cut by switches of sources of time
// alone within a step of the grid, goes on a whole grid step at a time. The pieces of a grid
// step compose into one affine map of its start (StepCache::Round with pieces), so that a
// source switched on and off several times a step costs one map a step, as a steady step does;
// the output rule then sees the grid step as one step.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "model/run/replay.h"
#include "model/run/replay_block.h"
#include "model/run/run_clock.h"

namespace quarn {

int Replay::PiecesOfGridStep() const {
  const double dt = block_->dt;
  if (!grid_.comes_whole || !(dt > 0) || !(grid_.step > dt)) return 1;
  const double pieces = std::round(grid_.step / dt);
  if (pieces < 2 || !SameStep(pieces * dt, grid_.step)) return 1;
  return static_cast<int>(pieces);
}

bool Replay::Composes(const StepRequest& step) const {
  const int pieces = round_->pieces;
  const double dt = block_->dt;
  if (!(step.whole_length > 0) || step.switches.size() != static_cast<std::size_t>(pieces - 1) ||
      !SameStep(step.whole_length, pieces * dt))
    return false;
  for (std::size_t k = 0; k < step.switches.size(); ++k)
    if (!SameStep(step.switches[k] - step.start, static_cast<double>(k + 1) * dt)) return false;
  return true;
}

std::optional<PerPollutant<double>> Replay::ComposedInputs(const StepRequest& step) {
  Block& block = *block_;
  const Round& round = *round_;
  const StateLayout& layout = terms_.layout;
  const auto first = static_cast<std::size_t>(block.steps * round.pieces);
  PerPollutant<double> emitted{};
  for (int piece = 0; piece < round.pieces; ++piece) {
    const double start =
        piece == 0 ? step.start : step.switches[static_cast<std::size_t>(piece - 1)];
    // (The first piece's switches were looked up as the step was asked for.)
    if (piece > 0) {
      if (!sources_.SwitchesOnlyInTime(start)) return std::nullopt;
      sources_.ScheduleInTime(start);
    }
    if (block.in_time) {
      const std::optional<PerPollutant<double>> given = InTimeAt(start);
      if (!given) return std::nullopt;
      for (int p = 0; p < kMaxPollutants; ++p) emitted[p] += (*given)[p];
    }
    const StepCache::RoundStep& expected = round.pattern[first + static_cast<std::size_t>(piece)];
    const auto inputs = block.state.begin() + layout.InputIndex(0, 1);
    if (std::memcmp(&*inputs, expected.inputs.data(), expected.inputs.size() * sizeof(Lanes)) != 0)
      return std::nullopt;
  }
  return emitted;
}

std::optional<StepOutcome> Replay::TakeComposed(const StepState& run, const StepRequest& step) {
  BuildingRecord& building = run.building;
  Block& block = *block_;
  Round& round = *round_;
  const int np = PollutantCount(building.Scenario);
  const auto n = static_cast<std::size_t>(terms_.layout.rooms);
  // A grid step whose pieces do not lie where the round's do (an occupant moves within it) or
  // that its checks do not let go as one is taken piece by piece in the round, and one whose
  // inputs are not the round's in a chain.
  const auto in_round = [&] {
    sources_.ScheduleInTime(step.start);
    ToPieces(building);
    return TakeStep(run, step);
  };
  const auto in_chain = [&] {
    sources_.ScheduleInTime(step.start);
    LeaveRound(building);
    return TakeStep(run, step);
  };
  if (!Composes(step)) return in_round();
  const BlockRows& rows = *round.rows;
  if (block.steps == rows.count) (void)NextBlock(building, rows, step.start);
  const int j = block.steps;
  if (j == 0) {
    round.last_rooms.resize(n);
    for (std::size_t r = 0; r < n; ++r)
      for (int p = 0; p < kMaxPollutants; ++p) round.last_rooms[r][p] = block.state[r][p];
    round.last_released.assign(terms_.releasing_layers.size(), PerPollutant<double>{});
  }
  const std::optional<PerPollutant<double>> in_time_emitted = ComposedInputs(step);
  if (!in_time_emitted) return in_chain();
  StepSolution& sol = step_.Solution();
  sol.dt = step.whole_length;
  if (sol.ends.size() < n) sol.ends.resize(n);
  sol.integrals.resize(n);
  released_.resize(terms_.releasing_layers.size());
  BlockValues(rows, j + 1);
  // The air may pass a slow layer's equilibrium and be left there as in a round; anything more
  // (a filter filling, a layer to turn) is for the pieces to meet one at a time.
  switch (CheckStep(run, sol.dt)) {
    case LayerChecks::Outcome::Whole:
      break;
    case LayerChecks::Outcome::Broken:
      return in_round();
    case LayerChecks::Outcome::LayersPass:
      if (!PiecesLeavePasses(j)) return in_round();
      break;
  }
  std::copy(sol.ends.begin(), sol.ends.begin() + static_cast<std::ptrdiff_t>(n),
            round.last_rooms.begin());
  std::copy(released_.begin(), released_.end(), round.last_released.begin());
  const StepRows& single = cache_.Rows(*block.system, terms_.layout, np, block.dt);
  return CommitStep(run, &rows, single, *in_time_emitted, round.pieces);
}

void Replay::ToPieces(const BuildingRecord& building) {
  Block& block = *block_;
  Round& round = *round_;
  const StateLayout& layout = terms_.layout;
  const int np = PollutantCount(building.Scenario);
  // The states where the round stands, by its pieces' own rows, as a round left for a chain.
  const auto taken = static_cast<std::size_t>(block.steps * round.pieces);
  LaneVector& z = block.state;
  for (std::size_t piece = 0; piece < taken; ++piece) {
    const StepCache::RoundStep& at = round.pattern[piece];
    std::copy(at.inputs.begin(), at.inputs.end(), z.begin() + layout.InputIndex(0, 1));
    MoveStates(cache_.Rows(*at.system, layout, np, block.dt), np, z);
  }
  SetModeStates();
  // The pattern from the piece in hand on: whole periods still, of a block's pieces at least.
  std::rotate(round.pattern.begin(), round.pattern.begin() + static_cast<std::ptrdiff_t>(taken),
              round.pattern.end());
  ComposedRows(building, 1);
  BeginBlockAt(*round.rows);
}

bool Replay::ToComposed(const BuildingRecord& building, const StepRequest& step) {
  Block& block = *block_;
  Round& round = *round_;
  const int np = PollutantCount(building.Scenario);
  const int pieces = PiecesOfGridStep();
  if (pieces < 2 || step.switches.empty() ||
      std::any_of(round.pattern.begin(), round.pattern.end(),
                  [](const StepCache::RoundStep& piece) { return !piece.turns.empty(); }) ||
      checks_.HasFastLayer(block.state, grid_.step, np))
    return false;
  // The round's pieces, over and over, to whole runs of `pieces` and a block of them at least.
  const std::size_t period = round.pattern.size();
  const std::size_t whole = std::lcm(period, static_cast<std::size_t>(pieces));
  const std::size_t runs = whole / static_cast<std::size_t>(pieces);
  const std::size_t count = whole * ((kBlockSteps + runs - 1) / runs);
  for (std::size_t piece = period; piece < count; ++piece)
    round.pattern.push_back(round.pattern[piece - period]);
  ComposedRows(building, pieces);
  BeginBlockAt(*round.rows);
  return true;
}

void Replay::ComposedRows(const BuildingRecord& building, int pieces) {
  Round& round = *round_;
  const int np = PollutantCount(building.Scenario);
  const double dt = block_->dt;
  round.pieces = pieces;
  round.rows = cache_.Round(building, terms_.layout, np, dt, round.pattern, pieces);
  SetReleasedRows(*round.rows);
  if (pieces == 1) {
    round.piece_rows.reset();
    return;
  }
  round.piece_rows = cache_.Round(building, terms_.layout, np, dt, round.pattern, 1);
  ReleasedRowsOf(*round.piece_rows, round.piece_released_rows);
  const StepRows& single = cache_.Rows(*block_->system, terms_.layout, np, dt);
  const std::size_t modes = single.mode_decay.size();
  round.mode_decay.assign(modes, PerPollutant<double>{});
  round.mode_integral.assign(modes, PerPollutant<double>{});
  for (std::size_t m = 0; m < modes; ++m)
    for (int p = 0; p < kMaxPollutants; ++p) {
      double decay = 1;
      double sum = 0;
      for (int piece = 0; piece < pieces; ++piece, decay *= single.mode_decay[m][p]) sum += decay;
      round.mode_decay[m][p] = decay;
      round.mode_integral[m][p] = single.mode_integral[m][p] * sum;
    }
}

bool Replay::PiecesLeavePasses(int j) {
  const Block& block = *block_;
  const Round& round = *round_;
  const BlockRows& rows = *round.piece_rows;
  const auto columns = static_cast<std::size_t>(rows.columns);
  const double dt = block.dt;
  const std::vector<LayerChecks::Check>& checks = checks_.Checks();
  for (std::size_t c = 0; c < checks.size(); ++c) {
    const int passes = checks_.Passes(c);
    if (passes == 0) continue;
    const LayerChecks::Check& check = checks[c];
    const StateTerms::LayerTerms& terms = checks_.TermsOf(check);
    const int layer = checks_.LayerOf(check);
    const int released_row = round.piece_released_rows[check.k];
    const Lanes& held = block.state[check.index];
    PerPollutant<double> air_before = round.last_rooms[check.room];
    PerPollutant<double> layer_before = round.last_released[check.k];
    for (int p = 0; p < kMaxPollutants; ++p) layer_before[p] += held[p];
    for (int piece = 0; piece < round.pieces; ++piece) {
      const int at = j * round.pieces + piece + 1;
      PerPollutant<double> air{};
      PerPollutant<double> mass{};
      RowsTimes(rows.steps, rows.RowAt(at, rows.RoomChange(static_cast<int>(check.room) + 1)),
                columns, round.piece_start, std::span(&air, 1));
      if (released_row >= 0)
        RowsTimes(rows.steps, rows.RowAt(at, released_row), columns, round.piece_start,
                  std::span(&mass, 1));
      for (int p = 0; p < kMaxPollutants; ++p) {
        air[p] += block.state[check.room][p];
        mass[p] += held[p];
      }
      for (int p = 0; p < kMaxPollutants; ++p) {
        if (((passes >> p) & 1) == 0) continue;
        const LaneEnds lane{sources_.Releasing(layer, p), layer_before[p], air_before[p], mass[p],
                            air[p]};
        const LaneDrive drive = DriveOf(terms.c0[p], terms.m0[p], lane);
        if (!PassesEquilibrium(lane.releasing, drive.end_equilibrium, drive.end_conc)) continue;
        if (terms.speed[p] * dt > kSlowLayer ||
            !MayBeLeft(terms.c0[p], terms.m0[p], terms.exchange[p], lane, dt))
          return false;
      }
      air_before = air;
      layer_before = mass;
    }
  }
  return true;
}

}  // namespace quarn
