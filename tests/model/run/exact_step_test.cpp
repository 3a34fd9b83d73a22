#include "model/run/exact_step.h"
#include "model/run/product_rows.h"
#include "model/run/step_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace quarn {
namespace {

SquareMatrix FromRows(const std::vector<std::vector<double>>& rows) {
  SquareMatrix m(static_cast<int>(rows.size()));
  for (int i = 0; i < m.Order(); ++i)
    for (int j = 0; j < m.Order(); ++j) m(i, j) = rows[i][j];
  return m;
}

void ExpectNear(const SquareMatrix& got, const std::vector<std::vector<double>>& want,
                double tolerance) {
  for (int i = 0; i < got.Order(); ++i)
    for (int j = 0; j < got.Order(); ++j) EXPECT_NEAR(got(i, j), want[i][j], tolerance) << i << j;
}

TEST(ComputeStepMatrices, RotationInClosedForm) {
  // dz/dt = A z with A = [0 -w; w 0] turns z by w h: Phi is the rotation, Integral its
  // integral, [sin, cos - 1; 1 - cos, sin] / w. A long step needs many doublings.
  for (const double h : {0.1, 3.0, 40.0}) {
    SCOPED_TRACE(h);
    const double w = 2;
    const StepMatrices m = ComputeStepMatrices(FromRows({{0, -w}, {w, 0}}), h);
    const double c = std::cos(w * h);
    const double s = std::sin(w * h);
    ExpectNear(m.phi, {{c, -s}, {s, c}}, 1e-12);
    ExpectNear(m.integral, {{s / w, (c - 1) / w}, {(1 - c) / w, s / w}}, 1e-12);
  }
}

TEST(ComputeStepMatrices, TwoDecaysFeedingOneAnotherInClosedForm) {
  // A = [-a 1; 0 -b]: the second state decays at b and feeds the first, which decays at a.
  const double a = 10;
  const double b = 2;
  const double h = 0.7;
  const StepMatrices m = ComputeStepMatrices(FromRows({{-a, 1}, {0, -b}}), h);
  const double ea = std::exp(-a * h);
  const double eb = std::exp(-b * h);
  const double ia = (1 - ea) / a;
  const double ib = (1 - eb) / b;
  ExpectNear(m.phi, {{ea, (eb - ea) / (a - b)}, {0, eb}}, 1e-14);
  ExpectNear(m.integral, {{ia, (ib - ia) / (a - b)}, {0, ib}}, 1e-14);
}

TEST(ComputeStepMatrices, ChainOfInputsGivesThePowersOfTheStep) {
  // The nilpotent chain z0' = z1, z1' = z2, ...: Phi holds h^(j-i) / (j-i)! above the
  // diagonal and Integral h^(j-i+1) / (j-i+1)!.
  const int n = 4;
  SquareMatrix chain(n);
  for (int i = 0; i + 1 < n; ++i) chain(i, i + 1) = 1;
  const double h = 0.3;
  const StepMatrices m = ComputeStepMatrices(chain, h);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const int k = j - i;
      EXPECT_NEAR(m.phi(i, j), k < 0 ? 0 : std::pow(h, k) / std::tgamma(k + 1), 1e-15);
      EXPECT_NEAR(m.integral(i, j), k < 0 ? 0 : std::pow(h, k + 1) / std::tgamma(k + 2), 1e-15);
    }
  }
}

TEST(ComputeStepMatrices, AStepForwardAndBackIsTheIdentityAndTheVectorSeriesAgrees) {
  // A building-like matrix: rooms exchanging fast and slowly, a sink, a decaying input.
  const SquareMatrix a = FromRows({{-30, 20, 0, 0.5, 1},
                                   {25, -40, 5, 0, 0},
                                   {0, 15, -6, 0, 0},
                                   {2, 0, 0, -0.1, 0},
                                   {0, 0, 0, 0, -3}});
  SquareMatrix minus = a;
  for (int i = 0; i < a.Order(); ++i)
    for (int j = 0; j < a.Order(); ++j) minus(i, j) = -a(i, j);
  // Backwards the fast rates grow (by e^3 here), which costs as many digits.
  const double h = 0.05;
  const SquareMatrix product = ComputeStepMatrices(a, h).phi * ComputeStepMatrices(minus, h).phi;
  for (int i = 0; i < a.Order(); ++i)
    for (int j = 0; j < a.Order(); ++j) EXPECT_NEAR(product(i, j), i == j ? 1 : 0, 1e-13);

  // One vector carried through the same step, by matrix-vector products alone.
  const std::vector<double> start{1, 0, 3, 7, 2};
  const StepMatrices m = ComputeStepMatrices(a, h);
  const PropagatedState x = PropagateState(a, start, h);
  for (int i = 0; i < a.Order(); ++i) {
    double end = 0;
    double integral = 0;
    for (int j = 0; j < a.Order(); ++j) {
      end += m.phi(i, j) * start[j];
      integral += m.integral(i, j) * start[j];
    }
    EXPECT_NEAR(x.end[i], end, 1e-12 * (1 + std::fabs(end)));
    EXPECT_NEAR(x.integral[i], integral, 1e-12 * (1 + std::fabs(integral)));
  }
}

TEST(ComputeStepMatrices, IntegralAgainstACompositeSimpsonQuadrature) {
  // A = V D V^-1 with a fast mode (-200 an hour), a slow one (-0.01) and three between, so
  // that e^(A s) = V e^(D s) V^-1 is known at every s. V = (I + U)(I + L) with U and L
  // squaring to zero (no row of U or L that holds an entry is a column that does), whose
  // inverse is (I - L)(I - U).
  const std::vector<double> modes{-200, -0.01, -1, -4, -0.3};
  SquareMatrix upper = SquareMatrix::Identity(5);
  SquareMatrix lower = SquareMatrix::Identity(5);
  upper(0, 3) = 0.7;
  upper(1, 4) = -0.4;
  upper(0, 4) = 0.3;
  lower(3, 0) = 0.5;
  lower(4, 1) = -0.6;
  lower(4, 0) = 0.2;
  lower(2, 1) = 0.8;
  const SquareMatrix v = upper * lower;
  SquareMatrix upper_inverse = upper;
  SquareMatrix lower_inverse = lower;
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      if (i == j) continue;
      upper_inverse(i, j) = -upper(i, j);
      lower_inverse(i, j) = -lower(i, j);
    }
  }
  const SquareMatrix v_inverse = lower_inverse * upper_inverse;
  const auto exp_as = [&](double s) {
    SquareMatrix d(5);
    for (int i = 0; i < 5; ++i) d(i, i) = std::exp(modes[i] * s);
    return v * d * v_inverse;
  };
  SquareMatrix a(5);
  for (int i = 0; i < 5; ++i) a(i, i) = modes[i];
  a = v * a * v_inverse;

  // Simpson's rule over 2^16 intervals: its error, (200 dx)^4 / 180 of the fast mode's
  // integral, is below 1e-12.
  const double h = 1;
  const int intervals = 1 << 16;
  const double dx = h / intervals;
  std::vector<std::vector<double>> want(5, std::vector<double>(5, 0.0));
  for (int k = 0; k <= intervals; ++k) {
    const double weight = (k == 0 || k == intervals) ? 1 : (k % 2 == 1 ? 4 : 2);
    const SquareMatrix e = exp_as(k * dx);
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) want[i][j] += weight * dx / 3 * e(i, j);
  }
  // Relative to each element; the elements that V's pattern leaves at zero come out within a
  // rounding of the largest.
  const StepMatrices m = ComputeStepMatrices(a, h);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      EXPECT_NEAR(m.integral(i, j), want[i][j], 1e-10 * std::fabs(want[i][j]) + 1e-14) << i << j;
  const SquareMatrix end = exp_as(h);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) EXPECT_NEAR(m.phi(i, j), end(i, j), 1e-12) << i << j;

  // The vector series of the same step: the fast mode needs so many sub-steps that the
  // matrices take over.
  const std::vector<double> start{1, -2, 0.5, 3, 1};
  const PropagatedState x = PropagateState(a, start, h);
  for (int i = 0; i < 5; ++i) {
    double integral = 0;
    for (int j = 0; j < 5; ++j) integral += want[i][j] * start[j];
    EXPECT_NEAR(x.integral[i], integral, 1e-10 * std::fabs(integral)) << i;
  }
}

// The search for a layer's pass carries its state by the rates' nonzero entries, once a system:
// over random building-like systems (most entries zero, rates from 0.01 to 50 an hour) that
// gives the bits of the dense product, and the states of the step's matrices, at any length.
TEST(StatePropagator, NonzeroEntriesGiveTheDenseProductsBitsAndTheMatricesStates) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 100; ++trial) {
    const int n = 3 + trial % 20;
    SquareMatrix a(n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if (i == j || unit(random) < 0.2)
          a(i, j) = (i == j ? -50 : 20) * std::pow(10.0, -3.5 * unit(random));
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v) x = unit(random) - 0.25;
    const std::vector<double> sparse = SparseRows(a).Times(v);
    for (int i = 0; i < n; ++i) {
      double dense = 0;
      for (int j = 0; j < n; ++j) dense += a(i, j) * v[static_cast<std::size_t>(j)];
      EXPECT_EQ(std::bit_cast<uint64_t>(sparse[static_cast<std::size_t>(i)] + 0.0),
                std::bit_cast<uint64_t>(dense + 0.0))
          << trial << " " << i;
    }
    const StatePropagator propagate(a);
    for (const double h : {0.003, 0.1, 1.0}) {
      const PropagatedState x = propagate(v, h);
      const StepMatrices m = ComputeStepMatrices(a, h);
      for (int i = 0; i < n; ++i) {
        double end = 0;
        double integral = 0;
        for (int j = 0; j < n; ++j) {
          end += m.phi(i, j) * v[static_cast<std::size_t>(j)];
          integral += m.integral(i, j) * v[static_cast<std::size_t>(j)];
        }
        const auto k = static_cast<std::size_t>(i);
        EXPECT_NEAR(x.end[k], end, 1e-12 * (1 + std::fabs(end))) << trial << " " << h;
        EXPECT_NEAR(x.integral[k], integral, 1e-12 * (h + std::fabs(integral))) << trial;
      }
    }
  }
}

// A step's rows picked out of the matrix, as a step works out the states its events read
// before the rest, give each state the bits that the rows taken in order give it.
TEST(StepKernels, PickedRowsGiveTheBitsOfRowsInOrder) {
  constexpr std::size_t kRows = 11;
  constexpr std::size_t kColumns = 7;
  std::vector<Lanes> rows(kRows * kColumns);
  std::vector<Lanes> z(kColumns);
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (int p = 0; p < kMaxPollutants; ++p)
      rows[i][p] = std::sin(static_cast<float>(i * 8 + static_cast<std::size_t>(p)) * 0.37F);
  for (std::size_t j = 0; j < kColumns; ++j)
    for (int p = 0; p < kMaxPollutants; ++p) z[j][p] = 1.0F / static_cast<float>(j + p + 1);
  std::vector<PerPollutant<double>> in_order(kRows);
  RowsTimes(rows.data(), kRows, kColumns, z, in_order.data());
  const std::vector<int> picked = {9, 0, 4, 5, 10, 2, 7};
  std::vector<PerPollutant<double>> by_pick(kRows);
  PickedRowsTimes(rows.data(), picked, kColumns, z, by_pick.data());
  for (const int i : picked)
    for (int p = 0; p < kMaxPollutants; ++p)
      EXPECT_EQ(by_pick[static_cast<std::size_t>(i)][p], in_order[static_cast<std::size_t>(i)][p])
          << "row " << i << ", pollutant " << p;
  EXPECT_EQ(by_pick[1], PerPollutant<double>{});  // a row not picked is left as it was

  // Rows kept as one float a column for each of one or two sets of lanes give every lane the
  // bits of the rows of lanes, in order and picked (11 rows: by fours, a pair and one), also
  // with a last column of lanes of their own, at an even column and at an odd one.
  const auto bits = [](const PerPollutant<double>& v) {
    return std::bit_cast<std::array<uint64_t, kMaxPollutants>>(v);
  };
  for (const int sets : {1, 2})
    for (const std::size_t width : {kColumns, kColumns - 1})
      for (const bool own_last : {false, true}) {
        const std::string what = std::to_string(sets) + " sets, " + std::to_string(width) +
                                 " columns" + (own_last ? ", the last of lanes" : "");
        SetRows by_set;
        for (const int p : {1, 4, 6})
          by_set.second[static_cast<std::size_t>(p)] = sets == 2 ? -1 : 0;
        std::vector<float> cells(kRows * width * static_cast<std::size_t>(sets));
        for (std::size_t at = 0; at < cells.size(); ++at)
          cells[at] = at % 10 >= 6 ? -0.0F : std::cos(static_cast<float>(at));
        // (Lane by lane: gcc 12 at -O2 misreads the cells for a lane's set picked inside a
        // loop over the lanes.)
        for (int p = 0; p < kMaxPollutants; ++p) {
          const std::size_t set = by_set.second[static_cast<std::size_t>(p)] != 0 ? 1 : 0;
          for (std::size_t i = 0; i < kRows * width; ++i)
            rows[i][p] = cells[i * static_cast<std::size_t>(sets) + set];
        }
        std::vector<Lanes> last;
        for (std::size_t r = 0; own_last && r < kRows; ++r) {
          Lanes& cell = rows[r * width + width - 1];
          for (int p = 0; p < kMaxPollutants; ++p) cell[p] = 0.25F * static_cast<float>(r + p);
          last.push_back(cell);
        }
        by_set.last = own_last ? last.data() : nullptr;
        // Two sets' floats side by side are the bits of a double.
        std::vector<double> pairs(kRows * width);
        if (sets == 2) std::memcpy(pairs.data(), cells.data(), pairs.size() * sizeof(double));
        by_set.one = sets == 1 ? cells.data() : nullptr;
        by_set.two = sets == 2 ? pairs.data() : nullptr;
        RowsTimes(rows.data(), kRows, width, z, in_order.data());
        std::vector<PerPollutant<double>> from_sets(kRows);
        RowsTimes(by_set, kRows, width, z, from_sets.data());
        std::vector<PerPollutant<double>> picked_sets(kRows);
        PickedRowsTimes(by_set, picked, width, z, picked_sets.data());
        for (std::size_t i = 0; i < kRows; ++i)
          EXPECT_EQ(bits(from_sets[i]), bits(in_order[i])) << what << ", row " << i;
        for (const int i : picked)
          EXPECT_EQ(bits(picked_sets[static_cast<std::size_t>(i)]),
                    bits(in_order[static_cast<std::size_t>(i)]))
              << what << ", row " << i;
      }

  // Lanes past the run's pollutants come out 0, as rows of lanes holding zeros there give them,
  // though the states hold something there (a round's column of inputs reads 1 in every lane).
  std::vector<float> alike(kRows * kColumns);
  for (std::size_t at = 0; at < alike.size(); ++at) {
    alike[at] = std::sin(static_cast<float>(at));
    rows[at].fill(0);
    for (int p = 0; p < 6; ++p) rows[at][p] = alike[at];
  }
  SetRows six{alike.data(), nullptr, {}, {0, 0, 0, 0, 0, 0, -1, -1}};
  RowsTimes(rows.data(), kRows, kColumns, z, in_order.data());
  std::vector<PerPollutant<double>> from_six(kRows);
  RowsTimes(six, kRows, kColumns, z, from_six.data());
  for (std::size_t i = 0; i < kRows; ++i) EXPECT_EQ(bits(from_six[i]), bits(in_order[i])) << i;
}

// A round reads each pollutant's rows back from a step's rows kept by one or two sets of rates
// as it read them from rows of lanes, also those of the second set.
TEST(StepKernels, RowsBySetGiveEachPollutantItsOwnNumbers) {
  constexpr int kPollutants = 6;  // lanes 6 and 7 lie past the run's pollutants
  for (const int sets : {1, 2}) {
    const std::array<int, kMaxPollutants> from =
        sets == 1 ? std::array{0, 0, 0, 0, 0, 0, 6, 7} : std::array{0, 0, 2, 0, 2, 2, 6, 7};
    LaneVector rows(12);
    for (std::size_t at = 0; at < rows.size(); ++at)
      for (int p = 0; p < kPollutants; ++p)
        rows[at][p] = std::cos(static_cast<float>(at * 3 + static_cast<std::size_t>(from[p])));
    const ProductRows kept = KeepRows(rows, 4, from, kPollutants);
    ASSERT_EQ(kept.sets, sets);
    for (std::size_t at = 0; at < rows.size(); ++at)
      for (int p = 0; p < kPollutants; ++p)
        EXPECT_EQ(std::bit_cast<uint32_t>(CellOf(kept, at, p)),
                  std::bit_cast<uint32_t>(rows[at][p]))
            << sets << " sets, cell " << at << ", pollutant " << p;
  }
}

}  // namespace
}  // namespace quarn
