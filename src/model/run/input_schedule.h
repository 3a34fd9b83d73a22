#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "model/records/records.h"
#include "model/run/mass_balance.h"
#include "model/run/working_flows.h"

namespace quarn {

// Where a ventilation or HVAC history stands. Point 1 holds from time 0; point i from
// cycle start + time(i). The points in use end at the first later time that is not above 0.
// A history of at least two points that cycles starts its next cycle when its last point is
// reached: that point stays in force until the next cycle's point 2, as the schedule windows
// describe the cycle. A single point, or a history that does not cycle, holds its last point.
// The times are the typed ones, and a cycle's start the sum of whole cycles, in double: an
// hourly history stays on its hours all year.
class HistoryCursor {
 public:
  void Start(const History& history, bool cycling);
  // Moves to the point in force at time t (a point at t is reached); true when it changed.
  bool Advance(double t);
  int InForce() const { return in_force_; }
  double Next() const { return next_; }

 private:
  int count_ = 1;
  std::array<double, kMaxHistory + 1> times_{};
  bool cycles_ = false;
  int position_ = 1;
  int in_force_ = 1;
  double base_ = 0;
  double next_ = 0;
};

// When an occupant changes room: its start and end, and every entry and leaving of its
// pattern, which repeats every cycle from the start; and where each of its averaging windows
// ends. The run writes a record at each, so that an occupant's exposure, and what it gains
// over a window, sum what the run computed between records, in one room each.
class OccupantTimes {
 public:
  OccupantTimes(const ScenarioRecord& s, const OccupantRecord& o);
  // The first move after t.
  double NextAfter(double t);

 private:
  // The first move of the cycle from `cycle_start` past t, from where it was found the time
  // before: a step mostly passes one move at most.
  double FirstPast(double cycle_start, double t, std::size_t& past) const;

  double start_ = 0;
  double end_ = 0;
  double cycle_ = 0;
  std::vector<double> offsets_;  // within a cycle, sorted
  double window_ = 0;            // the averaging time, 0 when no averages are formed
  // Where the first offset past the time was found in each of the two cycles looked at, the
  // last time asked: the run asks at every step.
  std::array<std::size_t, 2> found_{};
};

// The flows a schedule changes, which it sets anew at each of its changes.
struct FlowsInForce {
  BuildingRecord& building;
  int rooms;
  WorkingFlows& flows;
  PerPollutant<float>& supply_conc;
};

// What changes the run's inputs, and when: the sources' switches, the ventilation and HVAC
// histories, the managed period and the outdoor history; and, changing no input, the
// occupants' moves. Every look-up takes a time t as the start of a step: a change at or
// before t + kSameTime has been reached (run_clock.h).
class InputSchedule {
 public:
  // Sets the flows in force at the run's start.
  void Start(const FlowsInForce& in_force);
  // Sets the flows in force at `look`; true where they changed.
  bool ScheduleFlows(double look, const FlowsInForce& in_force);
  // The outdoor concentration in force at t: point 1 until the history's point 2, then the
  // point whose time was reached last, at the times typed.
  void OutdoorAt(double t, const ScenarioRecord& s, PerPollutant<float>& outdoor) const;

  // The first time after `after` at which some input changes: a source switches, a schedule
  // moves to its next point, the managed period begins or ends, the outdoor air changes.
  double NextChange(double after) const;
  // The same, less the sources' switches.
  double NextInputChange(double after) const;
  double NextSwitch(double after) const;
  // The switches from `first` on that fall before `end` less kSameTime (a switch a step from
  // `end` reaches takes effect there), kept as GridSwitches(); the first switch after them.
  double SwitchesBefore(double first, double end);
  const std::vector<double>& GridSwitches() const { return grid_switches_; }
  void ClearGridSwitches() { grid_switches_.clear(); }
  // The next point of the ventilation or HVAC history.
  double NextHistoryChange() const;
  // The first move of an occupant after `after`, which changes no input.
  double NextOccupantMove(double after);

  bool InManagedPeriod() const { return in_managed_period_; }
  float VentRate() const { return vent_rate_; }          // air changes per hour in force
  float HVACFraction() const { return hvac_fraction_; }  // HVAC-history fraction in force

 private:
  SwitchTimes switches_;
  std::vector<double> grid_switches_;  // within the grid step in hand
  std::vector<OccupantTimes> occupants_;
  HistoryCursor vent_history_;
  HistoryCursor hvac_history_;
  bool vent_follows_history_ = false;
  bool hvac_follows_history_ = false;
  bool has_managed_period_ = false;
  double managed_start_ = 0;  // the typed times of the managed period and outdoor history
  double managed_end_ = 0;
  std::vector<double> outdoor_times_;
  bool in_managed_period_ = false;
  float vent_rate_ = 0;
  float hvac_fraction_ = 1;
};

}  // namespace quarn
