#include "model/run/step_system.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numeric>
#include <span>

#include "model/run/room_lookup.h"
#include "model/sources/emission_models.h"

namespace quarn {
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

// Gives each lane of `rows` the lane from[p] holds (its own where from[p] is p).
void ShareLanes(LaneVector& rows, const std::array<int, kMaxPollutants>& from) {
  for (Lanes& lanes : rows) {
    const Lanes own = lanes;
    for (int p = 0; p < kMaxPollutants; ++p) lanes[p] = own[from[p]];
  }
}

// For each lane, the pollutant whose rows it takes: the first with the same rates in `system`
// (itself past the run's pollutants, whose lanes hold zeros).
std::array<int, kMaxPollutants> SharedFrom(const StepCache::System& system, int pollutants) {
  std::array<int, kMaxPollutants> from{};
  for (int p = 0; p < kMaxPollutants; ++p) from[p] = p < pollutants ? system.same_as[p] : p;
  return from;
}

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

}  // namespace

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

namespace {

// The step matrices among `kept` for the step dt, or null.
const StepRows* KeptRows(const std::deque<StepRows>& kept, double dt) {
  for (const StepRows& rows : kept)
    if (SameStep(rows.step, dt)) return &rows;
  return nullptr;
}

bool NeedsCubic(const ScenarioRecord& s, const SourceRecord& source) {
  if (IsCubicFitModel(ModelOf(source))) return true;
  if (ModelOf(source) != EmissionModel::Polyfit) return false;
  for (int p = 0; p < PollutantCount(s); ++p)
    for (int power = 1; power <= 3; ++power)
      if (PolyfitCoefficient(source, power, p) != 0) return true;
  return false;
}

bool TermInUse(const ScenarioRecord& s, const SourceRecord& source, int term) {
  for (int p = 0; p < PollutantCount(s); ++p)
    if (R0kRate(source, term, p) != 0) return true;
  return false;
}

bool Bit(const std::array<uint64_t, 2>& words, int i) {
  return ((words[static_cast<std::size_t>(i / 64)] >> (i % 64)) & 1U) != 0;
}

// The concentration rate a source's own unit per hour gives: through its unit factor into
// the scenario's mass unit, then per m³.
double SourceFactor(const SourceRecord& source, float conc_per_mass) {
  return static_cast<double>(source.Size) * source.UnitFactor * conc_per_mass;
}

// What the rate matrix of one pollutant is assembled from.
struct RatesOf {
  const BuildingRecord& building;
  const StateLayout& layout;
  const SystemKey& key;
  int p;
  float conc_per_mass;
};

void AddLayer(SquareMatrix& m, const RatesOf& of, int i) {
  const auto& [building, layout, key, p, conc_per_mass] = of;
  const StateLayout::LayerState& at = layout.layers[static_cast<std::size_t>(i)];
  const SourceRecord& source = building.Scenario.Sources[at.room][at.slot];
  const double c0 = SaturationC0(source, p);
  const double k = at.layer == 1 ? MassTransferK1(source, p) : MassTransferK2(source, p);
  const double m0 = at.layer == 1 ? MassTransferM01(source, p) : MassTransferM02(source, p);
  if (m0 == 0) return;  // a layer without a reference mass has no equilibrium
  // The layer moves towards its equilibrium with the air: dm/dt = k (C - C0 m / M0) per
  // unit area, and the air gains what the layer loses over the source's area.
  const double decay = k * c0 / m0;
  const double factor = SourceFactor(source, conc_per_mass);
  const int l = layout.LayerIndex(i);
  m(l, l) = -decay;
  if (at.room >= 1) {
    const int r = at.room - 1;
    const double volume = building.RoomList[at.room].Volume;
    m(l, r) = k;
    m(r, r) -= factor * k / volume;
    m(r, l) += factor * decay / volume;
    return;
  }
  // In the HVAC system the layer sees no room air and reaches the rooms through the supply.
  for (int q = 1; q <= layout.rooms; ++q)
    m(q - 1, l) += SupplyShare(building, key, q) * factor * decay;
}

void AddShowers(SquareMatrix& m, const RatesOf& of) {
  const auto& [building, layout, key, p, conc_per_mass] = of;
  const ScenarioRecord& s = building.Scenario;
  for (int r = 1; r <= layout.rooms; ++r) {
    for (int k = 1; k <= SourceSlotCount(s, r); ++k) {
      const SourceRecord& source = s.Sources[r][k];
      if (ModelOf(source) != EmissionModel::Shower || ((key.showers_on >> (r * 4 + k)) & 1U) == 0)
        continue;
      // The water gives (Cw - C / H) (1 - e^(-KOL / S)) S: the air's own part is a loss.
      const double transfer = ShowerTransfer(source, p);
      if (transfer == 0) continue;
      m(r - 1, r - 1) -= transfer * source.UnitFactor * conc_per_mass /
                         building.RoomList[r].Volume / ShowerHenry(source, p);
    }
  }
}

}  // namespace

double CleanerRate(const ScenarioRecord& s, int r) {
  return s.AirCleanerEff[r] > 0
             ? static_cast<double>(s.AirCleanerFlow[r]) * s.AirCleanerEff[r] / 100.0
             : 0.0;
}

StateLayout MakeStateLayout(const BuildingRecord& building) {
  const ScenarioRecord& s = building.Scenario;
  StateLayout layout;
  layout.rooms = RoomCount(building);
  for (int r = 1; r <= layout.rooms; ++r)
    for (int k = 1; k <= SinkSlotCount(s, r); ++k)
      if (s.Sinks[r][k].Area != 0) layout.sinks.push_back({r, k});
  for (int r = 0; r <= layout.rooms; ++r) {
    for (int k = 1; k <= SourceSlotCount(s, r); ++k) {
      const SourceRecord& source = s.Sources[r][k];
      if (CycleCount(source) == 0) continue;  // never on
      if (ModelOf(source) == EmissionModel::MassTransfer) {
        layout.layers.push_back({r, k, 1});
        layout.layers.push_back({r, k, 2});
      } else if (ModelOf(source) == EmissionModel::R0k) {
        for (int term = 0; term < 3; ++term)
          if (TermInUse(s, source, term)) layout.modes.push_back({r, k, term});
      }
      if (NeedsCubic(s, source)) {
        layout.degree = 3;
        if (r >= 1)
          layout.cubic[static_cast<std::size_t>(r)] = true;
        else
          layout.cubic.fill(true);
      }
    }
  }
  return layout;
}

SystemKey MakeSystemKey(const PerRoom<float>& loss, const WorkingFlows& flows,
                        const HVACMixing& mixing) {
  SystemKey key;
  key.loss = loss;
  key.supply = flows.base_hvac_supply;
  key.between = flows.total_between_rooms;
  key.weight = mixing.weight;
  key.per_emission = mixing.per_emission;
  return key;
}

bool SameSystemFlows(const SystemKey& key, const PerRoom<float>& loss, const WorkingFlows& flows,
                     const HVACMixing& mixing) {
  const auto same = [](const auto& a, const auto& b) {
    static_assert(sizeof a == sizeof b);
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    return std::memcmp(&a, &b, sizeof a) == 0;
  };
  return same(loss, key.loss) && same(flows.base_hvac_supply, key.supply) &&
         same(flows.total_between_rooms, key.between) && same(mixing.weight, key.weight) &&
         same(mixing.per_emission, key.per_emission);
}

float SupplyShare(const BuildingRecord& building, const SystemKey& key, int room) {
  return key.supply[room] * key.per_emission / building.RoomList[room].Volume;
}

StateWeights WeightsOfStates(const ScenarioRecord& s, const StateLayout& layout) {
  StateWeights w;
  for (const auto [room, slot] : layout.sinks) w.sinks.push_back(s.Sinks[room][slot].Area);
  for (const StateLayout::LayerState& at : layout.layers) {
    const SourceRecord& source = s.Sources[at.room][at.slot];
    w.layers.push_back(static_cast<double>(source.Size) * source.UnitFactor);
  }
  return w;
}

SquareMatrix AssembleRates(const BuildingRecord& building, const StateLayout& layout,
                           const SystemKey& key, int p, float conc_per_mass) {
  const ScenarioRecord& s = building.Scenario;
  const int n = layout.rooms;
  SquareMatrix m(layout.Size());
  for (int i = 1; i <= n; ++i) {
    const double volume = building.RoomList[i].Volume;
    for (int j = 1; j <= n; ++j) {
      double rate = key.supply[i] * static_cast<double>(key.weight[j][p]);
      // Air comes through from a connected room only while it flows towards room i.
      const float flow = key.between[j][i];
      if (RoomsConnected(building, i, j) && flow > 0) rate += flow;
      rate /= volume;
      if (j == i) rate -= static_cast<double>(key.loss[i]) + CleanerRate(s, i);
      m(i - 1, j - 1) = rate;
    }
  }
  for (std::size_t i = 0; i < layout.sinks.size(); ++i) {
    const auto [room, slot] = layout.sinks[i];
    const SinkRecord& sink = s.Sinks[room][slot];
    // Adsorption takes ka C per unit area, never a negative amount; the sink gives back
    // kd M.
    const double uptake = std::max(0.0F, sink.ka[p]);
    const double area_per_volume = static_cast<double>(sink.Area) / building.RoomList[room].Volume;
    const int at = layout.SinkIndex(static_cast<int>(i));
    m(room - 1, room - 1) -= uptake * area_per_volume;
    m(room - 1, at) = sink.kd[p] * area_per_volume;
    m(at, room - 1) = uptake;
    m(at, at) = -static_cast<double>(sink.kd[p]);
  }
  for (int i = 0; i < static_cast<int>(layout.layers.size()); ++i)
    if (Bit(key.layers_on[p], i)) AddLayer(m, {building, layout, key, p, conc_per_mass}, i);
  AddShowers(m, {building, layout, key, p, conc_per_mass});
  for (int r = 1; r <= n; ++r) {
    m(r - 1, layout.InputIndex(0, r)) = 1;
    for (int power = 0; power < layout.degree; ++power)
      m(layout.InputIndex(power, r), layout.InputIndex(power + 1, r)) = 1;
  }
  for (int i = 0; i < static_cast<int>(layout.modes.size()); ++i) {
    const auto [room, slot, term] = layout.modes[static_cast<std::size_t>(i)];
    const int at = layout.ModeIndex(i);
    m(at, at) = -static_cast<double>(R0kDecay(s.Sources[room][slot], term, p));
    if (room >= 1) {
      m(room - 1, at) = 1;
    } else {
      for (int q = 1; q <= n; ++q) m(q - 1, at) = SupplyShare(building, key, q);
    }
  }
  return m;
}

std::shared_ptr<StepCache::System> StepCache::Find(const BuildingRecord& building,
                                                   const StateLayout& layout, const SystemKey& key,
                                                   int pollutants,
                                                   const PerPollutant<float>& conc_per_mass) {
  ++clock_;
  // Compared as bits, on purpose: a zero of the other sign or a NaN is a change. The key has
  // no padding (floats, then 64-bit words).
  const auto matches = [&key](const System& system) {
    // The layers and showers first: the systems a run meets most often differ in those alone,
    // at the key's end, past a kilobyte and a half of flows that are the same.
    return system.key.layers_on == key.layers_on && system.key.showers_on == key.showers_on &&
           // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
           std::memcmp(&system.key, &key, sizeof key) == 0;
  };
  if (last_ < systems_.size() && matches(*systems_[last_])) {
    systems_[last_]->last_used = clock_;
    return systems_[last_];
  }
  System* previous = last_ < systems_.size() ? systems_[last_].get() : nullptr;
  // Systems that alternate (a layer turned to and fro, flows that switch back and forth) are
  // each the other's successor.
  if (previous != nullptr && previous->successor != nullptr && matches(*previous->successor)) {
    for (std::size_t i = 0; i < systems_.size(); ++i) {
      if (systems_[i].get() != previous->successor) continue;
      systems_[i]->last_used = clock_;
      last_ = i;
      return systems_[i];
    }
  }
  for (std::size_t i = 0; i < systems_.size(); ++i) {
    if (matches(*systems_[i])) {
      systems_[i]->last_used = clock_;
      last_ = i;
      if (previous != nullptr) previous->successor = systems_[i].get();
      return systems_[i];
    }
  }
  // `previous`, held while the new system is made from it: making room may drop it.
  const std::shared_ptr<const System> like =
      previous != nullptr ? systems_[last_] : std::shared_ptr<const System>();
  if (systems_.size() >= capacity_) {
    const auto oldest =
        std::min_element(systems_.begin(), systems_.end(),
                         [](const auto& a, const auto& b) { return a->last_used < b->last_used; });
    systems_.erase(oldest);
    // No kept system may name the one made room for, and the order they were met in is gone.
    for (const std::shared_ptr<System>& kept : systems_) kept->successor = nullptr;
    previous = nullptr;
  }
  last_ = systems_.size();
  const std::shared_ptr<System>& made = systems_.emplace_back(std::make_shared<System>());
  if (previous != nullptr) previous->successor = made.get();
  System& system = *made;
  system.key = key;
  system.last_used = clock_;
  // A pollutant's rates read the flows, the showers and its own layers alone, and a long run
  // turns its layers one pollutant at a time or many back and forth: a pollutant's rates are
  // mostly those of a kept system whose layers of that pollutant stand as here. They are
  // taken from it, with which of its pollutants are alike, instead of being assembled again.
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
          AssembleRates(building, layout, key, p, conc_per_mass[p]));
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
  return made;
}

const StepMatrices& StepCache::Matrices(const System& system, int p, double dt) {
  Worked& worked = worked_[static_cast<std::size_t>(p)];
  if (worked.system != &system || !SameStep(worked.step, dt) || worked.made != system.last_used) {
    worked.matrices = ComputeStepMatrices(*system.rates[p], dt);
    worked.system = &system;
    worked.step = dt;
    worked.made = system.last_used;
  }
  return worked.matrices;
}

const StepRows* StepCache::SuccessorRows(const System& system, double dt) const {
  if (system.successor == nullptr) return nullptr;
  return KeptRows(system.successor->steps, dt);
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

namespace {

// v times m, for a row vector v.
std::vector<double> RowTimesMatrix(std::span<const double> v, const SquareMatrix& m) {
  std::vector<double> out(v.size(), 0.0);
  for (std::size_t k = 0; k < v.size(); ++k)
    if (v[k] != 0) AddMultiple(out, v[k], m.Row(static_cast<int>(k)));
  return out;
}

// The weights of the block rows' sums (WeightsOfStates), at the sinks' and layers' states of
// `columns`.
StateWeights WeightsOf(const ScenarioRecord& s, const StateLayout& layout, std::size_t columns) {
  const StateWeights of_states = WeightsOfStates(s, layout);
  StateWeights w{std::vector<double>(columns, 0.0), std::vector<double>(columns, 0.0)};
  for (std::size_t i = 0; i < layout.sinks.size(); ++i)
    w.sinks[static_cast<std::size_t>(layout.SinkIndex(static_cast<int>(i)))] = of_states.sinks[i];
  for (std::size_t i = 0; i < layout.layers.size(); ++i)
    w.layers[static_cast<std::size_t>(layout.LayerIndex(static_cast<int>(i)))] =
        of_states.layers[i];
  return w;
}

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
void FinishRows(BlockRows& out, MadeRows laid, const std::vector<bool>& never_read,
                const std::array<int, kMaxPollutants>& from, int pollutants) {
  const std::size_t columns = laid.columns;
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
    kept.reserve(rows.size() / columns * out.live.size());
    for (std::size_t row = 0; row < rows.size() / columns; ++row)
      for (int c : out.live) kept.push_back(rows[row * columns + static_cast<std::size_t>(c)]);
    return KeepRows(std::move(kept), out.live.size(), from, pollutants);
  };
  out.steps = keep(laid.steps);
  out.block_end = keep(laid.block_end);
}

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

const BlockRows& StepCache::Block(System& system, const BuildingRecord& building,
                                  const StateLayout& layout, int pollutants, double dt) {
  for (auto& [step, rows] : system.blocks)
    if (SameStep(step, dt)) return rows;
  constexpr std::size_t kBlockLengthsKept = 2;
  if (system.blocks.size() >= kBlockLengthsKept) system.blocks.pop_front();
  BlockRows& out = system.blocks.emplace_back(dt, BlockRows{}).second;
  const int size = layout.Size();
  const int n = layout.rooms;
  const int coupled = layout.Coupled();
  out.releasing = ReleasingOf(layout, pollutants, std::array{&system});
  out.columns = size;
  out.per_step = 2 * n + 2 + static_cast<int>(out.releasing.size());
  const auto columns = static_cast<std::size_t>(size);
  MadeRows laid{LaneVector(static_cast<std::size_t>(kBlockSteps * out.per_step) * columns),
                LaneVector(static_cast<std::size_t>(coupled) * columns), columns};
  // The rows followed from step to step: the rooms', the sinks' and layers' weighted sums,
  // the releasing layers'.
  std::vector<std::vector<double>> start;
  for (int r = 0; r < n; ++r) {
    std::vector<double> e(columns, 0.0);
    e[static_cast<std::size_t>(r)] = 1;
    start.push_back(e);
  }
  StateWeights weights = WeightsOf(building.Scenario, layout, columns);
  start.push_back(std::move(weights.sinks));
  start.push_back(std::move(weights.layers));
  for (int i : out.releasing) {
    std::vector<double> e(columns, 0.0);
    e[static_cast<std::size_t>(layout.LayerIndex(i))] = 1;
    start.push_back(e);
  }
  const std::array<int, kMaxPollutants> from = SharedFrom(system, pollutants);
  for (int p = 0; p < pollutants; ++p) {
    if (from[p] != p) continue;
    const StepMatrices& m = Matrices(system, p, dt);
    std::vector<std::vector<double>> rows = start;
    for (int j = 1; j <= kBlockSteps; ++j) {
      Lanes* at = laid.steps.data() + static_cast<std::size_t>((j - 1) * out.per_step) * columns;
      for (int r = 0; r < n; ++r) {
        // The integral over step j from the rows of E^(j-1), then the rows move on to E^j.
        const std::vector<double> integral =
            RowTimesMatrix(rows[static_cast<std::size_t>(r)], m.integral);
        for (std::size_t c = 0; c < columns; ++c)
          at[(static_cast<std::size_t>(n + r)) * columns + c][p] = static_cast<float>(integral[c]);
      }
      for (std::size_t k = 0; k < rows.size(); ++k) {
        rows[k] = RowTimesMatrix(rows[k], m.phi);
        const std::size_t row = BlockRows::SumRow(n, k);
        for (std::size_t c = 0; c < columns; ++c)
          at[row * columns + c][p] = static_cast<float>(rows[k][c] - start[k][c]);
      }
    }
    SquareMatrix whole = m.phi;
    for (int doubled = 1; doubled < kBlockSteps; doubled *= 2) whole = whole * whole;
    for (int i = 0; i < coupled; ++i)
      for (int c = 0; c < size; ++c)
        laid.block_end[static_cast<std::size_t>(i) * columns + static_cast<std::size_t>(c)][p] =
            static_cast<float>(whole(i, c) - (i == c ? 1.0 : 0.0));
  }
  ShareLanes(laid.steps, from);
  ShareLanes(laid.block_end, from);
  // A power above the constant of a room without a cubic input is 0 in every state a block
  // starts from.
  std::vector<bool> never_read(columns, false);
  for (int power = 1; power <= layout.degree; ++power)
    for (int r = 1; r <= layout.rooms; ++r)
      if (!layout.cubic[static_cast<std::size_t>(r)])
        never_read[static_cast<std::size_t>(layout.InputIndex(power, r))] = true;
  FinishRows(out, std::move(laid), never_read, from, pollutants);
  return out;
}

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
