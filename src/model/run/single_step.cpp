#include "model/run/single_step.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/run/run_clock.h"
#include "model/run/step_kernels.h"
#include "model/sources/emission_models.h"

namespace quarn {
namespace {

// A change past threshold × base by more than this share of it is past the Single quotient's
// rounding too (CommitRooms settles every lane of a room by the same test).
constexpr double kSurelyBeyond = 1e-6;

// Whether change / base > threshold as the Single quotient compares (base > 0), for every
// room and pollutant of every step: the exact product threshold × base in a double settles
// all but the quotients within a rounding of the threshold, which are divided.
bool MovedBeyond(float change, float base, float threshold) {
  // Below the smallest normal Single a quotient may round to zero: divide.
  if (!(threshold >= std::numeric_limits<float>::min())) return change / base > threshold;
  const double limit = static_cast<double>(threshold) * static_cast<double>(base);
  const double moved = change;
  if (moved <= limit) return false;
  if (moved > limit + std::fabs(limit) * kSurelyBeyond) return true;
  return change / base > threshold;
}

// Whether some lane of a room's air moved by more than the output rule's change from
// `previous` to `next`: every lane by MovedBeyond's products at once; only a room with a
// quotient within a rounding of the threshold is divided, one pollutant at a time.
bool RoomMoved(const PerPollutant<float>& previous, const PerPollutant<float>& next, int np) {
  constexpr float kThreshold = kRecordChange;
  int moved_lanes = 0;
  int near_lanes = 0;
  for (int pair = 0; pair < kMaxPollutants / 2; ++pair) {
    const Wide now = LoadWide(next, pair);
    const Wide limit = static_cast<double>(kThreshold) * now;
    // The change as a Single, as the quotient is taken.
    const Wide change = Magnitude(
        __builtin_convertvector(LoadSingles(previous, pair) - LoadSingles(next, pair), Wide));
    // (The lanes past the run's pollutants hold zero.)
    const int counts = Lanes2(now > 0);
    moved_lanes |= counts & Lanes2(change > limit + Magnitude(limit) * kSurelyBeyond);
    near_lanes |= counts & Lanes2(change > limit);
  }
  if (moved_lanes != 0) return true;
  if (near_lanes == 0) return false;
  for (int p = 0; p < np; ++p)
    if (next[p] > 0 && MovedBeyond(std::fabs(previous[p] - next[p]), next[p], kThreshold))
      return true;
  return false;
}

}  // namespace

void SingleStep::Solve(const StepState& run, double t0, double dt, bool regular) {
  MakeInputs(run, t0, dt);
  SolveSystem(run, regular);
}

void SingleStep::MakeInputs(const StepState& run, double t0, double dt) {
  const BuildingRecord& building = run.building;
  const WorkingFlows& flows = run.flows;
  const RemovalTerms& terms = run.terms;
  const HVACMixing& mixing = run.mixing;
  const int np = PollutantCount(building.Scenario);
  const int rooms = terms_.layout.rooms;
  StepSolution& sol = solution_;
  sol.t0 = t0;
  sol.dt = dt;
  sol.start_in_lanes = false;
  sol.key = MakeSystemKey(terms.loss_coefficient, flows, mixing);
  PerRoom<float>& share = sol.share;
  for (int q = 1; q <= rooms; ++q) share[q] = SupplyShare(building, sol.key, q);
  sources_.Inputs(t0, dt, run.arrays.room_conc, share, run.sources, sol.inputs);
  // The outdoor air and what of the HVAC supply does not come from the rooms.
  for (int r = 1; r <= rooms; ++r) {
    const float supplied = flows.base_hvac_supply[r] / building.RoomList[r].Volume;
    for (int p = 0; p < np; ++p)
      sol.inputs.polynomial[0][r][p] += terms.outdoor_input[r][p] + supplied * mixing.constant[p];
  }
}

void SingleStep::SolveSystem(const StepState& run, bool regular) {
  const BuildingRecord& building = run.building;
  const StateLayout& layout = terms_.layout;
  const int np = PollutantCount(building.Scenario);
  const int rooms = layout.rooms;
  StepSolution& sol = solution_;
  const double dt = sol.dt;
  SystemKey& key = sol.key;
  key.layers_on = sol.inputs.layers_on;
  key.showers_on = sol.inputs.showers_on;
  sol.system = cache_.Find(building, layout, key, np, terms_.conc_per_mass);

  const auto coupled = static_cast<std::size_t>(layout.Coupled());
  const auto modes = layout.modes.size();
  sol.mode_ends.assign(modes, PerPollutant<double>{});
  sol.mode_integrals.assign(modes, PerPollutant<double>{});
  // A step of the grid goes by its system's kept rows; so does a step cut to a length met
  // before, as a repeating schedule cuts its steps again and again.
  const StepRows* kept = regular ? &cache_.Rows(*sol.system, layout, np, dt)
                                 : cache_.CutRows(*sol.system, layout, np, dt);
  sol.rest = nullptr;
  sol.by_rows = kept != nullptr;
  if (kept != nullptr) {
    // Every lane of every state and integral is written below (the rows cover all of them),
    // so what the last step left in them need not be cleared first.
    sol.ends.resize(coupled);
    sol.integrals.resize(static_cast<std::size_t>(rooms));
    const StepRows& rows = *kept;
    const auto columns = static_cast<std::size_t>(rows.columns);
    LaneVector& z = lanes_;
    // A layer's turn changes the system, not where the step starts.
    if (!sol.start_in_lanes) {
      z.assign(columns, Lanes{});
      ForEachStart(layout, sol.inputs, run, {0, np}, [&z](int at, int p, double value) {
        z[static_cast<std::size_t>(at)][p] = static_cast<float>(value);
      });
      sol.start_in_lanes = true;
    }
    // The events of the step read the rooms, the layers that release and, where a filter may
    // fill, the integrals: the other states wait until the step is settled (Complete), as a
    // turn at the step's start works it out again.
    EndValues(rows, z, true);
    sol.rest = &rows;
    for (std::size_t m = 0; m < modes; ++m)
      for (int p = 0; p < np; ++p) {
        sol.mode_ends[m][p] = rows.mode_decay[m][p] * sol.inputs.modes[m][p];
        sol.mode_integrals[m][p] = rows.mode_integral[m][p] * sol.inputs.modes[m][p];
      }
    return;
  }
  sol.ends.assign(coupled, PerPollutant<double>{});
  sol.integrals.assign(static_cast<std::size_t>(rooms), PerPollutant<double>{});
  for (int p = 0; p < np; ++p) {
    StartState(layout, sol.inputs, run, p, start_);
    const PropagatedState out =
        PropagateState(*sol.system->rates[sol.system->same_as[p]], start_, dt);
    for (std::size_t i = 0; i < coupled; ++i) sol.ends[i][p] = out.end[i];
    for (std::size_t r = 0; r < static_cast<std::size_t>(rooms); ++r)
      sol.integrals[r][p] = out.integral[r];
    for (std::size_t m = 0; m < modes; ++m) {
      const auto at = static_cast<std::size_t>(layout.ModeIndex(static_cast<int>(m)));
      sol.mode_ends[m][p] = out.end[at];
      sol.mode_integrals[m][p] = out.integral[at];
    }
  }
}

void SingleStep::EndValues(const StepRows& rows, const LaneVector& z, bool events,
                           std::span<PerPollutant<double>> released) {
  StepSolution& sol = solution_;
  const auto columns = static_cast<std::size_t>(rows.columns);
  const std::vector<int>& picked = events ? terms_.event_rows : terms_.other_rows;
  // A state whose row is zero in every lane stays as it is (a layer 1 releasing in no
  // pollutant): the product is left to the others.
  std::vector<int>& moving = moving_rows_;
  moving.clear();
  for (const int i : picked) {
    if (rows.still[static_cast<std::size_t>(i)] == 0)
      moving.push_back(i);
    else
      sol.ends[static_cast<std::size_t>(i)].fill(0);
  }
  PickedRowsTimes(rows.ends, moving, columns, z, sol.ends.data());
  for (std::size_t k = 0; k < released.size(); ++k)
    released[k] =
        sol.ends[static_cast<std::size_t>(terms_.layout.LayerIndex(terms_.releasing_layers[k]))];
  // Every lane: those past the run's pollutants hold zeros in z.
  for (const int i : picked)
    for (int p = 0; p < kMaxPollutants; ++p)
      sol.ends[static_cast<std::size_t>(i)][p] += z[static_cast<std::size_t>(i)][p];
  if (events == terms_.filter_may_fill)
    RowsTimes(rows.integrals, 0, columns, z,
              std::span(sol.integrals).first(static_cast<std::size_t>(terms_.layout.rooms)));
}

void SingleStep::Complete() {
  StepSolution& sol = solution_;
  if (sol.rest == nullptr) return;
  const StepRows& rows = *sol.rest;
  sol.rest = nullptr;
  EndValues(rows, lanes_, false);
}

bool SingleStep::CommitRooms(const StepState& run, uint64_t showers_on,
                             PerPollutant<double>& emitted) {
  BuildingRecord& building = run.building;
  RoomArrays& arrays = run.arrays;
  const StepSolution& sol = solution_;
  const double dt = sol.dt;
  bool moved = false;
  ScenarioRecord& s = building.Scenario;
  const int np = PollutantCount(s);
  for (int r = 1; r <= terms_.layout.rooms; ++r) {
    const PerPollutant<double>& end = sol.ends[static_cast<std::size_t>(r - 1)];
    const PerPollutant<double>& integral = sol.integrals[static_cast<std::size_t>(r - 1)];
    // Every lane: those past the run's pollutants hold zeros throughout.
    PerPollutant<float> next;
    PerPollutant<float> along;
    for (int pair = 0; pair < kMaxPollutants / 2; ++pair) {
      StoreSingles(next, pair, __builtin_convertvector(LoadWide(end, pair), TwoSingles));
      StoreSingles(along, pair, __builtin_convertvector(LoadWide(integral, pair), TwoSingles));
    }
    const PerPollutant<float>& previous = arrays.previous_room_conc[r];
    arrays.new_conc[r] = next;
    arrays.room_conc[r] = next;
    arrays.step_integral[r] = along;
    const double cleaner = terms_.cleaner_rates[r];
    if (cleaner != 0) {
      for (int p = 0; p < np; ++p)
        arrays.cleaned[r] += cleaner * integral[p] * building.RoomList[r].Volume;
      s.AirCleanerCollected[r] = static_cast<float>(arrays.cleaned[r]);
    }
    if (!moved) moved = RoomMoved(previous, next, np);
  }
  // A shower's water takes up what the air holds above C H: its emission follows the air.
  if (showers_on == 0) return moved;
  for (int r = 1; r <= terms_.layout.rooms; ++r) {
    const PerPollutant<double>& integral = sol.integrals[static_cast<std::size_t>(r - 1)];
    for (int k = 1; k <= SourceSlotCount(s, r); ++k) {
      const SourceRecord& source = s.Sources[r][k];
      if (ModelOf(source) != EmissionModel::Shower || ((showers_on >> (r * 4 + k)) & 1U) == 0)
        continue;
      for (int p = 0; p < np; ++p) {
        const double transfer = ShowerTransfer(source, p);
        if (transfer == 0) continue;
        emitted[p] += source.UnitFactor * transfer *
                      (ShowerWaterConc(source, p) * dt -
                       integral[p] / terms_.conc_per_mass[p] / ShowerHenry(source, p));
      }
    }
  }
  return moved;
}

void SingleStep::AddEmitted(ScenarioRecord& s, const PerPollutant<double>& emitted,
                            const PerPollutant<double>& modes, RoomArrays& arrays) const {
  for (int p = 0; p < PollutantCount(s); ++p) {
    arrays.emitted[p] += emitted[p] + modes[p];
    s.TotalEmitted[p] = static_cast<float>(arrays.emitted[p]);
  }
}

PerPollutant<double> SingleStep::ModesEmitted(
    const std::vector<PerPollutant<double>>& integrals) const {
  // Two lanes at a time; past the run's pollutants the integrals are 0 and the divisor 1.
  std::array<Wide, kMaxPollutants / 2> emitted{};
  for (std::size_t m = 0; m < terms_.layout.modes.size(); ++m) {
    for (int pair = 0; pair < kMaxPollutants / 2; ++pair)
      emitted[static_cast<std::size_t>(pair)] +=
          ModeMass(LoadWide(integrals[m], pair), terms_.mode_volumes[m], terms_.mass_divisor, pair);
  }
  PerPollutant<double> out;
  std::memcpy(out.data(), emitted.data(), sizeof out);
  return out;
}

bool SingleStep::Commit(const StepState& run) {
  const StateLayout& layout = terms_.layout;
  const StepSolution& sol = solution_;
  ScenarioRecord& s = run.building.Scenario;
  SourceStates& sources = run.sources;
  SinkMasses& sinks = run.sinks;
  const int np = PollutantCount(s);
  PerPollutant<double> emitted = sol.inputs.emitted;
  for (int p = 0; p < np; ++p) emitted[p] += sol.inputs.in_time_emitted[p];
  const bool moved = CommitRooms(run, sol.inputs.showers_on, emitted);
  PerPollutant<double> in_sinks{};
  for (std::size_t i = 0; i < layout.sinks.size(); ++i) {
    const auto [room, slot] = layout.sinks[i];
    const PerPollutant<double>& end =
        sol.ends[static_cast<std::size_t>(layout.SinkIndex(static_cast<int>(i)))];
    for (int p = 0; p < np; ++p) {
      const float held = std::max(0.0F, static_cast<float>(end[p]));
      sinks[room][slot][p] = held;
      in_sinks[p] += static_cast<double>(held) * terms_.sink_areas[i];
    }
  }
  for (int p = 0; p < np; ++p) {
    s.SinkMass[p] = static_cast<float>(in_sinks[p]);
    if (s.PeakSinkMass[p] < s.SinkMass[p]) s.PeakSinkMass[p] = s.SinkMass[p];
  }
  for (std::size_t i = 0; i < layout.layers.size(); ++i) {
    const StateLayout::LayerState& at = layout.layers[i];
    SourceState& state = sources[at.room][at.slot];
    const PerPollutant<double>& end =
        sol.ends[static_cast<std::size_t>(layout.LayerIndex(static_cast<int>(i)))];
    for (int p = 0; p < np; ++p) {
      if (((sol.inputs.layers_on[p][i / 64] >> (i % 64)) & 1U) == 0) continue;
      // What the layer gave is the step's own change of it, in double: a layer of a large
      // mass changes by less than its Single's rounding in a step.
      float& mass = at.layer == 1 ? state.reservoir_mass[p] : state.layer2_mass[p];
      const double next = std::max(0.0, end[p]);
      emitted[p] -= terms_.layer_weights[i] * (next - mass);
      mass = static_cast<float>(next);
    }
  }
  const PerPollutant<double> modes = ModesEmitted(sol.mode_integrals);
  AddEmitted(s, emitted, modes, run.arrays);
  sources_.Commit(sources, sol.mode_ends);
  return moved;
}

}  // namespace quarn
