#pragma once

// What the step cache's rows of single steps, blocks and rounds are made with: not for use
// outside the cache.

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "model/run/step_cache.h"

namespace quarn::cache_rows {

// Whether bit i of a pair of words is set: which layers of a layout exchange.
inline bool Bit(const std::array<uint64_t, 2>& words, int i) {
  return ((words[static_cast<std::size_t>(i / 64)] >> (i % 64)) & 1U) != 0;
}

// For each lane, the pollutant whose rows it takes: the first with the same rates in `system`
// (itself past the run's pollutants, whose lanes hold zeros).
std::array<int, kMaxPollutants> SharedFrom(const StepCache::System& system, int pollutants);

// v times m, for a row vector v.
std::vector<double> RowTimesMatrix(std::span<const double> v, const SquareMatrix& m);

// The weights of the block rows' sums (WeightsOfStates), at the sinks' and layers' states of
// `columns`.
StateWeights WeightsOf(const ScenarioRecord& s, const StateLayout& layout, std::size_t columns);

// The layers 1 in rooms that exchange in some pollutant of some of the systems.
template <class Systems>
std::vector<int> ReleasingOf(const StateLayout& layout, int pollutants, const Systems& systems) {
  std::vector<int> releasing;
  for (std::size_t i = 0; i < layout.layers.size(); ++i) {
    if (layout.layers[i].layer != 1 || layout.layers[i].room < 1) continue;
    bool on = false;
    for (const StepCache::System* system : systems)
      for (int p = 0; p < pollutants; ++p)
        on = on || Bit(system->key.layers_on[p], static_cast<int>(i));
    if (on) releasing.push_back(static_cast<int>(i));
  }
  return releasing;
}

// A block's or a round's rows as they are made, over every column of the layout (and a
// round's column of inputs).
struct MadeRows {
  LaneVector steps;
  LaneVector block_end;
  std::size_t columns = 0;
};

// Keeps the columns of `laid`'s rows that some row reads, less those never_read, as out.live,
// and the rows of those columns in `out`, by the sets of `from` where they follow them.
void FinishRows(BlockRows& out, const MadeRows& laid, const std::vector<bool>& never_read,
                const std::array<int, kMaxPollutants>& from, int pollutants);

}  // namespace quarn::cache_rows
