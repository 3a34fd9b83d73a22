// Random buildings against an independent solution of the continuous mass balance.
//
// Each case is a building of 1 to 8 rooms and 1 to 8 pollutants with natural and HVAC
// flows (a filter of every system type, with a capacity), air cleaners, sinks, sources of
// every closed-form model (all three R0k decays, Polyfit's cubic) and the mass-transfer
// model switched on and off between the points of the step grid, initial air and an outdoor
// history (common/random_buildings.h); every other case has some of its switches moved to
// within 3e-7 to 5e-6 h of a step's end, and the steps include lengths off the usual list
// (0.012 to 0.035 h). The reference below writes the mass balance out from the scenario's fields and
// integrates it with an adaptive Runge-Kutta method (Dormand-Prince 5(4)) at a relative
// tolerance of 1e-10, restarted at every switch; every record of the run must lie within
// 0.1 % of each room's peak at steps up to 0.1 h (1 % above). Each total the run reports
// (emitted, airborne, in the sinks, left, each room's air cleaner, the HVAC filter) must lie
// within 0.01 % of its pollutant's balance of the reference's, and the run's own totals must
// close the balance.
//
// QUARN_RANDOM_CASES sets how many cases to run (CI runs the default), QUARN_RANDOM_SEED the set.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

#include "common/continuous_balance.h"
#include "common/largest_scenario.h"
#include "common/random_buildings.h"
#include "common/scripted_prompt.h"
#include "common/steady_scenario.h"
#include "model/run/concentration_run.h"
#include "model/run/hvac.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;
using testing::Case;
using testing::Integrate;
using testing::kRTStart;
using testing::Layout;
using testing::RandomCase;
using testing::Reference;

constexpr int kDefaultCases = 40;

class Recorder : public RunObserver {
 public:
  struct Rec {
    float time;
    std::vector<float> conc;
  };
  std::vector<Rec> records;
  void RecordWritten(const RunRecordInfo& r) override {
    records.push_back({r.time, {r.concentrations.begin(), r.concentrations.end()}});
  }
};

struct Worst {
  double record = 0;  // the largest error of a record, as a share of its room's peak
  double totals = 0;  // the largest error of a total, as a share of what it balances
};

class RandomBuildingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("quarn-random-" + std::to_string(::getpid()));
    settings_.temp_folder_name = (folder_ / "tmp").string();
    settings_.step_adjust_factor = 1;
    settings_.max_concentration = 100;
  }
  void TearDown() override { fs::remove_all(folder_); }

  Worst Check(Case& c, float step, const std::string& what) {
    BuildingRecord& b = c.building;
    b.Scenario.StepSize = step;
    testing::ScriptedPrompt prompt;
    Recorder rec;
    const RunOutcome outcome = RunConcentrationCalculation(b, settings_, prompt, rec);
    EXPECT_EQ(outcome, RunOutcome::Completed) << what;
    if (outcome != RunOutcome::Completed || rec.records.empty()) return {};
    const ScenarioRecord& s = b.Scenario;
    const int n = b.NumRooms;
    const int np = s.NumPollutants;
    Worst worst;
    std::vector<double> cleaned(static_cast<std::size_t>(n + 1), 0.0);
    double scales = 0;      // what each pollutant's balance weighs, summed
    double unbalanced = 0;  // the run's totals less what they must add up to
    for (int p = 0; p < np; ++p) {
      Reference ref(b, p);
      ref.capacity = s.FilterCapacity;
      if (!(CapacityLimited(s.HVACType))) ref.capacity = 1e300;
      const Layout& layout = ref.layout();
      std::vector<double> y(static_cast<std::size_t>(layout.Size()), 0.0);
      for (int r = 1; r <= n; ++r) y[r - 1] = s.InitialConc[r][p];
      double initial = 0;
      for (int r = 1; r <= n; ++r) initial += y[r - 1] * b.RoomList[r].Volume;
      ref.SwitchOn(0, y);
      std::vector<double> times;
      for (const auto& r : rec.records) times.push_back(r.time);
      const std::vector<std::vector<double>> at = testing::ReferenceAt(ref, c.switches, times, y);
      // A room's peak counts its initial air, carried in Singles of that size as it decays.
      std::vector<double> peak(static_cast<std::size_t>(n + 1), 1e-9);
      for (int r = 1; r <= n; ++r)
        peak[r] = std::max<double>(peak[r], std::fabs(s.InitialConc[r][p]));
      for (const auto& v : at)
        for (int r = 1; r <= n; ++r) peak[r] = std::max(peak[r], std::fabs(v[r - 1]));
      for (std::size_t i = 0; i < at.size(); ++i) {
        for (int r = 1; r <= n; ++r) {
          const double got = rec.records[i].conc[static_cast<std::size_t>(r * np + p)];
          const double off = std::fabs(got - at[i][r - 1]) / peak[r];
          if (off > worst.record) worst.record = off;
        }
      }
      // The totals of the run against the reference's.
      const std::vector<double>& end = at.back();
      const int base = layout.Totals();
      double air = 0;
      for (int r = 1; r <= n; ++r) air += end[r - 1] * b.RoomList[r].Volume;
      double sinks = 0;
      for (std::size_t i = 0; i < layout.sinks.size(); ++i)
        sinks += end[layout.Sink(static_cast<int>(i))] *
                 s.Sinks[layout.sinks[i].first][layout.sinks[i].second].Area;
      // The layers emitted what they were given less what they hold at the end.
      double layers = 0;
      for (std::size_t i = 0; i < layout.layers.size(); ++i)
        for (int layer : {1, 2})
          layers += end[layout.Layer(static_cast<int>(i), layer)] *
                    s.Sources[layout.layers[i].first][layout.layers[i].second].Size;
      const double emitted = end[base + Layout::kEmitted] + ref.layers_given - layers;
      const double came_in = end[base + Layout::kFromOutdoors];
      const double scale =
          initial + ref.layers_given + std::fabs(end[base + Layout::kEmitted]) + came_in + 1e-9;
      scales += scale;
      const auto total = [&](double run, double want) {
        worst.totals = std::max(worst.totals, std::fabs(run - want) / scale);
      };
      total(s.TotalEmitted[p], emitted);
      total(s.AirborneMass[p], air);
      total(s.SinkMass[p], sinks);
      total(s.LeavingMass[p], end[base + Layout::kLeft]);
      total(s.AirCleanerMass[p], end[base + Layout::kFiltered]);
      for (int r = 1; r <= n; ++r) cleaned[r] += end[layout.Cleaned(r)];
      unbalanced += s.AirborneMass[p] + s.SinkMass[p] + s.LeavingMass[p] + s.AirCleanerMass[p] -
                    s.TotalEmitted[p] - initial - came_in;
    }
    // The run keeps each room's air cleaner's take over all pollutants.
    for (int r = 1; r <= n; ++r) {
      worst.totals =
          std::max(worst.totals, std::fabs(s.AirCleanerCollected[r] - cleaned[r]) / scales);
      unbalanced += s.AirCleanerCollected[r];
    }
    // What is in the air and the sinks, has left, was cleaned or filtered is what was there,
    // was emitted or came in, by the run's figures alone: what came in from outdoors depends
    // on the inputs, not on the rooms.
    worst.totals = std::max(worst.totals, std::fabs(unbalanced) / scales);
    return worst;
  }

  // Runs the case at `step` and holds its records and totals to the limits given.
  void ExpectWithin(Case c, float step, const std::string& what, double record, double totals) {
    const Worst w = Check(c, step, what);
    EXPECT_LT(w.record, record) << what;
    EXPECT_LT(w.totals, totals) << what;
  }

  fs::path folder_;
  RunSettings settings_;
};

constexpr unsigned kSeed = 20261210;
// The usual steps, and lengths off their list, at which stretches of eight steps and an R/T
// source's first age fall between the grid's hours.
constexpr std::array<float, 11> kSteps = {0.05F,  0.1F,  0.25F,   0.5F,   1.0F,  0.012F,
                                          0.016F, 0.02F, 0.0175F, 0.024F, 0.035F};

TEST_F(RandomBuildingsTest, EveryRecordAndTotalFollowsTheContinuousMassBalance) {
  int cases = kDefaultCases;
  if (const char* v = std::getenv("QUARN_RANDOM_CASES")) cases = std::max(1, std::atoi(v));
  const char* seed = std::getenv("QUARN_RANDOM_SEED");
  const unsigned set = seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : kSeed;
  std::mt19937 rng(set);
  const auto& steps = kSteps;
  Worst fine;
  Worst coarse;
  for (int i = 0; i < cases; ++i) {
    const float step = steps[static_cast<std::size_t>(i) % steps.size()];
    Case c = RandomCase(rng, 30);
    // Every other case has some of its switches a hair's breadth from a step's end.
    if (i % 2 == 1) {
      std::mt19937 nudge(set + static_cast<unsigned>(i));
      testing::NudgeSwitches(c, step, nudge);
    }
    const std::string what = "case " + std::to_string(i) + " at " + std::to_string(step) + " h";
    SCOPED_TRACE(what);
    const Worst w = Check(c, step, what);
    Worst& kept = step <= 0.1F ? fine : coarse;
    kept.record = std::max(kept.record, w.record);
    kept.totals = std::max(kept.totals, w.totals);
    EXPECT_LT(w.record, step <= 0.1F ? 1e-3 : 1e-2);
    EXPECT_LT(w.totals, 1e-4);
  }
  std::printf("worst record %.3g %% of the peak up to 0.1 h steps, %.3g %% above; totals %.3g %%\n",
              100 * fine.record, 100 * coarse.record, 100 * std::max(fine.totals, coarse.totals));
}

// Case `index` of the random set of `seed`.
Case Picked(unsigned seed, int index) {
  std::mt19937 rng(seed);
  for (int i = 0; i < index; ++i) RandomCase(rng, 30);
  return RandomCase(rng, 30);
}

// A room of 10 m³ flushed at 5 m³/h, with a mass-transfer source first (C0, k1 and M01 given)
// and a constant Polyfit source of 5 mg/h second, each on all along until the test says
// otherwise, for `hours`.
Case OneRoomWithLayer(const std::string& name, float hours, int sources, float c0, float k1,
                      float m01) {
  Case c;
  BuildingRecord& b = c.building;
  ScenarioRecord& s = b.Scenario;
  b.NumRooms = 1;
  b.MasterFile = name;
  s.NumPollutants = 1;
  MakeSteadyInMilligrams(s);
  s.YearsSimulated = hours / 8760;
  s.Pollutants[0].Name = "P0";
  s.Pollutants[0].MolWt = 50;
  s.BuildingPenetration[0] = 1;
  b.RoomList[1].Volume = 10;
  s.NaturalFromOutdoors[1] = s.NaturalToOutdoors[1] = 5;
  s.NumSources[1] = sources;
  for (int k = 1; k <= sources; ++k) {
    SourceRecord& src = s.Sources[1][k];
    src.Model = k == 1 ? 0 : 6;
    src.Size = 1;
    src.NumCycles = 1;
    src.TimeOn[1] = 0;
    src.TimeOff[1] = 9000;
    src.CycleRepeats = "N";
    src.Params[0][0] = 5;
  }
  SourceRecord& layer = s.Sources[1][1];
  layer.Params[0][0] = c0;
  layer.Params[1][0] = k1;
  layer.Params[2][0] = m01;
  return c;
}

// A mass-transfer source that begins anew every hour as its last cycle ends, beside a constant
// source: at every hour its layers start again from the masses typed, also where the steps
// about it go on in a chain.
TEST_F(RandomBuildingsTest, ASourceBegunAnewAsItEndsStartsItsLayersAgain) {
  Case c = OneRoomWithLayer("Anew", 6, 2, 10, 1, 20);
  SourceRecord& anew = c.building.Scenario.Sources[1][1];
  anew.TimeOff[1] = 1;
  anew.CycleRepeats = "H";
  c.switches = testing::SwitchesOf(c.building, 6);
  ExpectWithin(std::move(c), 0.1F, "begun anew", 1e-3, 1e-4);
}

// A source switched on and off within every step beside a mass-transfer source whose layer the
// air swings about: the layer turns at every switch, and a turn met at a system's last step
// is taken at its next without the step worked out first.
TEST_F(RandomBuildingsTest, ALayerTurnedAtEverySwitchFollowsTheContinuousMassBalance) {
  // A second Polyfit source on all along, of 1 mg/h, so that the steps about the switches go
  // on in a chain.
  Case c = OneRoomWithLayer("Turns", 24, 3, 0.7F, 0.5F, 1000);
  ScenarioRecord& s = c.building.Scenario;
  s.Sources[1][2].TimeOn[1] = 0.05F;
  s.Sources[1][2].TimeOff[1] = 0.1F;
  s.Sources[1][2].CycleRepeats = "O";
  s.Sources[1][3].Params[0][0] = 1;
  c.switches = testing::SwitchesOf(c.building, 24);
  ExpectWithin(std::move(c), 0.1F, "turned at every switch", 1e-3, 1e-4);
}

// The largest building with the constant sources of its first rooms switched on and off
// every half hour (none on in the second half): the steps repeat every hour, the layers'
// turns with them, and go on in rounds of whole hours, which a turn met elsewhere ends, and
// so does the outdoor air changing within a round.
TEST_F(RandomBuildingsTest, ACycleOfSeveralStepsGoesOnInRounds) {
  Case c;
  c.building = LargestScenario(100.0F / 8760);
  ScenarioRecord& s = c.building.Scenario;
  s.NumPollutants = 1;
  for (int r = 1; r <= c.building.NumRooms; ++r) {
    SourceRecord& source = s.Sources[r][2];
    if (r > 3) {
      source.Model = 1;  // R0k: a constant rate that decays at 0 /h
      continue;
    }
    source.TimeOn[1] = 0.5F;
    source.TimeOff[1] = 1;
    source.CycleRepeats = "O";
  }
  s.ConstantOutdoorConc = "N";
  s.NumOutdoorConcPoints = 2;
  s.OutdoorConcTime[2] = 60.2F;
  s.OutdoorConc[2][0] = 50;
  c.switches = testing::SwitchesOf(c.building, 100);
  c.switches.push_back(testing::Typed(60.2F));
  std::sort(c.switches.begin(), c.switches.end());
  ExpectWithin(std::move(c), 0.1F, "rounds", 1e-5, 1e-6);
}

// A room of `volume` m³ aired at `flow` m³/h whose mass-transfer layer (C0, k1 and M01 given,
// of `size` m²) releases into it, and a decaying source that comes on at `on` for a burst: R0k
// terms of `terms` (rate, k) mg/h.
Case Burst(float volume, float flow, float size, std::array<float, 3> layer, float on,
           std::array<float, 4> terms) {
  Case c = OneRoomWithLayer("Burst", 13, 2, layer[0], layer[1], layer[2]);
  ScenarioRecord& s = c.building.Scenario;
  c.building.RoomList[1].Volume = volume;
  s.NaturalFromOutdoors[1] = s.NaturalToOutdoors[1] = flow;
  s.Sources[1][1].Size = size;
  s.Sources[1][2].Model = 1;
  s.Sources[1][2].TimeOn[1] = on;
  s.Sources[1][2].TimeOff[1] = 12;
  for (std::size_t k = 0; k < terms.size(); ++k) s.Sources[1][2].Params[k][0] = terms[k];
  c.switches = testing::SwitchesOf(c.building, 13);
  return c;
}

// A layer 1 turns where the air passes its equilibrium: R0k bursts lift the air past a layer
// (C0, k1, M01) and back in a step; each generated case misplaced a turn before its mend.
TEST_F(RandomBuildingsTest, ALayerTurnsWhereTheAirPassesItsEquilibrium) {
  const auto check = [this](Case c, const std::string& what, float step = 1) {
    ExpectWithin(std::move(c), step, what, 1e-4, 1e-5);
  };
  check(Burst(3.74F, 43, 4.7F, {1.5F, 0.86F, 134}, 10.6539F, {51.3F, 1.83F, 153.9F, 9.95F}),
        "fast");
  check(Burst(38.6F, 116, 2.7F, {1.6F, 1.4F, 75}, 10.05F, {500, 2, 0, 0}), "slow");
  const std::tuple<unsigned, int, float> picked[] = {
      {kSeed, 179, 1}, {kSeed, 323, 0.5F}, {kSeed, 449, 1}, {kSeed, 636, 0.1F}, {26, 1074, 1},
      {23, 244, 1},    {31, 398, 1},       {29, 89, 1},     {62, 1144, 1}};
  for (const auto& [seed, i, step] : picked)
    check(Picked(seed, i), "seed " + std::to_string(seed) + " case " + std::to_string(i), step);
}

// The largest building with one pollutant and its first constant source switched on and off
// every 0.05 h: the steps go on in rounds of two, and the air of the layers the switches swing
// about passes their equilibrium at one switch and comes back at the next, which the rounds
// leave as it is. With layers of a small C0 the air also passes some and stays past: those
// turn, as in a chain.
TEST_F(RandomBuildingsTest, ALayerTheAirPassesAtASwitchFollowsTheContinuousMassBalance) {
  const auto cycling = [](float hours, float c0, float on = 0.05F) {
    Case c;
    c.building = LargestScenario(hours / 8760);
    ScenarioRecord& s = c.building.Scenario;
    s.NumPollutants = 1;
    if (c0 > 0)
      for (int r = 1; r <= c.building.NumRooms; ++r) s.Sources[r][3].Params[0][0] = c0;
    SourceRecord& source = s.Sources[1][2];
    source.TimeOn[1] = on;
    source.TimeOff[1] = 2 * on;
    source.CycleRepeats = "O";
    c.switches = testing::SwitchesOf(c.building, hours);
    return c;
  };
  ExpectWithin(cycling(150, 0), 0.1F, "passed and back", 1e-5, 1e-6);
  ExpectWithin(cycling(48, 1), 0.1F, "passed and left behind", 2e-5, 1e-6);
  // Switched several times a step, the grid steps go on composed of their pieces.
  ExpectWithin(cycling(48, 0, 0.01F), 0.1F, "composed of ten pieces", 1e-5, 1e-6);
  ExpectWithin(cycling(48, 1, 0.025F), 0.1F, "composed of four pieces", 2e-5, 1e-6);
}

}  // namespace
}  // namespace quarn
