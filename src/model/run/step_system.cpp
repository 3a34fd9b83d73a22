/*
 * Builds the linear system dz/dt = M z of one pollutant over a step. MakeStateLayout fixes once
 * per run which sinks, layers, inputs and R0k terms get a state, and AssembleRates fills M for the
 * SystemKey in force. SameSystemFlows compares that key's flows as bits, so a caller can tell
 * whether unchanged flows would give the same matrix. The air block is written first; sinks,
 * layers and showers then add to it, followed by the input chain and the decaying terms.
 */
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

// A source needs the cubic inputs when its model is a cubic fit, or a Polyfit with a non-zero
// coefficient of power 1, 2 or 3 for any of the run's pollutants; a Polyfit of constants alone
// leaves the degree at 0.
bool NeedsCubic(const ScenarioRecord& s, const SourceRecord& source) {
  if (IsCubicFitModel(ModelOf(source))) return true;
  if (ModelOf(source) != EmissionModel::Polyfit) return false;
  for (int p = 0; p < PollutantCount(s); ++p)
    for (int power = 1; power <= 3; ++power)
      if (PolyfitCoefficient(source, power, p) != 0) return true;
  return false;
}

// An R0k term gets a state only where some pollutant has a non-zero rate for it, so a term no
// pollutant uses adds no column.
bool TermInUse(const ScenarioRecord& s, const SourceRecord& source, int term) {
  for (int p = 0; p < PollutantCount(s); ++p)
    if (R0kRate(source, term, p) != 0) return true;
  return false;
}

// Bit i of a 128-bit mask: i = 70 reads bit 6 of word 1.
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

// Adds layer i's couplings: its own decay on the diagonal, then either exchange with its room or,
// for an HVAC layer, its release spread over the rooms by supply share.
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
      // Only showers whose bit r * 4 + k is set in the key add a loss: room 1, slot 2 is bit 6.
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

// With AirCleanerFlow 2 and AirCleanerEff 50 the rate is 2 × 50 / 100 = 1.0 per hour; a zero or
// negative efficiency removes nothing.
double CleanerRate(const ScenarioRecord& s, int r) {
  return s.AirCleanerEff[r] > 0
             ? static_cast<double>(s.AirCleanerFlow[r]) * s.AirCleanerEff[r] / 100.0
             : 0.0;
}

// Sinks of zero area and sources never on get no state; row 0 is scanned for sources only, since
// sink slots are read from room 1 up.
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
      // One source needing a cubic raises the degree for every room, but marks only its own room,
      // or all rooms when it sits in the HVAC system.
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

// Only flows, loss and mixing are copied; layers_on and showers_on stay clear here.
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
  // memcmp compares bytes, so 0.0 and -0.0 differ and NaNs with the same bits match; the
  // static_assert keeps both sides the same size.
  const auto same = [](const auto& a, const auto& b) {
    static_assert(sizeof a == sizeof b);
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    return std::memcmp(&a, &b, sizeof a) == 0;
  };
  return same(loss, key.loss) && same(flows.base_hvac_supply, key.supply) &&
         same(flows.total_between_rooms, key.between) && same(mixing.weight, key.weight) &&
         same(mixing.per_emission, key.per_emission);
}

// Supply 30 m³/h, per_emission 0.5 and a room of 50 m³ give 30 × 0.5 / 50 = 0.3.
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

// Rows and columns 0..n-1 are rooms 1..n; the air block is set outright, so it must come before
// the sinks, layers and showers that add to the room diagonals.
SquareMatrix AssembleRates(const BuildingRecord& building, const StateLayout& layout,
                           const SystemKey& key, int p, float conc_per_mass) {
  const ScenarioRecord& s = building.Scenario;
  const int n = layout.rooms;
  SquareMatrix m(layout.Size());
  for (int i = 1; i <= n; ++i) {
    const double volume = building.RoomList[i].Volume;
    for (int j = 1; j <= n; ++j) {
      // Room i takes the supply weighted by room j's mixing weight for pollutant p, plus any
      // positive direct flow from j; dividing by room i's volume turns these flows into a rate.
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
  // A layer whose bit is clear for this pollutant keeps an all-zero row and column, so its mass
  // stays as it was.
  for (int i = 0; i < static_cast<int>(layout.layers.size()); ++i)
    if (Bit(key.layers_on[p], i)) AddLayer(m, {building, layout, key, p, conc_per_mass}, i);
  AddShowers(m, {building, layout, key, p, conc_per_mass});
  // Each room's w0 enters its room at rate 1 and each power feeds the next; with two rooms, one
  // sink and two layers, InputIndex(1, 2) = 5 + 2 + 1 = 8.
  for (int r = 1; r <= n; ++r) {
    m(r - 1, layout.InputIndex(0, r)) = 1;
    for (int power = 0; power < layout.degree; ++power)
      m(layout.InputIndex(power, r), layout.InputIndex(power + 1, r)) = 1;
  }
  // Each R0k term decays at its own rate and enters its room at rate 1, or every room by its
  // supply share when the source is in the HVAC system.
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

}  // namespace quarn
