/*
 * Exercises the flow grids that lay a building's per-room air flows into a FlexGrid and read
 * edited cells back into its ScenarioRecord. FillOutdoorFlowGrid and ReadOutdoorFlowGrid cover
 * every room's exchange with outdoors in one grid, and FillRoomToRoomFlowGrid shows one room's
 * flows for the natural, managed or HVAC set. Stepping between rooms goes through a RoomFlowSet.
 * LoadRoomFlowSet copies a set out of the scenario, FillRoomFlowGrid and StoreRoomFlowGrid move
 * one room between that copy and the grid, and ReadRoomFlowGrids writes the copy back.
 */
#include "ui/grids/flow_grids.h"

#include <gtest/gtest.h>

#include "common/scripted_prompt.h"
#include "model/records/records.h"
#include "platform/flex_grid.h"
#include "ui/grids/room_grids.h"

namespace quarn {
namespace {

// Sets both directions of the pair, so each room counts as the other's neighbour, as the stepping
// test needs when room 2's grid must list room 1.
void Connect(BuildingRecord& b, int i, int j) {
  b.Neighbors[i][j] = kTrue;
  b.Neighbors[j][i] = kTrue;
}

// Rooms are numbered from 1 and index 0 of the outdoor arrays stays 0, so the outdoor totals are
// 10 + 20 + 30 = 60 entering and 5 + 5 + 5 = 15 leaving; no rooms are connected.
BuildingRecord ThreeRooms() {
  BuildingRecord b;
  b.NumRooms = 3;
  b.RoomList[1].Name = "Hall";
  b.RoomList[2].Name = "Kitchen";
  b.RoomList[3].Name = "Bed";
  ScenarioRecord& s = b.Scenario;
  s.NaturalFromOutdoors = {0, 10, 20, 30};
  s.NaturalToOutdoors = {0, 5, 5, 5};
  return b;
}

// One header row, three room rows and a totals row give 5 rows, and the columns are number, name,
// entering and leaving. The cursor is left on room 1's entering cell.
TEST(OutdoorFlowGrid, TotalsRowReadsTotalTotalsAndTheSums) {
  const BuildingRecord b = ThreeRooms();
  FlexGrid grid;
  FillOutdoorFlowGrid(grid, b);
  ASSERT_EQ(grid.Rows(), 5);
  EXPECT_EQ(grid.Cols(), 4);
  EXPECT_EQ(grid.TextMatrix(0, 2), "Outdoor air entering\nm\xB3/h");
  EXPECT_EQ(grid.TextMatrix(0, 3), "Air leaving to outdoors\nm\xB3/h");
  EXPECT_EQ(grid.TextMatrix(2, 0), "2");
  EXPECT_EQ(grid.TextMatrix(2, 1), "Kitchen");
  EXPECT_EQ(grid.TextMatrix(2, 2), "20");
  EXPECT_EQ(grid.TextMatrix(4, 0), "Total");
  EXPECT_EQ(grid.TextMatrix(4, 1), "Totals");
  EXPECT_EQ(grid.TextMatrix(4, 2), "60");
  EXPECT_EQ(grid.TextMatrix(4, 3), "15");
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.Col(), 2);
}

TEST(FlowGrids, SizesInTwips) {
  // Sizes are kept in whole pixels of 15 twips, so they come back within half a pixel.
  BuildingRecord b = ThreeRooms();
  FlexGrid grid;
  FillOutdoorFlowGrid(grid, b);
  EXPECT_NEAR(grid.ColWidth(0), 1000, 8);
  EXPECT_NEAR(grid.ColWidth(1), 2000, 8);
  EXPECT_NEAR(grid.ColWidth(2), 1300, 8);
  EXPECT_NEAR(grid.ColWidth(3), 1300, 8);
  EXPECT_NEAR(grid.RowHeight(0), 650, 8);
  FlexGrid rooms;
  FillRoomToRoomFlowGrid(1, rooms, b, kNaturalFlowSet);
  EXPECT_EQ(rooms.Cols(), 5);
  EXPECT_EQ(rooms.TextMatrix(0, 2), "Flow entering current room from\nm\xB3/h");
  EXPECT_EQ(rooms.TextMatrix(0, 3), "Flow leaving current room to\nm\xB3/h");
  for (int c = 1; c <= 3; ++c) EXPECT_NEAR(rooms.ColWidth(c), 900, 8) << c;
}

// A shown flow such as 12.3456789 must come back bit-for-bit, hence EXPECT_EQ rather than a
// tolerance. An edited cell is read by its leading number, so 12abc gives 12 and an emptied cell
// gives 0, while untouched cells such as room 3's leaving 5 keep their value.
TEST(OutdoorFlowGrid, ReadBackGivesTheShownFlowsExactlyAndTypedOnesByTheirLeadingNumber) {
  BuildingRecord b = ThreeRooms();
  b.Scenario.NaturalFromOutdoors[1] = 12.3456789f;
  FlexGrid grid;
  FillOutdoorFlowGrid(grid, b);
  grid.SetTextMatrix(2, 3, "12abc");
  grid.SetTextMatrix(3, 2, "");
  PerRoom<float> in{};
  PerRoom<float> out{};
  out[4] = 99;  // rooms the grid does not show are left alone
  ReadOutdoorFlowGrid(grid, b, in, out);
  EXPECT_EQ(in[1], 12.3456789f);
  EXPECT_FLOAT_EQ(out[2], 12.0f);
  EXPECT_FLOAT_EQ(in[3], 0.0f);
  EXPECT_FLOAT_EQ(out[3], 5.0f);
  EXPECT_FLOAT_EQ(out[4], 99.0f);
}

// With no neighbours, the natural grid is header, Outdoors and Total, and the totals equal the
// single outdoor row, 10 in and 5 out. The managed set inserts an HVAC row at row 2, which pushes
// Total to row 3.
TEST(RoomFlowGrid, RoomWithoutNeighboursHasThreeRowsNaturalAndFourOtherwise) {
  const BuildingRecord b = ThreeRooms();
  FlexGrid grid;
  FillRoomToRoomFlowGrid(1, grid, b, kNaturalFlowSet);
  EXPECT_EQ(grid.Rows(), 3);
  EXPECT_EQ(grid.TextMatrix(1, 1), "Outdoors");
  EXPECT_EQ(grid.TextMatrix(2, 0), "Total");
  EXPECT_EQ(grid.TextMatrix(2, 1), "=");
  EXPECT_EQ(grid.TextMatrix(2, 2), "10");
  EXPECT_EQ(grid.TextMatrix(2, 3), "5");
  FillRoomToRoomFlowGrid(1, grid, b, kManagedFlowSet);
  EXPECT_EQ(grid.Rows(), 4);
  EXPECT_EQ(grid.TextMatrix(2, 1), "HVAC");
}

// HVACRoomFlows is indexed [from][to], so [1][2] = 11 is room 2 entering from room 1 and [2][1] =
// 12 is room 2 leaving to it. Room 2's grid stacks the outdoor row, the supply and return row and
// then its neighbours in room order, 1 before 3, above Total at row 5.
TEST(RoomFlowGrid, HVACSetShowsOutdoorAirExhaustSupplyReturnAndNeighbours) {
  BuildingRecord b = ThreeRooms();
  Connect(b, 1, 2);
  Connect(b, 2, 3);
  ScenarioRecord& s = b.Scenario;
  s.HVACOutdoorAir[2] = 7;
  s.HVACExhaust[2] = 3;
  s.HVACSupply[2] = 40;
  s.HVACReturn[2] = 35;
  s.HVACRoomFlows[1][2] = 11;  // into room 2 from room 1
  s.HVACRoomFlows[2][1] = 12;
  s.HVACRoomFlows[3][2] = 13;
  s.HVACRoomFlows[2][3] = 14;
  FlexGrid grid;
  const RoomFlowLabels labels = FillRoomToRoomFlowGrid(2, grid, b, kHVACFlowSet);
  EXPECT_EQ(labels.room_number, "2");
  EXPECT_EQ(labels.caption, "HVAC driven Room-to-Room flows");
  ASSERT_EQ(grid.Rows(), 6);
  EXPECT_EQ(grid.Cols(), 5);
  EXPECT_EQ(grid.TextMatrix(1, 0), "--");
  EXPECT_EQ(grid.TextMatrix(1, 2), "7");
  EXPECT_EQ(grid.TextMatrix(1, 3), "3");
  EXPECT_EQ(grid.TextMatrix(2, 0), "---");
  EXPECT_EQ(grid.TextMatrix(2, 2), "40");
  EXPECT_EQ(grid.TextMatrix(2, 3), "35");
  EXPECT_EQ(grid.TextMatrix(3, 0), "1");
  EXPECT_EQ(grid.TextMatrix(3, 1), "Hall");
  EXPECT_EQ(grid.TextMatrix(3, 2), "11");
  EXPECT_EQ(grid.TextMatrix(3, 3), "12");
  EXPECT_EQ(grid.TextMatrix(4, 0), "3");
  EXPECT_EQ(grid.TextMatrix(4, 2), "13");
  EXPECT_EQ(grid.TextMatrix(4, 3), "14");
  EXPECT_EQ(grid.TextMatrix(5, 2), "71");  // 7 + 40 + 11 + 13
  EXPECT_EQ(grid.TextMatrix(5, 3), "64");  // 3 + 35 + 12 + 14
  // The caption depends on the set alone, so room 1's natural and managed grids each return their
  // own caption.
  EXPECT_EQ(FillRoomToRoomFlowGrid(1, grid, b, kNaturalFlowSet).caption,
            "Natural driven Room-to-Room flows");
  EXPECT_EQ(FillRoomToRoomFlowGrid(1, grid, b, kManagedFlowSet).caption,
            "Managed Room-to-Room flows");
}

// Neighbour rows come from the Neighbors table only. ReadRoomGrid recounts NumNeighbors as 1 even
// though 5 was typed, and a wrong stored count still leaves header, Outdoors, room 2 and Total.
// Row 2 shows NaturalRoomFlows[2][1] = 4 as room 1 entering from room 2.
TEST(RoomFlowGrid, AnEditedNeighbourCountDoesNotChangeTheGrid) {
  BuildingRecord b = ThreeRooms();
  Connect(b, 1, 2);
  b.Scenario.NaturalRoomFlows[2][1] = 4;
  FlexGrid rooms;
  FillRoomGrid(rooms, b);
  rooms.SetTextMatrix(1, 6, " 5");  // typed into the room window
  quarn::testing::ScriptedPrompt prompt;
  ASSERT_TRUE(ReadRoomGrid(rooms, b, prompt));
  EXPECT_EQ(b.RoomList[1].NumNeighbors, 1);
  b.RoomList[1].NumNeighbors = 5;  // even a stored count that disagrees changes nothing
  FlexGrid grid;
  FillRoomToRoomFlowGrid(1, grid, b, kNaturalFlowSet);
  ASSERT_EQ(grid.Rows(), 4);
  EXPECT_EQ(grid.TextMatrix(2, 0), "2");
  EXPECT_EQ(grid.TextMatrix(2, 2), "4");
  EXPECT_EQ(grid.TextMatrix(3, 0), "Total");
  // A self-connection in the table is not a neighbour row.
  b.Neighbors[1][1] = kTrue;
  FillRoomToRoomFlowGrid(1, grid, b, kNaturalFlowSet);
  EXPECT_EQ(grid.Rows(), 4);
}

// Room 1's managed grid is header, Outdoors, HVAC, room 2 and Total, so cell (3, 3) is
// rooms[1][2]. StoreRoomFlowGrid runs before each refill, so the shared work copy carries the edit
// into room 2's view, where the same element shows as entering from room 1.
TEST(RoomFlowGrid, OneMatrixElementSeenFromBothRoomsWhenStepping) {
  BuildingRecord b = ThreeRooms();
  Connect(b, 1, 2);
  RoomFlowSet work = LoadRoomFlowSet(b.Scenario, kManagedFlowSet);
  FlexGrid grid;
  FillRoomFlowGrid(grid, b, work, 1, kManagedFlowSet);
  grid.SetTextMatrix(3, 3, "8.5");  // room 1 leaving to room 2
  grid.SetTextMatrix(2, 2, "30");   // from the HVAC system into room 1
  StoreRoomFlowGrid(grid, b, work, 1, kManagedFlowSet);
  FillRoomFlowGrid(grid, b, work, 2, kManagedFlowSet);
  EXPECT_EQ(grid.TextMatrix(3, 0), "1");
  EXPECT_EQ(grid.TextMatrix(3, 2), "8.5");  // room 2 entering from room 1
  StoreRoomFlowGrid(grid, b, work, 2, kManagedFlowSet);
  FillRoomFlowGrid(grid, b, work, 1, kManagedFlowSet);
  EXPECT_EQ(grid.TextMatrix(2, 2), "30");
  ReadRoomFlowGrids(work, kManagedFlowSet, b);
  EXPECT_FLOAT_EQ(b.Scenario.ManagedRoomFlows[1][2], 8.5f);
  EXPECT_FLOAT_EQ(b.Scenario.ManagedSupply[1], 30.0f);
}

// Only natural fields are written back. The HVAC entries are skipped, so 50 and 45 stay. A room
// pair is copied only where Neighbors connects it, so the 999 for the pair 1 and 2 is dropped
// while 1 to 3 and 3 to 1 are stored. Outdoor entries stop at NumRooms, so index 13 stays 0.
TEST(RoomFlowGrid, NaturalReadBackLeavesHVACAndUnconnectedPairsUntouched) {
  BuildingRecord b = ThreeRooms();
  Connect(b, 1, 3);
  b.Scenario.HVACSupply[1] = 50;
  b.Scenario.HVACReturn[1] = 45;
  b.Scenario.NaturalRoomFlows[1][2] = 6;  // rooms 1 and 2 are not connected
  RoomFlowSet work = LoadRoomFlowSet(b.Scenario, kNaturalFlowSet);
  work.from_hvac[1] = 999;
  work.to_hvac[1] = 999;
  work.rooms[1][2] = 999;
  work.rooms[1][3] = 2;
  work.rooms[3][1] = 1;
  work.from_outdoors[2] = 21;
  work.to_outdoors[13] = 77;  // beyond NumRooms
  ReadRoomFlowGrids(work, kNaturalFlowSet, b);
  EXPECT_FLOAT_EQ(b.Scenario.HVACSupply[1], 50.0f);
  EXPECT_FLOAT_EQ(b.Scenario.HVACReturn[1], 45.0f);
  EXPECT_FLOAT_EQ(b.Scenario.NaturalRoomFlows[1][2], 6.0f);
  EXPECT_FLOAT_EQ(b.Scenario.NaturalRoomFlows[1][3], 2.0f);
  EXPECT_FLOAT_EQ(b.Scenario.NaturalRoomFlows[3][1], 1.0f);
  EXPECT_FLOAT_EQ(b.Scenario.NaturalFromOutdoors[2], 21.0f);
  EXPECT_FLOAT_EQ(b.Scenario.NaturalToOutdoors[13], 0.0f);
}

// An unrecognised set or a room past NumRooms returns an empty caption and leaves the grid's 9
// rows alone. ReadRoomFlowGrids with that set writes none of the three outdoor arrays.
TEST(RoomFlowGrid, UnknownSetOrRoomChangesNothing) {
  BuildingRecord b = ThreeRooms();
  const BuildingRecord before = b;
  FlexGrid grid;
  grid.SetRows(9);
  EXPECT_TRUE(FillRoomToRoomFlowGrid(1, grid, b, 2).caption.empty());
  EXPECT_TRUE(FillRoomToRoomFlowGrid(4, grid, b, kNaturalFlowSet).caption.empty());
  EXPECT_EQ(grid.Rows(), 9);
  RoomFlowSet work;
  work.from_outdoors.fill(1);
  ReadRoomFlowGrids(work, 2, b);
  EXPECT_EQ(b.Scenario.NaturalFromOutdoors, before.Scenario.NaturalFromOutdoors);
  EXPECT_EQ(b.Scenario.ManagedFromOutdoors, before.Scenario.ManagedFromOutdoors);
  EXPECT_EQ(b.Scenario.HVACOutdoorAir, before.Scenario.HVACOutdoorAir);
}

}  // namespace
}  // namespace quarn
