#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "model/records/records.h"
#include "model/run/exact_step.h"
#include "model/run/product_rows.h"
#include "model/run/step_system.h"

namespace quarn {

// The step matrices of the pollutants side by side, as single floats: [row][column][pollutant].
// Rows: the coupled states (the change of each over the step, Phi less the identity), then
// the rooms again (their integrals over the step). Columns: every state of the layout. The decaying
// inputs need only their own diagonal, kept apart.
// Where the pollutants fall in one or two sets of rates, the rows are laid by set straight from
// each pollutant's own: a run whose layers turn one pollutant at a time meets hundreds of
// systems, and their rows of lanes were most of what making one wrote.
struct StepRows {
  double step = 0;
  int columns = 0;
  ProductRows ends;       // Coupled() rows
  ProductRows integrals;  // rooms rows
  // Whether each of the ends' rows is zero in every lane: a layer that exchanges with nothing
  // (a layer 1 that releases in no pollutant) stays as it is.
  std::vector<uint8_t> still;
  // Each mode's e^(-k h) and (1 - e^(-k h)) / k, in double: the decaying inputs are carried
  // from step to step, so their rounding would add up over a long run.
  std::vector<PerPollutant<double>> mode_decay;
  std::vector<PerPollutant<double>> mode_integral;
};

// A block is a run of steps of one length over which nothing changes the system and its
// inputs are constant or decay as modes: the state after j steps is E^j z0 for the state z0
// at the block's start, so that a step of the block needs only what its records and totals
// read, from z0 alone, and the whole state is worked out once at the block's end.
//
// For each step j = 1..kBlockSteps, rows over every state: the rooms' change since z0 (E^j
// less the identity), the rooms' integrals over step j (E^(j-1) times the step's Integral),
// the change of the mass the sinks hold (their loadings' rows weighted by their areas), the
// change of what the layers hold (weighted by their sources' areas and unit factors), and the
// change of each layer 1 that releases in some pollutant. Then the change of every coupled
// state over the whole block, E^kBlockSteps less the identity.
inline constexpr int kBlockSteps = 8;  // a power of 2: the block's end is worked out by squaring
static_assert((kBlockSteps & (kBlockSteps - 1)) == 0);
// A round is a block whose steps follow a chain's steps that repeat (StepCache::Round): each
// step by its own system, its polynomial inputs set anew at its start. Its rows read the
// inputs from a column of their own, which stands for a state that is always 1 (a column
// of live past the layout's states).
struct BlockRows {
  // The states some row reads: a layer 1 that does not release, for one, stays as it is and
  // reaches nothing. The rows below hold these columns only.
  std::vector<int> live;
  int count = kBlockSteps;     // steps
  int columns = 0;             // live.size()
  int per_step = 0;            // rows of one step
  std::vector<int> releasing;  // the layers 1 with a row, as indices of the layout
  ProductRows steps;           // [step j - 1][row][column], j = 1..count
  ProductRows block_end;       // [coupled state][column]
  int RoomChange(int room) const { return room - 1; }
  int RoomIntegral(int rooms, int room) const { return rooms + room - 1; }
  int SinkTotal(int rooms) const { return 2 * rooms; }
  int LayerTotal(int rooms) const { return 2 * rooms + 1; }
  int Releasing(int rooms, int k) const { return 2 * rooms + 2 + k; }
  // The row of the k-th of the sums a step's rows follow from step to step, in the order of
  // the rows less the rooms' integrals: the rooms, the sinks, the layers, the releasing layers.
  static std::size_t SumRow(int rooms, std::size_t k) {
    const auto n = static_cast<std::size_t>(rooms);
    return k < n ? k : k + n;
  }
  // The first cell of a step's row.
  std::size_t RowAt(int step, int row) const {
    return (static_cast<std::size_t>(step - 1) * static_cast<std::size_t>(per_step) +
            static_cast<std::size_t>(row)) *
           static_cast<std::size_t>(columns);
  }
};

// Whether two step lengths are one: the times a step cut short starts and ends at differ from
// those of its namesakes by their rounding.
bool SameStep(double a, double b);

// The systems seen so far in a run, each with its rate matrices and the step matrices of
// the step lengths it was stepped with: a flow schedule that repeats never works a system out
// twice. A few dozen systems are kept; the one least recently used makes room.
//
// What the cache hands out stays where it is: a system is shared with whoever holds it, so
// that one made room for lives on until its last step, and rows are dropped oldest first
// from containers that move none of the others.
class StepCache {
 public:
  struct System : std::enable_shared_from_this<System> {
    SystemKey key;
    // Shared by the kept systems that have them: a system made as another with a layer turned
    // has the rates of every pollutant the turn leaves alone, which were copied for each system
    // a cycling source met (66 KB a pollutant in the largest building).
    std::array<std::shared_ptr<const SquareMatrix>, kMaxPollutants> rates;
    std::array<int, kMaxPollutants> same_as{};  // the first pollutant with the same rates
    // Of the rates of each pollutant that is its own first: what its kept rows are found by.
    std::array<uint64_t, kMaxPollutants> rates_hash{};
    std::array<std::size_t, kMaxPollutants> rates_nonzero{};
    // Of the rates of each pollutant that is its own first: the columns of each room's row that
    // are not zero, for the air's rate at a step's start (found when first asked for).
    std::array<std::vector<std::vector<int>>, kMaxPollutants> room_columns;
    // Of the rates of each pollutant that is its own first: what carries its states within a
    // step worked out alone, for the search of its events (made when first asked for).
    std::array<std::optional<StatePropagator>, kMaxPollutants> propagators;
    std::deque<StepRows> steps;
    std::deque<std::pair<double, BlockRows>> blocks;  // by step length
    uint64_t last_used = 0;
    // The system found right after this one the last time it ended, among those kept: flows
    // that follow a daily schedule meet their systems again in the same order.
    std::weak_ptr<System> successor;
  };

  explicit StepCache(std::size_t capacity = 48) : capacity_(capacity) {}
  // The system of `key`, assembled when it was not kept.
  std::shared_ptr<System> Find(const BuildingRecord& building, const StateLayout& layout,
                               const SystemKey& key, int pollutants,
                               const PerPollutant<float>& conc_per_mass);
  // The step matrices of `system` for the step dt, worked out when not kept. Lengths that
  // differ only by the rounding of the times they lie between count as one: a schedule that
  // repeats cuts its steps to the same lengths again.
  const StepRows& Rows(System& system, const StateLayout& layout, int pollutants, double dt);
  // The step matrices of `system` for a step cut short to dt, where a step of that length
  // was met before in the run (in any system, so that what a run computes does not depend
  // on which systems are kept); null where the step is better worked out for its starting
  // state alone.
  const StepRows* CutRows(System& system, const StateLayout& layout, int pollutants, double dt);
  // Whether a step cut short to dt goes by kept rows (CutRows gives them), without counting
  // it as met.
  bool KnowsCut(double dt) const;
  // The block rows of `system` for the step dt, worked out when not kept.
  const BlockRows& Block(System& system, const BuildingRecord& building, const StateLayout& layout,
                         int pollutants, double dt);
  // A step of a round: its system, its polynomial inputs (the states from
  // StateLayout::InputIndex(0, 1) on) at its start, and the layer lanes (layer * 8 +
  // pollutant) turned there, which its system shows already: the rows do not read them.
  struct RoundStep {
    std::shared_ptr<System> system;
    std::vector<Lanes> inputs;
    std::vector<int> turns;
  };
  // The rows of the round of `steps`, each of dt, worked out where not kept; where `pieces` is
  // above 1, each step of the round is that many of `steps` one after another, composed (the
  // pieces of a step of the grid that switches cut).
  std::shared_ptr<const BlockRows> Round(const BuildingRecord& building, const StateLayout& layout,
                                         int pollutants, double dt,
                                         std::span<const RoundStep> steps, int pieces);
  std::size_t Size() const { return systems_.size(); }
  // The step matrices of dt of the system that followed `system` last time, where they were
  // worked out: what the run will most likely read next, when the system changes.
  const StepRows* SuccessorRows(const System& system, double dt) const;

 private:
  // The kept system of `key`, where there is one (it becomes the one found last).
  std::shared_ptr<System> Kept(const SystemKey& key);
  // What a system's rates are assembled from.
  struct RatesOf {
    const BuildingRecord& building;
    const StateLayout& layout;
    int pollutants;
    const PerPollutant<float>& conc_per_mass;
  };
  // The rates of a system just made, taken where kept systems (`like` first) have them.
  void TakeRates(System& system, const System* like, const RatesOf& of);
  // The step matrices of one pollutant of the system last asked for, which its rows and its
  // block rows are both made from.
  const StepMatrices& Matrices(const System& system, int p, double dt);
  struct Worked {
    std::weak_ptr<const System> system;
    double step = 0;
    StepMatrices matrices;
  };
  std::array<Worked, kMaxPollutants> worked_;

  std::size_t capacity_;
  uint64_t clock_ = 0;
  std::vector<std::shared_ptr<System>> systems_;
  std::size_t last_ = 0;  // the system found last: most steps have the system of the one before
  std::vector<double> cut_lengths_;  // of the steps cut short lately

  // One pollutant's step matrices, kept apart from the systems and found by the rates they
  // were worked out from: the layers of the pollutants turn one pollutant at a time, so that a
  // system met anew has most of its pollutants' rows in systems met before, and pollutants
  // that sinks and layers treat alike pass through the same rates at their own times. They
  // are the same bits as the system's own would be.
  struct PollutantRows {
    // The rates' entries that are not zero (the only ones the working-out reads), as the
    // places in the matrix and their values, with their hash (RatesKey).
    uint64_t hash = 0;
    std::vector<int> places;
    std::vector<double> rates;
    double step = 0;
    uint64_t last_used = 0;
    std::vector<float> ends;       // [coupled state][state]: Phi less the identity
    std::vector<float> integrals;  // [room][state]
    std::vector<double> mode_decay;
    std::vector<double> mode_integral;
  };
  static constexpr std::size_t kPollutantRowsPerSystem = kMaxPollutants;
  const PollutantRows& RowsOfPollutant(const System& system, const StateLayout& layout, int p,
                                       double dt);
  std::vector<PollutantRows> pollutant_rows_;

  struct KeptRound {
    double step = 0;
    int pieces = 1;
    std::vector<RoundStep> steps;
    std::shared_ptr<const BlockRows> rows;
  };
  std::deque<KeptRound> rounds_;
};

}  // namespace quarn
