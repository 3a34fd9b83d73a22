#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/records/records.h"
#include "model/run/step_system.h"
#include "model/sources/source_schedule.h"
#include "model/sources/source_state.h"

namespace quarn {

// What enters the rooms over one step besides what they exchange, in the form the exact step
// takes it (step_system.h).
struct StepInputs {
  // The polynomial inputs of rooms 1..n: room r receives the sum over j of
  // polynomial[j][r][p] s^j (concentration per hour) at time s into the step.
  std::array<RoomPollutant, 4> polynomial{};
  // The decaying inputs at the step's start, one per mode of the layout (concentration per
  // hour, or for a source in the HVAC system concentration × m³ per hour).
  std::vector<PerPollutant<double>> modes;
  std::array<std::array<uint64_t, 2>, kMaxPollutants> layers_on{};
  uint64_t showers_on = 0;
  // What the polynomial and held inputs emit over the step, in the scenario's mass unit; what
  // the layers, modes and showers emit follows from the step's solution.
  PerPollutant<double> emitted{};
  // What the sources whose rate is a function of time alone give, apart from the rest: a
  // cubic in the run time (Polyfit), or the cubic fitted over the step to a Paint1 or R/T
  // rate. They keep the steps steady: the chain of the polynomial inputs carries a cubic in
  // the run time exactly from step to step, and a block of steps looks them up again where it
  // needs them (a fitted one at every step). A room receives the sum of polynomial and in_time.
  std::array<RoomPollutant, 4> in_time{};
  PerPollutant<double> in_time_emitted{};
  // Their emission rate as a cubic in the time s since the step's start: coefficient j of
  // s^j, in the scenario's mass unit per hour.
  std::array<PerPollutant<double>, 4> in_time_rate{};
  bool has_in_time = false;
  bool fitted = false;
  // Nothing but constants, modes and rates that are functions of time alone: the next steps of
  // the grid have the same inputs until something changes (no held rate).
  bool steady = true;
};

// The sources of a run as the exact step sees them: which are on in the step, the decaying
// inputs carried from step to step, and which layer 1 of a mass-transfer source releases.
class StepSources {
 public:
  StepSources(const BuildingRecord& building, const StateLayout& layout,
              const PerPollutant<float>& conc_per_mass);

  // Looks every source up at the start t0 of a step that no switch splits, resetting a source
  // that switches on.
  void Schedule(double t0, float step_size, const RoomPollutant& conc, SourceStates& states);
  // Whether the sources whose rate is a function of time alone are on at t0, and since when,
  // where SwitchesOnlyInTime says no other switches: what a chained step looks up. Every
  // source's state keeps what the last Schedule left it, the age of one that is on with it:
  // the rates of time alone are worked out from when they began, no model of theirs has a
  // state to reset at a switch, and a step taken alone looks every source up again first.
  void ScheduleInTime(double t0);
  // Whether Schedule at t0 would switch no source but those whose rate is a function of time
  // alone (Polyfit, and Paint1 and R/T by their cubics), which change nothing but the step's
  // inputs; it looks at no state.
  bool SwitchesOnlyInTime(double t0) const;
  // The longest step from t0, at most dt, over which the cubic of every Paint1 and R/T source
  // follows its rate and no held rate carries the air past its source's equilibrium.
  double Limit(double t0, double dt, const RoomPollutant& conc, const SourceStates& states) const;
  // The inputs of the step [t0, t0 + dt]. share[r] is what reaches room r of a unit of
  // emission into the HVAC system (SupplyShare). The held rates are worked out on copies of
  // the states, which Commit keeps.
  // They are written into `in`, which a run keeps from step to step.
  void Inputs(double t0, double dt, const RoomPollutant& conc, const PerRoom<float>& share,
              const SourceStates& states, StepInputs& in);
  // Sets in's layers_on: the layers that exchange with the air over the step, which a layer
  // 1's turn changes and nothing else of the inputs.
  void LayersOn(const SourceStates& states, StepInputs& in) const {
    LayersOnBy(
        [this, &states](std::size_t i, int p) {
          const StateLayout::LayerState& at = layout_.layers[i];
          const SourceState& state = states[at.room][at.slot];
          return at.layer == 1 ? state.reservoir_mass[p] : state.layer2_mass[p];
        },
        in.layers_on);
  }
  // The same, with the mass of layer i of the layout as mass(i, pollutant) gives it.
  template <class Mass>
  void LayersOnBy(const Mass& mass, std::array<std::array<uint64_t, 2>, kMaxPollutants>& on) const {
    on = {};
    for (std::size_t i = 0; i < layout_.layers.size(); ++i) {
      const StateLayout::LayerState& at = layout_.layers[i];
      if (!on_[at.room][at.slot]) continue;
      for (int p = 0; p < pollutants_; ++p) {
        // An empty layer gives nothing and takes nothing up, as the model has it.
        if (!(mass(i, p) > 0) || (at.layer == 1 && releasing_[Index(static_cast<int>(i), p)] == 0))
          continue;
        on[p][i / 64] |= uint64_t{1} << (i % 64);
      }
    }
  }
  // Sets in's in_time, in_time_emitted, has_in_time and fitted for the step [t0, t0 + dt],
  // from the sources that Schedule found on; false where a fitted cubic does not follow its
  // rate over the whole step (Limit would shorten it).
  bool InTime(double t0, double dt, const PerRoom<float>& share, StepInputs& in) const;
  // The step was taken as Inputs last gave it: the held sources keep their advanced states
  // and the decaying inputs carry on from their values at its end.
  void Commit(SourceStates& states, const std::vector<PerPollutant<double>>& modes_at_end);

  // Whether layer i of the layout (a layer 1) releases for pollutant p; it changes only where
  // the air passes the layer's equilibrium.
  bool Releasing(int layer, int p) const { return releasing_[Index(layer, p)] != 0; }
  void Flip(int layer, int p) { releasing_[Index(layer, p)] ^= 1U; }
  // Whether the source of layer or mode slots (room, slot) is on in the step in hand.
  bool On(int room, int slot) const { return on_[room][slot]; }

 private:
  static std::size_t Index(int layer, int p) {
    return static_cast<std::size_t>(layer) * kMaxPollutants + static_cast<std::size_t>(p);
  }
  // Adds value (concentration × m³ per hour per hour^power) to what room `room` receives, or
  // through the HVAC supply to every room it reaches.
  // What a Paint1 or R/T source of room r, slot k gives over the step, as a cubic in it;
  // false where a cubic fitted afresh does not follow the rate over the whole step.
  bool AddFitted(double t0, double dt, int r, int k, const PerRoom<float>& share,
                 StepInputs& in) const;
  void AddToRooms(RoomPollutant& into, int room, int p, double value,
                  const PerRoom<float>& share) const;
  struct Held;
  // A held source's rate at the step's start, as a constant input over the step; its state
  // advances by the step.
  void AddHeld(double dt, Held& held, const RoomPollutant& conc, const PerRoom<float>& share,
               StepInputs& in) const;
  // Looks the source of room r, slot k up for Schedule.
  void ScheduleSource(double t0, float step_size, int r, int k, const RoomPollutant& conc,
                      SourceStates& states);
  // The part of Limit that a held source of room r, slot k sets.
  double HeldStepLimit(double t0, double limit, int r, int k, const RoomPollutant& conc,
                       const SourceState& state) const;

  const BuildingRecord& building_;
  const StateLayout& layout_;
  PerPollutant<float> conc_per_mass_;
  int pollutants_;
  std::array<std::array<CycleTimes, kMaxSources + 1>, kRoomSlots> cycles_{};
  mutable std::array<std::array<ScheduleWindow, kMaxSources + 1>, kRoomSlots> windows_{};
  // The times over which, as SwitchesOnlyInTime last found, no source but those of time alone
  // switches against the last Schedule (all their windows at once): until Schedule again.
  mutable ScheduleWindow none_switch_;
  // The sources (room, slot) that may shorten a step (Limit): the fitted and the held ones.
  std::vector<std::pair<int, int>> limiting_;
  // Those whose rate is not a function of time alone, whose switches a chain cannot follow,
  // and the others.
  std::vector<std::pair<int, int>> not_in_time_;
  std::vector<std::pair<int, int>> in_time_;
  std::array<std::array<bool, kMaxSources + 1>, kRoomSlots> on_{};
  std::array<std::array<double, kMaxSources + 1>, kRoomSlots> began_{};
  std::vector<uint8_t> releasing_;  // 1 or 0: read for every layer at every step
  // The decaying inputs carried from the last step, with the on-period they belong to.
  struct Carried {
    PerPollutant<double> values{};
    double began = 0;
    bool valid = false;
  };
  std::vector<Carried> carried_;
  // The sources whose rates are held over a step, with their states advanced by Inputs.
  struct Held {
    int room;
    int slot;
    SourceState state;
  };
  std::vector<Held> held_;
  // The cubic Limit fitted last for each source and pollutant, over the step from t0 of h:
  // Inputs takes it up for that step instead of fitting it again.
  struct Fit {
    double t0 = -1;
    double h = 0;
    std::array<double, 4> c{};
  };
  mutable std::vector<Fit> fits_;
  // The cubic and mean rate AddFitted worked out last for each pollutant, with all they were
  // worked out from: sources of one kind switched on together (a coat of paint in every
  // room) age alike, and their cubic is then worked out once for all of them.
  struct FittedPart {
    bool valid = false;
    int16_t model = 0;
    float size = 0;
    std::array<float, kNumParams> params{};
    double age = 0;
    double dt = 0;
    std::array<double, 4> c{};
    bool close = false;
    double mean = 0;
  };
  mutable std::array<FittedPart, kMaxPollutants> last_fitted_{};
  // What InTime gave lately, where no rate it read changes with the time (constant polynomials
  // alone): a step with the same sources on, length and shares gives the same. A cycle's
  // steps come back to a few such sets.
  struct TimeFree {
    bool valid = false;
    double dt = 0;
    PerRoom<float> share{};
    std::array<std::array<bool, kMaxSources + 1>, kRoomSlots> on{};
    std::array<RoomPollutant, 4> in_time{};
    PerPollutant<double> emitted{};
    std::array<PerPollutant<double>, 4> rate{};
    bool has_in_time = false;
  };
  mutable std::array<TimeFree, 4> time_free_{};
  mutable std::size_t time_free_next_ = 0;  // the one to be replaced next
  static std::size_t FitIndex(int room, int slot, int p) {
    return (static_cast<std::size_t>(room) * (kMaxSources + 1) + static_cast<std::size_t>(slot)) *
               kMaxPollutants +
           static_cast<std::size_t>(p);
  }
};

}  // namespace quarn
