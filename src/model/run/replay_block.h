#pragma once

// The state of the replay's block in hand, shared by the files of the replay alone.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/run/replay.h"

namespace quarn {

struct Replay::Block {
  bool active = false;
  // Chained: each step from the states where the one before left them, by the step's own
  // rows; otherwise kBlockSteps steps from the states at the block's start (a long block or a
  // round).
  bool chained = false;
  bool round = false;
  int steps = 0;          // taken in the block so far (in a chain: since it began anew)
  int chained_steps = 0;  // taken in a chained block so far
  int turning_steps = 0;  // of those, the last in a row that turned layers at their start
  double dt = 0;
  SystemKey key;
  std::shared_ptr<StepCache::System> system;
  LaneVector state;                // every state at the block's start (a chain's: in hand)
  PerPollutant<double> emitted{};  // what the constant inputs emit in a step
  uint64_t showers_on = 0;
  std::array<std::array<uint64_t, 2>, kMaxPollutants> layers_on{};
  std::vector<PerPollutant<double>> modes;  // the decaying inputs at the last step's end
  // Where some source's rate is a function of time alone: the other polynomial inputs and the
  // supply's shares, which those rates are added to at every step or stretch.
  bool in_time = false;
  std::array<RoomPollutant, 4> polynomial{};
  PerRoom<float> share{};
  // What the rows of a long block or a round read, from its start.
  struct Base {
    LaneVector start;                   // the live states (BlockRows::live)
    PerPollutant<double> sink_base{};   // what the sinks hold at its start
    PerPollutant<double> layer_base{};  // and the layers, weighted as their rows
    PerPollutant<double> layer_last{};  // the layers at the end of the last step
    // The row of a step of the block rows for each of the releasing layers, or -1 where it
    // has none (it does not release in any pollutant).
    std::vector<int> released_rows;
    // The start of a stretch of kBlockSteps steps, over which the rates of time alone are
    // fitted (a chain fits them step by step), and those rates over it.
    double stretch_start = 0;
    StepInputs scratch;
  };
  Base base;
};

// A round: its steps (with the turns at the start of each), its rows; and the rooms and the
// releasing layers at the end of its last step, changes since the round's start.
struct Replay::Round {
  // The pieces of each step of the round (1, or the pieces a grid step is cut into), and the
  // steps, piece after piece.
  int pieces = 1;
  std::vector<StepCache::RoundStep> pattern;
  std::shared_ptr<const BlockRows> rows;
  std::vector<PerPollutant<double>> last_rooms;
  std::vector<PerPollutant<double>> last_released;
  // Of a round of composed steps: the rows of its pieces one by one, from the same start (the
  // live states they read), with the row of each releasing layer, for the lanes whose air a
  // composed step's end shows past their layer's equilibrium.
  std::shared_ptr<const BlockRows> piece_rows;
  LaneVector piece_start;
  std::vector<int> piece_released_rows;
  // Each decaying input's decay over a composed step, and its integral over it per unit at its
  // start: d^n and (1 + d + ... + d^(n-1)) times a piece's, for n pieces that decay by d.
  std::vector<PerPollutant<double>> mode_decay;
  std::vector<PerPollutant<double>> mode_integral;
};

}  // namespace quarn
