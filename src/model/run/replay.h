#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "model/run/layer_checks.h"
#include "model/run/run_step.h"
#include "model/run/single_step.h"
#include "model/run/state_terms.h"
#include "model/run/step_cache.h"
#include "model/run/step_inputs.h"
#include "model/run/turn_memory.h"

namespace quarn {

// The replay: steps of one length whose system stays the same go by maps kept for them
// instead of each being worked out alone (README.md defines the words).
//   - A block: kBlockSteps steps from the states at its start, by the block rows of its
//     system; a stretch is a block whose rates of time alone are fitted over all of it.
//   - A chain: step after step from where the last one left the states, by the system's own
//     rows, which turns the layers a step taken alone would turn at its start.
//   - A round: a block over whole periods of a chain whose steps repeat.
// Each replayed step makes the tests a step taken alone leaves to the event search
// (LayerChecks); where one fails, the block ends and the step is taken alone.
class Replay {
 public:
  Replay(const StateTerms& terms, StepSources& sources, StepCache& cache, SingleStep& step);
  ~Replay();
  Replay(const Replay&) = delete;
  Replay& operator=(const Replay&) = delete;

  // Whether the step asked for goes on with the block in hand: one of its length and flows,
  // where no input changes, or, in a round or a chain that looks up the sources of time alone
  // at every step, where only those switch (and the chain would carry on if ended there).
  bool Continues(const StepState& run, const StepRequest& step);
  // The block's next step of the length asked for, or nothing where something would change
  // its system within it (the block then stands where its last step left it).
  std::optional<StepOutcome> Next(const StepState& run, const StepRequest& step);
  // Whether the block in hand goes step by step (a chain or a round).
  bool Stepwise() const;
  // Ends the block in hand: the run's states where it stands.
  void End(const StepState& run);
  // A chain just ended by a change of its inputs goes on where the step of dt taken alone
  // would be the chain's own: the same system, and inputs that differ at most in the rates of
  // time alone, which a chained step looks up itself; the step's outcome then.
  std::optional<StepOutcome> CarryOn(const StepState& run, const StepRequest& step, double dt);
  // Begins a block after the step the single step just took with constant inputs: a long one
  // where they stay so for several blocks, otherwise a chain.
  void Begin(BuildingRecord& building, const StepRequest& step, bool regular);

 private:
  struct Block;
  struct Round;
  // A replayed step from t, and its parts (replay_step.cpp): its values by the rows of the
  // block in hand (a chain's: whether it turned as its system's last step did), its tests (false
  // where it is to be taken alone), and its commit.
  std::optional<StepOutcome> TakeStep(const StepState& run, double t);
  bool StepValues(const StepState& run, double t, const BlockRows*& rows,
                  PerPollutant<double>& in_time_emitted);
  bool SettleStep(const StepState& run, bool turned_as_before);
  StepOutcome CommitStep(const StepState& run, const BlockRows* rows, const StepRows& single,
                         const PerPollutant<double>& in_time_emitted);
  // The decaying inputs' part of a replayed step's commit: what they emit, and where they end.
  PerPollutant<double> CommitModes(const StepRows& single);

  bool GoesOnThroughSwitch(const StepState& run, const StepRequest& step);
  bool Lasting(const StepRequest& step, double dt) const;
  bool CarriesChainOn(const StepState& run, const StepRequest& step);
  void Start(BuildingRecord& building, const StepSolution& solution, bool chained);
  void BeginBlockAt(const BlockRows& rows);
  void SetReleasedRows(const BlockRows& rows);
  bool NextBlock(const BuildingRecord& building, const BlockRows& rows, double t);
  bool BeginStretch(const BlockRows& rows, double t);
  void StretchInputsAt(double s);
  std::optional<PerPollutant<double>> InTimeAt(double t);
  void BlockValues(const BlockRows& rows, int j);
  void ChainValues(const StepRows& single, bool events);
  LayerChecks::Outcome CheckStep(const StepState& run);
  bool HasFastLayer(int pollutants) const;
  void SetModeStates();
  void StoreBlockStates(const StepState& run) const;
  void CommitChainedStates(BuildingRecord& building, PerPollutant<double>& emitted);
  void MoveStates(const StepRows& single, int pollutants, LaneVector& z);

  // Chains (replay_chain.cpp).
  void BeginChain();
  bool TurnChainedLayers(const StepState& run);
  bool TurnsAtChainedStart(const LayerChecks::Check& check, int p, bool releasing) const;
  void LayersOnAtBlockStates(SystemKey::LayersOn& on) const;
  void FlipChainedLayers(const BuildingRecord& building, std::span<const int> turns);
  void UnflipChainedLayers(const std::shared_ptr<StepCache::System>& before,
                           std::span<const int> turns);
  bool TakeRememberedTurns(const StepState& run);

  // Rounds (replay_round.cpp).
  bool RoundValues(const StepState& run, double t, PerPollutant<double>& in_time_emitted);
  void LeaveRound(const BuildingRecord& building);
  void LogChainedStep(const BuildingRecord& building);

  const StateTerms& terms_;
  StepSources& sources_;
  StepCache& cache_;
  SingleStep& step_;
  std::unique_ptr<Block> block_;
  std::unique_ptr<Round> round_;
  LayerChecks checks_;
  TurnMemory memory_;
  ChainLog log_;
  // The turns made at the start of the chained step in hand, and the scratch of their search.
  std::vector<int> chain_turns_;
  std::vector<int> turned_early_;
  std::vector<int> turning_;
  // Kept from step to step, so that a step allocates nothing.
  std::vector<PerPollutant<double>> block_values_;  // the rows of a block's step
  std::vector<PerPollutant<double>> released_;      // each releasing layer's change in it
  double next_change_ = 0;  // the next change of an input, as the last step asked for said
};

}  // namespace quarn
