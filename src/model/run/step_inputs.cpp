#include "model/run/step_inputs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "model/sources/emission_models.h"
#include "model/sources/source_schedule.h"

namespace quarn {
namespace {

// A cubic stands for a Paint1 or R/T rate over a step while it keeps within this share of
// the rate's largest value: well inside the 0.01 % the rooms are held to.
constexpr double kFitTolerance = 2e-6;
// No step is cut shorter than this share of the planned one to fit a cubic: a rate that
// no cubic follows so closely (a rate that jumps) is taken as the cubic gives it.
constexpr int kMostFitHalvings = 16;
// The stretch of a held source's way, as a share of the planned step, over which the limit
// measures how fast its rate falls: short enough to take the rate as it is at the start.
constexpr double kHeldProbe = 1e-3;

// The rate of a fitted source at `ds` into a step from age `age`. An R/T source emits from
// its start, which is a step boundary: a step that begins there (its age may fall short of
// the start by a rounding) emits over the whole of it.
double FittedRate(const SourceRecord& source, int p, double age, double ds) {
  if (ModelOf(source) == EmissionModel::RT)
    return ClosedFormRate(source, p, std::max(age + ds, kRTFirstAge));
  return ClosedFormRate(source, p, age + ds);
}

// A cubic that stands for a rate over a step, and whether it follows the rate closely.
struct Cubic {
  std::array<double, 4> c{};
  bool close = false;
};

// The Chebyshev points of [0, 1] and the inverse of their Vandermonde matrix: a cubic's
// coefficients in u are this matrix times the rates at the points.
struct CubicNodes {
  std::array<double, 4> u{};
  std::array<std::array<double, 4>, 4> inverse{};
};

const CubicNodes& Nodes() {
  static const CubicNodes kNodes = [] {
    CubicNodes n;
    // [V | I] reduced to [I | V^-1] by Gauss-Jordan with partial pivoting; the points are
    // distinct, so V is regular.
    std::array<std::array<double, 8>, 4> rows{};
    for (int i = 0; i < 4; ++i) {
      n.u[i] = (1 - std::cos((2 * i + 1) * std::numbers::pi / 8)) / 2;
      double power = 1;
      for (int j = 0; j < 4; ++j, power *= n.u[i]) rows[i][j] = power;
      rows[i][4 + i] = 1;
    }
    for (int col = 0; col < 4; ++col) {
      int pivot = col;
      for (int i = col + 1; i < 4; ++i)
        if (std::fabs(rows[i][col]) > std::fabs(rows[pivot][col])) pivot = i;
      std::swap(rows[col], rows[pivot]);
      const double d = rows[col][col];
      for (double& x : rows[col]) x /= d;
      for (int i = 0; i < 4; ++i) {
        if (i == col) continue;
        const double f = rows[i][col];
        for (int j = 0; j < 8; ++j) rows[i][j] -= f * rows[col][j];
      }
    }
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) n.inverse[i][j] = rows[i][4 + j];
    return n;
  }();
  return kNodes;
}

// The cubic in s through four points of rate over [0, h] (the Chebyshev points, where the
// interpolation error is least), as coefficients of powers of s; close when it stays within
// kFitTolerance of the rate's largest magnitude at both ends, the middle and the quarters.
template <class F>
Cubic FitCubic(const F& rate, double h) {
  const CubicNodes& nodes = Nodes();
  std::array<double, 4> at{};
  for (int i = 0; i < 4; ++i) at[i] = rate(nodes.u[i] * h);
  std::array<double, 4> a{};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) a[j] += nodes.inverse[j][i] * at[i];
  Cubic out;
  double largest = 0;
  double worst = 0;
  for (double u : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    const double exact = rate(u * h);
    const double fit = a[0] + u * (a[1] + u * (a[2] + u * a[3]));
    largest = std::max(largest, std::fabs(exact));
    worst = std::max(worst, std::fabs(fit - exact));
  }
  out.close = worst <= kFitTolerance * largest;
  double power = 1;  // h^j
  for (int j = 0; j < 4; ++j, power *= h) out.c[j] = a[j] / power;
  return out;
}

// What a source's own unit per hour gives in concentration × m³ per hour.
double PerSourceUnit(const SourceRecord& source, float conc_per_mass) {
  return source.UnitFactor * conc_per_mass;
}

}  // namespace

StepSources::StepSources(const BuildingRecord& building, const StateLayout& layout,
                         const PerPollutant<float>& conc_per_mass)
    : building_(building),
      layout_(layout),
      conc_per_mass_(conc_per_mass),
      pollutants_(PollutantCount(building.Scenario)),
      releasing_(layout.layers.size() * kMaxPollutants, 1),
      carried_(layout.modes.size()),
      fits_(static_cast<std::size_t>(kRoomSlots * (kMaxSources + 1) * kMaxPollutants)) {
  for (int r = 0; r <= layout_.rooms; ++r)
    for (int k = 1; k <= SourceSlotCount(building.Scenario, r); ++k) {
      cycles_[r][k] = CycleTimesOf(building.Scenario.Sources[r][k]);
      const EmissionModel model = ModelOf(building.Scenario.Sources[r][k]);
      if (IsCubicFitModel(model) || (IsHeldModel(model) && r >= 1)) limiting_.emplace_back(r, k);
      if (!IsCubicFitModel(model) && model != EmissionModel::Polyfit)
        not_in_time_.emplace_back(r, k);
      else
        in_time_.emplace_back(r, k);
    }
}

void StepSources::Schedule(double t0, float step_size, const RoomPollutant& conc,
                           SourceStates& states) {
  const ScenarioRecord& s = building_.Scenario;
  none_switch_ = {};
  for (int r = 0; r <= layout_.rooms; ++r)
    for (int k = 1; k <= SourceSlotCount(s, r); ++k)
      ScheduleSource(t0, step_size, r, k, conc, states);
}

void StepSources::ScheduleInTime(double t0) {
  for (const auto& [r, k] : in_time_) {
    const StepSchedule now = ScheduleAt(t0, cycles_[r][k], windows_[r][k]);
    on_[r][k] = now.on;
    began_[r][k] = now.began;
  }
}

void StepSources::ScheduleSource(double t0, float step_size, int r, int k,
                                 const RoomPollutant& conc, SourceStates& states) {
  const ScenarioRecord& s = building_.Scenario;
  const bool was_on = on_[r][k];
  const double was_began = began_[r][k];
  const StepSchedule now =
      ScheduleForStep(t0, s.Sources[r][k], ScheduleAt(t0, cycles_[r][k], windows_[r][k]),
                      states[r][k], step_size, pollutants_);
  on_[r][k] = now.on;
  began_[r][k] = now.began;
  if (!now.on || (was_on && was_began == now.began) ||
      ModelOf(s.Sources[r][k]) != EmissionModel::MassTransfer)
    return;
  // A layer 1 that switches on releases unless the air is already above its equilibrium.
  const SourceRecord& source = s.Sources[r][k];
  const SourceState& state = states[r][k];
  for (std::size_t i = 0; i < layout_.layers.size(); ++i) {
    const StateLayout::LayerState& at = layout_.layers[i];
    if (at.room != r || at.slot != k || at.layer != 1) continue;
    for (int p = 0; p < pollutants_; ++p) {
      const double m0 = MassTransferM01(source, p);
      const double equilibrium =
          m0 != 0 ? SaturationC0(source, p) * state.reservoir_mass[p] / m0 : 0.0;
      releasing_[Index(static_cast<int>(i), p)] = r == 0 || conc[r][p] <= equilibrium ? 1 : 0;
    }
  }
}

bool StepSources::SwitchesOnlyInTime(double t0) const {
  if (none_switch_.Holds(t0)) return true;
  ScheduleWindow none = ScheduleWindow::Always();
  for (const auto& [r, k] : not_in_time_) {
    ScheduleWindow& window = windows_[r][k];
    const StepSchedule now = ScheduleAt(t0, cycles_[r][k], window);
    if (now.on != on_[r][k] || (now.on && now.began != began_[r][k])) return false;
    none.from = std::max(none.from, window.from);
    none.to = std::min(none.to, window.to);
  }
  none_switch_ = none;
  return true;
}

// A held rate may not carry the air past the concentration at which its source would stop
// giving (its equilibrium) within one step. What the source gives closes its gap to that
// equilibrium from both sides, the air filling and the source's own store emptying: the
// step stays below the time the rate at its start takes to close the gap, measured along a
// short stretch of the source's own way (the rate over a step that empties the store is
// capped, and would hide how fast it falls).
double StepSources::HeldStepLimit(double t0, double limit, int r, int k, const RoomPollutant& conc,
                                  const SourceState& state) const {
  const ScenarioRecord& s = building_.Scenario;
  const SourceRecord& source = s.Sources[r][k];
  const double probe = kHeldProbe * limit;
  const auto probe_length = static_cast<float>(probe);
  SourceState moved = state;
  PerPollutant<double> start_rate{};
  RoomPollutant after = conc;
  const EmissionStep first{static_cast<float>(t0), probe_length, conc, &conc_per_mass_};
  for (int p = 0; p < pollutants_; ++p) {
    start_rate[p] = HeldEmission(s, source, moved, r, p, first);
    after[r][p] += static_cast<float>(start_rate[p] * probe * conc_per_mass_[p] /
                                      building_.RoomList[r].Volume);
  }
  const EmissionStep second{static_cast<float>(t0 + probe), probe_length, after, &conc_per_mass_};
  for (int p = 0; p < pollutants_; ++p) {
    const double rate_after = HeldEmission(s, source, moved, r, p, second);
    if (!(start_rate[p] > 0)) continue;
    const double closing = (start_rate[p] - rate_after) / (probe * start_rate[p]);
    if (closing > 0 && closing * limit > 1) limit = 1 / closing;
  }
  return limit;
}

double StepSources::Limit(double t0, double dt, const RoomPollutant& conc,
                          const SourceStates& states) const {
  const ScenarioRecord& s = building_.Scenario;
  double limit = dt;
  for (const auto& [r, k] : limiting_) {
    if (!on_[r][k]) continue;
    const SourceRecord& source = s.Sources[r][k];
    const double age = std::max(0.0, t0 - began_[r][k]);
    if (IsCubicFitModel(ModelOf(source))) {
      if (ModelOf(source) == EmissionModel::RT && age + limit / 2 < kRTFirstAge) continue;
      for (int p = 0; p < pollutants_; ++p) {
        const auto rate = [&](double ds) { return FittedRate(source, p, age, ds); };
        Cubic cubic = FitCubic(rate, limit);
        for (int halving = 0; halving < kMostFitHalvings && !cubic.close; ++halving) {
          limit /= 2;
          cubic = FitCubic(rate, limit);
        }
        fits_[FitIndex(r, k, p)] = {t0, limit, cubic.c};
      }
    } else {
      limit = std::min(limit, HeldStepLimit(t0, limit, r, k, conc, states[r][k]));
    }
  }
  return limit;
}

void StepSources::AddHeld(double dt, Held& held, const RoomPollutant& conc,
                          const PerRoom<float>& share, StepInputs& in) const {
  const int room = held.room;
  const int slot = held.slot;
  SourceState& state = held.state;
  const ScenarioRecord& s = building_.Scenario;
  const SourceRecord& source = s.Sources[room][slot];
  const EmissionStep step{0, static_cast<float>(dt), conc, &conc_per_mass_};
  for (int p = 0; p < pollutants_; ++p) {
    const double rate = HeldEmission(s, source, state, room, p, step);
    in.emitted[p] += rate * dt;
    const double added = rate * conc_per_mass_[p];
    if (room >= 1) {
      in.polynomial[0][room][p] += static_cast<float>(added / building_.RoomList[room].Volume);
    } else {
      for (int q = 1; q <= layout_.rooms; ++q)
        in.polynomial[0][q][p] += static_cast<float>(share[q] * added);
    }
  }
}

void StepSources::AddToRooms(RoomPollutant& into, int room, int p, double value,
                             const PerRoom<float>& share) const {
  if (room >= 1) {
    into[room][p] += static_cast<float>(value / building_.RoomList[room].Volume);
    return;
  }
  for (int q = 1; q <= layout_.rooms; ++q) into[q][p] += static_cast<float>(share[q] * value);
}

bool StepSources::AddFitted(double t0, double dt, int r, int k, const PerRoom<float>& share,
                            StepInputs& in) const {
  const SourceRecord& source = building_.Scenario.Sources[r][k];
  const double age = std::max(0.0, t0 - began_[r][k]);
  bool close = true;
  for (int p = 0; p < pollutants_; ++p) {
    if (ModelOf(source) == EmissionModel::RT && age + dt / 2 < kRTFirstAge) continue;
    std::array<float, kNumParams> params{};
    for (int row = 0; row < kNumParams; ++row) params[row] = source.Params[row][p];
    FittedPart& last = last_fitted_[p];
    if (!(last.valid && last.model == source.Model && last.size == source.Size &&
          last.params == params && last.age == age && last.dt == dt)) {
      const auto rate = [&](double ds) { return FittedRate(source, p, age, ds); };
      // Limit fitted the cubic of this step already, unless another source cut it.
      const Fit& fitted = fits_[FitIndex(r, k, p)];
      last = {true, source.Model, source.Size, params, age, dt, fitted.c, true, 0};
      if (fitted.t0 != t0 || fitted.h != dt) {
        const Cubic cubic = FitCubic(rate, dt);
        last.c = cubic.c;
        last.close = cubic.close;
      }
      last.mean = ModelOf(source) == EmissionModel::RT ? RTMeanRate(source, p, age, dt)
                                                       : Paint1MeanRate(source, p, age, dt);
    }
    close = close && last.close;
    const double unit = PerSourceUnit(source, conc_per_mass_[p]);
    for (int j = 0; j < 4; ++j) {
      AddToRooms(in.in_time[j], r, p, last.c[j] * unit, share);
      in.in_time_rate[j][p] += last.c[j] * source.UnitFactor;
    }
    in.in_time_emitted[p] += last.mean * dt * source.UnitFactor;
  }
  return close;
}

bool StepSources::InTime(double t0, double dt, const PerRoom<float>& share, StepInputs& in) const {
  const ScenarioRecord& s = building_.Scenario;
  for (const TimeFree& kept : time_free_)
    // (Compared as bits: a zero of the other sign is another share.)
    if (kept.valid && kept.dt == dt && kept.on == on_ &&
        std::memcmp(kept.share.data(), share.data(), sizeof share) == 0) {
      for (int power = 0; power <= layout_.degree; ++power) in.in_time[power] = kept.in_time[power];
      in.in_time_emitted = kept.emitted;
      in.in_time_rate = kept.rate;
      in.has_in_time = kept.has_in_time;
      in.fitted = false;
      return true;
    }
  bool time_free = true;
  for (int power = 0; power <= layout_.degree; ++power) in.in_time[power] = {};
  in.in_time_emitted = {};
  in.in_time_rate = {};
  in.has_in_time = false;
  in.fitted = false;
  bool close = true;
  const auto add = [&](int power, int room, int p, double value) {
    AddToRooms(in.in_time[power], room, p, value, share);
  };
  for (int r = 0; r <= layout_.rooms; ++r) {
    for (int k = 1; k <= SourceSlotCount(s, r); ++k) {
      const SourceRecord& source = s.Sources[r][k];
      if (!on_[r][k]) continue;
      if (IsCubicFitModel(ModelOf(source))) {
        in.has_in_time = in.fitted = true;
        time_free = false;
        close = AddFitted(t0, dt, r, k, share, in) && close;
        continue;
      }
      if (ModelOf(source) != EmissionModel::Polyfit) continue;
      in.has_in_time = true;
      for (int p = 0; p < pollutants_; ++p) {
        // The cubic in the run time, about the step's start.
        const float a0 = PolyfitCoefficient(source, 0, p);
        const float a1 = PolyfitCoefficient(source, 1, p);
        const float a2 = PolyfitCoefficient(source, 2, p);
        const float a3 = PolyfitCoefficient(source, 3, p);
        if (a1 != 0 || a2 != 0 || a3 != 0) time_free = false;
        const double t = t0;
        const std::array<double, 4> c = {a0 + t * (a1 + t * (a2 + t * a3)),
                                         a1 + t * (2 * a2 + 3 * t * a3), a2 + 3 * t * a3, a3};
        const double unit = source.Size * PerSourceUnit(source, conc_per_mass_[p]);
        double emitted = 0;
        double power = dt;  // dt^(j + 1)
        for (int j = 0; j <= (layout_.degree > 0 ? 3 : 0); ++j, power *= dt) {
          if (c[j] == 0) continue;
          add(j, r, p, c[j] * unit);
          emitted += c[j] * power / (j + 1);
          in.in_time_rate[j][p] += c[j] * source.Size * source.UnitFactor;
        }
        in.in_time_emitted[p] += emitted * source.Size * source.UnitFactor;
      }
    }
  }
  if (time_free) {
    TimeFree& last = time_free_[time_free_next_];
    time_free_next_ = (time_free_next_ + 1) % time_free_.size();
    last.valid = true;
    last.dt = dt;
    last.share = share;
    last.on = on_;
    last.in_time = in.in_time;
    last.emitted = in.in_time_emitted;
    last.rate = in.in_time_rate;
    last.has_in_time = in.has_in_time;
  }
  return close;
}

void StepSources::Inputs(double t0, double dt, const RoomPollutant& conc,
                         const PerRoom<float>& share, const SourceStates& states, StepInputs& in) {
  const ScenarioRecord& s = building_.Scenario;
  // Powers above the layout's degree are never written: they stay 0 from the inputs' making.
  for (int power = 0; power <= layout_.degree; ++power) in.polynomial[power] = {};
  in.emitted = {};
  in.showers_on = 0;
  in.steady = true;
  held_.clear();
  const auto add = [&](int power, int room, int p, double value) {
    AddToRooms(in.polynomial[power], room, p, value, share);
  };
  for (int r = 0; r <= layout_.rooms; ++r) {
    for (int k = 1; k <= SourceSlotCount(s, r); ++k) {
      if (!on_[r][k]) continue;
      const SourceRecord& source = s.Sources[r][k];
      switch (ModelOf(source)) {
        case EmissionModel::Polyfit:
          break;  // apart, in InTime
        case EmissionModel::Paint1:
        case EmissionModel::RT:
          break;  // apart, in InTime
        case EmissionModel::Shower:
          for (int p = 0; p < pollutants_; ++p) {
            const double transfer = ShowerTransfer(source, p);
            if (transfer == 0) continue;
            const double from_water = transfer * ShowerWaterConc(source, p) * source.UnitFactor;
            add(0, r, p, from_water * conc_per_mass_[p]);
            // In a room the air's own part follows from the solution; the system's sees no air.
            if (r == 0) in.emitted[p] += from_water * dt;
          }
          if (r >= 1) in.showers_on |= uint64_t{1} << (r * 4 + k);
          break;
        case EmissionModel::MassTransfer:
          break;  // apart, in LayersOn
        default:
          if (IsHeldModel(ModelOf(source))) {
            in.steady = false;
            held_.push_back({r, k, states[r][k]});
            AddHeld(dt, held_.back(), conc, share, in);
          }
          break;
      }
    }
  }
  LayersOn(states, in);
  InTime(t0, dt, share, in);
  in.modes.assign(layout_.modes.size(), PerPollutant<double>{});
  for (std::size_t i = 0; i < layout_.modes.size(); ++i) {
    const auto [room, slot, term] = layout_.modes[i];
    if (!on_[room][slot]) continue;
    if (carried_[i].valid && carried_[i].began == began_[room][slot]) {
      in.modes[i] = carried_[i].values;
      continue;
    }
    const SourceRecord& source = s.Sources[room][slot];
    const double age = std::max(0.0, t0 - began_[room][slot]);
    for (int p = 0; p < pollutants_; ++p) {
      double value = R0kRate(source, term, p) * std::exp(-R0kDecay(source, term, p) * age) *
                     source.Size * PerSourceUnit(source, conc_per_mass_[p]);
      if (room >= 1) value /= building_.RoomList[room].Volume;
      in.modes[i][p] = value;
    }
  }
}

void StepSources::Commit(SourceStates& states,
                         const std::vector<PerPollutant<double>>& modes_at_end) {
  for (Held& held : held_) states[held.room][held.slot] = held.state;
  held_.clear();
  for (std::size_t i = 0; i < layout_.modes.size(); ++i) {
    const auto [room, slot, term] = layout_.modes[i];
    carried_[i] = {modes_at_end[i], began_[room][slot], on_[room][slot]};
  }
}

}  // namespace quarn
