/*
 * Sizes, fills, reads, checks and defaults a two-column grid of building penetration factors, with
 * one row per pollutant below a heading row. Every function clamps the pollutant count to 0
 * through kMaxPollutants, and all except setup also cap it at the grid's data rows, so a grid
 * sized for fewer pollutants is never overrun. Setup sizes the grid first; the others then address
 * pollutant i in row i + 1.
 */
#include "ui/inputs/penetration_grid.h"

#include <algorithm>

#include "model/records/particle_defaults.h"
#include "platform/flex_grid.h"
#include "text/number_text.h"
#include "ui/grids/grid_cells.h"

namespace quarn {
namespace {

constexpr int kFirstCol = 0;
constexpr int kFactorCol = 1;

// A negative count gives 0 rows, and a count above the slots gives kMaxPollutants.
int Shown(int n) {
  return std::clamp(n, 0, kMaxPollutants);
}

}  // namespace

void SetupPenetrationGrid(FlexGrid& penetrationss, const ScenarioRecord& scenario, int n) {
  penetrationss.SetCols(2);
  penetrationss.SetRows(Shown(n) + 1);
  penetrationss.SetFixedRows(1);
  penetrationss.SetFixedCols(0);
  penetrationss.SetTextMatrix(0, kFirstCol, IsParticleMode(scenario) ? "Diameter" : "Name");
  penetrationss.SetTextMatrix(0, kFactorCol, "Penetration");
}

void LoadPenetrationGrid(FlexGrid& penetrationss, const ScenarioRecord& scenario, int n) {
  const bool particles = IsParticleMode(scenario);
  // With n = 5 and a grid of 4 rows, only pollutants 0 to 2 are written.
  const int shown = std::min(Shown(n), penetrationss.Rows() - 1);
  for (int i = 0; i < shown; ++i) {
    const PollutantRecord& pol = scenario.Pollutants[i];
    if (particles) {
      SetPatternCell(penetrationss, i + 1, kFirstCol, pol.Diameter, "###.###");
    } else {
      penetrationss.SetTextMatrix(i + 1, kFirstCol, pol.Name);
    }
    SetPatternCell(penetrationss, i + 1, kFactorCol, scenario.BuildingPenetration[i], "#.###");
  }
  penetrationss.SetRowCol(1, kFactorCol);
}

void SavePenetrationGrid(const FlexGrid& penetrationss, int n, ScenarioRecord& scenario,
                         PerPollutant<float>& particle_diameters) {
  const int shown = std::min(Shown(n), penetrationss.Rows() - 1);
  for (int i = 0; i < shown; ++i) {
    particle_diameters[i] = CellSingle(penetrationss, i + 1, kFirstCol);
    scenario.BuildingPenetration[i] = CellSingle(penetrationss, i + 1, kFactorCol);
  }
}

bool PenetrationFactorsValid(const FlexGrid& penetrationss, int n, Prompt& prompt) {
  // A factor is the share of the outdoor pollutant that comes in: 0 to 1.
  const int shown = std::min(Shown(n), penetrationss.Rows() - 1);
  // Only the factor column is checked, over data rows 1 through shown.
  return CellsInRange(penetrationss, 1, shown, kFactorCol, kFactorCol, 0, 1,
                      "Error.  Penetration factors must be from 0 to 1.  Reenter data.", prompt);
}

void CalculateDefaultPenetration(FlexGrid& penetrationss, const ScenarioRecord& scenario) {
  // The row count comes from the grid, not from n, and is still capped at the pollutant slots.
  const int rows = std::min(penetrationss.Rows() - 1, kMaxPollutants);
  for (int r = 1; r <= rows; ++r) {
    // The diameters the pollutant window held when this grid was opened.
    const float p =
        std::clamp(PenetrationFromDiameter(scenario.Pollutants[r - 1].Diameter), 0.0f, 1.0f);
    penetrationss.SetTextMatrix(r, kFactorCol, FormatPattern(p, "#.##"));
  }
}

}  // namespace quarn
