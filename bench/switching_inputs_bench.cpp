#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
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

// Runs `changed` and the steady year in turn, five times, and reports the processor-time
// ratio of each pair (their median as the figure), the steps and the work files' size.
void SideBySide(benchmark::State& state, const std::string& what,
                const std::function<void(BuildingRecord&)>& change, double time_target,
                double bytes_target) {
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
      const std::optional<Measured> plain = Measure(b, folder.Path() / "steady", state);
      change(b);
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
    std::cout << what << ", a year of the largest building: processor time " << changed.processor
              << " s against " << steady.processor << " s steady; in " << kPairs
              << " side-by-side pairs";
    for (double r : ratios) std::cout << " " << r;
    std::cout << " times (median " << ratio << ", target " << time_target << "); " << changed.steps
              << " steps against " << steady.steps << ", " << changed.records << " records against "
              << steady.records << "; work files " << bytes << " times the steady year's";
    if (bytes_target > 0) std::cout << " (target " << bytes_target << ")";
    std::cout << "\n";
  }
}

// Room 1's constant source on for `on` h of every 2 × `on` h.
std::function<void(BuildingRecord&)> Cycling(float on) {
  return [on](BuildingRecord& b) {
    quarn::SourceRecord& src = b.Scenario.Sources[1][2];
    src.TimeOn[1] = on;
    src.TimeOff[1] = 2 * on;
    src.CycleRepeats = "O";
  };
}

void BM_SourceCyclingEveryTwentiethOfAnHour(benchmark::State& state) {
  SideBySide(state, "a source on and off every 0.05 h", Cycling(0.05F), 2, 1.5);
}
BENCHMARK(BM_SourceCyclingEveryTwentiethOfAnHour)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SourceCyclingEveryHundredthOfAnHour(benchmark::State& state) {
  SideBySide(state, "a source on and off every 0.01 h", Cycling(0.01F), 2, 0);
}
BENCHMARK(BM_SourceCyclingEveryHundredthOfAnHour)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SourceCyclingEveryFortiethOfAnHour(benchmark::State& state) {
  SideBySide(state, "a source on and off every 0.025 h", Cycling(0.025F), 2, 0);
}
BENCHMARK(BM_SourceCyclingEveryFortiethOfAnHour)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SourceCyclingEveryHalfHour(benchmark::State& state) {
  SideBySide(state, "a source on and off every 0.5 h", Cycling(0.5F), 1.2, 0);
}
BENCHMARK(BM_SourceCyclingEveryHalfHour)->Iterations(1)->Unit(benchmark::kMillisecond);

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
  SideBySide(state, "three occupants moving every 0.1 h", occupants, 1.2, 0);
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
  SideBySide(state, "Paint1 sources on", paint, 1.5, 0);
}
BENCHMARK(BM_Paint1SourcesOn)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
