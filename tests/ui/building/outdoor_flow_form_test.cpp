/*
 * Tests the natural-flow window opened from the scenario editor's NaturalFlows > Outflows menu.
 * Its grid has two fixed columns and a row per room, with flow in from outdoors in column 2 and
 * flow out in column 3, followed by a totals row. Open seeds the building's rooms and flows before
 * opening the window, then clears the prompts. The tests check retotalling, the whole refusal of
 * pastes into the totals row or past the float range, Transfer with its balance warning, the
 * Cancel prompts, arrow wrapping, flow files tied to the building's room count, and printing.
 */
#include "ui/building/outdoor_flow_form.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "common/main_window_fixture.h"
#include "common/menu_input.h"
#include "platform/clipboard.h"
#include "platform/edit_cell.h"
#include "platform/flex_grid.h"
#include "platform/user_input.h"
#include "platform/window_registry.h"
#include "ui/common/window_menu.h"
#include "ui/main/scenario_editor.h"

namespace quarn {
namespace {

// Reads the whole file as raw bytes, so CRLF endings stay as written; a missing file gives an
// empty string.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The scenario editor of a building in the frame, the outdoor flows opened from its menu.
class OutdoorFlows : public testing::MainWindowTest {
 protected:
  OutdoorFlows() {
    frame->setCentralWidget(area);
    frame->resize(1000, 800);
    EXPECT_TRUE(testing::ShowActive(*frame));
  }
  // Both windows are unloaded, and then Closed() sends the deferred deletes so nothing is left for
  // the next test.
  ~OutdoorFlows() override {
    AppWindows().Unload<OutdoorFlowForm>();
    AppWindows().Unload<ScenarioEditor>();
    Closed();
  }

  // Rooms named R1.. with flows in of 10, 20, 30.. and out of 5 each.
  OutdoorFlowForm& Open(int rooms) {
    BuildingRecord& b = state->Building;
    b.NumRooms = static_cast<int16_t>(rooms);
    for (int r = 1; r <= rooms; ++r) {
      b.RoomList[r].Name = "R" + std::to_string(r);
      b.Scenario.NaturalFromOutdoors[r] = 10.0f * static_cast<float>(r);
      b.Scenario.NaturalToOutdoors[r] = 5;
    }
    // A fresh editor is opened on every call, after the rooms are seeded, so it starts from these
    // flows.
    editor = OpenScenarioEditor(*context, area, nullptr);
    testing::ChooseMenu(*editor, {"NaturalFlows", "Outflows"});
    testing::ProcessEvents();
    form = AppWindows().Find<OutdoorFlowForm>();
    EXPECT_NE(form, nullptr);
    // Prompts raised while opening are dropped, so later counts start from zero.
    prompt.shown.clear();
    return *form;
  }
  FlexGrid& Grid() { return form->Grid(); }
  const ScenarioRecord& Scenario() const { return state->Building.Scenario; }
  // Reads the last row's two flow cells. With three rooms this is 10+20+30 = 60 in and 3×5 = 15
  // out, shown as "60 15".
  std::string Totals() {
    return Grid().TextMatrix(Grid().Rows() - 1, 2) + " " + Grid().TextMatrix(Grid().Rows() - 1, 3);
  }
  void TypeInto(int row, int col, const char* text) {
    testing::ClickCell(Grid(), row, col);
    testing::TypeKeys(text);
    testing::Enter();
  }
  // Deferred deletes are sent first so a window that closed is really gone. The destructor calls
  // this as well, for that flush alone.
  bool Closed() {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testing::ProcessEvents();
    return AppWindows().Find<OutdoorFlowForm>() == nullptr;
  }

  std::unique_ptr<QMainWindow> frame = std::make_unique<QMainWindow>();
  QMdiArea* area = new QMdiArea(frame.get());
  ScenarioEditor* editor = nullptr;
  OutdoorFlowForm* form = nullptr;
};

// With three rooms, row 4 is the totals row, and the frame's 1000 width gives 900. Room 2 set to
// 25 makes 10+25+30 = 65. The 2×2 paste at (1,2) gives in 1+3+30 = 34 and out 2+4+5 = 11. The
// letter in "1x5" is dropped, giving 15, so out becomes 21. Cutting the 2 at (1,3) leaves 19.
TEST_F(OutdoorFlows, OpensOnTheRoomsWithTheirTotalsAndTotalsFollowEveryEdit) {
  Open(3);
  EXPECT_EQ(Grid().TextMatrix(4, 0) + "|" + Grid().TextMatrix(4, 1) + "|" + Totals(),
            "Total|Totals|60 15");
  EXPECT_EQ(Grid().FixedCols(), 2);
  EXPECT_EQ(std::make_pair(Grid().Row(), Grid().Col()), std::make_pair(1, 2));
  EXPECT_TRUE(Grid().hasFocus());
  EXPECT_FALSE(editor->isEnabled());
  EXPECT_EQ(OuterFrame(form)->width(), 900) << "nine tenths of the frame";

  TypeInto(2, 2, "25");
  EXPECT_EQ(Totals(), "65 15");
  testing::ClickCell(Grid(), 1, 2);
  SetClipboardText("1\t2\r\n3\t4");
  form->RunCommand("EditPaste");
  EXPECT_EQ(Totals(), "34 11");
  TypeInto(3, 3, "1x5");
  EXPECT_EQ(Grid().TextMatrix(3, 3), "15") << "the box takes numbers only";
  testing::ClickCell(Grid(), 1, 3);
  form->RunCommand("EditCut");
  EXPECT_EQ(Totals(), "34 19");
}

// The totals row is the window's own, and no number past a Single's range is taken: each
// paste or entry that would put one there is refused whole, and every cell keeps its flow.
TEST_F(OutdoorFlows, PastesIntoTheTotalsAndNumbersPastTheRangeAreRefused) {
  // Four pasted rows from row 1 would reach the totals row, so the paste is refused. The pastes of
  // "1e39" and of 400 nines, and the typed "1e39", are each refused, making four messages. Escape
  // abandons the typed entry. The cells "10" and "5" join with no space into "105", and the totals
  // stay at 60 15.
  Open(3);
  testing::ClickCell(Grid(), 1, 2);
  SetClipboardText("1\r\n2\r\n3\r\n4\r\n");
  form->RunCommand("EditPaste");
  ASSERT_EQ(prompt.shown.size(), 1U);
  EXPECT_EQ(prompt.shown[0].text,
            "Error.  Nothing was pasted.  The data reach row 4 (Total, Totals), column \"Outdoor "
            "air entering m\xB3/h\", which the program fills itself: nothing can be typed there.");
  const std::string beyond =
      "\"1e39\" is beyond the range of the program's numbers, which reach 3.4E+38 in size.";
  SetClipboardText("1e39");
  form->RunCommand("EditPaste");
  EXPECT_EQ(
      prompt.shown.back().text,
      "Error.  Nothing was pasted.  In row 1 (R1), column \"Outdoor air entering m\xB3/h\", " +
          beyond);
  SetClipboardText(std::string(400, '9'));
  form->RunCommand("EditPaste");
  TypeInto(2, 3, "1e39");
  EXPECT_EQ(prompt.shown.back().text, "Error.  " + beyond);
  testing::Escape();
  EXPECT_EQ(prompt.shown.size(), 4U);
  EXPECT_EQ(Grid().TextMatrix(1, 2) + Grid().TextMatrix(2, 3) + " " + Totals(), "105 60 15");
}

// Room 3 lies past the building's two rooms, so Transfer leaves its 77 alone. The paste makes room
// 1 take 12 in against 5 out, and clearing makes room 2 take 20 in against 0 out. Answering No
// keeps the window open with the record unchanged; answering Yes stores the flows, with index 0
// unused.
TEST_F(OutdoorFlows, TransferStoresTheRoomsAndMarksTheScenarioUnsaved) {
  Open(2);
  state->Building.Scenario.NaturalFromOutdoors[3] = 77;  // a room past the building's
  state->ScenarioSaved = true;
  testing::ClickCell(Grid(), 1, 2);
  SetClipboardText("12");
  form->RunCommand("EditPaste");
  testing::ClickCell(Grid(), 2, 3);
  form->RunCommand("editclear");
  // Rooms that do not balance are named with their flows; No keeps the window to mend them.
  prompt.answers = {Answer::No, Answer::Yes};
  testing::ChooseMenu(*form, {"Transfer"});
  EXPECT_FALSE(Closed());
  ASSERT_EQ(prompt.shown.size(), 1U);
  EXPECT_EQ(
      prompt.shown[0].text,
      "Warning.  The natural flows do not balance: room 1 (R1), 12 m\xB3/h enter and 5 m\xB3/h "
      "leave; room 2 (R2), 20 m\xB3/h enter and 0 m\xB3/h leave.  The run will refuse them.  Do "
      "you wish to transfer them as they are?");
  EXPECT_EQ(prompt.shown[0].default_answer, Answer::No);
  EXPECT_EQ(Scenario().NaturalToOutdoors[2], 5);
  testing::ChooseMenu(*form, {"Transfer"});
  EXPECT_TRUE(Closed());
  EXPECT_EQ(Scenario().NaturalFromOutdoors, (PerRoom<float>{0, 12, 20, 77}));
  EXPECT_EQ(Scenario().NaturalToOutdoors, (PerRoom<float>{0, 5, 0}));
  EXPECT_EQ(state->ScenarioSaved, false);
  EXPECT_TRUE(editor->isEnabled());
}

// Both Cancels ask only when something was typed; No keeps the edits.
TEST_F(OutdoorFlows, CancelAsksOnlyAfterEditsAndNoKeepsThem) {
  // Answers are taken in order. No keeps the window and the typed 99, and Yes closes it. Opening
  // with nothing typed closes on cancel without a prompt. FileCancel also asks, and after Yes the
  // record still holds room 1's seeded 10.
  Open(2);
  TypeInto(1, 2, "99");
  prompt.answers = {Answer::No, Answer::Yes};
  form->RunCommand("cancel");
  ASSERT_FALSE(Closed());
  EXPECT_EQ(Grid().TextMatrix(1, 2), "99") << "No keeps the edits";
  form->RunCommand("cancel");
  EXPECT_TRUE(Closed());
  ASSERT_EQ(prompt.shown.size(), 2U);
  EXPECT_EQ(prompt.shown[0].text, "All changes will be lost.  Do you wish to continue?");
  EXPECT_EQ(prompt.shown[0].title, "Warning");
  EXPECT_EQ(prompt.shown[0].icon, MessageIcon::Critical);

  prompt.shown.clear();
  Open(2);
  form->RunCommand("cancel");
  EXPECT_TRUE(Closed());
  EXPECT_TRUE(prompt.shown.empty()) << "nothing changed, nothing asked";

  Open(2);
  TypeInto(1, 2, "99");
  prompt.answers = {Answer::Yes};
  form->RunCommand("FileCancel");
  EXPECT_TRUE(Closed());
  EXPECT_EQ(prompt.shown.size(), 1U);
  EXPECT_EQ(Scenario().NaturalFromOutdoors[1], 10.0f);
}

// Right from the last flow column goes to column 2 of the same row. Up from row 1 goes to the last
// room, and Down from the last room goes to row 1, never landing on the totals row.
TEST_F(OutdoorFlows, ArrowsWrapAroundTheRoomsAndSkipTheTotals) {
  Open(3);
  const struct {
    int row, col, key, to_row, to_col;
  } cases[] = {{2, 3, Qt::Key_Right, 2, 2}, {1, 3, Qt::Key_Up, 3, 3}, {3, 2, Qt::Key_Down, 1, 2}};
  for (const auto& c : cases) {
    Grid().SetRowCol(c.row, c.col);
    testing::Key(c.key);
    EXPECT_EQ(std::make_pair(Grid().Row(), Grid().Col()), std::make_pair(c.to_row, c.to_col));
  }
}

// "flows" is saved as flows.FLO. It starts with room 1's shown in and out flows and then the
// stored HVACSupply[1] of 42, in 14 lines for two rooms. Opening it brings back 12, giving totals
// of 12+20 = 32 and 5+5 = 10. A file of 27 lines is refused as belonging to another building, and
// the typed 3 stays, giving 3+20 = 23.
TEST_F(OutdoorFlows, FlowFileHoldsWhatIsShownAndReadsBackOnlyForItsBuilding) {
  Open(2);
  state->Building.Scenario.HVACSupply[1] = 42;
  TypeInto(1, 2, "12");
  dialogs.answers = {Path("flows")};
  form->RunCommand("filesave");
  const std::string bytes = Bytes(Path("flows.FLO"));
  EXPECT_EQ(bytes.substr(0, 17), " 12 \r\n 5 \r\n 42 \r\n");
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 14);
  EXPECT_EQ(Scenario().NaturalFromOutdoors[1], 10.0f) << "the record changes on Transfer only";

  TypeInto(1, 2, "3");
  dialogs.answers = {Path("flows.FLO")};
  form->RunCommand("fileopen");
  EXPECT_EQ(Grid().TextMatrix(1, 2) + " " + Totals(), "12 32 10");

  std::string three;  // the file of a building of three rooms
  for (int i = 0; i < 27; ++i) three += " 1 \r\n";
  std::ofstream(Path("three.FLO"), std::ios::binary) << three;
  TypeInto(1, 2, "3");
  dialogs.answers = {Path("three.FLO")};
  form->RunCommand("fileopen");
  ASSERT_EQ(prompt.shown.size(), 1U);
  EXPECT_EQ(prompt.shown[0].text,
            "Error.  " + Path("three.FLO") + " is not a flow file for this building.");
  EXPECT_EQ(Grid().TextMatrix(1, 2) + " " + Totals(), "3 23 10");
}

// The print job holds five lines: the heading at column 20 and, for each room, its number at
// column 10 and its name at column 20.
TEST_F(OutdoorFlows, PrintSendsTheHeadingAndALinePerRoom) {
  Open(2);
  form->RunCommand("FilePrint");
  const auto lines = printer.Lines();
  ASSERT_EQ(lines.size(), 5U);
  EXPECT_EQ(lines[0], testing::Line({{20, "Natural Air Flows "}}));
  EXPECT_EQ(lines[4].substr(0, 21), testing::Line({{10, " 2 "}, {20, "R2"}}));
  EXPECT_EQ(printer.documents, 1);
}

}  // namespace
}  // namespace quarn
