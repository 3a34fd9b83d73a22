#pragma once

#include <algorithm>
#include <array>
#include <limits>

#include "model/records/records.h"
#include "model/run/run_clock.h"
#include "model/sources/source_state.h"

namespace quarn {

// When a source is on, and the rate of the models that the run holds over a step. What the
// other models emit over a step the run's exact step works out (step_inputs.h).
//
// A source has up to 5 on/off cycles (TimeOn(i) to TimeOff(i), h) and a repeat code: "N" the
// cycles happen once, "H", "D", "W", "M" they repeat every hour, day, week or 30 days, "O"
// the whole pattern repeats with the length of its last off time (a last off time of 0 means
// no repeat). A cycle is on from its on time up to, not including, its off time.

// The repeat period in hours of a repeat code (compared in upper case), 0 for no repeat. For
// "O" it is the last off time, which can be negative: the pattern is then shifted by
// Int(t / period) × period like any other.
double RepeatPeriod(const SourceRecord& source);

// True when the source is on at run time t (h); a switch time within the rounding of the time
// (kSameTime) after t counts as reached. Sets state.source_age (h since this
// on-period began, 0 when off) and state.on. On the first look-up of a new on-period whose
// age is below step_size (the scenario's StepSize) the running values are reset
// (ResetSourceParameters), once for that on-period however often it is asked again.
bool SourceScheduleTime(float t, const SourceRecord& source, SourceState& state, float step_size,
                        int num_pollutants);

// Resets the running values of the mass-transfer, Paint2, VBX, petroleum-spill and
// single-spill models at a switch-on: the layer and component masses start at the initial
// masses, a spill at its full area and moles.
void ResetSourceParameters(const SourceRecord& source, SourceState& state, int num_pollutants);

// What the held models need of the step: the run time and the step in use (which may be
// larger than the scenario's StepSize), and the room concentrations (room, pollutant) at its
// start.
struct EmissionStep {
  float time = 0;
  float step = 0;
  const RoomPollutant& room_conc;
  // Concentration, in the scenario's unit, of one mass unit (or particle) per m³ of each
  // pollutant: 24.5 / MW for ppm, 1E-06 for particles per cm³. None means 1.
  const PerPollutant<float>* conc_per_mass = nullptr;
};

// A source's cycles as the user typed them (TypedHours), and their repeat period: what the
// run looks up at every step, worked out once.
struct CycleTimes {
  int count = 0;
  double period = 0;
  std::array<double, kMaxCycles + 1> on{};
  std::array<double, kMaxCycles + 1> off{};
};
CycleTimes CycleTimesOf(const SourceRecord& source);

// The schedule of a source over a step that no switch splits, looked up at its start t0 (a
// switch within kSameTime after t0 counts as reached): whether it is on and
// when its on-period began. Sets state.source_age and state.on and resets the running values at
// a switch-on, as SourceScheduleTime does.
struct StepSchedule {
  bool on = false;
  double began = 0;
  bool has_cycles = false;  // a source without cycles is never on, and its state is left as is
};
// The same without a state: whether the source is on at t0 and when its on-period began.
StepSchedule ScheduleAt(double t0, const CycleTimes& times);
// The times about the last look-up of a source's schedule over which it stays as it was found:
// every t0 whose LookTime(t0) lies from `from` up to, not including, `to`. A run looks every
// source up at every switch of any, and most switch a few times a run.
struct ScheduleWindow {
  double from = 1;
  double to = 0;  // none yet
  StepSchedule schedule;
  // The window of every time, which look-ups then narrow.
  static ScheduleWindow Always(const StepSchedule& schedule = {}) {
    return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
            schedule};
  }
  bool Holds(double t0) const {
    const double t = LookTime(t0);
    return from <= t && t < to;
  }
};
// ScheduleAt, looked up afresh and its window kept.
StepSchedule LookUpSchedule(double t0, const CycleTimes& times, ScheduleWindow& window);
// ScheduleAt, taken from the window where t0 lies in it (here, as a run asks it for every
// source at every switch), else looked up.
inline StepSchedule ScheduleAt(double t0, const CycleTimes& times, ScheduleWindow& window) {
  if (window.Holds(t0)) return window.schedule;
  return LookUpSchedule(t0, times, window);
}
StepSchedule ScheduleForStep(double t0, const SourceRecord& source, SourceState& state,
                             float step_size, int num_pollutants);
// The same with the schedule at t0 looked up already.
inline StepSchedule ScheduleForStep(double t0, const SourceRecord& source,
                                    const StepSchedule& schedule, SourceState& state,
                                    float step_size, int num_pollutants) {
  if (!schedule.has_cycles) return {};
  state.on = false;
  state.source_age = 0;
  if (!schedule.on) return schedule;
  const double age = std::max(0.0, t0 - schedule.began);
  state.source_age = static_cast<float>(age);
  if (age < step_size && !(state.switch_on_done && state.switch_on_time == schedule.began)) {
    ResetSourceParameters(source, state, num_pollutants);
    state.switch_on_done = true;
    state.switch_on_time = schedule.began;
  }
  state.on = true;
  return schedule;
}

// The emission of `pollutant` of a source whose model is not linear in the air (Paint2, VBX,
// the spills), in the scenario's mass unit per hour, from its state at the step's start; the
// state is advanced over the step, and a spill gives no more than its liquid holds. Call it
// for the pollutants of a source in order 0, 1, 2, ...
double HeldEmission(const ScenarioRecord& scenario, const SourceRecord& source, SourceState& state,
                    int room, int pollutant, const EmissionStep& step);

}  // namespace quarn
