#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/run/step_cache.h"
#include "model/run/step_kernels.h"

namespace quarn {

// What a chain remembers of the turns its steps made: the layers a chained step of a system
// turned at its start, kept for the system's next step, which tries them first (a source
// switched on and off at every step turns the same layers at every switch).
class TurnMemory {
 public:
  // One more chained step was taken.
  void Stepped() { ++step_; }
  void Remember(const std::shared_ptr<StepCache::System>& from, std::span<const int> turns);
  void Forget(const std::shared_ptr<StepCache::System>& from);
  // The turns remembered for `from`, where they were made a few chained steps back at most;
  // null otherwise.
  const std::vector<int>* Recent(const std::shared_ptr<StepCache::System>& from) const;

 private:
  struct Memo {
    std::shared_ptr<StepCache::System> from;
    std::vector<int> turns;
    int64_t step = 0;  // step_ where they were made
  };
  static constexpr std::size_t kMemos = 4;
  static constexpr int kAge = 4;
  std::vector<Memo> memos_;
  int64_t step_ = 0;  // chained steps taken so far
};

// The last steps of a chain, for the period over which they repeat: a round.
class ChainLog {
 public:
  // The longest period of a chain's steps that a round is looked for over.
  static constexpr std::size_t kLongestRound = 16;

  // A chain begins: nothing logged.
  void Reset();
  // Logs a chained step (its system, its polynomial inputs at its start, the layer lanes it
  // turned there) and gives the period over which the whole log repeats, the least of them,
  // where the chain meets it at the first step of its least rotation (so that a round's rows
  // are met again whenever it comes back); 0 otherwise.
  std::size_t Log(const std::shared_ptr<StepCache::System>& system, std::span<const Lanes> inputs,
                  std::span<const int> turns);
  // The steps that the chain's next steps repeat, over whole periods of `period` and whole
  // runs of `pieces` steps, as many runs as make up a block of steps at least.
  void Pattern(std::size_t period, std::size_t pieces,
               std::vector<StepCache::RoundStep>& steps) const;

 private:
  static constexpr std::size_t kLogged = 2 * kLongestRound;
  // back(k): the step k steps before the last.
  const StepCache::RoundStep& Back(std::size_t k) const {
    return log_[(next_ + kLogged - 1 - k) % kLogged];
  }
  // The logged step that the chain's i-th step from here repeats.
  const StepCache::RoundStep& At(std::size_t period, std::size_t i) const {
    return Back(period - 1 - i % period);
  }

  // A ring of twice the longest period.
  std::vector<StepCache::RoundStep> log_;
  std::size_t logged_ = 0;  // steps logged since the chain began, at most kLogged
  std::size_t next_ = 0;    // where the next goes
  // By period less 1: how many steps in a row were like the one a period before them.
  std::array<std::size_t, kLongestRound> alike_{};
};

}  // namespace quarn
