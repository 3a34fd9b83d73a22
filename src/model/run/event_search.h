#pragma once

#include <span>
#include <vector>

#include "model/run/run_step.h"
#include "model/run/single_step.h"
#include "model/run/state_terms.h"
#include "model/run/step_inputs.h"

namespace quarn {

// Where a drive f passes zero within a step: between `from` and `from + h`, f_from on one side
// and f_to past it.
struct PassBracket {
  double from = 0;
  double f_from = 0;
  double h = 0;
  double f_to = 0;
};

// Where within a step worked out alone its system would change: an HVAC filter reaching its
// capacity, or the air passing the equilibrium of a layer 1 (which starts or stops its
// release). The step ends at the first such event; a layer whose pass is too close to the
// step's start or end to matter turns there instead (an early or a late turn), and one that
// turned at the start and that the air leaves behind by the end turns back once.
class EventSearch {
 public:
  EventSearch(const StateTerms& terms, const StepSources& sources)
      : terms_(terms), sources_(sources) {}

  struct Event {
    int layer = -1;  // the layer 1 whose release starts or stops, or -1: the filter fills
    int p = 0;
  };
  // The first event within the step of `sol` from the run's states, or the step's length
  // where there is none; the events there, and the turns, are kept until the next search.
  // turned_early: the lanes (layer * 8 + pollutant) turned at the start of the step already.
  double Find(const StepState& run, const StepSolution& sol, std::span<const int> turned_early);

  const std::vector<Event>& Events() const { return events_; }
  void ClearEvents() { events_.clear(); }
  // Lanes (layer * 8 + pollutant) that turn at the start of the step, at its end, or back at
  // its end after their turn at the start.
  const std::vector<int>& EarlyTurns() const { return early_; }
  const std::vector<int>& LateTurns() const { return late_; }
  const std::vector<int>& BackTurns() const { return back_; }

 private:
  struct Pollutant;
  template <class F>
  void Consider(const Event& event, const F& value_at, const PassBracket& pass);
  void FilterFills(const StepState& run, const StepSolution& sol, Pollutant& of);
  struct Lane;
  void LayerPasses(const StepState& run, const StepSolution& sol, Pollutant& of, std::size_t k,
                   std::span<const int> turned_early);
  // The lane's air does not stand past the equilibrium at the step's end: it may have passed
  // it and come back on the way.
  void PassedOnTheWay(const StepSolution& sol, Pollutant& of, const Lane& lane);
  // It stands past at the end: where it passed, or whether it turns at an end of the step.
  void PassedByTheEnd(Pollutant& of, const Lane& lane, std::span<const int> turned_early);

  const StateTerms& terms_;
  const StepSources& sources_;
  double first_ = 0;
  std::vector<Event> events_;
  std::vector<int> early_;
  std::vector<int> late_;
  std::vector<int> back_;
};

}  // namespace quarn
