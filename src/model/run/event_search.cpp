#include "model/run/event_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>
#include <utility>

#include "model/run/exact_step.h"
#include "model/run/layer_turns.h"

namespace quarn {
namespace {

// Roots of events are found to this share of the step.
constexpr double kEventTolerance = 1e-11;
constexpr int kMostRootIterations = 80;

// Air that heads for the equilibrium may pass it at the look (twice the time its slope at the
// start gives) or later: air that slows on its way (a burst that peaks early) may pass soon
// after the look and be back before the step's first quarter, so the look is doubled up to
// there, and the step's quarters are looked at after. side * f > 0 on the layer's side.
template <class F>
std::optional<PassBracket> PassDownTheStep(const F& value_at, double side, double at_start,
                                           double look, double dt) {
  const double at_look = value_at(look);
  if (side * at_look < 0) return PassBracket{0, at_start, look, at_look};
  std::array<std::pair<double, double>, 16> seen{};
  std::size_t count = 0;
  seen[count++] = {0.0, at_start};
  seen[count++] = {look, at_look};
  for (double tau = 2 * look; tau < dt / 4 && count + 3 < seen.size(); tau *= 2)
    seen[count++] = {tau, 0.0};
  for (const double quarter : {dt / 4, dt / 2, 3 * dt / 4}) seen[count++] = {quarter, 0.0};
  std::sort(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(count));
  for (std::size_t j = 1; j < count; ++j) {
    auto& [tau, f] = seen[j];
    if (tau != look) f = value_at(tau);
    if (side * f < 0)
      return PassBracket{seen[j - 1].first, seen[j - 1].second, tau - seen[j - 1].first, f};
  }
  return std::nullopt;
}

// Air that moves away from the pass at the start (it rose past the equilibrium of a layer just
// turned, and falls back later) passes where it comes back: the drive is looked at down the
// step, halving, for a point on the layer's side, from which it passes.
template <class F>
std::optional<PassBracket> PassOnTheWayBack(const F& value_at, double side, double at_start,
                                            double at_end, double dt) {
  const auto on_layer_side = [side](double f) { return side * f > 0; };
  double from = 0;
  double f_from = at_start;
  double to = dt;
  double f_to = at_end;
  for (double tau = dt / 2; !on_layer_side(f_from) && tau > kEventTolerance * dt; tau /= 2) {
    const double f = value_at(tau);
    if (on_layer_side(f)) {
      from = tau;
      f_from = f;
    } else if (f != 0) {
      to = tau;
      f_to = f;
    }
  }
  if (!on_layer_side(f_from)) return std::nullopt;
  return PassBracket{from, f_from, to - from, f_to};
}

// The columns of each of the first `rows` rows of m that are not zero.
std::vector<std::vector<int>> NonzeroColumns(const SquareMatrix& m, int rows) {
  std::vector<std::vector<int>> columns(static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    const auto values = m.Row(r);
    for (std::size_t j = 0; j < values.size(); ++j)
      if (values[j] != 0) columns[static_cast<std::size_t>(r)].push_back(static_cast<int>(j));
  }
  return columns;
}

// The root of f between 0 and h, where f(0) and f(h) differ in sign: regula falsi with the
// Illinois change, which keeps the bracket shrinking from both sides.
template <class F>
double Root(const F& f, double h, double f0, double fh) {
  double a = 0;
  double b = h;
  double fa = f0;
  double fb = fh;
  int side = 0;
  for (int i = 0; i < kMostRootIterations && b - a > kEventTolerance * h; ++i) {
    double x = (a * fb - b * fa) / (fb - fa);
    if (!(x > a && x < b)) x = (a + b) / 2;
    const double fx = f(x);
    if ((fx < 0) == (fa < 0)) {
      a = x;
      fa = fx;
      if (side == -1) fb /= 2;
      side = -1;
    } else {
      b = x;
      fb = fx;
      if (side == 1) fa /= 2;
      side = 1;
    }
    if (fx == 0) return x;
  }
  return b;
}

}  // namespace

// One pollutant's system over the step, and its start state, worked out when first asked for.
struct EventSearch::Pollutant {
  const StepState& run;
  const StepSolution& sol;
  const StateLayout& layout;
  int p;
  const SquareMatrix& rates;
  std::vector<std::vector<int>>& room_columns;
  std::optional<StatePropagator>& propagator;
  // Each room's rate at the start, for the layers in it (NaN: not yet worked out).
  PerRoom<double> room_rates;
  std::vector<double> start;
  // The states worked out so far: the lanes of a pollutant look at the same points of the
  // step (its quarters, the first event found), and a building whose layers all pass within
  // one step would otherwise propagate its state there once a lane.
  std::deque<std::pair<double, PropagatedState>> seen;

  const std::vector<double>& Start() {
    if (start.empty()) StartState(layout, sol.inputs, run, p, start);
    return start;
  }
  const PropagatedState& At(double tau) {
    for (const auto& [at, state] : seen)
      if (at == tau) return state;
    if (!propagator) propagator.emplace(rates);
    return seen.emplace_back(tau, (*propagator)(Start(), tau)).second;
  }
  // Room `room`'s rate at the start (its row reads its neighbours, sinks, layers and inputs:
  // a few of the states).
  double RoomRate(int room) {
    double& rate = room_rates[static_cast<std::size_t>(room)];
    if (std::isnan(rate)) {
      if (room_columns.empty()) room_columns = NonzeroColumns(rates, layout.rooms);
      const std::vector<double>& z = Start();
      const auto values = rates.Row(room - 1);
      double sum = 0;
      for (const int j : room_columns[static_cast<std::size_t>(room - 1)])
        sum += values[static_cast<std::size_t>(j)] * z[static_cast<std::size_t>(j)];
      rate = sum;
    }
    return rate;
  }
};

// A layer 1's lane as the search judges it.
struct EventSearch::Lane {
  std::size_t layer;  // in the layout
  int p;
  const StateTerms::LayerTerms& terms;
  std::size_t index;  // of its state
  std::size_t room;   // of its room's state
  bool releasing;
  double start_mass;
  LaneDrive drive;
  double side;     // the drive is on the layer's side where side * drive > 0
  double closing;  // > 0 where the air heads for the equilibrium at the start
  int Turn() const { return static_cast<int>(layer) * kMaxPollutants + p; }
  double DriveAt(Pollutant& of, double tau) const {
    const PropagatedState& x = of.At(tau);
    return terms.c0[p] * x.end[index] / terms.m0[p] - x.end[room];
  }
};

template <class F>
void EventSearch::Consider(const Event& event, const F& value_at, const PassBracket& pass) {
  // (f changes sign within the pass's bracket.)
  const auto f = [&](double x) { return value_at(pass.from + x); };
  // A pass that begins after the first event found, or whose drive has not changed sign by
  // then, comes after it: one look instead of a search.
  const double latest = first_ * (1 + kEventTolerance);
  if (pass.from > latest) return;
  if (pass.from + pass.h > latest) {
    const double at_latest = f(latest - pass.from);
    if (at_latest != 0 && (at_latest < 0) == (pass.f_from < 0)) return;
  }
  const double tau = pass.from + Root(f, pass.h, pass.f_from, pass.f_to);
  if (tau < first_ * (1 - kEventTolerance)) {
    first_ = tau;
    events_.clear();
  }
  if (tau <= first_ * (1 + kEventTolerance)) events_.push_back(event);
}

double EventSearch::Find(const StepState& run, const StepSolution& sol,
                         std::span<const int> turned_early) {
  first_ = sol.dt;
  events_.clear();
  early_.clear();
  late_.clear();
  back_.clear();
  if (!terms_.filter_may_fill && terms_.releasing_layers.empty()) return first_;
  for (int p = 0; p < PollutantCount(run.building.Scenario); ++p) {
    const int own = sol.system->same_as[p];
    Pollutant of{run,
                 sol,
                 terms_.layout,
                 p,
                 *sol.system->rates[own],
                 sol.system->room_columns[own],
                 sol.system->propagators[own],
                 {},
                 {},
                 {}};
    of.room_rates.fill(std::numeric_limits<double>::quiet_NaN());
    FilterFills(run, sol, of);
    for (std::size_t k = 0; k < terms_.releasing_layers.size(); ++k)
      LayerPasses(run, sol, of, k, turned_early);
  }
  return first_;
}

// An HVAC filter that reaches its capacity within the step stops there.
void EventSearch::FilterFills(const StepState& run, const StepSolution& sol, Pollutant& of) {
  const HVACMixing& mixing = run.mixing;
  const HVACState& hvac = run.hvac;
  const int p = of.p;
  const float capacity = run.building.Scenario.FilterCapacity;
  if (!terms_.filter_may_fill || !(hvac.filter_mass[p] < capacity)) return;
  const auto load = [&](const std::vector<PerPollutant<double>>& integrals, double tau) {
    double caught = hvac.filter_mass[p] + mixing.caught_outdoor[p] * tau;
    for (int r = 1; r <= terms_.layout.rooms; ++r)
      caught += mixing.caught[r][p] * integrals[r - 1][p];
    return caught - capacity;
  };
  const double at_end = load(sol.integrals, sol.dt);
  if (!(at_end >= 0)) return;
  const auto value_at = [&](double tau) {
    const PropagatedState& x = of.At(tau);
    std::vector<PerPollutant<double>> integrals(static_cast<std::size_t>(terms_.layout.rooms));
    for (int r = 0; r < terms_.layout.rooms; ++r) integrals[r][p] = x.integral[r];
    return load(integrals, tau);
  };
  Consider({-1, p}, value_at, {0, hvac.filter_mass[p] - capacity, sol.dt, at_end});
}

// The air passing the equilibrium of a layer 1 starts or stops its release. Every layer whose
// source is on and that holds mass is looked at, slow ones too: their air may pass the
// equilibrium and come back within the step, which its ends do not show. (A lane whose m0 is
// 0 has no equilibrium.)
void EventSearch::LayerPasses(const StepState& run, const StepSolution& sol, Pollutant& of,
                              std::size_t k, std::span<const int> turned_early) {
  const int p = of.p;
  const auto i = static_cast<std::size_t>(terms_.releasing_layers[k]);
  const StateLayout::LayerState& at = terms_.layout.layers[i];
  const StateTerms::LayerTerms& terms = terms_.layer_terms[k];
  const double m0 = terms.m0[p];
  const double start_mass = run.sources[at.room][at.slot].reservoir_mass[p];
  if (!sources_.On(at.room, at.slot) || m0 == 0 || !(start_mass > 0)) return;
  const bool releasing = sources_.Releasing(static_cast<int>(i), p);
  const auto index = static_cast<std::size_t>(terms_.layout.LayerIndex(static_cast<int>(i)));
  const auto room = static_cast<std::size_t>(at.room - 1);
  const double c0 = terms.c0[p];
  const LaneDrive drive = DriveOf(
      c0, m0,
      {releasing, start_mass, run.arrays.conc[at.room][p], sol.ends[index][p], sol.ends[room][p]});
  // How fast the air closes on the layer's equilibrium at the step's start: a layer's row
  // reads only the layer and its room's air (AssembleRates).
  const std::vector<double>& z = of.Start();
  const double layer_rate = of.rates(static_cast<int>(index), static_cast<int>(room)) * z[room] +
                            of.rates(static_cast<int>(index), static_cast<int>(index)) * z[index];
  const double toward = of.RoomRate(at.room) - c0 / m0 * layer_rate;
  const double side = releasing ? 1 : -1;
  const Lane lane{i, p, terms, index, room, releasing, start_mass, drive, side, side * toward};
  if (!PassesEquilibrium(releasing, drive.end_equilibrium, drive.end_conc))
    PassedOnTheWay(sol, of, lane);
  else
    PassedByTheEnd(of, lane, turned_early);
}

void EventSearch::PassedOnTheWay(const StepSolution& sol, Pollutant& of, const Lane& lane) {
  const int p = lane.p;
  const double dt = sol.dt;
  const LaneDrive& drive = lane.drive;
  const double exchange = lane.terms.exchange[p];
  const double closing = lane.closing;
  const auto value_at = [&](double tau) { return lane.DriveAt(of, tau); };
  // Where the drive's slope at the start would take it to its turn within the step, it is
  // looked at there (twice over), and then down the step: air that slows on its way may pass
  // later, and come back before the step's end, which then does not show it.
  const double gap = lane.side * drive.at_start;
  const bool heads_there = closing > 0 && gap < closing * dt;
  // A layer 1 never takes up: one that took up more of its room's air over the step than a
  // turn may misplace stood below the air within it, where the air's slope at the start did
  // not show it (the air of another room reaching this one later).
  const bool took_up =
      lane.releasing &&
      lane.terms.in_air[p] * (sol.ends[lane.index][p] - lane.start_mass) > drive.negligible;
  // Air that did not head for the equilibrium at the start yet ends the step within a quarter
  // of its first gap turned to it on the way, and may have passed it and come back (another
  // room's burst): where the gap would matter, it is looked at too.
  const bool came_close = !heads_there && lane.side * drive.at_end < gap / 4 &&
                          std::fabs(exchange * drive.at_start) * dt > drive.negligible;
  if (!heads_there && !took_up && !came_close) return;
  if (heads_there && std::fabs(exchange * drive.at_start) * gap / closing / 2 <= drive.negligible) {
    early_.push_back(lane.Turn());
    return;
  }
  const double look = heads_there ? std::min(dt, 2 * gap / closing) : dt / 8;
  if (const auto pass = PassDownTheStep(value_at, lane.side, drive.at_start, look, dt))
    Consider({static_cast<int>(lane.layer), p}, value_at, *pass);
}

void EventSearch::PassedByTheEnd(Pollutant& of, const Lane& lane,
                                 std::span<const int> turned_early) {
  const int p = lane.p;
  const double dt = of.sol.dt;
  const LaneDrive& drive = lane.drive;
  const double exchange = lane.terms.exchange[p];
  const int turn = lane.Turn();
  const Event event{static_cast<int>(lane.layer), p};
  const auto value_at = [&](double tau) { return lane.DriveAt(of, tau); };
  if (lane.closing < 0) {
    if (const auto pass = PassOnTheWayBack(value_at, lane.side, drive.at_start, drive.at_end, dt)) {
      Consider(event, value_at, *pass);
      return;
    }
  }
  // A slow layer's drive grows steadily after the pass, so that turning it at the step's end
  // misplaces at most its rate at the end over half the rest. Where a turn at either end is
  // negligible the step goes on whole; a layer that follows the air at its equilibrium would
  // otherwise end a step at every turn of the flows. Air that closes on the pass at the start
  // more than twice as fast as the straight line from start to end slowed on its way: a burst
  // may have lifted it past early in the step and let it fall back by the end, which then
  // shows the pass late. Its pass is found.
  const double passed = PassedAt(drive, dt);
  if (TurnsAtStart(drive, exchange, passed)) {
    early_.push_back(turn);
    if (std::fabs(drive.at_end) > drive.negligible &&
        std::find(turned_early.begin(), turned_early.end(), turn) != turned_early.end())
      back_.push_back(turn);
    return;
  }
  if (lane.terms.speed[p] * dt <= kSlowLayer &&
      std::fabs(exchange * drive.at_end) * (dt - passed) / 2 <= drive.negligible &&
      !(lane.closing * passed > 2 * lane.side * drive.at_start)) {
    late_.push_back(turn);
    return;
  }
  Consider(event, value_at, {0, drive.at_start, dt, drive.at_end});
}

}  // namespace quarn
