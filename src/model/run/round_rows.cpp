#include <algorithm>
#include <cstring>
#include <numeric>

#include "model/run/cache_rows.h"
#include "model/run/step_cache.h"

namespace quarn {

using cache_rows::FinishRows;
using cache_rows::MadeRows;
using cache_rows::ReleasingOf;
using cache_rows::RowTimesMatrix;
using cache_rows::SharedFrom;
using cache_rows::WeightsOf;

namespace {

// The step matrices of pollutant p as a round reads them, from the step's own rows (what a
// chained step goes by): phi's rows of the coupled states and the modes' decay, and the rooms'
// rows of the integral.
StepMatrices RoundMatrices(const StepRows& rows, const StateLayout& layout, int p) {
  const int size = layout.Size();
  const auto columns = static_cast<std::size_t>(rows.columns);
  StepMatrices m{SquareMatrix(size), SquareMatrix(size)};
  for (int i = 0; i < layout.Coupled(); ++i)
    for (int k = 0; k < size; ++k)
      m.phi(i, k) = CellOf(rows.ends,
                           static_cast<std::size_t>(i) * columns + static_cast<std::size_t>(k), p) +
                    (i == k ? 1.0 : 0.0);
  for (std::size_t mode = 0; mode < layout.modes.size(); ++mode) {
    const int at = layout.ModeIndex(static_cast<int>(mode));
    m.phi(at, at) = rows.mode_decay[mode][p];
  }
  for (int r = 0; r < layout.rooms; ++r)
    for (int k = 0; k < size; ++k)
      m.integral(r, k) = CellOf(
          rows.integrals, static_cast<std::size_t>(r) * columns + static_cast<std::size_t>(k), p);
  return m;
}

// m = phi m over the states a round carries from step to step, phi's coupled states and
// modes: the inputs are set anew at every step (their rows of m are zero), and a mode only
// decays.
void CarryRound(const SquareMatrix& phi, const StateLayout& layout, SquareMatrix& m,
                SquareMatrix& scratch) {
  const int coupled = layout.Coupled();
  const int modes = layout.ModeIndex(0);
  const int size = layout.Size();
  const auto n = static_cast<std::size_t>(size);
  for (int i = 0; i < coupled; ++i) {
    const std::span<double> out = scratch.Values().subspan(static_cast<std::size_t>(i) * n, n);
    std::fill(out.begin(), out.end(), 0.0);
    const auto add = [&](int from, int to) {
      for (int k = from; k < to; ++k)
        if (const double x = phi(i, k); x != 0) AddMultiple(out, x, m.Row(k));
    };
    add(0, coupled);
    add(modes, size);
  }
  for (int i = coupled; i < size; ++i) {
    const std::span<double> out = scratch.Values().subspan(static_cast<std::size_t>(i) * n, n);
    const std::span<const double> row = m.Row(i);
    const double decay = i >= modes ? phi(i, i) : 0.0;
    for (std::size_t col = 0; col < n; ++col) out[col] = decay * row[col];
  }
  std::swap(m, scratch);
}

}  // namespace

std::shared_ptr<const BlockRows> StepCache::Round(const BuildingRecord& building,
                                                  const StateLayout& layout, int pollutants,
                                                  double dt, std::span<const RoundStep> steps) {
  const auto same = [&](const KeptRound& kept) {
    if (!SameStep(kept.step, dt) || kept.steps.size() != steps.size()) return false;
    for (std::size_t i = 0; i < steps.size(); ++i)
      if (kept.steps[i].system != steps[i].system ||
          std::memcmp(kept.steps[i].inputs.data(), steps[i].inputs.data(),
                      steps[i].inputs.size() * sizeof(Lanes)) != 0)
        return false;
    return true;
  };
  for (const KeptRound& kept : rounds_)
    if (same(kept)) return kept.rows;
  constexpr std::size_t kRoundsKept = 4;
  if (rounds_.size() >= kRoundsKept) rounds_.pop_front();
  const auto rows = std::make_shared<BlockRows>();
  BlockRows& out = *rows;
  const int size = layout.Size();
  const int n = layout.rooms;
  const int coupled = layout.Coupled();
  const int inputs = layout.Inputs();
  const int count = static_cast<int>(steps.size());
  std::vector<const System*> systems;
  for (const RoundStep& step : steps) systems.push_back(step.system.get());
  out.count = count;
  out.releasing = ReleasingOf(layout, pollutants, systems);
  out.per_step = 2 * n + 2 + static_cast<int>(out.releasing.size());
  // The states, then the column of the inputs.
  const auto one = static_cast<std::size_t>(size);
  const std::size_t columns = one + 1;
  MadeRows laid{LaneVector(static_cast<std::size_t>(count * out.per_step) * columns),
                LaneVector(static_cast<std::size_t>(coupled) * columns), columns};
  // What each row of a step sums: a state, or the sinks or layers weighted (the states with
  // a weight, in order).
  using Sum = std::vector<std::pair<int, double>>;
  std::vector<Sum> sums;
  const auto unit = [](int state) { return Sum{{state, 1.0}}; };
  const auto weighted = [](const std::vector<double>& weights) {
    Sum sum;
    for (std::size_t k = 0; k < weights.size(); ++k)
      if (weights[k] != 0) sum.emplace_back(static_cast<int>(k), weights[k]);
    return sum;
  };
  for (int r = 0; r < n; ++r) sums.push_back(unit(r));
  const StateWeights weights = WeightsOf(building.Scenario, layout, one);
  sums.push_back(weighted(weights.sinks));
  sums.push_back(weighted(weights.layers));
  for (int layer : out.releasing) sums.push_back(unit(layout.LayerIndex(layer)));
  // The row at `at`, for pollutant p, of what `sum` adds up to since the round's start: from
  // the states there (m less the identity, where the pollutant has rows of its own) and from
  // the inputs (c).
  const auto put = [&](Lanes* at, const Sum& sum, const SquareMatrix& m,
                       const std::vector<double>& c, bool linear, int p) {
    double constant = 0;
    for (const auto& [k, w] : sum) constant += w * c[static_cast<std::size_t>(k)];
    at[one][p] = static_cast<float>(constant);
    if (!linear) return;
    std::vector<double> change(one, 0.0);
    for (const auto& [k, w] : sum) {
      AddMultiple(change, w, m.Row(k));
      change[static_cast<std::size_t>(k)] -= w;
    }
    for (std::size_t col = 0; col < one; ++col) at[col][p] = static_cast<float>(change[col]);
  };
  struct Made {
    const System* system;
    int p;  // whose rates
    StepMatrices matrices;
  };
  std::vector<Made> made;
  // Pollutants with the same rates in every system of the round share the rows of the states
  // (those of the first of them); what their inputs add is their own.
  std::array<int, kMaxPollutants> from = SharedFrom(*steps[0].system, pollutants);
  for (const RoundStep& step : steps) {
    const std::array<int, kMaxPollutants> its = SharedFrom(*step.system, pollutants);
    for (int p = 0; p < kMaxPollutants; ++p)
      if (its[p] != from[p]) from[p] = p;
  }
  const auto work = [&](int p) {
    const bool linear = from[p] == p;
    SquareMatrix m = SquareMatrix::Identity(size);
    SquareMatrix carried(size);
    std::vector<double> c(one, 0.0);
    for (int j = 0; j < count; ++j) {
      const RoundStep& step = steps[static_cast<std::size_t>(j)];
      const System* system = step.system.get();
      // (Only the first pollutant of the same rates has them.)
      const int own = system->same_as[p];
      auto matrices = std::find_if(made.begin(), made.end(),
                                   [&](const Made& w) { return w.system == system && w.p == own; });
      if (matrices == made.end())
        matrices = made.insert(
            made.end(),
            {system, own, RoundMatrices(Rows(*step.system, layout, pollutants, dt), layout, own)});
      const SquareMatrix& phi = matrices->matrices.phi;
      const SquareMatrix& integral = matrices->matrices.integral;
      // The inputs are set at the step's start: what they held before reaches nothing.
      for (int i = 0; i < inputs; ++i) {
        c[static_cast<std::size_t>(coupled + i)] = step.inputs[static_cast<std::size_t>(i)][p];
        if (linear)
          for (int col = 0; col < size; ++col) m(coupled + i, col) = 0;
      }
      Lanes* at = laid.steps.data() + static_cast<std::size_t>(j * out.per_step) * columns;
      for (int r = 0; r < n; ++r) {
        // The integral over the step from the states at its start.
        const std::span<const double> row = integral.Row(r);
        Lanes* out_row = at + static_cast<std::size_t>(n + r) * columns;
        out_row[one][p] =
            static_cast<float>(std::inner_product(row.begin(), row.end(), c.begin(), 0.0));
        if (!linear) continue;
        const std::vector<double> of_start = RowTimesMatrix(row, m);
        for (std::size_t col = 0; col < one; ++col)
          out_row[col][p] = static_cast<float>(of_start[col]);
      }
      std::vector<double> next(one);
      for (int i = 0; i < size; ++i)
        next[static_cast<std::size_t>(i)] =
            std::inner_product(c.begin(), c.end(), phi.Row(i).begin(), 0.0);
      c = std::move(next);
      if (linear) CarryRound(phi, layout, m, carried);
      for (std::size_t k = 0; k < sums.size(); ++k)
        put(at + BlockRows::SumRow(n, k) * columns, sums[k], m, c, linear, p);
    }
    for (int i = 0; i < coupled; ++i)
      put(laid.block_end.data() + static_cast<std::size_t>(i) * columns, unit(i), m, c, linear, p);
  };
  for (int p = 0; p < pollutants; ++p)
    if (from[p] == p) work(p);
  // The shared rows in one pass; what the inputs add is written over them.
  ShareLanes(laid.steps, from);
  ShareLanes(laid.block_end, from);
  for (int p = 0; p < pollutants; ++p)
    if (from[p] != p) work(p);
  std::vector<bool> never_read(columns, false);
  FinishRows(out, std::move(laid), never_read, from, pollutants);
  rounds_.push_back({dt, std::vector<RoundStep>(steps.begin(), steps.end()), rows});
  return rows;
}

}  // namespace quarn
