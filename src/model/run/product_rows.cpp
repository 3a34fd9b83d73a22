#include "model/run/product_rows.h"

#include <bit>

namespace quarn {

// Gives each lane of `rows` the lane from[p] holds (its own where from[p] is p).
void ShareLanes(LaneVector& rows, const std::array<int, kMaxPollutants>& from) {
  for (Lanes& lanes : rows) {
    const Lanes own = lanes;
    for (int p = 0; p < kMaxPollutants; ++p) lanes[p] = own[from[p]];
  }
}

// For each lane, the pollutant whose rows it takes: the first with the same rates in `system`

// The sets of `from` as rows by set hold them, less their rows: the pollutants fall in one set
// (all take the first's rows), two (the first's and those of `other`) or more (`sets` 0).
ProductRows SetsOf(std::size_t columns, const std::array<int, kMaxPollutants>& from, int pollutants,
                   int& other) {
  ProductRows out;
  out.columns = columns;
  for (int p = pollutants; p < kMaxPollutants; ++p) out.unused[static_cast<std::size_t>(p)] = -1;
  other = 0;
  for (int p = 0; p < pollutants; ++p) {
    if (from[p] == 0) continue;
    if (other != 0 && from[p] != other) return out;
    other = from[p];
    out.second[static_cast<std::size_t>(p)] = -1;
  }
  out.sets = other == 0 ? 1 : 2;
  return out;
}

// The rows of out's sets, `count` cells: the first set's number of each by first(at), the

ProductRows KeepRows(LaneVector rows, std::size_t columns,
                     const std::array<int, kMaxPollutants>& from, int pollutants) {
  int other = 0;
  ProductRows out = SetsOf(columns, from, pollutants, other);
  const auto follows = [&](const Lanes& cell) {
    for (int p = 0; p < pollutants; ++p) {
      const float own = cell[out.second[static_cast<std::size_t>(p)] != 0 ? other : 0];
      if (std::bit_cast<uint32_t>(cell[p]) != std::bit_cast<uint32_t>(own)) return false;
    }
    return true;
  };
  bool own_last = false;
  for (std::size_t at = 0; out.sets != 0 && at < rows.size(); ++at) {
    if (follows(rows[at])) continue;
    if (at % columns == columns - 1)
      own_last = true;  // a last column of lanes of its own
    else
      out.sets = 0;
  }
  if (out.sets == 0) {
    out.lanes = std::move(rows);
    return out;
  }
  LaySets(
      out, rows.size(), [&](std::size_t at) { return rows[at][0]; },
      [&](std::size_t at) { return rows[at][static_cast<std::size_t>(other)]; });
  if (own_last)
    for (std::size_t at = columns - 1; at < rows.size(); at += columns)
      out.last.push_back(rows[at]);
  return out;
}

float CellOf(const ProductRows& rows, std::size_t at, int p) {
  if (rows.sets == 0) return rows.lanes[at][static_cast<std::size_t>(p)];
  if (rows.sets == 1) return rows.one[at];
  std::array<float, 2> pair{};
  std::memcpy(pair.data(), &rows.two[at], sizeof(double));
  return pair[rows.second[static_cast<std::size_t>(p)] != 0 ? 1 : 0];
}

void PrefetchShare(const ProductRows& rows, int share) {
  PrefetchShare(std::span<const Lanes>(rows.lanes), share);
  PrefetchShare(std::span<const float>(rows.one), share);
  PrefetchShare(std::span<const double>(rows.two), share);
}

void RowsTimes(const ProductRows& rows, std::size_t at, std::size_t columns,
               std::span<const Lanes> z, std::span<PerPollutant<double>> out) {
  if (rows.sets == 0)
    RowsTimes(rows.lanes.data() + at, out.size(), columns, z, out.data());
  else
    RowsTimes(rows.At(at), out.size(), columns, z, out.data());
}

void PickedRowsTimes(const ProductRows& rows, std::span<const int> picked, std::size_t columns,
                     std::span<const Lanes> z, PerPollutant<double>* out) {
  if (rows.sets == 0)
    PickedRowsTimes(rows.lanes.data(), picked, columns, z, out);
  else
    PickedRowsTimes(rows.At(0), picked, columns, z, out);
}

}  // namespace quarn
