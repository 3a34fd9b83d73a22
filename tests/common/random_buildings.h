#pragma once

// Random buildings for the run's tests: 1 to 8 rooms and 1 to 8 pollutants with natural and
// HVAC flows (a filter of every system type, with a capacity), air cleaners, sinks, sources of
// every closed-form model and the mass-transfer model switched on and off between the points
// of the step grid, initial air and an outdoor history; and the same with some switches moved
// to a hair's breadth from a step's end.

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "common/continuous_balance.h"
#include "common/steady_scenario.h"
#include "model/records/records.h"

namespace quarn::testing {

struct Case {
  BuildingRecord building;
  std::vector<double> switches;  // every time at which an input changes
};

// A time off the grid of every step the cases use (multiples of 0.05 h), typed to four
// decimals.
inline float OffGrid(std::mt19937& rng, double from, double to) {
  std::uniform_real_distribution<double> u(from, to);
  for (;;) {
    const double t = std::round(u(rng) * 1e4) / 1e4;
    const double off = std::fabs(t / 0.05 - std::round(t / 0.05)) * 0.05;
    if (off > 0.003) return static_cast<float>(t);
  }
}

// A time within a thousandth of an hour (a boundary of every step the cases use) of a whole
// hour, typed to four decimals.
inline float NearAnHour(std::mt19937& rng, double to) {
  const double hour = 1 + std::floor(std::uniform_real_distribution<double>(0, to - 1)(rng));
  const double off = 1e-4 * static_cast<double>(1 + rng() % 9) * (rng() % 2 == 0 ? 1 : -1);
  return static_cast<float>(hour + off);
}

inline Case RandomCase(std::mt19937& rng, double hours) {
  std::uniform_real_distribution<double> u(0, 1);
  const auto pick = [&](double a, double b) { return static_cast<float>(a + (b - a) * u(rng)); };
  const auto chance = [&](double p) { return u(rng) < p; };
  Case c;
  BuildingRecord& b = c.building;
  ScenarioRecord& s = b.Scenario;
  b.NumRooms = static_cast<int16_t>(1 + rng() % 8);
  b.MasterFile = "Random";
  s.NumPollutants = static_cast<int16_t>(1 + rng() % 8);
  MakeSteadyInMilligrams(s);
  s.YearsSimulated = static_cast<float>(hours / 8760);
  const int n = b.NumRooms;
  const int np = s.NumPollutants;
  for (int p = 0; p < np; ++p) {
    s.Pollutants[p].Name = "P" + std::to_string(p);
    s.Pollutants[p].MolWt = 50;
    s.BuildingPenetration[p] = pick(0.5, 1);
  }
  // Outdoor air: one to four points of a history.
  s.ConstantOutdoorConc = "N";
  s.NumOutdoorConcPoints = static_cast<int16_t>(1 + rng() % 4);
  float t = 0;
  for (int i = 1; i <= s.NumOutdoorConcPoints; ++i) {
    if (i > 1) {
      t = OffGrid(rng, t + 0.5, t + hours / 3);
      s.OutdoorConcTime[i] = t;
      c.switches.push_back(testing::Typed(t));
    }
    for (int p = 0; p < np; ++p) s.OutdoorConc[i][p] = chance(0.3) ? 0.0F : pick(0, 2);
  }
  // Rooms joined in a chain with a few doors across; each room's natural flows balance.
  for (int r = 1; r <= n; ++r) {
    b.RoomList[r].Volume = chance(0.2) ? pick(1, 5) : pick(5, 80);
    for (int p = 0; p < np; ++p) s.InitialConc[r][p] = chance(0.5) ? pick(0, 5) : 0.0F;
  }
  for (int r = 1; r < n; ++r) {
    for (int j = r + 1; j <= n; ++j) {
      if (j != r + 1 && !chance(0.2)) continue;
      b.Neighbors[r][j] = b.Neighbors[j][r] = kTrue;
      s.NaturalRoomFlows[r][j] = pick(0, 60);
      s.NaturalRoomFlows[j][r] = pick(0, 60);
    }
  }
  for (int r = 1; r <= n; ++r) {
    float in = 0;
    float out = 0;
    for (int j = 1; j <= n; ++j) {
      in += s.NaturalRoomFlows[j][r];
      out += s.NaturalRoomFlows[r][j];
    }
    const float base = r == 1 || chance(0.7) ? pick(2, 50) : 0.0F;
    s.NaturalFromOutdoors[r] = base + std::max(0.0F, out - in);
    s.NaturalToOutdoors[r] = base + std::max(0.0F, in - out);
  }
  // An HVAC system of any type, with a filter of a capacity it may reach.
  if (chance(0.6)) {
    s.HVACType = static_cast<int32_t>(1 + rng() % 4);
    s.HVACFilterType = 9;
    s.FilterCapacity = chance(0.5) ? pick(0.5, 30) : 1e9F;
    float returned = 0;
    for (int r = 1; r <= n; ++r) {
      if (!chance(0.7)) continue;
      s.HVACSupply[r] = s.HVACReturn[r] = pick(10, 150);
      returned += s.HVACReturn[r];
    }
    s.HVACOutdoorAirTotal = s.HVACMakeUpTotal = chance(0.7) ? pick(0, returned) : 0.0F;
    for (int p = 0; p < np; ++p) s.FilterPenetration[0][p] = pick(0.2, 0.95);
  }
  for (int r = 1; r <= n; ++r) {
    if (chance(0.3)) {
      s.AirCleanerEff[r] = pick(10, 90);
      s.AirCleanerFlow[r] = pick(0.5, 5);
    }
    s.NumSinks[r] = static_cast<int16_t>(rng() % 3);
    for (int k = 1; k <= s.NumSinks[r]; ++k) {
      SinkRecord& sink = s.Sinks[r][k];
      sink.Area = pick(1, 40);
      for (int p = 0; p < np; ++p) {
        sink.ka[p] = pick(0, 1);
        sink.kd[p] = pick(0, 2);
      }
    }
    s.NumSources[r] = static_cast<int16_t>(rng() % 4);
    for (int k = 1; k <= s.NumSources[r]; ++k) {
      SourceRecord& src = s.Sources[r][k];
      const int models[] = {0, 1, 2, 4, 6};
      src.Model = static_cast<int16_t>(models[rng() % 5]);
      src.Size = pick(0.5, 5);
      src.NumCycles = static_cast<int16_t>(1 + rng() % 2);
      src.CycleRepeats = chance(0.3) ? "D" : "N";
      float on = chance(0.2) ? NearAnHour(rng, hours / 3) : OffGrid(rng, 0, hours / 3);
      for (int cycle = 1; cycle <= src.NumCycles; ++cycle) {
        src.TimeOn[cycle] = on;
        // Now and then an on-period shorter than a thousandth of the longest step.
        src.TimeOff[cycle] = chance(0.1) ? on + 1e-4F * static_cast<float>(1 + rng() % 9)
                                         : OffGrid(rng, on + 0.3, on + hours / 3);
        on = OffGrid(rng, src.TimeOff[cycle] + 0.2, src.TimeOff[cycle] + 3);
      }
      if (src.CycleRepeats == "D" && src.TimeOff[src.NumCycles] > 23.5F) src.CycleRepeats = "N";
      for (int p = 0; p < np; ++p) {
        auto& q = src.Params;
        switch (src.Model) {
          case 0:  // C0, k1, M01, -, k2, M02
            q[0][p] = pick(1, 20);
            q[1][p] = pick(0.1, 3);
            // A layer of a small mass follows the air fast.
            q[2][p] = chance(0.3) ? pick(0.05, 2) : pick(5, 200);
            q[4][p] = chance(0.5) ? pick(0.05, 1) : 0.0F;
            q[5][p] = q[4][p] > 0 ? pick(5, 200) : 0.0F;
            break;
          case 1:  // up to three decays
            q[0][p] = pick(0, 100);
            q[1][p] = pick(0, 3);
            if (chance(0.4)) {
              q[2][p] = pick(0, 50);
              q[3][p] = pick(0, 10);
            }
            if (chance(0.4)) {
              q[4][p] = pick(0, 30);
              q[5][p] = pick(0, 5);
            }
            break;
          case 2:  // R0, k1
            q[0][p] = pick(1, 100);
            q[1][p] = pick(0.001, 0.2);
            break;
          case 4:  // Alpha, P1
            q[0][p] = pick(1, 50);
            q[1][p] = pick(0.2, 1.5);
            break;
          default:  // a cubic in the run time that stays positive over the run
            q[0][p] = pick(1, 50);
            q[1][p] = pick(-q[0][p] / (2 * hours), 1);
            q[2][p] = chance(0.5) ? pick(0, 0.05) : 0.0F;
            if (chance(0.5)) q[3][p] = pick(-q[0][p] / (4 * hours * hours * hours), 0.002);
            break;
        }
      }
    }
  }
  // Every switch of every source over the run, the start of every R/T source included.
  const std::vector<double> sources = testing::SwitchesOf(b, hours);
  c.switches.insert(c.switches.end(), sources.begin(), sources.end());
  std::sort(c.switches.begin(), c.switches.end());
  return c;
}

// Every time at which an input of the case changes: the outdoor history's points and every
// switch of every source over `hours`, the start of every R/T source included.
inline std::vector<double> SwitchesOfCase(const BuildingRecord& b, double hours) {
  std::vector<double> switches;
  const ScenarioRecord& s = b.Scenario;
  if (s.ConstantOutdoorConc != "Y")
    for (int i = 2; i <= s.NumOutdoorConcPoints; ++i)
      switches.push_back(Typed(s.OutdoorConcTime[i]));
  const std::vector<double> sources = SwitchesOf(b, hours);
  switches.insert(switches.end(), sources.begin(), sources.end());
  std::sort(switches.begin(), switches.end());
  return switches;
}

// Moves some of the case's switches (a source's first switch-on and last switch-off, an outdoor
// history's points) to 3e-7 to 5e-6 h either side of an end of a step of `step` h, as typed
// (seven digits: below 1 h the offsets show whole, below 10 h to a millionth). The order of a
// source's or history's times stays as it was.
inline void NudgeSwitches(Case& c, float step, std::mt19937& rng) {
  std::uniform_real_distribution<double> u(0, 1);
  const auto near_end = [&](float t, float after, float before) {
    if (!(t < 9.5F)) return t;
    const double end = std::max(1.0F, std::round(t / step)) * static_cast<double>(step);
    const double offset = (3e-7 + u(rng) * 4.7e-6) * (u(rng) < 0.5 ? -1 : 1);
    const auto moved = static_cast<float>(end + offset);
    return moved > after && moved < before ? moved : t;
  };
  ScenarioRecord& s = c.building.Scenario;
  for (int r = 1; r <= c.building.NumRooms; ++r) {
    for (int k = 1; k <= s.NumSources[r]; ++k) {
      SourceRecord& src = s.Sources[r][k];
      if (u(rng) < 0.5) continue;
      const int n = src.NumCycles;
      src.TimeOn[1] = near_end(src.TimeOn[1], 0, src.TimeOff[1]);
      const float before = src.CycleRepeats == "D" ? 24.0F : 1e9F;
      src.TimeOff[n] = near_end(src.TimeOff[n], src.TimeOn[n], before);
    }
  }
  for (int i = 2; i <= s.NumOutdoorConcPoints; ++i) {
    const float after = s.OutdoorConcTime[i - 1];
    const float before = i < s.NumOutdoorConcPoints ? s.OutdoorConcTime[i + 1] : 1e9F;
    if (u(rng) < 0.5) s.OutdoorConcTime[i] = near_end(s.OutdoorConcTime[i], after, before);
  }
  c.switches = SwitchesOfCase(c.building, 8760.0 * s.YearsSimulated);
}

}  // namespace quarn::testing
