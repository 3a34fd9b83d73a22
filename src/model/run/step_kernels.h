#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <vector>

#include "model/records/records.h"

namespace quarn {

// The run's vector kernels, the only processor-specific code of the model. Each has a path
// in portable C++ (GCC's vector extensions, which every target lowers to its own registers)
// and, on x86-64, a wider one chosen when the processor has it. Every path works element by
// element in the same order, so that all of them give the same bits.

// The pollutants' Singles of one state, side by side.
using Lanes = PerPollutant<float>;

// Rows and states as the kernels read them: from the start of a cache line, so that no load
// of a state's eight lanes straddles two lines (the heap gives 16 bytes; a product of rows
// whose every other load straddled ran a tenth slower than one whose none did). Its members
// bear the names the standard library calls them by.
// NOLINTBEGIN(readability-identifier-naming)
template <class T>
struct CacheLineAllocator {
  using value_type = T;
  static constexpr std::align_val_t kLine{64};
  CacheLineAllocator() = default;
  template <class U>
  explicit CacheLineAllocator(const CacheLineAllocator<U>& /*other*/) {}
  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kLine)); }
  void deallocate(T* p, std::size_t /*n*/) { ::operator delete(p, kLine); }
  friend bool operator==(const CacheLineAllocator&, const CacheLineAllocator&) { return true; }
};
// NOLINTEND(readability-identifier-naming)
using LaneVector = std::vector<Lanes, CacheLineAllocator<Lanes>>;

// `count` consecutive rows (columns states wide) times the states z, for every pollutant at
// once, into out[0..count).
void RowsTimes(const Lanes* rows, std::size_t count, std::size_t columns, std::span<const Lanes> z,
               PerPollutant<double>* out);

// The rows picked of `rows` times the states z, each into out[row]: rows apart in the matrix
// go two at a time, as consecutive ones do, with the same bits as one at a time.
void PickedRowsTimes(const Lanes* rows, std::span<const int> picked, std::size_t columns,
                     std::span<const Lanes> z, PerPollutant<double>* out);

// Rows kept as one float a column for each of one or two sets of pollutants that go by the
// same rates, where the lanes would hold the same floats over and over: a quarter or an eighth
// of the bytes for the same products, and every lane gets the bits the rows of lanes would
// give it. With two sets a column's two floats lie side by side, the bits of one double (the
// first set's float first), which the kernels read in one load.
struct SetRows {
  const float* one = nullptr;   // [row][column], where there is one set
  const double* two = nullptr;  // [row][column], where there are two
  // All bits set in the lanes that take the second set's float, 0 in the others.
  std::array<int32_t, kMaxPollutants> second{};
  // All bits set in the lanes past the run's pollutants, which come out 0 as rows of lanes
  // holding zeros there give them, whatever the states hold in those lanes.
  std::array<int32_t, kMaxPollutants> unused{};
  // Where not null, the last column's cells of the rows, a row each, as lanes of their own
  // (what the pollutants' own inputs add, say); the rows' own cells of that column are not read.
  const Lanes* last = nullptr;
};
void RowsTimes(const SetRows& rows, std::size_t count, std::size_t columns,
               std::span<const Lanes> z, PerPollutant<double>* out);
void PickedRowsTimes(const SetRows& rows, std::span<const int> picked, std::size_t columns,
                     std::span<const Lanes> z, PerPollutant<double>* out);

// y += a x, element by element, as wide as the processor allows and with the same bits.
void AddMultiple(std::span<double> y, double a, std::span<const double> x);

// The rows of a system met next are brought in over this many chained steps.
inline constexpr int kPrefetchShares = 8;

// Share `share` of kPrefetchShares of the rows' bytes, into the second-level cache: a hint
// that changes nothing the run computes.
template <class Cell>
void PrefetchShare(std::span<const Cell> rows, int share) {
  const auto* bytes = reinterpret_cast<const char*>(rows.data());
  const std::size_t size = rows.size_bytes();
  const std::size_t begin = size * static_cast<std::size_t>(share) / kPrefetchShares;
  const std::size_t end = size * static_cast<std::size_t>(share + 1) / kPrefetchShares;
  constexpr std::size_t kLine = 64;
  for (std::size_t at = begin; at < end; at += kLine) __builtin_prefetch(bytes + at, 0, 2);
}

// Two pollutants' worth of doubles, and their comparisons' masks: what one register holds on
// every 64-bit processor the program builds for.
using Wide = double __attribute__((vector_size(16)));
using WideMask = int64_t __attribute__((vector_size(16)));
using TwoSingles = float __attribute__((vector_size(8)));

inline Wide LoadWide(const PerPollutant<double>& lanes, int pair) {
  Wide v;
  std::memcpy(&v, lanes.data() + 2 * pair, sizeof v);
  return v;
}

inline void StoreWide(PerPollutant<double>& lanes, int pair, const Wide& v) {
  std::memcpy(lanes.data() + 2 * pair, &v, sizeof v);
}

inline TwoSingles LoadSingles(const Lanes& lanes, int pair) {
  TwoSingles v;
  std::memcpy(&v, lanes.data() + 2 * pair, sizeof v);
  return v;
}

// (Lanes are the pollutants' Singles, as an HVAC filter's masses are.)
inline void StoreSingles(Lanes& lanes, int pair, const TwoSingles& v) {
  std::memcpy(lanes.data() + 2 * pair, &v, sizeof v);
}

inline Wide LoadWide(const Lanes& lanes, int pair) {
  return __builtin_convertvector(LoadSingles(lanes, pair), Wide);
}

// The two lanes of a comparison's mask as bits 0 and 1 (a true lane has every bit set).
inline int Lanes2(const WideMask& mask) {
#if defined(__x86_64__)
  Wide v;
  std::memcpy(&v, &mask, sizeof v);
  return __builtin_ia32_movmskpd(v);
#else
  return static_cast<int>((mask[0] & 1) | (mask[1] & 2));
#endif
}

// |x| bit for bit as std::fabs gives it: the sign bit cleared.
inline Wide Magnitude(const Wide& x) {
  WideMask bits;
  std::memcpy(&bits, &x, sizeof bits);
  bits &= std::numeric_limits<int64_t>::max();
  Wide v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace quarn
