#include "model/sources/emission_models.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quarn {
namespace {

// The rate and the decay constant of term 0, 1 or 2 of an R0k source, in double as the
// models compute.
double TermRate(const SourceRecord& source, int term, int p) {
  return R0kRate(source, term, p);
}
double TermDecay(const SourceRecord& source, int term, int p) {
  return R0kDecay(source, term, p);
}

// The coefficients A0 to A3 of a Polyfit source, in double as the models compute.
std::array<double, 4> CubicOf(const SourceRecord& source, int p) {
  std::array<double, 4> a{};
  for (int power = 0; power < 4; ++power) a[power] = PolyfitCoefficient(source, power, p);
  return a;
}

// The step |dt r| as the Single the layer mass is compared with.
float StepLoss(double dt, double r) {
  return static_cast<float>(std::fabs(dt * r));
}

// Moves a layer's mass m by its exchange rate r (negative: it releases) over dt, and gives
// the rate taken: a layer gives no more than it holds, so a step that would take more
// empties it at the rate that does.
double MoveLayer(float& m, double r, double dt) {
  if (r >= 0 || StepLoss(dt, r) < m) {
    m = static_cast<float>(m + dt * r);
    return r;
  }
  const double emptied = -m / dt;
  m = 0;
  return emptied;
}

// e^x, kept for the argument of the last call: the sources of a building often share their
// decay constants across pollutants and rooms, and sources switched on together age alike,
// so that most steps need a single exponential for all of them.
double KeptExp(double x) {
  thread_local double last_x = 0;
  thread_local double last = 1;
  if (x != last_x) {
    last = std::exp(x);
    last_x = x;
  }
  return last;
}

// The mean of e^(-k s) over the ages s from `age` to `age + d`:
// e^(-k age) (1 - e^(-k d)) / (k d), exactly 1 for k = 0.
double MeanDecay(double k, double age, double d) {
  const double x = k * d;
  return std::exp(-k * age) * (x != 0 ? -std::expm1(-x) / x : 1.0);
}

// MeanDecay for one age and step, kept for the decay constant last asked (the pollutants of
// a source often share it) and, across sources, for the last arguments worked out: sources
// switched on together age alike and a step's length seldom changes, so that most steps
// work it out once for all their decaying sources.
class DecayMeans {
 public:
  DecayMeans(double age, double d) : age_(age), d_(d) {}
  double Of(double k) {
    if (!known_ || k != k_) {
      thread_local double last_k = 0;
      thread_local double last_age = 0;
      thread_local double last_d = 0;
      thread_local double last = 1;
      if (k != last_k || age_ != last_age || d_ != last_d) {
        last = MeanDecay(k, age_, d_);
        last_k = k;
        last_age = age_;
        last_d = d_;
      }
      mean_ = last;
      k_ = k;
      known_ = true;
    }
    return mean_;
  }

 private:
  double age_;
  double d_;
  bool known_ = false;
  double k_ = 0;
  double mean_ = 1;
};

double R0kMean(const SourceRecord& source, int p, DecayMeans& decay) {
  // A term without a coefficient adds nothing: most sources use one exponential of three.
  double sum = TermRate(source, 0, p) * decay.Of(TermDecay(source, 0, p));
  for (int term = 1; term < 3; ++term)
    if (TermRate(source, term, p) != 0)
      sum += TermRate(source, term, p) * decay.Of(TermDecay(source, term, p));
  return sum * source.Size;
}

}  // namespace

double R0kMeanRate(const SourceRecord& source, int p, double age, double hours) {
  DecayMeans decay(age, hours);
  return R0kMean(source, p, decay);
}

double Paint1MeanRate(const SourceRecord& source, int p, double age, double hours) {
  const double r0 = Paint1R0(source, p);
  const double k1 = Paint1K1(source, p);
  const double c = k1 * r0;
  const double start = 1 + c * age;
  // A coating whose rate would pass through a pole within the part keeps the rate it starts
  // the part with.
  if (c == 0 || !(start > 0) || !(start + c * hours > 0)) return r0 / start * source.Size;
  return std::log1p(c * hours / start) / k1 / hours * source.Size;
}

double ClosedFormRate(const SourceRecord& source, int p, double age) {
  switch (ModelOf(source)) {
    case EmissionModel::R0k: {
      double sum = 0;
      for (int term = 0; term < 3; ++term)
        sum += TermRate(source, term, p) * std::exp(-TermDecay(source, term, p) * age);
      return sum * source.Size;
    }
    case EmissionModel::Paint1: {
      const double r0 = Paint1R0(source, p);
      const double k1 = Paint1K1(source, p);
      return r0 / (1 + age * k1 * r0) * source.Size;
    }
    case EmissionModel::RT: {
      const double alpha = RTAlpha(source, p);
      const double power = RTPower(source, p);
      return age >= kRTFirstAge ? alpha * std::pow(age / 24, -power) : 0.0;
    }
    default:
      return 0;
  }
}

double RTMeanRate(const SourceRecord& source, int p, double age, double hours) {
  const double from = std::max(age, kRTFirstAge);
  const double to = age + hours;
  if (!(to > from)) return 0;
  // Alpha x^-P1 over the days x1 to x2: x1^(1-P1) (e^((1-P1) ln(x2/x1)) - 1) / (1 - P1),
  // written with expm1 so that P1 near 1 loses nothing.
  const double x1 = from / 24;
  const double p1 = RTPower(source, p);
  const double power = 1 - p1;
  const double log_ratio = std::log(to / from);
  const double days =
      power != 0 ? std::pow(x1, power) * std::expm1(power * log_ratio) / power : log_ratio;
  const double alpha = RTAlpha(source, p);
  return alpha * 24 * days / hours;
}

double PolyfitMeanRate(const SourceRecord& source, int p, double t, double hours) {
  // A cubic's mean over an interval, from its midpoint m and length d:
  // A0 + A1 m + A2 (m² + d²/12) + A3 (m³ + m d²/4).
  const double m = t + hours / 2;
  const double d2 = hours * hours;
  const auto [a0, a1, a2, a3] = CubicOf(source, p);
  return (a0 + a1 * m + a2 * (m * m + d2 / 12) + a3 * (m * m * m + m * d2 / 4)) * source.Size;
}

std::string EmissionModelName(int model) {
  static const std::array<const char*, kNumEmissionModels> kNames = {
      "Mass transfer", "R0k", "Paint1",          "Paint2",       "R/T",        "Shower",
      "Polyfit",       "VBX", "Petroleum spill", "Single spill", "Exact spill"};
  if (model < 0 || model >= kNumEmissionModels) return "";
  return kNames[model];
}

int GetSourceModel(const std::string& name) {
  static const std::array<const char*, 10> kCodes = {"Mass Xfer", "R0k",    "Paint1",  "Paint2",
                                                     "R/T",       "Shower", "Polyfit", "VBX",
                                                     "Spill1",    "Spill2"};
  for (size_t m = 0; m < kCodes.size(); ++m) {
    if (name == kCodes[m]) return static_cast<int>(m);
  }
  return 0;
}

double MassTransferEmission(const SourceRecord& source, SourceState& state, int p, float croom,
                            float dt) {
  const double c0 = SaturationC0(source, p);
  const double k1 = MassTransferK1(source, p);
  const double m01 = MassTransferM01(source, p);
  const double k2 = MassTransferK2(source, p);
  const double m02 = MassTransferM02(source, p);
  float& m1 = state.reservoir_mass[p];
  float& m2 = state.layer2_mass[p];

  // Layer 1 only releases: its rate is clamped at 0 and a step that would take more than
  // is left empties the layer instead of driving the mass negative.
  double r1 = 0;
  if (m1 > 0) r1 = MoveLayer(m1, std::min(k1 * (croom - c0 * m1 / m01), 0.0), dt);

  // Layer 2 exchanges both ways: above its equilibrium it takes pollutant up from the room,
  // which loses it as a negative emission, and like layer 1 it gives no more than it holds.
  double r2 = 0;
  if (m2 > 0) r2 = MoveLayer(m2, k2 * (croom - c0 * m2 / m02), dt);
  return -(r1 + r2) * source.Size;
}

double R0kEmission(const SourceRecord& source, const SourceState& state, int p) {
  const double a = state.source_age;
  if (a == 0) return 0;
  // A term without a coefficient adds nothing: most sources use one exponential of three.
  double sum = TermRate(source, 0, p) * KeptExp(-TermDecay(source, 0, p) * a);
  for (int term = 1; term < 3; ++term)
    if (TermRate(source, term, p) != 0)
      sum += TermRate(source, term, p) * KeptExp(-TermDecay(source, term, p) * a);
  return sum * source.Size;
}

double Paint1Emission(const SourceRecord& source, const SourceState& state, int p) {
  const double r0 = Paint1R0(source, p);
  const double k1 = Paint1K1(source, p);
  return r0 / (1 + state.source_age * k1 * r0) * source.Size;
}

double Paint2Emission(const SourceRecord& source, SourceState& state, int p, float croom,
                      float dt) {
  const double c0 = SaturationC0(source, p);
  const double k1 = Paint2K1(source, p);
  const double mvb0 = Paint2MVB0(source, p);
  float& m = state.reservoir_mass[p];

  double r1 = 0;
  if (m > 0) {
    r1 = k1 * (croom - c0 * m / mvb0);
    if (r1 > 0) r1 = 0;
    if (StepLoss(dt, r1) >= m) r1 = -m / static_cast<double>(dt);
  }
  // Diffusion out of the substrate grows as the surface layer dries (1 - M / MVB0).
  double r2 = 0;
  const double a = state.source_age;
  if (a > 0) {
    const double e = Paint2E(source, p);
    const double scale = Paint2DiffusionScale(source, p);
    const double dry = 1 - m / mvb0;
    r2 = -e * dry * dry * scale * std::exp(-2 * e * std::sqrt(a)) / std::sqrt(a);
  }
  const double emission = -(r1 + r2) * source.Size;
  m = static_cast<float>(m + dt * r1);
  return emission;
}

double RTEmission(const SourceRecord& source, const SourceState& state, int p) {
  const float days = static_cast<float>(state.source_age / 24.0);
  if (!(days >= 0.05f)) return 0;
  const double alpha = RTAlpha(source, p);
  const double power = RTPower(source, p);
  return alpha / std::pow(static_cast<double>(days), power);
}

double ShowerTransfer(const SourceRecord& source, int p) {
  const double henry = ShowerHenry(source, p);
  const double size = source.Size;
  if (!(henry > 0) || !(size > 0)) return 0;
  const double kol = ShowerKOL(source, p);
  return (1 - std::exp(-kol / size)) * size;
}

double PolyfitEmission(const SourceRecord& source, int p, float t) {
  const double x = t;
  const auto [a0, a1, a2, a3] = CubicOf(source, p);
  return (a0 + a1 * x + a2 * x * x + a3 * x * x * x) * source.Size;
}

double VBXEmission(const SourceRecord& source, SourceState& state, int p, float croom, float dt,
                   float total_mass) {
  if (total_mass < 1E-10f) return 0;
  float& m = state.reservoir_mass[p];
  double r = 0;
  if (m > 0) {
    const double k = VBXK(source, p);
    const double c0 = SaturationC0(source, p);
    r = MoveLayer(m, std::min(k * (croom - c0 * m / total_mass), 0.0), dt);
  }
  return -r * source.Size;
}

void FollowPollutantC0(ScenarioRecord& scenario, const PerPollutant<float>& before) {
  const int pollutants = PollutantCount(scenario);
  for (int r = 0; r < kRoomSlots; ++r) {
    for (int k = 1; k <= SourceSlotCount(scenario, r); ++k) {
      SourceRecord& source = scenario.Sources[r][k];
      if (!StartsFromPollutantC0(ModelOf(source))) continue;
      for (int p = 0; p < pollutants; ++p) {
        if (SaturationC0(source, p) == before[p])
          SaturationC0(source, p) = scenario.Pollutants[p].C0;
      }
    }
  }
}

PerPollutant<float> PollutantC0s(const ScenarioRecord& scenario) {
  PerPollutant<float> c0{};
  for (int p = 0; p < kMaxPollutants; ++p) c0[p] = scenario.Pollutants[p].C0;
  return c0;
}

}  // namespace quarn
