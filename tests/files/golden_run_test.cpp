// The concentration work files of the sample scenarios, and every 50th record of a week of the
// largest scenario, against the files written when the run was right: the same records at the
// same times, every number within a millionth of its column's peak (what the run's Singles
// guarantee), so that a reordered sum passes and a wrong one does not. The layout of the work
// file is held byte for byte by the work file's own tests. Set QUARN_WRITE_GOLDEN=1 to write
// them afresh after a change that is meant to move the numbers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/largest_scenario.h"
#include "common/scripted_prompt.h"
#include "files/building_file.h"
#include "files/scenario_file.h"
#include "model/run/concentration_run.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

std::string ScenarioSample(const std::string& name) {
  return std::string(QUARN_SOURCE_DIR) + "/samples/Scenario/" + name;
}

std::string GoldenPath(const std::string& name) {
  return std::string(QUARN_SOURCE_DIR) + "/tests/fixtures/golden/" + name;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

using Records = std::vector<std::vector<double>>;

// The records of a work file's text: a time, then every room and pollutant, up to the end line.
Records RecordsOf(const std::string& text) {
  Records records;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line) && line.find("-999") == std::string::npos) {
    std::vector<double> numbers;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, ',')) numbers.push_back(std::strtod(field.c_str(), nullptr));
    records.push_back(numbers);
  }
  return records;
}

std::string TextOf(const Records& records) {
  std::ostringstream out;
  out.precision(9);
  for (const auto& numbers : records) {
    for (std::size_t j = 0; j < numbers.size(); ++j) out << (j > 0 ? " , " : "") << numbers[j];
    out << "\n";
  }
  out << "-999\n";
  return out.str();
}

// The same times exactly, every other number within `share` of its column's peak.
void ExpectSameRecords(const Records& got, const Records& want, const std::string& name) {
  constexpr double kShare = 1e-6;
  ASSERT_EQ(got.size(), want.size()) << name;
  ASSERT_FALSE(want.empty()) << name;
  for (std::size_t j = 0; j < want[0].size(); ++j) {
    double peak = 0;
    for (const auto& r : want) peak = std::max(peak, std::fabs(r.at(j)));
    for (std::size_t i = 0; i < want.size(); ++i) {
      ASSERT_EQ(got[i].size(), want[i].size()) << name << " record " << i;
      const double allowed = j == 0 ? 0.0 : kShare * peak;
      ASSERT_LE(std::fabs(got[i][j] - want[i][j]), allowed)
          << name << " record " << i << " column " << j << ": " << got[i][j] << " against "
          << want[i][j];
    }
  }
}

bool Writing() {
  const char* v = std::getenv("QUARN_WRITE_GOLDEN");
  return v != nullptr && std::string(v) == "1";
}

class LastTotals : public RunObserver {
 public:
  RunRecordInfo last;
  void RecordWritten(const RunRecordInfo& r) override { last = r; }
};

class GoldenRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("quarn-golden-" + std::to_string(::getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    settings_.temp_folder_name = folder_.string();
    settings_.step_adjust_factor = 1;
    settings_.max_concentration = 100;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // years: the length of the run, where it is not the scenario's own.
  std::string RunSample(const std::string& scenario, BuildingRecord& b, float years = 0) {
    std::string bld = std::string(QUARN_SOURCE_DIR) + "/samples/house.BLD";
    EXPECT_TRUE(ReadBuildingFile(b, bld, prompt_));
    EXPECT_EQ(CommitScenarioRead(NewReadScenario(b, ScenarioSample(scenario), prompt_), b),
              ScenarioReadResult::Read);
    b.MasterFile = "Golden";
    if (years > 0) b.Scenario.YearsSimulated = years;
    return Run(b);
  }
  std::string Run(BuildingRecord& b) {
    EXPECT_EQ(RunConcentrationCalculation(b, settings_, prompt_, observer_), RunOutcome::Completed);
    return Bytes(b.ConcWorkFile);
  }
  void ExpectGolden(const std::string& bytes, const std::string& name) {
    if (Writing()) std::ofstream(GoldenPath(name), std::ios::binary) << bytes;
    ExpectSameRecords(RecordsOf(bytes), RecordsOf(Bytes(GoldenPath(name))), name);
  }

  fs::path folder_;
  RunSettings settings_;
  testing::ScriptedPrompt prompt_;
  LastTotals observer_;
};

TEST_F(GoldenRunTest, SampleHouseGasRange) {
  BuildingRecord b;
  ExpectGolden(RunSample("house.SEN", b), "house.SEN.TMP");
}

TEST_F(GoldenRunTest, SampleHouseOverFiftyYearsAccountsForWhatItEmitted) {
  // What was emitted is in the air, the sinks, the filters or has left, to within 0.01 %.
  BuildingRecord b;
  RunSample("house.SEN", b, 50);
  const ScenarioRecord& s = b.Scenario;
  double cleaned = 0;
  for (int r = 1; r <= b.NumRooms; ++r) cleaned += s.AirCleanerCollected[r];
  const double held = static_cast<double>(s.AirborneMass[0]) + s.SinkMass[0] + s.LeavingMass[0] +
                      s.AirCleanerMass[0] + cleaned;
  EXPECT_GT(s.TotalEmitted[0], 1e9F);
  EXPECT_NEAR(held, s.TotalEmitted[0], 1e-4 * s.TotalEmitted[0]);
}

TEST_F(GoldenRunTest, SampleHouseParticles) {
  BuildingRecord b;
  ExpectGolden(RunSample("particles.SEN", b), "particles.SEN.TMP");
  // With clean outdoor air, what left the house is part of what the frying emitted, counted
  // in the same particles.
  b.Scenario.OutdoorConc = {};
  b.Scenario.OutdoorConcInput = {};
  Run(b);
  EXPECT_GT(observer_.last.leaving, 0.1F * observer_.last.total_emitted);
  EXPECT_LT(observer_.last.leaving, observer_.last.total_emitted);
}

TEST_F(GoldenRunTest, LargestScenarioForAWeek) {
  BuildingRecord b = LargestScenario(7.0F / 365);
  const Records all = RecordsOf(Run(b));
  EXPECT_EQ(b.Scenario.NumOutputRecords, 848);
  Records sampled;
  for (std::size_t i = 0; i < all.size(); i += 50) sampled.push_back(all[i]);
  sampled.push_back(all.back());
  const std::string name = "largest_week.txt";
  if (Writing()) std::ofstream(GoldenPath(name), std::ios::binary) << TextOf(sampled);
  ExpectSameRecords(sampled, RecordsOf(Bytes(GoldenPath(name))), name);
}

}  // namespace
}  // namespace quarn
