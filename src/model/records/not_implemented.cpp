/*
 * Shows one critical message saying a menu command has no implementation.
 */
#include "model/records/not_implemented.h"

namespace quarn {

void ShowNotImplemented(Prompt& prompt) {
  prompt.Message("Feature not implemented in version.", "Not implemented", MessageIcon::Critical);
}

}  // namespace quarn
