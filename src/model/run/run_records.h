#pragma once

#include <memory>
#include <string>

#include "model/records/prompt.h"
#include "model/records/records.h"
#include "model/run/mass_balance.h"
#include "model/run/run_clock.h"
#include "model/run/run_observer.h"
#include "model/run/work_file.h"

namespace quarn {

// The records of a concentration run: what each room breathed between them, the buffer of
// records and the work file it is written to, and what the observer is told of each.
class RunRecords {
 public:
  struct Format {
    int rooms = 0;
    int pollutants = 0;
    char separator = ',';
    // The unit of what the sources emit per unit of concentration × m³, by pollutant: what the
    // totals the observer is told are shown in.
    PerPollutant<float> mass_per_conc{};
    // Growth of a steady run's step, which the records are checked for every so often.
    float step_growth = 1;
  };
  explicit RunRecords(const Format& format);

  // Creates the work file <MasterFile>SEN.TMP in this copy's folder within `temp_folder`,
  // and names it in the building; says why where it cannot.
  bool Open(BuildingRecord& building, const std::string& temp_folder, Prompt& prompt);
  // A step of dt ended: what each room, and the outdoor air, held along it.
  void Breathe(const RoomArrays& arrays, const PerPollutant<float>& outdoor, float dt);

  // A record at `time` of the rooms' concentrations, and what the observer shows beside it.
  struct Record {
    float time;
    const BuildingRecord& building;
    const RoomArrays& arrays;
    float hvac_fraction;  // in force
    float vent_rate;
  };
  void Write(const Record& record, RunObserver& observer, RunClock& clock);
  // Whether writing a block of records failed, and the file's reason.
  bool WriteFailed() const { return write_failed_; }
  std::string Failure() const { return file_->Failure(); }
  // The last block and the file's end (its end line when the run is `complete`: it
  // completed or was stopped); the scenario's record count and last record time. False
  // where the file could not be written whole.
  bool Finish(ScenarioRecord& scenario, bool complete);

 private:
  // Whether the last two records lie within 5 % of each other in every room and pollutant.
  bool Steady() const;

  Format format_;
  std::unique_ptr<ResultsBuffer> buffer_;
  std::unique_ptr<WorkFileWriter> file_;
  bool write_failed_ = false;
  int32_t count_ = 0;
  float last_time_ = 0;
  // What each room breathed since the last record, concentration × h (room 0 outdoors).
  RoomPollutant breathed_{};
};

}  // namespace quarn
