#include "model/run/run_clock.h"

#include <algorithm>
#include <cmath>

#include "text/number_read.h"
#include "text/number_text.h"

namespace quarn {
double TypedHours(float value) {
  return ParseNumber(FormatSingle(value)).value_or(static_cast<double>(value));
}

RunClock::RunClock(float step_size, float longest_step, double run_end)
    : step_size_(step_size), longest_step_(longest_step), run_end_(run_end) {
  SetStep(step_size);
  step_changed_ = true;
}

double RunClock::GridPoint(int64_t count) const {
  return grid_base_ + static_cast<double>(count) * grid_step_;
}

RunClock::Plan RunClock::Next(double next_change) const {
  Plan plan;
  plan.start = now_;
  const double grid_end = GridPoint(grid_count_ + 1);
  plan.end = grid_end;
  // After a step that ended off the grid the next one only completes the grid's step.
  plan.regular = now_ == GridPoint(grid_count_);
  // A change that a step from the grid's next point reaches lies within this step: it ends a
  // step of its own where it lies well inside, and is merged onto that point otherwise, where
  // the next step's look-ups take it as reached. Either way the state at the step's end is the
  // state after the change.
  if (Reached(next_change, grid_end)) {
    plan.at_change = true;
    if (next_change < grid_end - kSameTime) {
      plan.end = next_change;
      plan.regular = false;
    }
  }
  // The run covers exactly the simulated period: the step that would pass its end is
  // shortened to land on it, and its record is the last.
  const double run_end = run_end_;
  if (run_end > 0 && plan.end >= run_end - kSameTime) {
    plan.last = true;
    if (plan.end > run_end + kSameTime) {
      plan.end = run_end;
      plan.regular = false;
    }
  }
  plan.length = plan.regular ? grid_step_ : plan.end - plan.start;
  return plan;
}

void RunClock::Taken(const Plan& plan, double end) {
  const double grid_end = GridPoint(grid_count_ + 1);
  if (end == plan.end && plan.end == grid_end) {
    ++grid_count_;
    now_ = grid_end;
  } else {
    now_ = end;
  }
}

void RunClock::SetStep(float step) {
  if (step == step_) return;
  step_ = step;
  grid_step_ = TypedHours(step);
  grid_base_ = now_;
  grid_count_ = 0;
  step_changed_ = true;
}

void RunClock::Grow(float factor) {
  if (!(step_ < longest_step_)) return;
  SetStep(std::min(step_ * factor, longest_step_));
  multiplier_ = 2;
}

void RunClock::Halve() {
  if (!(step_ > step_size_)) return;
  SetStep(step_ / 2);
  multiplier_ = 2;
}

void RunClock::CutBackAhead(double change, int steps) {
  if (!(step_ > step_size_)) return;
  if (now_ + steps * static_cast<double>(step_) >= change - kSameTime && now_ < change) {
    SetStep(step_size_);
    multiplier_ = 2;
  }
}

bool RunClock::IntervalPassed(double start) {
  if (!(start > next_output_ + kSameTime)) return false;
  output_base_ = next_output_;
  return true;
}

void RunClock::Recorded() {
  next_output_ = grid_step_ * multiplier_ + output_base_;
}

void RunClock::StepDone() {
  if (step_changed_) {
    step_changed_ = false;
    multiplier_ = 2;
  }
}

}  // namespace quarn
