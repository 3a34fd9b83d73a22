#include "model/run/room_stepper.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quarn {
namespace {

// An event this close to the step's start takes effect there, without a step.
constexpr double kEventAtStart = 1e-9;

}  // namespace

RoomStepper::RoomStepper(const BuildingRecord& building, const PerPollutant<float>& conc_per_mass,
                         std::size_t systems_kept, bool replay)
    : terms_(building, conc_per_mass),
      sources_(building, terms_.layout, terms_.conc_per_mass),
      cache_(systems_kept),
      step_(terms_, sources_, cache_),
      events_(terms_, sources_),
      replay_(terms_, sources_, cache_, step_),
      replay_on_(replay) {}

RoomStepper::Outcome RoomStepper::Advance(const State& run, const Step& step) {
  Outcome outcome;
  for (int r = 1; r <= terms_.layout.rooms; ++r)
    if (run.terms.loss_coefficient[r] < 0) {
      outcome.status = StepStatus::NegativeLoss;
      return outcome;
    }
  if (replay_on_ && replay_.Continues(run, step))
    if (const std::optional<Outcome> taken = replay_.Next(run, step)) return *taken;
  const bool stepwise = replay_.Stepwise();
  replay_.End(run);
  sources_.Schedule(step.start, step.step_size, run.arrays.conc, run.sources);
  const double dt = sources_.Limit(step.start, step.length, run.arrays.room_conc, run.sources);
  const bool regular = step.regular && dt == step.length;
  // A step cut to a length met before goes by kept rows as a step of the grid does.
  const bool by_rows = regular || (dt == step.length && cache_.KnowsCut(dt));
  if (replay_on_ && stepwise && by_rows)
    if (const std::optional<Outcome> taken = replay_.CarryOn(run, step, dt)) return *taken;
  return TakeAlone(run, step, dt, regular);
}

void RoomStepper::SettleEvents(const State& run, const Step& step, double dt, bool regular) {
  const StepSolution& sol = step_.Solution();
  const int np = PollutantCount(run.building.Scenario);
  turned_early_.clear();
  turned_back_.clear();
  // An event at the step's very start (the air at a layer's equilibrium, a filter just full)
  // changes the system before the step; each layer may turn so once.
  for (int round = 0; round <= 2 * np * static_cast<int>(terms_.layout.layers.size()) + 1;
       ++round) {
    const double tau = events_.Find(run, sol, turned_early_);
    // Layers that turn just after the step's start turn at it, and the step is worked out
    // again; what else it found is looked for again then. A layer found to turn back after
    // its turn sits at its equilibrium, where it exchanges next to nothing either way: it
    // keeps its first turn, where turning it to and fro would work the step out again at
    // every round. One that the air leaves behind past its equilibrium by the step's end does
    // not sit there: it turns back, once, and stays so.
    bool flipped = false;
    const auto flip_once = [&](const std::vector<int>& turns, std::vector<int>& made) {
      for (const int turn : turns) {
        if (std::find(made.begin(), made.end(), turn) != made.end()) continue;
        made.push_back(turn);
        sources_.Flip(turn / kMaxPollutants, turn % kMaxPollutants);
        flipped = true;
      }
    };
    flip_once(events_.EarlyTurns(), turned_early_);
    flip_once(events_.BackTurns(), turned_back_);
    if (flipped) {
      // A turn changes which layers exchange, and nothing else of the step's inputs.
      events_.ClearEvents();
      sources_.LayersOn(run.sources, step_.Solution().inputs);
      step_.SolveSystem(run, regular);
      continue;
    }
    if (events_.Events().empty()) return;
    if (tau > kEventAtStart * sol.dt) {
      step_.Solve(run, step.start, tau, false);
      return;
    }
    for (const EventSearch::Event& event : events_.Events()) {
      if (event.layer >= 0)
        sources_.Flip(event.layer, event.p);
      else
        run.hvac.Fill(event.p, run.building.Scenario.FilterCapacity);
    }
    events_.ClearEvents();
    step_.Solve(run, step.start, dt, regular);
  }
}

RoomStepper::Outcome RoomStepper::TakeAlone(const State& run, const Step& step, double dt,
                                            bool regular) {
  Outcome outcome;
  BuildingRecord& building = run.building;
  const int np = PollutantCount(building.Scenario);
  StepSolution& sol = step_.Solution();
  step_.Solve(run, step.start, dt, regular);
  SettleEvents(run, step, dt, regular);
  step_.Complete();
  for (int r = 1; r <= terms_.layout.rooms; ++r)
    for (int p = 0; p < np; ++p)
      if (!std::isfinite(sol.ends[static_cast<std::size_t>(r - 1)][p])) {
        outcome.status = StepStatus::NotFinite;
        return outcome;
      }
  outcome.moved = step_.Commit(run);
  const std::vector<EventSearch::Event>& events = events_.Events();
  for (const EventSearch::Event& event : events) {
    if (event.layer >= 0)
      sources_.Flip(event.layer, event.p);
    else
      outcome.filled[event.p] = true;
  }
  // Turns found where the step was cut short at an earlier event belong to the rest of it.
  const bool turned = !events_.LateTurns().empty() && events.empty();
  if (turned)
    for (int turn : events_.LateTurns())
      sources_.Flip(turn / kMaxPollutants, turn % kMaxPollutants);
  outcome.taken = sol.dt;
  // A step of the grid with constant inputs begins a block of such steps.
  if (replay_on_ && (regular || sol.by_rows) && events.empty() && !turned && sol.inputs.steady)
    replay_.Begin(building, step, regular);
  return outcome;
}

}  // namespace quarn
