/*
 * Builds and caches the rows a block of kBlockSteps equal steps of length dt is replayed with,
 * keeping at most two step lengths per system. For each pollutant that owns its rates, a set of
 * tracked rows is pushed through the step's propagator phi one step at a time. After each step,
 * each room's integral row and each tracked row's change since the start are stored. The block's
 * end map, phi raised to the block length less the identity, is also stored for the coupled
 * states. The lanes are then shared out to pollutants with the same rates, and FinishRows drops
 * unread columns.
 */
#include <algorithm>

#include "model/run/cache_rows.h"
#include "model/run/step_cache.h"

namespace quarn {

using cache_rows::FinishRows;
using cache_rows::MadeRows;
using cache_rows::ReleasingOf;
using cache_rows::RowTimesMatrix;
using cache_rows::SharedFrom;
using cache_rows::WeightsOf;

const BlockRows& StepCache::Block(System& system, const BuildingRecord& building,
                                  const StateLayout& layout, int pollutants, double dt) {
  // A step length already built is returned at once. The reference stays valid only until a call
  // with a third length drops the oldest entry.
  for (auto& [step, rows] : system.blocks)
    if (SameStep(step, dt)) return rows;
  constexpr std::size_t kBlockLengthsKept = 2;
  if (system.blocks.size() >= kBlockLengthsKept) system.blocks.pop_front();
  BlockRows& out = system.blocks.emplace_back(dt, BlockRows{}).second;
  const int size = layout.Size();
  const int n = layout.rooms;
  const int coupled = layout.Coupled();
  out.releasing = ReleasingOf(layout, pollutants, std::array{&system});
  out.columns = size;
  // Each step holds n rows before the integrals, n integral rows, the sinks' and layers' sums, and
  // one row per releasing layer.
  out.per_step = 2 * n + 2 + static_cast<int>(out.releasing.size());
  const auto columns = static_cast<std::size_t>(size);
  MadeRows laid{LaneVector(static_cast<std::size_t>(kBlockSteps * out.per_step) * columns),
                LaneVector(static_cast<std::size_t>(coupled) * columns), columns};
  // The rows followed from step to step: the rooms', the sinks' and layers' weighted sums,
  // the releasing layers'.
  std::vector<std::vector<double>> start;
  for (int r = 0; r < n; ++r) {
    std::vector<double> e(columns, 0.0);
    e[static_cast<std::size_t>(r)] = 1;
    start.push_back(e);
  }
  StateWeights weights = WeightsOf(building.Scenario, layout, columns);
  start.push_back(std::move(weights.sinks));
  start.push_back(std::move(weights.layers));
  for (int i : out.releasing) {
    std::vector<double> e(columns, 0.0);
    e[static_cast<std::size_t>(layout.LayerIndex(i))] = 1;
    start.push_back(e);
  }
  const std::array<int, kMaxPollutants> from = SharedFrom(system, pollutants);
  for (int p = 0; p < pollutants; ++p) {
    if (from[p] != p) continue;
    const StepMatrices& m = Matrices(system, p, dt);
    // Each pollutant starts from the same unit and weight rows.
    std::vector<std::vector<double>> rows = start;
    for (int j = 1; j <= kBlockSteps; ++j) {
      // Step j's rows start at (j-1)·per_step rows into the lanes, each row columns wide.
      Lanes* at = laid.steps.data() + static_cast<std::size_t>((j - 1) * out.per_step) * columns;
      for (int r = 0; r < n; ++r) {
        // The integral over step j from the rows of E^(j-1), then the rows move on to E^j.
        const std::vector<double> integral =
            RowTimesMatrix(rows[static_cast<std::size_t>(r)], m.integral);
        for (std::size_t c = 0; c < columns; ++c)
          at[(static_cast<std::size_t>(n + r)) * columns + c][p] = static_cast<float>(integral[c]);
      }
      for (std::size_t k = 0; k < rows.size(); ++k) {
        rows[k] = RowTimesMatrix(rows[k], m.phi);
        const std::size_t row = BlockRows::SumRow(n, k);
        for (std::size_t c = 0; c < columns; ++c)
          at[row * columns + c][p] = static_cast<float>(rows[k][c] - start[k][c]);
      }
    }
    SquareMatrix whole = m.phi;
    // This is repeated squaring. With a block of 8 steps, squaring at doubled = 1, 2 and 4 gives
    // phi^8.
    for (int doubled = 1; doubled < kBlockSteps; doubled *= 2) whole = whole * whole;
    // Only the coupled states' rows are kept, minus the identity, so a block's end adds to the
    // start state.
    for (int i = 0; i < coupled; ++i)
      for (int c = 0; c < size; ++c)
        laid.block_end[static_cast<std::size_t>(i) * columns + static_cast<std::size_t>(c)][p] =
            static_cast<float>(whole(i, c) - (i == c ? 1.0 : 0.0));
  }
  // Pollutants skipped above take their lanes from the one named in from.
  ShareLanes(laid.steps, from);
  ShareLanes(laid.block_end, from);
  // A power above the constant of a room without a cubic input is 0 in every state a block
  // starts from.
  std::vector<bool> never_read(columns, false);
  for (int power = 1; power <= layout.degree; ++power)
    for (int r = 1; r <= layout.rooms; ++r)
      if (!layout.cubic[static_cast<std::size_t>(r)])
        never_read[static_cast<std::size_t>(layout.InputIndex(power, r))] = true;
  // Columns that no row reads, or that are never read, are dropped here.
  FinishRows(out, laid, never_read, from, pollutants);
  return out;
}

}  // namespace quarn
