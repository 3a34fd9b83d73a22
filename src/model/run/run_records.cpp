/*
 * Gathers a run's records: Breathe adds each step's room integrals, Write copies the step's
 * concentrations and those integrals into the results buffer, reports the record to the observer,
 * lets the clock grow, halve or set its next output time, and writes a full buffer to the work
 * file. Finish writes what is left and stores the record count and last time in the scenario. Open
 * must succeed before Write or Finish, since both use the work file it creates.
 */
#include "model/run/run_records.h"

#include <cmath>
#include <optional>
#include <span>

#include "text/paths.h"
#include "text/work_folder.h"

namespace quarn {
namespace {

// A run whose records have been steady for this many may take longer steps.
constexpr int kGrowthCheckEvery = 200;

}  // namespace

RunRecords::RunRecords(const Format& format)
    : format_(format),
      buffer_(std::make_unique<ResultsBuffer>((format.rooms + 1) * format.pollutants)) {}

bool RunRecords::Open(BuildingRecord& building, const std::string& temp_folder, Prompt& prompt) {
  std::string reason;
  const std::optional<std::string> folder = WorkFolderOf(temp_folder, &reason);
  if (!folder) {
    prompt.Message(WorkFolderRefusal(reason), "ERROR", MessageIcon::None);
    return false;
  }
  // The work file is named from the master file; building.ConcWorkFile is set only once it was
  // created.
  const std::string path = JoinPath(*folder, SafeFileName(building.MasterFile) + "SEN.TMP");
  file_ = std::make_unique<WorkFileWriter>();
  if (!file_->Create(path, &reason)) {
    prompt.Message(file_->Failure(), "ERROR", MessageIcon::None);
    file_.reset();
    return false;
  }
  building.ConcWorkFile = path;
  return true;
}

void RunRecords::Breathe(const RoomArrays& arrays, const PerPollutant<float>& outdoor, float dt) {
  // Room 0 is the outdoors, with no step integral of its own, so its exposure is its concentration
  // times the step's length.
  for (int p = 0; p < format_.pollutants; ++p) breathed_[0][p] += outdoor[p] * dt;
  for (int r = 1; r <= format_.rooms; ++r)
    for (int p = 0; p < format_.pollutants; ++p) breathed_[r][p] += arrays.step_integral[r][p];
}

void RunRecords::Write(const Record& at, RunObserver& observer, RunClock& clock) {
  const int np = format_.pollutants;
  const ScenarioRecord& s = at.building.Scenario;
  ++count_;
  last_time_ = at.time;
  // The index is taken before Add, so Integrals(index) belongs to the record being added.
  const int index = buffer_->Count();
  std::span<float> record = buffer_->Add(at.time);
  const std::span<float> integrals = buffer_->Integrals(index);
  std::size_t i = 0;
  for (int r = 0; r <= format_.rooms; ++r) {
    for (int p = 0; p < np; ++p, ++i) {
      record[i] = at.arrays.new_conc[r][p];
      integrals[i] = breathed_[r][p];
    }
    // Clearing after the copy makes each record's integrals cover only the steps since the
    // previous record.
    breathed_[r].fill(0);
  }

  RunRecordInfo info;
  info.time = at.time;
  info.concentrations = record;
  if (np > 0) {
    // The run keeps sink, leaving and airborne totals as concentration × m³; the window shows
    // them in the unit of what was emitted.
    const PerPollutant<float>& per_conc = format_.mass_per_conc;
    info.total_emitted = s.TotalEmitted[0];
    info.sink_mass = s.SinkMass[0] * per_conc[0];
    info.leaving = s.LeavingMass[0] * per_conc[0];
    info.airborne_mass = s.AirborneMass[np - 1] * per_conc[np - 1];
    if (at.building.TotalRoomVolume > 0) {
      info.has_average = true;
      info.average_concentration = s.AirborneMass[np - 1] / at.building.TotalRoomVolume;
    }
  }
  info.hvac_fraction = at.hvac_fraction;
  info.vent_rate = at.vent_rate;
  observer.RecordWritten(info);

  // A run that has been steady for a while may take longer steps.
  if (index > 0 && index % kGrowthCheckEvery == 0 && Steady()) clock.Grow(format_.step_growth);
  clock.Recorded();
  if (buffer_->Full()) {
    if (!file_->WriteResultsBlock(*buffer_, format_.separator)) write_failed_ = true;
    clock.Halve();
  }
}

bool RunRecords::Steady() const {
  const auto before = buffer_->Record(buffer_->Count() - 2);
  const auto now = buffer_->Record(buffer_->Count() - 1);
  for (std::size_t i = 0; i < now.size(); ++i) {
    const float prev = before[i];
    // A value at or below 1e-5 counts as steady; otherwise, for example, 1.0 to 1.04 is a change
    // of 0.04, under 0.05.
    if (!(prev <= 1e-5F || std::fabs(prev - now[i]) / prev < 0.05F)) return false;
  }
  return true;
}

bool RunRecords::Finish(ScenarioRecord& scenario, bool complete) {
  // The remaining buffer is written and the file finished even if that write fails; the result is
  // false if either failed.
  bool written = file_->WriteResultsBlock(*buffer_, format_.separator);
  written = file_->Finish(complete) && written;
  scenario.NumOutputRecords = count_;
  scenario.LastOutputTime = last_time_;
  return written;
}

}  // namespace quarn
