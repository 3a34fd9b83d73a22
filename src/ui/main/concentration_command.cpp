/*
 * Starts a concentration calculation on the program's building, with run settings taken from the
 * program state, and returns the run's outcome.
 */
#include "ui/main/concentration_command.h"

#include "model/run/concentration_run.h"

namespace quarn {

RunOutcome RunConcentration(ProgramState& state, Prompt& prompt, RunObserver& observer) {
  return RunConcentrationCalculation(state.Building, RunSettingsFrom(state), prompt, observer);
}

}  // namespace quarn
