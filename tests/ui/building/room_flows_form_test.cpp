/*
 * Drives the room-to-room flows window as a user does, through menus, grid clicks, typing and the
 * room up-down arrows, on three rooms linked 1-2 and 2-3. Each room's grid lists Outdoors and the
 * room's neighbours above a Total row, with column 2 holding the flow entering the shown room and
 * column 3 the flow leaving it. The tests check what Transfer writes into the scenario's flow
 * vectors and saved flags, and how refused input holds back Transfer and room changes. They also
 * check when Cancel and the close box ask, and that the HVAC and managed menus edit their own
 * vectors.
 */
#include "ui/building/room_flows_form.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QToolButton>
#include <string>
#include <tuple>
#include <utility>

#include "editor_window_fixture.h"
#include "model/run/flow_setup.h"
#include "model/run/input_checks.h"
#include "platform/clipboard.h"
#include "platform/qt_text.h"
#include "platform/up_down.h"
#include "ui/common/window_menu.h"

namespace quarn {
namespace {

using testing::ChooseMenu;

// Rooms R1, R2, R3 connected 1-2 and 2-3; the room flows opened from the scenario editor.
class RoomFlows : public testing::EditorWindowTest {
 protected:
  RoomFlows() {
    BuildingRecord& b = state->Building;
    b.NumRooms = 3;
    for (int r = 1; r <= 3; ++r) b.RoomList[r].Name = "R" + std::to_string(r);
    for (auto [i, j] : {std::pair{1, 2}, {2, 3}}) b.Neighbors[i][j] = b.Neighbors[j][i] = kTrue;
    OpenEditor();
  }
  // Defaults to the natural flows item; a menu choice that opens no flows window fails the test at
  // once.
  void Open(const char* menu = "NaturalFlows", const char* item = "NaturalRoomtoRoom") {
    ChooseMenu(*editor, {menu, item});
    form = AppWindows().Find<RoomFlowsForm>();
    ASSERT_NE(form, nullptr);
  }
  FlexGrid& Grid() { return form->Grid(); }
  // Row's cells from column 1, and the room on show.
  std::string Cells(int row) {
    // Joins the name, entering and leaving cells with single spaces, so "R2 0 0" reads as R2 with
    // nothing in or out.
    return Grid().TextMatrix(row, 1) + " " + Grid().TextMatrix(row, 2) + " " +
           Grid().TextMatrix(row, 3);
  }
  std::string Room() { return FromQt(form->RoomNumber().text() + " " + form->RoomName().text()); }
  void Step(const char* arrow) {
    auto* button = form->UpDown1().findChild<QToolButton*>(arrow);
    testing::Click(button, button->rect().center());
  }
  // Typed into the cell and left in the edit box.
  void TypeOnly(int row, int col, const char* text) {
    testing::ClickCell(Grid(), row, col);
    testing::Type(text);
  }
  bool IsOpen() {
    testing::ProcessEvents();
    return AppWindows().Find<RoomFlowsForm>() != nullptr;
  }

  RoomFlowsForm* form = nullptr;
};

TEST_F(RoomFlows, AFlowTypedLeavingOneRoomEntersItsNeighbourAndTransfers) {
  Open();
  EXPECT_EQ(FromQt(form->windowTitle()), "Natural Room-to-Room flows");
  EXPECT_EQ(std::tuple(Grid().Cols(), Grid().FixedCols(), Grid().Rows()), std::tuple(4, 2, 4));
  EXPECT_EQ(Cells(1) + "|" + Cells(2) + "|" + Grid().TextMatrix(3, 0), "Outdoors 0 0|R2 0 0|Total");
  EXPECT_EQ(Room(), "1 R1");
  EXPECT_FALSE(editor->isEnabled());

  TypeOnly(2, 3, "7");
  testing::ClickCell(Grid(), 1, 2);
  EXPECT_EQ(Grid().TextMatrix(3, 3), "7.0");
  // The step stores the 8 in place of the 7 and shows room 2, where the same flow appears as
  // entering from R1 in column 2, with the cursor back at row 1, column 2.
  TypeOnly(2, 3, "8");
  Step("up");
  EXPECT_EQ(Room() + " " + Cells(2), "2 R2 R1 8 0");
  EXPECT_EQ(std::make_pair(Grid().Row(), Grid().Col()), std::make_pair(1, 2));
  // Starting from room 2: down to 1, down stays at 1, up to 2, up to 3, and up stays at 3.
  for (const char* arrow : {"down", "down", "up", "up", "up"}) Step(arrow);
  EXPECT_EQ(Room(), "3 R3") << "nothing below room 1 or above the last room";

  state->ScenarioSaved = true;
  ChooseMenu(*form, {"Transfer"});
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(std::pair(Scenario().NaturalRoomFlows[1][2], Scenario().NaturalRoomFlows[2][1]),
            std::pair(8.0f, 0.0f));
  EXPECT_EQ(std::pair(state->RoomFlowsSaved, state->ScenarioSaved), std::pair(true, false));
  EXPECT_TRUE(editor->isEnabled());
}

// A flow below 0 has no meaning: Transfer and a step to another room refuse it, storing
// nothing, until it is mended.
TEST_F(RoomFlows, AFlowBelowZeroIsRefusedWithNothingStored) {
  Open();
  TypeIntoCell(Grid(), 2, 3, "-5");
  ChooseMenu(*form, {"Transfer"});
  EXPECT_TRUE(IsOpen());
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, "Error.  Flows must be numbers of 0 or more.  Reenter data.");
  // With -5 still in the grid the step is refused too, so room 1 stays on show and the scenario is
  // untouched.
  Step("up");
  EXPECT_EQ(Room(), "1 R1");
  EXPECT_EQ(Scenario().NaturalRoomFlows[1][2], 0.0f);
  TypeIntoCell(Grid(), 2, 3, "5");
  ChooseMenu(*form, {"Transfer"});
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(Scenario().NaturalRoomFlows[1][2], 5.0f);
}

TEST_F(RoomFlows, TransferredFlowsBalanceOnlyWhenTheRoomsAgree) {
  // Room 1 takes 100 from outdoors and gives 50 back and 50 to room 2, which lets them out.
  for (const auto& [col, balances] : {std::pair{3, true}, {2, false}}) {
    // Each pass starts from empty flows, since the reopened form reads the scenario the previous
    // pass transferred into.
    Scenario().NaturalRoomFlows = {};
    Open();
    TypeIntoCell(Grid(), 1, 2, "100");
    TypeIntoCell(Grid(), 1, 3, "50");
    // With col 3, room 1 sends 50 to room 2, so room 1 has 100 in and 100 out and room 2 has 50 in
    // and 50 out. With col 2 the 50 comes from room 2 instead, so room 1 has 150 in and 50 out,
    // and room 2 has nothing in.
    TypeIntoCell(Grid(), 2, col, "50");
    Step("up");
    TypeIntoCell(Grid(), 1, 3, "50");
    ChooseMenu(*form, {"File", "FileTransfer"});
    // The balance is judged on working flows built from the stored scenario, that is on what
    // Transfer wrote.
    WorkingFlows flows;
    StartWorkingFlows(Scenario(), flows);
    EXPECT_EQ(CheckFlowBalance(state->Building, flows, prompt), balances) << col;
  }
}

TEST_F(RoomFlows, TheWarningNamesTheRoomAirLeavesWithoutEntering) {
  Open();
  TypeIntoCell(Grid(), 2, 3, "50");
  prompt.answers = {Answer::No};
  form->RunCommand("Transfer");
  EXPECT_EQ(prompt.Said().substr(0, 87),
            "Warning.  The natural flows do not balance: room 1 (R1), 0 m\xB3/h enter and 50 "
            "m\xB3/h leave");
}

TEST_F(RoomFlows, APasteIsTotalledAndARefusedOneChangesNothing) {
  Open();
  // Two lines pasted at row 2 would fill rows 2 and 3, and row 3 is the Total row; the paste is
  // refused with one message, and the cancel after it closes without a yes/no question.
  SetClipboardText("1\n2");
  testing::ClickCell(Grid(), 2, 2);
  form->RunCommand("EditPaste");
  form->RunCommand("cancel");
  EXPECT_EQ(std::pair(prompt.Count("message"), prompt.Count("yesno")), std::pair(1UL, 0UL));
  Open();
  SetClipboardText("99");
  testing::ClickCell(Grid(), 2, 3);
  form->RunCommand("EditPaste");
  EXPECT_EQ(Grid().TextMatrix(3, 3), "99.0");
}

TEST_F(RoomFlows, CancelAndTheCloseBoxAskOnlyAfterAnEditAndStoreNothing) {
  Open();
  form->RunCommand("cancel");
  EXPECT_FALSE(IsOpen()) << "nothing edited, nothing asked, though nothing was transferred";

  Open();
  TypeIntoCell(Grid(), 1, 2, "5");
  Step("up");
  TypeIntoCell(Grid(), 2, 3, "6");
  // No answers FileCancel's question and keeps the window; Yes answers the second cancel and
  // closes it.
  prompt.answers = {Answer::No, Answer::Yes};
  form->RunCommand("FileCancel");
  ASSERT_TRUE(IsOpen());
  form->RunCommand("cancel");
  EXPECT_FALSE(IsOpen());
  ASSERT_EQ(prompt.shown.size(), 2U);
  EXPECT_EQ(prompt.shown[0].title + ": " + prompt.shown[0].text,
            "Warning: Flow data not saved.  Do you wish to exit without saving the flow data?");
  EXPECT_EQ(Scenario().NaturalFromOutdoors[1] + Scenario().NaturalRoomFlows[2][3], 0.0f);

  state->RoomFlowsSaved = true;  // as after an earlier Transfer
  Open();
  // The 4 stays unstored in the edit box yet still counts as an edit: the close box asks, and Yes
  // closes with nothing stored.
  TypeOnly(1, 3, "4");
  prompt.answers = {Answer::Yes};
  OuterFrame(form)->close();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(prompt.shown.back().text, "All changes will be lost.  Do you wish to continue?");
  EXPECT_EQ(Scenario().NaturalToOutdoors[1], 0.0f);
}

TEST_F(RoomFlows, HVACAndManagedSetsEditTheirOwnVectors) {
  Open("HVAC", "HVACRoomtoroom");
  EXPECT_EQ(state->FlowSet, kHVACFlowSet);
  EXPECT_EQ(FromQt(form->windowTitle()), "HVAC driven Room-to-Room flows");
  form->RunCommand("cancel");

  Scenario().HVACSupply[2] = 9;
  Open("ManagedFlow", "ManRoomtoRoom");
  EXPECT_EQ(std::pair(Grid().Cols(), Grid().FixedCols()), std::pair(4, 2));
  Step("up");
  TypeIntoCell(Grid(), 2, 2, "3");
  // The edit box drops the "x", so "1x5" becomes 15; stepping away and back reloads room 2 to show
  // what was kept.
  TypeIntoCell(Grid(), 2, 3, "1x5");
  Step("up");
  Step("down");
  EXPECT_EQ(Cells(2), "HVAC 3 15") << "the box takes numbers only";
  ChooseMenu(*form, {"Transfer"});
  EXPECT_EQ(std::pair(Scenario().ManagedSupply[2], Scenario().ManagedReturn[2]),
            std::pair(3.0f, 15.0f));
  EXPECT_EQ(Scenario().HVACSupply[2], 9.0f);
}

}  // namespace
}  // namespace quarn
