#pragma once

// The continuous mass balance of one pollutant of a building, written out from the scenario's
// fields as the user entered them and integrated with an adaptive Runge-Kutta method
// (Dormand-Prince 5(4)) at a relative tolerance of 1e-10: what the run's records and totals
// are held against. It shares no code with the run.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/records/records.h"

namespace quarn::testing {

// The age at which an R/T source starts to emit, 0.05 day, compared as the program does.
inline const double kRTStart = 24.0 * static_cast<double>(0.05F);

// A time as typed: its Single's seven digits (4.1117 is held some millionths of an hour off).
inline double Typed(float hours) {
  thread_local std::unordered_map<float, double> typed;
  const auto [at, fresh] = typed.try_emplace(hours, 0.0);
  if (char text[32]; fresh && std::snprintf(text, sizeof text, "%.7g", double{hours}) > 0)
    at->second = std::stod(text);
  return at->second;
}

// The repeat period of a source's cycles, h (0: they happen once).
inline double PeriodOf(const SourceRecord& s) {
  switch (s.CycleRepeats[0]) {
    case 'H':
      return 1;
    case 'D':
      return 24;
    case 'W':
      return 168;
    case 'M':
      return 720;
    case 'O':
      return s.NumCycles > 0 ? Typed(s.TimeOff[s.NumCycles]) : 0.0;
    default:
      return 0;
  }
}

// Where a source is in its schedule at time t: on since `began`, or off. The times are the
// typed ones plus whole periods, in double.
inline bool OnAt(const SourceRecord& s, double t, double& began) {
  const double period = PeriodOf(s);
  const double base = period > 0 ? std::floor(t / period) * period : 0;
  for (int c = 1; c <= s.NumCycles; ++c) {
    const double on = base + Typed(s.TimeOn[c]);
    const double off = base + Typed(s.TimeOff[c]);
    if (on <= t && t < off) {
      began = on;
      return true;
    }
  }
  return false;
}

// Every time within [0, hours] at which a source of the building switches (an R/T source's
// start included), sorted.
inline std::vector<double> SwitchesOf(const BuildingRecord& b, double hours) {
  std::vector<double> out;
  for (int r = 1; r <= b.NumRooms; ++r) {
    for (int k = 1; k <= b.Scenario.NumSources[r]; ++k) {
      const SourceRecord& src = b.Scenario.Sources[r][k];
      const double period = PeriodOf(src);
      for (double base = 0; base < hours; base += period) {
        for (int cycle = 1; cycle <= src.NumCycles; ++cycle) {
          out.push_back(base + Typed(src.TimeOn[cycle]));
          out.push_back(base + Typed(src.TimeOff[cycle]));
          if (src.Model == 4) out.push_back(base + Typed(src.TimeOn[cycle]) + kRTStart);
        }
        if (!(period > 0)) break;
      }
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The state of one pollutant: rooms, sink loadings, the two layers of every mass-transfer
// source, and the totals that grow (emitted by the other sources, left, filtered, from
// outdoors, and what each room's air cleaner took).
struct Layout {
  int rooms = 0;
  std::vector<std::pair<int, int>> sinks;   // room, slot
  std::vector<std::pair<int, int>> layers;  // room, slot (two states each)
  int Sink(int i) const { return rooms + i; }
  int Layer(int i, int which) const {
    return rooms + static_cast<int>(sinks.size()) + 2 * i + which - 1;
  }
  int Totals() const { return rooms + static_cast<int>(sinks.size() + 2 * layers.size()); }
  enum { kEmitted, kLeft, kFiltered, kFromOutdoors, kCount };
  int Cleaned(int room) const { return Totals() + kCount + room - 1; }
  int Size() const { return Totals() + kCount + rooms; }
};

class Reference {
 public:
  Reference(const BuildingRecord& b, int p) : b_(b), s_(b.Scenario), p_(p) {
    layout_.rooms = b.NumRooms;
    for (int r = 1; r <= b.NumRooms; ++r) {
      for (int k = 1; k <= s_.NumSinks[r]; ++k) layout_.sinks.push_back({r, k});
      for (int k = 1; k <= s_.NumSources[r]; ++k)
        if (s_.Sources[r][k].Model == 0) layout_.layers.push_back({r, k});
    }
  }
  const Layout& layout() const { return layout_; }
  // What the HVAC filter holds, kept outside the state since it decides whether the filter
  // works, and what it can hold.
  double filter_mass = 0;
  double capacity = 1e300;
  // What the layers were given, at their start and every switch-on, times their area.
  double layers_given = 0;

  double Outdoor(double t) const {
    int point = 1;
    for (int i = 2; i <= s_.NumOutdoorConcPoints; ++i)
      if (Typed(s_.OutdoorConcTime[i]) <= t) point = i;
    return s_.OutdoorConc[point][p_];
  }

  // dy/dt at time t of a stretch between switches, whose sources are on or off as they are
  // at `within`.
  std::vector<double> Rates(double t, const std::vector<double>& y, bool filter_works,
                            double within) const {
    const int n = layout_.rooms;
    std::vector<double> d(y.size(), 0.0);
    const double out = Outdoor(within);  // a point of the history is a switch
    const double pen = s_.BuildingPenetration[p_];
    // The HVAC system: return air (filtered room by room for type 1), the exhaust's share
    // out, outdoor air in (filtered for type 3), the mixture filtered (types 2 and 4).
    const int type = s_.HVACType;
    const double pass = s_.FilterPenetration[0][p_];
    const double pass_return = type == 1 && filter_works ? pass : 1;
    const double pass_outdoor = type == 3 ? pass : 1;
    const double pass_mixture = (type == 2 || type == 4) && filter_works ? pass : 1;
    double returned = 0;
    double return_flow = 0;
    double caught = 0;
    for (int r = 1; r <= n; ++r) {
      returned += s_.HVACReturn[r] * pass_return * y[r - 1];
      caught += s_.HVACReturn[r] * (1 - pass_return) * y[r - 1];
      return_flow += s_.HVACReturn[r];
    }
    const double exhaust = s_.HVACOutdoorAirTotal;
    const double intake = s_.HVACMakeUpTotal;
    double supply = 0;
    if (return_flow > 0 || intake > 0) {
      const double share = return_flow > 0 ? std::min(exhaust / return_flow, 1.0) : 0.0;
      d[layout_.Totals() + Layout::kLeft] += share * returned;
      // What the outdoor-air cleaner of type 3 keeps is not counted as caught.
      const double mixed = (1 - share) * returned + out * intake * pass_outdoor;
      caught += (1 - pass_mixture) * mixed;
      const double flow = return_flow - exhaust + intake;
      supply = flow > 0 ? pass_mixture * mixed / flow : 0;
      d[layout_.Totals() + Layout::kFromOutdoors] += out * intake * pass_outdoor;
    }
    d[layout_.Totals() + Layout::kFiltered] += caught;
    for (int r = 1; r <= n; ++r) {
      const double v = b_.RoomList[r].Volume;
      const double c = y[r - 1];
      double in = out * pen * s_.NaturalFromOutdoors[r] + s_.HVACSupply[r] * supply;
      double leaving = s_.NaturalToOutdoors[r] + s_.HVACReturn[r];
      for (int j = 1; j <= n; ++j) {
        if (j == r || b_.Neighbors[r][j] == 0) continue;
        in += s_.NaturalRoomFlows[j][r] * y[j - 1];
        leaving += s_.NaturalRoomFlows[r][j];
      }
      const double cleaner =
          s_.AirCleanerEff[r] > 0 ? s_.AirCleanerFlow[r] * s_.AirCleanerEff[r] / 100.0 : 0.0;
      d[r - 1] += (in - leaving * c) / v - cleaner * c;
      d[layout_.Totals() + Layout::kLeft] += s_.NaturalToOutdoors[r] * c;
      d[layout_.Cleaned(r)] += cleaner * c * v;
      d[layout_.Totals() + Layout::kFromOutdoors] += out * pen * s_.NaturalFromOutdoors[r];
      for (int k = 1; k <= s_.NumSources[r]; ++k) {
        const SourceRecord& src = s_.Sources[r][k];
        double began = 0;
        if (src.Model == 0 || !OnAt(src, within, began)) continue;
        // An R/T source's start is a switch: a stretch lies before or after it, as its middle.
        if (src.Model == 4 && within - began < kRTStart) continue;
        const double rate = SourceRate(src, t, t - began);
        d[r - 1] += rate / v;
        d[layout_.Totals() + Layout::kEmitted] += rate;
      }
    }
    for (std::size_t i = 0; i < layout_.sinks.size(); ++i) {
      const auto [r, k] = layout_.sinks[i];
      const SinkRecord& sink = s_.Sinks[r][k];
      const double m = y[layout_.Sink(static_cast<int>(i))];
      const double net = std::max(0.0F, sink.ka[p_]) * y[r - 1] - sink.kd[p_] * m;
      d[layout_.Sink(static_cast<int>(i))] = net;
      d[r - 1] -= net * sink.Area / b_.RoomList[r].Volume;
    }
    for (std::size_t i = 0; i < layout_.layers.size(); ++i) {
      const auto [r, k] = layout_.layers[i];
      const SourceRecord& src = s_.Sources[r][k];
      double began = 0;
      if (!OnAt(src, within, began)) continue;
      const auto& q = src.Params;
      const double c = y[r - 1];
      const int one = layout_.Layer(static_cast<int>(i), 1);
      const int two = layout_.Layer(static_cast<int>(i), 2);
      // Layer 1 only gives, towards its equilibrium C0 m / M0; layer 2 exchanges both ways.
      double d1 = 0;
      if (y[one] > 0) d1 = std::min(0.0, q[1][p_] * (c - q[0][p_] * y[one] / q[2][p_]));
      double d2 = 0;
      if (y[two] > 0 && q[5][p_] != 0) d2 = q[4][p_] * (c - q[0][p_] * y[two] / q[5][p_]);
      d[one] = d1;
      d[two] = d2;
      d[r - 1] -= (d1 + d2) * src.Size / b_.RoomList[r].Volume;
    }
    return d;
  }

  double SourceRate(const SourceRecord& src, double t, double age) const {
    const auto& q = src.Params;
    const int p = p_;
    switch (src.Model) {
      case 1:
        return src.Size * (q[0][p] * std::exp(-q[1][p] * age) + q[2][p] * std::exp(-q[3][p] * age) +
                           q[4][p] * std::exp(-q[5][p] * age));
      case 2:
        return src.Size * q[0][p] / (1 + q[1][p] * q[0][p] * age);
      case 4:
        return q[0][p] * std::pow(age / 24, -q[1][p]);
      case 6:
        return src.Size * (q[0][p] + t * (q[1][p] + t * (q[2][p] + t * q[3][p])));
      default:
        return 0;
    }
  }

  // A mass-transfer source that comes on starts its layers afresh; what they held is not
  // emitted.
  void SwitchOn(double t, std::vector<double>& y) {
    for (std::size_t i = 0; i < layout_.layers.size(); ++i) {
      const auto [r, k] = layout_.layers[i];
      const SourceRecord& src = s_.Sources[r][k];
      double began = 0;
      if (!OnAt(src, t + 1e-9, began) || std::fabs(began - t) >= 1e-7) continue;
      for (int layer : {1, 2}) {
        double& held = y[layout_.Layer(static_cast<int>(i), layer)];
        const double fresh = src.Params[layer == 1 ? 2 : 5][p_];
        layers_given += (fresh - held) * src.Size;
        held = fresh;
      }
    }
  }

 private:
  const BuildingRecord& b_;
  const ScenarioRecord& s_;
  int p_;
  Layout layout_;
};

// Dormand-Prince 5(4) from t0 to t1 with step control on every component.
inline void Integrate(Reference& ref, double t0, double t1, std::vector<double>& y) {
  static const double a[7][6] = {
      {},
      {1.0 / 5},
      {3.0 / 40, 9.0 / 40},
      {44.0 / 45, -56.0 / 15, 32.0 / 9},
      {19372.0 / 6561, -25360.0 / 2187, 64448.0 / 6561, -212.0 / 729},
      {9017.0 / 3168, -355.0 / 33, 46732.0 / 5247, 49.0 / 176, -5103.0 / 18656},
      {35.0 / 384, 0, 500.0 / 1113, 125.0 / 192, -2187.0 / 6784, 11.0 / 84}};
  static const double c[7] = {0, 1.0 / 5, 3.0 / 10, 4.0 / 5, 8.0 / 9, 1, 1};
  static const double e[7] = {71.0 / 57600,      0,          -71.0 / 16695, 71.0 / 1920,
                              -17253.0 / 339200, 22.0 / 525, -1.0 / 40};
  const double rtol = 1e-10;
  const std::size_t n = y.size();
  double t = t0;
  double h = std::min(0.01, t1 - t0);
  while (t < t1) {
    if (t1 - t < 1e-12 * t1) break;  // below the rounding of the time itself
    if (t + h > t1) h = t1 - t;
    if (h < 1e-12 * t1)  // skipping the rest would pass for a fault of the run
      throw std::runtime_error("a rate jumps within a stretch at " + std::to_string(t));
    // The filter works while it holds less than its capacity; a step that would fill it is
    // taken in smaller pieces, down to the tolerance.
    const bool works = ref.filter_mass < ref.capacity;
    std::array<std::vector<double>, 7> k;
    std::vector<double> yt(n);
    for (int stage = 0; stage < 7; ++stage) {
      for (std::size_t i = 0; i < n; ++i) {
        double sum = y[i];
        for (int j = 0; j < stage; ++j) sum += h * a[stage][j] * k[j][i];
        yt[i] = sum;
      }
      k[stage] = ref.Rates(t + c[stage] * h, yt, works, (t0 + t1) / 2);
    }
    double err = 0;
    for (std::size_t i = 0; i < n; ++i) {
      double ei = 0;
      for (int j = 0; j < 7; ++j) ei += h * e[j] * k[j][i];
      const double scale = 1e-14 + rtol * std::max(std::fabs(y[i]), std::fabs(yt[i]));
      err = std::max(err, std::fabs(ei) / scale);
    }
    const int filtered = ref.layout().Totals() + Layout::kFiltered;
    const double filled = ref.filter_mass + (yt[filtered] - y[filtered]);
    const bool overfills = works && filled > ref.capacity * (1 + 1e-12) && h > 1e-9;
    if (err <= 1 && !overfills) {
      ref.filter_mass = filled;
      t += h;
      y = yt;
    }
    h *= overfills ? 0.5 : std::clamp(0.9 * std::pow(std::max(err, 1e-10), -0.2), 0.2, 5.0);
  }
}

// The reference's state at each of `times` (ascending), restarting at every switch.
inline std::vector<std::vector<double>> ReferenceAt(Reference& ref,
                                                    const std::vector<double>& switches,
                                                    const std::vector<double>& times,
                                                    std::vector<double>& y) {
  std::vector<std::vector<double>> at;
  double t = 0;
  std::size_t next_switch = 0;
  for (double until : times) {
    // A record kept as a Single at a switch is held at the switch, not a rounding past it.
    for (std::size_t i = next_switch; i < switches.size() && switches[i] <= until + 1e-4; ++i)
      if (static_cast<float>(switches[i]) == static_cast<float>(until)) until = switches[i];
    while (next_switch < switches.size() && switches[next_switch] <= until) {
      const double sw = switches[next_switch++];
      if (sw <= t) continue;
      Integrate(ref, t, sw, y);
      t = sw;
      ref.SwitchOn(t, y);
    }
    if (until > t) Integrate(ref, t, until, y);
    t = std::max(t, until);
    at.push_back(y);
  }
  return at;
}

}  // namespace quarn::testing
