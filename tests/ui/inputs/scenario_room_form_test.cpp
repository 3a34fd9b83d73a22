/*
 * Tests the scenario editor's room window, a grid with one row per room that holds source and sink
 * counts and air-cleaner settings until Transfer stores them in the scenario. The fixture builds a
 * three-room building and opens the scenario editor. Each test opens the room window through the
 * editor's Rooms menu, types into cells by keyboard, runs menu commands, and then reads both the
 * grid and the scenario record. The prompt's queued answers drive each question, and its record of
 * shown prompts lets the tests check how many were asked and with what text.
 */
#include "ui/inputs/scenario_room_form.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLineEdit>
#include <cstdlib>
#include <string>

#include "common/menu_input.h"
#include "platform/qt_text.h"
#include "ui/building/editor_window_fixture.h"
#include "ui/common/window_menu.h"
#include "ui/inputs/room_sink_form.h"
#include "ui/inputs/room_source_form.h"

namespace quarn {
namespace {

using testing::ChooseMenu;

// Three rooms, one source in room 1; the window opened by the scenario editor's Rooms.
class ScenarioRoomWindow : public testing::EditorWindowTest {
 protected:
  ScenarioRoomWindow() {
    state->Building.NumRooms = 3;
    // Room 1's single source is the value the first test expects Transfer to replace with the
    // grid's 0.
    Scenario().NumSources[1] = 1;
    OpenEditor();
  }
  bool Open() {
    ChooseMenu(*editor, {"Rooms"});
    // Find gives nullptr when no room window exists, so callers can ASSERT on the result.
    form = AppWindows().Find<ScenarioRoomForm>();
    return form != nullptr;
  }
  bool IsOpen() {
    // Pending events run first, so a window closed by a command is gone before the lookup.
    testing::ProcessEvents();
    return AppWindows().Find<ScenarioRoomForm>() != nullptr;
  }
  FlexGrid& Grid() { return form->Grid(); }
  // Reached by the keyboard: a click in a count column opens that room's window.
  void TypeAt(int row, int col, const char* text) {
    Grid().setFocus();
    Grid().SetRowCol(row, col);
    testing::Type(text);
    testing::Enter();
  }
  // An empty string when nothing was shown, so tests can compare without indexing an empty list.
  std::string Said() const { return prompt.shown.empty() ? "" : prompt.shown.back().text; }

  ScenarioRoomForm* form = nullptr;
};

TEST_F(ScenarioRoomWindow, OpensLaidOutAndTransfersCountsAndAirCleaners) {
  Scenario().AirCleanerEff[1] = 50;
  ASSERT_TRUE(Open());
  EXPECT_FALSE(editor->isEnabled());
  // One header row plus one row for each of the three rooms.
  ASSERT_EQ(Grid().Rows(), 4);
  const char* headers[] = {"Room Number", "Room ID",         "No. Sources",
                           "No. Sinks",   "Air Cleaner Eff", "AC Flow Room Volumes/h"};
  const int widths[] = {900, 1200, 1200, 1200, 1400, 1300};
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(Grid().TextMatrix(0, c), headers[c]);
    // Each width may differ from its listed value by up to 15.
    EXPECT_LE(std::abs(Grid().ColWidth(c) - widths[c]), 15) << c;
  }
  EXPECT_TRUE(Grid().WordWrap());
  // With word wrap on, the header row must be tall enough for at least two lines of text.
  EXPECT_GE(TwipsToPixels(Grid().RowHeight(0)), 2 * QFontMetrics(Grid().font()).lineSpacing());
  EXPECT_EQ(Grid().Col(), 2);

  // Room 1's efficiency cut to an empty cell; "," is no key of a number, but of a name.
  Grid().SetRowCol(1, 4);
  ChooseMenu(*form, {"Edit", "EditCut"});
  // As the asserts below trace, penetration is 1 minus efficiency/100. The cut cell gives
  // efficiency 0 and penetration 1, 100 gives 0, and "4x0" keeps only its digits as 40, giving
  // 0.6.
  TypeAt(2, 4, "100");
  TypeAt(3, 4, "4x0");
  // Fractional counts become whole: the asserts show 0.5 stored as 0 and 1.5 as 2.
  TypeAt(1, 2, "0.5");
  TypeAt(2, 2, "1.5");
  TypeAt(1, 1, "A,B");
  EXPECT_EQ(Grid().TextMatrix(1, 1), "") << "the room's name is the room window's";
  // Set here so the assert after Transfer shows that Transfer clears it.
  state->ScenarioSaved = true;
  ChooseMenu(*form, {"Transfer"});
  EXPECT_FALSE(IsOpen());
  EXPECT_TRUE(editor->isEnabled());
  EXPECT_EQ(state->ScenarioSaved, false);
  const ScenarioRecord& s = Scenario();
  const float eff[] = {0, 100, 40};
  const float pen[] = {1, 0, 0.6F};
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(s.AirCleanerEff[r], eff[r - 1]) << r;
    EXPECT_FLOAT_EQ(s.AirCleanerPenetration[r], pen[r - 1]) << r;
  }
  EXPECT_EQ(s.NumSources[1], 0);
  EXPECT_EQ(s.NumSources[2], 2);
}

TEST_F(ScenarioRoomWindow, CountCommandsStoreTheGridAndOpenTheSelectedRoomsWindow) {
  state->Building.RoomList[3].Name = "Attic";
  ASSERT_TRUE(Open());
  // A click opens the room's window with a source to add; the count is the window's until
  // its Transfer, and the close box leaves it as it was.
  testing::ClickCell(Grid(), 2, 2);
  auto* sources = AppWindows().Find<RoomSourceForm>();
  ASSERT_NE(sources, nullptr);
  EXPECT_EQ(sources->ShownRoom(), 2);
  // The source window opens offering one source to add, though the room's count is 0.
  EXPECT_EQ(sources->findChild<QLineEdit*>("Numberofsources")->text(), "1");
  EXPECT_FALSE(form->isEnabled());
  // Closing without Transfer leaves both the grid cell and the scenario count at 0.
  OuterFrame(sources)->close();
  testing::ProcessEvents();
  EXPECT_TRUE(form->isEnabled());
  EXPECT_EQ(Grid().TextMatrix(2, 2), "0");
  EXPECT_EQ(Scenario().NumSources[2], 0);
  Grid().SetRowCol(1, 5);
  // The source window follows the cursor's row, whatever its column.
  ChooseMenu(*form, {"RoomSources"});
  sources = AppWindows().Find<RoomSourceForm>();
  ASSERT_NE(sources, nullptr);
  EXPECT_EQ(sources->ShownRoom(), 1);
  EXPECT_EQ(Grid().Col(), 5) << "the count is column 2's; the cursor goes back";
  OuterFrame(sources)->close();
  testing::ProcessEvents();
  Grid().SetRowCol(3, 5);
  ChooseMenu(*form, {"RoomSources"});
  sources = AppWindows().Find<RoomSourceForm>();
  ASSERT_NE(sources, nullptr);
  EXPECT_EQ(sources->ShownRoom(), 3);
  OuterFrame(sources)->close();
  testing::ProcessEvents();
  EXPECT_EQ(Scenario().NumSources[3], 0);

  Grid().SetRowCol(1, 5);
  ChooseMenu(*form, {"Sinks", "SinkRoom"});
  EXPECT_EQ(Said(), "No sinks in room 1.  Give it a number of sinks in \"No. Sinks\" first.");
  EXPECT_EQ(prompt.shown.back().title, "No sinks");
  TypeAt(1, 3, "0.4");
  // The scenario says 1 sink while the grid holds what was typed as 0.4. The command below writes
  // 0 into the scenario and still opens room 1's sink window.
  Scenario().NumSinks[1] = 1;
  Grid().SetRowCol(1, 3);
  ChooseMenu(*form, {"Sinks", "SinkRoom"});
  EXPECT_EQ(Scenario().NumSinks[1], 0);
  ASSERT_NE(AppWindows().Find<RoomSinkForm>(), nullptr);
  EXPECT_EQ(AppWindows().Find<RoomSinkForm>()->ShownRoom(), 1);
  // A click on a room without sinks opens its window with one to give, counted once given.
  testing::ClickCell(Grid(), 3, 3);
  // No sink is counted until the sink window's Transfer, after which the cell shows 1.
  EXPECT_EQ(Scenario().NumSinks[3], 0);
  TypeIntoCell(AppWindows().Find<RoomSinkForm>()->Grid(), 1, 1, "carpet");
  AppWindows().Find<RoomSinkForm>()->RunCommand("Transfer");
  EXPECT_EQ(Scenario().Sinks[3][1].Name + Grid().TextMatrix(3, 3), "carpet1");
  // Only the earlier "No sinks" message was shown in the whole test.
  EXPECT_EQ(prompt.Count("message"), 1U);
}

TEST_F(ScenarioRoomWindow, CountsBeyondTheRoomsSlotsStoreNothingAndOpenNothing) {
  Scenario().NumSinks[1] = 1;  // so that Room sinks comes as far as the read-back
  // Four sources or three sinks in room 1 exceed the room's slots, so in each case Transfer must
  // store nothing.
  for (const auto& [col, typed] : {std::pair{2, "4"}, std::pair{3, "3"}}) {
    ASSERT_TRUE(Open());
    TypeAt(2, 4, "90");
    TypeAt(1, col, typed);
    prompt.shown.clear();
    Grid().SetRowCol(1, 2);
    ChooseMenu(*form, {"Transfer"});
    for (const char* command : {"RoomSources", "SinkRoom", "SinkGeneral"})
      form->RunCommand(command);
    // Four prompts come from Transfer and the three commands, and the last one says no room data
    // were transferred.
    ASSERT_EQ(prompt.shown.size(), 4U) << typed;
    EXPECT_NE(Said().find("No room data were transferred."), std::string::npos) << Said();
    // Room 2's typed 90 never reached the scenario, so nothing in the grid was stored.
    EXPECT_EQ(Scenario().AirCleanerEff[2], 0.0F) << typed;
    // Yes answers cancel's question, closing the window before the next case opens it again.
    prompt.answers = {Answer::Yes};
    form->RunCommand("cancel");
  }
}

TEST_F(ScenarioRoomWindow, FileCancelAsksOnlyUntilTheFirstTransfer) {
  ASSERT_TRUE(Open());
  TypeAt(2, 5, "3");
  ChooseMenu(*form, {"cancel"});
  ASSERT_EQ(prompt.shown.size(), 1u) << "the bar's Cancel asks before dropping typed edits";
  EXPECT_EQ(Said(), "All changes will be lost.  Do you wish to continue?");
  prompt.shown.clear();

  ASSERT_TRUE(Open());
  TypeAt(2, 5, "3");
  // No keeps the window open on the first FileCancel; Yes closes it on the second.
  prompt.answers = {Answer::No, Answer::Yes};
  ChooseMenu(*form, {"File", "FileCancel"});
  EXPECT_TRUE(IsOpen());
  EXPECT_EQ(Said(),
            "Room data have not been transfered.  Do you wish to continue without transferring "
            "room data?");
  EXPECT_EQ(prompt.shown[0].title, "Warning");
  EXPECT_EQ(prompt.shown[0].icon, MessageIcon::Critical);
  ChooseMenu(*form, {"File", "FileCancel"});
  EXPECT_FALSE(IsOpen());
  // The typed flow of 3 was dropped along with the window.
  EXPECT_EQ(Scenario().AirCleanerFlow[2], 0.0F);

  ASSERT_TRUE(Open());
  ChooseMenu(*form, {"Transfer"});
  ASSERT_TRUE(Open());
  // After a Transfer, FileCancel closes without asking, so only the two earlier questions are
  // counted.
  ChooseMenu(*form, {"File", "FileCancel"});
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(prompt.Count("yesno"), 2U);

  // Opening the room-to-room flows counts as giving room data too.
  state->RoomDataTransferred = false;
  editor->RunCommand("ManRoomtoRoom");
  EXPECT_EQ(state->RoomDataTransferred, true);
}

}  // namespace
}  // namespace quarn
