// The replay (blocks, stretches, chains, rounds and remembered turns) against every step worked
// out alone: the same buildings run both ways give the same records and totals.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/largest_scenario.h"
#include "common/random_buildings.h"
#include "common/scripted_prompt.h"
#include "model/run/concentration_run.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

class Records : public RunObserver {
 public:
  std::map<float, std::vector<float>> at;  // by time
  void RecordWritten(const RunRecordInfo& r) override {
    at[r.time] = {r.concentrations.begin(), r.concentrations.end()};
  }
};

struct Ran {
  Records records;
  BuildingRecord building;
};

// How far the replayed run is from the one taken step by step: the largest difference of a
// record, as a share of its column's peak, and of a total, as a share of its pollutant's
// largest total; how many records lie at times of one run alone, and how many are the same
// bits.
struct Apart {
  double record = 0;
  double total = 0;
  std::size_t unmatched = 0;
  std::size_t replayed_alone = 0;  // of those, in the replayed run
  std::size_t same_bits = 0;
  std::size_t compared = 0;
};

class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("quarn-replay-" + std::to_string(::getpid()));
    settings_.temp_folder_name = (folder_ / "tmp").string();
    settings_.step_adjust_factor = 1;
    settings_.max_concentration = 100;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // An occupant who moves at every step has the run write a record at every step, which
  // changes nothing of its mass balance: every step of both runs is compared.
  static void WatchEveryStep(BuildingRecord& b) {
    ScenarioRecord& s = b.Scenario;
    s.NumOccupants = 1;
    OccupantRecord& o = s.Occupants[1];
    o.StartTime = 0;
    o.EndTime = 8760 * s.YearsSimulated + 1;
    o.TimeEnter[1] = 0;
    o.TimeLeave[1] = s.StepSize;
    o.TimeEnter[2] = s.StepSize;
    o.TimeLeave[2] = 2 * s.StepSize;
  }

  Ran Run(const BuildingRecord& b, bool replay) {
    Ran ran{{}, b};
    WatchEveryStep(ran.building);
    settings_.replay = replay;
    testing::ScriptedPrompt prompt;
    EXPECT_EQ(RunConcentrationCalculation(ran.building, settings_, prompt, ran.records),
              RunOutcome::Completed);
    return ran;
  }

  Apart Compare(const BuildingRecord& b) {
    const Ran replayed = Run(b, true);
    const Ran alone = Run(b, false);
    Apart apart;
    const auto& one = replayed.records.at;
    const auto& other = alone.records.at;
    if (one.empty() || other.empty()) return apart;
    const std::size_t columns = one.begin()->second.size();
    std::vector<double> peak(columns, 1e-30);
    for (const auto& [time, record] : other)
      for (std::size_t c = 0; c < columns; ++c)
        peak[c] = std::max(peak[c], static_cast<double>(std::fabs(record[c])));
    for (const auto& [time, record] : one) {
      const auto match = other.find(time);
      if (match == other.end()) {
        ++apart.unmatched;
        ++apart.replayed_alone;
        continue;
      }
      ++apart.compared;
      if (std::memcmp(record.data(), match->second.data(), columns * sizeof(float)) == 0)
        ++apart.same_bits;
      for (std::size_t c = 0; c < columns; ++c)
        apart.record = std::max(apart.record, std::fabs(record[c] - match->second[c]) / peak[c]);
    }
    apart.unmatched += other.size() - apart.compared;
    const ScenarioRecord& s = replayed.building.Scenario;
    const ScenarioRecord& t = alone.building.Scenario;
    for (int p = 0; p < s.NumPollutants; ++p) {
      const std::array<std::array<float, 2>, 5> totals = {
          {{s.TotalEmitted[p], t.TotalEmitted[p]},
           {s.SinkMass[p], t.SinkMass[p]},
           {s.LeavingMass[p], t.LeavingMass[p]},
           {s.AirborneMass[p], t.AirborneMass[p]},
           {s.AirCleanerMass[p], t.AirCleanerMass[p]}}};
      double scale = 1e-30;
      for (const auto& [a, z] : totals) scale = std::max(scale, static_cast<double>(std::fabs(z)));
      for (const auto& [a, z] : totals)
        apart.total = std::max(apart.total, std::fabs(a - z) / scale);
    }
    return apart;
  }

  fs::path folder_;
  RunSettings settings_;
};

// Whether the building has a mass-transfer source, whose layers 1 turn where the air passes
// their equilibrium: a replayed step and a step taken alone may each put a turn at a step's
// start or end where that misplaces no more than a hundred-thousandth of the air, and decide
// it on states that differ in their rounding.
bool HasLayers(const BuildingRecord& b) {
  for (int r = 1; r <= b.NumRooms; ++r)
    for (int k = 1; k <= b.Scenario.NumSources[r]; ++k)
      if (b.Scenario.Sources[r][k].Model == 0) return true;
  return false;
}

// Random buildings at the usual steps and at lengths off their list, half of them with
// switches a hair's breadth from a step's end; R/T sources and layers that follow the air
// fast among them. Blocks and rounds round their Single states once where steps taken alone
// round them at every step: at the usual steps, without layers, the records agree within a
// millionth of their column's peak; at the short steps of a long run, or with layers, within
// twice a turn's tolerance. QUARN_RANDOM_CASES sets how many cases.
TEST_F(ReplayTest, RandomBuildingsGiveTheRecordsOfStepsTakenAlone) {
  int cases = 40;
  if (const char* v = std::getenv("QUARN_RANDOM_CASES")) cases = std::max(1, std::atoi(v));
  constexpr std::array<float, 11> kSteps = {0.05F,  0.1F,    0.25F, 0.5F,   1.0F,  0.012F,
                                            0.016F, 0.0175F, 0.02F, 0.024F, 0.035F};
  std::mt19937 rng(20261215);
  Apart worst;
  Apart usual;
  for (int i = 0; i < cases; ++i) {
    const float step = kSteps[static_cast<std::size_t>(i) % kSteps.size()];
    testing::Case c = testing::RandomCase(rng, 30);
    if (i % 2 == 1) testing::NudgeSwitches(c, step, rng);
    c.building.Scenario.StepSize = step;
    char what[48];
    std::snprintf(what, sizeof what, "case %d at %g h", i, double{step});
    SCOPED_TRACE(what);
    const Apart apart = Compare(c.building);
    const bool plain = step >= 0.05F && !HasLayers(c.building);
    EXPECT_LT(apart.record, plain ? 1e-6 : 2e-5);
    EXPECT_LT(apart.total, 2e-5);
    // A step cut at an event within it (a filter filling, the air passing a layer's
    // equilibrium) ends where a root found on states of another rounding puts it, and a
    // layer whose air passes near a step's start or end turns there instead: the two ways may
    // judge such a step apart, and a record lies at a time of one of them alone.
    EXPECT_LE(apart.unmatched, 2 + apart.compared / 100);
    Apart& kept = plain ? usual : worst;
    kept.record = std::max(kept.record, apart.record);
    kept.total = std::max(kept.total, apart.total);
    kept.unmatched += apart.unmatched;
    kept.same_bits += apart.same_bits;
    kept.compared += apart.compared;
  }
  std::printf(
      "replay against single steps: records %.3g of the peak at the usual steps "
      "without layers, %.3g otherwise; totals %.3g; %zu of %zu records the same bits, "
      "%zu at times of one run alone\n",
      usual.record, worst.record, std::max(usual.total, worst.total),
      usual.same_bits + worst.same_bits, usual.compared + worst.compared,
      usual.unmatched + worst.unmatched);
}

// The largest building with a source switched on and off: every 0.01, 0.025 and 0.05 h the
// grid steps go on composed of their pieces, every 2 h in chains (a period too long for a
// round, a stretch of constant inputs too short for a block); the layers the switches swing
// about turn within them. A composed step's record lies at its end, where the pieces' records
// within it are not.
TEST_F(ReplayTest, RoundsAndChainsOfTheLargestBuildingGiveTheRecordsOfStepsTakenAlone) {
  for (const float on : {0.01F, 0.025F, 0.05F, 1.0F}) {
    BuildingRecord b = LargestScenario(4.0F / 365);
    SourceRecord& source = b.Scenario.Sources[1][2];
    source.TimeOn[1] = on;
    source.TimeOff[1] = 2 * on;
    source.CycleRepeats = "O";
    SCOPED_TRACE(on);
    const Apart apart = Compare(b);
    EXPECT_LT(apart.record, 1e-6);
    EXPECT_LT(apart.total, 1e-6);
    EXPECT_EQ(apart.replayed_alone, 0U);
  }
}

// A chained step reads its system's own rows from the Singles a step taken alone reads: with
// constant sources alone (no layer to turn, no decaying input) the chains give the same bits.
TEST_F(ReplayTest, ChainsOfConstantSourcesAreTheSameBitsAsStepsTakenAlone) {
  BuildingRecord b = LargestScenario(4.0F / 365);
  for (int r = 1; r <= b.NumRooms; ++r) {
    b.Scenario.Sources[r][1].NumCycles = 0;
    b.Scenario.Sources[r][3].NumCycles = 0;
  }
  SourceRecord& source = b.Scenario.Sources[1][2];
  source.TimeOn[1] = 1;
  source.TimeOff[1] = 2;
  source.CycleRepeats = "O";
  const Apart apart = Compare(b);
  EXPECT_GT(apart.compared, 600U);
  EXPECT_EQ(apart.same_bits, apart.compared);
  EXPECT_EQ(apart.total, 0.0);
}

}  // namespace
}  // namespace quarn
