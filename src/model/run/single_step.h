#pragma once

#include <memory>
#include <span>
#include <vector>

#include "model/run/run_step.h"
#include "model/run/state_terms.h"
#include "model/run/step_cache.h"
#include "model/run/step_inputs.h"

namespace quarn {

// One step worked out alone: from its start state, its system and its inputs to its end
// (the exact step of step_system.h), and committed to the run's states and totals.
struct StepSolution {
  double t0 = 0;
  double dt = 0;
  PerRoom<float> share{};  // SupplyShare of each room
  SystemKey key;           // of the flows in force; the inputs give its layers and showers
  StepInputs inputs;
  bool start_in_lanes = false;  // the step's lanes hold its start
  bool by_rows = false;         // the step went by kept rows
  // Where the step went by kept rows, those of the states its events do not read, which
  // Complete works out.
  const StepRows* rest = nullptr;
  std::shared_ptr<StepCache::System> system;
  std::vector<PerPollutant<double>> ends;       // the coupled states at the step's end
  std::vector<PerPollutant<double>> integrals;  // the rooms' integrals over the step
  std::vector<PerPollutant<double>> mode_ends;
  std::vector<PerPollutant<double>> mode_integrals;
};

class SingleStep {
 public:
  SingleStep(const StateTerms& terms, StepSources& sources, StepCache& cache)
      : terms_(terms), sources_(sources), cache_(cache) {}

  // The step [t0, t0 + dt] from the run's states: a step of the grid (`regular`) or one cut to
  // a length met before goes by its system's kept rows, any other is worked out for its start.
  void Solve(const StepState& run, double t0, double dt, bool regular);
  // The first half of Solve: the solution's key, shares and inputs.
  void MakeInputs(const StepState& run, double t0, double dt);
  // The second half, from its system on: where only the layers that exchange changed.
  void SolveSystem(const StepState& run, bool regular);
  // The states of a step that went by kept rows which its events did not need.
  void Complete();
  // The ends of the coupled states that a step's events read (`events`) or of the others,
  // for a step from the states z that goes by `rows`, and the rooms' integrals with the
  // former where a filter may fill (the events read them then), with the latter otherwise;
  // into `released`, where given, the change of each releasing layer 1 over the step.
  void EndValues(const StepRows& rows, const LaneVector& z, bool events,
                 std::span<PerPollutant<double>> released = {});

  // Takes the solution as the step: rooms, sinks, layers, the sources' states and the totals.
  // Says whether some room moved by more than the output rule's change.
  bool Commit(const StepState& run);
  // The rooms' share of a step's commit: concentrations, integrals, air cleaners, showers; says
  // the same.
  bool CommitRooms(const StepState& run, uint64_t showers_on, PerPollutant<double>& emitted);
  // Adds a step's emission to the run's total and to the scenario's Single of it.
  void AddEmitted(ScenarioRecord& s, const PerPollutant<double>& emitted,
                  const PerPollutant<double>& modes, RoomArrays& arrays) const;

  StepSolution& Solution() { return solution_; }
  const StepSolution& Solution() const { return solution_; }
  // Every state at the start of the step last worked out by kept rows, side by side.
  const LaneVector& StartLanes() const { return lanes_; }

 private:
  PerPollutant<double> ModesEmitted(const std::vector<PerPollutant<double>>& integrals) const;

  const StateTerms& terms_;
  StepSources& sources_;
  StepCache& cache_;
  // Kept from step to step, so that a step allocates nothing.
  StepSolution solution_;
  std::vector<double> start_;
  LaneVector lanes_;
  std::vector<int> moving_rows_;  // those of a step's rows that are not zero
};

}  // namespace quarn
