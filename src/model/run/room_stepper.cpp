#include "model/run/room_stepper.h"

#include "model/run/run_clock.h"
#include "model/sources/emission_models.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "model/run/step_kernels.h"

namespace quarn {
namespace {

// An event this close to the step's start takes effect there, without a step.
constexpr double kEventAtStart = 1e-9;
// The air passes a layer's equilibrium only when it is past it by more than this share of
// the two: a layer that releases holds the air just below its equilibrium, where the
// rounding of the states could otherwise make it pass to and fro.
constexpr double kEquilibriumMargin = 1e-6;

// A decaying input's state as the rows read it: 0 once it falls below the Singles' normal
// range. What it would add there is below what a Single of a room's air resolves beside any
// other input, and a product with a subnormal number takes the processor some hundred times
// as long: the largest building's year, whose R0k sources pass that range in the year's third
// month, spent a fifth of its time on them.
float ModeState(double held) {
  const auto state = static_cast<float>(held);
  return std::fabs(state) < std::numeric_limits<float>::min() ? 0.0F : state;
}

// Whether the air at `conc` has passed the equilibrium of a layer 1 that releases (or, when
// it does not, has come below it).
bool PassesEquilibrium(bool releasing, double equilibrium, double conc) {
  const double margin = kEquilibriumMargin * (std::fabs(equilibrium) + std::fabs(conc));
  return releasing ? equilibrium - conc < -margin : equilibrium - conc > margin;
}

// A layer whose turn, put at the step's start or end, misplaces no more than this share of
// the air it meets turns there.
constexpr double kNegligibleTurn = 1e-5;
// A layer whose gap to the air closes by less than this share over a step is slow: past its
// pass, its drive grows steadily over the rest of the step.
constexpr double kSlowLayer = 0.25;

// The stretch of constant inputs, in blocks, that a block of steps is begun for.
constexpr int kLastingBlocks = 4;

// Roots of events are found to this share of the step.
constexpr double kEventTolerance = 1e-11;
constexpr int kMostRootIterations = 80;

// A change past threshold × base by more than this share of it is past the Single quotient's
// rounding too (CommitRooms settles every lane of a room by the same test).
constexpr double kSurelyBeyond = 1e-6;

// Whether change / base > threshold as the Single quotient compares (base > 0), for every
// room and pollutant of every step: the exact product threshold × base in a double settles
// all but the quotients within a rounding of the threshold, which are divided.
bool MovedBeyond(float change, float base, float threshold) {
  // Below the smallest normal Single a quotient may round to zero: divide.
  if (!(threshold >= std::numeric_limits<float>::min())) return change / base > threshold;
  const double limit = static_cast<double>(threshold) * static_cast<double>(base);
  const double moved = change;
  if (moved <= limit) return false;
  if (moved > limit + std::fabs(limit) * kSurelyBeyond) return true;
  return change / base > threshold;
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

LaneDrive DriveOf(double c0, double m0, const LaneEnds& lane) {
  const double start_drive = c0 * lane.start_mass / m0 - lane.start_conc;
  const double end_mass = lane.releasing ? lane.end_layer : lane.start_mass;
  const double end_equilibrium = c0 * end_mass / m0;
  return {lane.releasing ? std::max(start_drive, 0.0) : std::min(start_drive, 0.0),
          end_equilibrium - lane.end_conc,
          kNegligibleTurn * (std::fabs(lane.end_conc) + std::fabs(end_equilibrium)), lane.end_conc,
          end_equilibrium};
}

// Where, within a step of dt, the drive passes zero on its straight way from start to end.
double PassedAt(const LaneDrive& drive, double dt) {
  return dt * drive.at_start / (drive.at_start - drive.at_end);
}

// Near its equilibrium a layer exchanges almost nothing: turning it at the step's start
// instead of where the air passes puts what it exchanged before the pass, at most its rate at
// the start (exchange × drive) over half that time, in the wrong place.
bool TurnsAtStart(const LaneDrive& drive, double exchange, double passed) {
  return std::fabs(exchange * drive.at_start) * passed / 2 <= drive.negligible;
}

// A lane whose air passes its layer's equilibrium within a step, left as it is to the step's
// end: it was not past at the start (one that was turns there, as a chained step turns it), and
// what it exchanges past the equilibrium, at most its rate at the end over half the step, is
// next to nothing, as for a turn put at the step's end. The air of a layer at its equilibrium
// that passes it at one switch comes back at the next.
bool MayBeLeft(double c0, double m0, double exchange, const LaneEnds& lane, double dt) {
  if (PassesEquilibrium(lane.releasing, c0 * lane.start_mass / m0, lane.start_conc)) return false;
  const LaneDrive drive = DriveOf(c0, m0, lane);
  return std::fabs(exchange * drive.at_end) * dt / 2 <= drive.negligible;
}

// Where a layer's drive f passes zero within a step: between `from` and `from + h`, f_from on
// the layer's side (side * f > 0) and f_to past it.
struct PassBracket {
  double from = 0;
  double f_from = 0;
  double h = 0;
  double f_to = 0;
};

// Air that heads for the equilibrium may pass it at the look (twice the time its slope at the
// start gives) or later: air that slows on its way (a burst that peaks early) may pass soon
// after the look and be back before the step's first quarter, so the look is doubled up to
// there, and the step's quarters are looked at after.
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

// The mass a decaying input gave its room over a step, from its concentration's integral:
// times the room's volume, over the concentration of one mass unit (1 past the pollutants).
Wide ModeMass(const Wide& integral, double volume, const PerPollutant<double>& divisor, int pair) {
  return integral * volume / LoadWide(divisor, pair);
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

struct RoomStepper::Solution {
  double t0 = 0;
  double dt = 0;
  PerRoom<float> share{};  // SupplyShare of each room
  SystemKey key;           // of the flows in force; the inputs give its layers and showers
  StepInputs inputs;
  bool start_in_lanes = false;  // lanes_ holds the step's start
  bool by_rows = false;         // the step went by kept rows
  // Where the step went by kept rows, those of the states its events do not read, which
  // CompleteSolution works out.
  const StepRows* rest = nullptr;
  std::shared_ptr<StepCache::System> system;
  std::vector<PerPollutant<double>> ends;       // the coupled states at the step's end
  std::vector<PerPollutant<double>> integrals;  // the rooms' integrals over the step
  std::vector<PerPollutant<double>> mode_ends;
  std::vector<PerPollutant<double>> mode_integrals;
};

struct RoomStepper::Event {
  int layer = -1;  // the layer 1 whose release starts or stops, or -1: the filter fills
  int p = 0;
};

struct RoomStepper::Block {
  bool active = false;
  // Chained: each step from the states where the one before left them, by the step's own
  // rows; otherwise kBlockSteps steps from the states at the block's start.
  bool chained = false;
  int steps = 0;          // taken in the block so far
  int chained_steps = 0;  // taken in a chained block so far
  int turning_steps = 0;  // of those, the last in a row that turned layers at their start
  double dt = 0;
  SystemKey key;
  std::shared_ptr<StepCache::System> system;
  LaneVector state;                   // every state at the block's start
  LaneVector start;                   // the live ones (BlockRows::live), which the rows read
  PerPollutant<double> sink_base{};   // what the sinks hold at its start
  PerPollutant<double> layer_base{};  // and the layers, weighted as their rows
  PerPollutant<double> layer_last{};  // the layers at the end of the last step
  PerPollutant<double> emitted{};     // what the constant inputs emit in a step
  uint64_t showers_on = 0;
  std::array<std::array<uint64_t, 2>, kMaxPollutants> layers_on{};
  std::vector<PerPollutant<double>> modes;  // the decaying inputs at the last step's end
  // The row of a step of the block rows for each of releasing_layers_, or -1 where it has
  // none (it does not release in any pollutant).
  std::vector<int> released_rows;
  // Where some source's rate is a function of time alone: the other polynomial inputs, the
  // supply's shares, and the start of the block's stretch of kBlockSteps steps, over which
  // their cubics are fitted (a chained block fits them step by step).
  bool in_time = false;
  std::array<RoomPollutant, 4> polynomial{};
  PerRoom<float> share{};
  double stretch_start = 0;
  StepInputs scratch;  // the rates of time alone over the stretch in hand
  // A round: its steps (with the turns at the start of each), its rows; and the rooms and
  // the releasing layers at the end of its last step, changes since the round's start.
  bool round = false;
  std::vector<StepCache::RoundStep> pattern;
  std::shared_ptr<const BlockRows> round_rows;
  std::vector<PerPollutant<double>> last_rooms;
  std::vector<PerPollutant<double>> last_released;
};

RoomStepper::RoomStepper(const BuildingRecord& building, const PerPollutant<float>& conc_per_mass,
                         std::size_t systems_kept)
    : layout_(MakeStateLayout(building)),
      conc_per_mass_(conc_per_mass),
      filter_may_fill_(CapacityLimited(building.Scenario.HVACType)),
      step_sources_(building, layout_, conc_per_mass_),
      cache_(systems_kept),
      solution_(std::make_unique<Solution>()),
      block_(std::make_unique<Block>()) {
  mass_divisor_.fill(1);
  for (int p = 0; p < PollutantCount(building.Scenario); ++p) {
    in_run_[p] = 1;
    mass_divisor_[p] = conc_per_mass_[p];
  }
  for (int r = 1; r <= layout_.rooms; ++r) cleaner_rates_[r] = CleanerRate(building.Scenario, r);
  // A decaying input in the HVAC system emits into no room's volume.
  for (const StateLayout::ModeState& mode : layout_.modes)
    mode_volumes_.push_back(mode.room >= 1 ? building.RoomList[mode.room].Volume : 1.0);
  StateWeights weights = WeightsOfStates(building.Scenario, layout_);
  sink_areas_ = std::move(weights.sinks);
  layer_weights_ = std::move(weights.layers);
  for (std::size_t i = 0; i < layout_.layers.size(); ++i)
    if (layout_.layers[i].layer == 1 && layout_.layers[i].room >= 1)
      releasing_layers_.push_back(static_cast<int>(i));
  // The coupled states that the events read and that they do not.
  std::vector<bool> read(static_cast<std::size_t>(layout_.Coupled()), false);
  for (int r = 0; r < layout_.rooms; ++r) read[static_cast<std::size_t>(r)] = true;
  for (const int layer : releasing_layers_)
    read[static_cast<std::size_t>(layout_.LayerIndex(layer))] = true;
  for (std::size_t i = 0; i < read.size(); ++i)
    (read[i] ? event_rows_ : other_rows_).push_back(static_cast<int>(i));
  for (const int layer : releasing_layers_) {
    const StateLayout::LayerState& at = layout_.layers[static_cast<std::size_t>(layer)];
    const double weight = layer_weights_[static_cast<std::size_t>(layer)];
    const SourceRecord& source = building.Scenario.Sources[at.room][at.slot];
    LayerTerms& terms = layer_terms_.emplace_back();
    for (int p = 0; p < PollutantCount(building.Scenario); ++p) {
      terms.m0[p] = MassTransferM01(source, p);
      terms.c0[p] = SaturationC0(source, p);
      terms.in_air[p] = weight * conc_per_mass_[p] / building.RoomList[at.room].Volume;
      // How fast the layer and its room's air close their gap (1/h): a layer faster than the
      // step may catch up with the air within it, so that neither end shows the pass.
      terms.exchange[p] = weight * conc_per_mass_[p] * MassTransferK1(source, p) /
                          building.RoomList[at.room].Volume;
      if (terms.m0[p] != 0)
        terms.speed[p] = std::fabs(terms.exchange[p]) +
                         std::fabs(MassTransferK1(source, p) * terms.c0[p] / terms.m0[p]);
      fastest_layer_ = std::max(fastest_layer_, terms.speed[p]);
    }
  }
}

RoomStepper::~RoomStepper() = default;

// The polynomial inputs' states, for the pollutants first..last - 1: put(state, pollutant,
// value). A room receives the sum of the polynomial inputs and those of time alone.
template <class Put>
void RoomStepper::ForEachInput(const std::array<RoomPollutant, 4>& polynomial,
                               const std::array<RoomPollutant, 4>& in_time, int first, int last,
                               const Put& put) const {
  // The chain gives a room w_j(0) s^j / j! at time s, so w_j(0) is j! times the coefficient.
  double factorial = 1;
  for (int power = 0; power <= layout_.degree; ++power) {
    if (power > 0) factorial *= power;
    for (int r = 1; r <= layout_.rooms; ++r)
      for (int p = first; p < last; ++p)
        put(layout_.InputIndex(power, r), p,
            factorial * static_cast<float>(polynomial[power][r][p] + in_time[power][r][p]));
  }
}

// Every state at the step's start, for the pollutants first..last - 1: put(state, pollutant,
// value).
template <class Put>
void RoomStepper::ForEachStart(const Solution& solution, const State& run, int first, int last,
                               const Put& put) const {
  const SourceStates& sources = run.sources;
  const SinkMasses& sinks = run.sinks;
  const RoomArrays& arrays = run.arrays;
  const auto all = [&](int at, const PerPollutant<float>& values) {
    for (int p = first; p < last; ++p) put(at, p, values[p]);
  };
  for (int r = 1; r <= layout_.rooms; ++r) all(r - 1, arrays.conc[r]);
  for (std::size_t i = 0; i < layout_.sinks.size(); ++i) {
    const auto [room, slot] = layout_.sinks[i];
    all(layout_.SinkIndex(static_cast<int>(i)), sinks[room][slot]);
  }
  for (std::size_t i = 0; i < layout_.layers.size(); ++i) {
    const StateLayout::LayerState& at = layout_.layers[i];
    const SourceState& state = sources[at.room][at.slot];
    all(layout_.LayerIndex(static_cast<int>(i)),
        at.layer == 1 ? state.reservoir_mass : state.layer2_mass);
  }
  ForEachInput(solution.inputs.polynomial, solution.inputs.in_time, first, last, put);
  for (std::size_t i = 0; i < layout_.modes.size(); ++i)
    for (int p = first; p < last; ++p)
      put(layout_.ModeIndex(static_cast<int>(i)), p, solution.inputs.modes[i][p]);
}

void RoomStepper::StartState(const Solution& solution, int p, const State& run,
                             std::vector<double>& z) const {
  z.assign(static_cast<std::size_t>(layout_.Size()), 0.0);
  ForEachStart(solution, run, p, p + 1,
               [&z](int at, int /*p*/, double value) { z[static_cast<std::size_t>(at)] = value; });
}

void RoomStepper::Solve(const State& run, double t0, double dt, bool regular, Solution& sol) {
  MakeInputs(run, t0, dt, sol);
  SolveSystem(run, regular, sol);
}

void RoomStepper::MakeInputs(const State& run, double t0, double dt, Solution& sol) {
  const BuildingRecord& building = run.building;
  const WorkingFlows& flows = run.flows;
  const RemovalTerms& terms = run.terms;
  const HVACMixing& mixing = run.mixing;
  const int np = PollutantCount(building.Scenario);
  const int rooms = layout_.rooms;
  sol.t0 = t0;
  sol.dt = dt;
  sol.start_in_lanes = false;
  sol.key = MakeSystemKey(terms.loss_coefficient, flows, mixing);
  PerRoom<float>& share = sol.share;
  for (int q = 1; q <= rooms; ++q) share[q] = SupplyShare(building, sol.key, q);
  step_sources_.Inputs(t0, dt, run.arrays.room_conc, share, run.sources, sol.inputs);
  // The outdoor air and what of the HVAC supply does not come from the rooms.
  for (int r = 1; r <= rooms; ++r) {
    const float supplied = flows.base_hvac_supply[r] / building.RoomList[r].Volume;
    for (int p = 0; p < np; ++p)
      sol.inputs.polynomial[0][r][p] += terms.outdoor_input[r][p] + supplied * mixing.constant[p];
  }
}

void RoomStepper::SolveSystem(const State& run, bool regular, Solution& sol) {
  const BuildingRecord& building = run.building;
  const int np = PollutantCount(building.Scenario);
  const int rooms = layout_.rooms;
  const double dt = sol.dt;
  SystemKey& key = sol.key;
  key.layers_on = sol.inputs.layers_on;
  key.showers_on = sol.inputs.showers_on;
  sol.system = cache_.Find(building, layout_, key, np, conc_per_mass_);

  const auto coupled = static_cast<std::size_t>(layout_.Coupled());
  const auto modes = layout_.modes.size();
  sol.mode_ends.assign(modes, PerPollutant<double>{});
  sol.mode_integrals.assign(modes, PerPollutant<double>{});
  // A step of the grid goes by its system's kept rows; so does a step cut to a length met
  // before, as a repeating schedule cuts its steps again and again.
  const StepRows* kept = regular ? &cache_.Rows(*sol.system, layout_, np, dt)
                                 : cache_.CutRows(*sol.system, layout_, np, dt);
  sol.rest = nullptr;
  sol.by_rows = kept != nullptr;
  if (kept != nullptr) {
    // Every lane of every state and integral is written below (the rows cover all of them),
    // so what the last step left in them need not be cleared first.
    sol.ends.resize(coupled);
    sol.integrals.resize(static_cast<std::size_t>(rooms));
    const StepRows& rows = *kept;
    const auto columns = static_cast<std::size_t>(rows.columns);
    LaneVector& z = lanes_;
    // A layer's turn changes the system, not where the step starts.
    if (!sol.start_in_lanes) {
      z.assign(columns, Lanes{});
      ForEachStart(sol, run, 0, np, [&z](int at, int p, double value) {
        z[static_cast<std::size_t>(at)][p] = static_cast<float>(value);
      });
      sol.start_in_lanes = true;
    }
    // The events of the step read the rooms, the layers that release and, where a filter may
    // fill, the integrals: the other states wait until the step is settled
    // (CompleteSolution), as a turn at the step's start works it out again.
    EndValues(rows, z, true, sol);
    sol.rest = &rows;
    for (std::size_t m = 0; m < modes; ++m)
      for (int p = 0; p < np; ++p) {
        sol.mode_ends[m][p] = rows.mode_decay[m][p] * sol.inputs.modes[m][p];
        sol.mode_integrals[m][p] = rows.mode_integral[m][p] * sol.inputs.modes[m][p];
      }
    return;
  }
  sol.ends.assign(coupled, PerPollutant<double>{});
  sol.integrals.assign(static_cast<std::size_t>(rooms), PerPollutant<double>{});
  for (int p = 0; p < np; ++p) {
    StartState(sol, p, run, start_);
    const PropagatedState out =
        PropagateState(*sol.system->rates[sol.system->same_as[p]], start_, dt);
    for (std::size_t i = 0; i < coupled; ++i) sol.ends[i][p] = out.end[i];
    for (std::size_t r = 0; r < static_cast<std::size_t>(rooms); ++r)
      sol.integrals[r][p] = out.integral[r];
    for (std::size_t m = 0; m < modes; ++m) {
      const auto at = static_cast<std::size_t>(layout_.ModeIndex(static_cast<int>(m)));
      sol.mode_ends[m][p] = out.end[at];
      sol.mode_integrals[m][p] = out.integral[at];
    }
  }
}

void RoomStepper::EndValues(const StepRows& rows, const LaneVector& z, bool events, Solution& sol,
                            std::span<PerPollutant<double>> released) {
  const auto columns = static_cast<std::size_t>(rows.columns);
  const std::vector<int>& picked = events ? event_rows_ : other_rows_;
  // A state whose row is zero in every lane stays as it is (a layer 1 releasing in no
  // pollutant): the product is left to the others.
  std::vector<int>& moving = moving_rows_;
  moving.clear();
  for (const int i : picked) {
    if (rows.still[static_cast<std::size_t>(i)] == 0)
      moving.push_back(i);
    else
      sol.ends[static_cast<std::size_t>(i)].fill(0);
  }
  PickedRowsTimes(rows.ends, moving, columns, z, sol.ends.data());
  for (std::size_t k = 0; k < released.size(); ++k)
    released[k] = sol.ends[static_cast<std::size_t>(layout_.LayerIndex(releasing_layers_[k]))];
  // Every lane: those past the run's pollutants hold zeros in z.
  for (const int i : picked)
    for (int p = 0; p < kMaxPollutants; ++p)
      sol.ends[static_cast<std::size_t>(i)][p] += z[static_cast<std::size_t>(i)][p];
  if (events == filter_may_fill_)
    RowsTimes(rows.integrals, 0, columns, z,
              std::span(sol.integrals).first(static_cast<std::size_t>(layout_.rooms)));
}

void RoomStepper::CompleteSolution(Solution& sol) {
  if (sol.rest == nullptr) return;
  const StepRows& rows = *sol.rest;
  sol.rest = nullptr;
  EndValues(rows, lanes_, false, sol);
}

double RoomStepper::FirstEvent(const State& run, const Solution& sol, std::vector<Event>& found) {
  const BuildingRecord& building = run.building;
  const HVACMixing& mixing = run.mixing;
  const HVACState& hvac = run.hvac;
  const SourceStates& sources = run.sources;
  const RoomArrays& arrays = run.arrays;
  const ScenarioRecord& s = building.Scenario;
  const int np = PollutantCount(s);
  const double dt = sol.dt;
  double first = dt;
  found.clear();
  early_turns_.clear();
  late_turns_.clear();
  back_turns_.clear();
  if (!filter_may_fill_ && releasing_layers_.empty()) return first;
  // (f changes sign within the pass's bracket.)
  const auto consider = [&](const Event& event, const auto& value_at, const PassBracket& pass) {
    const auto f = [&](double x) { return value_at(pass.from + x); };
    const double tau = pass.from + Root(f, pass.h, pass.f_from, pass.f_to);
    if (tau < first * (1 - kEventTolerance)) {
      first = tau;
      found.clear();
    }
    if (tau <= first * (1 + kEventTolerance)) found.push_back(event);
  };
  for (int p = 0; p < np; ++p) {
    const int own = sol.system->same_as[p];
    const SquareMatrix& rates = *sol.system->rates[own];
    // Each room's rate at the start, for the layers in it (NaN: not yet worked out).
    PerRoom<double> room_rates;
    room_rates.fill(std::numeric_limits<double>::quiet_NaN());
    std::vector<std::vector<int>>& room_columns = sol.system->room_columns[own];
    std::vector<double> start;
    const auto start_state = [&]() -> const std::vector<double>& {
      if (start.empty()) StartState(sol, p, run, start);
      return start;
    };
    // An HVAC filter that reaches its capacity within the step stops there.
    const float capacity = s.FilterCapacity;
    if (filter_may_fill_ && hvac.filter_mass[p] < capacity) {
      const auto load = [&](const std::vector<PerPollutant<double>>& integrals, double tau) {
        double caught = hvac.filter_mass[p] + mixing.caught_outdoor[p] * tau;
        for (int r = 1; r <= layout_.rooms; ++r)
          caught += mixing.caught[r][p] * integrals[r - 1][p];
        return caught - capacity;
      };
      const double at_end = load(sol.integrals, dt);
      if (at_end >= 0) {
        const auto value_at = [&](double tau) {
          const PropagatedState x = PropagateState(rates, start_state(), tau);
          std::vector<PerPollutant<double>> integrals(static_cast<std::size_t>(layout_.rooms));
          for (int r = 0; r < layout_.rooms; ++r) integrals[r][p] = x.integral[r];
          return load(integrals, tau);
        };
        consider({-1, p}, value_at, {0, hvac.filter_mass[p] - capacity, dt, at_end});
      }
    }
    // The air passing the equilibrium of a layer 1 starts or stops its release.
    for (std::size_t k = 0; k < releasing_layers_.size(); ++k) {
      // Every layer whose source is on and that holds mass, slow ones too: their air may pass
      // the equilibrium and come back within the step, which its ends do not show. (A lane
      // whose m0 is 0 has no equilibrium.)
      const auto i = static_cast<std::size_t>(releasing_layers_[k]);
      const StateLayout::LayerState& at = layout_.layers[i];
      const LayerTerms& terms = layer_terms_[k];
      const double m0 = terms.m0[p];
      const double start_mass = sources[at.room][at.slot].reservoir_mass[p];
      if (!step_sources_.On(at.room, at.slot) || m0 == 0 || !(start_mass > 0)) continue;
      const bool releasing = step_sources_.Releasing(static_cast<int>(i), p);
      const auto index = static_cast<std::size_t>(layout_.LayerIndex(static_cast<int>(i)));
      const double c0 = terms.c0[p];
      const auto drive = [&](double mass, double conc) { return c0 * mass / m0 - conc; };
      const LaneDrive lane =
          DriveOf(c0, m0,
                  {releasing, start_mass, arrays.conc[at.room][p], sol.ends[index][p],
                   sol.ends[static_cast<std::size_t>(at.room - 1)][p]});
      const double end_conc = lane.end_conc;
      const double end_equilibrium = lane.end_equilibrium;
      const bool passes = PassesEquilibrium(releasing, end_equilibrium, end_conc);
      const auto value_at = [&](double tau) {
        const PropagatedState x = PropagateState(rates, start_state(), tau);
        return drive(x.end[index], x.end[static_cast<std::size_t>(at.room - 1)]);
      };
      const double at_start = lane.at_start;
      const double at_end = lane.at_end;
      const double negligible = lane.negligible;
      const double exchange = terms.exchange[p];
      const int turn = static_cast<int>(i) * kMaxPollutants + p;
      // How fast the air closes on the layer's equilibrium at the step's start.
      const auto toward = [&] {
        const std::vector<double>& z = start_state();
        const auto room = static_cast<std::size_t>(at.room - 1);
        double& room_rate = room_rates[static_cast<std::size_t>(at.room)];
        if (std::isnan(room_rate)) {
          // A room's row reads its neighbours, sinks, layers and inputs: a few of the states.
          if (room_columns.empty()) room_columns = NonzeroColumns(rates, layout_.rooms);
          const auto values = rates.Row(static_cast<int>(room));
          double sum = 0;
          for (const int j : room_columns[room])
            sum += values[static_cast<std::size_t>(j)] * z[static_cast<std::size_t>(j)];
          room_rate = sum;
        }
        // A layer's row reads only the layer and its room's air (AssembleRates).
        const double layer_rate =
            rates(static_cast<int>(index), static_cast<int>(room)) * z[room] +
            rates(static_cast<int>(index), static_cast<int>(index)) * z[index];
        return room_rate - c0 / m0 * layer_rate;
      };
      // The drive is on the layer's side where side * drive > 0; closing > 0 where the air
      // heads for the equilibrium at the start.
      const double side = releasing ? 1 : -1;
      const double closing = side * toward();
      if (!passes) {
        // Where the drive's slope at the start would take it to its turn within the step, it
        // is looked at there (twice over), and then down the step: air that slows on its way
        // may pass later, and come back before the step's end, which then does not show it.
        const double gap = side * at_start;
        const bool heads_there = closing > 0 && gap < closing * dt;
        // A layer 1 never takes up: one that took up more of its room's air over the step than a
        // turn may misplace stood below the air within it, where the air's slope at the start
        // did not show it (the air of another room reaching this one later).
        const bool took_up =
            releasing && terms.in_air[p] * (sol.ends[index][p] - start_mass) > negligible;
        // Air that did not head for the equilibrium at the start yet ends the step within a
        // quarter of its first gap turned to it on the way, and may have passed it and come back
        // (another room's burst): where the gap would matter, it is looked at too.
        const bool came_close = !heads_there && side * at_end < gap / 4 &&
                                std::fabs(exchange * at_start) * dt > negligible;
        if (!heads_there && !took_up && !came_close) continue;
        if (heads_there && std::fabs(exchange * at_start) * gap / closing / 2 <= negligible) {
          early_turns_.push_back(turn);
          continue;
        }
        const double look = heads_there ? std::min(dt, 2 * gap / closing) : dt / 8;
        if (const auto pass = PassDownTheStep(value_at, side, at_start, look, dt))
          consider({static_cast<int>(i), p}, value_at, *pass);
        continue;
      }
      if (closing < 0) {
        if (const auto pass = PassOnTheWayBack(value_at, side, at_start, at_end, dt)) {
          consider({static_cast<int>(i), p}, value_at, *pass);
          continue;
        }
      }
      // A slow layer's drive grows steadily after the pass, so that turning it at the step's
      // end misplaces at most its rate at the end over half the rest. Where a turn at either
      // end is negligible the step goes on whole; a layer that follows the air at its
      // equilibrium would otherwise end a step at every turn of the flows. Air that closes on
      // the pass at the start more than twice as fast as the straight line from start to end
      // slowed on its way: a burst may have lifted it past early in the step and let it fall
      // back by the end, which then shows the pass late. Its pass is found.
      const double passed = PassedAt(lane, dt);
      if (TurnsAtStart(lane, exchange, passed)) {
        early_turns_.push_back(turn);
        if (std::fabs(at_end) > negligible &&
            std::find(turned_early_.begin(), turned_early_.end(), turn) != turned_early_.end())
          back_turns_.push_back(turn);
        continue;
      }
      if (terms.speed[p] * dt <= kSlowLayer &&
          std::fabs(exchange * at_end) * (dt - passed) / 2 <= negligible &&
          !(closing * passed > 2 * side * at_start)) {
        late_turns_.push_back(turn);
        continue;
      }
      consider({static_cast<int>(i), p}, value_at, {0, at_start, dt, at_end});
    }
  }
  return first;
}

bool RoomStepper::CommitRooms(const State& run, const Solution& sol, uint64_t showers_on,
                              PerPollutant<double>& emitted) {
  BuildingRecord& building = run.building;
  RoomArrays& arrays = run.arrays;
  const std::vector<PerPollutant<double>>& ends = sol.ends;
  const std::vector<PerPollutant<double>>& integrals = sol.integrals;
  const double dt = sol.dt;
  bool moved = false;
  ScenarioRecord& s = building.Scenario;
  const int np = PollutantCount(s);
  constexpr float kThreshold = kRecordChange;
  for (int r = 1; r <= layout_.rooms; ++r) {
    const PerPollutant<double>& end = ends[static_cast<std::size_t>(r - 1)];
    const PerPollutant<double>& integral = integrals[static_cast<std::size_t>(r - 1)];
    // Every lane: those past the run's pollutants hold zeros throughout.
    PerPollutant<float> next;
    PerPollutant<float> along;
    for (int pair = 0; pair < kMaxPollutants / 2; ++pair) {
      StoreSingles(next, pair, __builtin_convertvector(LoadWide(end, pair), TwoSingles));
      StoreSingles(along, pair, __builtin_convertvector(LoadWide(integral, pair), TwoSingles));
    }
    const PerPollutant<float>& previous = arrays.previous_room_conc[r];
    arrays.new_conc[r] = next;
    arrays.room_conc[r] = next;
    arrays.step_integral[r] = along;
    const double cleaner = cleaner_rates_[r];
    if (cleaner != 0) {
      for (int p = 0; p < np; ++p)
        arrays.cleaned[r] += cleaner * integral[p] * building.RoomList[r].Volume;
      s.AirCleanerCollected[r] = static_cast<float>(arrays.cleaned[r]);
    }
    if (moved) continue;
    // Every lane by MovedBeyond's products at once; only a room with a quotient within a
    // rounding of the threshold is divided, one pollutant at a time.
    int moved_lanes = 0;
    int near_lanes = 0;
    for (int pair = 0; pair < kMaxPollutants / 2; ++pair) {
      const Wide now = LoadWide(next, pair);
      const Wide limit = static_cast<double>(kThreshold) * now;
      // The change as a Single, as the quotient is taken.
      const Wide change = Magnitude(
          __builtin_convertvector(LoadSingles(previous, pair) - LoadSingles(next, pair), Wide));
      // (The lanes past the run's pollutants hold zero.)
      const int counts = Lanes2(now > 0);
      moved_lanes |= counts & Lanes2(change > limit + Magnitude(limit) * kSurelyBeyond);
      near_lanes |= counts & Lanes2(change > limit);
    }
    const bool moved_beyond = moved_lanes != 0;
    const bool near = near_lanes != 0;
    if (moved_beyond) {
      moved = true;
      continue;
    }
    if (!near) continue;
    for (int p = 0; p < np && !moved; ++p)
      if (next[p] > 0 && MovedBeyond(std::fabs(previous[p] - next[p]), next[p], kThreshold))
        moved = true;
  }
  // A shower's water takes up what the air holds above C H: its emission follows the air.
  if (showers_on == 0) return moved;
  for (int r = 1; r <= layout_.rooms; ++r) {
    const PerPollutant<double>& integral = integrals[static_cast<std::size_t>(r - 1)];
    for (int k = 1; k <= SourceSlotCount(s, r); ++k) {
      const SourceRecord& source = s.Sources[r][k];
      if (ModelOf(source) != EmissionModel::Shower || ((showers_on >> (r * 4 + k)) & 1U) == 0)
        continue;
      for (int p = 0; p < np; ++p) {
        const double transfer = ShowerTransfer(source, p);
        if (transfer == 0) continue;
        emitted[p] += source.UnitFactor * transfer *
                      (ShowerWaterConc(source, p) * dt -
                       integral[p] / conc_per_mass_[p] / ShowerHenry(source, p));
      }
    }
  }
  return moved;
}

void RoomStepper::AddEmitted(ScenarioRecord& s, const PerPollutant<double>& emitted,
                             const PerPollutant<double>& modes, RoomArrays& arrays) const {
  for (int p = 0; p < PollutantCount(s); ++p) {
    arrays.emitted[p] += emitted[p] + modes[p];
    s.TotalEmitted[p] = static_cast<float>(arrays.emitted[p]);
  }
}

PerPollutant<double> RoomStepper::ModesEmitted(
    const std::vector<PerPollutant<double>>& integrals) const {
  // Two lanes at a time; past the run's pollutants the integrals are 0 and the divisor 1.
  std::array<Wide, kMaxPollutants / 2> emitted{};
  for (std::size_t m = 0; m < layout_.modes.size(); ++m) {
    for (int pair = 0; pair < kMaxPollutants / 2; ++pair)
      emitted[static_cast<std::size_t>(pair)] +=
          ModeMass(LoadWide(integrals[m], pair), mode_volumes_[m], mass_divisor_, pair);
  }
  PerPollutant<double> out;
  std::memcpy(out.data(), emitted.data(), sizeof out);
  return out;
}

bool RoomStepper::Commit(const State& run, const Solution& sol) {
  ScenarioRecord& s = run.building.Scenario;
  SourceStates& sources = run.sources;
  SinkMasses& sinks = run.sinks;
  const int np = PollutantCount(s);
  PerPollutant<double> emitted = sol.inputs.emitted;
  for (int p = 0; p < np; ++p) emitted[p] += sol.inputs.in_time_emitted[p];
  const bool moved = CommitRooms(run, sol, sol.inputs.showers_on, emitted);
  PerPollutant<double> in_sinks{};
  for (std::size_t i = 0; i < layout_.sinks.size(); ++i) {
    const auto [room, slot] = layout_.sinks[i];
    const PerPollutant<double>& end =
        sol.ends[static_cast<std::size_t>(layout_.SinkIndex(static_cast<int>(i)))];
    for (int p = 0; p < np; ++p) {
      const float held = std::max(0.0F, static_cast<float>(end[p]));
      sinks[room][slot][p] = held;
      in_sinks[p] += static_cast<double>(held) * sink_areas_[i];
    }
  }
  for (int p = 0; p < np; ++p) {
    s.SinkMass[p] = static_cast<float>(in_sinks[p]);
    if (s.PeakSinkMass[p] < s.SinkMass[p]) s.PeakSinkMass[p] = s.SinkMass[p];
  }
  for (std::size_t i = 0; i < layout_.layers.size(); ++i) {
    const StateLayout::LayerState& at = layout_.layers[i];
    SourceState& state = sources[at.room][at.slot];
    const PerPollutant<double>& end =
        sol.ends[static_cast<std::size_t>(layout_.LayerIndex(static_cast<int>(i)))];
    for (int p = 0; p < np; ++p) {
      if (((sol.inputs.layers_on[p][i / 64] >> (i % 64)) & 1U) == 0) continue;
      // What the layer gave is the step's own change of it, in double: a layer of a large
      // mass changes by less than its Single's rounding in a step.
      float& mass = at.layer == 1 ? state.reservoir_mass[p] : state.layer2_mass[p];
      const double next = std::max(0.0, end[p]);
      emitted[p] -= layer_weights_[i] * (next - mass);
      mass = static_cast<float>(next);
    }
  }
  const PerPollutant<double> modes = ModesEmitted(sol.mode_integrals);
  AddEmitted(s, emitted, modes, run.arrays);
  step_sources_.Commit(sources, sol.mode_ends);
  return moved;
}

bool RoomStepper::ContinuesBlock(const State& run, const Step& step) {
  const Block& block = *block_;
  // A chained or a round's step takes the rows of its length's namesakes (StepCache::Rows),
  // and its own length for the rest, as a step taken alone does.
  const bool same_length =
      block.chained || block.round ? SameStep(step.length, block.dt) : step.length == block.dt;
  // The layers and showers are the block's own.
  if (!block.active || !same_length || !(step.regular || cache_.KnowsCut(step.length)) ||
      !SameSystemFlows(block.key, run.terms.loss_coefficient, run.flows, run.mixing))
    return false;
  if (!step.after_change) return true;
  // A round's step makes a chained step's tests itself.
  if (block.round) return GoesOnThroughSwitch(run, step);
  // Where only sources of time alone switch, no source began anew and nothing else changed
  // (what CarriesChainOn looks at, which a source on and off every step would have it look at
  // every step): a layer emptied is left to the step taken alone.
  const int np = PollutantCount(run.building.Scenario);
  if (!block.chained || !block.in_time || Lasting(step, block.dt) || HasFastLayer(np)) return false;
  SystemKey::LayersOn on{};
  LayersOnAtBlockStates(on);
  return on == block.layers_on && GoesOnThroughSwitch(run, step);
}

bool RoomStepper::GoesOnThroughSwitch(const State& run, const Step& step) {
  // (The round's or the chain's steps hold the inputs they began with, less the sources of
  // time alone, and any other switch may reset a source's states.)
  if (step.inputs_change || !step_sources_.SwitchesOnlyInTime(step.start)) return false;
  step_sources_.ScheduleInTime(step.start);
  return step_sources_.Limit(step.start, step.length, run.arrays.room_conc, run.sources) ==
         step.length;
}

bool RoomStepper::Lasting(const Step& step, double dt) const {
  return step.next_change - step.start >= kLastingBlocks * kBlockSteps * dt;
}

void RoomStepper::BeginBlockAt(const BlockRows& rows) {
  Block& block = *block_;
  block.steps = 0;
  block.start.clear();
  // (A round's inputs column reads 1.)
  Lanes one;
  one.fill(1);
  for (int c : rows.live)
    block.start.push_back(c < layout_.Size() ? block.state[static_cast<std::size_t>(c)] : one);
  block.sink_base = {};
  block.layer_base = {};
  for (std::size_t i = 0; i < layout_.sinks.size(); ++i) {
    const auto at = static_cast<std::size_t>(layout_.SinkIndex(static_cast<int>(i)));
    // Every lane: those past the run's pollutants hold zeros throughout.
    for (int p = 0; p < kMaxPollutants; ++p)
      block.sink_base[p] += sink_areas_[i] * block.state[at][p];
  }
  for (std::size_t i = 0; i < layout_.layers.size(); ++i) {
    const auto at = static_cast<std::size_t>(layout_.LayerIndex(static_cast<int>(i)));
    for (int p = 0; p < kMaxPollutants; ++p)
      block.layer_base[p] += layer_weights_[i] * block.state[at][p];
  }
  block.layer_last = block.layer_base;
}

void RoomStepper::StartBlock(BuildingRecord& building, const Solution& sol, bool chained) {
  Block& block = *block_;
  const int np = PollutantCount(building.Scenario);
  block.active = true;
  block.chained = chained;
  block.dt = sol.dt;
  block.system = sol.system;
  block.key = sol.system->key;
  block.emitted = sol.inputs.emitted;
  block.in_time = sol.inputs.has_in_time;
  block.polynomial = sol.inputs.polynomial;
  block.share = sol.share;
  block.stretch_start = sol.t0;
  block.showers_on = sol.inputs.showers_on;
  block.layers_on = sol.inputs.layers_on;
  block.modes = sol.mode_ends;
  SetLayerChecks(building);
  block.round = false;
  if (chained) {
    BeginChain();
    // The states where the step just taken left them, as the next step takes them up.
    block.state = lanes_;
    // (The commit sets what the sinks hold to what the step's own commit set.)
    PerPollutant<double> given_already{};
    CommitChainedStates(building, given_already);
    SetModeStates();
    return;
  }
  const BlockRows& rows_of_block = cache_.Block(*sol.system, building, layout_, np, sol.dt);
  SetReleasedRows(rows_of_block);
  block.state = lanes_;
  if (block.in_time) {
    // A stretch begins where the step just taken ends, with cubics over all of it: the one of
    // that step would carry a fitted rate past the step.
    PerPollutant<double> given_already{};
    CommitChainedStates(building, given_already);
    SetModeStates();
    if (!BeginStretch(rows_of_block, sol.t0 + sol.dt)) BeginChain();
    return;
  }
  BeginBlockAt(rows_of_block);
  // The step just taken is the block's first.
  block.steps = 1;
  PerPollutant<double> change{};
  RowsTimes(rows_of_block.steps, rows_of_block.RowAt(1, rows_of_block.LayerTotal(layout_.rooms)),
            static_cast<std::size_t>(rows_of_block.columns), block.start, std::span(&change, 1));
  for (int p = 0; p < np; ++p) block.layer_last[p] = block.layer_base[p] + change[p];
}

void RoomStepper::SetReleasedRows(const BlockRows& rows) {
  Block& block = *block_;
  block.released_rows.clear();
  for (int layer : releasing_layers_) {
    const auto at = std::find(rows.releasing.begin(), rows.releasing.end(), layer);
    block.released_rows.push_back(
        at == rows.releasing.end()
            ? -1
            : rows.Releasing(layout_.rooms, static_cast<int>(at - rows.releasing.begin())));
  }
}

// The layers 1 whose equilibrium the air may pass within a block: the sources that are on,
// by pollutant with a reference mass, with what stays as it is while the block lasts.
void RoomStepper::SetLayerChecks(const BuildingRecord& building) {
  const ScenarioRecord& s = building.Scenario;
  layer_checks_.clear();
  for (std::size_t k = 0; k < releasing_layers_.size(); ++k) {
    const int layer = releasing_layers_[k];
    const StateLayout::LayerState& at = layout_.layers[static_cast<std::size_t>(layer)];
    if (!step_sources_.On(at.room, at.slot)) continue;
    const SourceRecord& source = s.Sources[at.room][at.slot];
    LayerCheck check{k,
                     static_cast<std::size_t>(layout_.LayerIndex(layer)),
                     static_cast<std::size_t>(at.room - 1),
                     {},
                     {},
                     {},
                     {}};
    check.m0.fill(1);
    check.sign.fill(1);
    bool any = false;
    for (int p = 0; p < PollutantCount(s); ++p) {
      if (MassTransferM01(source, p) == 0) continue;
      any = true;
      check.c0[p] = SaturationC0(source, p);
      check.m0[p] = MassTransferM01(source, p);
      check.checked[p] = 1;
      if (step_sources_.Releasing(layer, p)) check.sign[p] = -1;
    }
    if (any) layer_checks_.push_back(check);
  }
}

void RoomStepper::SetLayerSigns() {
  for (LayerCheck& check : layer_checks_)
    for (int p = 0; p < kMaxPollutants; ++p)
      if (check.checked[p] != 0)
        check.sign[p] = step_sources_.Releasing(releasing_layers_[check.k], p) ? -1 : 1;
}

// The decaying inputs' states where the block's modes stand (a lane past the run's pollutants
// holds zero in both).
void RoomStepper::SetModeStates() {
  Block& block = *block_;
  for (std::size_t m = 0; m < layout_.modes.size(); ++m) {
    const auto at = static_cast<std::size_t>(layout_.ModeIndex(static_cast<int>(m)));
    for (int p = 0; p < kMaxPollutants; ++p) block.state[at][p] = ModeState(block.modes[m][p]);
  }
}

bool RoomStepper::NextBlock(const BuildingRecord& building, const BlockRows& rows, double t) {
  Block& block = *block_;
  const int np = PollutantCount(building.Scenario);
  const auto columns = static_cast<std::size_t>(rows.columns);
  const auto coupled = static_cast<std::size_t>(layout_.Coupled());
  std::vector<PerPollutant<double>>& change = block_values_;
  change.resize(coupled);
  RowsTimes(rows.block_end, 0, columns, block.start, change);
  for (std::size_t i = 0; i < coupled; ++i)
    for (int p = 0; p < np; ++p)
      block.state[i][p] = static_cast<float>(block.state[i][p] + change[i][p]);
  SetModeStates();
  block.steps = 0;
  if (block.in_time && !block.round) return BeginStretch(rows, t);
  block.stretch_start = t;
  BeginBlockAt(rows);
  return true;
}

bool RoomStepper::BeginStretch(const BlockRows& rows, double t) {
  Block& block = *block_;
  const double dt = block.dt;
  block.dt = kBlockSteps * dt;
  const bool close = InTimeAt(t).has_value();
  block.dt = dt;
  if (!close) return false;
  block.stretch_start = t;
  BeginBlockAt(rows);
  return true;
}

void RoomStepper::StretchInputsAt(double s) {
  Block& block = *block_;
  const StepInputs& in = block.scratch;
  // Coefficient j at s of the cubic sum over k of a_k (s + x)^k: the sum of C(k, j) a_k s^(k-j).
  constexpr std::array<std::array<double, 4>, 4> kChoose = {
      {{1, 1, 1, 1}, {0, 1, 2, 3}, {0, 0, 1, 3}, {0, 0, 0, 1}}};
  double factorial = 1;
  for (int j = 0; j <= layout_.degree; ++j) {
    if (j > 0) factorial *= j;
    for (int r = 1; r <= layout_.rooms; ++r) {
      Lanes& z = block.state[static_cast<std::size_t>(layout_.InputIndex(j, r))];
      for (int p = 0; p < kMaxPollutants; ++p) {
        double a = 0;
        double power = 1;  // s^(k - j)
        for (int k = j; k <= layout_.degree; ++k, power *= s)
          a += kChoose[j][k] * power *
               static_cast<float>(block.polynomial[k][r][p] + in.in_time[k][r][p]);
        z[p] = static_cast<float>(factorial * a);
      }
    }
  }
}

std::optional<PerPollutant<double>> RoomStepper::InTimeAt(double t) {
  Block& block = *block_;
  StepInputs& in = block.scratch;
  if (!step_sources_.InTime(t, block.dt, block.share, in)) return std::nullopt;
  // Every lane: those past the run's pollutants hold zeros throughout.
  ForEachInput(block.polynomial, in.in_time, 0, kMaxPollutants,
               [&block](int at, int p, double value) {
                 block.state[static_cast<std::size_t>(at)][p] = static_cast<float>(value);
               });
  return in.in_time_emitted;
}

// The rows of a block's step j from the states at the block's start: the rooms' ends and
// integrals into the solution, and the change of each releasing layer 1 into released_.
void RoomStepper::BlockValues(const BuildingRecord& /*building*/, const BlockRows& rows, int j) {
  const Block& block = *block_;
  const int n = layout_.rooms;
  Solution& sol = *solution_;
  // Every row of the step at once: they read the same states.
  std::vector<PerPollutant<double>>& values = block_values_;
  values.resize(static_cast<std::size_t>(rows.per_step));
  RowsTimes(rows.steps, rows.RowAt(j, 0), static_cast<std::size_t>(rows.columns), block.start,
            values);
  for (int r = 1; r <= n; ++r) {
    const auto i = static_cast<std::size_t>(r - 1);
    sol.ends[i] = values[static_cast<std::size_t>(rows.RoomChange(r))];
    // Every lane: those past the run's pollutants hold zeros throughout.
    for (int p = 0; p < kMaxPollutants; ++p) sol.ends[i][p] += block.state[i][p];
    sol.integrals[i] = values[static_cast<std::size_t>(rows.RoomIntegral(n, r))];
  }
  for (std::size_t k = 0; k < releasing_layers_.size(); ++k) {
    const int row = block.released_rows[k];
    released_[k] = row < 0 ? PerPollutant<double>{} : values[static_cast<std::size_t>(row)];
  }
}

// A chained step from the states where the last one left them (EndValues), with the change
// of each releasing layer 1 where the events' states are asked for. A step that the events end
// is taken again alone, and what they do not read would be worked out for nothing.
void RoomStepper::ChainValues(const StepRows& single, bool events) {
  Solution& sol = *solution_;
  sol.ends.resize(static_cast<std::size_t>(layout_.Coupled()));
  EndValues(
      single, block_->state, events, sol,
      events ? std::span<PerPollutant<double>>(released_) : std::span<PerPollutant<double>>());
}

RoomStepper::BlockCheck RoomStepper::CheckBlockStep(const State& run) {
  const Block& block = *block_;
  const ScenarioRecord& s = run.building.Scenario;
  const HVACMixing& mixing = run.mixing;
  const HVACState& hvac = run.hvac;
  const int n = layout_.rooms;
  const Solution& sol = *solution_;
  // Every test two lanes at a time, the lanes past the run's pollutants masked: the same
  // arithmetic for each lane as one at a time, without a branch for each.
  if (filter_may_fill_) {
    int fills = 0;
    const double capacity = s.FilterCapacity;
    for (int pair = 0; pair < kMaxPollutants / 2; ++pair) {
      const Wide held = LoadWide(hvac.filter_mass, pair);
      Wide caught = held + LoadWide(mixing.caught_outdoor, pair) * block.dt;
      for (int r = 1; r <= n; ++r)
        caught += LoadWide(mixing.caught[r], pair) *
                  LoadWide(sol.integrals[static_cast<std::size_t>(r - 1)], pair);
      fills |= Lanes2(LoadWide(in_run_, pair) != 0) & Lanes2(held < capacity) &
               Lanes2(caught >= capacity);
    }
    if (fills != 0) return BlockCheck::Broken;
  }
  layer_passes_.resize(layer_checks_.size());
  int any_passes = 0;
  for (std::size_t c = 0; c < layer_checks_.size(); ++c) {
    const LayerCheck& check = layer_checks_[c];
    const Lanes& held = block.state[check.index];
    const PerPollutant<double>& released = released_[check.k];
    const PerPollutant<double>& conc = sol.ends[check.room];
    int passes = 0;
    for (int pair = 0; pair < kMaxPollutants / 2; ++pair) {
      const Wide h = LoadWide(held, pair);
      const Wide mass = h + LoadWide(released, pair);
      const Wide equilibrium = LoadWide(check.c0, pair) * mass / LoadWide(check.m0, pair);
      const Wide air = LoadWide(conc, pair);
      const Wide margin = kEquilibriumMargin * (Magnitude(equilibrium) + Magnitude(air));
      // A layer that releases passes when the air rises above its equilibrium, one that
      // takes up when it falls below.
      const Wide past = LoadWide(check.sign, pair) * (equilibrium - air);
      passes |= (Lanes2(LoadWide(check.checked, pair) != 0) & Lanes2(h > 0) & Lanes2(past > margin))
                << (2 * pair);
    }
    layer_passes_[c] = passes;
    any_passes |= passes;
  }
  // x - x is 0 for a finite x and not a number otherwise, which a sum keeps (the lanes past
  // the run's pollutants hold 0).
  Wide finite = {};
  for (int r = 1; r <= n; ++r) {
    const PerPollutant<double>& end = sol.ends[static_cast<std::size_t>(r - 1)];
    for (int pair = 0; pair < kMaxPollutants / 2; ++pair) {
      const Wide x = LoadWide(end, pair);
      finite += x - x;
    }
  }
  if (Lanes2(finite == 0) != 3) return BlockCheck::Broken;
  return any_passes != 0 ? BlockCheck::LayersPass : BlockCheck::Whole;
}

bool RoomStepper::HasFastLayer(int pollutants) const {
  const Block& block = *block_;
  // (Most buildings have none: no lane can be faster than the fastest.)
  if (!(fastest_layer_ * block.dt > kSlowLayer)) return false;
  for (const LayerCheck& check : layer_checks_) {
    const LayerTerms& terms = layer_terms_[check.k];
    const int layer = releasing_layers_[check.k];
    for (int p = 0; p < pollutants; ++p)
      if (check.checked[p] != 0 && block.state[check.index][p] > 0 &&
          step_sources_.Releasing(layer, p) && terms.speed[p] * block.dt > kSlowLayer)
        return true;
  }
  return false;
}

namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

bool RoomStepper::CarriesChainOn(const State& run, const Step& step) {
  const Block& block = *block_;
  const int np = PollutantCount(run.building.Scenario);
  // A step taken alone here would begin a chain of its own, not a block of long rows.
  if (Lasting(step, block.dt) || !SameStep(step.length, block.dt) ||
      !SameSystemFlows(block.key, run.terms.loss_coefficient, run.flows, run.mixing) ||
      HasFastLayer(np))
    return false;
  // A source that began anew holds what it was reset to, not what the chain carried.
  for (std::size_t i = 0; i < layout_.layers.size(); ++i) {
    const StateLayout::LayerState& at = layout_.layers[i];
    const SourceState& state = run.sources[at.room][at.slot];
    const Lanes& held =
        block.state[static_cast<std::size_t>(layout_.LayerIndex(static_cast<int>(i)))];
    for (int p = 0; p < np; ++p)
      if (std::bit_cast<uint32_t>(at.layer == 1 ? state.reservoir_mass[p] : state.layer2_mass[p]) !=
          std::bit_cast<uint32_t>(std::max(0.0F, held[p])))
        return false;
  }
  // What changed must be what a chained step looks up at every step of its own: the rates of
  // time alone (a Polyfit source switched on or off).
  Solution& sol = *solution_;
  MakeInputs(run, step.start, step.length, sol);
  const StepInputs& in = sol.inputs;
  return in.steady && in.showers_on == block.showers_on &&
         SameBits(in.layers_on, block.layers_on) && SameBits(in.polynomial, block.polynomial) &&
         SameBits(in.emitted, block.emitted) && SameBits(sol.share, block.share) &&
         in.modes.size() == block.modes.size() &&
         (in.modes.empty() || std::memcmp(in.modes.data(), block.modes.data(),
                                          in.modes.size() * sizeof(PerPollutant<double>)) == 0);
}

void RoomStepper::LayersOnAtBlockStates(SystemKey::LayersOn& on) const {
  const Block& block = *block_;
  step_sources_.LayersOnBy(
      [&](std::size_t i, int p) {
        return block.state[static_cast<std::size_t>(layout_.LayerIndex(static_cast<int>(i)))][p];
      },
      on);
}

// Flips the layer lanes of `turns` (layer * 8 + pollutant) and takes the system of the layers
// that exchange then, as a step taken alone finds them from the states.
void RoomStepper::FlipChainedLayers(const BuildingRecord& building, std::span<const int> turns) {
  Block& block = *block_;
  for (const int turn : turns) step_sources_.Flip(turn / kMaxPollutants, turn % kMaxPollutants);
  SetLayerSigns();
  SystemKey key = block.key;
  LayersOnAtBlockStates(key.layers_on);
  block.system =
      cache_.Find(building, layout_, key, PollutantCount(building.Scenario), conc_per_mass_);
  block.key.layers_on = key.layers_on;
  block.layers_on = key.layers_on;
}

void RoomStepper::UnflipChainedLayers(const std::shared_ptr<StepCache::System>& before,
                                      std::span<const int> turns) {
  Block& block = *block_;
  for (const int turn : turns) step_sources_.Flip(turn / kMaxPollutants, turn % kMaxPollutants);
  block.system = before;
  block.key.layers_on = before->key.layers_on;
  block.layers_on = before->key.layers_on;
  SetLayerSigns();
}

bool RoomStepper::TurnChainedLayers(const State& run) {
  Block& block = *block_;
  const BuildingRecord& building = run.building;
  const int np = PollutantCount(building.Scenario);
  // A fast layer's air may pass its equilibrium and come back within a step, which a step
  // taken alone looks for.
  if (HasFastLayer(np)) return false;
  const std::shared_ptr<StepCache::System> before = block.system;
  turned_early_.clear();
  const auto undo = [&] {
    UnflipChainedLayers(before, turned_early_);
    return false;
  };
  const auto keep = [&] {
    RememberTurns(before);
    chain_turns_ = turned_early_;
    return true;
  };
  std::vector<int>& turning = early_turns_;
  for (int round = 0; round <= 2 * np * static_cast<int>(layout_.layers.size()) + 1; ++round) {
    turning.clear();
    for (std::size_t c = 0; c < layer_checks_.size(); ++c) {
      const LayerCheck& check = layer_checks_[c];
      const int layer = releasing_layers_[check.k];
      for (int p = 0; p < np; ++p) {
        if (((layer_passes_[c] >> p) & 1) == 0) continue;
        if (!TurnsAtChainedStart(check, p, step_sources_.Releasing(layer, p))) return undo();
        // A layer found to turn back after its turn keeps its first.
        const int turn = layer * kMaxPollutants + p;
        if (std::find(turned_early_.begin(), turned_early_.end(), turn) == turned_early_.end())
          turning.push_back(turn);
      }
    }
    if (turning.empty()) return keep();
    FlipChainedLayers(building, turning);
    turned_early_.insert(turned_early_.end(), turning.begin(), turning.end());
    ChainValues(cache_.Rows(*block.system, layout_, np, block.dt), true);
    switch (CheckBlockStep(run)) {
      case BlockCheck::Whole:
        return keep();
      case BlockCheck::Broken:
        return undo();
      case BlockCheck::LayersPass:
        break;
    }
  }
  return undo();
}

// Whether a checked layer's lane turns at the start of the chained step just worked out
// without the turn, by the test a step taken alone makes (FirstEvent), its layer releasing or
// not at that start.
bool RoomStepper::TurnsAtChainedStart(const LayerCheck& check, int p, bool releasing) const {
  const Block& block = *block_;
  const Solution& sol = *solution_;
  const LayerTerms& terms = layer_terms_[check.k];
  const LaneDrive drive =
      DriveOf(terms.c0[p], terms.m0[p],
              {releasing, block.state[check.index][p], block.state[check.room][p],
               sol.ends[check.index][p], sol.ends[check.room][p]});
  return TurnsAtStart(drive, terms.exchange[p], PassedAt(drive, block.dt));
}

template <class Ends>
bool RoomStepper::PassesLeft(const Ends& ends) const {
  const double dt = block_->dt;
  for (std::size_t c = 0; c < layer_checks_.size(); ++c) {
    const LayerCheck& check = layer_checks_[c];
    const LayerTerms& terms = layer_terms_[check.k];
    for (int p = 0; p < kMaxPollutants; ++p) {
      if (((layer_passes_[c] >> p) & 1) == 0) continue;
      // A fast layer's air may pass back and forth within the step, which its ends do not show.
      if (terms.speed[p] * dt > kSlowLayer ||
          !MayBeLeft(terms.c0[p], terms.m0[p], terms.exchange[p], ends(check, p), dt))
        return false;
    }
  }
  return true;
}

template <class Ends>
bool RoomStepper::TurnsHold(const State& run, std::span<const int> turns, const Ends& ends,
                            bool passes_left) {
  switch (CheckBlockStep(run)) {
    case BlockCheck::Whole:
      break;
    case BlockCheck::Broken:
      return false;
    case BlockCheck::LayersPass:
      if (!passes_left || !PassesLeft(ends)) return false;
      break;
  }
  for (const int turn : turns) {
    const int layer = turn / kMaxPollutants;
    const int p = turn % kMaxPollutants;
    const auto check =
        std::find_if(layer_checks_.begin(), layer_checks_.end(),
                     [&](const LayerCheck& c) { return releasing_layers_[c.k] == layer; });
    if (check == layer_checks_.end()) return false;
    const LayerTerms& terms = layer_terms_[check->k];
    // (As it did before its turn.)
    LaneEnds lane = ends(*check, p);
    lane.releasing = !lane.releasing;
    if (!TurnsAtStart(DriveOf(terms.c0[p], terms.m0[p], lane), terms.exchange[p], block_->dt))
      return false;
  }
  return true;
}

void RoomStepper::RememberTurns(const std::shared_ptr<StepCache::System>& from) {
  // The memo of the system, else one forgotten, else the oldest: their turns' room is kept.
  auto memo = std::find_if(turn_memos_.begin(), turn_memos_.end(),
                           [&](const TurnMemo& m) { return m.from == from; });
  if (memo == turn_memos_.end())
    memo = std::find_if(turn_memos_.begin(), turn_memos_.end(),
                        [](const TurnMemo& m) { return m.from == nullptr; });
  if (memo == turn_memos_.end() && turn_memos_.size() < kTurnMemos)
    memo = turn_memos_.emplace(turn_memos_.end());
  if (memo == turn_memos_.end())
    memo = std::min_element(turn_memos_.begin(), turn_memos_.end(),
                            [](const TurnMemo& a, const TurnMemo& b) { return a.step < b.step; });
  memo->from = from;
  memo->turns.assign(turned_early_.begin(), turned_early_.end());
  memo->step = chain_step_;
}

void RoomStepper::ForgetTurns(const StepCache::System* from) {
  for (TurnMemo& memo : turn_memos_)
    if (memo.from.get() == from) memo.from.reset();
}

bool RoomStepper::TakeRememberedTurns(const State& run) {
  Block& block = *block_;
  const auto memo = std::find_if(turn_memos_.begin(), turn_memos_.end(),
                                 [&](const TurnMemo& m) { return m.from == block.system; });
  const int np = PollutantCount(run.building.Scenario);
  // Only turns of a few steps back, where every step since turned too: layers that turn at
  // times of their own (a source on and off for several steps each) turn otherwise each time.
  if (block.turning_steps < 2 || memo == turn_memos_.end() ||
      chain_step_ - memo->step > kTurnMemoAge || HasFastLayer(np))
    return false;
  const std::shared_ptr<StepCache::System> before = block.system;
  const std::vector<int>& turns = memo->turns;
  FlipChainedLayers(run.building, turns);
  ChainValues(cache_.Rows(*block.system, layout_, np, block.dt), true);
  const Solution& sol = *solution_;
  const bool hold = TurnsHold(
      run, turns,
      [&](const LayerCheck& check, int p) {
        return LaneEnds{step_sources_.Releasing(releasing_layers_[check.k], p),
                        block.state[check.index][p], block.state[check.room][p],
                        sol.ends[check.index][p], sol.ends[check.room][p]};
      },
      false);
  if (hold) {
    chain_turns_ = turns;
    return true;
  }
  UnflipChainedLayers(before, turns);
  ForgetTurns(before.get());
  return false;
}

std::optional<RoomStepper::Outcome> RoomStepper::BlockStep(const State& run, double t) {
  BuildingRecord& building = run.building;
  Block& block = *block_;
  ScenarioRecord& s = building.Scenario;
  const int np = PollutantCount(s);
  const int n = layout_.rooms;
  const StepRows* single = &cache_.Rows(*block.system, layout_, np, block.dt);
  Solution& sol = *solution_;
  sol.dt = block.dt;
  // (A chained step's ends hold every coupled state: they are not cut back to the rooms, which
  // would have the next one fill them out anew.)
  if (sol.ends.size() < static_cast<std::size_t>(n)) sol.ends.resize(static_cast<std::size_t>(n));
  sol.integrals.resize(static_cast<std::size_t>(n));
  released_.resize(releasing_layers_.size());
  const BlockRows* rows = nullptr;
  // What the sources whose rate is a function of time alone emit over the step; a chained
  // step also reads their inputs at its start, and ends the block where a fitted cubic would
  // have the step shortened.
  PerPollutant<double> in_time_emitted{};
  if (block.round) {
    rows = block.round_rows.get();
    if (block.steps == rows->count) (void)NextBlock(building, *rows, t);
    if (!RoundValues(run, t, in_time_emitted)) {
      LeaveRound(building);
      return BlockStep(run, t);
    }
    single = &cache_.Rows(*block.system, layout_, np, block.dt);
  } else if (block.in_time) {
    if (block.chained) {
      const std::optional<PerPollutant<double>> given = InTimeAt(t);
      if (!given) return std::nullopt;
      in_time_emitted = *given;
    } else if (block.steps == kBlockSteps) {
      rows = &cache_.Block(*block.system, building, layout_, np, block.dt);
      if (!NextBlock(building, *rows, t)) return std::nullopt;
    }
  }
  bool turned_as_before = false;
  chain_turns_.clear();
  if (block.chained) {
    ++chain_step_;
    // Turns met at the start of the system's last step are tried first: a source switched on
    // and off at every step turns the same layers at every switch.
    turned_as_before = TakeRememberedTurns(run);
    single = &cache_.Rows(*block.system, layout_, np, block.dt);
    if (!turned_as_before) ChainValues(*single, true);
    // A chained block lasts until the inputs change, often to a system met before: its rows
    // are brought into the cache a share at a time while this one runs, so that the step
    // that begins it does not wait for them.
    if (const StepRows* next = cache_.SuccessorRows(*block.system, block.dt)) {
      const int share = block.chained_steps++ % kPrefetchShares;
      PrefetchShare(next->ends, share);
      PrefetchShare(next->integrals, share);
    }
  } else if (!block.round) {
    rows = &cache_.Block(*block.system, building, layout_, np, block.dt);
    if (block.steps == kBlockSteps) NextBlock(building, *rows, t);
    BlockValues(building, *rows, block.steps + 1);
    if (block.in_time) {
      // The stretch's rates over the step: their cubic's integral from (j - 1) dt to j dt.
      const double from = block.steps * block.dt;
      const double to = from + block.dt;
      double from_power = from;
      double to_power = to;
      for (int k = 0; k < 4; ++k, from_power *= from, to_power *= to)
        for (int p = 0; p < np; ++p)
          in_time_emitted[p] +=
              block.scratch.in_time_rate[k][p] * (to_power - from_power) / (k + 1);
    }
  }
  // Something that would change the system within the step ends the block before it: the
  // step is then taken alone, from the block's states at its start. A chained step turns the
  // layers that a step taken alone would turn at its start, and goes on with their system.
  // (A round's step has made the tests already.)
  switch (turned_as_before || block.round ? BlockCheck::Whole : CheckBlockStep(run)) {
    case BlockCheck::Whole:
      if (turned_as_before) {
        ++block.turning_steps;
      } else if (block.chained) {
        // The system's next step need not turn either.
        ForgetTurns(block.system.get());
        block.turning_steps = 0;
      }
      break;
    case BlockCheck::Broken:
      return std::nullopt;
    case BlockCheck::LayersPass:
      if (!block.chained || !TurnChainedLayers(run)) return std::nullopt;
      ++block.turning_steps;
      single = &cache_.Rows(*block.system, layout_, np, block.dt);
      break;
  }
  if (block.chained) ChainValues(*single, false);

  Outcome outcome;
  outcome.taken = block.dt;
  PerPollutant<double> emitted = block.emitted;
  for (int p = 0; p < np; ++p) emitted[p] += in_time_emitted[p];
  outcome.moved = CommitRooms(run, sol, block.showers_on, emitted);
  if (block.chained) {
    CommitChainedStates(building, emitted);
  } else {
    const int j = block.steps + 1;
    const PerPollutant<double>& sinks = block_values_[static_cast<std::size_t>(rows->SinkTotal(n))];
    const PerPollutant<double>& layers =
        block_values_[static_cast<std::size_t>(rows->LayerTotal(n))];
    for (int p = 0; p < np; ++p) {
      s.SinkMass[p] = static_cast<float>(block.sink_base[p] + sinks[p]);
      const double held = block.layer_base[p] + layers[p];
      emitted[p] -= held - block.layer_last[p];
      block.layer_last[p] = held;
    }
    block.steps = j;
  }
  // What the decaying inputs emit over the step, as ModesEmitted sums it, and where they end.
  std::array<Wide, kMaxPollutants / 2> from_modes{};
  for (std::size_t m = 0; m < layout_.modes.size(); ++m) {
    for (int pair = 0; pair < kMaxPollutants / 2; ++pair) {
      const Wide held = LoadWide(block.modes[m], pair);
      const Wide integral = LoadWide(single->mode_integral[m], pair) * held;
      from_modes[static_cast<std::size_t>(pair)] +=
          ModeMass(integral, mode_volumes_[m], mass_divisor_, pair);
      StoreWide(block.modes[m], pair, held * LoadWide(single->mode_decay[m], pair));
    }
  }
  if (block.chained) SetModeStates();
  PerPollutant<double> modes;
  std::memcpy(modes.data(), from_modes.data(), sizeof modes);
  for (int p = 0; p < np; ++p)
    if (s.PeakSinkMass[p] < s.SinkMass[p]) s.PeakSinkMass[p] = s.SinkMass[p];
  AddEmitted(s, emitted, modes, run.arrays);
  step_sources_.Commit(run.sources, block.modes);
  if (block.chained) LogChainedStep(building);
  return outcome;
}

// A chained step's sinks and layers as a step's commit keeps them: what the sinks hold, and
// what the layers gave, into the totals; then every coupled state moves to the step's end.
// All eight lanes at once: a lane past the run's pollutants holds zeros throughout.
void RoomStepper::CommitChainedStates(BuildingRecord& building, PerPollutant<double>& emitted) {
  Block& block = *block_;
  ScenarioRecord& s = building.Scenario;
  const int np = PollutantCount(s);
  const Solution& sol = *solution_;
  LaneVector& state = block.state;
  for (int r = 0; r < layout_.rooms; ++r) {
    const auto at = static_cast<std::size_t>(r);
    for (int p = 0; p < kMaxPollutants; ++p) state[at][p] = static_cast<float>(sol.ends[at][p]);
  }
  PerPollutant<double> in_sinks{};
  for (std::size_t i = 0; i < layout_.sinks.size(); ++i) {
    const auto at = static_cast<std::size_t>(layout_.SinkIndex(static_cast<int>(i)));
    for (int p = 0; p < kMaxPollutants; ++p) {
      state[at][p] = std::max(0.0F, static_cast<float>(sol.ends[at][p]));
      in_sinks[p] += static_cast<double>(state[at][p]) * sink_areas_[i];
    }
  }
  for (int p = 0; p < np; ++p) s.SinkMass[p] = static_cast<float>(in_sinks[p]);
  for (std::size_t i = 0; i < layout_.layers.size(); ++i) {
    const auto at = static_cast<std::size_t>(layout_.LayerIndex(static_cast<int>(i)));
    for (int p = 0; p < np; ++p) {
      // A layer that does not exchange keeps what it holds.
      if (((block.layers_on[p][i / 64] >> (i % 64)) & 1U) == 0) continue;
      const double next = std::max(0.0, sol.ends[at][p]);
      emitted[p] -= layer_weights_[i] * (next - state[at][p]);
      state[at][p] = static_cast<float>(next);
    }
  }
}

bool RoomStepper::RoundValues(const State& run, double t, PerPollutant<double>& in_time_emitted) {
  Block& block = *block_;
  const int np = PollutantCount(run.building.Scenario);
  const auto j = static_cast<std::size_t>(block.steps);
  const StepCache::RoundStep& step = block.pattern[j];
  if (j == 0) {
    block.last_rooms.resize(static_cast<std::size_t>(layout_.rooms));
    for (std::size_t r = 0; r < block.last_rooms.size(); ++r)
      for (int p = 0; p < kMaxPollutants; ++p) block.last_rooms[r][p] = block.state[r][p];
    block.last_released.assign(releasing_layers_.size(), PerPollutant<double>{});
  }
  if (block.in_time) {
    const std::optional<PerPollutant<double>> given = InTimeAt(t);
    if (!given) return false;
    in_time_emitted = *given;
  }
  const auto inputs = block.state.begin() + layout_.InputIndex(0, 1);
  if (std::memcmp(&*inputs, step.inputs.data(), step.inputs.size() * sizeof(Lanes)) != 0)
    return false;
  const std::vector<int>& turns = step.turns;
  if (!turns.empty() && HasFastLayer(np)) return false;
  const std::shared_ptr<StepCache::System> before = block.system;
  for (const int turn : turns) step_sources_.Flip(turn / kMaxPollutants, turn % kMaxPollutants);
  if (!turns.empty()) SetLayerSigns();
  block.system = step.system;
  block.key.layers_on = block.layers_on = step.system->key.layers_on;
  BlockValues(run.building, *block.round_rows, static_cast<int>(j) + 1);
  // The turns hold as a chained step's remembered turns do (the states from the round's
  // start). A layer at its equilibrium whose air passes it at one switch and comes back at the
  // next, a few pollutants at a time and never twice alike, is left as it is where that
  // misplaces next to nothing: a chain would turn it at every such switch, and a round that
  // ended at each would leave the run to chained steps for good.
  const Solution& sol = *solution_;
  const bool hold = TurnsHold(
      run, turns,
      [&](const LayerCheck& check, int p) {
        const double held = block.state[check.index][p];
        return LaneEnds{step_sources_.Releasing(releasing_layers_[check.k], p),
                        held + block.last_released[check.k][p], block.last_rooms[check.room][p],
                        held + released_[check.k][p], sol.ends[check.room][p]};
      },
      true);
  if (!hold) {
    UnflipChainedLayers(before, turns);
    return false;
  }
  std::copy(sol.ends.begin(), sol.ends.begin() + layout_.rooms, block.last_rooms.begin());
  std::copy(released_.begin(), released_.end(), block.last_released.begin());
  return true;
}

void RoomStepper::LeaveRound(const BuildingRecord& building) {
  Block& block = *block_;
  const int np = PollutantCount(building.Scenario);
  LaneVector& z = block.state;
  for (int taken = 0; taken < block.steps; ++taken) {
    const StepCache::RoundStep& step = block.pattern[static_cast<std::size_t>(taken)];
    std::copy(step.inputs.begin(), step.inputs.end(), z.begin() + layout_.InputIndex(0, 1));
    MoveStates(cache_.Rows(*step.system, layout_, np, block.dt), np, z, block_values_);
  }
  // (As the block's own modes have them.)
  SetModeStates();
  block.round = false;
  block.round_rows.reset();
  BeginChain();
}

void RoomStepper::BeginChain() {
  Block& block = *block_;
  block.chained = true;
  block.steps = 0;
  block.chained_steps = 0;
  block.turning_steps = 0;
  chain_logged_ = 0;
  chain_alike_.fill(0);
}

void RoomStepper::LogChainedStep(const BuildingRecord& building) {
  Block& block = *block_;
  constexpr std::size_t kLogged = 2 * kLongestRound;
  chain_log_.resize(kLogged);
  StepCache::RoundStep& logged = chain_log_[chain_next_];
  logged.system = block.system;
  const auto inputs = block.state.begin() + layout_.InputIndex(0, 1);
  logged.inputs.assign(inputs, inputs + layout_.Inputs());
  logged.turns = chain_turns_;
  chain_next_ = (chain_next_ + 1) % kLogged;
  chain_logged_ = std::min(chain_logged_ + 1, kLogged);
  // back(k): the step k steps before the last.
  const auto back = [&](std::size_t k) -> const StepCache::RoundStep& {
    return chain_log_[(chain_next_ + kLogged - 1 - k) % kLogged];
  };
  // The inputs' order as bits, then the turns'.
  const auto order = [](const StepCache::RoundStep& a, const StepCache::RoundStep& b) {
    const int inputs_order =
        std::memcmp(a.inputs.data(), b.inputs.data(), a.inputs.size() * sizeof(Lanes));
    if (inputs_order != 0) return inputs_order;
    return a.turns == b.turns ? 0 : a.turns < b.turns ? -1 : 1;
  };
  // How many steps in a row are like the step a period before them, by period.
  for (std::size_t period = 1; period <= kLongestRound; ++period) {
    std::size_t& alike = chain_alike_[period - 1];
    const bool same = period < chain_logged_ && back(0).system == back(period).system &&
                      order(back(0), back(period)) == 0;
    alike = same ? alike + 1 : 0;
  }
  // The whole log must repeat: steps alike over a stretch shorter than the period (a source
  // on for several steps) are no round.
  const int np = PollutantCount(building.Scenario);
  for (std::size_t period = 1; period <= kLongestRound; ++period) {
    if (chain_alike_[period - 1] + period < kLogged) continue;
    // at(i): the logged step that the chain's i-th step from here repeats (the next one
    // repeats the step a period before it).
    const auto at = [&](std::size_t i) -> const StepCache::RoundStep& {
      return back(period - 1 - i % period);
    };
    // A round begins at the same point of the period whenever the chain meets it (the first
    // of its least rotation, by inputs and turns), so that its rows are met again.
    const auto before = [&](std::size_t a, std::size_t b) {
      for (std::size_t k = 0; k < period; ++k)
        if (const int o = order(at(a + k), at(b + k)); o != 0) return o < 0;
      return false;
    };
    for (std::size_t phase = 1; phase < period; ++phase)
      if (before(phase, 0)) return;
    if (HasFastLayer(np)) return;
    // Whole periods, as many as make up a block of steps at least.
    const std::size_t count = period * ((kBlockSteps + period - 1) / period);
    block.pattern.clear();
    for (std::size_t i = 0; i < count; ++i) block.pattern.push_back(at(i));
    block.round_rows = cache_.Round(building, layout_, np, block.dt, block.pattern);
    SetReleasedRows(*block.round_rows);
    block.round = true;
    block.chained = false;
    BeginBlockAt(*block.round_rows);
    return;
  }
}

void RoomStepper::MoveStates(const StepRows& single, int pollutants, LaneVector& z,
                             std::vector<PerPollutant<double>>& ends) const {
  const auto coupled = static_cast<std::size_t>(layout_.Coupled());
  ends.resize(coupled);
  RowsTimes(single.ends, 0, static_cast<std::size_t>(single.columns), z, ends);
  for (std::size_t i = 0; i < coupled; ++i)
    for (int p = 0; p < pollutants; ++p) z[i][p] = static_cast<float>(z[i][p] + ends[i][p]);
  for (std::size_t m = 0; m < layout_.modes.size(); ++m) {
    const auto at = static_cast<std::size_t>(layout_.ModeIndex(static_cast<int>(m)));
    for (int p = 0; p < pollutants; ++p) z[at][p] = ModeState(z[at][p] * single.mode_decay[m][p]);
  }
}

void RoomStepper::EndBlock(const State& run) {
  const BuildingRecord& building = run.building;
  Block& block = *block_;
  if (!block.active) return;
  if (block.round) LeaveRound(building);
  block.active = false;
  const int np = PollutantCount(building.Scenario);
  const StepRows& single = cache_.Rows(*block.system, layout_, np, block.dt);
  // The coupled states where the block stands: over the whole block at once, or step by step
  // from its start (a chained block's states are always where its last step left them).
  if (!block.chained && block.steps == kBlockSteps)
    // (Where a stretch would not follow its rates past here, the states stand here already.)
    (void)NextBlock(building, cache_.Block(*block.system, building, layout_, np, block.dt),
                    block.stretch_start + kBlockSteps * block.dt);
  for (int step = 0; step < block.steps; ++step) {
    if (block.in_time && step > 0) StretchInputsAt(step * block.dt);
    MoveStates(single, np, block.state, block_values_);
  }
  StoreBlockStates(run);
}

void RoomStepper::StoreBlockStates(const State& run) const {
  const Block& block = *block_;
  const LaneVector& z = block.state;
  const int np = PollutantCount(run.building.Scenario);
  for (std::size_t i = 0; i < layout_.sinks.size(); ++i) {
    const auto [room, slot] = layout_.sinks[i];
    const auto at = static_cast<std::size_t>(layout_.SinkIndex(static_cast<int>(i)));
    for (int p = 0; p < np; ++p) run.sinks[room][slot][p] = std::max(0.0F, z[at][p]);
  }
  // Every layer: one that exchanges no more may have exchanged earlier in a chained block
  // (the others hold what they held at its start).
  for (std::size_t i = 0; i < layout_.layers.size(); ++i) {
    const StateLayout::LayerState& at = layout_.layers[i];
    SourceState& state = run.sources[at.room][at.slot];
    const auto index = static_cast<std::size_t>(layout_.LayerIndex(static_cast<int>(i)));
    for (int p = 0; p < np; ++p)
      (at.layer == 1 ? state.reservoir_mass[p] : state.layer2_mass[p]) =
          std::max(0.0F, z[index][p]);
  }
}

RoomStepper::Outcome RoomStepper::Advance(const State& run, const Step& step) {
  Outcome outcome;
  BuildingRecord& building = run.building;
  RoomArrays& arrays = run.arrays;
  const int rooms = layout_.rooms;
  const int np = PollutantCount(building.Scenario);
  for (int r = 1; r <= rooms; ++r)
    if (run.terms.loss_coefficient[r] < 0) {
      outcome.status = StepStatus::NegativeLoss;
      return outcome;
    }
  if (ContinuesBlock(run, step)) {
    // (Lengths within the rounding of the times are one in a chain or a round: the step is
    // taken as long as it was asked for.)
    if (block_->chained || block_->round) block_->dt = step.length;
    if (const std::optional<Outcome> taken = BlockStep(run, step.start)) return *taken;
  }
  const bool chained = block_->active && (block_->chained || block_->round);
  EndBlock(run);
  step_sources_.Schedule(step.start, step.step_size, arrays.conc, run.sources);
  double dt = step_sources_.Limit(step.start, step.length, arrays.room_conc, run.sources);
  bool regular = step.regular && dt == step.length;
  Solution& sol = *solution_;
  // A step cut to a length met before goes by kept rows as a step of the grid does.
  const bool by_rows = regular || (dt == step.length && cache_.KnowsCut(dt));
  if (chained && by_rows && CarriesChainOn(run, step)) {
    block_->active = true;
    // A chain that meets its first source of time alone looks them up at every step from
    // then on: where none is on they give nothing.
    block_->in_time = block_->in_time || sol.inputs.has_in_time;
    block_->dt = dt;
    if (const std::optional<Outcome> taken = BlockStep(run, step.start)) return *taken;
    EndBlock(run);
  }
  Solve(run, step.start, dt, regular, sol);
  std::vector<Event> events;
  turned_early_.clear();
  turned_back_.clear();
  // An event at the step's very start (the air at a layer's equilibrium, a filter just full)
  // changes the system before the step; each layer may turn so once.
  for (int round = 0; round <= 2 * np * static_cast<int>(layout_.layers.size()) + 1; ++round) {
    const double tau = FirstEvent(run, sol, events);
    // Layers that turn just after the step's start turn at it, and the step is worked out
    // again; what else it found is looked for again then. A layer found to turn back after
    // its turn sits at its equilibrium, where it exchanges next to nothing either way: it
    // keeps its first turn, where turning it to and fro would work the step out again at
    // every round.
    // One that the air leaves behind past its equilibrium by the step's end does not sit
    // there: it turns back, once, and stays so.
    bool flipped = false;
    const auto flip_once = [&](const std::vector<int>& turns, std::vector<int>& made) {
      for (const int turn : turns) {
        if (std::find(made.begin(), made.end(), turn) != made.end()) continue;
        made.push_back(turn);
        step_sources_.Flip(turn / kMaxPollutants, turn % kMaxPollutants);
        flipped = true;
      }
    };
    flip_once(early_turns_, turned_early_);
    flip_once(back_turns_, turned_back_);
    if (flipped) {
      // A turn changes which layers exchange, and nothing else of the step's inputs.
      events.clear();
      step_sources_.LayersOn(run.sources, sol.inputs);
      SolveSystem(run, regular, sol);
      continue;
    }
    if (events.empty()) break;
    if (tau > kEventAtStart * sol.dt) {
      Solve(run, step.start, tau, false, sol);
      break;
    }
    for (const Event& event : events) {
      if (event.layer >= 0)
        step_sources_.Flip(event.layer, event.p);
      else
        run.hvac.Fill(event.p, building.Scenario.FilterCapacity);
    }
    events.clear();
    Solve(run, step.start, dt, regular, sol);
  }
  CompleteSolution(sol);
  for (int r = 1; r <= rooms; ++r)
    for (int p = 0; p < np; ++p)
      if (!std::isfinite(sol.ends[static_cast<std::size_t>(r - 1)][p])) {
        outcome.status = StepStatus::NotFinite;
        return outcome;
      }
  outcome.moved = Commit(run, sol);
  for (const Event& event : events) {
    if (event.layer >= 0)
      step_sources_.Flip(event.layer, event.p);
    else
      outcome.filled[event.p] = true;
  }
  // Turns found where the step was cut short at an earlier event belong to the rest of it.
  const bool turned = !late_turns_.empty() && events.empty();
  if (turned)
    for (int turn : late_turns_) step_sources_.Flip(turn / kMaxPollutants, turn % kMaxPollutants);
  outcome.taken = sol.dt;
  // A step of the grid with constant inputs begins a block of such steps: a long one where
  // they stay constant for several of them, otherwise one of single steps. A long block's
  // rows take kBlockSteps times the memory of a step's, and a system met for a few steps at
  // a time (flows that change every hour) would stream them through the cache at every
  // meeting for little.
  // Steps cut to one length again and again (a cycle shorter than the step) go on in a chain
  // of their own.
  if ((regular || sol.by_rows) && events.empty() && !turned && sol.inputs.steady)
    StartBlock(building, sol, !Lasting(step, sol.dt) || !regular);
  return outcome;
}

}  // namespace quarn
