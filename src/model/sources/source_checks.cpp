/*
 * Finds inputs that a run could not compute with and turns them into messages. FindSourceProblems
 * first adds the scenario's unit problems (room -1), then walks each room from the HVAC system (0)
 * up and each source slot, skipping sources that are never on; CheckSource dispatches on the
 * model, and a Collector stamps each problem with the room and slot. CheckSourcesBeforeRun shows
 * each scenario problem alone and each source's run of problems as one message, while
 * SourceMayBeStored and SourceScheduleRefusal check a single source for the source window.
 */
#include "model/sources/source_checks.h"

#include <algorithm>

#include "model/records/records.h"
#include "model/records/unit_conversion.h"
#include "model/sources/emission_models.h"
#include "model/sources/spill_models.h"
#include "text/number_text.h"

namespace quarn {
namespace {

// A source with no cycle of positive length is never on, so its model is never evaluated.
bool CanBeOn(const SourceRecord& source) {
  const int n = CycleCount(source);
  // Cycles run from 1 to CycleCount; one cycle whose off time is after its on time is enough for
  // the source to be on at some point.
  for (int i = 1; i <= n; ++i)
    if (source.TimeOff[i] > source.TimeOn[i]) return true;
  return false;
}

// All problems of one source are added one after another through one Collector, so they stay next
// to each other in the shared vector, which is how CheckSourcesBeforeRun groups them.
class Collector {
 public:
  Collector(std::vector<SourceProblem>& out, int room, int slot)
      : out_(out), room_(room), slot_(slot) {}
  void Add(int pollutant, std::string parameter, std::string reason) {
    out_.push_back({room_, slot_, pollutant, std::move(parameter), std::move(reason)});
  }

 private:
  std::vector<SourceProblem>& out_;
  int room_;
  int slot_;
};

void CheckPaint2(const SourceRecord& s, int np, Collector& add) {
  // Every pollutant from 0 is checked and reported on its own; PollutantText later shows index p
  // as pollutant p+1.
  for (int p = 0; p < np; ++p)
    if (Paint2MVB0(s, p) == 0)
      add.Add(p, "MVB0", "is 0, and the model divides by it once the source has been on");
}

// A petroleum spill evaporates into the air that moves over it: with no air speed it would
// hold its liquid for ever and emit nothing, however much was spilled.
void CheckAirOverSpill(const SourceRecord& s, Collector& add) {
  // Pollutant -1 marks the whole source; a NaN velocity is reported too, as the test is written as
  // not above 0.
  if (ModelOf(s) == EmissionModel::PetroleumSpill && !(s.GasVelocity > 0))
    add.Add(-1, "Gas velocity",
            "is not above 0, so no air moves over the spill and it would never evaporate");
}

void CheckPetroleumSpill(const SourceRecord& s, const ScenarioRecord& sc, int np, Collector& add) {
  CheckAirOverSpill(s, add);
  // Nothing evaporates unless the total (pollutant 0) has mass at the start.
  if (!(ComponentMass(s, 0) > 0)) return;
  // The starting moles come from pollutant 0's molecular weight, so one that is 0, negative or NaN
  // is reported.
  if (!(sc.Pollutants[0].MolWt > 0))
    add.Add(0, "MW",
            "is not above 0, so the spill starts with no moles, and the model divides "
            "by them");
  if (s.Size < 0)
    add.Add(0, "Size", "is negative, and the model takes the square root of the spill area");
  // Components start at pollutant 1 and are reported only when they hold mass and their molecular
  // weight is exactly 0.
  for (int p = 1; p < np; ++p)
    if (ComponentMass(s, p) > 0 && sc.Pollutants[p].MolWt == 0)
      add.Add(p, "MW", "is 0, and the model divides by it");
}

void CheckDiffusivities(const SourceRecord& s, const ScenarioRecord& sc, int np, Collector& add) {
  if (!(s.Size > 0)) return;  // no area: the mass-transfer coefficient is never computed
  for (int p = 0; p < np; ++p)
    if (!(sc.Pollutants[p].Diffusivity > 0))
      add.Add(p, "Diffusivity",
              "is not above 0, and the model divides by it (Schmidt number) or raises a "
              "negative value to a fractional power");
}

void CheckSingleSpill(const SourceRecord& s, const ScenarioRecord& sc, int np, Collector& add) {
  // The area is scaled by the moles of pollutant 0 left over the moles at the start.
  if (MassToMoles(ComponentMass(s, 0), sc.Pollutants[0].MolWt) == 0)
    add.Add(0, "mg spilled / MW",
            "give no moles at the start (mass 0 or molecular weight not above 0), and the model "
            "divides the spill area by them");
  CheckDiffusivities(s, sc, np, add);
}

void CheckExactSpill(const SourceRecord& s, const ScenarioRecord& sc, int np, Collector& add) {
  double moles = 0;
  // Moles are summed over every pollutant, the total 0 included, so one pollutant that gives moles
  // is enough to pass.
  for (int p = 0; p < np; ++p) moles += MassToMoles(ComponentMass(s, p), sc.Pollutants[p].MolWt);
  if (moles == 0)
    add.Add(-1, "mg/g product / MW",
            "give no moles in the spill at the start, and the model divides the spill area by "
            "them");
  // Here every pollutant is checked for a molecular weight of 0, whether or not it has mass.
  for (int p = 0; p < np; ++p)
    if (sc.Pollutants[p].MolWt == 0)
      add.Add(p, "MW", "is 0, and the model divides the remaining mass by it");
  CheckDiffusivities(s, sc, np, add);
}

void CheckEmissionUnits(const SourceRecord& s, const ScenarioRecord& sc, Collector& add) {
  // Emission units 0 and 1 are masses and 2 a count; a scenario unit outside the four known ones
  // skips every check below, the out-of-range one included.
  const bool mass = sc.ConcUnits == kMilligrams || sc.ConcUnits == kMicrograms;
  const bool known = mass || sc.ConcUnits == kPpm || sc.ConcUnits == kNumber;
  if (!known) return;
  if (s.EmissionUnits == 2 && (mass || sc.ConcUnits == kPpm))
    add.Add(-1, "Emission units",
            "are \"Number/h\", which cannot be converted into the scenario's " + sc.ConcUnits);
  else if ((s.EmissionUnits == 0 || s.EmissionUnits == 1) && sc.ConcUnits == kNumber)
    add.Add(-1, "Emission units",
            std::string("are \"") + (s.EmissionUnits == 0 ? "mg/h" : "\xB5g/h") +
                "\", a mass, which cannot be converted into the scenario's particle count");
  else if (s.EmissionUnits < 0 || s.EmissionUnits > 2)
    add.Add(-1, "Emission units", "are not mg/h, \xB5g/h or Number/h");
}

void CheckSource(const SourceRecord& s, const ScenarioRecord& sc, Collector& add) {
  CheckEmissionUnits(s, sc, add);
  const int np = PollutantCount(sc);
  // Models other than the four below have no checks beyond the emission units.
  switch (ModelOf(s)) {
    case EmissionModel::Paint2:
      CheckPaint2(s, np, add);
      break;
    case EmissionModel::PetroleumSpill:
      CheckPetroleumSpill(s, sc, np, add);
      break;
    case EmissionModel::SingleSpill:
      CheckSingleSpill(s, sc, np, add);
      break;
    case EmissionModel::ExactSpill:
      CheckExactSpill(s, sc, np, add);
      break;
    default:
      break;
  }
}

// Concentrations entered in one unit are converted into the scenario's at the start of a
// run; there is no conversion between a gas fraction and a particle count.
void CheckEnteredUnits(const ScenarioRecord& sc, std::vector<SourceProblem>& out) {
  // Only the pair ppm and number, in either direction, is refused here.
  auto check = [&](const std::string& entered, const char* field) {
    if ((entered == kPpm && sc.ConcUnits == kNumber) ||
        (entered == kNumber && sc.ConcUnits == kPpm)) {
      // Room -1 and slot 0 mark a scenario problem, which CheckSourcesBeforeRun shows alone;
      // pollutant -1 reads as all pollutants.
      out.push_back({-1, 0, -1, field,
                     "are \"" + entered + "\", which cannot be converted into the scenario's \"" +
                         sc.ConcUnits + "\""});
    }
  };
  check(sc.InitialConcUnits, "Initial concentration units");
  check(sc.OutdoorConcUnits, "Outdoor concentration units");
}

std::string RoomText(const BuildingRecord& b, int room) {
  if (room == 0) return "HVAC system";
  std::string text = "Room " + FormatSingle(static_cast<float>(room));
  const std::string& name = b.RoomList[room].Name;
  if (!name.empty()) text += " (" + name + ")";
  return text;
}

std::string PollutantText(const ScenarioRecord& sc, int p) {
  if (p < 0) return "all pollutants";
  // Indices are 0-based, so pollutant 0 is shown as pollutant 1, with its name from the scenario.
  return "pollutant " + FormatSingle(static_cast<float>(p + 1)) + " (" + sc.Pollutants[p].Name +
         ")";
}

// One message for the problems of source `s` in `room`, `slot`, ending with what to do.
std::string SourceMessage(const BuildingRecord& b, int room, int slot, const SourceRecord& s,
                          const std::vector<SourceProblem>& problems, const std::string& ending) {
  const ScenarioRecord& sc = b.Scenario;
  std::string text = RoomText(b, room) + ", source " + FormatSingle(static_cast<float>(slot)) +
                     " (" + s.Name + "), model \"" + EmissionModelName(s.Model) + "\":";
  // Each problem adds one line, e.g. "pollutant 2 (name): MW is 0, and the model divides by it."
  for (const SourceProblem& q : problems)
    text += "\n" + PollutantText(sc, q.pollutant) + ": " + q.parameter + " " + q.reason + ".";
  text += "\n\n" + ending;
  return text;
}

}  // namespace

std::vector<SourceProblem> FindSourceProblems(const BuildingRecord& building) {
  const ScenarioRecord& sc = building.Scenario;
  std::vector<SourceProblem> out;
  // Scenario problems are added first, so they lead the list and their messages come before any
  // source's.
  CheckEnteredUnits(sc, out);
  const int rooms = RoomBound(building.NumRooms);
  // Rooms run from 0, the HVAC system, to RoomBound(NumRooms) inclusive, and slots from 1 to the
  // room's SourceSlotCount.
  for (int r = 0; r <= rooms; ++r) {
    const int count = SourceSlotCount(sc, r);
    for (int k = 1; k <= count; ++k) {
      const SourceRecord& s = sc.Sources[r][k];
      if (!CanBeOn(s)) continue;
      Collector add(out, r, k);
      CheckSource(s, sc, add);
    }
  }
  return out;
}

std::string SourceScheduleRefusal(const BuildingRecord& building, int room, int slot,
                                  const SourceRecord& source) {
  const std::string which = RoomText(building, room) + ", source " +
                            FormatSingle(static_cast<float>(slot)) + " (" + source.Name + ")";
  if (source.NumCycles < 1) {
    return "Error.  " + which +
           " has no on/off cycle, so it would never emit.  Give it at least one cycle, or "
           "lower \"# sources in room\".";
  }
  const int n = CycleCount(source);
  // Only the first cycle that does not go off after it comes on is named; e.g. on at 8 h and off
  // at 8 h is refused.
  for (int i = 1; i <= n; ++i) {
    if (source.TimeOff[i] > source.TimeOn[i]) continue;
    return "Error.  " + which + ": cycle " + FormatSingle(static_cast<float>(i)) + " goes off at " +
           FormatSingle(source.TimeOff[i]) + " h, not after it comes on at " +
           FormatSingle(source.TimeOn[i]) + " h.  Correct its times.";
  }
  return "";
}

bool CheckSourcesBeforeRun(const BuildingRecord& building, Prompt& prompt) {
  const std::vector<SourceProblem> problems = FindSourceProblems(building);
  const std::string title = "Cannot start the run";
  size_t i = 0;
  while (i < problems.size()) {
    const SourceProblem& p = problems[i];
    // Scenario problems (room -1) each get a message of their own.
    if (p.room < 0) {
      prompt.Message("The scenario's " + p.parameter + " " + p.reason +
                         ".  Please correct them "
                         "before running.",
                     title, MessageIcon::Critical);
      ++i;
      continue;
    }
    size_t j = i;
    while (j < problems.size() && problems[j].room == p.room && problems[j].slot == p.slot) ++j;
    prompt.Message(
        SourceMessage(building, p.room, p.slot, building.Scenario.Sources[p.room][p.slot],
                      {problems.begin() + i, problems.begin() + j},
                      "Please correct the source before running."),
        title, MessageIcon::Critical);
    i = j;
  }
  // All messages are shown before the answer; the run may start only when nothing at all was
  // found.
  return problems.empty();
}

bool SourceMayBeStored(const BuildingRecord& building, int room, int slot,
                       const SourceRecord& source, Prompt& prompt) {
  std::vector<SourceProblem> problems;
  // The source passed in is checked and named by the room and slot given, not the one the scenario
  // holds there.
  Collector add(problems, room, slot);
  // Only the air over a spill is checked here; the model checks are left to CheckSourcesBeforeRun.
  CheckAirOverSpill(source, add);
  if (problems.empty()) return true;
  prompt.Message("Error.  " + SourceMessage(building, room, slot, source, problems,
                                            "Please correct the source before transferring."),
                 "Error", MessageIcon::Critical);
  return false;
}

}  // namespace quarn
