/*
 * Tracks when a concentration run's inputs change: the ventilation and HVAC histories, each walked
 * by a HistoryCursor, the managed period, the outdoor-concentration times, the switch-on times,
 * and each occupant's moves and averaging windows. InputSchedule::Start must come first: it builds
 * the cursors and occupant timers, sets the flows from the first history entries, then sums them.
 * ScheduleFlows advances the cursors to a look time and rewrites the WorkingFlows for whatever
 * changed; the cursors only move forward. NextChange, NextOccupantMove and SwitchesBefore tell the
 * run how far it may step before the next change.
 */
#include "model/run/input_schedule.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "model/exposure/average_exposure.h"
#include "model/run/flow_setup.h"
#include "model/run/run_clock.h"

namespace quarn {
namespace {

// A time past any run's end: Advance's loop stops on it.
constexpr double kNever = 1e30;

// Only the first character counts, in either case, so "n" reads as "N".
bool FlagIs(const FixedString<1>& flag, char c) {
  return std::toupper(static_cast<unsigned char>(flag[0])) == c;
}

}  // namespace

void HistoryCursor::Start(const History& history, bool cycling) {
  // Entries are counted while the next one's time is above 0, so entry 1 counts even at time 0 and
  // a zero time ends the history: times 0, 2, 5, 0 give a count of 3.
  count_ = 1;
  while (count_ < kMaxHistory && history[count_ + 1] > 0) ++count_;
  for (int i = 1; i <= count_; ++i) times_[i] = TypedHours(history[i]);
  // A single entry holds for the whole run and cannot cycle.
  cycles_ = cycling && count_ >= 2;
  position_ = 1;
  in_force_ = 1;
  base_ = 0;
  next_ = count_ >= 2 ? times_[2] : kNever;
}

bool HistoryCursor::Advance(double t) {
  bool changed = false;
  // Passes every change up to t in one call, so a long step may cross several entries. Cycling
  // with times 0, 2, 5 gives entry 2 at 2 h and entry 3 at 5 h. The base then moves to 5, so entry
  // 2 returns at 7 h and entry 3 at 10 h, and entry 1 is not brought back.
  while (t >= next_) {
    changed = true;
    in_force_ = ++position_;
    if (position_ < count_) {
      next_ = base_ + times_[position_ + 1];
    } else if (cycles_ && next_ > base_) {
      base_ = next_;
      position_ = 1;
      next_ = base_ + times_[2];
    } else {
      next_ = kNever;
    }
  }
  return changed;
}

OccupantTimes::OccupantTimes(const ScenarioRecord& s, const OccupantRecord& o)
    : start_(TypedHours(o.StartTime)),
      end_(TypedHours(o.EndTime)),
      // The pattern as the exposure walk will take it, whatever its stored cycle and count
      // (which only the walk sets), at the times typed.
      cycle_(TypedHours(ActivityCycle(o))) {
  if (AveragingTimeGivesWindows(s, o.AveragingTime)) window_ = TypedHours(o.AveragingTime);
  for (int i = 1; i <= ActivityEntries(o); ++i) {
    offsets_.push_back(TypedHours(o.TimeEnter[i]));
    offsets_.push_back(TypedHours(o.TimeLeave[i]));
  }
  // (A leaving is mostly the next entry: the first offset past a time is one of a kind.)
  std::sort(offsets_.begin(), offsets_.end());
  offsets_.erase(std::unique(offsets_.begin(), offsets_.end()), offsets_.end());
}

// The start before it, nothing from end on, and in between the earliest of end, the next offset in
// this cycle or the next, and the next window boundary: a window of 8 h at t = 10 gives 16.
double OccupantTimes::NextAfter(double t) {
  if (t < start_) return start_;
  if (!(t < end_)) return std::numeric_limits<double>::max();
  double next = end_;
  if (cycle_ > 0 && !offsets_.empty()) {
    // The start of the cycle holding t: start 1, cycle 24, t = 30 give 25.
    const double base = start_ + std::floor((t - start_) / cycle_) * cycle_;
    // found_ keeps one cursor per cycle between calls, so a run moving forward scans few offsets.
    next = std::min(next, FirstPast(base, t, found_[0]));
    // The next cycle's moves lie from its first one on, which mostly comes after the move
    // found in this one.
    const double next_cycle = base + cycle_;
    if (next_cycle + offsets_.front() < next)
      next = std::min(next, FirstPast(next_cycle, t, found_[1]));
  }
  // The windows are counted from time 0.
  if (window_ > 0) next = std::min(next, (std::floor(t / window_) + 1) * window_);
  return next;
}

double OccupantTimes::FirstPast(double cycle_start, double t, std::size_t& past) const {
  const std::size_t n = offsets_.size();
  while (past > 0 && cycle_start + offsets_[past - 1] > t) --past;
  while (past < n && !(cycle_start + offsets_[past] > t)) ++past;
  return past < n ? cycle_start + offsets_[past] : std::numeric_limits<double>::max();
}

void InputSchedule::Start(const FlowsInForce& in_force) {
  BuildingRecord& building = in_force.building;
  const ScenarioRecord& s = building.Scenario;
  switches_ = CollectSwitchOnTimes(building);
  for (int o = 1; o <= OccupantCount(s); ++o) occupants_.emplace_back(s, s.Occupants[o]);
  // A ConstantACH of N makes the air-change rate follow VentTime, which cycles unless
  // VentScheduleFlag is N.
  vent_follows_history_ = FlagIs(s.ConstantACH, 'N');
  vent_history_.Start(s.VentTime, !FlagIs(s.VentScheduleFlag, 'N'));
  if (vent_follows_history_) {
    vent_rate_ = s.VentRate[1];
    SetOutdoorFlowsFromACH(building, in_force.rooms, vent_rate_, in_force.flows);
  } else {
    // With a constant rate the flows stay as they are and the rate is worked out from their
    // inflows and the building's volume.
    vent_rate_ = ScaledArraySum(in_force.flows.natural_from_outdoors, in_force.rooms,
                                building.TotalRoomVolume);
  }
  hvac_follows_history_ = FlagIs(s.ConstantHVAC, 'N');
  hvac_history_.Start(s.HVACHistoryTime, !FlagIs(s.HVACHistoryCycle, 'N'));
  hvac_fraction_ = hvac_follows_history_ ? s.HVACHistoryFraction[1] : 1.0F;
  // Runs in both cases, with a fraction of 1 when the HVAC flows do not follow a history.
  RoomFlowTerms(building, in_force.rooms, hvac_fraction_, in_force.flows, in_force.supply_conc);
  // A period end of 0 or less means there is no managed period.
  has_managed_period_ = ManagedPeriodEnd(s) > 0;
  managed_start_ = TypedHours(ManagedPeriodStart(s));
  managed_end_ = TypedHours(ManagedPeriodEnd(s));
  // A constant outdoor concentration keeps no times, so NextInputChange sees no outdoor change.
  if (!FlagIs(s.ConstantOutdoorConc, 'Y')) {
    const int n = std::clamp<int>(s.NumOutdoorConcPoints, 1, kMaxHistory);
    for (int i = 1; i <= n; ++i) outdoor_times_.push_back(TypedHours(s.OutdoorConcTime[i]));
  }
  // Summed last, once the natural and HVAC flows are both in place.
  SumRoomFlows(building, in_force.flows);
}

bool InputSchedule::ScheduleFlows(double look, const FlowsInForce& in_force) {
  BuildingRecord& building = in_force.building;
  const ScenarioRecord& s = building.Scenario;
  const int rooms = in_force.rooms;
  WorkingFlows& flows = in_force.flows;
  bool changed = false;
  if (vent_follows_history_ && vent_history_.Advance(look)) {
    changed = true;
    vent_rate_ = s.VentRate[vent_history_.InForce()];
    SetOutdoorFlowsFromACH(building, rooms, vent_rate_, flows);
    SumRoomFlows(building, flows);
  }
  if (hvac_follows_history_ && hvac_history_.Advance(look)) {
    changed = true;
    hvac_fraction_ = s.HVACHistoryFraction[hvac_history_.InForce()];
    RoomFlowTerms(building, rooms, hvac_fraction_, flows, in_force.supply_conc);
    SumRoomFlows(building, flows);
  }
  // The managed flow set replaces the HVAC and natural flows from the start of its period
  // to its end; leaving the period brings back the flows in force.
  const bool managed = has_managed_period_ && managed_start_ <= look && look < managed_end_;
  // Inside the period the managed set is copied on every call and reported as a change. The
  // histories still advance above, so leaving brings back the HVAC fraction in force then.
  if (managed) {
    CopyScenarioFlows(building, rooms, flows);
    changed = true;
  } else if (in_managed_period_) {
    RoomFlowTerms(building, rooms, hvac_fraction_, flows, in_force.supply_conc);
    SumRoomFlows(building, flows);
    changed = true;
  }
  in_managed_period_ = managed;
  return changed;
}

void InputSchedule::OutdoorAt(double t, const ScenarioRecord& s,
                              PerPollutant<float>& outdoor) const {
  const int point = OutdoorPointAt(t, outdoor_times_);
  for (int p = 0; p < PollutantCount(s); ++p) outdoor[p] = s.OutdoorConc[point][p];
}

double InputSchedule::NextChange(double after) const {
  return std::min(NextSwitch(after), NextInputChange(after));
}

double InputSchedule::NextSwitch(double after) const {
  return NextSwitchTime(switches_, after);
}

double InputSchedule::SwitchesBefore(double first, double end) {
  grid_switches_.clear();
  double next = first;
  // Stops kSameTime short of end, so a switch falling at end is not gathered but returned.
  while (next < end - kSameTime) {
    grid_switches_.push_back(next);
    next = NextSwitch(LookTime(next));
  }
  return next;
}

double InputSchedule::NextInputChange(double after) const {
  const double t = after;
  // The histories' times come from their cursors, not from after, and hold once ScheduleFlows has
  // advanced them.
  double next = NextHistoryChange();
  if (has_managed_period_) {
    if (managed_start_ > t) next = std::min(next, managed_start_);
    if (managed_end_ > t) next = std::min(next, managed_end_);
  }
  // Starts at the second point, since the first is in force from the start.
  for (std::size_t i = 1; i < outdoor_times_.size(); ++i)
    if (outdoor_times_[i] > t) next = std::min(next, outdoor_times_[i]);
  return next;
}

double InputSchedule::NextOccupantMove(double after) {
  double next = std::numeric_limits<double>::max();
  for (OccupantTimes& o : occupants_) next = std::min(next, o.NextAfter(after));
  return next;
}

double InputSchedule::NextHistoryChange() const {
  double next = std::numeric_limits<double>::max();
  if (vent_follows_history_) next = std::min<double>(next, vent_history_.Next());
  if (hvac_follows_history_) next = std::min<double>(next, hvac_history_.Next());
  return next;
}

}  // namespace quarn
