// The search for events within a step, on its own, against times worked out by hand.

#include "model/run/event_search.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/steady_scenario.h"
#include "model/run/hvac.h"
#include "model/run/single_step.h"
#include "model/run/state_terms.h"
#include "model/run/step_cache.h"
#include "model/run/step_inputs.h"

namespace quarn {
namespace {

// One room of 10 m³ that loses its air at 2 an hour, with a mass-transfer source (C0 1, k1
// 0.5, M01 100: the layer's equilibrium is 1 while it holds its 100) on from time 0, and an
// HVAC filter of 2 that takes 5 an hour of the outdoor air.
class EventSearchTest : public ::testing::Test {
 protected:
  static BuildingRecord Building() {
    BuildingRecord b;
    b.NumRooms = 1;
    b.RoomList[1].Volume = 10;
    ScenarioRecord& s = b.Scenario;
    s.NumPollutants = 1;
    MakeSteadyInMilligrams(s);
    s.HVACType = kHVACInSupply;
    s.FilterCapacity = 2;
    s.NumSources[1] = 1;
    SourceRecord& src = s.Sources[1][1];
    src.Model = 0;
    src.Size = 1;
    src.UnitFactor = 1;
    src.NumCycles = 1;
    src.TimeOff[1] = 100;
    src.Params[0][0] = 1;
    src.Params[1][0] = 0.5F;
    src.Params[2][0] = 100;
    return b;
  }
  EventSearchTest() {
    terms_.loss_coefficient[1] = 2;
    sources_[1][1].reservoir_mass[0] = 100;
  }

  // The step [t0, t0 + dt] from air at `conc`: the first event within it.
  double Find(double t0, double dt, float conc) {
    arrays_.conc[1][0] = arrays_.room_conc[1][0] = conc;
    step_sources_.Schedule(t0, 0.1F, arrays_.conc, sources_);
    step_.Solve(run_, t0, dt, false);
    return search_.Find(run_, step_.Solution(), {});
  }

  BuildingRecord b_ = Building();
  WorkingFlows flows_;
  RemovalTerms terms_;
  HVACMixing mixing_;
  HVACState hvac_;
  SourceStates sources_{};
  SinkMasses sinks_{};
  RoomArrays arrays_;
  StepState run_{b_, flows_, terms_, mixing_, hvac_, sources_, sinks_, arrays_};
  StateTerms terms_of_{b_, {1}};
  StepSources step_sources_{b_, terms_of_.layout, terms_of_.conc_per_mass};
  StepCache cache_;
  SingleStep step_{terms_of_, step_sources_, cache_};
  EventSearch search_{terms_of_, step_sources_};
};

// Air above the layer's equilibrium keeps it from releasing; flushed, the air falls to the
// equilibrium at ln 4 / 2 h from 4, where the layer begins to release.
TEST_F(EventSearchTest, TheAirPassesALayersEquilibriumWhereItFallsToIt) {
  const double passes = std::log(4.0) / 2;
  const double tau = Find(0.6, 0.2, static_cast<float>(4 * std::exp(-1.2)));
  EXPECT_NEAR(tau, passes - 0.6, 1e-7);
  ASSERT_EQ(search_.Events().size(), 1U);
  EXPECT_EQ(search_.Events()[0].layer, 0);
  EXPECT_TRUE(search_.EarlyTurns().empty());
  // Within a step that ends before, nothing.
  EXPECT_DOUBLE_EQ(Find(0.4, 0.2, static_cast<float>(4 * std::exp(-0.8))), 0.2);
  EXPECT_TRUE(search_.Events().empty());
}

// A pass a hair's breadth after the step's start, where turning the layer at the start
// misplaces next to nothing, is an early turn and no event.
TEST_F(EventSearchTest, APassAtTheStepsVeryStartIsAnEarlyTurn) {
  EXPECT_DOUBLE_EQ(Find(0.5, 0.2, 1.000001F), 0.2);
  EXPECT_TRUE(search_.Events().empty());
  ASSERT_EQ(search_.EarlyTurns().size(), 1U);
  EXPECT_EQ(search_.EarlyTurns()[0], 0);  // layer 0, pollutant 0
}

// The filter holds 1 of its 2 and takes 5 an hour: it fills 0.2 h into the step. (Clean air
// stays below the layer's equilibrium, which it releases towards.)
TEST_F(EventSearchTest, AnHVACFilterFillsWhereItsLoadReachesItsCapacity) {
  hvac_.filter_mass[0] = 1;
  mixing_.caught_outdoor[0] = 5;
  const double tau = Find(1, 0.5, 0);
  EXPECT_NEAR(tau, 0.2, 1e-9);
  ASSERT_EQ(search_.Events().size(), 1U);
  EXPECT_EQ(search_.Events()[0].layer, -1);
}

}  // namespace
}  // namespace quarn
