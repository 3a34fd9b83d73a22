#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "model/records/records.h"
#include "model/run/hvac.h"
#include "model/run/mass_balance.h"
#include "model/run/step_cache.h"
#include "model/run/step_inputs.h"
#include "model/run/step_system.h"
#include "model/run/working_flows.h"
#include "model/sources/source_state.h"

namespace quarn {

// The room update of a concentration run, one exact step at a time. The rooms, the sinks,
// the layers of the mass-transfer sources and the decaying and polynomial inputs of the step
// form one linear system per pollutant (step_system.h), integrated exactly; only the rates of
// the models that are not linear are held at their value of the step's start.
//
// A step ends early where an input would otherwise change within it: where a Paint1 or R/T
// rate no longer follows a cubic, where a held rate would carry the air past its source's
// equilibrium, where an HVAC filter reaches its capacity, and where the air passes the
// equilibrium of a releasing layer (layer 1 only releases).
class RoomStepper {
 public:
  RoomStepper(const BuildingRecord& building, const PerPollutant<float>& conc_per_mass,
              std::size_t systems_kept = 48);
  ~RoomStepper();

  struct Step {
    double start = 0;
    double length = 0;
    // A step of the run's grid, whose rows are kept; a step cut short goes by kept rows where
    // its length was met before (a repeating schedule cuts the same lengths again), and is
    // otherwise worked out for its starting state alone.
    bool regular = true;
    float step_size = 0.1F;  // the scenario's step
    // Some input may change at the step's start (a switch, a point of a history, the first
    // step): the sources are looked up again.
    bool after_change = true;
    // An input other than a source's switch may change there (the outdoor air, a point of a
    // flow history, the first step): what a round or a chain holds as the same inputs step
    // after step has to be looked up again.
    bool inputs_change = true;
    // When the next input changes (a switch, a point of a history): a block of steps is
    // begun only where it would run long enough to pay for its rows.
    double next_change = 0;
  };
  struct Outcome {
    StepStatus status = StepStatus::Ok;
    double taken = 0;  // the length of the step actually taken
    // The pollutants whose HVAC filter reached its capacity at the step's end.
    PerPollutant<bool> filled{};
    // Some room's concentration moved by more than kRecordChange: the output rule asks for a
    // record.
    bool moved = false;
  };

  // What a step reads and changes, passed once: the building (whose scenario keeps the
  // run's totals), the flows, loss coefficients and HVAC mixing in force, and the run's
  // states.
  struct State {
    BuildingRecord& building;
    const WorkingFlows& flows;
    const RemovalTerms& terms;
    const HVACMixing& mixing;
    HVACState& hvac;
    SourceStates& sources;
    SinkMasses& sinks;
    RoomArrays& arrays;
  };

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
  struct Solution;
  struct Event;
  void Solve(const State& run, double t0, double dt, bool regular, Solution& sol);
  // The first half of Solve: sol's key, shares and inputs for the step.
  void MakeInputs(const State& run, double t0, double dt, Solution& sol);
  // The step of sol's inputs, from its system on: where only the layers that exchange changed.
  void SolveSystem(const State& run, bool regular, Solution& sol);
  // The states of a step that went by kept rows which its events did not need.
  void CompleteSolution(Solution& sol);
  // The ends of the coupled states that a step's events read (`events`) or of the others,
  // for a step from the states z that goes by `rows`, and the rooms' integrals with the
  // former where a filter may fill (the events read them then), with the latter otherwise;
  // into `released`, where given, the change of each releasing layer 1 over the step.
  void EndValues(const StepRows& rows, const LaneVector& z, bool events, Solution& sol,
                 std::span<PerPollutant<double>> released = {});
  void StartState(const Solution& solution, int p, const State& run, std::vector<double>& z) const;
  template <class Put>
  void ForEachInput(const std::array<RoomPollutant, 4>& polynomial,
                    const std::array<RoomPollutant, 4>& in_time, int first, int last,
                    const Put& put) const;
  template <class Put>
  void ForEachStart(const Solution& solution, const State& run, int first, int last,
                    const Put& put) const;
  double FirstEvent(const State& run, const Solution& solution, std::vector<Event>& found);
  // Both say whether some room moved by more than the output rule's change.
  bool Commit(const State& run, const Solution& solution);
  // The rooms' share of a step's commit: concentrations, integrals, air cleaners, showers.
  bool CommitRooms(const State& run, const Solution& solution, uint64_t showers_on,
                   PerPollutant<double>& emitted);
  PerPollutant<double> ModesEmitted(const std::vector<PerPollutant<double>>& integrals) const;
  // Adds a step's emission to the run's total and to the scenario's Single of it.
  void AddEmitted(ScenarioRecord& s, const PerPollutant<double>& emitted,
                  const PerPollutant<double>& modes, RoomArrays& arrays) const;

  // Blocks of steps (step_system.h).
  struct Block;
  // Whether the step in hand goes on with the block: one of its length and flows, where no
  // input changes, or, in a round or a chain that looks up the sources of time alone at every
  // step, where only those switch (and the chain would carry on, CarriesChainOn, if ended
  // there).
  bool ContinuesBlock(const State& run, const Step& step);
  // Whether a round or a chain goes on through the switch at the step's start: only sources
  // of time alone switch there (which its steps look up themselves), and none cuts the step.
  // The sources of time alone are then looked up (StepSources::ScheduleInTime).
  bool GoesOnThroughSwitch(const State& run, const Step& step);
  // Whether the inputs stay as they are long enough for a block of long rows from the step.
  bool Lasting(const Step& step, double dt) const;
  // The block's next step, or nothing where something would change its system within it.
  std::optional<Outcome> BlockStep(const State& run, double t);
  // Sets the polynomial inputs of the block's states to what they are over the step from t,
  // where a source's rate is a function of time alone, and gives what those sources emit over
  // it; nothing where a cubic fitted to a rate does not follow it over the whole step.
  std::optional<PerPollutant<double>> InTimeAt(double t);
  // Begins a stretch of kBlockSteps steps at t, with the cubics of the rates of time alone
  // over all of it; false where a fitted one does not follow its rate that far.
  bool BeginStretch(const BlockRows& rows, double t);
  // The polynomial inputs of the block's states at s into its stretch.
  void StretchInputsAt(double s);
  void StartBlock(BuildingRecord& building, const Solution& solution, bool chained);
  void BlockValues(const BuildingRecord& building, const BlockRows& rows, int j);
  void ChainValues(const StepRows& single, bool events);
  // Whether the step just worked out keeps the block's system to its end: no HVAC filter
  // fills within it, the air passes no releasing layer's equilibrium (layer_passes_ says where
  // it does) and every room stays finite.
  enum class BlockCheck { Whole, LayersPass, Broken };
  BlockCheck CheckBlockStep(const State& run);
  // A chained step whose air passes the equilibrium of layers: those that a step taken alone
  // would turn at its start (FirstEvent) turn, and the step is worked out again with their
  // system. False, every turn undone, where some layer would turn otherwise: the step is then
  // taken alone.
  bool TurnChainedLayers(const State& run);
  struct LayerCheck;
  bool TurnsAtChainedStart(const LayerCheck& check, int p, bool releasing) const;
  // Which layers exchange where the block's states stand (StepSources::LayersOnBy).
  void LayersOnAtBlockStates(SystemKey::LayersOn& on) const;
  void FlipChainedLayers(const BuildingRecord& building, std::span<const int> turns);
  void UnflipChainedLayers(const std::shared_ptr<StepCache::System>& before,
                           std::span<const int> turns);
  // The turns a chained step of a system made at its start, kept for its next step: taken
  // there where they hold (TakeRememberedTurns), which spares working the step out without
  // them first.
  void RememberTurns(const std::shared_ptr<StepCache::System>& from);
  // Whether the turns made at the start of the step just worked out with them hold: the step
  // keeps to them (no layer passes its equilibrium in it, or, where `passes_left` allows, none
  // whose pass matters: PassesLeft) and turning each at the start, with its pass put at the
  // step's end, misplaces next to nothing. ends(check, p) gives the lane's ends, releasing as
  // it does now.
  template <class Ends>
  bool TurnsHold(const State& run, std::span<const int> turns, const Ends& ends, bool passes_left);
  // Whether every lane whose air passes its layer's equilibrium within the step just worked
  // out (layer_passes_) may be left as it is to the step's end: a slow layer whose air was not
  // past at the step's start, and what it exchanges past its equilibrium is next to nothing.
  template <class Ends>
  bool PassesLeft(const Ends& ends) const;
  void ForgetTurns(const StepCache::System* from);
  bool TakeRememberedTurns(const State& run);
  // Whether a chained step taken after a change of the inputs (the sources just looked up
  // again) is the step the chain would take: the same system, and inputs that differ at most
  // in the rates of time alone, which a chained step looks up itself (from the first of them
  // switched on, where the chain began with none); the solution in hand then holds the
  // step's inputs.
  bool CarriesChainOn(const State& run, const Step& step);
  // Whether a layer of the block whose release the air could pass and pass back within a
  // step is releasing: a step taken alone looks for that.
  bool HasFastLayer(int pollutants) const;
  // Rounds: a chain whose steps repeat (the same systems, in the same order, with the same
  // inputs: a source of time alone switched on and off, and the layers it turns) goes on as
  // a block over whole periods, by rows worked out once for the period (StepCache::Round).
  // Each step of a round still makes the tests a chained step makes; where one fails, the
  // states are worked out to the step's start and the chain takes the step.
  //
  // The round's step from t: its inputs, its turns and its rooms' values, with the tests of a
  // chained step made; false, nothing turned, where one fails.
  bool RoundValues(const State& run, double t, PerPollutant<double>& in_time_emitted);
  // The coupled states at the start of the round's step in hand, by the steps' own rows; the
  // block goes on as a chain from there.
  void LeaveRound(const BuildingRecord& building);
  // The block goes on as a chain from its states as they stand, with no chained step logged.
  void BeginChain();
  // Logs the chained step just taken, and begins a round where the last steps repeat.
  void LogChainedStep(const BuildingRecord& building);
  // The sinks and the exchanging layers where the block's states stand.
  void StoreBlockStates(const State& run) const;
  void CommitChainedStates(BuildingRecord& building, PerPollutant<double>& emitted);
  void SetModeStates();
  void SetLayerChecks(const BuildingRecord& building);
  // The checks' signs where layers turned.
  void SetLayerSigns();
  void BeginBlockAt(const BlockRows& rows);
  // Which row of `rows` each of releasing_layers_ has, or -1 where it has none.
  void SetReleasedRows(const BlockRows& rows);
  bool NextBlock(const BuildingRecord& building, const BlockRows& rows, double t);
  void EndBlock(const State& run);
  // Moves the states z over a step by its rows (`ends` holds the coupled states' change).
  void MoveStates(const StepRows& single, int pollutants, LaneVector& z,
                  std::vector<PerPollutant<double>>& ends) const;

  StateLayout layout_;
  PerPollutant<float> conc_per_mass_;
  // The HVAC filter may reach its capacity (its type has one): the events read the integrals.
  bool filter_may_fill_;
  StepSources step_sources_;
  StepCache cache_;
  std::vector<int> releasing_layers_;  // the layers 1 of sources in rooms
  // What the search for their turns reads of their sources, fixed for the run.
  struct LayerTerms {
    PerPollutant<double> m0{};
    PerPollutant<double> c0{};
    PerPollutant<double> exchange{};  // of the room's air, 1/h
    PerPollutant<double> speed{};     // how fast layer and air close their gap, 1/h
    PerPollutant<double> in_air{};    // the room's air that a unit of the layer's mass makes
  };
  std::vector<LayerTerms> layer_terms_;  // by releasing_layers_
  double fastest_layer_ = 0;             // the largest of their speeds
  // The coupled states the events read (the rooms, the layers that release), and the others,
  // which a step works out once it is settled.
  std::vector<int> event_rows_;
  std::vector<int> other_rows_;
  std::vector<int> moving_rows_;  // those of a step's rows that are not zero
  // Layers (layer * 8 + pollutant) that turn at the start or the end of the step in hand.
  std::vector<int> early_turns_;
  std::vector<int> late_turns_;
  std::vector<int> turned_early_;  // at the start of the step in hand
  // Layers turned at the start of the step in hand that the air leaves behind on their first
  // side by its end: they turn back there (once), not sitting at their equilibrium.
  std::vector<int> back_turns_;
  std::vector<int> turned_back_;
  struct TurnMemo {
    std::shared_ptr<StepCache::System> from;
    std::vector<int> turns;
    int64_t step = 0;  // chain_step_ where they were met
  };
  int64_t chain_step_ = 0;  // chained steps taken so far
  static constexpr std::size_t kTurnMemos = 4;
  static constexpr int kTurnMemoAge = 4;
  std::vector<TurnMemo> turn_memos_;
  // The turns made at the start of the chained step in hand.
  std::vector<int> chain_turns_;
  // The last chained steps, as a ring of twice the longest period a round is looked for over.
  std::vector<StepCache::RoundStep> chain_log_;
  std::size_t chain_logged_ = 0;  // steps logged since the chain began, at most its size
  std::size_t chain_next_ = 0;    // where the next goes
  // The longest period of a chain's steps that a round is looked for over.
  static constexpr std::size_t kLongestRound = 16;
  // By period less 1: how many steps in a row were like the one a period before them.
  std::array<std::size_t, kLongestRound> chain_alike_{};
  // Kept from step to step, so that a step allocates nothing.
  std::unique_ptr<Solution> solution_;
  std::vector<double> start_;
  LaneVector lanes_;
  std::vector<PerPollutant<double>> block_values_;  // the rows of a block's step
  std::vector<PerPollutant<double>> released_;      // each releasing layer's change in it
  // A layer 1 whose equilibrium the air may pass within a block, its pollutants side by side:
  // a lane it does not check has c0 0, m0 1 and a zero in `checked`. sign is -1 where the
  // layer releases (the air passes by rising above its equilibrium), 1 where it takes up.
  struct LayerCheck {
    std::size_t k;      // in releasing_layers_
    std::size_t index;  // of its state
    std::size_t room;   // of its room's state
    PerPollutant<double> c0;
    PerPollutant<double> m0;
    PerPollutant<double> checked;  // 1 or 0
    PerPollutant<double> sign;
  };
  std::vector<LayerCheck> layer_checks_;  // of the block in hand
  std::vector<int> layer_passes_;         // by layer_checks_: bit p, its air passes in p
  PerPollutant<double> in_run_{};         // 1 in the lanes of the run's pollutants, else 0
  PerRoom<double> cleaner_rates_{};       // CleanerRate of each room
  PerPollutant<double> mass_divisor_{};   // conc_per_mass_, and 1 past the run's pollutants
  std::vector<double> mode_volumes_;      // the volume each decaying input's mass is in
  // What the mass of each sink's and each layer's state is weighed by (WeightsOfStates).
  std::vector<double> sink_areas_;
  std::vector<double> layer_weights_;
  std::unique_ptr<Block> block_;
};

}  // namespace quarn
