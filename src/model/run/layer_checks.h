#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "model/records/records.h"
#include "model/run/layer_turns.h"
#include "model/run/run_step.h"
#include "model/run/single_step.h"
#include "model/run/state_terms.h"
#include "model/run/step_inputs.h"
#include "model/run/step_kernels.h"

namespace quarn {

// The tests a step of the replay makes of its own values, which a step worked out alone
// leaves to the event search: whether an HVAC filter fills within the step, whether the air
// passes the equilibrium of a layer 1, whether every room stays finite. A replayed step that
// fails them is taken alone, or, in a chain, turns the layers the search would turn at its
// start.
class LayerChecks {
 public:
  LayerChecks(const StateTerms& terms, const StepSources& sources)
      : terms_(terms), sources_(sources) {}

  // A layer 1 whose equilibrium the air may pass within a block, its pollutants side by side:
  // a lane it does not check has c0 0, m0 1 and a zero in `checked`. sign is -1 where the
  // layer releases (the air passes by rising above its equilibrium), 1 where it takes up.
  struct Check {
    std::size_t k;      // in the releasing layers
    std::size_t index;  // of its state
    std::size_t room;   // of its room's state
    PerPollutant<double> c0;
    PerPollutant<double> m0;
    PerPollutant<double> checked;  // 1 or 0
    PerPollutant<double> sign;
  };
  // The layers 1 of the sources on, by pollutant with a reference mass, as the block begins.
  void Set(const BuildingRecord& building);
  // The checks' signs where layers turned.
  void SetSigns();

  enum class Outcome { Whole, LayersPass, Broken };
  // Whether the step just worked out (the rooms' ends and integrals of `sol`, each layer's
  // change `released` since `state`) keeps its system to its end: no HVAC filter fills within
  // it, the air passes no releasing layer's equilibrium (Passes says where it does) and every
  // room stays finite.
  struct Step {
    const LaneVector& state;  // where the layers stand at the step's start
    const StepSolution& sol;
    std::span<const PerPollutant<double>> released;
    double dt;
  };
  Outcome Of(const StepState& run, const Step& step);
  // By check: bit p, the air passes in pollutant p, as Of last found.
  int Passes(std::size_t c) const { return passes_[c]; }

  // Whether a layer of the block whose release the air could pass and pass back within a
  // step of dt is releasing (its lane has mass in `state`): a step taken alone looks for that.
  bool HasFastLayer(const LaneVector& state, double dt, int pollutants) const;
  // Whether every lane whose air passes its layer's equilibrium within the step just checked
  // may be left as it is to the step's end: a slow layer whose air was not past at the step's
  // start, and what it exchanges past its equilibrium is next to nothing. ends(check, p) gives
  // the lane's ends.
  template <class Ends>
  bool PassesLeft(const Ends& ends, double dt) const;
  // Whether the turns made at the start of the step just checked hold: the step keeps to them
  // (no layer passes its equilibrium in it, or, where `passes_left` allows, none whose pass
  // matters: PassesLeft) and turning each at the start, with its pass put at the step's end,
  // misplaces next to nothing. ends(check, p) gives the lane's ends, releasing as it does now.
  template <class Ends>
  bool TurnsHold(Outcome outcome, std::span<const int> turns, const Ends& ends, double dt,
                 bool passes_left) const;

  const std::vector<Check>& Checks() const { return checks_; }
  const StateTerms::LayerTerms& TermsOf(const Check& check) const {
    return terms_.layer_terms[check.k];
  }
  int LayerOf(const Check& check) const { return terms_.releasing_layers[check.k]; }

 private:
  const StateTerms& terms_;
  const StepSources& sources_;
  std::vector<Check> checks_;  // of the block in hand
  std::vector<int> passes_;    // by checks_
};

template <class Ends>
bool LayerChecks::PassesLeft(const Ends& ends, double dt) const {
  for (std::size_t c = 0; c < checks_.size(); ++c) {
    const Check& check = checks_[c];
    const StateTerms::LayerTerms& terms = TermsOf(check);
    for (int p = 0; p < kMaxPollutants; ++p) {
      if (((passes_[c] >> p) & 1) == 0) continue;
      // A fast layer's air may pass back and forth within the step, which its ends do not show.
      if (terms.speed[p] * dt > kSlowLayer ||
          !MayBeLeft(terms.c0[p], terms.m0[p], terms.exchange[p], ends(check, p), dt))
        return false;
    }
  }
  return true;
}

template <class Ends>
bool LayerChecks::TurnsHold(Outcome outcome, std::span<const int> turns, const Ends& ends,
                            double dt, bool passes_left) const {
  switch (outcome) {
    case Outcome::Whole:
      break;
    case Outcome::Broken:
      return false;
    case Outcome::LayersPass:
      if (!passes_left || !PassesLeft(ends, dt)) return false;
      break;
  }
  for (const int turn : turns) {
    const int layer = turn / kMaxPollutants;
    const int p = turn % kMaxPollutants;
    const auto check = std::find_if(checks_.begin(), checks_.end(),
                                    [&](const Check& c) { return LayerOf(c) == layer; });
    if (check == checks_.end()) return false;
    const StateTerms::LayerTerms& terms = TermsOf(*check);
    // (As it did before its turn.)
    LaneEnds lane = ends(*check, p);
    lane.releasing = !lane.releasing;
    if (!TurnsAtStart(DriveOf(terms.c0[p], terms.m0[p], lane), terms.exchange[p], dt)) return false;
  }
  return true;
}

}  // namespace quarn
