#include "model/sources/source_schedule.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/records/records.h"
#include "model/run/run_clock.h"
#include "model/sources/emission_models.h"
#include "model/sources/spill_models.h"

namespace quarn {
namespace {

// The emission of a held model (IsHeldModel: a reservoir of its own, not linear in the air)
// for one pollutant, in the source's own unit per hour, from the state at the step's start.
// What the other models emit over a step the run's step inputs work out by the exact step.
double ModelEmission(const ScenarioRecord& scenario, const SourceRecord& source, SourceState& state,
                     int room, int p, const EmissionStep& step) {
  const float croom = step.room_conc[room][p];
  const float dt = step.step;
  switch (ModelOf(source)) {
    case EmissionModel::Paint2:
      return Paint2Emission(source, state, p, croom, dt);
    case EmissionModel::VBX:
      // Pollutant 0 is the mixture as a whole; its layer-1 mass is what the components'
      // shares are taken of.
      if (p == 0) return MassTransferEmission(source, state, p, croom, dt);
      return VBXEmission(source, state, p, croom, dt, state.reservoir_mass[0]);
    case EmissionModel::PetroleumSpill:
      if (p == 0) return PetroleumSpillRate(source, state, croom, scenario.Pollutants);
      return PetroleumSpillStep(source, state, p, croom, dt, scenario.Pollutants);
    case EmissionModel::SingleSpill:
      return SingleSpillRate(source, state, p, croom, scenario.Pollutants);
    case EmissionModel::ExactSpill:
      return ExactSpillRate(source, state, p, croom, scenario.Pollutants, scenario.NumPollutants);
    default:
      return 0;
  }
}

// The start of the repeat period that time t lies in (0 where the cycles do not repeat).
double PeriodStart(const CycleTimes& times, double t) {
  const double period = times.period;
  const double k = period != 0 ? std::floor(t / period) : 0.0;
  return k * period;
}

// The cycle of the source in force at time t and the time it began (the first cycle i whose
// on time, in the repeat period of t, is reached and whose off time is not): the typed times
// plus whole periods; false when the source is off.
bool CycleInForce(const CycleTimes& times, double t, double& began) {
  const double offset = PeriodStart(times, t);
  for (int i = 1; i <= times.count; ++i) {
    const double on = offset + times.on[i];
    const double off = offset + times.off[i];
    if (on <= t && t < off) {
      began = on;
      return true;
    }
  }
  return false;
}

// Takes what evaporated in the step off the liquid of a spill and returns the emission the
// step may have: a rate that would take more than the liquid left takes only what is left,
// so that a spill emits its mass and no more.
double DepleteSpill(const ScenarioRecord& scenario, const SourceRecord& source, SourceState& state,
                    int p, double emission, float dt) {
  const double mw = scenario.Pollutants[p].MolWt;
  float& mass = state.liquid_mass[p];
  if (emission > 0 && emission * dt > mass)
    emission = std::max(0.0F, mass) / static_cast<double>(dt);
  mass = static_cast<float>(std::max(0.0, mass - emission * dt));
  const EmissionModel model = ModelOf(source);
  if (model == EmissionModel::PetroleumSpill)
    state.moles_left[p] = static_cast<float>(MassToMoles(mass, mw));
  if (model == EmissionModel::ExactSpill)
    state.moles_left[p] = static_cast<float>(mass / mw / 1000.0);
  return emission;
}

}  // namespace

double RepeatPeriod(const SourceRecord& source) {
  // Both cases spelled out: this is asked for every source at every step.
  switch (source.CycleRepeats[0]) {
    case 'H':
    case 'h':
      return 1;
    case 'D':
    case 'd':
      return 24;
    case 'W':
    case 'w':
      return 168;
    case 'M':
    case 'm':
      return 720;
    case 'O':
    case 'o': {
      // The pattern repeats with the length of its last cycle's end; a pattern that ends at
      // 0 has no length to divide by and does not repeat.
      const int n = CycleCount(source);
      return n > 0 ? TypedHours(source.TimeOff[n]) : 0.0;
    }
    default:
      return 0;
  }
}

CycleTimes CycleTimesOf(const SourceRecord& source) {
  CycleTimes times;
  times.count = CycleCount(source);
  times.period = RepeatPeriod(source);
  for (int i = 1; i <= times.count; ++i) {
    times.on[i] = TypedHours(source.TimeOn[i]);
    times.off[i] = TypedHours(source.TimeOff[i]);
  }
  return times;
}

StepSchedule ScheduleForStep(double t0, const SourceRecord& source, SourceState& state,
                             float step_size, int num_pollutants) {
  return ScheduleForStep(t0, source, ScheduleAt(t0, CycleTimesOf(source)), state, step_size,
                         num_pollutants);
}

StepSchedule ScheduleAt(double t0, const CycleTimes& times) {
  StepSchedule schedule;
  // A switch within the rounding of the time counts as reached.
  schedule.has_cycles = times.count != 0;
  schedule.on = schedule.has_cycles && CycleInForce(times, LookTime(t0), schedule.began);
  return schedule;
}

StepSchedule LookUpSchedule(double t0, const CycleTimes& times, ScheduleWindow& window) {
  const double t = LookTime(t0);
  window = ScheduleWindow::Always(ScheduleAt(t0, times));
  if (times.count == 0) return window.schedule;
  // Every time CycleInForce compares t with, in the period it finds t in: t lies between two
  // of them, where each comparison comes out as it does at t.
  const double period = times.period;
  const double offset = PeriodStart(times, t);
  const auto bound = [&](double b) {
    if (b <= t)
      window.from = std::max(window.from, b);
    else
      window.to = std::min(window.to, b);
  };
  for (int i = 1; i <= times.count; ++i) {
    bound(offset + times.on[i]);
    bound(offset + times.off[i]);
  }
  if (period != 0) {
    // Within the period, kept off its ends by far more than the quotient's rounding, so that
    // the period found for a time of the window is this one.
    const double a = std::min(offset, offset + period);
    const double b = std::max(offset, offset + period);
    const double margin = 1e-12 * std::max(std::fabs(a), std::fabs(b));
    window.from = std::max(window.from, a + margin);
    window.to = std::min(window.to, b - margin);
  }
  return window.schedule;
}

bool SourceScheduleTime(float t, const SourceRecord& source, SourceState& state, float step_size,
                        int num_pollutants) {
  return ScheduleForStep(t, source, state, step_size, num_pollutants).on;
}

double HeldEmission(const ScenarioRecord& scenario, const SourceRecord& source, SourceState& state,
                    int room, int p, const EmissionStep& step) {
  double rate = ModelEmission(scenario, source, state, room, p, step) * source.UnitFactor;
  if (IsSpillModel(ModelOf(source)))
    rate = DepleteSpill(scenario, source, state, p, static_cast<float>(rate), step.step);
  return static_cast<float>(rate);
}

void ResetSourceParameters(const SourceRecord& source, SourceState& state, int num_pollutants) {
  const EmissionModel model = ModelOf(source);
  if (model == EmissionModel::VBX || model == EmissionModel::PetroleumSpill ||
      model == EmissionModel::SingleSpill)
    state.spill_area = source.Size;
  for (int p = 0; p < std::clamp(num_pollutants, 0, kMaxPollutants); ++p) {
    switch (model) {
      case EmissionModel::MassTransfer:
        state.reservoir_mass[p] = MassTransferM01(source, p);
        state.initial_mass[p] = MassTransferM01(source, p);
        state.layer2_mass[p] = MassTransferM02(source, p);
        break;
      case EmissionModel::Paint2:
        state.initial_mass[p] = Paint2MVB0(source, p);
        state.reservoir_mass[p] = state.initial_mass[p];
        state.layer2_mass[p] = RunStartLayer2Mass(source, p);
        break;
      case EmissionModel::VBX:
      case EmissionModel::PetroleumSpill:
      case EmissionModel::SingleSpill:
        state.initial_mass[p] = ComponentMass(source, p);
        state.reservoir_mass[p] = state.initial_mass[p];
        state.layer2_mass[p] = RunStartLayer2Mass(source, p);
        state.moles_left[p] = state.initial_moles[p];
        break;
      default:
        break;
    }
  }
}

}  // namespace quarn
