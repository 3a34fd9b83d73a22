#include "model/run/concentration_run.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "model/exposure/average_exposure.h"
#include "model/records/settings.h"
#include "model/records/unit_conversion.h"
#include "model/run/air_cleaners.h"
#include "model/run/flow_setup.h"
#include "model/run/hvac.h"
#include "model/run/input_checks.h"
#include "model/run/input_schedule.h"
#include "model/run/mass_balance.h"
#include "model/run/room_stepper.h"
#include "model/run/run_clock.h"
#include "model/run/run_records.h"
#include "model/run/work_file.h"
#include "model/run/working_flows.h"
#include "model/sources/source_checks.h"
#include "model/sources/source_state.h"
#include "text/number_read.h"
#include "text/number_text.h"
#include "text/paths.h"
#include "text/work_folder.h"

namespace quarn {
namespace {

constexpr float kLongestStep = 24;  // h

// Error numbers of the run's error message, as the program has always reported them.
constexpr int kErrOverflow = 6;
constexpr int kErrDivisionByZero = 11;

bool FlagIs(const FixedString<1>& flag, char c) {
  return std::toupper(static_cast<unsigned char>(flag[0])) == c;
}

// Sources emit in the scenario's mass unit (mg for a ppm scenario, particles for a particle
// one), which the rooms need as a concentration: ppm through the molecular weight, particles
// per m³ as particles per cm³. The concentration of one mass unit per m³, by pollutant.
PerPollutant<float> ConcPerMass(const ScenarioRecord& s) {
  PerPollutant<float> conc_per_mass{};
  for (int p = 0; p < PollutantCount(s); ++p) {
    float per_mass = 1;
    if (s.ConcUnits == kPpm) {
      per_mass =
          ConvertConcentrationUnits(kMilligrams, kPpm, 1.0F, s.Pollutants[p]).value_or(per_mass);
    } else if (s.ConcUnits == kNumber) {
      per_mass = 1e-6F;
    }
    conc_per_mass[p] = per_mass;
  }
  return conc_per_mass;
}

// The simulated hours, as Singles.
float RunEndTime(const ScenarioRecord& s) {
  return s.YearsSimulated * 24 * 365;
}

class ConcentrationRun {
 public:
  ConcentrationRun(BuildingRecord& building, const RunSettings& settings, Prompt& prompt,
                   RunObserver& observer)
      : building_(building),
        settings_(settings),
        prompt_(prompt),
        observer_(observer),
        num_rooms_(RoomCount(building)),
        num_pollutants_(PollutantCount(building.Scenario)) {}

  RunOutcome Run();

 private:
  // The checks and set-up before the first step; the records' format and the concentration
  // of one mass unit per m³ of each pollutant where they pass.
  struct Prepared {
    RunRecords::Format format;
    PerPollutant<float> conc_per_mass;
  };
  std::optional<Prepared> SetUp();
  void StartStepping(const PerPollutant<float>& conc_per_mass);
  FlowsInForce InForce() { return {building_, num_rooms_, flows_, supply_.SupplyConc()}; }
  StepStatus Step();
  // After a step of dt that ended at the clock's time: the rooms' bookkeeping and the output
  // rule.
  void EndStep(const RunClock::Plan& plan, const StepOutcome& outcome, double next_move);
  RunOutcome Finish(RunOutcome outcome);
  void RunError(int number);

  BuildingRecord& building_;
  const RunSettings& settings_;
  Prompt& prompt_;
  RunObserver& observer_;
  const int num_rooms_;
  const int num_pollutants_;

  // Flows, sources, sinks, HVAC and concentrations as they stand during the run.
  WorkingFlows flows_;
  SourceStates sources_;
  SinkMasses sinks_{};
  HVACSupply supply_;
  RemovalTerms terms_;
  RoomArrays arrays_;
  InputSchedule schedule_;
  std::unique_ptr<RoomStepper> stepper_;
  std::unique_ptr<RunClock> clock_;
  std::optional<RunRecords> records_;
  // What the end of the last step tells the next (after_change, inputs_change).
  StepRequest next_;
  bool first_step_ = true;
  bool finished_ = false;
  bool stop_requested_ = false;
};

std::optional<ConcentrationRun::Prepared> ConcentrationRun::SetUp() {
  ScenarioRecord& scenario = building_.Scenario;
  RunRecords::Format format{num_rooms_, num_pollutants_, settings_.data_separator, {}, 1};
  format.step_growth = settings_.step_adjust_factor;
  if (format.step_growth == 0) {
    format.step_growth = 1;
  } else if (!(format.step_growth >= 1)) {
    // A factor below 1 would shrink the step at every growth check and never finish.
    prompt_.Message("The step growth factor must be at least 1.  The run uses 1.", "Warning",
                    MessageIcon::Exclamation);
    format.step_growth = 1;
  }
  // The editor refuses such a length; a file written elsewhere may still hold one.
  if (RunEndTime(scenario) > kLongestRunHours) {
    prompt_.Message(
        "Error.  Hrs simulated must be at most 16,777,216 (1,915 years), the longest run the "
        "program can step.  Shorten the run in the scenario.",
        "", MessageIcon::None);
    return std::nullopt;
  }
  if (!SetupUnitsForCalculation(building_, prompt_)) return std::nullopt;
  if (!CheckSourcesBeforeRun(building_, prompt_)) return std::nullopt;
  const PerPollutant<float> conc_per_mass = ConcPerMass(scenario);
  for (int p = 0; p < num_pollutants_; ++p)
    format.mass_per_conc[p] = scenario.ConcUnits == kNumber ? 1e6F : 1 / conc_per_mass[p];
  for (int r = 1; r <= num_rooms_; ++r) {
    if (!(building_.RoomList[r].Volume > 0)) {
      RunError(kErrDivisionByZero);
      return std::nullopt;
    }
  }

  sources_ = MakeSourceStates(scenario);
  StartWorkingFlows(scenario, flows_);
  ResetAccumulators(building_, flows_, sources_, sinks_);
  const bool flows_given = ClearResultArrays(arrays_.room_mass, building_);
  if (!flows_given) {
    const float rate =
        FlagIs(scenario.ConstantACH, 'Y') ? scenario.OverallACH : scenario.VentRate[1];
    SetOutdoorFlowsFromACH(building_, num_rooms_, rate, flows_);
  }
  SetupAirCleaners(scenario, flows_, prompt_);
  if (!CheckFlowBalance(building_, flows_, prompt_)) return std::nullopt;
  return Prepared{format, conc_per_mass};
}

void ConcentrationRun::StartStepping(const PerPollutant<float>& conc_per_mass) {
  ScenarioRecord& scenario = building_.Scenario;
  SetInitialConcentrations(arrays_.room_mass, arrays_.new_conc, arrays_.conc, building_,
                           num_rooms_);
  RoomFlowTerms(building_, num_rooms_, 1.0F, flows_, supply_.SupplyConc());
  SetupRoomMassTerms(building_, sources_);

  if (!(scenario.StepSize > 0)) scenario.StepSize = 0.1F;
  // The run ends at the hours its length shows, not at the rounding of years × 8760 as Singles.
  clock_ =
      std::make_unique<RunClock>(scenario.StepSize, kLongestStep, TypedHours(RunEndTime(scenario)));
  LoadRoomFlowArrays(building_, num_rooms_, arrays_, supply_.SupplyConc());
  schedule_.Start(InForce());

  // Outdoors holds the outdoor concentration in force from the start.
  schedule_.OutdoorAt(0, scenario, terms_.current_outdoor_conc);
  for (int p = 0; p < num_pollutants_; ++p)
    arrays_.conc[0][p] = arrays_.new_conc[0][p] = terms_.current_outdoor_conc[p];
  SetRemovalTerms(building_, num_rooms_, flows_, terms_);
  stepper_ = std::make_unique<RoomStepper>(building_, conc_per_mass, settings_.systems_kept,
                                           settings_.replay);
}

StepStatus ConcentrationRun::Step() {
  ScenarioRecord& scenario = building_.Scenario;
  const double start = clock_->Now();
  const double look = LookTime(start);
  if (stop_requested_) finished_ = true;
  // A grown step goes back to the smallest two steps ahead of a change of the flows, so that
  // every change is approached with the step the user typed.
  clock_->CutBackAhead(schedule_.NextHistoryChange(), 2);
  bool flows_change = schedule_.ScheduleFlows(look, InForce()) || first_step_;
  first_step_ = false;
  // An occupant's move ends a step, so that a record holds the air met up to it, but changes
  // nothing in the mass balance: the steps go on as they were.
  const double next_input_change = schedule_.NextInputChange(look);
  const double next_switch = schedule_.NextSwitch(look);
  const double next_change = std::min(next_switch, next_input_change);
  const double next_move = schedule_.NextOccupantMove(look);
  const RunClock::Plan plan = clock_->Next(std::min(next_change, next_move));
  // The grid step as it would be without the sources' switches, and the switches that cut it.
  const bool cut = plan.end < clock_->GridEnd();
  const RunClock::Plan whole = cut ? clock_->Next(std::min(next_input_change, next_move)) : plan;
  // (A switch that a step from the grid step's end reaches takes effect there: only those
  // before it end pieces of the grid step.)
  const double after_switches =
      cut ? schedule_.SwitchesBefore(next_switch, whole.end) : next_switch;
  if (!cut) schedule_.ClearGridSwitches();
  const PerPollutant<float> outdoor_before = terms_.current_outdoor_conc;
  schedule_.OutdoorAt(look, scenario, terms_.current_outdoor_conc);
  // A fraction of 0 switches the whole system off, unless the history scales only its
  // outdoor air: then the return air still circulates and is supplied back to the rooms.
  const bool switched_off = schedule_.HVACFraction() == 0 && scenario.HVACHistoryOutdoorOnly == 0;
  const bool running = schedule_.InManagedPeriod() || (flows_.hvac_in_use && !switched_off);
  flows_change = supply_.Mix(running, scenario, num_rooms_, flows_, terms_.current_outdoor_conc) ||
                 flows_change;
  // (The removal terms follow the flows and the outdoor air alone; most steps change neither.)
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
  if (flows_change ||
      std::memcmp(&outdoor_before, &terms_.current_outdoor_conc, sizeof outdoor_before) != 0)
    SetRemovalTerms(building_, num_rooms_, flows_, terms_);

  StepRequest step = next_;
  step.start = start;
  step.length = plan.Length();
  step.regular = plan.regular;
  step.step_size = scenario.StepSize;
  step.next_change = next_change;
  step.ends_on_grid = plan.end == clock_->GridEnd();
  step.grid_length = clock_->GridStep();
  step.flows_change = flows_change;
  if (plan.end < whole.end && plan.start == whole.start && whole.regular) {
    step.whole_length = whole.Length();
    // (Only switches cut the grid step where the step without them is the grid step.)
    if (!whole.last && whole.end == clock_->GridEnd()) step.switches = schedule_.GridSwitches();
  }
  HVACState& hvac = supply_.State();
  const StepOutcome outcome = stepper_->Advance(
      {building_, flows_, terms_, supply_.Mixing(), hvac, sources_, sinks_, arrays_}, step);
  if (outcome.status != StepStatus::Ok) return outcome.status;
  // A grid step whose pieces were taken as one composed step stands as a whole grid step: the
  // switches within it are behind it.
  const RunClock::Plan& taken = outcome.whole ? whole : plan;
  const double changes_after =
      outcome.whole ? std::min(after_switches, next_input_change) : next_change;
  const double dt = outcome.taken;
  // The HVAC system took from the rooms' air as it was along the step.
  hvac.Accumulate(supply_.Mixing(), num_rooms_, num_pollutants_, arrays_.step_integral,
                  static_cast<float>(dt), arrays_.leaving);
  for (int p = 0; p < num_pollutants_; ++p)
    if (outcome.filled[p]) hvac.Fill(p, scenario.FilterCapacity);
  hvac.supply_conc = supply_.SupplyConc() =
      SupplyConcentration(supply_.Mixing(), num_rooms_, num_pollutants_, arrays_.new_conc);
  // The step ended where it was planned to, or earlier where something within it ended it.
  const bool ended_whole = dt == taken.Length();
  // The next step starts where something may change: where a change of an input is reached
  // (the step ended on it, or it was merged onto the step's end), or where the step itself was
  // cut short.
  next_.after_change =
      (ended_whole && Reached(changes_after, taken.end)) || !ended_whole || !taken.regular;
  next_.inputs_change = ended_whole && Reached(next_input_change, taken.end);
  clock_->Taken(taken, ended_whole ? taken.end : start + dt);
  EndStep(taken, outcome, next_move);
  return StepStatus::Ok;
}

void ConcentrationRun::EndStep(const RunClock::Plan& plan, const StepOutcome& outcome,
                               double next_move) {
  const double start = plan.start;
  const double dt = outcome.taken;
  const bool whole = dt == plan.Length();
  const bool last_step = plan.last && whole;
  // The step's concentrations hold at its end, where the outdoor value may have changed.
  const float end = clock_->Time();
  PerPollutant<float> outdoor{};
  schedule_.OutdoorAt(LookTime(clock_->Now()), building_.Scenario, outdoor);
  for (int p = 0; p < num_pollutants_; ++p) arrays_.new_conc[0][p] = outdoor[p];
  RoomBookkeeping(building_, flows_, static_cast<float>(dt), arrays_);
  records_->Breathe(arrays_, terms_.current_outdoor_conc, static_cast<float>(dt));

  // The output rule, in one place: a record where the step moved some room by more than
  // kRecordChange, where the output interval has passed, at an occupant's move (an
  // occupant's exposure sums what the run integrated between records, in one room each),
  // and at the run's end. A switch of an input asks for no record of its own: what is read
  // back between records comes from the run's own integrals.
  bool interval_passed = clock_->IntervalPassed(start);
  // A composed step's output interval passes where a piece of it would have passed it, so
  // that its records keep the times of the pieces' records at its end.
  if (outcome.whole)
    for (const double piece : schedule_.GridSwitches())
      interval_passed = clock_->IntervalPassed(piece) || interval_passed;
  const bool at_move = whole && Reached(next_move, plan.end);
  if (last_step) finished_ = true;
  if (outcome.moved || interval_passed || at_move || last_step)
    records_->Write({end, building_, arrays_, schedule_.HVACFraction(), schedule_.VentRate()},
                    observer_, *clock_);
  if (start > RunEndTime(building_.Scenario)) finished_ = true;

  // A grown step is cut back to the smallest ahead of anything that changes the inputs, so
  // that no source's on-period and no schedule change is stepped over.
  clock_->CutBackAhead(schedule_.NextChange(LookTime(clock_->Now())), 1);
  clock_->StepDone();
}

void ConcentrationRun::RunError(int number) {
  prompt_.Message(
      "Error. " + FormatDouble(number) + " Check data input. Probable 0 sink area or no run time.",
      "ERROR", MessageIcon::None);
}

RunOutcome ConcentrationRun::Finish(RunOutcome outcome) {
  ScenarioRecord& scenario = building_.Scenario;
  scenario.ExposureCompareTime = clock_->Time();
  const bool written = records_->Finish(scenario, outcome != RunOutcome::Failed);
  for (int r = 1; r <= num_rooms_; ++r) scenario.PeakConc[r] = arrays_.room_peak[r];
  scenario.AirCleanerMass = supply_.State().filter_mass;
  if (!written && outcome != RunOutcome::Failed) {
    // A full disk or a lost share is no fault of the data: the file and the system's reason.
    prompt_.Message(records_->Failure(), "ERROR", MessageIcon::None);
    outcome = RunOutcome::Failed;
  }
  observer_.RunEnded(outcome);
  return outcome;
}

RunOutcome ConcentrationRun::Run() {
  const std::optional<Prepared> prepared = SetUp();
  if (!prepared) return RunOutcome::Failed;
  StartStepping(prepared->conc_per_mass);
  records_.emplace(prepared->format);
  if (!records_->Open(building_, settings_.temp_folder_name, prompt_)) return RunOutcome::Failed;

  const ScenarioRecord& scenario = building_.Scenario;
  const ConcentrationFormats formats =
      GetConcentrationFormats(scenario.ConcUnits).value_or(ConcentrationFormats{});
  RunStartInfo start;
  start.end_time = RunEndTime(scenario);
  start.max_concentration = static_cast<float>(settings_.max_concentration);
  start.num_rooms = num_rooms_;
  start.num_pollutants = num_pollutants_;
  start.mass_format = formats.mass;
  start.conc_format = formats.conc;
  observer_.RunStarted(start);
  if (!(start.end_time > 0) || settings_.max_concentration == 0)
    prompt_.Message(
        "Check scenario input.  You probably have not entered information on how long you "
        "want the simulation to run.",
        "", MessageIcon::None);

  while (!finished_) {
    switch (Step()) {
      case StepStatus::Ok:
        break;
      case StepStatus::NegativeLoss:
        prompt_.Message("Error.  Scenario data not fully specified.", "Warning", MessageIcon::None);
        return Finish(RunOutcome::Failed);
      case StepStatus::NotFinite:
        RunError(kErrOverflow);
        return Finish(RunOutcome::Failed);
    }
    if (records_->WriteFailed()) {
      prompt_.Message(records_->Failure(), "ERROR", MessageIcon::None);
      return Finish(RunOutcome::Failed);
    }
    if (observer_.StepDone(clock_->Time())) stop_requested_ = true;
  }
  return Finish(stop_requested_ ? RunOutcome::Stopped : RunOutcome::Completed);
}

}  // namespace

RunSettings RunSettingsFrom(const ProgramState& state) {
  RunSettings settings;
  settings.step_adjust_factor = state.StepAdjustFactor;
  settings.max_concentration = state.MaxConcentration;
  settings.temp_folder_name = JoinTempFolder({state.TempDrive, state.TempFolderName});
  settings.data_separator = state.DataSeparator;
  return settings;
}

RunOutcome RunConcentrationCalculation(BuildingRecord& building, const RunSettings& settings,
                                       Prompt& prompt, RunObserver& observer) {
  ConcentrationRun run(building, settings, prompt, observer);
  return run.Run();
}

}  // namespace quarn
