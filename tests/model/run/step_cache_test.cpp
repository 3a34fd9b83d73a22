// The cache of the systems a run meets and of their step matrices, on its own.

#include "model/run/step_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "common/steady_scenario.h"
#include "model/run/step_system.h"

namespace quarn {
namespace {

// One room of 10 m³ and, where asked, a mass-transfer source in it; two pollutants.
BuildingRecord Room(bool layer) {
  BuildingRecord b;
  b.NumRooms = 1;
  b.RoomList[1].Volume = 10;
  ScenarioRecord& s = b.Scenario;
  s.NumPollutants = 2;
  MakeSteadyInMilligrams(s);
  if (layer) {
    s.NumSources[1] = 1;
    SourceRecord& src = s.Sources[1][1];
    src.Model = 0;
    src.Size = 1;
    src.UnitFactor = 1;
    src.NumCycles = 1;
    src.TimeOff[1] = 100;
    for (int p = 0; p < 2; ++p) {
      src.Params[0][p] = 1;
      src.Params[1][p] = 0.5F;
      src.Params[2][p] = 100;
    }
  }
  return b;
}

// The key of a room flushed at `loss` an hour, with the layers of `on`.
SystemKey Key(float loss, uint64_t on = 0) {
  SystemKey key;
  key.loss[1] = loss;
  for (auto& pollutant : key.layers_on) pollutant[0] = on;
  return key;
}

TEST(StepCache, ASystemIsFoundAgainByItsKeyAndOneMadeRoomForLivesOnWhileHeld) {
  const BuildingRecord b = Room(true);
  const StateLayout layout = MakeStateLayout(b);
  StepCache cache(2);
  const PerPollutant<float> per_mass{1, 1};
  const auto flushed = cache.Find(b, layout, Key(2), 2, per_mass);
  EXPECT_EQ(cache.Find(b, layout, Key(2), 2, per_mass), flushed);
  const auto releasing = cache.Find(b, layout, Key(2, 1), 2, per_mass);
  EXPECT_NE(releasing, flushed);
  // Both pollutants go by the same rates, worked out once.
  EXPECT_EQ(releasing->same_as[1], 0);
  // A zero of the other sign is another key.
  EXPECT_NE(cache.Find(b, layout, Key(-0.0F), 2, per_mass), flushed);
  EXPECT_EQ(cache.Size(), 2U);
  // The system made room for is worked out anew when met again; the one held stays whole.
  const auto again = cache.Find(b, layout, Key(2), 2, per_mass);
  EXPECT_NE(again, flushed);
  EXPECT_EQ(*again->rates[0], *flushed->rates[0]);
  EXPECT_DOUBLE_EQ((*flushed->rates[0])(0, 0), -2);
}

TEST(StepCache, StepRowsHoldTheExactStepAndNamesakesShareThem) {
  const BuildingRecord b = Room(false);
  const StateLayout layout = MakeStateLayout(b);
  StepCache cache;
  const auto system = cache.Find(b, layout, Key(2), 2, {1, 1});
  const StepRows& rows = cache.Rows(*system, layout, 2, 0.1);
  // The room's change over the step and its integral: e^(-0.2) - 1 and (1 - e^(-0.2)) / 2 of
  // its air, and a constant input's (1 - e^(-0.2)) / 2 and (0.1 - (1 - e^(-0.2)) / 2) / 2.
  const int input = layout.InputIndex(0, 1);
  EXPECT_NEAR(CellOf(rows.ends, 0, 0), std::exp(-0.2) - 1, 1e-7);
  EXPECT_NEAR(CellOf(rows.ends, static_cast<std::size_t>(input), 1), (1 - std::exp(-0.2)) / 2,
              1e-7);
  EXPECT_NEAR(CellOf(rows.integrals, 0, 0), (1 - std::exp(-0.2)) / 2, 1e-7);
  EXPECT_NEAR(CellOf(rows.integrals, static_cast<std::size_t>(input), 0),
              (0.1 - (1 - std::exp(-0.2)) / 2) / 2, 1e-7);
  // A length that differs by the rounding of the times it lies between is the same step.
  EXPECT_EQ(&cache.Rows(*system, layout, 2, 0.1 + 1e-12), &rows);
  EXPECT_NE(&cache.Rows(*system, layout, 2, 0.05), &rows);
  // A step cut short goes by kept rows once its length was met before, in any system.
  EXPECT_EQ(cache.CutRows(*system, layout, 2, 0.037), nullptr);
  EXPECT_TRUE(cache.KnowsCut(0.037));
  const auto other = cache.Find(b, layout, Key(3), 2, {1, 1});
  const StepRows* cut = cache.CutRows(*other, layout, 2, 0.037);
  ASSERT_NE(cut, nullptr);
  EXPECT_NEAR(CellOf(cut->ends, 0, 0), std::exp(-3 * 0.037) - 1, 1e-7);
}

TEST(StepCache, SystemsMetOneAfterAnotherAreEachOthersSuccessor) {
  const BuildingRecord b = Room(false);
  const StateLayout layout = MakeStateLayout(b);
  StepCache cache;
  const auto one = cache.Find(b, layout, Key(1), 2, {1, 1});
  const auto two = cache.Find(b, layout, Key(2), 2, {1, 1});
  EXPECT_EQ(cache.SuccessorRows(*one, 0.1), nullptr);  // none worked out yet
  const StepRows& rows = cache.Rows(*two, layout, 2, 0.1);
  EXPECT_EQ(cache.SuccessorRows(*one, 0.1), &rows);
  EXPECT_EQ(cache.Find(b, layout, Key(1), 2, {1, 1}), one);
  EXPECT_EQ(cache.Find(b, layout, Key(2), 2, {1, 1}), two);
}

}  // namespace
}  // namespace quarn
