#pragma once

#include <cstdint>

namespace quarn {

// Two times of the run this close (h) are one: the rounding of a time worked out in double,
// never a share of the step, so that a switch or an on-period of any length takes effect
// where it is.
inline constexpr double kSameTime = 1e-6;

// The longest run (h) the program steps: the records show their times as Singles, which count
// single hours only up to 2^24 (1,915 years); past it two records an hour apart would show
// one time.
inline constexpr double kLongestRunHours = 16777216.0;

// The one rule of where a time lies against a step: a step that starts at t takes every change
// up to LookTime(t) as reached. The clock, the sources' schedules, the histories, the managed
// period, the outdoor air and the occupants all ask at this time, so that a change within
// kSameTime after a step's end takes effect at that end (the clock merges it there), and any
// later one ends a step of its own or lies in a later step.
inline double LookTime(double t) {
  return t + kSameTime;
}
// Whether a change at `change` has been reached by a step that starts at t.
inline bool Reached(double change, double t) {
  return change <= LookTime(t);
}

// The output rule's change: a step that moves some room's concentration by more than this
// share of it asks for a record.
inline constexpr float kRecordChange = 0.02F;

// A time as the user typed it: the decimal number a Single shows at its seven digits (0.05,
// not 0.0500000007). The schedules add whole periods to these in double, so that a pattern
// that repeats all year stays where it was typed.
double TypedHours(float value);

// The clock of a concentration run: the grid of steps, where a step ends early, how the
// step grows and shrinks, and when a record is due.
//
// The grid counts whole steps of one size from the last change of step, each step taken as
// the decimal number it shows (0.1, not 0.100000001), so that n steps reach n × step
// exactly instead of drifting as a running Single sum does. A step ends at the next point of
// the grid, or earlier on the next change of an input (a source's switch, a point of an
// outdoor, ventilation or HVAC history, the managed period) and on the end of the run; after
// such a step the grid goes on where it was. A change that a step from a point of the grid
// reaches there (Reached) takes effect on that point.
//
// Records follow the output rule: one is due when some concentration moved by more than the
// change threshold in a step, or when a step starts after the output time, which lies
// `multiplier` steps after the last output base (20 until the first step is done, 2 from
// then on and after every change of the step).
class RunClock {
 public:
  // step_size is the smallest step (h), longest_step the most it may grow to, run_end the end
  // of the simulated period (0 or less when none was given).
  RunClock(float step_size, float longest_step, double run_end);

  struct Plan {
    double start = 0;
    double end = 0;
    bool regular = true;     // from one point of the grid to the next
    bool last = false;       // it ends the simulated period
    bool at_change = false;  // it ends where the change it was asked about is reached
    // The step's length: the grid's own step for a regular step (the difference of its ends
    // may differ from it in the last bit), so that every step of the grid is worked out with
    // one length.
    double length = 0;
    double Length() const { return length; }
  };
  // The next step, given the first change of an input not reached now (a very large value
  // when none is ahead).
  Plan Next(double next_change) const;
  // The step was taken up to `end`: its planned end, or earlier where something within it
  // (an event the plan could not foresee) ended it.
  void Taken(const Plan& plan, double end);

  double Now() const { return now_; }
  float Time() const { return static_cast<float>(now_); }  // the time the work file shows
  float Step() const { return step_; }
  float StepSize() const { return step_size_; }
  double GridStep() const { return grid_step_; }  // the length of a step of the grid in hand
  double GridEnd() const { return GridPoint(grid_count_ + 1); }  // the grid's next point

  // The step grows by `factor`, to at most the longest step.
  void Grow(float factor);
  // Halves a grown step (after a block of records is written).
  void Halve();
  // A grown step goes back to the smallest when the next `steps` steps would reach `change`.
  void CutBackAhead(double change, int steps);

  // The output rule, asked after every step with the step's start: true when its interval
  // has passed.
  bool IntervalPassed(double start);
  // A record was written: the next output time lies `multiplier` steps after the base.
  void Recorded();
  // At the end of every step: the first step, and every change of the step, bring the
  // multiplier to 2.
  void StepDone();

 private:
  void SetStep(float step);
  double GridPoint(int64_t count) const;

  float step_size_;
  float longest_step_;
  double run_end_;
  float step_ = 0;
  double grid_base_ = 0;
  double grid_step_ = 0;
  int64_t grid_count_ = 0;  // the grid points passed since the base
  double now_ = 0;
  bool step_changed_ = true;
  float multiplier_ = 20;
  double output_base_ = 0;
  double next_output_ = 0;
};

}  // namespace quarn
