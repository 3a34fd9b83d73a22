#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "model/records/records.h"
#include "model/run/step_kernels.h"

namespace quarn {

// Rows as the run keeps them for its products: as SetRows keep them where the pollutants fall
// in one or two sets that go by the same rates and every cell's lanes follow those sets but
// maybe the last column's, as in a building whose pollutants differ only in their outdoor air
// (a step reads a quarter or an eighth of the bytes, which keeps the rows it goes by in the
// cache, for the same bits); as rows of lanes otherwise.
struct ProductRows {
  LaneVector lanes;  // where `sets` is 0
  int sets = 0;
  std::array<int32_t, kMaxPollutants> second{};
  std::array<int32_t, kMaxPollutants> unused{};
  std::vector<float> one;
  std::vector<double> two;
  // The last column's cells, a row each, where they have lanes of their own (SetRows::last).
  LaneVector last;
  std::size_t columns = 0;
  // The rows by set from the cell `at` on (the first of a row).
  SetRows At(std::size_t at) const {
    return {sets == 1 ? one.data() + at : nullptr, sets == 2 ? two.data() + at : nullptr, second,
            unused, last.empty() ? nullptr : last.data() + at / columns};
  }
};
// `rows`, each `columns` wide, kept by the sets of `from` (lane p takes the rows of pollutant
// from[p]) where every cell follows them, as they are otherwise.
ProductRows KeepRows(LaneVector rows, std::size_t columns,
                     const std::array<int, kMaxPollutants>& from, int pollutants);
// Pollutant p's number in cell `at` of `rows`.
float CellOf(const ProductRows& rows, std::size_t at, int p);

// Share `share` of kPrefetchShares of the rows a step reads (PrefetchShare).
void PrefetchShare(const ProductRows& rows, int share);

// The rows from the cell `at` of `rows` on times z (RowsTimes), into each of out; and the rows
// picked.
void RowsTimes(const ProductRows& rows, std::size_t at, std::size_t columns,
               std::span<const Lanes> z, std::span<PerPollutant<double>> out);
void PickedRowsTimes(const ProductRows& rows, std::span<const int> picked, std::size_t columns,
                     std::span<const Lanes> z, PerPollutant<double>* out);

// The step matrices of the pollutants side by side, as single floats: [row][column][pollutant].
// Rows: the coupled states (the change of each over the step, Phi less the identity), then
// the rooms again (their integrals over the step). Columns: every state of the layout. The decaying
// inputs need only their own diagonal, kept apart.

// Gives each lane of `rows` the lane from[p] holds (its own where from[p] is p).
void ShareLanes(LaneVector& rows, const std::array<int, kMaxPollutants>& from);

// The sets of `from` as rows by set hold them, less their rows: the pollutants fall in one set
// (all take the first's rows), two (the first's and those of `other`) or more (`sets` 0).
ProductRows SetsOf(std::size_t columns, const std::array<int, kMaxPollutants>& from, int pollutants,
                   int& other);

// The rows of out's sets, `count` cells: the first set's number of each by first(at), the
// other's by second(at).
template <class First, class Second>
void LaySets(ProductRows& out, std::size_t count, const First& first, const Second& second) {
  if (out.sets == 1) {
    out.one.reserve(count);
    for (std::size_t at = 0; at < count; ++at) out.one.push_back(first(at));
  } else {
    out.two.resize(count);
    for (std::size_t at = 0; at < count; ++at) {
      const std::array<float, 2> pair{first(at), second(at)};
      std::memcpy(&out.two[at], pair.data(), sizeof(double));
    }
  }
}

}  // namespace quarn
