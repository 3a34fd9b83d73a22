/*
 * Tests the initial-concentration, outdoor-concentration and outdoor-help windows, opened through
 * menus of the pollutant window. The ConcWindows fixture sets up two rooms and the gases CO and
 * NO2. It adds an outdoor history of three points at times 0, 1 and 2, with NO2 at 2, then opens
 * the editor. Helpers open the pollutant window on demand, pick menu items, find open windows and
 * flush deferred deletes, so a closed window counts as gone. The tests cover the pollutant window
 * being disabled while a child is open, units and labels for each option, conversion or refusal on
 * Transfer, the file save and open formats, and a steady run entered in ppm.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <fstream>
#include <stdexcept>
#include <string>

#include "common/steady_scenario.h"
#include "model/run/concentration_run.h"
#include "platform/clipboard.h"
#include "platform/qt_text.h"
#include "text/text_reader.h"
#include "ui/building/editor_window_fixture.h"
#include "ui/inputs/initial_conc_form.h"
#include "ui/inputs/outdoor_conc_form.h"
#include "ui/inputs/outdoor_help_form.h"
#include "ui/inputs/pollutant_form.h"

namespace quarn {
namespace {

using testing::ChooseMenu;
// Cells of the converted block are painted this colour.
const QColor kYellow(255, 255, 0);

// Two rooms and two gases; the windows opened from the pollutant window.
class ConcWindows : public testing::EditorWindowTest {
 protected:
  ConcWindows() {
    Scenario().NumPollutants = 2;
    Scenario().Pollutants[0].Name = "CO";
    Scenario().Pollutants[0].MolWt = 24.5f;
    Scenario().Pollutants[1].Name = "NO2";
    Scenario().Pollutants[1].MolWt = 46;
    SetRooms(2);
    for (int t = 1; t <= 3; ++t) {
      Scenario().OutdoorConcTime[t] = static_cast<float>(t - 1);
      state->Building.Scenario.OutdoorConcInput[t][1] = 2;
    }
    OpenEditor();
  }
  void SetRooms(int rooms) {
    state->Building.NumRooms = static_cast<int16_t>(rooms);
    for (int r = 1; r <= rooms; ++r) state->Building.RoomList[r].Name = "Room" + std::to_string(r);
  }
  // The pollutant window opens only when none is open. Repeated calls return the same window, so
  // edits typed in its grid but not transferred are kept.
  PollutantForm& Pollutants() {
    if (AppWindows().Find<PollutantForm>() == nullptr) OpenPollutantForm(*context, editor);
    return Form<PollutantForm>();
  }
  // Both concentration windows are reached only through the pollutant window's menu, so the
  // pollutant window is opened first when needed.
  FlexGrid& Initial() {
    ChooseMenu(Pollutants(), {"setconcentrations", "indoor"});
    return Form<InitialConcForm>().Grid();
  }
  FlexGrid& Outdoor() {
    ChooseMenu(Pollutants(), {"setconcentrations", "setoutdoors"});
    return Form<OutdoorConcForm>().Grid();
  }
  // Throws instead of returning null, so a window that failed to open fails the test rather than
  // crashing it.
  template <class W>
  W& Form() {
    W* open = AppWindows().Find<W>();
    if (open == nullptr) throw std::runtime_error("the window did not open");
    return *open;
  }
  template <class W>
  QRadioButton& Option(const char* name) {
    return *Form<W>().template findChild<QRadioButton*>(name);
  }
  // Windows closed with deleteLater stay findable until their deferred deletes run. Events are
  // processed and those deletes sent before the lookup.
  template <class W>
  static bool IsOpen() {
    testing::ProcessEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return AppWindows().Find<W>() != nullptr;
  }
  // Cell text goes through ToQt, so labels are compared as UTF-8 std::string.
  static std::string Label(const FlexGrid& grid, int r, int c) {
    return ToQt(grid.TextMatrix(r, c)).toStdString();
  }
};

TEST_F(ConcWindows, InitialShowsBothRoomBlocksAndOption1CutsTheScenarioOne) {
  // Cases: 13 rooms of a gas, and 1 room of a particle class. Each case sets its own room count,
  // class and unit.
  for (const auto& [rooms, cls, option1] : {std::tuple{13, "VOC", "ppm"}, {1, "PM10", "#/cc"}}) {
    SetRooms(rooms);
    Scenario().PollutantClass = cls;
    Scenario().InitialConcUnits = "milligrams";
    FlexGrid& grid = Initial();
    EXPECT_FALSE(Pollutants().isEnabled());
    // Each room has a column in both the entered and the converted block. With 13 rooms that gives
    // 27 columns, and columns 13 and 26 both name Room13. Only the converted block is yellow.
    EXPECT_EQ(grid.Cols(), 2 * rooms + 1);
    EXPECT_EQ(grid.TextMatrix(1, rooms), "Room" + std::to_string(rooms));
    EXPECT_EQ(grid.TextMatrix(1, 2 * rooms), "Room" + std::to_string(rooms));
    EXPECT_EQ(grid.CellBackColorAt(3, 2 * rooms), kYellow);
    EXPECT_NE(grid.CellBackColorAt(3, rooms), kYellow);
    EXPECT_EQ(std::pair(grid.Row(), grid.Col()), std::pair(2, 1));
    EXPECT_TRUE(Option<InitialConcForm>("Option3").isChecked());
    EXPECT_EQ(Option<InitialConcForm>("Option1").text().toStdString(), option1);
    // The first option removes the converted block, leaving one column per room plus the label
    // column.
    Option<InitialConcForm>("Option1").click();
    EXPECT_EQ(grid.Cols(), rooms + 1);
    EXPECT_EQ(grid.TextMatrix(0, 1), option1);
    ChooseMenu(Form<InitialConcForm>(), {"cancel"});
    EXPECT_FALSE(IsOpen<InitialConcForm>());
    EXPECT_EQ(Scenario().InitialConcUnits, "milligrams") << "Cancel keeps the unit";
    EXPECT_TRUE(Pollutants().isEnabled());
    // The pollutant window is closed so the next case opens it again from the changed record.
    ChooseMenu(Pollutants(), {"cancel"});
    ASSERT_FALSE(IsOpen<PollutantForm>());
  }
}

TEST_F(ConcWindows, InitialTransferConvertsFromTheChosenUnitOrRefusesAndStays) {
  Scenario().InitialConcUnits = "milligrams";
  FlexGrid& grid = Initial();
  Option<InitialConcForm>("Option1").click();
  TypeIntoCell(grid, 2, 1, "1");
  // Only numeric characters get into a cell, so "1x5" is stored as "15".
  TypeIntoCell(grid, 3, 2, "1x5");
  EXPECT_EQ(grid.TextMatrix(3, 2), "15") << "number-only entry";
  // Without a molecular weight, ppm cannot be converted. Transfer must refuse, keep the window
  // open, store nothing and leave ScenarioSaved as it was.
  Scenario().Pollutants[1].MolWt = 0;
  state->ScenarioSaved = true;
  ChooseMenu(Form<InitialConcForm>(), {"Transfer"});
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text,
            "Error.  The initial concentrations of pollutant 2 (NO2) cannot be converted from ppm "
            "to milligrams.  ppm needs the pollutant's molecular weight, and it has none above 0: "
            "define the pollutants and transfer them first.");
  EXPECT_TRUE(IsOpen<InitialConcForm>());
  EXPECT_EQ(state->Building.Scenario.InitialConcInput[1][0], 0);
  EXPECT_EQ(state->ScenarioSaved, true);

  // A pollutant named in the pollutant window and not transferred is named so too.
  ChooseMenu(Form<InitialConcForm>(), {"cancel"});
  // The record's own name is cleared, and a new name is typed into the pollutant grid without
  // transferring it. The initial grid and its message show the typed name.
  Scenario().Pollutants[1].Name = "";
  TypeIntoCell(Pollutants().Grid(), 2, 1, "nitrogen dioxide");
  FlexGrid& again = Initial();
  EXPECT_EQ(again.TextMatrix(3, 0), "nitrogen dioxide");
  Option<InitialConcForm>("Option1").click();
  TypeIntoCell(again, 2, 1, "1");
  ChooseMenu(Form<InitialConcForm>(), {"Transfer"});
  EXPECT_EQ(prompt.shown.back().text.substr(0, 70),
            "Error.  The initial concentrations of pollutant 2 (nitrogen dioxide) c");
  EXPECT_EQ(Scenario().Pollutants[1].Name, "") << "the record keeps its own";

  // With a molecular weight of 24.5, 1 ppm = 24.5 / 24.5 = 1 mg/m3. The same entry now transfers,
  // closes the window, stores the unit and marks the scenario as unsaved.
  Scenario().Pollutants[1].MolWt = 46;
  ChooseMenu(Form<InitialConcForm>(), {"Transfer"});
  EXPECT_FALSE(IsOpen<InitialConcForm>());
  EXPECT_EQ(Scenario().InitialConcUnits, "ppm");
  EXPECT_EQ(state->Building.Scenario.InitialConcInput[1][0], 1);
  EXPECT_EQ(Scenario().InitialConc[1][0], 1) << "1 ppm at 24.5 g/mole";
  EXPECT_EQ(state->ScenarioSaved, false);
}

TEST_F(ConcWindows, InitialFileSavedThenOpenedIsKeptByBothTransfers) {
  Scenario().InitialConcUnits = "ppm";
  FlexGrid& grid = Initial();
  Option<InitialConcForm>("Option3").click();
  const char* typed[] = {"1.5", "0", ".25", "-3"};
  // Index i fills row 2 + i/2 (pollutant) and column 1 + i%2 (room). The file lists pollutant 1 in
  // rooms 1 and 2, then pollutant 2 in rooms 1 and 2, one value per line ending in CRLF.
  for (int i = 0; i < 4; ++i) TypeIntoCell(grid, 2 + i / 2, 1 + i % 2, typed[i]);
  dialogs.answers = {Path("start.INT")};
  ChooseMenu(Form<InitialConcForm>(), {"file", "filesave"});
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(Path("start.INT"), bytes));
  EXPECT_EQ(bytes, " 1.5 \r\n 0 \r\n .25 \r\n-3 \r\n");

  // Unlike the outdoor window, Clear all here clears at once without asking.
  ChooseMenu(Form<InitialConcForm>(), {"edit", "editclearall"});
  EXPECT_EQ(grid.TextMatrix(3, 4), "");
  EXPECT_EQ(prompt.shown.size(), 0u) << "Clear all asks nothing";
  Option<InitialConcForm>("Option1").click();
  dialogs.answers = {Path("start.INT")};
  // After opening the file, each value is read into both its entered cell and its converted cell.
  ChooseMenu(Form<InitialConcForm>(), {"file", "fileopen"});
  const float values[] = {1.5f, 0, 0.25f, -3};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(grid.Number(2 + i / 2, 1 + i % 2).value_or(-9), values[i]) << i;
    EXPECT_EQ(grid.Number(2 + i / 2, 3 + i % 2).value_or(-9), values[i]) << i;
  }
  // Transfer is run in the initial, pollutant and editor windows in turn, so the values reach the
  // scenario record.
  ChooseMenu(Form<InitialConcForm>(), {"Transfer"});
  ASSERT_FALSE(IsOpen<InitialConcForm>());
  ChooseMenu(Pollutants(), {"Transfer"});
  ASSERT_FALSE(IsOpen<PollutantForm>());
  ChooseMenu(*editor, {"Transfer"});
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Scenario().InitialConc[1 + i % 2][i / 2], values[i]) << i;
    EXPECT_EQ(state->Building.Scenario.InitialConcInput[1 + i % 2][i / 2], values[i]) << i;
  }
}

TEST_F(ConcWindows, OutdoorHistoryGridWithTheUnitsOfTheMode) {
  // Each case gives the class, the recorded outdoor unit, the unit after the window adjusts it,
  // the option expected to be checked, and the units-row label. "number" in a gas scenario becomes
  // ppm, "PPM" stays as written, and a particle class turns "PPM" into number.
  const std::tuple<const char*, const char*, const char*, const char*, const char*> cases[] = {
      {"VOC", "milligrams", "milligrams", "Option3", "mg/m\xC2\xB3"},
      {"VOC", "micrograms", "micrograms", "Option2", "\xC2\xB5g/m\xC2\xB3"},
      {"VOC", "number", "ppm", "Option1", "ppm"},
      {"VOC", "PPM", "PPM", "Option1", "ppm"},
      {"PM2.5", "PPM", "number", "Option1", "#/cc"},
  };
  for (const auto& [cls, units, adjusted, option, label] : cases) {
    Scenario().PollutantClass = cls;
    Scenario().OutdoorConcUnits = units;
    FlexGrid& grid = Outdoor();
    EXPECT_FALSE(Pollutants().isEnabled());
    EXPECT_EQ(Scenario().OutdoorConcUnits, adjusted);
    EXPECT_TRUE(Option<OutdoorConcForm>(option).isChecked()) << units;
    const bool particles = cls[0] == 'P';
    EXPECT_EQ(Option<OutdoorConcForm>("Option1").text(), particles ? "#/cc" : "ppm");
    // The diameter frame is shown only for particle classes.
    EXPECT_EQ(Form<OutdoorConcForm>().findChild<QGroupBox*>("framediameter")->isVisible(),
              particles);
    EXPECT_EQ(std::pair(grid.Rows(), grid.Cols()), std::pair(52, 5));
    EXPECT_EQ(grid.TextMatrix(0, 4), "NO2");
    // The NO2 value 2 of point 2 sits in row 3, column 2.
    EXPECT_EQ(grid.TextMatrix(3, 2), "2") << "in the form the other grids use, not 2.E0";
    EXPECT_EQ(Label(grid, 1, 1), label) << units;
    EXPECT_EQ(std::pair(grid.Row(), grid.Col()), std::pair(2, 0));
    ChooseMenu(Form<OutdoorConcForm>(), {"file", "FileCancel"});
    ASSERT_FALSE(IsOpen<OutdoorConcForm>());
    EXPECT_TRUE(Pollutants().isEnabled());
    ChooseMenu(Pollutants(), {"cancel"});
    ASSERT_FALSE(IsOpen<PollutantForm>());
  }
}

TEST_F(ConcWindows, OutdoorUnitRelabelsAndTransferConvertsFromIt) {
  Scenario().OutdoorConcUnits = "milligrams";
  FlexGrid& grid = Outdoor();
  // Changing the option relabels the entered block but keeps the numbers typed.
  Option<OutdoorConcForm>("Option2").click();
  EXPECT_EQ(Label(grid, 1, 2), "\xC2\xB5g/m\xC2\xB3");
  EXPECT_EQ(grid.Number(3, 2).value_or(-1), 2) << "the numbers stay as typed";
  // 1000 micrograms per m3 converts to 1 milligram per m3 in a milligrams scenario. The three
  // history points stay counted.
  TypeIntoCell(grid, 2, 1, "1000");
  ChooseMenu(Form<OutdoorConcForm>(), {"Transfer"});
  EXPECT_FALSE(IsOpen<OutdoorConcForm>());
  EXPECT_EQ(Scenario().OutdoorConcUnits, "micrograms");
  EXPECT_EQ(Scenario().OutdoorConc[1][0], 1) << "1000 ug/m3 in a milligrams scenario";
  EXPECT_EQ(Scenario().NumOutdoorConcPoints, 3);
  EXPECT_EQ(state->ScenarioSaved, false);
}

TEST_F(ConcWindows, OutdoorClearAllAsksAndSaveKeepsTheWindowVisible) {
  FlexGrid& grid = Outdoor();
  OutdoorConcForm& form = Form<OutdoorConcForm>();
  // Insert starts disabled.
  EXPECT_FALSE(testing::ActionNamed(form.findChildren<QAction*>(), "Editinsert")->isEnabled());
  // Outdoor Clear all asks first, and No leaves the grid as it was.
  prompt.answers = {Answer::No};
  ChooseMenu(form, {"edit", "editclearall"});
  EXPECT_EQ(prompt.shown.at(0).title, "Clear data");
  EXPECT_EQ(grid.Number(4, 2).value_or(-1), 2) << "No keeps the values";
  // The name given has no extension, and the saved file is read back as "air.OUT". Each point is
  // written as its time and then each value, separated by " , ", with a CRLF line ending.
  dialogs.answers = {Path("air")};
  ChooseMenu(form, {"file", "filesave"});
  EXPECT_TRUE(IsOpen<OutdoorConcForm>() && form.isVisible());
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(Path("air.OUT"), bytes));
  EXPECT_EQ(bytes.substr(0, 26), " 0 , 0 , 2 \r\n 1 , 0 , 2 \r\n");

  // With the answer Yes, all 50 data rows are cleared across all five columns. Opening the file
  // brings back the time " 2" of point 3.
  prompt.answers = {Answer::Yes};
  ChooseMenu(form, {"edit", "editclearall"});
  for (int r = 2; r <= 51; ++r)
    for (int c = 0; c <= 4; ++c) ASSERT_EQ(grid.TextMatrix(r, c), "") << r << " " << c;
  dialogs.answers = {Path("air.OUT")};
  ChooseMenu(form, {"file", "fileopen"});
  EXPECT_EQ(grid.TextMatrix(4, 0), " 2");
}

// A file opened and then cancelled leaves the history as it was: its times and point count
// stayed with the old concentrations, which the run then used.
TEST_F(ConcWindows, OutdoorFileOpenedThenCancelledLeavesTheHistory) {
  // The file holds three points, at times 0, 5 and 8.
  std::ofstream(Path("other.OUT"), std::ios::binary)
      << " 0 , 50 , 1 \r\n 5 , 80 , 1 \r\n 8 , 20 , 1 \r\n";
  const ScenarioRecord before = Scenario();
  const HistoryPollutant input = state->Building.Scenario.OutdoorConcInput;
  Outdoor();
  OutdoorConcForm& form = Form<OutdoorConcForm>();
  dialogs.answers = {Path("other.OUT")};
  ChooseMenu(form, {"file", "fileopen"});
  // Opening the file writes its times into the record straight away, before any Transfer.
  ASSERT_EQ(Scenario().OutdoorConcTime[2], 5.0f);
  prompt.answers = {Answer::Yes};
  // Because the file changed the grid, Cancel asks once. The answer Yes puts back the times, point
  // count and inputs taken before the file was opened.
  ChooseMenu(form, {"cancel"});
  ASSERT_FALSE(IsOpen<OutdoorConcForm>());
  EXPECT_EQ(prompt.shown.size(), 1u) << "the file changed the grid: Cancel asks";
  EXPECT_EQ(Scenario().OutdoorConcTime, before.OutdoorConcTime);
  EXPECT_EQ(Scenario().NumOutdoorConcPoints, before.NumOutdoorConcPoints);
  EXPECT_EQ(state->Building.Scenario.OutdoorConcInput, input);
}

TEST_F(ConcWindows, OutdoorAdviceClosesByItsButton) {
  // The help window is created through the factory passed to Load. It must be gone once its button
  // is pressed.
  auto* advice = AppWindows().Load<OutdoorHelpForm>([] { return new OutdoorHelpForm; });
  advice->show();
  EXPECT_EQ(advice->windowTitle(), "Help ");
  EXPECT_FALSE(advice->findChild<QLabel*>("Label1")->text().contains("not stored"));
  advice->findChild<QPushButton*>("Command1")->click();
  EXPECT_FALSE(IsOpen<OutdoorHelpForm>());
}

// Toluene in a ppm scenario: 10 ppm in room 1, and 3.7608 mg/m³ (1 ppm = 92.14/24.5 mg/m³) out.
TEST_F(ConcWindows, APpmScenarioTakesItsConcentrationsInPpm) {
  ScenarioRecord& s = Scenario();
  s.Pollutants[0].MolWt = 92.14F;
  MakeSteadyInMilligrams(s);
  state->Building.RoomList[1].Volume = state->Building.RoomList[2].Volume = 30;
  // The editor's "number" option makes the outdoor converted block read "ppm".
  editor->findChild<QRadioButton*>("number")->click();
  FlexGrid& initial = Initial();
  Option<InitialConcForm>("Option1").click();
  TypeIntoCell(initial, 2, 1, "10");
  ChooseMenu(Form<InitialConcForm>(), {"Transfer"});
  FlexGrid& outdoor = Outdoor();
  EXPECT_EQ(Label(outdoor, 1, 3), "ppm");
  // The paste starts in the last entered column, so the tab-separated second value would land in
  // the converted block. The paste is refused with a message naming that column.
  SetClipboardText("3.7608\t5");  // the second value would reach the converted block
  testing::ClickCell(outdoor, 2, 2);
  Form<OutdoorConcForm>().RunCommand("EditPaste");
  EXPECT_EQ(prompt.Said().substr(44, 32), "row 1, column \"CO ppm\", which sh");
  // 3.7608 mg/m3 divided by 92.14/24.5 mg/m3 per ppm gives 1 ppm. After the chained transfers, the
  // paste message is the only prompt shown.
  TypeIntoCell(outdoor, 2, 1, "3.7608");
  ChooseMenu(Form<OutdoorConcForm>(), {"Transfer"});
  ChooseMenu(Pollutants(), {"Transfer"});
  state->ScenarioSaved = true;
  editor->RunCommand("Transfer");
  ASSERT_EQ(prompt.shown.size(), 1U) << prompt.Said();
  EXPECT_NEAR(s.OutdoorConc[1][0], 1, 1e-5);
  const RunSettings settings{.temp_folder_name = Path("run")};
  RunObserver observer;
  ASSERT_EQ(RunConcentrationCalculation(state->Building, settings, prompt, observer),
            RunOutcome::Completed);
  // Room 1's initial 10 ppm is still the peak after the run.
  EXPECT_NEAR(s.PeakConc[1], 10, 1e-5);
}

}  // namespace
}  // namespace quarn
