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
  // Keeps what the replay reads of the step asked for beside the step itself.
  void Asked(const StepRequest& step);
  // A replayed step from t, and its parts (replay_step.cpp): its values by the rows of the
  // block in hand (a chain's: whether it turned as its system's last step did), its tests (false
  // where it is to be taken alone), and its commit.
  std::optional<StepOutcome> TakeStep(const StepState& run, const StepRequest& step);
  bool StepValues(const StepState& run, double t, const BlockRows*& rows,
                  PerPollutant<double>& in_time_emitted);
  bool SettleStep(const StepState& run, bool turned_as_before);
  // (A composed step's are `pieces` pieces of the block's length; the step's length is the
  // solution's.)
  StepOutcome CommitStep(const StepState& run, const BlockRows* rows, const StepRows& single,
                         const PerPollutant<double>& in_time_emitted, int pieces = 1);
  // The decaying inputs' part of a replayed step's commit: what they emit, and where they end.
  PerPollutant<double> CommitModes(const StepRows& single);
  // The same with each mode's decay over the step and its integral per unit at the start.
  PerPollutant<double> CommitModes(std::span<const PerPollutant<double>> decay,
                                   std::span<const PerPollutant<double>> over_step);

  // Composed steps (replay_composed.cpp): a round whose steps are whole steps of the grid, each
  // the pieces its switches cut, composed into one map.
  //
  // Whether the request is the whole grid step of the composed step in hand: its pieces lie
  // where the round's do.
  bool Composes(const StepRequest& step) const;
  std::optional<StepOutcome> TakeComposed(const StepState& run, const StepRequest& step);
  // Looks the sources of time alone up at each piece of the composed step from `step` and
  // checks its inputs against the round's; what they emit, or nothing where they differ.
  std::optional<PerPollutant<double>> ComposedInputs(const StepRequest& step);
  // How many pieces of the chain's length a grid step is cut into where the chain's steps
  // start a round on a point of the grid; 1 where a round of pieces is to be taken.
  int PiecesOfGridStep() const;
  // The round goes on piece by piece from the composed step in hand; and back to composed
  // steps from a block's end where `step` is the first piece of a grid step they can take.
  void ToPieces(const BuildingRecord& building);
  bool ToComposed(const BuildingRecord& building, const StepRequest& step);
  // The rows of a composed round of `pieces` from the round's pattern.
  void ComposedRows(const BuildingRecord& building, int pieces);
  // Whether the lanes whose air the end of composed step j shows past their layer's
  // equilibrium may be left as they are piece by piece, as a round of the pieces would leave
  // them (LayerChecks::PassesLeft).
  bool PiecesLeavePasses(int j);

  bool GoesOnThroughSwitch(const StepState& run, const StepRequest& step);
  bool Lasting(const StepRequest& step, double dt) const;
  bool CarriesChainOn(const StepState& run, const StepRequest& step);
  void Start(BuildingRecord& building, const StepSolution& solution, bool chained);
  void BeginBlockAt(const BlockRows& rows);
  void SetReleasedRows(const BlockRows& rows);
  // Which row of a step of `rows` each releasing layer has, or -1 where it has none.
  void ReleasedRowsOf(const BlockRows& rows, std::vector<int>& released_rows) const;
  // The live states of `rows` (BlockRows::live) where the block's states stand.
  void LiveStart(const BlockRows& rows, LaneVector& start) const;
  bool NextBlock(const BuildingRecord& building, const BlockRows& rows, double t);
  bool BeginStretch(const BlockRows& rows, double t);
  // A chain goes on as a stretch from t, where a stretch's cubics follow the rates of time
  // alone; false, the chain as it was, otherwise.
  bool ToStretch(const BuildingRecord& building, double t);
  void StretchInputsAt(double s);
  std::optional<PerPollutant<double>> InTimeAt(double t);
  void BlockValues(const BlockRows& rows, int j);
  void ChainValues(const StepRows& single, bool events);
  // The checks of the step just worked out, of length dt (the block's own by default).
  LayerChecks::Outcome CheckStep(const StepState& run, double dt = 0);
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
  // Of the last step asked for: whether it ended on a point of the grid, the length of the
  // grid's step, and whether grid steps that switches cut come whole (StepRequest::switches).
  struct Grid {
    bool ends_on = true;
    double step = 0;
    bool comes_whole = false;
  };
  Grid grid_;
};

}  // namespace quarn
