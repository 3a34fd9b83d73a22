#include "model/run/turn_memory.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace quarn {

void TurnMemory::Remember(const std::shared_ptr<StepCache::System>& from,
                          std::span<const int> turns) {
  // The memo of the system, else one forgotten, else the oldest: their turns' room is kept.
  auto memo =
      std::find_if(memos_.begin(), memos_.end(), [&](const Memo& m) { return m.from == from; });
  if (memo == memos_.end())
    memo =
        std::find_if(memos_.begin(), memos_.end(), [](const Memo& m) { return m.from == nullptr; });
  if (memo == memos_.end() && memos_.size() < kMemos) memo = memos_.emplace(memos_.end());
  if (memo == memos_.end())
    memo = std::min_element(memos_.begin(), memos_.end(),
                            [](const Memo& a, const Memo& b) { return a.step < b.step; });
  memo->from = from;
  memo->turns.assign(turns.begin(), turns.end());
  memo->step = step_;
}

void TurnMemory::Forget(const std::shared_ptr<StepCache::System>& from) {
  for (Memo& memo : memos_)
    if (memo.from == from) memo.from.reset();
}

const std::vector<int>* TurnMemory::Recent(const std::shared_ptr<StepCache::System>& from) const {
  const auto memo =
      std::find_if(memos_.begin(), memos_.end(), [&](const Memo& m) { return m.from == from; });
  if (memo == memos_.end() || step_ - memo->step > kAge) return nullptr;
  return &memo->turns;
}

void ChainLog::Reset() {
  logged_ = 0;
  alike_.fill(0);
}

std::size_t ChainLog::Log(const std::shared_ptr<StepCache::System>& system,
                          std::span<const Lanes> inputs, std::span<const int> turns) {
  log_.resize(kLogged);
  StepCache::RoundStep& logged = log_[next_];
  logged.system = system;
  logged.inputs.assign(inputs.begin(), inputs.end());
  logged.turns.assign(turns.begin(), turns.end());
  next_ = (next_ + 1) % kLogged;
  logged_ = std::min(logged_ + 1, kLogged);
  // The inputs' order as bits, then the turns'.
  const auto order = [](const StepCache::RoundStep& a, const StepCache::RoundStep& b) {
    const int inputs_order =
        std::memcmp(a.inputs.data(), b.inputs.data(), a.inputs.size() * sizeof(Lanes));
    if (inputs_order != 0) return inputs_order;
    return a.turns == b.turns ? 0 : a.turns < b.turns ? -1 : 1;
  };
  // How many steps in a row are like the step a period before them, by period.
  for (std::size_t period = 1; period <= kLongestRound; ++period) {
    std::size_t& alike = alike_[period - 1];
    const bool same = period < logged_ && Back(0).system == Back(period).system &&
                      order(Back(0), Back(period)) == 0;
    alike = same ? alike + 1 : 0;
  }
  // The whole log must repeat: steps alike over a stretch shorter than the period (a source
  // on for several steps) are no round.
  for (std::size_t period = 1; period <= kLongestRound; ++period) {
    if (alike_[period - 1] + period < kLogged) continue;
    // A round begins at the same point of the period whenever the chain meets it (the first
    // of its least rotation, by inputs and turns), so that its rows are met again.
    const auto before = [&](std::size_t a, std::size_t b) {
      for (std::size_t k = 0; k < period; ++k)
        if (const int o = order(At(period, a + k), At(period, b + k)); o != 0) return o < 0;
      return false;
    };
    for (std::size_t phase = 1; phase < period; ++phase)
      if (before(phase, 0)) return 0;
    return period;
  }
  return 0;
}

void ChainLog::Pattern(std::size_t period, std::size_t pieces,
                       std::vector<StepCache::RoundStep>& steps) const {
  const std::size_t whole = std::lcm(period, pieces);
  const std::size_t runs = whole / pieces;
  const std::size_t count = whole * ((kBlockSteps + runs - 1) / runs);
  steps.clear();
  for (std::size_t i = 0; i < count; ++i) steps.push_back(At(period, i));
}

}  // namespace quarn
