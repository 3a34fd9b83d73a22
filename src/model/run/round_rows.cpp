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

// What a row of a round's step sums: states with their weights.
using Sum = std::vector<std::pair<int, double>>;

Sum Unit(int state) {
  return Sum{{state, 1.0}};
}

Sum Weighted(const std::vector<double>& weights) {
  Sum sum;
  for (std::size_t k = 0; k < weights.size(); ++k)
    if (weights[k] != 0) sum.emplace_back(static_cast<int>(k), weights[k]);
  return sum;
}

// Works out a round's rows a pollutant at a time: for each of its steps, from the states at
// the round's start (m, where the pollutant has rows of its own) and from the inputs (c, the
// column of inputs), what each sum comes to since the start, and the rooms' integrals.
class RoundMaker {
 public:
  struct Of {
    const StateLayout& layout;
    int pollutants;
    double dt;
    std::span<const StepCache::RoundStep> steps;
    int pieces;  // of a step of the round: steps[j] is piece j % pieces of step j / pieces
  };
  RoundMaker(StepCache& cache, const Of& of, std::vector<Sum> sums, int per_step)
      : cache_(cache),
        of_(of),
        sums_(std::move(sums)),
        per_step_(per_step),
        one_(static_cast<std::size_t>(of.layout.Size())),
        // The states, then the column of the inputs.
        laid_{LaneVector(of.steps.size() / static_cast<std::size_t>(of.pieces) *
                         static_cast<std::size_t>(per_step) * (one_ + 1)),
              LaneVector(static_cast<std::size_t>(of.layout.Coupled()) * (one_ + 1)), one_ + 1} {}

  // Pollutant p's rows; `linear`: its rows of the states too (where it shares none).
  void Work(int p, bool linear);
  MadeRows& Laid() { return laid_; }

 private:
  // The step matrices of a step as a round reads them, for the rates of pollutant `own`.
  const StepMatrices& MatricesOf(const StepCache::RoundStep& step, int own);
  // The row at `at`, for pollutant p, of what `sum` adds up to since the round's start: from
  // the states there (m less the identity, where the pollutant has rows of its own) and from
  // the inputs (c).
  void Put(Lanes* at, const Sum& sum, int p, bool linear) const;

  StepCache& cache_;
  Of of_;
  std::vector<Sum> sums_;
  int per_step_;
  std::size_t one_;  // the column of the inputs
  MadeRows laid_;
  struct Made {
    const StepCache::System* system;
    int p;  // whose rates
    StepMatrices matrices;
  };
  std::vector<Made> made_;
  // Of the pollutant in hand: the rows of the states since the round's start, and the inputs'.
  SquareMatrix m_;
  std::vector<double> c_;
};

const StepMatrices& RoundMaker::MatricesOf(const StepCache::RoundStep& step, int own) {
  const StepCache::System* system = step.system.get();
  auto matrices = std::find_if(made_.begin(), made_.end(),
                               [&](const Made& w) { return w.system == system && w.p == own; });
  if (matrices == made_.end())
    matrices = made_.insert(
        made_.end(), {system, own,
                      RoundMatrices(cache_.Rows(*step.system, of_.layout, of_.pollutants, of_.dt),
                                    of_.layout, own)});
  return matrices->matrices;
}

void RoundMaker::Put(Lanes* at, const Sum& sum, int p, bool linear) const {
  double constant = 0;
  for (const auto& [k, w] : sum) constant += w * c_[static_cast<std::size_t>(k)];
  at[one_][p] = static_cast<float>(constant);
  if (!linear) return;
  std::vector<double> change(one_, 0.0);
  for (const auto& [k, w] : sum) {
    AddMultiple(change, w, m_.Row(k));
    change[static_cast<std::size_t>(k)] -= w;
  }
  for (std::size_t col = 0; col < one_; ++col) at[col][p] = static_cast<float>(change[col]);
}

void RoundMaker::Work(int p, bool linear) {
  const StateLayout& layout = of_.layout;
  const int size = layout.Size();
  const int n = layout.rooms;
  const int coupled = layout.Coupled();
  const std::size_t columns = laid_.columns;
  const auto pieces = static_cast<std::size_t>(of_.pieces);
  m_ = SquareMatrix::Identity(size);
  SquareMatrix carried(size);
  c_.assign(one_, 0.0);
  // The rooms' integrals over the step in hand, from the states at the round's start and from
  // the inputs: the sum of its pieces'.
  std::vector<std::vector<double>> of_start(static_cast<std::size_t>(n));
  std::vector<double> of_inputs(static_cast<std::size_t>(n));
  for (std::size_t j = 0; j < of_.steps.size(); ++j) {
    const StepCache::RoundStep& step = of_.steps[j];
    const std::size_t piece = j % pieces;
    // (Only the first pollutant of the same rates has them.)
    const StepMatrices& matrices = MatricesOf(step, step.system->same_as[p]);
    // The inputs are set at the piece's start: what they held before reaches nothing.
    for (int i = 0; i < layout.Inputs(); ++i) {
      c_[static_cast<std::size_t>(coupled + i)] = step.inputs[static_cast<std::size_t>(i)][p];
      if (linear)
        for (int col = 0; col < size; ++col) m_(coupled + i, col) = 0;
    }
    for (int r = 0; r < n; ++r) {
      // The integral over the piece from the states at its start.
      const std::span<const double> row = matrices.integral.Row(r);
      const auto room = static_cast<std::size_t>(r);
      const double from_inputs = std::inner_product(row.begin(), row.end(), c_.begin(), 0.0);
      of_inputs[room] = piece == 0 ? from_inputs : of_inputs[room] + from_inputs;
      if (!linear) continue;
      std::vector<double> from_start = RowTimesMatrix(row, m_);
      if (piece == 0) {
        of_start[room] = std::move(from_start);
      } else {
        for (std::size_t col = 0; col < one_; ++col) of_start[room][col] += from_start[col];
      }
    }
    std::vector<double> next(one_);
    for (int i = 0; i < size; ++i)
      next[static_cast<std::size_t>(i)] =
          std::inner_product(c_.begin(), c_.end(), matrices.phi.Row(i).begin(), 0.0);
    c_ = std::move(next);
    if (linear) CarryRound(matrices.phi, layout, m_, carried);
    if (piece + 1 < pieces) continue;
    // The step's rows: its rooms' integrals, and what its sums come to at its end.
    Lanes* at = laid_.steps.data() + j / pieces * static_cast<std::size_t>(per_step_) * columns;
    for (int r = 0; r < n; ++r) {
      Lanes* out_row = at + static_cast<std::size_t>(n + r) * columns;
      const auto room = static_cast<std::size_t>(r);
      out_row[one_][p] = static_cast<float>(of_inputs[room]);
      if (!linear) continue;
      for (std::size_t col = 0; col < one_; ++col)
        out_row[col][p] = static_cast<float>(of_start[room][col]);
    }
    for (std::size_t k = 0; k < sums_.size(); ++k)
      Put(at + BlockRows::SumRow(n, k) * columns, sums_[k], p, linear);
  }
  for (int i = 0; i < coupled; ++i)
    Put(laid_.block_end.data() + static_cast<std::size_t>(i) * columns, Unit(i), p, linear);
}

}  // namespace

std::shared_ptr<const BlockRows> StepCache::Round(const BuildingRecord& building,
                                                  const StateLayout& layout, int pollutants,
                                                  double dt, std::span<const RoundStep> steps,
                                                  int pieces) {
  const auto same = [&](const KeptRound& kept) {
    if (!SameStep(kept.step, dt) || kept.pieces != pieces || kept.steps.size() != steps.size())
      return false;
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
  const int n = layout.rooms;
  std::vector<const System*> systems;
  for (const RoundStep& step : steps) systems.push_back(step.system.get());
  out.count = static_cast<int>(steps.size()) / pieces;
  out.releasing = ReleasingOf(layout, pollutants, systems);
  out.per_step = 2 * n + 2 + static_cast<int>(out.releasing.size());
  // What each row of a step sums: a state, or the sinks or layers weighted (the states with
  // a weight, in order).
  std::vector<Sum> sums;
  sums.reserve(static_cast<std::size_t>(n) + 2 + out.releasing.size());
  for (int r = 0; r < n; ++r) sums.push_back(Unit(r));
  const StateWeights weights =
      WeightsOf(building.Scenario, layout, static_cast<std::size_t>(layout.Size()));
  sums.push_back(Weighted(weights.sinks));
  sums.push_back(Weighted(weights.layers));
  for (int layer : out.releasing) sums.push_back(Unit(layout.LayerIndex(layer)));
  // Pollutants with the same rates in every system of the round share the rows of the states
  // (those of the first of them); what their inputs add is their own.
  std::array<int, kMaxPollutants> from = SharedFrom(*steps[0].system, pollutants);
  for (const RoundStep& step : steps) {
    const std::array<int, kMaxPollutants> its = SharedFrom(*step.system, pollutants);
    for (int p = 0; p < kMaxPollutants; ++p)
      if (its[p] != from[p]) from[p] = p;
  }
  RoundMaker maker(*this, {layout, pollutants, dt, steps, pieces}, std::move(sums), out.per_step);
  for (int p = 0; p < pollutants; ++p)
    if (from[p] == p) maker.Work(p, true);
  // The shared rows in one pass; what the inputs add is written over them.
  MadeRows& laid = maker.Laid();
  ShareLanes(laid.steps, from);
  ShareLanes(laid.block_end, from);
  for (int p = 0; p < pollutants; ++p)
    if (from[p] != p) maker.Work(p, false);
  std::vector<bool> never_read(laid.columns, false);
  FinishRows(out, laid, never_read, from, pollutants);
  rounds_.push_back({dt, pieces, std::vector<RoundStep>(steps.begin(), steps.end()), rows});
  return rows;
}

}  // namespace quarn
