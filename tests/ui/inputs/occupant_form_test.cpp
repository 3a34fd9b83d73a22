/*
 * Drives the occupant activity window through the editor fixture. The fixture fills three rooms
 * and two occupant records, and each test opens the window from the editor's Occupancy menu. It
 * then types, spins, picks and pastes into the window's boxes and grid, and checks the prompts,
 * the written .ACT bytes and what Transfer, Cancel, Save or Open leave in the occupant records.
 * The helpers look up children of form by object name, so each needs Open to have returned a
 * window first. Edits stay in the window while the spinner moves between occupants.
 */
#include "ui/inputs/occupant_form.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <string>

#include "platform/clipboard.h"
#include "platform/up_down.h"
#include "text/text_reader.h"
#include "ui/building/editor_window_fixture.h"
#include "ui/common/window_menu.h"
#include "ui/grids/scenario_grid.h"

namespace quarn {
namespace {

using testing::ChooseMenu;

// The warning shown while Bo's first stay has no leave time. The test that sets TimeLeave[1] to 0
// expects it three times, each titled Warning.
const char* const kWarning =
    "You have not fully described the occupancy pattern for occupant Bo Either reenter data or "
    "reduce the number of occupants.";

// Three rooms, two of them named "Kitchen", and two occupants, opened from the editor.
class OccupantWindow : public testing::EditorWindowTest {
 protected:
  // Rooms 2 and 3 share the name Kitchen, so a location of that name resolves to room 2, the first
  // of them. Bo's Population of 1234567 is shown rounded as 1.2346E6. Cy's Lifetime of 0 is shown
  // as 70 and stored back as 70.
  OccupantWindow() {
    BuildingRecord& b = state->Building;
    b.NumRooms = 3;
    b.RoomList[1].Name = "Living";
    b.RoomList[2].Name = "Kitchen";
    b.RoomList[3].Name = "Kitchen";
    Scenario().NumOccupants = 2;
    OccupantRecord& bo = Scenario().Occupants[1];
    bo.Name = "Bo";
    bo.Population = 1234567;
    bo.Weight = 0;
    bo.Lifetime = 70;
    bo.BreathingRate = 0.833F;
    bo.EfficiencyFactor = 1;
    bo.EndTime = 48;
    bo.CycleLength = 24;
    bo.TimeLeave[1] = 24;
    bo.Location[1] = "Outdoors";
    OccupantRecord& cy = Scenario().Occupants[2];
    cy.Name = "Cy";
    cy.CycleLength = 24;
    cy.Lifetime = 0;
    cy.TimeLeave[1] = 9;
    cy.Location[1] = "Living";
    OpenEditor();
  }

  // Returns null when the menu opened no window, as with zero occupants; form is set either way.
  OccupantForm* Open() {
    ChooseMenu(*editor, {"Occupancy"});
    form = AppWindows().Find<OccupantForm>();
    return form;
  }
  // Pending events are processed first so that a window closed by a command is gone from
  // AppWindows before the lookup.
  bool IsOpen() {
    testing::ProcessEvents();
    return AppWindows().Find<OccupantForm>() != nullptr;
  }
  std::string Box(const char* name) {
    return form->findChild<QLineEdit*>(name)->text().toStdString();
  }
  // A click into the box, which selects its text, then the text typed over it.
  void TypeInto(const char* box, const char* text) {
    QTest::mouseClick(form->findChild<QLineEdit*>(box), Qt::LeftButton);
    testing::ProcessEvents();
    testing::Type(text);
  }
  // Clicks the "up" or "down" arrow of spin1, which moves the window to the next or previous
  // occupant. At occupant 1, down leaves the number at 1, and at the last occupant, up leaves it
  // there.
  void Spin(const char* arrow) {
    auto* button = form->findChild<UpDown*>("spin1")->findChild<QToolButton*>(arrow);
    testing::Click(button, button->rect().center());
  }
  // Clicks the ActivityList entry at this index, counted from 0, which fills the selected grid
  // row's location. In the tests, entry 2 gives Kitchen with room " 2" and entry 3 gives room "
  // 3".
  void Pick(int entry) {
    QListWidget* list = form->findChild<QListWidget*>("ActivityList");
    testing::Click(list->viewport(), list->visualItemRect(list->item(entry)).center());
  }
  FlexGrid& Grid() { return form->Grid(); }
  OccupantRecord& Occupant(int i) { return Scenario().Occupants[static_cast<size_t>(i)]; }

  OccupantForm* form = nullptr;
};

TEST_F(OccupantWindow, OpensOnlyWithOccupantsAndShowsThemAsTheRecordHoldsThem) {
  // With the count in the editor's scenario grid at 0, the Occupancy menu refuses the window with
  // one prompt. The count is set back to 2 before the second Open.
  editor->ScenarioSS().SetTextMatrix(scenario_row::kNumOccupants, 1, "0");
  EXPECT_EQ(Open(), nullptr);
  ASSERT_EQ(prompt.shown.size(), 1U);
  EXPECT_EQ(prompt.shown[0].text, "Number of occupants was defined as 0.");
  editor->ScenarioSS().SetTextMatrix(scenario_row::kNumOccupants, 1, "2");

  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(form->windowTitle(), "Activity patterns");
  EXPECT_FALSE(editor->isEnabled());
  // Transfer below keeps the record's exact 1234567, not the value of this rounded text.
  EXPECT_EQ(Box("Population"), "1.2346E6");
  EXPECT_EQ(Box("weight"), "70");
  // Moves to Cy, whose record holds one stay leaving at 9 in Living, shown in the grid as room 1.
  Spin("up");
  EXPECT_EQ(Box("OccupantNumber"), "2");
  EXPECT_EQ(Box("Lifetime"), "70");
  EXPECT_EQ(Box("CycleTime"), "24.0");
  EXPECT_EQ(Grid().TextMatrix(1, 4), "1");
  ChooseMenu(*form, {"Transfer"});
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(Occupant(1).Population, 1234567.0F) << "not the rounded text";
  EXPECT_EQ(Occupant(2).Lifetime, 70.0F) << "the box shows 70 and gives it back";
}

TEST_F(OccupantWindow, APasteBelowTheEntriesOrIntoTheRoomColumnIsRefused) {
  Open();
  for (const auto& [row, col, where] :
       {std::tuple{24, 1, "row 25, column \"Time Enter\""}, {3, 3, "row 3, column \"Room NR\""}}) {
    // A block of two rows and two columns. Pasted at row 24 it would reach row 25, below the
    // entries. Pasted at column 3 it would reach column 4, the room numbers. The prompt names that
    // cell from offset 44 of its text.
    SetClipboardText("1\t2\n3\t4");
    testing::ClickCell(Grid(), row, col);
    form->RunCommand("EditPaste");
    EXPECT_EQ(prompt.Said().substr(44, std::strlen(where)), where);
  }
}

TEST_F(OccupantWindow, EditsSurviveTheSpinnerAndTransferStoresEveryOccupant) {
  ASSERT_NE(Open(), nullptr);
  TypeInto("OccupantName", "Ann");
  // Only the digits of "7x4" are kept, stored as Weight 74, just as "2x5" typed into the time grid
  // below becomes " 25".
  TypeInto("weight", "7x4");
  // A box has no moment of storing: its comma is refused as it is typed, and said.
  TypeInto("CycleTime", "1,");
  EXPECT_EQ(Box("CycleTime"), "24") << "back to the value it had";
  ASSERT_EQ(prompt.Count("message"), 1U);
  EXPECT_EQ(prompt.shown[0].text,
            "Error.  A comma cannot be typed into this box.  Decimals take a point (2.5), and "
            "thousands are typed without a separator (1500).");
  // The backspace and "12" leave the box at 12, which Transfer stores as CycleLength.
  testing::Key(Qt::Key_Backspace, "\b");
  testing::Type("12");
  TypeIntoCell(Grid(), 2, 1, "2x5");
  testing::ClickCell(Grid(), 2, 3);
  // Row 2 gets room 3, a Kitchen. After spinning away and back the row shows room 2, the first
  // room with that name.
  Pick(3);
  EXPECT_EQ(Grid().TextMatrix(2, 4), " 3");
  // Down at occupant 1 stays at 1, so of the two ups that follow, the second stops at occupant 2,
  // the last.
  Spin("down");
  EXPECT_EQ(Box("OccupantNumber"), "1");
  Spin("up");
  Spin("up");
  EXPECT_EQ(Box("OccupantName"), "Cy");
  EXPECT_EQ(Box("OccupantNumber"), "2");
  Spin("down");
  EXPECT_EQ(Box("OccupantName"), "Ann");
  EXPECT_EQ(Grid().TextMatrix(2, 1), " 25") << "numbers only in the times";
  EXPECT_EQ(Grid().TextMatrix(2, 4), "2") << "the first room of that name";
  // Set true so the checks after Transfer show that the store clears ScenarioSaved and sets
  // OccupantsSaved.
  state->ScenarioSaved = true;
  ChooseMenu(*form, {"File", "FileTransfer"});
  EXPECT_FALSE(IsOpen());
  EXPECT_TRUE(editor->isEnabled());
  EXPECT_EQ(Occupant(1).Name, "Ann");
  EXPECT_EQ(Occupant(1).Weight, 74.0F);
  EXPECT_EQ(Occupant(1).CycleLength, 12.0F);
  EXPECT_EQ(Occupant(1).TimeEnter[2], 25.0F);
  EXPECT_EQ(Occupant(1).LocationRoom[2], 2.0F);
  EXPECT_EQ(Occupant(2).Name, "Cy");
  EXPECT_EQ(Occupant(2).TimeLeave[1], 9.0F);
  EXPECT_EQ(state->OccupantsSaved, true);
  EXPECT_EQ(state->ScenarioSaved, false);
}

TEST_F(OccupantWindow, ALocationIsFoundWhateverItsCaseAndOneOfNoRoomIsRefused) {
  ASSERT_NE(Open(), nullptr);
  // Matching ignores case: "kitchen" in row 1 finds room 2, and "LIVING" typed later finds room 1.
  TypeIntoCell(Grid(), 1, 3, "kitchen");
  TypeIntoCell(Grid(), 2, 1, "24");
  TypeIntoCell(Grid(), 2, 2, "30");
  TypeIntoCell(Grid(), 2, 3, "Kitchn");
  // The room number beside each typed location follows it, never the former one.
  EXPECT_EQ(Grid().TextMatrix(1, 4) + "|" + Grid().TextMatrix(2, 4), "2|");
  ChooseMenu(*form, {"Transfer"});
  // The unknown location makes Transfer refuse with one error prompt, and Bo's record still holds
  // Outdoors.
  ASSERT_EQ(prompt.shown.size(), 1U);
  EXPECT_EQ(prompt.shown[0].text,
            "Error.  The location Kitchn of occupant Bo is not a room of the building.  Enter "
            "the name of a room or Outdoors.");
  EXPECT_TRUE(IsOpen()) << "nothing typed is lost";
  EXPECT_EQ(Occupant(1).Location[1], "Outdoors");

  TypeIntoCell(Grid(), 2, 3, "LIVING");
  ChooseMenu(*form, {"Transfer"});
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(Occupant(1).LocationRoom[1], 2.0F);
  EXPECT_EQ(Occupant(1).LocationRoom[2], 1.0F);
}

TEST_F(OccupantWindow, AnUnfinishedFirstStayWarnsAtEveryStoreAndIsStoredAnyway) {
  // With no leave time the first stay is unfinished. The two spins, the save and the Transfer that
  // follow show the warning three times between them. Each store goes ahead, so Transfer closes
  // the window with the typed Efficiency of .5 kept.
  Occupant(1).TimeLeave[1] = 0;
  ASSERT_NE(Open(), nullptr);
  TypeInto("Efficiency", ".5");
  Spin("up");
  Spin("down");
  dialogs.answers = {Path("b")};
  ChooseMenu(*form, {"File", "filesave"});
  ChooseMenu(*form, {"Transfer"});
  ASSERT_EQ(prompt.Count("message"), 3U);
  for (const auto& shown : prompt.shown) {
    EXPECT_EQ(shown.text, kWarning);
    EXPECT_EQ(shown.title, "Warning");
  }
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(Occupant(1).EfficiencyFactor, 0.5F);
}

TEST_F(OccupantWindow, AnOpenedPatternIsTheOccupantsWhetherTransferredOrCancelled) {
  // The .ACT layout, lines ending in CR LF: the name, then each stay's enter time, leave time,
  // location and room number, then DONE and the occupant's numbers. The save test below bears out
  // that the last five of these are end time, cycle length, lifetime, population and weight, so Di
  // loads CycleLength 12 and Weight 80.
  std::ofstream(Path("d.ACT"), std::ios::binary)
      << "Di\r\n 0 \r\n 8 \r\nKitchen\r\n 2 \r\nDONE\r\n .5 \r\n 1 \r\n 0 \r\n 48 \r\n 12 \r\n"
         " 60 \r\n 3 \r\n 80 \r\n";
  // Opening the file writes occupant 2's record at once, as the check before closing shows. Both
  // Cancel (answered Yes) and Transfer therefore leave the loaded values.
  for (const char* close : {"cancel", "Transfer"}) {
    ASSERT_NE(Open(), nullptr);
    Spin("up");
    dialogs.answers = {Path("d")};
    ChooseMenu(*form, {"File", "fileopen"});
    EXPECT_EQ(dialogs.asked.back().request.filter,
              "All Occpancies (*.ACT)|*.ACT|All files (*.*)|*.*");
    EXPECT_EQ(Occupant(2).Name, "Di");
    EXPECT_EQ(Grid().TextMatrix(1, 3), "Kitchen");
    prompt.answers = {Answer::Yes};
    ChooseMenu(*form, {close});
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Occupant(2).CycleLength, 12.0F) << close;
    EXPECT_EQ(Occupant(2).Weight, 80.0F) << close;
  }
}

TEST_F(OccupantWindow, SaveWritesTheShownOccupantAndStoresEveryOne) {
  ASSERT_NE(Open(), nullptr);
  TypeInto("OccupantName", "Ann");
  TypeInto("weight", "74");
  TypeIntoCell(Grid(), 1, 2, "8");
  testing::ClickCell(Grid(), 1, 3);
  Pick(2);
  EXPECT_EQ(Grid().TextMatrix(1, 4), " 2");
  TypeInto("Population", "0");
  // The file holds the typed population 0 and weight 74. Renaming occupant 2 to Eve and then
  // saving shows that Save stores every occupant's record, while OccupantsSaved stays false and
  // the window stays open.
  Spin("up");
  TypeInto("OccupantName", "Eve");
  Spin("down");
  dialogs.answers = {Path("a")};
  ChooseMenu(*form, {"File", "filesave"});
  EXPECT_EQ(dialogs.asked.back().request.filter,
            "All Activities (*.ACT)|*.ACT|All files (*.*)|*.*");
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(Path("a.ACT"), bytes));
  EXPECT_EQ(bytes,
            "Ann\r\n 0 \r\n 8 \r\nKitchen\r\n 2 \r\nDONE\r\n .833 \r\n 1 \r\n 0 \r\n 48 \r\n"
            " 24 \r\n 70 \r\n 0 \r\n 74 \r\n");
  EXPECT_EQ(Occupant(2).Name, "Eve");
  EXPECT_EQ(state->OccupantsSaved, false);
  EXPECT_TRUE(IsOpen());
}

TEST_F(OccupantWindow, CancelAsksUntilATransferAndPrintSendsTheRecord) {
  ASSERT_NE(Open(), nullptr);
  TypeInto("OccupantName", "Zed");
  ChooseMenu(*form, {"File", "FilePrint"});
  EXPECT_EQ(printer.documents, 1);
  const std::vector<std::string> lines = printer.Lines();
  ASSERT_GT(lines.size(), 3U);
  // The printed heading names Bo though Zed has been typed, since nothing has been stored yet.
  EXPECT_EQ(lines[2], testing::Line({{20, "Information of occupant #  1    Bo"}}));
  // No keeps the window open after the Critical yes/no prompt. On the window reopened after
  // Transfer stored Zed, nothing has been typed, and FileCancel closes it without asking; the
  // yes/no count stays at 1.
  prompt.answers = {Answer::No};
  ChooseMenu(*form, {"cancel"});
  ASSERT_EQ(prompt.Count("yesno"), 1U);
  EXPECT_EQ(prompt.shown[0].text,
            "Occupant data has not been transfered.  Do you with to continue without "
            "transfering occupant data?");
  EXPECT_EQ(prompt.shown[0].icon, MessageIcon::Critical);
  EXPECT_TRUE(IsOpen());
  form->RunCommand("Transfer");
  ASSERT_NE(Open(), nullptr);
  form->RunCommand("FileCancel");
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(prompt.Count("yesno"), 1U);
  EXPECT_EQ(Occupant(1).Name, "Zed");
}

}  // namespace
}  // namespace quarn
