#pragma once

#include <algorithm>
#include <cmath>

namespace quarn {

// How a layer 1 of a mass-transfer source is judged to turn: it releases while the air stays
// below its equilibrium (C0 m / M0) and stops where the air passes it. The event search and
// the replay judge a turn by the same tests.

// The air passes a layer's equilibrium only when it is past it by more than this share of
// the two: a layer that releases holds the air just below its equilibrium, where the
// rounding of the states could otherwise make it pass to and fro.
inline constexpr double kEquilibriumMargin = 1e-6;
// A layer whose turn, put at the step's start or end, misplaces no more than this share of
// the air it meets turns there.
inline constexpr double kNegligibleTurn = 1e-5;
// A layer whose gap to the air closes by less than this share over a step is slow: past its
// pass, its drive grows steadily over the rest of the step.
inline constexpr double kSlowLayer = 0.25;

// Whether the air at `conc` has passed the equilibrium of a layer 1 that releases (or, when
// it does not, has come below it).
inline bool PassesEquilibrium(bool releasing, double equilibrium, double conc) {
  const double margin = kEquilibriumMargin * (std::fabs(equilibrium) + std::fabs(conc));
  return releasing ? equilibrium - conc < -margin : equilibrium - conc > margin;
}

// A lane of a layer 1 at a step's two ends: its mass and its room's air at the start, and the
// step's own end values of both (the layer's is read only where it releases: one that does
// not keeps what it holds).
struct LaneEnds {
  bool releasing = false;
  double start_mass = 0;
  double start_conc = 0;
  double end_layer = 0;
  double end_conc = 0;
};

// The lane as its turn is judged: the drive of its release (its equilibrium less the air) at
// the step's start, held on the side of the layer's state, and at its end, with what a turn
// may misplace unseen.
struct LaneDrive {
  double at_start = 0;
  double at_end = 0;
  double negligible = 0;
  double end_conc = 0;
  double end_equilibrium = 0;
};

inline LaneDrive DriveOf(double c0, double m0, const LaneEnds& lane) {
  const double start_drive = c0 * lane.start_mass / m0 - lane.start_conc;
  const double end_mass = lane.releasing ? lane.end_layer : lane.start_mass;
  const double end_equilibrium = c0 * end_mass / m0;
  return {lane.releasing ? std::max(start_drive, 0.0) : std::min(start_drive, 0.0),
          end_equilibrium - lane.end_conc,
          kNegligibleTurn * (std::fabs(lane.end_conc) + std::fabs(end_equilibrium)), lane.end_conc,
          end_equilibrium};
}

// Where, within a step of dt, the drive passes zero on its straight way from start to end.
inline double PassedAt(const LaneDrive& drive, double dt) {
  return dt * drive.at_start / (drive.at_start - drive.at_end);
}

// Near its equilibrium a layer exchanges almost nothing: turning it at the step's start
// instead of where the air passes puts what it exchanged before the pass, at most its rate at
// the start (exchange × drive) over half that time, in the wrong place.
inline bool TurnsAtStart(const LaneDrive& drive, double exchange, double passed) {
  return std::fabs(exchange * drive.at_start) * passed / 2 <= drive.negligible;
}

// A lane whose air passes its layer's equilibrium within a step, left as it is to the step's
// end: it was not past at the start (one that was turns there, as a chained step turns it), and
// what it exchanges past the equilibrium, at most its rate at the end over half the step, is
// next to nothing, as for a turn put at the step's end. The air of a layer at its equilibrium
// that passes it at one switch comes back at the next.
inline bool MayBeLeft(double c0, double m0, double exchange, const LaneEnds& lane, double dt) {
  if (PassesEquilibrium(lane.releasing, c0 * lane.start_mass / m0, lane.start_conc)) return false;
  const LaneDrive drive = DriveOf(c0, m0, lane);
  return std::fabs(exchange * drive.at_end) * dt / 2 <= drive.negligible;
}

}  // namespace quarn
