/*
 * Holds helpers the step cache builds its rows with. SharedFrom maps each lane to the pollutant
 * whose rows it copies, and RowTimesMatrix propagates row vectors. WeightsOf places the sinks' and
 * layers' weights at their state columns. FinishRows compacts finished rows to the columns that
 * some lane reads, then hands them to KeepRows.
 */
#include "model/run/cache_rows.h"

#include <algorithm>

namespace quarn::cache_rows {

std::array<int, kMaxPollutants> SharedFrom(const StepCache::System& system, int pollutants) {
  std::array<int, kMaxPollutants> from{};
  // Lanes at or beyond pollutants map to themselves.
  for (int p = 0; p < kMaxPollutants; ++p) from[p] = p < pollutants ? system.same_as[p] : p;
  return from;
}

std::vector<double> RowTimesMatrix(std::span<const double> v, const SquareMatrix& m) {
  std::vector<double> out(v.size(), 0.0);
  // Only rows of m under nonzero entries of v are added, so unit rows cost one row each.
  for (std::size_t k = 0; k < v.size(); ++k)
    if (v[k] != 0) AddMultiple(out, v[k], m.Row(static_cast<int>(k)));
  return out;
}

StateWeights WeightsOf(const ScenarioRecord& s, const StateLayout& layout, std::size_t columns) {
  const StateWeights of_states = WeightsOfStates(s, layout);
  StateWeights w{std::vector<double>(columns, 0.0), std::vector<double>(columns, 0.0)};
  // Columns that are neither a sink nor a layer keep a weight of 0.
  for (std::size_t i = 0; i < layout.sinks.size(); ++i)
    w.sinks[static_cast<std::size_t>(layout.SinkIndex(static_cast<int>(i)))] = of_states.sinks[i];
  for (std::size_t i = 0; i < layout.layers.size(); ++i)
    w.layers[static_cast<std::size_t>(layout.LayerIndex(static_cast<int>(i)))] =
        of_states.layers[i];
  return w;
}

void FinishRows(BlockRows& out, const MadeRows& laid, const std::vector<bool>& never_read,
                const std::array<int, kMaxPollutants>& from, int pollutants) {
  const std::size_t columns = laid.columns;
  if (columns == 0) return;  // (a layout has a room at least)
  std::vector<char> read(columns, 0);
  // (A column read in some row needs no more looks.)
  const auto mark = [&](const LaneVector& rows) {
    for (std::size_t row = 0; row < rows.size(); row += columns)
      for (std::size_t c = 0; c < columns; ++c)
        if (read[c] == 0)
          read[c] = static_cast<char>(std::any_of(rows[row + c].begin(), rows[row + c].end(),
                                                  [](float x) { return x != 0; }));
  };
  mark(laid.steps);
  mark(laid.block_end);
  for (std::size_t c = 0; c < columns; ++c)
    if (read[c] && !never_read[c]) out.live.push_back(static_cast<int>(c));
  out.columns = static_cast<int>(out.live.size());
  const auto keep = [&](const LaneVector& rows) {
    LaneVector kept;
    // Each row shrinks from columns entries to live.size() entries, in the same row order.
    kept.reserve(rows.size() / columns * out.live.size());
    for (std::size_t row = 0; row < rows.size() / columns; ++row)
      for (int c : out.live) kept.push_back(rows[row * columns + static_cast<std::size_t>(c)]);
    return KeepRows(std::move(kept), out.live.size(), from, pollutants);
  };
  out.steps = keep(laid.steps);
  out.block_end = keep(laid.block_end);
}

}  // namespace quarn::cache_rows
