/*
 * Sums mass, moles and C0-weighted moles in one pass, skips massless compounds, and returns the
 * mole-weighted averages or, through the prompt, why none can be given.
 */
#include "model/sources/mixture.h"

namespace quarn {

std::optional<Mixture> MixtureProperties(std::span<const MixtureComponent> components,
                                         Prompt& prompt) {
  double mass = 0;      // Σ m
  double moles = 0;     // Σ m / MW
  double weighted = 0;  // Σ C0 · m / MW
  for (const MixtureComponent& c : components) {
    if (c.mass == 0) continue;
    if (!(c.mol_wt > 0)) {
      prompt.Message("Error.  " + c.name +
                         " has no molecular weight above 0.  The mixture was not calculated.",
                     "Error", MessageIcon::Exclamation);
      return std::nullopt;
    }
    mass += c.mass;
    moles += c.mass / c.mol_wt;
    weighted += c.c0 * c.mass / c.mol_wt;
  }
  if (!(moles > 0)) {
    prompt.Message(
        "Error.  No component has both a mass and a molecular weight above 0.  "
        "The mixture was not calculated.",
        "Error", MessageIcon::Exclamation);
    return std::nullopt;
  }
  // E.g. 10 at MW 100 with C0 50 and 10 at MW 50 with C0 20: 0.3 moles, MW 20/0.3 ≈ 66.7, C0 (5 +
  // 4)/0.3 = 30.
  return Mixture{mass / moles, weighted / moles};
}

}  // namespace quarn
