#include "model/run/step_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <span>

#include "model/run/cache_rows.h"

namespace quarn {

using cache_rows::SharedFrom;
namespace {

// Step lengths that differ by less than this (h) are one: the times a step cut short starts
// and ends at differ from those of its namesakes by their rounding.
constexpr double kSameLength = 1e-9;

}  // namespace

bool SameStep(double a, double b) {
  return std::fabs(a - b) <= kSameLength;
}

namespace {

// A hash of a rate matrix's entries that are not zero, by their places and bits, and their
// count; with `places` and `rates`, the entries themselves. They are all that the working-out
// of the step reads of the matrix (a rate of either zero is read as none).
uint64_t RatesKey(const SquareMatrix& m, std::size_t& nonzero, std::vector<int>* places = nullptr,
                  std::vector<double>* rates = nullptr) {
  const std::span<const double> values = m.Values();
  uint64_t hash = 14695981039346656037ULL;
  nonzero = 0;
  for (std::size_t at = 0; at < values.size(); ++at) {
    if (values[at] == 0) continue;
    ++nonzero;
    hash = (hash ^ at) * 1099511628211ULL;
    hash = (hash ^ std::bit_cast<uint64_t>(values[at])) * 1099511628211ULL;
    if (places != nullptr) places->push_back(static_cast<int>(at));
    if (rates != nullptr) rates->push_back(values[at]);
  }
  return hash;
}

// The step matrices among `kept` for the step dt, or null.
const StepRows* KeptRows(const std::deque<StepRows>& kept, double dt) {
  for (const StepRows& rows : kept)
    if (SameStep(rows.step, dt)) return &rows;
  return nullptr;
}

}  // namespace

namespace {

// Compared as bits, on purpose: a zero of the other sign or a NaN is a change. The key has no
// padding (floats, then 64-bit words).
bool Matches(const StepCache::System& system, const SystemKey& key) {
  // The layers and showers first: the systems a run meets most often differ in those alone,
  // at the key's end, past a kilobyte and a half of flows that are the same.
  return system.key.layers_on == key.layers_on && system.key.showers_on == key.showers_on &&
         // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
         std::memcmp(&system.key, &key, sizeof key) == 0;
}

}  // namespace

std::shared_ptr<StepCache::System> StepCache::Find(const BuildingRecord& building,
                                                   const StateLayout& layout, const SystemKey& key,
                                                   int pollutants,
                                                   const PerPollutant<float>& conc_per_mass) {
  ++clock_;
  if (std::shared_ptr<System> kept = Kept(key)) return kept;
  std::shared_ptr<System> previous = last_ < systems_.size() ? systems_[last_] : nullptr;
  // `previous`, held while the new system is made from it: making room may drop it.
  const std::shared_ptr<const System> like = previous;
  if (systems_.size() >= capacity_) {
    const auto oldest =
        std::min_element(systems_.begin(), systems_.end(),
                         [](const auto& a, const auto& b) { return a->last_used < b->last_used; });
    systems_.erase(oldest);
    // The order the kept systems were met in is gone with the one made room for.
    for (const std::shared_ptr<System>& kept : systems_) kept->successor.reset();
    previous.reset();
  }
  last_ = systems_.size();
  const std::shared_ptr<System>& made = systems_.emplace_back(std::make_shared<System>());
  if (previous != nullptr) previous->successor = made;
  made->key = key;
  made->last_used = clock_;
  TakeRates(*made, like.get(), {building, layout, pollutants, conc_per_mass});
  return made;
}

std::shared_ptr<StepCache::System> StepCache::Kept(const SystemKey& key) {
  if (last_ < systems_.size() && Matches(*systems_[last_], key)) {
    systems_[last_]->last_used = clock_;
    return systems_[last_];
  }
  const std::shared_ptr<System> previous = last_ < systems_.size() ? systems_[last_] : nullptr;
  // Systems that alternate (a layer turned to and fro, flows that switch back and forth) are
  // each the other's successor.
  if (const std::shared_ptr<System> next =
          previous != nullptr ? previous->successor.lock() : nullptr;
      next != nullptr && Matches(*next, key)) {
    for (std::size_t i = 0; i < systems_.size(); ++i) {
      if (systems_[i] != next) continue;
      systems_[i]->last_used = clock_;
      last_ = i;
      return systems_[i];
    }
  }
  for (std::size_t i = 0; i < systems_.size(); ++i) {
    if (Matches(*systems_[i], key)) {
      systems_[i]->last_used = clock_;
      last_ = i;
      if (previous != nullptr) previous->successor = systems_[i];
      return systems_[i];
    }
  }
  return nullptr;
}

// A pollutant's rates read the flows, the showers and its own layers alone, and a long run
// turns its layers one pollutant at a time or many back and forth: a pollutant's rates are
// mostly those of a kept system whose layers of that pollutant stand as here. They are taken
// from it, with which of its pollutants are alike, instead of being assembled again.
void StepCache::TakeRates(System& system, const System* like, const RatesOf& of) {
  const SystemKey& key = system.key;
  const int pollutants = of.pollutants;
  std::array<const System*, kMaxPollutants> from{};
  const auto look_in = [&](const System& kept) {
    if (&kept == &system || kept.key.showers_on != key.showers_on ||
        std::memcmp(&kept.key, &key, offsetof(SystemKey, layers_on)) != 0)
      return;
    for (int p = 0; p < pollutants; ++p)
      if (from[p] == nullptr && kept.key.layers_on[p] == key.layers_on[p]) from[p] = &kept;
  };
  if (like != nullptr) look_in(*like);
  for (const std::shared_ptr<System>& kept : systems_) look_in(*kept);
  for (int p = 0; p < pollutants; ++p) {
    // The kept system's own first pollutant with these rates, where they are taken.
    const int taken = from[p] != nullptr ? from[p]->same_as[p] : -1;
    if (taken < 0)
      system.rates[p] = std::make_shared<const SquareMatrix>(
          AssembleRates(of.building, of.layout, key, p, of.conc_per_mass[p]));
    const SquareMatrix& rates = taken < 0 ? *system.rates[p] : *from[p]->rates[taken];
    // (RatesKey counts the entries of rates assembled here.)
    std::size_t nonzero = taken < 0 ? 0 : from[p]->rates_nonzero[taken];
    const uint64_t hash = taken < 0 ? RatesKey(rates, nonzero) : from[p]->rates_hash[taken];
    // Pollutants that sinks, layers and filters treat alike share one working-out. Equal rates
    // have the same key, so that a key tells most rates apart without comparing them.
    const auto alike = [&](int q) {
      if (from[q] != nullptr && from[q] == from[p]) return from[q]->same_as[q] == taken;
      return system.rates_hash[q] == hash && system.rates_nonzero[q] == nonzero &&
             *system.rates[q] == rates;
    };
    int same = 0;
    while (same < p && !(system.same_as[same] == same && alike(same))) ++same;
    system.same_as[p] = same;
    if (same < p) {
      system.rates[p].reset();
      continue;
    }
    if (taken >= 0) system.rates[p] = from[p]->rates[taken];
    system.rates_hash[p] = hash;
    system.rates_nonzero[p] = nonzero;
  }
}

const StepMatrices& StepCache::Matrices(const System& system, int p, double dt) {
  Worked& worked = worked_[static_cast<std::size_t>(p)];
  if (worked.system.lock().get() != &system || !SameStep(worked.step, dt)) {
    worked.matrices = ComputeStepMatrices(*system.rates[p], dt);
    worked.system = system.weak_from_this();
    worked.step = dt;
  }
  return worked.matrices;
}

const StepRows* StepCache::SuccessorRows(const System& system, double dt) const {
  const std::shared_ptr<const System> next = system.successor.lock();
  return next != nullptr ? KeptRows(next->steps, dt) : nullptr;
}

bool StepCache::KnowsCut(double dt) const {
  const auto same = [dt](double length) { return SameStep(length, dt); };
  return std::any_of(cut_lengths_.begin(), cut_lengths_.end(), same);
}

const StepRows* StepCache::CutRows(System& system, const StateLayout& layout, int pollutants,
                                   double dt) {
  if (KnowsCut(dt)) return &Rows(system, layout, pollutants, dt);
  // A step cut at an event of its own has a length of its own; a schedule's lengths come back
  // within a few dozen steps.
  constexpr std::size_t kCutLengthsKept = 64;
  if (cut_lengths_.size() >= kCutLengthsKept) cut_lengths_.erase(cut_lengths_.begin());
  cut_lengths_.push_back(dt);
  return nullptr;
}

const StepRows& StepCache::Rows(System& system, const StateLayout& layout, int pollutants,
                                double dt) {
  if (const StepRows* kept = KeptRows(system.steps, dt)) return *kept;
  // A system is stepped with few lengths: the typed step, the grown ones, and those that a
  // repeating schedule cuts.
  constexpr std::size_t kStepLengthsKept = 8;
  if (system.steps.size() >= kStepLengthsKept) system.steps.pop_front();
  StepRows& rows = system.steps.emplace_back();
  const int size = layout.Size();
  const int coupled = layout.Coupled();
  const auto cells = static_cast<std::size_t>(size);
  rows.step = dt;
  rows.columns = size;
  rows.mode_decay.assign(layout.modes.size(), PerPollutant<double>{});
  rows.mode_integral.assign(layout.modes.size(), PerPollutant<double>{});
  // Pollutants sharing rates take the rows of the first of them. (Each pollutant's rows are
  // found once all are kept: finding one may move the others.)
  const std::array<int, kMaxPollutants> from = SharedFrom(system, pollutants);
  for (int p = 0; p < pollutants; ++p)
    if (from[p] == p) RowsOfPollutant(system, layout, p, dt);
  std::array<const PollutantRows*, kMaxPollutants> own{};
  for (int p = 0; p < pollutants; ++p) {
    own[p] = from[p] == p ? &RowsOfPollutant(system, layout, p, dt) : own[from[p]];
    for (std::size_t m = 0; m < layout.modes.size(); ++m) {
      rows.mode_decay[m][p] = own[p]->mode_decay[m];
      rows.mode_integral[m][p] = own[p]->mode_integral[m];
    }
  }
  const auto ends_count = static_cast<std::size_t>(coupled) * cells;
  const auto integrals_count = static_cast<std::size_t>(layout.rooms) * cells;
  int other = 0;
  rows.ends = SetsOf(cells, from, pollutants, other);
  rows.integrals = rows.ends;
  // A row is still where it is zero in every pollutant's own rows (lanes past the run's
  // pollutants are zero).
  rows.still.assign(static_cast<std::size_t>(coupled), 1);
  for (int p = 0; p < pollutants; ++p) {
    if (from[p] != p) continue;
    for (std::size_t i = 0; i < static_cast<std::size_t>(coupled); ++i) {
      const auto row = std::span(own[p]->ends).subspan(i * cells, cells);
      if (std::any_of(row.begin(), row.end(), [](float x) { return x != 0; })) rows.still[i] = 0;
    }
  }
  if (rows.ends.sets != 0 && pollutants > 0) {
    const PollutantRows& first = *own[0];
    const PollutantRows& second = *own[other];
    LaySets(
        rows.ends, ends_count, [&](std::size_t at) { return first.ends[at]; },
        [&](std::size_t at) { return second.ends[at]; });
    LaySets(
        rows.integrals, integrals_count, [&](std::size_t at) { return first.integrals[at]; },
        [&](std::size_t at) { return second.integrals[at]; });
    return rows;
  }
  // Pollutants of three sets or more (or none): rows of lanes, those past the run's
  // pollutants zero.
  // A cell's lanes are laid together, each from the rows its pollutant shares: a lane at a
  // time would write every cell eight times over.
  const auto lay = [&](std::size_t count, std::vector<float> PollutantRows::*of) {
    LaneVector lanes(count);
    for (std::size_t at = 0; at < count; ++at)
      for (int p = 0; p < pollutants; ++p) lanes[at][p] = (own[p]->*of)[at];
    return lanes;
  };
  LaneVector ends = lay(ends_count, &PollutantRows::ends);
  LaneVector integrals = lay(integrals_count, &PollutantRows::integrals);
  rows.ends = KeepRows(std::move(ends), cells, from, pollutants);
  rows.integrals = KeepRows(std::move(integrals), cells, from, pollutants);
  return rows;
}

const StepCache::PollutantRows& StepCache::RowsOfPollutant(const System& system,
                                                           const StateLayout& layout, int p,
                                                           double dt) {
  const uint64_t hash = system.rates_hash[p];
  const std::span<const double> values = system.rates[p]->Values();
  const auto same_rates = [&](const PollutantRows& kept) {
    if (kept.rates.size() != system.rates_nonzero[p]) return false;
    for (std::size_t e = 0; e < kept.rates.size(); ++e)
      if (std::bit_cast<uint64_t>(values[static_cast<std::size_t>(kept.places[e])]) !=
          std::bit_cast<uint64_t>(kept.rates[e]))
        return false;
    return true;
  };
  ++clock_;
  for (PollutantRows& kept : pollutant_rows_)
    if (kept.hash == hash && SameStep(kept.step, dt) && same_rates(kept)) {
      kept.last_used = clock_;
      return kept;
    }
  if (pollutant_rows_.size() >= kPollutantRowsPerSystem * capacity_) {
    const auto oldest = std::min_element(
        pollutant_rows_.begin(), pollutant_rows_.end(),
        [](const PollutantRows& a, const PollutantRows& b) { return a.last_used < b.last_used; });
    pollutant_rows_.erase(oldest);
  }
  PollutantRows& made = pollutant_rows_.emplace_back();
  std::size_t nonzero = 0;
  made.hash = RatesKey(*system.rates[p], nonzero, &made.places, &made.rates);
  made.step = dt;
  made.last_used = clock_;
  const StepMatrices& matrices = Matrices(system, p, dt);
  const int size = layout.Size();
  const int coupled = layout.Coupled();
  made.ends.resize(static_cast<std::size_t>(coupled) * static_cast<std::size_t>(size));
  made.integrals.resize(static_cast<std::size_t>(layout.rooms) * static_cast<std::size_t>(size));
  for (int i = 0; i < coupled; ++i)
    for (int j = 0; j < size; ++j) {
      const std::size_t at = static_cast<std::size_t>(i) * static_cast<std::size_t>(size) +
                             static_cast<std::size_t>(j);
      // The ends are kept as the change over the step (Phi less the identity): a step
      // changes the states little, and rounding the change to a Single costs far less of
      // each state, and of the mass the rooms and sinks share, than rounding Phi would.
      made.ends[at] = static_cast<float>(matrices.phi(i, j) - (i == j ? 1.0 : 0.0));
      if (i < layout.rooms) made.integrals[at] = static_cast<float>(matrices.integral(i, j));
    }
  for (std::size_t m = 0; m < layout.modes.size(); ++m) {
    const int at = layout.ModeIndex(static_cast<int>(m));
    made.mode_decay.push_back(matrices.phi(at, at));
    made.mode_integral.push_back(matrices.integral(at, at));
  }
  return made;
}

}  // namespace quarn
