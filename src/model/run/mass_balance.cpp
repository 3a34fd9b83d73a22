/*
 * Sets up a run's starting values and carries its bookkeeping from step to step.
 * ResetAccumulators, SetupRoomMassTerms and LoadRoomFlowArrays put the building, the sources and
 * the room arrays at their starting values. RoomFlowTerms scales the typed HVAC flows by the
 * fraction in force, and SetRemovalTerms turns the working flows into per-room inflow and loss
 * terms, rebuilding them only when an input's bits changed. CollectSwitchOnTimes and
 * NextSwitchTime find the sources' switches, OutdoorPointAt picks the outdoor point in force, and
 * RoomBookkeeping closes each step by copying the new concentrations and summing the mass that
 * left and the mass airborne.
 */
#include "model/run/mass_balance.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/run/room_lookup.h"
#include "model/sources/emission_models.h"
#include "model/sources/source_schedule.h"
#include "model/sources/spill_models.h"

namespace quarn {
namespace {

// A starting peak below any concentration, so the first comparison with a room's value replaces
// it.
constexpr float kNoPeak = -1e9F;

// Only the first character counts, in either case: 'y' or 'Y' is yes, anything else is no.
bool IsYes(const FixedString<1>& flag) {
  return std::toupper(static_cast<unsigned char>(flag[0])) == 'Y';
}

// The building's TotalRoomVolume: the volumes of rooms 1..NumRooms added as Singles in room
// order, so that every place that sets it gives the same bits.
float SumOfRoomVolumes(const BuildingRecord& building) {
  float total = 0;
  for (int r = 1; r <= RoomCount(building); ++r) total += building.RoomList[r].Volume;
  return total;
}

// The running values a source starts a run with. Layer masses start at what the source
// record holds in its initial-mass rows; spills start with all their liquid, in moles as
// well as in mass.
void StartSource(const SourceRecord& source, const PollutantList& pollutants, int np,
                 SourceState& state) {
  // Each source begins the run off, aged zero and not yet switched on, whatever an earlier run
  // left.
  state.source_age = 0;
  state.on = false;
  state.switch_on_done = false;
  for (int p = 0; p < np; ++p) {
    const float mw = pollutants[p].MolWt;
    switch (ModelOf(source)) {
      case EmissionModel::MassTransfer:
      case EmissionModel::Paint2:
        // The reservoir starts from the initial mass the state holds, not from the source record.
        state.reservoir_mass[p] = state.initial_mass[p];
        state.layer2_mass[p] = RunStartLayer2Mass(source, p);
        break;
      case EmissionModel::PetroleumSpill:
      case EmissionModel::SingleSpill:
      case EmissionModel::ExactSpill:
        state.liquid_mass[p] = ComponentMass(source, p);
        state.initial_moles[p] = static_cast<float>(MassToMoles(state.liquid_mass[p], mw));
        state.moles_left[p] = state.initial_moles[p];
        break;
      // These models take moles from the liquid mass the state already holds; initial_total_moles
      // is written again for each pollutant, so the last pollutant's molecular weight decides it.
      default:
        state.initial_total_moles = static_cast<float>(MassToMoles(source.ScaledMass, mw));
        state.initial_moles[p] = static_cast<float>(MassToMoles(state.liquid_mass[p], mw));
        state.moles_left[p] = state.initial_moles[p];
        break;
    }
  }
  // Summed only after the loop, once every pollutant's liquid has been put in.
  if (ModelOf(source) == EmissionModel::ExactSpill) {
    state.initial_total_moles = static_cast<float>(MolesLeftInLiquid(state, np));
    state.total_moles_left = state.initial_total_moles;
  }
}

}  // namespace

// Multiplies the typed HVAC flows by f, the fraction in force, and sets the totals to match. When
// the history changes outdoor air only, the outdoor parts are scaled instead and supply_conc is
// left as it is.
void RoomFlowTerms(const BuildingRecord& building, int room_count, float f, WorkingFlows& flows,
                   PerPollutant<float>& supply_conc) {
  const ScenarioRecord& s = building.Scenario;
  if (s.HVACHistoryOutdoorOnly != 0) {
    flows.hvac_exhaust_total = s.HVACOutdoorAirTotal * f;
    flows.hvac_intake_total = s.HVACMakeUpTotal * f;
    ScaleOutdoorHVACFlows(building, room_count, f, flows);
    return;
  }
  const int rooms = RoomBound(room_count);
  for (int r = 1; r <= rooms; ++r) {
    flows.base_hvac_return[r] = s.HVACReturn[r] * f;
    flows.base_hvac_supply[r] = s.HVACSupply[r] * f;
    flows.working_hvac_exhaust[r] = s.HVACExhaust[r] * f;
    flows.working_hvac_outdoor_air[r] = s.HVACOutdoorAir[r] * f;
    for (int j = 1; j <= rooms; ++j) {
      // Only connected pairs are written; the flow between other rooms keeps whatever flow_matrix
      // already held.
      if (!RoomsConnected(building, j, r)) continue;
      flows.flow_matrix[j][r] = s.HVACRoomFlows[j][r] * f;
      flows.flow_matrix[r][j] = s.HVACRoomFlows[r][j] * f;
    }
  }
  // Any f above zero leaves the supply concentration as it was.
  if (f == 0) supply_conc.fill(0);  // the system is off: it supplies nothing
  flows.hvac_exhaust_total = s.HVACOutdoorAirTotal * f;
  flows.hvac_intake_total = s.HVACMakeUpTotal * f;
}

// Keeps return air and room-to-room flows at their typed values and scales only exhaust and
// outdoor air. Example: supply 100, exhaust 20, outdoor 30, f 0.5 gives exhaust 10 and outdoor 15;
// they differ, so supply is 100 − 20 + 10 = 90. With outdoor equal to exhaust, supply stays at 80.
void ScaleOutdoorHVACFlows(const BuildingRecord& building, int room_count, float f,
                           WorkingFlows& flows) {
  const ScenarioRecord& s = building.Scenario;
  const int rooms = RoomBound(room_count);
  for (int r = 1; r <= rooms; ++r) {
    flows.base_hvac_return[r] = s.HVACReturn[r];
    flows.base_hvac_supply[r] = s.HVACSupply[r] - s.HVACExhaust[r];
    flows.working_hvac_exhaust[r] = s.HVACExhaust[r] * f;
    flows.working_hvac_outdoor_air[r] = s.HVACOutdoorAir[r] * f;
    // Exhaust that is no longer made up by outdoor air is supplied from the return air.
    if (flows.working_hvac_exhaust[r] != flows.working_hvac_outdoor_air[r])
      flows.base_hvac_supply[r] += flows.working_hvac_exhaust[r];
    for (int j = 1; j <= rooms; ++j) {
      if (!RoomsConnected(building, j, r)) continue;
      flows.flow_matrix[j][r] = s.HVACRoomFlows[j][r];
      flows.flow_matrix[r][j] = s.HVACRoomFlows[r][j];
    }
  }
}

// A constant outdoor concentration uses point 1 only; otherwise the point count is clamped to
// 1..kMaxHistory. The typed times 1..n are copied to zero-based places for OutdoorPointAt.
void StepBookkeeping(float t, const ScenarioRecord& s, PerPollutant<float>& outdoor_conc) {
  const int np = PollutantCount(s);
  const int n =
      IsYes(s.ConstantOutdoorConc) ? 1 : std::clamp<int>(s.NumOutdoorConcPoints, 1, kMaxHistory);
  std::array<double, kMaxHistory> times{};
  for (int i = 1; i <= n; ++i) times[static_cast<std::size_t>(i - 1)] = s.OutdoorConcTime[i];
  const int point =
      OutdoorPointAt(t, std::span<const double>(times.data(), static_cast<std::size_t>(n)));
  for (int p = 0; p < np; ++p) outdoor_conc[p] = s.OutdoorConc[point][p];
}

// times[i − 1] holds point i's time. Point 1 holds until point 2's time; after that the point in
// force is the last one whose time t has reached. Example: times {0, 2, 5}; t = 3 finds 2 ≤ 3 < 5
// and returns 2; t = 2 also returns 2; t = 6 falls through to n = 3.
int OutdoorPointAt(double t, std::span<const double> times) {
  const auto n = static_cast<int>(times.size());
  if (n < 2 || t < times[1]) return 1;
  for (int i = 2; i <= n; ++i)
    if (times[static_cast<std::size_t>(i - 2)] <= t && t < times[static_cast<std::size_t>(i - 1)])
      return i - 1;
  return n;
}

// For each room, the outdoor input is outdoor concentration × inflow × penetration / volume. The
// loss coefficient is (to outdoors + HVAC return + flows to the other rooms) / volume. Example:
// volume 50, out 10, return 20, to others 20 gives 50/50 = 1.
void SetRemovalTerms(const BuildingRecord& building, int room_count, const WorkingFlows& flows,
                     RemovalTerms& terms) {
  const ScenarioRecord& s = building.Scenario;
  const int rooms = RoomBound(room_count);
  const int np = PollutantCount(s);
  RemovalTerms::Inputs now;
  now.rooms = rooms;
  now.outdoor_conc = terms.current_outdoor_conc;
  now.penetration = s.BuildingPenetration;
  for (int r = 1; r <= rooms; ++r) now.volume[r] = building.RoomList[r].Volume;
  now.out = flows.total_to_outdoors;
  now.in = flows.total_from_outdoors;
  now.hvac_return = flows.base_hvac_return;
  now.between = flows.total_between_rooms;
  // Compared as bits: a zero of the other sign or a NaN is a change.
  if (std::memcmp(&now, &terms.made_from, sizeof now) == 0) return;
  // Stored before the terms are rebuilt, so the next call with the same inputs returns at once.
  terms.made_from = now;
  for (int r = 1; r <= rooms; ++r) {
    const float volume = building.RoomList[r].Volume;
    for (int p = 0; p < np; ++p)
      terms.outdoor_input[r][p] = terms.current_outdoor_conc[p] * flows.total_from_outdoors[r] *
                                  s.BuildingPenetration[p] / volume;
    float out = flows.total_to_outdoors[r] + flows.base_hvac_return[r];
    for (int j = 1; j <= rooms; ++j)
      if (j != r) out += flows.total_between_rooms[r][j];
    terms.loss_coefficient[r] = out / volume;
  }
}

// Desorption is mass × kd; adsorption is ka × c, held at zero for a negative concentration. The
// mass moves by dt × net and is floored at zero, and the net rate times the area is returned.
// Example: mass 2, kd 0.5, ka 1, c 3, dt 0.1 gives net 3 − 1 = 2, mass 2.2, result 2 × Area.
float SinkExchange(const SinkRecord& sink, float& mass, float c, int p, float dt) {
  // Selections rather than branches, so that a loop over the pollutants becomes vector
  // instructions; a NaN passes through both as it would through the branches.
  const float desorption = mass * sink.kd[p];
  const float uptake = sink.ka[p] * c;
  const float adsorption = uptake < 0 ? 0.0F : uptake;
  const float net = adsorption - desorption;
  const float held = mass + dt * net;
  mass = held <= 0 ? 0.0F : held;
  return net * sink.Area;
}

float ScaledArraySum(const PerRoom<float>& values, int count, float total_room_volume) {
  // A count below 1 or a zero total volume gives 0 rather than a division.
  if (count < 1 || !(total_room_volume != 0)) return 0;
  float sum = 0;
  for (int r = 1; r <= RoomBound(count); ++r) sum += values[r];
  return sum / total_room_volume;
}

// Puts a run's accumulators at their starting values: occupant results, air-cleaner and sink
// masses, totals, peaks, and every source's running state, room 0's included. The HVAC flows go
// back to their typed values, and flows between unconnected rooms are zeroed.
void ResetAccumulators(BuildingRecord& building, WorkingFlows& flows, SourceStates& sources,
                       SinkMasses& sinks) {
  ScenarioRecord& s = building.Scenario;
  const int rooms = RoomCount(building);
  const int np = PollutantCount(s);
  building.TotalRoomVolume = SumOfRoomVolumes(building);
  const int occupants = OccupantCount(s);
  for (int o = 1; o <= occupants; ++o) {
    // Exposures belong to the concentrations of a run; a new run makes them stale.
    s.Occupants[o].TotalExposure.fill(0);
    s.Occupants[o].PeakExposure.fill(0);
    s.Occupants[o].CancerRiskResult.fill(0);
  }
  flows.hvac_exhaust_total = s.HVACOutdoorAirTotal;
  flows.hvac_intake_total = s.HVACMakeUpTotal;
  s.AirCleanerMass.fill(0);
  for (auto& room : sinks)
    for (auto& sink : room) sink.fill(0);
  // Starts at 0 so that room 0's peak and sources are reset too; the HVAC flows and collected
  // amounts are reset for rooms 1 and up only.
  for (int r = 0; r <= rooms; ++r) {
    s.PeakConc[r] = kNoPeak;
    if (r >= 1) {
      flows.base_hvac_return[r] = s.HVACReturn[r];
      flows.base_hvac_supply[r] = s.HVACSupply[r];
      flows.working_hvac_exhaust[r] = s.HVACExhaust[r];
      s.AirCleanerCollected[r] = 0;
    }
    for (int k = 1; k <= SourceSlotCount(s, r); ++k)
      StartSource(s.Sources[r][k], s.Pollutants, np, sources[r][k]);
  }
  for (int p = 0; p < np; ++p) {
    s.PeakSinkMass[p] = -1e30F;
    s.TotalEmitted[p] = 0;
    s.SinkMass[p] = 0;
    s.AirborneMass[p] = 0;
  }
  float return_sum = 0;
  for (int r = 1; r <= rooms; ++r) return_sum += flows.base_hvac_return[r];
  // The system counts as in use when the returns sum to nonzero, so returns that cancel to zero
  // leave it off.
  flows.hvac_in_use = return_sum != 0 ? true : false;
  for (int i = 1; i <= rooms; ++i)
    for (int j = 1; j <= rooms; ++j)
      if (i != j && !RoomsConnected(building, i, j)) flows.total_between_rooms[i][j] = 0;
}

// Recomputes the total volume and puts back the reservoir and layer 2 masses of the sources in
// rooms 1..rooms only; nothing else is reset.
void SetupRoomMassTerms(BuildingRecord& building, SourceStates& sources) {
  const ScenarioRecord& s = building.Scenario;
  const int rooms = RoomCount(building);
  const int np = PollutantCount(s);
  building.TotalRoomVolume = SumOfRoomVolumes(building);
  for (int r = 1; r <= rooms; ++r) {
    for (int k = 1; k <= SourceSlotCount(s, r); ++k) {
      SourceState& state = sources[r][k];
      for (int p = 0; p < np; ++p) {
        state.reservoir_mass[p] = state.initial_mass[p];
        state.layer2_mass[p] = RunStartLayer2Mass(s.Sources[r][k], p);
      }
    }
  }
}

// Each of the four concentration arrays starts at the initial concentration, so the first step's
// previous, new and current values agree. Source counts include room 0.
void LoadRoomFlowArrays(const BuildingRecord& building, int room_count, RoomArrays& arrays,
                        PerPollutant<float>& supply_conc) {
  const ScenarioRecord& s = building.Scenario;
  const int rooms = RoomBound(room_count);
  const int np = PollutantCount(s);
  supply_conc.fill(0);
  arrays.room_peak.fill(kNoPeak);
  for (int r = 1; r <= rooms; ++r) {
    for (int p = 0; p < np; ++p) {
      const float c = s.InitialConc[r][p];
      arrays.room_conc[r][p] = c;
      arrays.previous_room_conc[r][p] = c;
      arrays.new_conc[r][p] = c;
      arrays.conc[r][p] = c;
    }
    arrays.room_source_counts[r] = SourceSlotCount(s, r);
    arrays.room_volumes[r] = building.RoomList[r].Volume;
  }
  arrays.room_source_counts[0] = SourceSlotCount(s, 0);
}

// Switches that do not repeat go into one list, which is sorted with duplicates removed. Each
// repeating source gets its own list of offsets within its period: 0, then each on and off,
// unsorted. An R/T source also gets its first-age time, but only when that falls before its off
// time.
SwitchTimes CollectSwitchOnTimes(const BuildingRecord& building) {
  const ScenarioRecord& s = building.Scenario;
  SwitchTimes times;
  for (int r = 0; r <= RoomCount(building); ++r) {
    for (int k = 1; k <= SourceSlotCount(s, r); ++k) {
      const SourceRecord& source = s.Sources[r][k];
      const int cycles = CycleCount(source);
      if (cycles == 0) continue;
      const CycleTimes typed = CycleTimesOf(source);
      const double period = typed.period;
      std::vector<double>& list =
          period > 0 ? times.repeats.emplace_back(SwitchTimes::Repeating{period, {}}).offsets
                     : times.once;
      // A repeating pattern begins again at every period; an R/T source starts to emit
      // 0.05 day after it comes on.
      if (period > 0) list.push_back(0);
      for (int c = 1; c <= cycles; ++c) {
        list.push_back(typed.on[c]);
        list.push_back(typed.off[c]);
        if (ModelOf(source) == EmissionModel::RT && typed.on[c] + kRTFirstAge < typed.off[c])
          list.push_back(typed.on[c] + kRTFirstAge);
      }
    }
  }
  std::sort(times.once.begin(), times.once.end());
  times.once.erase(std::unique(times.once.begin(), times.once.end()), times.once.end());
  return times;
}

// Returns the first switch strictly after t, or the largest double when there is none. The one-off
// list is searched with upper_bound; every repeating offset is checked. Example: period 24, offset
// 8, t = 30 gives floor(22/24) + 1 = 1, so 32; t = 32 gives k = 2, so 56.
double NextSwitchTime(const SwitchTimes& times, double t) {
  double next = std::numeric_limits<double>::max();
  const auto it = std::upper_bound(times.once.begin(), times.once.end(), t);
  if (it != times.once.end()) next = *it;
  for (const auto& repeat : times.repeats) {
    for (double offset : repeat.offsets) {
      // Whole periods plus the typed time, as the schedule looks its cycles up.
      const double k = std::floor((t - offset) / repeat.period) + 1;
      double at = k * repeat.period + offset;
      // Where rounding puts the candidate at or before t, the next period's time is taken.
      if (at <= t) at = (k + 1) * repeat.period + offset;
      next = std::min(next, at);
    }
  }
  return next;
}

// Runs over rooms 0..rooms, outdoors included. Each room's new concentrations become its current
// and previous ones. Leaving mass adds outflow × the step's integral (outdoors uses new_conc ×
// dt), and airborne mass sums concentration × volume. The per-room peak is taken over the run's
// pollutants only.
void RoomBookkeeping(BuildingRecord& building, const WorkingFlows& flows, float dt,
                     RoomArrays& arrays) {
  ScenarioRecord& s = building.Scenario;
  const int rooms = RoomCount(building);
  const int np = PollutantCount(s);
  // Summed apart from the record, which the stores of the loop would otherwise make the
  // compiler read back at every room.
  PerPollutant<double> leaving = arrays.leaving;
  PerPollutant<double> airborne{};
  for (int r = 0; r <= rooms; ++r) {
    const float volume = building.RoomList[r].Volume;
    const float out = flows.total_to_outdoors[r];
    // What left over the step, at the concentration the room had along it; outdoors holds
    // its concentration over the step.
    PerPollutant<float> along = arrays.step_integral[r];
    if (r == 0)
      for (int p = 0; p < kMaxPollutants; ++p) along[p] = arrays.new_conc[0][p] * dt;
    // The loop covers every lane so it can become vector instructions; only the first np sums are
    // written back.
    for (int p = 0; p < kMaxPollutants; ++p) {
      const float c = arrays.new_conc[r][p];
      arrays.conc[r][p] = c;
      arrays.previous_room_conc[r][p] = c;
      leaving[p] += static_cast<double>(out) * along[p];
      airborne[p] += static_cast<double>(c) * volume;
    }
    float peak = arrays.room_peak[r];
    for (int p = 0; p < np; ++p) peak = arrays.new_conc[r][p] > peak ? arrays.new_conc[r][p] : peak;
    arrays.room_peak[r] = peak;
  }
  // arrays.leaving keeps the double sum across steps, and the record gets single-precision copies.
  for (int p = 0; p < np; ++p) {
    arrays.leaving[p] = leaving[p];
    s.LeavingMass[p] = static_cast<float>(leaving[p]);
    s.AirborneMass[p] = static_cast<float>(airborne[p]);
  }
}

}  // namespace quarn
