#include "model/run/step_kernels.h"

#include <array>
#include <span>

namespace quarn {
namespace {

// Four pollutants' worth of floats, which gcc and clang both keep in one vector register
// (SSE on x86-64, NEON on arm64).
using Four = float __attribute__((vector_size(16)));
static_assert(kMaxPollutants == 8 && sizeof(Lanes) == 32,
              "the pollutants of a state are eight lanes");

// A row times the states sums each pollutant's products in two running sums, of the even and
// of the odd columns, joined at the end: one sum would make every product wait for the
// addition before it. Every kernel keeps that order for each pollutant, so that they give the
// same bits.
Four LoadHalf(const Lanes& lanes, int half) {
  Four v;
  std::memcpy(&v, lanes.data() + 4 * half, sizeof v);
  return v;
}

// (Two sets' floats of a column are the bits of one double.)
static_assert(sizeof(double) == 2 * sizeof(float));

using FourMask = int32_t __attribute__((vector_size(16)));

// A row's cell times half the states' lanes. A cell of one float holds what every lane of the
// column would (a scalar times a vector is its broadcast times it); of two, each lane takes
// its set's, whose product it keeps.
Four TimesHalf(const Lanes& cell, int half, const Four& z, const SetRows& /*sets*/) {
  return LoadHalf(cell, half) * z;
}
Four TimesHalf(float cell, int /*half*/, const Four& z, const SetRows& /*sets*/) {
  return cell * z;
}
Four TimesHalf(double cell, int half, const Four& z, const SetRows& sets) {
  std::array<float, 2> pair;
  std::memcpy(pair.data(), &cell, sizeof pair);
  FourMask second;
  std::memcpy(&second, sets.second.data() + 4 * half, sizeof second);
  return second != 0 ? pair[1] * z : pair[0] * z;
}

// What a product of rows reads: `count` rows, consecutive from `rows` or those `picked` of
// them, each `columns` wide, times the states z into theirs of `out`; rows by set may have a
// last column of lanes of their own (SetRows::last).
template <class Cell>
struct RowsOfProduct {
  const Cell* rows;
  std::span<const int> picked;  // empty: consecutive rows
  std::size_t count;
  std::size_t columns;
  const Lanes* z;
  const SetRows& sets;
  PerPollutant<double>* out;
  std::size_t Index(std::size_t i) const {
    return picked.empty() ? i : static_cast<std::size_t>(picked[i]);
  }
  const Cell* Row(std::size_t i) const { return rows + Index(i) * columns; }
  const Lanes* Last(std::size_t i) const { return sets.last + Index(i); }
  // The columns the cells of the rows hold.
  std::size_t Body() const { return sets.last != nullptr ? columns - 1 : columns; }
};

template <class Cell>
void RowsTimesPlain(const RowsOfProduct<Cell>& of) {
  const std::size_t body = of.Body();
  for (std::size_t i = 0; i < of.count; ++i) {
    const Cell* row = of.Row(i);
    PerPollutant<double>& out = of.out[of.Index(i)];
    for (int half = 0; half < 2; ++half) {
      Four even = {};
      Four odd = {};
      std::size_t j = 0;
      for (; j + 2 <= body; j += 2) {
        even += TimesHalf(row[j], half, LoadHalf(of.z[j], half), of.sets);
        odd += TimesHalf(row[j + 1], half, LoadHalf(of.z[j + 1], half), of.sets);
      }
      if (j < body) even += TimesHalf(row[j], half, LoadHalf(of.z[j], half), of.sets);
      if (body < of.columns)
        (body % 2 == 0 ? even : odd) +=
            TimesHalf(*of.Last(i), half, LoadHalf(of.z[body], half), of.sets);
      FourMask unused;
      std::memcpy(&unused, of.sets.unused.data() + 4 * half, sizeof unused);
      const Four total = unused != 0 ? Four{} : even + odd;
      for (int p = 0; p < 4; ++p) out[4 * half + p] = total[p];
    }
  }
}

// y += a x with two or four doubles at once: element by element, so every width gives the
// same bits.
[[gnu::always_inline]] inline void AddMultipleInto(double* __restrict y, double a,
                                                   const double* __restrict x, std::size_t n) {
  for (std::size_t j = 0; j < n; ++j) y[j] += a * x[j];
}

void AddMultiplePlain(double* y, double a, const double* x, std::size_t n) {
  AddMultipleInto(y, a, x, n);
}

template <class Cell>
using RowsProduct = void (*)(const RowsOfProduct<Cell>&);
using AddMultipleKernel = void (*)(double*, double, const double*, std::size_t);

#if defined(__x86_64__)

// The eight pollutants of a state as one vector of 256 bits where the processor has such
// registers: each lane is multiplied and added on its own, in the same order as the plain
// kernel's two vectors of 128 bits.
using Eight = float __attribute__((vector_size(32)));

[[gnu::always_inline]] inline void LoadLanes(Eight& v, const Lanes& lanes) {
  std::memcpy(&v, lanes.data(), sizeof v);
}

using EightIndex = int32_t __attribute__((vector_size(32)));

// A row's cell times the states' lanes, as TimesHalf; the control picks each lane's float of
// a cell of two (0 the first, 1 the second, within each half of the vector).
[[gnu::target("avx"), gnu::always_inline]] inline Eight Times(const Lanes& cell, const Eight& z,
                                                              const EightIndex& /*control*/) {
  Eight x;
  LoadLanes(x, cell);
  return x * z;
}

[[gnu::target("avx"), gnu::always_inline]] inline Eight Times(float cell, const Eight& z,
                                                              const EightIndex& /*control*/) {
  return cell * z;
}

[[gnu::target("avx"), gnu::always_inline]] inline Eight Times(const double& cell, const Eight& z,
                                                              const EightIndex& control) {
  // The pair in every quarter of the vector, straight from the row (a vector built from its
  // floats went through the stack), then each lane's float of it.
  using FourPairs = double __attribute__((vector_size(32)));
  const FourPairs pairs = {cell, cell, cell, cell};
  Eight x;
  std::memcpy(&x, &pairs, sizeof x);
  return __builtin_ia32_vpermilvarps256(x, control) * z;
}

// One row's two running sums.
struct RowSums {
  Eight even = {};
  Eight odd = {};
  template <class Cell>
  [[gnu::target("avx"), gnu::always_inline]] void Add(const Cell* row, std::size_t j,
                                                      const Eight& z_even, const Eight& z_odd,
                                                      const EightIndex& control) {
    even += Times(row[j], z_even, control);
    odd += Times(row[j + 1], z_odd, control);
  }
  void Total(PerPollutant<double>& out, const EightIndex& unused) const {
    const Eight total = unused != 0 ? Eight{} : even + odd;
    for (int p = 0; p < 8; ++p) out[p] = total[p];
  }
};

// Rows i to i + K - 1 of `of` (K of one, two or four) at once: each pair of columns' states is
// loaded once for all, and what waits is each sum's addition, of which four rows keep eight
// going at once. (Four rows of lanes once ran slower than two, when the compiler kept their
// sums in memory; with the loop over them unrolled, four run a year of pollutants of their own
// rates in 0.93 of the time.)
template <std::size_t K, class Cell>
[[gnu::target("avx"), gnu::always_inline]] inline void SomeRowsTimesWide(
    std::size_t i, const RowsOfProduct<Cell>& of, const EightIndex& control) {
  const std::size_t columns = of.columns;
  const Lanes* z = of.z;
  std::array<const Cell*, K> rows;
  for (std::size_t k = 0; k < K; ++k) rows[k] = of.Row(i + k);
  // Set to zero in registers: an array set at once was set in memory first, a tenth of the
  // product's time where the rows are a few dozen columns long.
  std::array<RowSums, K> sums;
#pragma GCC unroll 4
  for (std::size_t k = 0; k < K; ++k) sums[k] = RowSums{Eight{}, Eight{}};
  Eight z_even;
  Eight z_odd;
  const std::size_t body = of.Body();
  std::size_t j = 0;
  for (; j + 2 <= body; j += 2) {
    LoadLanes(z_even, z[j]);
    LoadLanes(z_odd, z[j + 1]);
#pragma GCC unroll 4
    for (std::size_t k = 0; k < K; ++k) sums[k].Add(rows[k], j, z_even, z_odd, control);
  }
  if (j < body) {
    LoadLanes(z_even, z[j]);
    for (std::size_t k = 0; k < K; ++k) sums[k].even += Times(rows[k][j], z_even, control);
  }
  if (body < columns) {
    // The last column, of lanes of its own, into the sum the rows of lanes add it to.
    LoadLanes(z_even, z[body]);
    for (std::size_t k = 0; k < K; ++k)
      (body % 2 == 0 ? sums[k].even : sums[k].odd) += Times(*of.Last(i + k), z_even, control);
  }
  EightIndex unused;
  std::memcpy(&unused, of.sets.unused.data(), sizeof unused);
  for (std::size_t k = 0; k < K; ++k) sums[k].Total(of.out[of.Index(i + k)], unused);
}

// The rows of `of` (four at a time, then two, then one) into theirs of `out`.
template <class Cell>
[[gnu::target("avx")]] void RowsTimesWide(const RowsOfProduct<Cell>& of) {
  EightIndex control;
  std::memcpy(&control, of.sets.second.data(), sizeof control);
  control &= 1;
  std::size_t i = 0;
  for (; i + 4 <= of.count; i += 4) SomeRowsTimesWide<4>(i, of, control);
  for (; i + 2 <= of.count; i += 2) SomeRowsTimesWide<2>(i, of, control);
  if (i < of.count) SomeRowsTimesWide<1>(i, of, control);
}

[[gnu::target("avx")]] void AddMultipleWide(double* y, double a, const double* x, std::size_t n) {
  AddMultipleInto(y, a, x, n);
}

// Every x86-64 processor has SSE2; the 256-bit registers only where it says so.
const bool kHasWideRegisters = __builtin_cpu_supports("avx");
template <class Cell>
const RowsProduct<Cell> kRowsProduct =
    kHasWideRegisters ? RowsTimesWide<Cell> : RowsTimesPlain<Cell>;
const AddMultipleKernel kAddMultiple = kHasWideRegisters ? AddMultipleWide : AddMultiplePlain;

#else

// Elsewhere the kernels of 128-bit vectors, the width of arm64's registers.
template <class Cell>
const RowsProduct<Cell> kRowsProduct = RowsTimesPlain<Cell>;
const AddMultipleKernel kAddMultiple = AddMultiplePlain;

#endif

}  // namespace

void RowsTimes(const Lanes* rows, std::size_t count, std::size_t columns, std::span<const Lanes> z,
               PerPollutant<double>* out) {
  const SetRows none;
  kRowsProduct<Lanes>({rows, {}, count, columns, z.data(), none, out});
}

void PickedRowsTimes(const Lanes* rows, std::span<const int> picked, std::size_t columns,
                     std::span<const Lanes> z, PerPollutant<double>* out) {
  const SetRows none;
  kRowsProduct<Lanes>({rows, picked, picked.size(), columns, z.data(), none, out});
}

namespace {

// `count` rows by set, consecutive or those `picked`, by the kernel of their cells.
void SetRowsTimes(const SetRows& rows, std::span<const int> picked, std::size_t count,
                  std::size_t columns, const Lanes* z, PerPollutant<double>* out) {
  if (rows.two == nullptr)
    kRowsProduct<float>({rows.one, picked, count, columns, z, rows, out});
  else
    kRowsProduct<double>({rows.two, picked, count, columns, z, rows, out});
}

}  // namespace

void PickedRowsTimes(const SetRows& rows, std::span<const int> picked, std::size_t columns,
                     std::span<const Lanes> z, PerPollutant<double>* out) {
  SetRowsTimes(rows, picked, picked.size(), columns, z.data(), out);
}

void RowsTimes(const SetRows& rows, std::size_t count, std::size_t columns,
               std::span<const Lanes> z, PerPollutant<double>* out) {
  SetRowsTimes(rows, {}, count, columns, z.data(), out);
}

void AddMultiple(std::span<double> y, double a, std::span<const double> x) {
  kAddMultiple(y.data(), a, x.data(), y.size());
}

}  // namespace quarn
