#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench_folder.h"
#include "common/largest_scenario.h"
#include "model/run/concentration_run.h"
#include "year_run.h"

// A year of the largest building whose inputs switch often, against the same year without
// the switching, run side by side in one process: what an exact run costs for switches it
// has met before should be what a steady run costs.
namespace {

namespace fs = std::filesystem;
using quarn::BuildingRecord;

struct Measured {
  double processor = 0;
  long steps = 0;
  long records = 0;
  std::uintmax_t work_bytes = 0;  // every work file of the run
};

std::uintmax_t FolderBytes(const fs::path& folder) {
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) bytes += entry.file_size();
  return bytes;
}

std::optional<Measured> Measure(BuildingRecord b, const fs::path& folder, benchmark::State& state) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  quarn::bench::CountingObserver observer;
  const std::optional<quarn::bench::Seconds> timed =
      quarn::bench::TimedRun(b, quarn::bench::BenchRunSettings(folder), observer, state);
  if (!timed) return std::nullopt;
  return Measured{timed->processor, observer.steps, b.Scenario.NumOutputRecords,
                  FolderBytes(fs::path(b.ConcWorkFile).parent_path())};
}

using Change = std::function<void(BuildingRecord&)>;

// A row: the year changed by `change` against the largest building's steady year, or against
// that year changed by `base` (named `base_name`) where one is given.
struct Row {
  std::string what;
  Change change;
  double time_target = 0;
  double bytes_target = 0;
  Change base;
  std::string base_name = "steady";
};

// A row against the steady year.
Row AgainstSteady(std::string what, Change change, double time_target, double bytes_target = 0) {
  Row row;
  row.what = std::move(what);
  row.change = std::move(change);
  row.time_target = time_target;
  row.bytes_target = bytes_target;
  return row;
}

// A row against the year changed by `base`.
Row Against(std::string what, Change change, double time_target, Change base,
            std::string base_name) {
  Row row = AgainstSteady(std::move(what), std::move(change), time_target);
  row.base = std::move(base);
  row.base_name = std::move(base_name);
  return row;
}

// Runs the changed year and its base in turn, five times, and reports the processor-time
// ratio of each pair (their median as the figure), the steps and the work files' size.
void SideBySide(benchmark::State& state, const Row& row) {
  const quarn::bench::RowFolder folder("switching");
  for (auto _ : state) {
    // The median of five pairs, as the steady year's own row takes it: on a machine that
    // others share, one pair in a few meets a core taken or a cache emptied by them.
    constexpr int kPairs = 5;
    std::vector<double> ratios;
    Measured steady;
    Measured changed;
    for (int pair = 0; pair < kPairs; ++pair) {
      BuildingRecord b = quarn::LargestScenario();
      if (row.base) row.base(b);
      const std::optional<Measured> plain = Measure(b, folder.Path() / "steady", state);
      row.change(b);
      const std::optional<Measured> switching = Measure(b, folder.Path() / "switching", state);
      if (!plain || !switching) return;
      steady = *plain;
      changed = *switching;
      ratios.push_back(changed.processor / steady.processor);
    }
    std::sort(ratios.begin(), ratios.end());
    const double ratio = ratios[kPairs / 2];
    const double bytes = static_cast<double>(changed.work_bytes) / steady.work_bytes;
    state.counters["over_steady"] = ratio;
    state.counters["work_files_over_steady"] = bytes;
    std::cout << row.what << ", a year of the largest building: processor time "
              << changed.processor << " s against " << steady.processor << " s " << row.base_name
              << "; in " << kPairs << " side-by-side pairs";
    for (double r : ratios) std::cout << " " << r;
    std::cout << " times (median " << ratio << ", target " << row.time_target << "); "
              << changed.steps << " steps against " << steady.steps << ", " << changed.records
              << " records against " << steady.records << "; work files " << bytes << " times the "
              << row.base_name << " year's";
    if (row.bytes_target > 0) std::cout << " (target " << row.bytes_target << ")";
    std::cout << "\n";
  }
}

// Room 1's constant source on for `on` h of every 2 × `on` h.
std::function<void(BuildingRecord&)> Cycling(float on) {
  return [on](BuildingRecord& b) { quarn::bench::CycleRoomOneSource(b, on); };
}

void BM_SourceCyclingEveryTwentiethOfAnHour(benchmark::State& state) {
  SideBySide(state, AgainstSteady("a source on and off every 0.05 h", Cycling(0.05F), 2, 1.5));
}
BENCHMARK(BM_SourceCyclingEveryTwentiethOfAnHour)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SourceCyclingEveryHundredthOfAnHour(benchmark::State& state) {
  SideBySide(state, AgainstSteady("a source on and off every 0.01 h", Cycling(0.01F), 2, 0));
}
BENCHMARK(BM_SourceCyclingEveryHundredthOfAnHour)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SourceCyclingEveryFortiethOfAnHour(benchmark::State& state) {
  SideBySide(state, AgainstSteady("a source on and off every 0.025 h", Cycling(0.025F), 2, 0));
}
BENCHMARK(BM_SourceCyclingEveryFortiethOfAnHour)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SourceCyclingEveryHalfHour(benchmark::State& state) {
  SideBySide(state, AgainstSteady("a source on and off every 0.5 h", Cycling(0.5F), 2, 0));
}
BENCHMARK(BM_SourceCyclingEveryHalfHour)->Iterations(1)->Unit(benchmark::kMillisecond);

// Switches at a quarter past and a quarter to: inside steps of the grid. After a month the
// mass-transfer layers of every room stand near their equilibrium, and the cycle takes the air
// past it within one step in each cycle, a step worked out alone with a search for the pass.
// The ceiling guards against the search's cost coming back (it propagated each pollutant's
// state once a lane at each point it looked at: over ten minutes for the year).
void BM_SourceCyclingEveryQuarterHourInsideSteps(benchmark::State& state) {
  SideBySide(state, AgainstSteady("a source on and off every 0.25 h, inside steps", Cycling(0.25F),
                                  60, 0));
}
BENCHMARK(BM_SourceCyclingEveryQuarterHourInsideSteps)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// An occupant who moves between two rooms every 0.1 h: a record at every step, which costs
// the run no step of its own.
void RecordEveryStep(BuildingRecord& b) {
  quarn::ScenarioRecord& s = b.Scenario;
  s.ExposureMode = "I";
  s.NumOccupants = 1;
  for (int r = 1; r <= b.NumRooms; ++r) b.RoomList[r].Name = "Room " + std::to_string(r);
  quarn::OccupantRecord& occ = s.Occupants[1];
  occ.Name = "Occupant";
  occ.BreathingRate = 0.5F;
  occ.EfficiencyFactor = 1;
  occ.Weight = 70;
  occ.EndTime = 24 * 365;
  for (int i = 1; i <= 2; ++i) {
    occ.TimeEnter[i] = 0.1F * static_cast<float>(i - 1);
    occ.TimeLeave[i] = 0.1F * static_cast<float>(i);
    occ.Location[i] = b.RoomList[i].Name;
  }
}

// The 0.5 h cycle writes a record at most steps: against a steady year that writes one at
// every step, what is left is what its switches cost the run.
void BM_HalfHourCycleAgainstARecordEveryStep(benchmark::State& state) {
  SideBySide(state, Against("a source on and off every 0.5 h, a record every step", Cycling(0.5F),
                            1.2, RecordEveryStep, "steady with a record every step"));
}
BENCHMARK(BM_HalfHourCycleAgainstARecordEveryStep)->Iterations(1)->Unit(benchmark::kMillisecond);

// Three occupants who move between two rooms every 0.1 h, a pattern of 2.4 h: the moves end
// intervals of their exposure, and cost the run no step of its own.
void BM_OccupantsMovingEveryTenthOfAnHour(benchmark::State& state) {
  const auto occupants = [](BuildingRecord& b) {
    quarn::ScenarioRecord& s = b.Scenario;
    s.ExposureMode = "I";
    s.NumOccupants = 3;
    for (int r = 1; r <= b.NumRooms; ++r) b.RoomList[r].Name = "Room " + std::to_string(r);
    for (int o = 1; o <= 3; ++o) {
      quarn::OccupantRecord& occ = s.Occupants[o];
      occ.Name = "Occupant " + std::to_string(o);
      occ.BreathingRate = 0.5F;
      occ.EfficiencyFactor = 1;
      occ.Weight = 70;
      occ.EndTime = 24 * 365;
      for (int i = 1; i <= quarn::kMaxSchedule; ++i) {
        occ.TimeEnter[i] = 0.1F * static_cast<float>(i - 1);
        occ.TimeLeave[i] = 0.1F * static_cast<float>(i);
        occ.Location[i] = b.RoomList[(i + o) % 2 + 2 * o].Name;
      }
    }
  };
  SideBySide(state, AgainstSteady("three occupants moving every 0.1 h", occupants, 1.2, 0));
}
BENCHMARK(BM_OccupantsMovingEveryTenthOfAnHour)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each room's constant source replaced by a Paint1 source, on all year.
void BM_Paint1SourcesOn(benchmark::State& state) {
  const auto paint = [](BuildingRecord& b) {
    for (int r = 1; r <= b.NumRooms; ++r) {
      quarn::SourceRecord& src = b.Scenario.Sources[r][2];
      src.Model = 2;
      for (int p = 0; p < b.Scenario.NumPollutants; ++p) {
        src.Params[0][p] = 5;
        src.Params[1][p] = 0.01F;
      }
    }
  };
  SideBySide(state, AgainstSteady("Paint1 sources on", paint, 1.5, 0));
}
BENCHMARK(BM_Paint1SourcesOn)->Iterations(1)->Unit(benchmark::kMillisecond);

// Sources of several models room by room: beside each room's constant source and its
// mass-transfer source, an R0k, an R/T or a cubic Polyfit source.
void SeveralModels(BuildingRecord& b) {
  quarn::ScenarioRecord& s = b.Scenario;
  for (int r = 1; r <= b.NumRooms; ++r) {
    quarn::SourceRecord& other = s.Sources[r][1];
    other.Model = static_cast<int16_t>(r % 3 == 0 ? 1 : r % 3 == 1 ? 4 : 6);
    for (int p = 0; p < s.NumPollutants; ++p) {
      if (other.Model == 4) {
        other.Params[0][p] = 3;
        other.Params[1][p] = 0.4F;
      } else if (other.Model == 6) {
        other.Params[0][p] = 2;
        other.Params[1][p] = 1e-4F;
        other.Params[2][p] = -1e-9F;
      }
    }
  }
}

// The constant sources of that building replaced by Paint1 sources of rates that differ room
// by room and pollutant by pollutant.
void BM_Paint1SourcesBesideOtherModels(benchmark::State& state) {
  const auto paint = [](BuildingRecord& b) {
    for (int r = 1; r <= b.NumRooms; ++r) {
      quarn::SourceRecord& src = b.Scenario.Sources[r][2];
      src.Model = 2;
      for (int p = 0; p < b.Scenario.NumPollutants; ++p) {
        src.Params[0][p] = 5.0F + static_cast<float>(p);
        src.Params[1][p] = 0.05F * static_cast<float>(r % 3 + 1);
      }
    }
  };
  SideBySide(state, Against("Paint1 sources on beside other models", paint, 1.5, SeveralModels,
                            "the same with constant sources"));
}
BENCHMARK(BM_Paint1SourcesBesideOtherModels)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
