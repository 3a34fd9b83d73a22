/*
 * Tests the HVAC flow window in its two modes, base flows opened with the editor's "HVACFlows"
 * command and managed flows opened with "ManHVACFlow". The fixture puts an MDI area in a frame and
 * seeds one room and a set of base flows. Open creates the scenario editor once and reuses it, and
 * Run flushes events so a closed window has left the registry. Each test edits grid cells through
 * clicks and typed keys, then checks the retotalled cells, where the cursor lands, what reaches
 * the scenario record, the flow files, and what is printed.
 */
#include "ui/building/hvac_flow_ss_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "common/main_window_fixture.h"
#include "common/menu_input.h"
#include "platform/clipboard.h"
#include "platform/flex_grid.h"
#include "platform/user_input.h"
#include "platform/window_registry.h"
#include "text/text_reader.h"
#include "ui/main/scenario_editor.h"

namespace quarn {
namespace {

using Cell = std::pair<int, int>;
using CellText = std::pair<Cell, const char*>;

// The scenario editor in the frame opens the window from its menus; one room by default,
// outdoor air 100, make-up 40, supply 100, return 60, exhaust 30.
class HVACFlowWindow : public testing::MainWindowTest {
 protected:
  // Rooms are indexed from 1, so index 1 is the only room here. ScenarioSaved starts true so a
  // test can see a Transfer clear it.
  HVACFlowWindow() {
    frame->setCentralWidget(area);
    frame->resize(1200, 900);
    SetRooms(1);
    ScenarioRecord& s = Scenario();
    s.HVACOutdoorAirTotal = 100;
    s.HVACMakeUpTotal = 40;
    s.HVACSupply[1] = 100;
    s.HVACReturn[1] = 60;
    s.HVACExhaust[1] = 30;
    state->ScenarioSaved = true;
    EXPECT_TRUE(testing::ShowActive(*frame));
  }

  // Names are "Room 1".."Room n", and the grid shows them in its name column (test EditCommands
  // expects "Room 1" at row 2, column 1).
  void SetRooms(int n) {
    state->Building.NumRooms = static_cast<int16_t>(n);
    for (int r = 1; r <= n; ++r) state->Building.RoomList[r].Name = "Room " + std::to_string(r);
  }
  // The editor is made only on the first call, so a second Open in the same test runs its command
  // on the same editor. The ASSERT leaves only this helper, so callers go on with a null form if
  // it fails.
  void Open(const char* command) {
    if (editor == nullptr) editor = OpenScenarioEditor(*context, area, nullptr);
    editor->RunCommand(command);
    testing::ProcessEvents();
    form = AppWindows().Find<HVACFlowSSForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(editor->isEnabled());
  }
  // A command of the window; one that closes it has closed it on return.
  void Run(const char* command) {
    // An empty command runs nothing and only flushes events, for use after ChooseMenu has already
    // issued the command.
    if (*command != '\0') form->RunCommand(command);
    // Deferred deletes are sent first; otherwise a window that closed would still be found by
    // AppWindows().Find.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testing::ProcessEvents();
  }
  FlexGrid& Grid() { return form->Grid(); }
  Cell Cursor() { return {Grid().Row(), Grid().Col()}; }
  void TypeInto(int row, int col, const char* text) {
    testing::ClickCell(Grid(), row, col);
    testing::Type(text);
    testing::Enter();
  }
  void ExpectCells(std::initializer_list<CellText> cells) {
    for (const auto& [cell, text] : cells) {
      EXPECT_EQ(Grid().TextMatrix(cell.first, cell.second), text) << cell.first << cell.second;
    }
  }
  ScenarioRecord& Scenario() { return state->Building.Scenario; }

  std::unique_ptr<QMainWindow> frame = std::make_unique<QMainWindow>();
  QMdiArea* area = new QMdiArea(frame.get());
  ScenarioEditor* editor = nullptr;
  HVACFlowSSForm* form = nullptr;
};

// The base grid has five rows: a header, the Outdoors row, the one room, and two rows of totals
// below it. Typing 50 into the room's exhaust retotals row 4. Transfer stores the Outdoors row
// exactly as typed (10 and 30), sets HVACInUse, clears ScenarioSaved, closes the window and
// re-enables the editor.
TEST_F(HVACFlowWindow, BaseFlowsRetotalAndTransferTheOutdoorsRowAsTyped) {
  Open("HVACFlows");
  EXPECT_EQ(form->windowTitle(), "Base HVAC Flows");
  EXPECT_FALSE(form->StartTime().isVisible());
  ASSERT_EQ(Grid().Rows(), 5);
  EXPECT_EQ(Cursor(), Cell(1, 2));
  TypeInto(2, 4, "50");
  EXPECT_EQ(Grid().TextMatrix(4, 3), "-110.0");
  TypeInto(1, 2, "10");
  TypeInto(1, 3, "30");
  testing::ChooseMenu(*form, {"Transfer"});
  Run("");
  EXPECT_EQ(AppWindows().Find<HVACFlowSSForm>(), nullptr);
  EXPECT_TRUE(editor->isEnabled());
  EXPECT_EQ(Scenario().HVACOutdoorAirTotal, 10.0F);
  EXPECT_EQ(Scenario().HVACMakeUpTotal, 30.0F);
  EXPECT_EQ(Scenario().HVACInUse, kTrue);
  EXPECT_EQ(state->ScenarioSaved, false);
}

// Retyping a flow as it was changes no total, and a flow below 0 is refused with a message:
// the window stays open and the record keeps its flows.
TEST_F(HVACFlowWindow, TotalsStayForAnUnchangedEditAndANegativeFlowIsRefused) {
  Open("HVACFlows");
  // Every cell of both totals rows is joined with '|', so a change anywhere in them shows up in
  // the comparison.
  auto bottom_rows = [this] {
    std::string rows;
    for (int r = 3; r <= 4; ++r) {
      for (int c = 0; c < Grid().Cols(); ++c) rows += Grid().TextMatrix(r, c) + "|";
    }
    return rows;
  };
  const std::string before = bottom_rows();
  // 100 is the room's supply as it was already stored, so neither totals row may change.
  TypeInto(2, 2, "100");
  EXPECT_EQ(bottom_rows(), before);

  TypeInto(2, 4, "-5");
  // The refusal shows one message and leaves the window open, and the stored exhaust of 30 is
  // untouched.
  Run("Transfer");
  EXPECT_EQ(prompt.Count("message"), 1U);
  ASSERT_NE(AppWindows().Find<HVACFlowSSForm>(), nullptr);
  EXPECT_EQ(Scenario().HVACExhaust[1], 30.0F);
}

TEST_F(HVACFlowWindow, CursorStaysOnTheValueCells) {
  Open("HVACFlows");
  // Clicks on the name columns, on a "----" cell or on a totals row move to a value cell. Down
  // from the last row wraps to row 1, and Right from the last value column wraps back to column 2.
  const struct {
    Cell clicked;
    int key;  // then pressed, 0 for none
    Cell lands;
  } cases[] = {{{2, 1}, 0, {2, 2}}, {{2, 0}, 0, {2, 2}},
               {{1, 4}, 0, {1, 2}}, {{2, 3}, Qt::Key_Down, {1, 3}},
               {{4, 3}, 0, {1, 3}}, {{2, 4}, Qt::Key_Right, {2, 2}}};
  for (const auto& c : cases) {
    testing::ClickCell(Grid(), c.clicked.first, c.clicked.second);
    if (c.key != 0) testing::Key(c.key);
    EXPECT_EQ(Cursor(), c.lands) << c.clicked.first << "," << c.clicked.second << " " << c.key;
  }
}

// With three rooms the managed grid has the Outdoors row, a second row, rooms on rows 3 to 5 and
// the supply total on row 6, and it starts at (2,3). A typed comma restores the box's value, which
// is empty after clear(). Transfer stores the start and stop times as the managed period, the
// typed supply and return flows, and sets ManagedFlowFlag to "Y".
TEST_F(HVACFlowWindow, ManagedFlowsTransferTheirPeriodAndMarkTheFlowsInUse) {
  SetRooms(3);
  Open("ManHVACFlow");
  EXPECT_EQ(form->windowTitle(), "Managed Flows");
  EXPECT_EQ(Cursor(), Cell(2, 3));
  form->StopTime().clear();
  QTest::keyClicks(&form->StopTime(), "1,");
  EXPECT_EQ(form->StopTime().text(), "") << "a comma gives the box back its value";
  form->StopTime().setText("5");
  form->StartTime().setText("2");
  TypeInto(5, 3, "40");
  TypeInto(3, 4, "7");
  testing::ClickCell(Grid(), 5, 4);
  EXPECT_EQ(Cursor(), Cell(5, 4));
  EXPECT_EQ(Grid().TextMatrix(6, 3), "40.0") << "the supply total below the last room";
  Run("FileTransfer");
  EXPECT_EQ(ManagedPeriodStart(Scenario()), 2.0F);
  EXPECT_EQ(ManagedPeriodEnd(Scenario()), 5.0F);
  EXPECT_EQ(Scenario().ManagedSupply[3], 40.0F);
  EXPECT_EQ(Scenario().ManagedReturn[1], 7.0F);
  EXPECT_EQ(Scenario().ManagedFlowFlag, "Y");
}

// dialogs.answers is consumed one per save or open. "x" is saved as x.HVA with one value per line,
// each padded by spaces and ended by CRLF. The second answer is in a folder that does not exist,
// so that save fails with a message.
TEST_F(HVACFlowWindow, FlowFileSavedInOneModeOpensInTheOther) {
  Open("HVACFlows");
  dialogs.answers = {Path("x"), Path("missing/x")};
  Run("fileclose");
  EXPECT_EQ(dialogs.asked.at(0).request.filter, "All HVAC flows (*.HVA)|*.HVA|All files (*.*)|*.*");
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(Path("x.HVA"), bytes));
  EXPECT_EQ(bytes, " 100 \r\n 40 \r\n 0 \r\n 100 \r\n 60 \r\n 30 \r\n");
  Run("fileclose");
  EXPECT_EQ(prompt.Count("message"), 1U) << "a failed save says so";
  Run("cancel");

  Open("ManHVACFlow");
  std::ofstream(Path("short.HVA"), std::ios::binary) << "1\r\n2\r\n3\r\n4\r\n";
  dialogs.answers = {Path("x.HVA"), Path("short.HVA")};
  // The first open fills the managed cells from x.HVA. The short four-line file adds a second
  // message and leaves every cell as the first open set it.
  for (const size_t messages : {1U, 2U}) {  // the second file is short: no cell changes
    Run("fileopen");
    ExpectCells({{{2, 3}, "100"},
                 {{2, 4}, "40"},
                 {{2, 5}, "----"},
                 {{3, 3}, "100"},
                 {{3, 4}, "60"},
                 {{3, 5}, "30"},
                 {{4, 3}, "200.0"}});
    EXPECT_EQ(prompt.Count("message"), messages);
  }
}

// Clearing the room's supply leaves the supply total at "0". A two-cell paste at (1,3) would reach
// the Outdoors row's "----" column, so the message names that cell (the substr picks that part of
// it). FileNew empties only the value cells, and Transfer then stores zeros.
TEST_F(HVACFlowWindow, EditCommandsRetotalAndNewEmptiesEveryValue) {
  Open("HVACFlows");
  testing::ClickCell(Grid(), 2, 2);
  Run("editclear");
  EXPECT_EQ(Grid().TextMatrix(3, 2), "0") << "the rooms' supply total";
  SetClipboardText("5\t6");
  testing::ClickCell(Grid(), 1, 3);
  Run("EditPaste");
  EXPECT_EQ(prompt.Said().substr(44, 39), "the Outdoors row, column \"Exhaust m\xB3/h\"");
  Run("FileNew");
  ExpectCells({{{1, 2}, ""},
               {{1, 3}, ""},
               {{2, 2}, ""},
               {{2, 3}, ""},
               {{2, 4}, ""},
               {{0, 2}, "Supply\nm\xB3/h"},
               {{1, 1}, "Outdoors"},
               {{1, 4}, "----"},
               {{2, 1}, "Room 1"}});
  Run("Transfer");
  const ScenarioRecord& s = Scenario();
  for (float v : {s.HVACOutdoorAirTotal, s.HVACMakeUpTotal, s.HVACSupply[1], s.HVACReturn[1],
                  s.HVACExhaust[1]}) {
    EXPECT_EQ(v, 0.0F);
  }
}

// A single print job holds both the HVAC section heading and the base-flows line.
TEST_F(HVACFlowWindow, PrintSendsTheHVACSection) {
  Open("HVACFlows");
  Run("FilePrint");
  std::string all;
  for (const std::string& line : printer.Lines()) all += line + "\n";
  EXPECT_NE(all.find(" HVAC Information "), std::string::npos);
  EXPECT_NE(all.find("Base air flows "), std::string::npos);
  EXPECT_EQ(printer.documents, 1);
}

}  // namespace
}  // namespace quarn
