#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <limits>

#include "bench_app.h"
#include "bench_folder.h"
#include "common/largest_scenario.h"
#include "common/scripted_prompt.h"
#include "model/records/program_state.h"
#include "model/run/concentration_run.h"
#include "ui/results/run_graph.h"
#include "year_run.h"

// A year of one room and one pollutant at 0.1 h, as a user runs it: with the progress window
// shown, and the same run with nothing watching. The window must cost the run little (within
// 1.3 times the bare run). Both are timed in the same sitting, alternately and several times,
// and the quickest of each is kept, so that the load of other work on a shared machine falls
// on both alike.
namespace {

namespace fs = std::filesystem;
using quarn::bench::Stopwatch;

// The quickest of several timings, in processor time (of every thread: the run writes its
// work file on one of its own) and wall time.
struct Times {
  double cpu = std::numeric_limits<double>::infinity();
  double wall = std::numeric_limits<double>::infinity();
};

// Takes a stopwatch's time into the quickest so far.
void Into(Times& best, const Stopwatch& watch) {
  const quarn::bench::Seconds elapsed = watch.Elapsed();
  best.cpu = std::min(best.cpu, elapsed.processor);
  best.wall = std::min(best.wall, elapsed.wall);
}

struct Sitting {
  Times bare;     // the run with nothing watching
  Times run;      // the same run through the progress window
  Times command;  // and with the window made before it and closed after it, as the menu does
};

// Runs `building` once, through the progress window when `window` is set; false when the
// run did not complete.
bool RunOnce(const quarn::BuildingRecord& building, const fs::path& folder, bool window,
             Sitting& best) {
  quarn::ProgramState program;
  program.Building = building;
  program.MaxConcentration = 20;  // what a new building starts with
  quarn::RunSettings settings = quarn::bench::BenchRunSettings(folder);
  settings.max_concentration = program.MaxConcentration;
  quarn::bench::QuietPrompt prompt;
  quarn::RunOutcome outcome = quarn::RunOutcome::Failed;
  if (window) {
    const Stopwatch command;
    {
      quarn::testing::ScriptedPrompt window_prompt;
      quarn::RunGraph graph(program, window_prompt);
      const Stopwatch run;
      outcome = quarn::RunConcentrationCalculation(program.Building, settings, prompt, graph);
      Into(best.run, run);
    }
    Into(best.command, command);
  } else {
    quarn::RunObserver nobody;
    const Stopwatch run;
    outcome = quarn::RunConcentrationCalculation(program.Building, settings, prompt, nobody);
    Into(best.bare, run);
  }
  return outcome == quarn::RunOutcome::Completed;
}

void Report(benchmark::State& state, const char* what, int repeats, const Sitting& s) {
  state.counters["bare_s"] = s.bare.cpu;
  state.counters["window_run_s"] = s.run.cpu;
  state.counters["window_command_s"] = s.command.cpu;
  state.counters["ratio"] = s.command.cpu / s.bare.cpu;
  std::cout << what << ", quickest of " << repeats
            << " (processor time / wall time): without a window " << s.bare.cpu << " s / "
            << s.bare.wall << " s; the run through the progress window " << s.run.cpu << " s / "
            << s.run.wall << " s; with the window made and closed " << s.command.cpu << " s / "
            << s.command.wall << " s; ratio " << s.command.cpu / s.bare.cpu << " / "
            << s.command.wall / s.bare.wall << " (target 1.3)\n";
}

// Runs the building alternately without and with the window, `repeats` times each; false
// when a run did not complete.
bool Compare(const quarn::BuildingRecord& building, const fs::path& folder, int repeats,
             Sitting& best) {
  for (int k = 0; k < repeats; ++k) {
    if (!RunOnce(building, folder, false, best) || !RunOnce(building, folder, true, best)) {
      return false;
    }
    QCoreApplication::processEvents();
  }
  return true;
}

void BM_YearRunWithProgressWindow(benchmark::State& state) {
  quarn::bench::App();
  const quarn::bench::RowFolder folder("progress");
  constexpr int kRepeats = 5;
  const quarn::BuildingRecord building = quarn::bench::OneRoomYear();
  for (auto _ : state) {
    Sitting best;
    if (!Compare(building, folder.Path(), kRepeats, best)) {
      state.SkipWithError("the year's run did not complete");
      break;
    }
    Report(state, "year of one room", kRepeats, best);
  }
}
BENCHMARK(BM_YearRunWithProgressWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

// The largest building's year, long enough for the window to be brought up to date many
// times; and Stop pressed while it goes on, timed from the click to the end of the run.
void BM_LargestYearWithProgressWindow(benchmark::State& state) {
  quarn::bench::App();
  const quarn::bench::RowFolder folder("progress-largest");
  constexpr int kRepeats = 2;
  const quarn::BuildingRecord building = quarn::LargestScenario();
  for (auto _ : state) {
    Sitting best;
    if (!Compare(building, folder.Path(), kRepeats, best)) {
      state.SkipWithError("the year's run did not complete");
      break;
    }
    Report(state, "year of the largest building", kRepeats, best);

    quarn::ProgramState program;
    program.Building = building;
    quarn::bench::QuietPrompt prompt;
    quarn::testing::ScriptedPrompt window_prompt;
    quarn::RunGraph graph(program, window_prompt);
    // A third of the way into a run that takes about a third of a second with its window.
    std::chrono::steady_clock::time_point clicked{};
    QTimer::singleShot(100, &graph, [&] {
      clicked = std::chrono::steady_clock::now();
      graph.Stop();
    });
    const quarn::RunOutcome outcome = quarn::RunConcentrationCalculation(
        program.Building, quarn::bench::BenchRunSettings(folder.Path()), prompt, graph);
    if (clicked == std::chrono::steady_clock::time_point{}) {
      std::cout << "Stop not timed: the run ended before the click\n";
      continue;
    }
    const double latency =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - clicked).count();
    state.counters["stop_latency_s"] = latency;
    std::cout << "Stop " << (outcome == quarn::RunOutcome::Stopped ? "ended" : "did not end")
              << " the run " << latency * 1000 << " ms after the click, with " << graph.Refreshes()
              << " refreshes before it\n";
  }
}
BENCHMARK(BM_LargestYearWithProgressWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
