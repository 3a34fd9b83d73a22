#pragma once

#include "model/records/program_state.h"
#include "model/records/prompt.h"
#include "model/run/run_observer.h"

namespace quarn {

// The one place where the building window starts a concentration run on the program's
// building with its settings.
RunOutcome RunConcentration(ProgramState& state, Prompt& prompt, RunObserver& observer);

}  // namespace quarn
