// Switches typed a hair's breadth from a step's end, and an R/T source's first age at step
// lengths off the usual list: every record against the continuous mass balance.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "common/continuous_balance.h"
#include "common/scripted_prompt.h"
#include "common/steady_scenario.h"
#include "model/run/concentration_run.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

class Records : public RunObserver {
 public:
  std::vector<float> times;
  std::vector<float> conc;  // room 1
  void RecordWritten(const RunRecordInfo& r) override {
    times.push_back(r.time);
    conc.push_back(r.concentrations[1]);
  }
};

// One room of 10 m³ aired at 100 m³/h with clean outdoor air, for `hours`.
BuildingRecord AiredRoom(float hours, float step) {
  BuildingRecord b;
  b.NumRooms = 1;
  b.MasterFile = "Timing";
  b.RoomList[1].Volume = 10;
  ScenarioRecord& s = b.Scenario;
  s.NumPollutants = 1;
  s.Pollutants[0].Name = "P0";
  s.Pollutants[0].MolWt = 50;
  MakeSteadyInMilligrams(s);
  s.BuildingPenetration[0] = 1;
  s.NaturalFromOutdoors[1] = s.NaturalToOutdoors[1] = 100;
  s.StepSize = step;
  s.YearsSimulated = hours / 8760;
  return b;
}

SourceRecord& AddSource(BuildingRecord& b, int model, float rate, float on, float off,
                        const char* repeats = "N") {
  ScenarioRecord& s = b.Scenario;
  SourceRecord& src = s.Sources[1][++s.NumSources[1]];
  src.Model = static_cast<int16_t>(model);
  src.Params[0][0] = rate;
  src.Size = 1;
  src.NumCycles = 1;
  src.TimeOn[1] = on;
  src.TimeOff[1] = off;
  src.CycleRepeats = repeats;
  return src;
}

struct Worst {
  double record = 0;   // the largest error of a record, as a share of the peak
  double emitted = 0;  // the total emitted's error, as a share of what is due
};

class SwitchTimingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("quarn-timing-" + std::to_string(::getpid()));
    settings_.temp_folder_name = (folder_ / "tmp").string();
    settings_.step_adjust_factor = 1;
    settings_.max_concentration = 100;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs b and holds it against the reference, which restarts at `switches`; `due` is what
  // its sources must emit.
  Worst Check(BuildingRecord b, std::vector<double> switches, double due) {
    testing::ScriptedPrompt prompt;
    Records records;
    EXPECT_EQ(RunConcentrationCalculation(b, settings_, prompt, records), RunOutcome::Completed);
    const double hours = 8760.0 * b.Scenario.YearsSimulated;
    const std::vector<double> sources = testing::SwitchesOf(b, hours);
    switches.insert(switches.end(), sources.begin(), sources.end());
    std::sort(switches.begin(), switches.end());
    testing::Reference ref(b, 0);
    std::vector<double> y(static_cast<std::size_t>(ref.layout().Size()), 0.0);
    std::vector<double> times(records.times.begin(), records.times.end());
    const auto at = testing::ReferenceAt(ref, switches, times, y);
    double peak = 1e-12;
    for (const auto& v : at) peak = std::max(peak, std::fabs(v[0]));
    Worst worst;
    for (std::size_t i = 0; i < at.size(); ++i)
      worst.record = std::max(worst.record, std::fabs(records.conc[i] - at[i][0]) / peak);
    worst.emitted = std::fabs(b.Scenario.TotalEmitted[0] - due) / due;
    return worst;
  }

  fs::path folder_;
  RunSettings settings_;
};

// A 10 mg/h source typed on and off at every offset from 3e-7 to 5e-6 h either side of a
// step's end: it emits what its typed times give, and the air follows.
TEST_F(SwitchTimingTest, ASwitchNextToAStepsEndTakesEffectWhereItWasTyped) {
  const double offsets[] = {3e-7, 5e-7, 7e-7, 8e-7, 1e-6, 1.2e-6, 1.5e-6, 2e-6, 5e-6};
  for (const float step : {0.05F, 0.1F, 1.0F}) {
    // Ends of steps at whole hours, and below 1 h where seven digits show the smallest offsets
    // (1 h steps have no end there).
    std::vector<std::pair<double, double>> ends{{1, 3}};
    if (step < 1) ends.emplace_back(4 * step, 12 * step);
    for (const auto& [on_end, off_end] : ends) {
      for (const double offset : offsets) {
        for (const double side : {-1.0, 1.0}) {
          BuildingRecord b = AiredRoom(5, step);
          const auto on = static_cast<float>(on_end + side * offset);
          const auto off = static_cast<float>(off_end + side * offset);
          AddSource(b, 6, 10, on, off);
          const double due = 10 * (testing::Typed(off) - testing::Typed(on));
          char what[96];
          std::snprintf(what, sizeof what, "step %g, on %.8g, off %.8g", double{step}, double{on},
                        double{off});
          SCOPED_TRACE(what);
          const Worst w = Check(b, {}, due);
          EXPECT_LT(w.record, 1e-4);
          EXPECT_LT(w.emitted, 1e-4);
        }
      }
    }
  }
}

TEST_F(SwitchTimingTest, AnHourlySourceEndingAMillionthBeforeTheHourEmitsItsHours) {
  BuildingRecord b = AiredRoom(10, 0.1F);
  AddSource(b, 6, 10, 0.2F, 0.999999F, "H");
  const Worst w = Check(b, {}, 10 * 10 * (testing::Typed(0.999999F) - 0.2));
  EXPECT_LT(w.record, 1e-4);
  EXPECT_LT(w.emitted, 1e-4);
}

TEST_F(SwitchTimingTest, AnOutdoorHistoryStepsBackAMillionthAfterTheHour) {
  BuildingRecord b = AiredRoom(4, 0.1F);
  ScenarioRecord& s = b.Scenario;
  s.ConstantOutdoorConc = "N";
  s.NumOutdoorConcPoints = 3;
  s.OutdoorConcTime[2] = 1.000001F;
  s.OutdoorConcTime[3] = 2.000001F;
  s.OutdoorConc[2][0] = 1;
  testing::ScriptedPrompt prompt;
  Records records;
  ASSERT_EQ(RunConcentrationCalculation(b, settings_, prompt, records), RunOutcome::Completed);
  // The air follows e^(-10 t) from the history's step back.
  const double back = testing::Typed(2.000001F);
  const double up = testing::Typed(1.000001F);
  for (std::size_t i = 0; i < records.times.size(); ++i) {
    const double t = records.times[i];
    double want = 0;
    if (t > up) want = 1 - std::exp(-10 * (std::min(t, back) - up));
    if (t > back) want *= std::exp(-10 * (t - back));
    EXPECT_NEAR(records.conc[i], want, 1e-4) << "at " << t;
  }
  EXPECT_LT(records.conc.back(), 1e-6);
}

// An R/T source of Alpha 31.043 (P1 0: a constant rate from its first age, 1.2 h after it
// comes on) at step lengths from 0.005 to 0.2 h.
TEST_F(SwitchTimingTest, AnRTSourceStartsAtItsFirstAgeAtEveryStepLength) {
  for (const float step : {0.005F, 0.01F, 0.012F, 0.016F, 0.0175F, 0.02F, 0.024F, 0.025F, 0.03F,
                           0.035F, 0.05F, 0.1F, 0.2F}) {
    for (const float on : {0.0F, 0.3F}) {
      BuildingRecord b = AiredRoom(3, step);
      AddSource(b, 4, 31.043F, on, 100);
      char what[64];
      std::snprintf(what, sizeof what, "step %g, on at %g", double{step}, double{on});
      SCOPED_TRACE(what);
      const double due = 31.043 * (3 - testing::Typed(on) - testing::kRTStart);
      const Worst w = Check(b, {}, due);
      EXPECT_LT(w.record, 1e-4);
      EXPECT_LT(w.emitted, 1e-4);
    }
  }
}

}  // namespace
}  // namespace quarn
