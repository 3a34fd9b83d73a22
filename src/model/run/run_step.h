#pragma once

#include <span>

#include "model/records/records.h"
#include "model/run/hvac.h"
#include "model/run/mass_balance.h"
#include "model/run/working_flows.h"
#include "model/sources/source_state.h"

namespace quarn {

// What a step of the run reads and changes, passed once: the building (whose scenario keeps
// the run's totals), the flows, loss coefficients and HVAC mixing in force, and the run's
// states.
struct StepState {
  BuildingRecord& building;
  const WorkingFlows& flows;
  const RemovalTerms& terms;
  const HVACMixing& mixing;
  HVACState& hvac;
  SourceStates& sources;
  SinkMasses& sinks;
  RoomArrays& arrays;
};

// The step the clock asks for (run_clock.h).
struct StepRequest {
  double start = 0;
  double length = 0;
  // A step of the run's grid, whose rows are kept; a cut step goes by kept rows where its
  // length was met before (a repeating schedule cuts the same lengths again), and is otherwise
  // worked out for its starting state alone.
  bool regular = true;
  float step_size = 0.1F;  // the scenario's step
  // Some input may change at the step's start (a switch, a point of a history, the first
  // step): the sources are looked up again.
  bool after_change = true;
  // An input other than a source's switch may change there (the outdoor air, a point of a
  // flow history, the first step): what a round or a chain holds as the same inputs step
  // after step has to be looked up again.
  bool inputs_change = true;
  // When the next input changes (a switch, a point of a history, a source's first age): a
  // block of steps is begun only where it would run long enough to pay for its rows, and no
  // stretch runs past it.
  double next_change = 0;
  // Where the step is the first piece of a grid step that switches of sources cut: the whole
  // grid step's length (0 otherwise); and where nothing else changes within it (no other
  // input, no occupant's move, and the run goes on past it), the switches that end its pieces,
  // which the replay may take as one composed step (none otherwise).
  double whole_length = 0;
  std::span<const double> switches;
  // The flows, loss coefficients or HVAC mixing may have changed since the last step.
  bool flows_change = true;
  // Whether the step ends on a point of the grid (where a composed step may begin), and the
  // length of a step of the grid in hand.
  bool ends_on_grid = true;
  double grid_length = 0;
};

struct StepOutcome {
  StepStatus status = StepStatus::Ok;
  double taken = 0;  // the length of the step actually taken
  // It was the whole grid step the request offered (whole_length), its pieces composed.
  bool whole = false;
  // The pollutants whose HVAC filter reached its capacity at the step's end.
  PerPollutant<bool> filled{};
  // Some room's concentration moved by more than kRecordChange: the output rule asks for a
  // record.
  bool moved = false;
};

}  // namespace quarn
