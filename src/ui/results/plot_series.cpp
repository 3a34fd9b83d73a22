/*
 * Turns the concentration and exposure work files into line-graph data. For concentration plots,
 * ReadEveryRecord reads each record through ConcWorkFileReader into one value list per room or per
 * pollutant. LoadConcentrationPlot then adds a time-0 point when the first record comes later,
 * raises values to the plot floor and builds one set per line. For exposure plots,
 * ReadExposureLines reads each occupant's file while the extremes are tracked, and
 * FillExposureGraph makes one set per occupant. Every line passes through LinePoints and
 * KeptPoints. The public Plot functions show any PlotFailure as a message and return true when one
 * was shown.
 */
#include "ui/results/plot_series.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <system_error>

#include "model/exposure/exposure_units.h"
#include "model/records/program_state.h"
#include "model/records/prompt.h"
#include "model/records/unit_conversion.h"
#include "model/run/mass_balance.h"
#include "model/run/work_file_reader.h"
#include "platform/hourglass.h"
#include "text/work_folder.h"
#include "ui/results/result_errors.h"

namespace quarn {
namespace {

// The smallest concentration a plot draws: lower values, zeros included, are drawn at it,
// so that a clean room shows as a line along the bottom rather than no line.
constexpr float kPlotFloor = 0.001f;
// A line of up to this many points is drawn point for point; a longer one is thinned for
// speed to its first and last points and the lowest and highest of each of kThinBlocks
// stretches between them, so that no peak, trough or end goes missing from the picture.
constexpr size_t kMaxLinePoints = 4000;
// A thinned line keeps at most 4002 points: the first, the last and up to two per block.
constexpr size_t kThinBlocks = 2000;
// Tick count for both axes of a concentration plot.
constexpr int kTicks = 10;

PlotFailure ConcentrationNotCalculated() {
  return {"Error.  Concentration not calculated.", "Error."};
}

PlotFailure ExposureNotCalculated() {
  return {"Exposure not calculated", "Error"};
}

// A work file that a run wrote and that has since been removed is gone, not uncalculated.
PlotFailure GoneOr(const std::string& path, PlotFailure otherwise) {
  // When WorkFileRefusal has no text, `otherwise` is returned with its own title.
  const std::optional<std::string> gone = WorkFileRefusal(path);
  return gone ? PlotFailure{*gone, "Error"} : otherwise;
}

PlotFailure Numbered(ResultError error) {
  return {ResultErrorText(error), "Error"};
}

PlotFailure Unreadable(const std::string& file_name, const ConcWorkFileReader& reader) {
  return {reader.RefusalMessage(file_name), "Error"};
}

// True means a message was shown, so every Plot function here returns true on failure and false on
// success.
bool Report(Prompt& prompt, const std::optional<PlotFailure>& failure) {
  if (!failure) return false;
  prompt.Message(failure->text, failure->title, MessageIcon::None);
  return true;
}

// Checked before a reader is built with these counts: rooms from 1 to kMaxRooms and pollutants
// from 1 to kMaxPollutants.
bool ValidCounts(const BuildingRecord& building) {
  const int pollutants = building.Scenario.NumPollutants;
  return building.NumRooms >= 1 && building.NumRooms <= kMaxRooms && pollutants >= 1 &&
         pollutants <= kMaxPollutants;
}

// Reads every record, taking `num_sets` values of each with `pick`.
template <class Pick>
std::optional<PlotFailure> ReadEveryRecord(const BuildingRecord& building, char separator,
                                           int num_sets, Pick pick, ConcentrationSeries& series) {
  // The series is reset only once the file has opened. An open failure therefore leaves it as it
  // was, while a bad record leaves the records read before it. Each record adds one time and one
  // value to each of the num_sets lists.
  const std::string& file = building.ConcWorkFile;
  ConcWorkFileReader reader(file, separator, building.NumRooms, building.Scenario.NumPollutants);
  if (!reader.IsOpen()) return GoneOr(file, ConcentrationNotCalculated());
  series = ConcentrationSeries{};
  series.values.assign(static_cast<size_t>(num_sets), {});
  while (true) {
    const ConcWorkFileReader::Status status = reader.Next();
    if (status == ConcWorkFileReader::Status::Error) return Unreadable(file, reader);
    if (status == ConcWorkFileReader::Status::End) break;
    series.times.push_back(reader.Time());
    for (int set = 0; set < num_sets; ++set) {
      series.values[static_cast<size_t>(set)].push_back(pick(reader, set));
    }
  }
  // A file without records is what a run leaves that never got going.
  if (series.times.empty()) return ConcentrationNotCalculated();
  return std::nullopt;
}

// The records of one line that are drawn: all of them, or when there are too many the first,
// the last, and the lowest and highest of each stretch between, in their order.
std::vector<size_t> KeptPoints(std::span<const float> values) {
  // Traced for 4001 values: inner is 3999, block 0 covers only record 1, and block 1 covers
  // records 2 and 3. The low and high are pushed in the order they occur, so the kept indexes
  // rise. minmax_element takes the first lowest and the last highest, so a flat block of several
  // records still keeps two points.
  const size_t n = values.size();
  std::vector<size_t> kept;
  if (n <= kMaxLinePoints) {
    for (size_t i = 0; i < n; ++i) kept.push_back(i);
    return kept;
  }
  kept.push_back(0);
  const size_t inner = n - 2;
  for (size_t block = 0; block < kThinBlocks; ++block) {
    const auto from = static_cast<std::ptrdiff_t>(1 + inner * block / kThinBlocks);
    const auto to = static_cast<std::ptrdiff_t>(1 + inner * (block + 1) / kThinBlocks);
    if (from == to) continue;
    const auto [low, high] = std::minmax_element(values.begin() + from, values.begin() + to);
    const auto first = static_cast<size_t>(std::min(low, high) - values.begin());
    const auto second = static_cast<size_t>(std::max(low, high) - values.begin());
    kept.push_back(first);
    if (second != first) kept.push_back(second);
  }
  kept.push_back(n - 1);
  return kept;
}

// The drawn points of one line. Where the time goes back (a new stretch of an exposure
// file), a missing point at the time before breaks the line, and each stretch is thinned
// on its own.
std::vector<GraphPoint> LinePoints(const std::vector<float>& times,
                                   const std::vector<float>& values) {
  // With times 0, 1, 2, 0, 1, the first stretch is records 0 to 2, then comes a missing point at x
  // = 2, then records 3 and 4; equal times stay in one stretch. `values` must be at least as long
  // as `times`.
  std::vector<GraphPoint> points;
  size_t start = 0;
  while (start < times.size()) {
    size_t end = start + 1;
    while (end < times.size() && times[end] >= times[end - 1]) ++end;
    if (start > 0) {
      GraphPoint gap;
      gap.missing = true;
      gap.x = times[start - 1];
      points.push_back(gap);
    }
    const std::span<const float> stretch(values.data() + start, end - start);
    for (const size_t i : KeptPoints(stretch)) {
      GraphPoint point;
      point.x = times[start + i];
      point.y = stretch[i];
      points.push_back(point);
    }
    start = end;
  }
  return points;
}

// Calls `take(time, value)` for every line of an occupant's exposure file, the value
// being the pollutant's field; reading stops when `take` returns false.
template <class Take>
std::optional<PlotFailure> ReadExposureLines(const std::string& path, char separator, int pollutant,
                                             Take take) {
  // Checks only that the path exists. When the open fails, its denial message is shown if it has
  // one, otherwise the numbered access error. Field pollutant + 1 is read, so pollutant 2 needs at
  // least four fields on every line. A line short of that, or one that cannot be split, ends the
  // reading with a numbered error after the earlier lines were taken.
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec))
    return GoneOr(path, ExposureNotCalculated());
  TextLineSource source(path);
  if (!source.IsOpen() && !source.Denial().message.empty())
    return PlotFailure{source.Denial().message, "Error"};
  if (!source.IsOpen()) return Numbered(ResultError::PathFileAccess);
  std::string line;
  std::vector<float> fields;
  const size_t field = static_cast<size_t>(pollutant) + 1;
  while (source.Next(line)) {
    if (!SplitNumberLine(line, separator, fields)) return Numbered(ResultError::TypeMismatch);
    if (fields.size() <= field) return Numbered(ResultError::IndexOutOfRange);
    if (!take(fields[0], fields[field])) break;
  }
  return std::nullopt;
}

// Each point widens the extremes; their starting values come from ExposureExtremes.
void Include(ExposureExtremes& extremes, float time, float value) {
  extremes.max_time = std::max(extremes.max_time, time);
  extremes.min_time = std::min(extremes.min_time, time);
  extremes.max_value = std::max(extremes.max_value, value);
  extremes.min_value = std::min(extremes.min_value, value);
}

// Zero occupants pass; the pollutant is 0-based and must be below the count.
bool ValidExposureIndexes(const ScenarioRecord& s, int pollutant) {
  return s.NumOccupants >= 0 && s.NumOccupants <= kMaxOccupants && s.NumPollutants >= 1 &&
         s.NumPollutants <= kMaxPollutants && pollutant >= 0 && pollutant < s.NumPollutants;
}

// Every line of each occupant's file, instantaneous or cumulative.
std::optional<PlotFailure> ReadOccupantFiles(const ScenarioRecord& s, char separator, int pollutant,
                                             bool cumulative, ExposureExtremes& extremes,
                                             OccupantSeries& series) {
  // Series slot o is occupant o. Since take always returns true, each file is read whole. The
  // first failing occupant ends the loop, keeping the points and extremes of those before it.
  for (int o = 1; o <= s.NumOccupants; ++o) {
    ExposureSeries& occupant = series[static_cast<size_t>(o)];
    auto take = [&](float time, float value) {
      Include(extremes, time, value);
      occupant.times.push_back(time);
      occupant.values.push_back(value);
      return true;
    };
    const OccupantRecord& record = s.Occupants[static_cast<size_t>(o)];
    const std::string& file = cumulative ? record.CumExposureFile : record.InstExposureFile;
    if (auto failure = ReadExposureLines(file, separator, pollutant, take)) return failure;
  }
  return std::nullopt;
}

// One set per occupant, each line drawn whole (or thinned keeping its extremes).
std::optional<PlotFailure> FillExposureGraph(GraphData& graph, const ScenarioRecord& s,
                                             const OccupantSeries& series,
                                             const ExposureExtremes& extremes, bool styled) {
  // Fails only when every series is empty; an occupant with no points still gets its set and
  // legend. With `styled`, occupant o's points take style o - 1, otherwise all take style 0. The
  // axes come from the extremes, and the y minimum is not set here.
  const bool empty = std::all_of(series.begin(), series.end(),
                                 [](const ExposureSeries& o) { return o.Count() == 0; });
  if (empty)
    return PlotFailure{"Error.  No occupant's exposure file holds a point to plot.", "Error"};
  graph.kind = GraphKind::Line;
  graph.sets.clear();
  graph.Resize(s.NumOccupants, 0);
  graph.x_axis.automatic = true;
  graph.x_axis.maximum = extremes.max_time;
  graph.x_axis.minimum = extremes.min_time;
  graph.y_axis.maximum = extremes.max_value;
  for (int o = 1; o <= s.NumOccupants; ++o) {
    const ExposureSeries& occupant = series[static_cast<size_t>(o)];
    GraphSet& set = graph.Set(o);
    set.points = LinePoints(occupant.times, occupant.values);
    for (GraphPoint& point : set.points) point.style = styled ? o - 1 : 0;
    set.legend = s.Occupants[static_cast<size_t>(o)].Name;
  }
  return std::nullopt;
}

// AllRooms draws one pollutant, `index`, across every room; AllPollutants draws one room, `index`,
// across every pollutant.
enum class ConcentrationPlot { AllRooms, AllPollutants };

constexpr const char* kTimeTitle = "Time (hrs)";

void SetConcentrationTitles(GraphData& graph, const std::string& units) {
  graph.left_title = "Concentration (" + ConcentrationText(units) + ")";
  graph.bottom_title = kTimeTitle;
  graph.title = "Concentration vs time";
}

// What the run held at time 0, before its first record: the rooms' initial concentrations and
// the outdoor one then in force, in the run's unit.
float ConcAtStart(const ScenarioRecord& s, const PerPollutant<float>& outdoor, int room,
                  int pollutant) {
  // Room 0 stands for outdoors and is taken from `outdoor`; other rooms read InitialConc by room,
  // then pollutant.
  const auto p = static_cast<size_t>(pollutant);
  return room == 0 ? outdoor[p] : s.InitialConc[static_cast<size_t>(room)][p];
}

std::optional<PlotFailure> LoadConcentrationPlot(const ProgramState& state, GraphData& graph,
                                                 ConcentrationPlot kind, int index) {
  const BuildingRecord& building = state.Building;
  const ScenarioRecord& s = building.Scenario;
  const bool all_rooms = kind == ConcentrationPlot::AllRooms;
  ConcentrationSeries series;
  auto failure = all_rooms ? ReadPollutantSeries(building, state.DataSeparator, index, series)
                           : ReadRoomSeries(building, state.DataSeparator, index, series);
  if (failure) return failure;

  // Set 1 is room 1 (the series also holds outdoors) or pollutant 0.
  const int first = all_rooms ? 1 : 0;
  // The pollutant series holds NumRooms + 1 lists with outdoors first, so starting at column 1
  // draws only rooms 1 to NumRooms; the room series starts at pollutant 0.
  const int num_sets = all_rooms ? building.NumRooms : s.NumPollutants;
  // Every run starts at time 0, where its first record is one step later.
  const bool from_zero = series.times.front() > 0;
  // times.front() is safe because ReadEveryRecord fails on a file without records. With a first
  // record at 0.1 h, times become 0, 0.1 and so on, StepBookkeeping gives the outdoor values in
  // force at 0, and each set gets its start value first.
  PerPollutant<float> outdoor{};
  if (from_zero) StepBookkeeping(0.0f, s, outdoor);
  std::vector<float> times = series.times;
  if (from_zero) times.insert(times.begin(), 0.0f);

  graph.kind = GraphKind::Line;
  graph.sets.clear();
  graph.x_axis = GraphAxis{true, 0, times.back(), kTicks};
  graph.y_axis = GraphAxis{true, 0, 0, kTicks};
  graph.Resize(num_sets, 0);
  // Read from the state, which PlotConcentration sets just before, so values below it, zeros
  // included, are drawn at it.
  const float floor = state.ConcentrationFloor;
  for (int set = 1; set <= num_sets; ++set) {
    const int column = first + set - 1;
    std::vector<float> values = series.values[static_cast<size_t>(column)];
    if (from_zero) {
      const int room = all_rooms ? column : index;
      const int pollutant = all_rooms ? index : column;
      values.insert(values.begin(), ConcAtStart(s, outdoor, room, pollutant));
    }
    for (float& v : values) v = std::max(v, floor);
    GraphSet& drawn = graph.Set(set);
    drawn.points = LinePoints(times, values);
    // The y maximum starts at 0 and is raised to each set's highest value after flooring.
    graph.y_axis.maximum = std::max(
        graph.y_axis.maximum, static_cast<double>(*std::max_element(values.begin(), values.end())));
    if (all_rooms) {
      const std::string& name = building.RoomList[static_cast<size_t>(set)].Name;
      // A room without a name is labelled by its number, such as "Room 3"; pollutant sets take
      // their name from Pollutants[set - 1].
      drawn.legend = name.empty() ? "Room " + std::to_string(set) : name;
    } else {
      drawn.legend = "Pollutant " + s.Pollutants[static_cast<size_t>(set - 1)].Name;
    }
  }
  SetConcentrationTitles(graph, s.ConcUnits);
  return std::nullopt;
}

bool PlotConcentration(ProgramState& state, Prompt& prompt, GraphData& graph,
                       ConcentrationPlot kind, int index) {
  // Set before the load, which reads it from the state, and left set afterwards. The hourglass
  // ends with the braces, before any message is shown.
  state.ConcentrationFloor = kPlotFloor;
  std::optional<PlotFailure> failure;
  {
    Hourglass hourglass;
    failure = LoadConcentrationPlot(state, graph, kind, index);
  }
  return Report(prompt, failure);
}

std::optional<PlotFailure> LoadCumulativePlot(const ProgramState& state, GraphData& graph,
                                              int pollutant) {
  const ScenarioRecord& s = state.Building.Scenario;
  // Checks the indexes itself and does not consult ExposureCalculated, so an absent file is
  // reported through GoneOr.
  if (!ValidExposureIndexes(s, pollutant)) return Numbered(ResultError::IndexOutOfRange);
  ExposureExtremes extremes;
  OccupantSeries series;
  if (auto failure = ReadOccupantFiles(s, state.DataSeparator, pollutant, true, extremes, series)) {
    return failure;
  }
  // Styled, so each occupant's line gets its own style; the title depends on whether ExposureMode
  // is "I".
  if (auto failure = FillExposureGraph(graph, s, series, extremes, true)) return failure;
  graph.title = s.ExposureMode == "I" ? "Cumulative Inhalation Exposure" : "Cumulative exposure";
  graph.left_title = "Cumulative exposure (" + ExposureUnitsOf(s).cumulative + ")";
  graph.bottom_title = kTimeTitle;
  return std::nullopt;
}

std::optional<PlotFailure> LoadInstantPlot(const ProgramState& state, GraphData& graph,
                                           int pollutant) {
  const ScenarioRecord& s = state.Building.Scenario;
  ExposureExtremes extremes;
  OccupantSeries series;
  // ReadExposurePlotData checks the indexes and then ExposureCalculated before any file is read.
  if (auto failure = ReadExposurePlotData(s, state.ExposureCalculated, state.DataSeparator,
                                          pollutant, extremes, series)) {
    return failure;
  }
  // Unstyled, so every occupant's points share style 0.
  if (auto failure = FillExposureGraph(graph, s, series, extremes, false)) return failure;
  graph.title = s.ExposureMode == "I" ? " Instantaneous Exposure" : "Instantaneous Exposure";
  graph.left_title = "Instantaneous exposure (" + ExposureUnitsOf(s).instantaneous + ")";
  graph.bottom_title = kTimeTitle;
  return std::nullopt;
}

template <class Load>
bool PlotExposure(Prompt& prompt, Load load) {
  std::optional<PlotFailure> failure;
  {
    Hourglass hourglass;
    failure = load();
  }
  return Report(prompt, failure);
}

}  // namespace

// The pollutant is 0-based; the series gets NumRooms + 1 lists, list r being room r and list 0
// outdoors.
std::optional<PlotFailure> ReadPollutantSeries(const BuildingRecord& building, char separator,
                                               int pollutant, ConcentrationSeries& series) {
  if (!ValidCounts(building) || pollutant < 0 || pollutant >= building.Scenario.NumPollutants) {
    return Numbered(ResultError::IndexOutOfRange);
  }
  auto pick = [pollutant](const ConcWorkFileReader& r, int room) {
    return r.Conc(room, pollutant);
  };
  return ReadEveryRecord(building, separator, building.NumRooms + 1, pick, series);
}

std::optional<PlotFailure> ReadRoomSeries(const BuildingRecord& building, char separator, int room,
                                          ConcentrationSeries& series) {
  // Rooms from 0, outdoors, through NumRooms are accepted; the series gets one list per pollutant,
  // counted from 0.
  if (!ValidCounts(building) || room < 0 || room > building.NumRooms) {
    return Numbered(ResultError::IndexOutOfRange);
  }
  auto pick = [room](const ConcWorkFileReader& r, int pollutant) {
    return r.Conc(room, pollutant);
  };
  return ReadEveryRecord(building, separator, building.Scenario.NumPollutants, pick, series);
}

// Checks run in order: the indexes, then whether the exposure was calculated, then the occupants'
// instantaneous files.
std::optional<PlotFailure> ReadExposurePlotData(const ScenarioRecord& s, bool exposure_calculated,
                                                char separator, int pollutant,
                                                ExposureExtremes& extremes,
                                                OccupantSeries& series) {
  if (!ValidExposureIndexes(s, pollutant)) return Numbered(ResultError::IndexOutOfRange);
  if (!exposure_calculated) return ExposureNotCalculated();
  return ReadOccupantFiles(s, separator, pollutant, false, extremes, series);
}

bool PlotConcentrationAllRooms(ProgramState& state, Prompt& prompt, GraphData& graph,
                               int pollutant) {
  return PlotConcentration(state, prompt, graph, ConcentrationPlot::AllRooms, pollutant);
}

bool PlotConcentrationAllPollutants(ProgramState& state, Prompt& prompt, GraphData& graph,
                                    int room) {
  return PlotConcentration(state, prompt, graph, ConcentrationPlot::AllPollutants, room);
}

bool PlotCumulativeExposure(ProgramState& state, Prompt& prompt, GraphData& graph, int pollutant) {
  return PlotExposure(prompt, [&] { return LoadCumulativePlot(state, graph, pollutant); });
}

bool PlotInstantExposure(ProgramState& state, Prompt& prompt, GraphData& graph, int pollutant) {
  return PlotExposure(prompt, [&] { return LoadInstantPlot(state, graph, pollutant); });
}

void EmptyStub() {}

}  // namespace quarn
