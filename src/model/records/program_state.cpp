/*
 * AppState returns a function-local static, created on first call and shared afterwards.
 */
#include "model/records/program_state.h"

namespace quarn {

ProgramState& AppState() {
  static ProgramState state;
  return state;
}

}  // namespace quarn
