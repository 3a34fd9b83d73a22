#pragma once

#include <cstddef>
#include <vector>

#include "model/records/records.h"
#include "model/run/event_search.h"
#include "model/run/replay.h"
#include "model/run/run_step.h"
#include "model/run/single_step.h"
#include "model/run/state_terms.h"
#include "model/run/step_cache.h"
#include "model/run/step_inputs.h"

namespace quarn {

// The room update of a concentration run, one step at a time: the driver of the step, the
// event search and the replay (README.md). The rooms, the sinks, the layers of the
// mass-transfer sources and the decaying and polynomial inputs of the step form one linear
// system per pollutant (step_system.h), integrated exactly; only the rates of the models that
// are not linear are held at their value of the step's start.
//
// A step ends early where an input would otherwise change within it: where a Paint1 or R/T
// rate no longer follows a cubic, where a held rate would carry the air past its source's
// equilibrium (StepSources::Limit), where an HVAC filter reaches its capacity, and where the
// air passes the equilibrium of a releasing layer (EventSearch).
class RoomStepper {
 public:
  // `replay` off: every step is worked out alone.
  RoomStepper(const BuildingRecord& building, const PerPollutant<float>& conc_per_mass,
              std::size_t systems_kept = 48, bool replay = true);

  using Step = StepRequest;
  using Outcome = StepOutcome;
  using State = StepState;

  // Takes one step from the arrays' conc, filling new_conc, room_conc, step_integral and the
  // states; adds what was emitted to TotalEmitted, sets what the sinks hold in SinkMass and
  // PeakSinkMass, adds the air cleaners' catch to AirCleanerCollected; says whether some
  // concentration moved by more than the output rule's change. hvac.filter_mass is read for the
  // filter's capacity; a filter found full at the step's end is set to its capacity. Nothing is
  // changed when a loss coefficient is negative.
  Outcome Advance(const State& run, const Step& step);

  // How many distinct systems the run has worked out so far.
  std::size_t SystemsKept() const { return cache_.Size(); }

 private:
  // The step worked out alone, up to its first event.
  Outcome TakeAlone(const State& run, const Step& step, double dt, bool regular);
  // Works the step out again until its first event is its end: layers that turn at its start
  // turn there, an event at its start takes effect, and the step is cut at the first event
  // within it (EventSearch keeps those events and the turns at its end).
  void SettleEvents(const State& run, const Step& step, double dt, bool regular);

  StateTerms terms_;
  StepSources sources_;
  StepCache cache_;
  SingleStep step_;
  EventSearch events_;
  Replay replay_;
  bool replay_on_;
  // The layer lanes (layer * 8 + pollutant) turned at the start of the step in hand, and back
  // at its end.
  std::vector<int> turned_early_;
  std::vector<int> turned_back_;
};

}  // namespace quarn
