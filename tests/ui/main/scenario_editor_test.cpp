/*
 * Drives the scenario data-entry window through its commands, grid cells, option buttons and
 * lists, with the outside services swapped for scripted doubles. The prompt double hands out
 * queued answers and records each question shown. The file dialog double returns queued paths and
 * records each request. Help, printing and the database only record their calls. Each test starts
 * from a fresh temporary folder named after the test, a one-room building with a one-pollutant VOC
 * scenario, and an editor that has already run Load and FillGrid. Answers must be queued before
 * the command that asks, and record changes reach the screen only after Load or FillGrid.
 */
#include "ui/main/scenario_editor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "common/memory_database.h"
#include "common/recorded_help.h"
#include "common/recording_printer.h"
#include "common/scripted_file_dialog.h"
#include "common/scripted_prompt.h"
#include "files/scenario_file.h"
#include "model/records/resets.h"
#include "platform/edit_cell.h"
#include "platform/flex_grid.h"
#include "platform/help_service.h"
#include "platform/qt_text.h"
#include "platform/user_input.h"
#include "platform/window_registry.h"
#include "text/text_reader.h"
#include "text/text_writer.h"
#include "ui/common/tool_openers.h"
#include "ui/grids/scenario_grid.h"
#include "ui/inputs/occupant_form.h"
#include "ui/inputs/pollutant_form.h"
#include "ui/inputs/room_source_form.h"
#include "ui/tools/calculator_form.h"
#include "ui/tools/convert_diameters_form.h"
#include "ui/tools/units_form.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;
namespace row = scenario_row;
using testing::RecordedHelp;
using testing::ScriptedFileDialog;
using testing::ScriptedPrompt;

// Fixture that shares its name with the window class, so inside it the window type has to be
// spelled quarn::ScenarioEditor.
class ScenarioEditor : public ::testing::Test {
 protected:
  // Sets up the building and scenario before the editor exists, so the editor's first Load and
  // FillGrid see these values.
  ScenarioEditor() {
    // The folder name carries the current test's name so tests never share files, and it is
    // emptied before being created so nothing left in it can affect a test.
    dir_ = fs::temp_directory_path() /
           (std::string("quarn_editor_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    BuildingRecord& b = state_->Building;
    b.ID = "Test house";
    b.NumRooms = 1;
    b.MasterFile = "house";
    b.RoomList[1].Name = "Kitchen";
    // The scenario fields below are assigned after InitializeScenario, so these values replace
    // whatever it sets.
    InitializeScenario(*state_);
    b.Scenario.Name = "Before";
    b.Scenario.PollutantClass = "VOC";
    b.Scenario.ConcUnits = "milligrams";
    b.Scenario.NumPollutants = 1;
    b.Scenario.YearsSimulated = 1;
    // File dialogs start in this folder, as the Temp.Sen test checks through initial_folder.
    state_->ScenarioFolder = dir_.string();
    // ctx_ refers to the state and doubles held by this fixture, so the editor reads and writes
    // the same record the tests inspect.
    editor_ = std::make_unique<quarn::ScenarioEditor>(ctx_);
    // Load fills the lists and options and FillGrid fills the grid; tests that change the record
    // afterwards call one of them again before checking the screen.
    editor_->Load();
    editor_->FillGrid();
  }
  ~ScenarioEditor() override {
    // The body runs before members are destroyed, so resetting here removes the window before its
    // folder is deleted.
    editor_.reset();
    fs::remove_all(dir_);
  }

  std::string File(const std::string& name) const { return (dir_ / name).string(); }
  ScenarioRecord& Scenario() { return state_->Building.Scenario; }
  // Returns the editor's own grid, so TextMatrix reads what the user sees, not the record.
  FlexGrid& Grid() { return editor_->ScenarioSS(); }
  // Looks an option button up by object name; tests use "number", "micrograms" and "milligrams".
  QRadioButton* Option(const char* name) { return editor_->findChild<QRadioButton*>(name); }

  fs::path dir_;
  // Declared before ctx_, and members are built in declaration order, so the state and every
  // double exist before ctx_ binds to them.
  std::unique_ptr<ProgramState> state_ = std::make_unique<ProgramState>();
  ScriptedPrompt prompt_;
  ScriptedFileDialog dialogs_;
  RecordedHelp help_;
  testing::RecordingPrinter printer_;
  testing::MemoryDatabaseService database_;
  // Built from the members above; editor_ comes after it and is created in the constructor body.
  MainContext ctx_{*state_, prompt_, dialogs_, help_, printer_, {}, "", database_};
  std::unique_ptr<quarn::ScenarioEditor> editor_;
};

// The menus as a user sees them: every item with its place, caption and name, in order.
void WalkMenu(const QList<QAction*>& actions, const std::string& parent,
              std::vector<std::array<std::string, 3>>& out) {
  // Depth-first: each action is recorded before the items of its submenu, so the output follows
  // the order the menus show.
  for (QAction* a : actions) {
    // Separators have no text, so they are recorded with the caption "-", which the menu test uses
    // to skip their names.
    const std::string caption = a->isSeparator() ? "-" : FromQt(a->text());
    // Nested paths join captions with " > ", for example "File > Print scenario data... > Sinks".
    const std::string path = parent.empty() ? caption : parent + " > " + caption;
    out.push_back({path, caption, a->objectName().toStdString()});
    // The WindowsList submenu is not walked, so whatever it holds does not change the count
    // compared with the expected table.
    if (a->menu() != nullptr && a->objectName() != "WindowsList") {
      WalkMenu(a->menu()->actions(), path, out);
    }
  }
}

// Checks the fixed captions, both lists and the hours cell. With YearsSimulated 1 from the
// fixture, the hours row shows "8,760. hr".
TEST_F(ScenarioEditor, ControlsCarryTheirNamesCaptionsAndLists) {
  EXPECT_EQ(editor_->windowTitle(), "Scenario data entry");
  for (const char* name : {"TopFrame", "Frame4", "ScenarioSS", "EditCell"}) {
    EXPECT_NE(editor_->findChild<QWidget*>(name), nullptr) << name;
  }
  EXPECT_EQ(editor_->findChild<QGroupBox*>("Frame1")->title(), "Concentration units");
  EXPECT_EQ(editor_->findChild<QLabel*>("Label1")->text(), "Select class of pollutant from list");
  EXPECT_EQ(editor_->findChild<QLabel*>("Label2")->text(),
            "Select type of HVAC system and air cleaner location from list");
  // The micrograms caption starts with the micro sign, so it is built from UTF-8 to compare equal
  // to the option's text.
  EXPECT_EQ(Option("micrograms")->text(), QString::fromUtf8("\u00B5g/m3"));
  EXPECT_EQ(Option("milligrams")->text(), "mg/m3");
  QComboBox& hvac = editor_->TypeHVAC();
  ASSERT_EQ(hvac.count(), 4);
  EXPECT_EQ(hvac.itemText(2), "Commercial clean outdoor only ");  // with its trailing blank
  EXPECT_EQ(hvac.itemText(3), "In supply");
  QComboBox& classes = editor_->PollutantType();
  ASSERT_EQ(classes.count(), 4);
  EXPECT_EQ(classes.itemText(0), "VOC");
  EXPECT_EQ(classes.itemText(3), "Other");
  EXPECT_EQ(Grid().TextMatrix(row::kHours, 1), "8,760. hr");
}

// Each case sets a class and units, runs SetupFormUnits, and then checks which of the three
// options is checked, the caption of the "number" option, and the outdoor units it fills in.
TEST_F(ScenarioEditor, UnitOptionsFollowTheRecord) {
  struct Case {
    const char* cls;
    const char* units;
    const char* checked;  // nullptr: none
    const char* caption;
    const char* outdoor;
  };
  // For VOC, ppm checks the "number" option, captioned ppm. For either PM class the caption is
  // "Number/cubic cm" and the outdoor units become number. For O3, an unknown unit checks no
  // option.
  const Case cases[] = {
      {"VOC", "ppm", "number", "ppm", "milligrams"},
      {"VOC", "micrograms", "micrograms", "ppm", "milligrams"},
      {"PM2.5", "number", "number", "Number/cubic cm", "number"},
      {"PM", "milligrams", "milligrams", "Number/cubic cm", "number"},
      {"O3", "bogus", nullptr, "ppm", "milligrams"},
  };
  for (const Case& c : cases) {
    Scenario().PollutantClass = c.cls;
    Scenario().ConcUnits = c.units;
    // Cleared on every pass so the outdoor units checked come from this case's SetupFormUnits and
    // not from the case before it.
    Scenario().OutdoorConcUnits = "";
    editor_->SetupFormUnits();
    for (const char* name : {"number", "micrograms", "milligrams"}) {
      const bool expected = c.checked != nullptr && std::string(name) == c.checked;
      EXPECT_EQ(Option(name)->isChecked(), expected) << c.cls << " " << c.units << " " << name;
    }
    EXPECT_EQ(Option("number")->text().toStdString(), c.caption);
    EXPECT_EQ(Scenario().OutdoorConcUnits, c.outdoor);
  }
  // With nothing checked the units become milligrams, and the option shows it.
  GetUnitsFromForm(Scenario(), *editor_);
  // The last case left every option unchecked, so GetUnitsFromForm falls back to milligrams and
  // also checks that option.
  EXPECT_EQ(Scenario().ConcUnits, "milligrams");
  EXPECT_TRUE(Option("milligrams")->isChecked());
}

// Clicking the first option under the VOC class stores ppm at once, before any Transfer.
TEST_F(ScenarioEditor, FirstOptionIsPpmForAGasFromTheClick) {
  // Gives Transfer one source entry whose units code it sets. That code is checked as 2 after the
  // transfer.
  Scenario().NumSources[1] = 1;
  // Marked saved so Transfer closes the window without the unsaved-scenario question, which the
  // last check relies on.
  state_->ScenarioSaved = true;
  ASSERT_TRUE(testing::ShowActive(*editor_));
  Option("number")->click();
  EXPECT_EQ(Scenario().ConcUnits, "ppm");
  editor_->RunCommand("Transfer");
  EXPECT_EQ(Scenario().ConcUnits, "ppm");
  EXPECT_EQ(Scenario().Sources[1][1].SourceUnitsCode, 2);
  EXPECT_FALSE(editor_->isVisible());
  EXPECT_TRUE(prompt_.shown.empty()) << "a saved scenario closes without a question";
}

// Picking an entry writes the class to the grid row and the record and re-captions the first
// option. The record pads the class to eight characters, as "PM      " shows.
TEST_F(ScenarioEditor, ClassListWritesItsRowAndTheFirstOptionCaption) {
  QComboBox& classes = editor_->PollutantType();
  classes.setCurrentIndex(1);
  // setCurrentIndex does not emit activated, so the signal is emitted here the way a user's pick
  // would emit it.
  emit classes.activated(1);
  EXPECT_EQ(Grid().TextMatrix(row::kPollutantClass, 1), "PM");
  EXPECT_EQ(Scenario().PollutantClass.str(), "PM      ");
  EXPECT_EQ(Option("number")->text(), "Number/cubic cm");
  classes.setCurrentIndex(2);
  emit classes.activated(2);
  EXPECT_EQ(Grid().TextMatrix(row::kPollutantClass, 1), "O3");
  // O3 captions the first option "PPM" in capitals, unlike the lower-case "ppm" SetupFormUnits
  // gives a VOC.
  EXPECT_EQ(Option("number")->text(), "PPM");
  // Typing a class of its own.
  classes.lineEdit()->setText("PM10");
  // setText does not emit textEdited, so it is emitted here as typing would. The typed class then
  // reaches both the cell and the record.
  emit classes.lineEdit()->textEdited("PM10");
  EXPECT_EQ(Grid().TextMatrix(row::kPollutantClass, 1), "PM10");
  EXPECT_EQ(Scenario().PollutantClass.str(), "PM10    ");
}

// A No to the warning leaves the scenario alone. A Yes clears the name in the record and grid and
// resets all three flags.
TEST_F(ScenarioEditor, NewClearsTheScenarioOnlyAfterYes) {
  prompt_.answers = {Answer::No};
  editor_->RunCommand("FileNew");
  ASSERT_EQ(prompt_.shown.size(), 1U);
  EXPECT_EQ(prompt_.shown[0].title, "WARNING");
  // Only the first 60 characters of the warning are compared.
  EXPECT_EQ(prompt_.shown[0].text.substr(0, 60),
            "This will clear all scenario information.   Do you wish to c");
  EXPECT_EQ(Scenario().Name, "Before");

  // All three flags are set true first, so the checks below show that New resets each of them.
  state_->ScenarioSaved = true;
  state_->ConcentrationsCalculated = true;
  state_->SourcesSaved = true;
  prompt_.answers = {Answer::Yes};
  editor_->RunCommand("FileNew");
  EXPECT_EQ(Scenario().Name, "");
  EXPECT_EQ(Grid().TextMatrix(row::kName, 1), "");
  EXPECT_EQ(state_->ScenarioSaved, false);
  EXPECT_EQ(state_->SourcesSaved, false);
  EXPECT_EQ(state_->ConcentrationsCalculated, false);
}

// A V1.8 file for a one-room building: no sources, sinks or occupants, ending after the
// flags that follow the occupants (the items after them are optional).
std::string OldLayoutFile() {
  // Every line ends in CR LF, and numbers are written with a blank on each side, as the loaders
  // expect. The tests check the name, the comments, the O3 class and the hours shown after loading
  // this file.
  std::string t;
  auto l = [&t](const std::string& line) { t += line + "\r\n"; };
  for (const char* s : {"V1.8", "Test house", " 1 ", "Old scenario", "from 1.8", "micrograms",
                        " .7 ", "Y", "N", " 2 ", " 1 ", "N", " 3.5 ", "O3"}) {
    l(s);
  }
  for (const char* s : {" 9 ", " 8 ", "Y", "Y", " .4 ", "Ozone", " .3 ", " .002 ", "gas", " .1 ",
                        " 2 ", " .05 ", " .9 ", " 50 "}) {
    l(s);
  }
  for (const char* s : {"N", " 11 ", " 12 ", " 1 ", " 2 ", " 3 ", " 4 ", " 20 ", " 21 "}) l(s);
  for (int i = 0; i < 200; ++i) l(" 0 ");
  for (const char* s : {" 0 ", " 0 ", " 0 ", " 0 ", " 0 ", "N", "Y", "N"}) l(s);
  return t;
}

// Loads a file in the current layout, written by ScenarioFileBytes, and then one in the older
// layout. It checks that each fills the record, grid, lists and options, and updates the current
// file name.
TEST_F(ScenarioEditor, OpenRoutesEachLayoutToItsReader) {
  // The current layout, written by the program.
  BuildingRecord other = state_->Building;
  // The copy keeps the fixture's building, so the building question names "Test house" with 1
  // room.
  other.Scenario.Name = "Current";
  other.Scenario.HVACType = 3;
  other.Scenario.ConcUnits = "micrograms";
  other.Scenario.NumOccupants = 0;
  const std::string current = File("current.SEN");
  ASSERT_TRUE(WriteFileAtomic(current, ScenarioFileBytes(other), nullptr));
  // Unsaved, so the first question is the Warning about losing the scenario. The second confirms
  // the building named in the file, which makes two queued Yes answers.
  state_->ScenarioSaved = false;
  dialogs_.answers = {current};
  prompt_.answers = {Answer::Yes, Answer::Yes};
  editor_->RunCommand("FileLoad");
  ASSERT_EQ(prompt_.shown.size(), 2U);
  EXPECT_EQ(prompt_.shown[0].title, "Warning");
  EXPECT_EQ(prompt_.shown[1].text,
            "This is a scenario for building Test house with 1 rooms. Do you want to continue?");
  EXPECT_EQ(Scenario().Name, "Current");
  EXPECT_EQ(Grid().TextMatrix(row::kName, 1), "Current");
  // HVACType 3 shows as list index 2, since the index is the type minus 1.
  EXPECT_EQ(editor_->TypeHVAC().currentIndex(), 2) << "the type read is shown";
  EXPECT_TRUE(Option("micrograms")->isChecked());
  EXPECT_EQ(state_->ScenarioSaved, true);
  EXPECT_EQ(state_->CurrentFileName, current);
  ASSERT_EQ(dialogs_.asked.size(), 1U);
  // The proposed name is MasterFile "house" with ".Sen" added.
  EXPECT_EQ(dialogs_.asked[0].request.initial_name, "house.Sen");
  EXPECT_EQ(dialogs_.asked[0].request.filter, "All Scenario (*.SEN)|*.SEN|All files (*.*)|*.*");

  // An older layout, chosen without its extension.
  std::ofstream(File("old.SEN"), std::ios::binary) << OldLayoutFile();
  prompt_.shown.clear();
  // The path has no extension; the editor reads old.SEN, as the CurrentFileName check confirms.
  dialogs_.answers = {File("old")};
  prompt_.answers = {Answer::Yes, Answer::Yes};
  editor_->RunCommand("FileLoad");
  ASSERT_EQ(prompt_.shown.size(), 2U);
  EXPECT_EQ(prompt_.shown[1].title, "File is for");
  EXPECT_EQ(Scenario().Name, "Old scenario");
  EXPECT_EQ(Scenario().PollutantClass.str(), "O3      ");
  EXPECT_EQ(Grid().TextMatrix(row::kComments, 1), "from 1.8");
  EXPECT_EQ(Grid().TextMatrix(row::kHours, 1), "17,520. hr");
  EXPECT_EQ(editor_->PollutantType().currentIndex(), 2);
  EXPECT_EQ(state_->CurrentFileName, File("old.SEN"));
  // After the open, ScenarioFolder still names the temporary folder holding the file.
  EXPECT_EQ(state_->ScenarioFolder, dir_.string());
}

// Each way out of an open, a No, a cancelled dialog or an unreadable file, leaves the record, the
// grid and the saved flag as they were.
TEST_F(ScenarioEditor, OpenThatIsCancelledOrFailsKeepsTheScenario) {
  state_->ScenarioSaved = false;
  // No to the question, then a cancelled dialog.
  prompt_.answers = {Answer::No};
  editor_->RunCommand("FileLoad");
  // A No to the unsaved question ends the command before any file dialog is asked for.
  EXPECT_TRUE(dialogs_.asked.empty());
  prompt_.answers = {Answer::Yes};
  dialogs_.answers = {std::nullopt};
  editor_->RunCommand("FileLoad");
  EXPECT_EQ(Scenario().Name, "Before");
  // A damaged file: the reader says so, and nothing changes or counts as saved.
  std::ofstream(File("bad.SEN"), std::ios::binary) << "V1.96\r\nTest house\r\n 1 \r\nName\r\n";
  // The file written just above stops after the name line, so reading fails and shows one message.
  prompt_.shown.clear();
  prompt_.answers = {Answer::Yes, Answer::Yes};
  dialogs_.answers = {File("bad.SEN")};
  editor_->RunCommand("FileLoad");
  EXPECT_EQ(Scenario().Name, "Before");
  EXPECT_EQ(Grid().TextMatrix(row::kName, 1), "Before");
  EXPECT_EQ(state_->ScenarioSaved, false);
  EXPECT_EQ(prompt_.Count("message"), 1U);
}

// A save reads the grid into the record, adds .SEN to a name without a point, and sets
// ScenarioSaved only once the file is really written.
TEST_F(ScenarioEditor, SaveWritesTheGridAndMarksSavedOnlyWhenWritten) {
  Grid().SetTextMatrix(row::kName, 1, "Edited");
  state_->ScenarioSaved = false;
  // A cancelled dialog: nothing written, nothing marked.
  dialogs_.answers = {std::nullopt};
  editor_->RunCommand("FileSave");
  EXPECT_EQ(state_->ScenarioSaved, false);
  // A folder that does not exist: the write fails and is reported.
  dialogs_.answers = {File("missing/evening.SEN")};
  editor_->RunCommand("FileSave");
  EXPECT_EQ(state_->ScenarioSaved, false);
  EXPECT_EQ(prompt_.Count("message"), 1U);
  // A name without a point becomes a .SEN file holding what the grid shows.
  dialogs_.answers = {File("evening")};
  editor_->RunCommand("FileSave");
  ASSERT_TRUE(fs::exists(File("evening.SEN")));
  EXPECT_EQ(state_->ScenarioSaved, true);
  // A written save also sets SourcesSaved.
  EXPECT_EQ(state_->SourcesSaved, true);
  EXPECT_EQ(Scenario().Name, "Edited");
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(File("evening.SEN"), bytes));
  // The first 32 bytes are the version line, the building ID, the room count and the edited name,
  // each followed by CR LF: 7 + 12 + 5 + 8 bytes.
  EXPECT_EQ(bytes.substr(0, 32), "V1.96\r\nTest house\r\n 1 \r\nEdited\r\n");

  // "evening" again names the existing evening.SEN: it is replaced only after a Yes; No
  // brings the dialog back, and a cancel there writes nothing.
  Grid().SetTextMatrix(row::kName, 1, "Later");
  // The second dialog answer is used after No to the replace question, and because it is nullopt
  // that dialog is cancelled.
  dialogs_.answers = {File("evening"), std::nullopt};
  dialogs_.replace_answers = {false};
  editor_->RunCommand("FileSave");
  // The replace question names the file with .SEN added, not the bare name typed.
  ASSERT_EQ(dialogs_.replace_asked, std::vector<std::string>{File("evening.SEN")});
  ASSERT_TRUE(ReadFileBytes(File("evening.SEN"), bytes));
  EXPECT_NE(bytes.find("\nEdited\r"), std::string::npos) << "No replaced nothing";
  dialogs_.answers = {File("evening")};
  dialogs_.replace_answers = {true};
  editor_->RunCommand("FileSave");
  ASSERT_TRUE(ReadFileBytes(File("evening.SEN"), bytes));
  EXPECT_NE(bytes.find("\nLater\r"), std::string::npos);
}

// Transfer stores the grid first and only then asks about the unsaved scenario, so a No still
// leaves the new counts in the record.
TEST_F(ScenarioEditor, TransferAsksOnceWhenUnsavedAndChecksTheOccupants) {
  ASSERT_TRUE(testing::ShowActive(*editor_));
  state_->ScenarioSaved = false;
  // Leave times are set for the three occupants the grid will count. The zero for the second one
  // is what the first Transfer finds incomplete.
  Scenario().Occupants[1].TimeLeave[1] = 8;
  Scenario().Occupants[2].TimeLeave[1] = 0;
  Scenario().Occupants[3].TimeLeave[1] = 9;
  Grid().SetTextMatrix(row::kNumOccupants, 1, "3");
  prompt_.answers = {Answer::No};
  editor_->RunCommand("Transfer");
  ASSERT_EQ(prompt_.shown.size(), 1U);
  EXPECT_EQ(prompt_.shown[0].text,
            "Scenario not saved.  Do you wish to exit without saving scenario?");
  EXPECT_TRUE(editor_->isVisible()) << "No keeps the window";
  EXPECT_EQ(Scenario().NumOccupants, 3) << "the transfer itself happened";
  EXPECT_EQ(state_->OccupantDataComplete, false) << "the second occupant never leaves";

  // With the second leave time set to 1, the second Transfer marks the occupant data complete and
  // the window closes after Yes.
  Scenario().Occupants[2].TimeLeave[1] = 1;
  prompt_.answers = {Answer::Yes};
  editor_->RunCommand("FileTransfer");
  EXPECT_FALSE(editor_->isVisible());
  EXPECT_EQ(state_->OccupantDataComplete, true);
}

// The allowed ranges come from the messages: pollutants 1 to 8, occupants 0 to 3. A refused value
// keeps the window open and stores nothing.
TEST_F(ScenarioEditor, CountsOutsideTheRecordKeepTheWindowOpen) {
  ASSERT_TRUE(testing::ShowActive(*editor_));
  state_->ScenarioSaved = true;
  Grid().SetTextMatrix(row::kNumPollutants, 1, "9");
  editor_->RunCommand("Transfer");
  EXPECT_TRUE(editor_->isVisible());
  ASSERT_EQ(prompt_.shown.size(), 1U);
  EXPECT_EQ(prompt_.shown[0].text,
            "Warning.  Number of pollutants must be from 1 to 8.  Reenter data.");
  EXPECT_EQ(Scenario().NumPollutants, 1);
  Grid().SetTextMatrix(row::kNumPollutants, 1, "2");
  Grid().SetTextMatrix(row::kNumOccupants, 1, "4");
  // Pollutants 2 is allowed but occupants 4 is not, and NumPollutants stays 1. So the whole grid
  // is checked before any value is stored.
  editor_->RunCommand("Transfer");
  EXPECT_TRUE(editor_->isVisible());
  EXPECT_EQ(prompt_.shown.back().text,
            "Warning.  Number of occupants must be from 0 to 3.  Reenter data.");
  EXPECT_EQ(Scenario().NumPollutants, 1) << "nothing stored from a refused grid";
}

// Each refused entry is typed through the edit cell. Transfer then keeps the window open, leaves
// the cursor on the refused row, and shows the message beginning with the given text.
TEST_F(ScenarioEditor, ARunTooLongAndAFractionOfACountAreRefused) {
  ASSERT_TRUE(testing::ShowActive(*editor_));
  for (const auto& [r, text, said] :
       {std::tuple{row::kHours, "1e30", "Warning.  Hrs simulated must be at most 16,777,216 ("},
        {row::kNumPollutants, "2.5", "Warning.  Number of pollutants must be a whole number."}}) {
    Grid().SetRowCol(r, 1);
    testing::Type(text);
    testing::Enter();
    editor_->RunCommand("Transfer");
    // Comparing a pair reports both the visibility and the row in one failure message.
    EXPECT_EQ(std::pair(editor_->isVisible(), Grid().Row()), std::pair(true, r));
    EXPECT_EQ(prompt_.Said().substr(0, std::strlen(said)), said);
  }
}

// Saving with the count lowered to 1 drops the second pollutant. Raising it back to 2 asks before
// restoring it, and the No leaves the benzene entry empty.
TEST_F(ScenarioEditor, ACountRaisedAgainAsksBeforeBringingPollutantsBack) {
  Scenario().NumPollutants = 2;
  Scenario().Pollutants[1].Name = "benzene";
  for (const char* count : {"1", "2"}) {
    Grid().SetTextMatrix(row::kNumPollutants, 1, count);
    // A No is queued before each save, so any question either save asks is answered No.
    prompt_.answers = {Answer::No};
    editor_->RunCommand("FileSave");
  }
  EXPECT_EQ(prompt_.Said().substr(0, 39), "Pollutants 2 (benzene) were dropped whe");
  EXPECT_EQ(Scenario().Pollutants[1].Name, "");
}

// The first Cancel gets a No and keeps the window. The second gets a Yes and closes it, with one
// question each time.
TEST_F(ScenarioEditor, CancelAsksItsQuestionOnce) {
  ASSERT_TRUE(testing::ShowActive(*editor_));
  state_->ScenarioSaved = false;
  prompt_.answers = {Answer::No};
  editor_->RunCommand("cancel");
  EXPECT_TRUE(editor_->isVisible());
  ASSERT_EQ(prompt_.shown.size(), 1U);
  EXPECT_EQ(prompt_.shown[0].text,
            "Scenario data have not been transfered.  Do you wish to exit without saving "
            "scenario data?");
  EXPECT_EQ(prompt_.shown[0].icon, MessageIcon::Critical);
  prompt_.answers = {Answer::Yes};
  // A grid change that is never transferred; after the Yes the record still holds "Before".
  Grid().SetTextMatrix(row::kName, 1, "not transferred");
  editor_->RunCommand("FileCancel");
  EXPECT_FALSE(editor_->isVisible());
  EXPECT_EQ(prompt_.shown.size(), 2U) << "one question for the Cancel";
  EXPECT_EQ(Scenario().Name, "Before");
}

// Values typed and not transferred are lost by the close box as by Cancel: both ask, and
// No keeps them on screen, an entry still in its box too.
TEST_F(ScenarioEditor, TheCloseBoxNeverDropsUntransferredValuesWithoutAsking) {
  // The question depends on untransferred values, not on the saved flag: ScenarioSaved is true and
  // close still asks.
  ASSERT_TRUE(testing::ShowActive(*editor_));
  state_->ScenarioSaved = true;
  Grid().setFocus();
  Grid().SetRowCol(row::kName, 1);
  testing::Type("Winter");
  // Enter commits "Winter" to the name cell, while "cold" below is left in the edit cell.
  testing::Enter();
  Grid().SetRowCol(row::kComments, 1);
  testing::Type("cold");  // still in the box
  prompt_.answers = {Answer::No};
  // close goes through the editor's close handling, so the No keeps the window visible with both
  // values still on screen.
  editor_->close();
  EXPECT_TRUE(editor_->isVisible());
  ASSERT_EQ(prompt_.shown.size(), 1U);
  EXPECT_EQ(prompt_.shown[0].text, "All changes will be lost.  Do you wish to continue?");
  EXPECT_EQ(prompt_.shown[0].default_answer, Answer::No);
  EXPECT_EQ(Grid().TextMatrix(row::kName, 1), "Winter");
  EXPECT_EQ(editor_->EditCell().text(), "cold");
  state_->ScenarioSaved = false;  // one question, not one more about the file
  prompt_.answers = {Answer::Yes};
  editor_->close();
  EXPECT_FALSE(editor_->isVisible());
  EXPECT_EQ(prompt_.shown.size(), 2U);
  EXPECT_EQ(Scenario().Name, "Before");
}

// Typing years rewrites the hours and typing hours rewrites the years, for example 2 years gives
// "17,520.0 h" and 8,760 hours gives "1.0 yr".
TEST_F(ScenarioEditor, TypedYearsAndHoursFollowEachOther) {
  ASSERT_TRUE(testing::ShowActive(*editor_));
  Grid().setFocus();
  Grid().SetRowCol(row::kYears, 1);
  testing::Type("2");
  testing::Enter();
  // Lets queued events run so the recalculated cell is in place before it is read.
  testing::ProcessEvents();
  EXPECT_EQ(Grid().TextMatrix(row::kYears, 1), "2");
  EXPECT_EQ(Grid().TextMatrix(row::kHours, 1), "17,520.0 h");

  Grid().setFocus();
  Grid().SetRowCol(row::kHours, 1);
  testing::Type("8,760");
  testing::Enter();
  testing::ProcessEvents();
  EXPECT_EQ(Grid().TextMatrix(row::kYears, 1), "1.0 yr");
  // Enter moved on from the hours: the next entry is the temperature, not new hours.
  testing::Type("20");
  // The 20 lands in the row after the hours, and the cursor moves on again to the row after that.
  testing::Enter();
  testing::ProcessEvents();
  EXPECT_EQ(Grid().TextMatrix(row::kHours + 1, 1), "20");
  EXPECT_EQ(Grid().Row(), row::kHours + 2);
  state_->ScenarioSaved = true;
  editor_->RunCommand("Transfer");
  // Transfer reads the typed 8,760 hours back as the record's value, with 1 year to match.
  EXPECT_FLOAT_EQ(Scenario().HoursSimulated, 8760.0F);
  EXPECT_FLOAT_EQ(Scenario().YearsSimulated, 1.0F);
}

// Letters typed into a number row are refused at the key: the row keeps its number instead
// of storing 0.
TEST_F(ScenarioEditor, NumberRowsRefuseLetters) {
  // Set in the record and shown through FillGrid, so the cell starts at 0.5 before the letters are
  // typed.
  Scenario().OverallACH = 0.5F;
  editor_->FillGrid();
  ASSERT_TRUE(testing::ShowActive(*editor_));
  Grid().setFocus();
  Grid().SetRowCol(row::kOverallACH, 1);
  testing::Type("abc");
  testing::Enter();
  testing::ProcessEvents();
  // Marked saved so Transfer closes without a question; 0.5 stays because the letters never
  // reached the cell.
  state_->ScenarioSaved = true;
  editor_->RunCommand("Transfer");
  EXPECT_FLOAT_EQ(Scenario().OverallACH, 0.5F);
}

// Each typed hours value is saved, loaded back and saved again untouched. The cell shows it with a
// point and "hr", and both files are byte for byte the same.
TEST_F(ScenarioEditor, HoursComeBackAsTypedAndTheFileDoesNotChange) {
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"100", "100. hr"}, {"72", "72. hr"}, {"8,760", "8,760. hr"}};
  for (const auto& c : cases) {
    Grid().SetTextMatrix(row::kHours, 1, c.typed);
    // The three paths are used in order by the first save, the load and the second save.
    dialogs_.answers = {File("hours.SEN"), File("hours.SEN"), File("again.SEN")};
    editor_->RunCommand("FileSave");
    // Answers for the load's questions: the unsaved warning, if shown, and the building
    // confirmation.
    prompt_.answers = {Answer::Yes, Answer::Yes};
    editor_->RunCommand("FileLoad");
    EXPECT_EQ(Grid().TextMatrix(row::kHours, 1), c.shown) << c.typed;
    // Saved again untouched, the file is the same: the cell keeps the stored hours.
    editor_->RunCommand("FileSave");
    std::string first, second;
    ASSERT_TRUE(ReadFileBytes(File("hours.SEN"), first));
    ASSERT_TRUE(ReadFileBytes(File("again.SEN"), second));
    EXPECT_EQ(first, second) << c.typed;
  }
}

// Clicking the heading column of the name row makes that row current, so the typed x goes to the
// name and the comments row stays empty.
TEST_F(ScenarioEditor, ARowHeadingClickThenTypingEditsThatRow) {
  ASSERT_TRUE(testing::ShowActive(*editor_));
  Grid().setFocus();
  Grid().SetRowCol(row::kComments, 1);
  testing::Click(Grid().viewport(), Grid().CellCenter(row::kName, 0));
  testing::Type("x");
  testing::Enter();
  testing::ProcessEvents();
  EXPECT_EQ(Grid().TextMatrix(row::kName, 1), "x");
  EXPECT_EQ(Grid().TextMatrix(row::kComments, 1), "");
}

// Four commands that can lose an unsaved scenario each ask once, and each question defaults to No.
TEST_F(ScenarioEditor, QuestionsThatLoseTheScenarioDefaultToNo) {
  ASSERT_TRUE(testing::ShowActive(*editor_));
  state_->ScenarioSaved = false;
  prompt_.answers = {Answer::No, Answer::No, Answer::No, Answer::No};
  editor_->RunCommand("FileNew");
  editor_->RunCommand("FileLoad");
  editor_->RunCommand("cancel");
  // close on an unsaved scenario asks the exit question, the fourth one shown.
  editor_->close();
  ASSERT_EQ(prompt_.shown.size(), 4U);
  for (const auto& q : prompt_.shown) EXPECT_EQ(q.default_answer, Answer::No) << q.text;
  EXPECT_EQ(prompt_.shown[3].text,
            "Scenario not saved.  Do you wish to exit without saving scenario?");
}

TEST_F(ScenarioEditor, OccupancyAndRiskSaySo) {
  // With 0 occupants the Occupancy command shows a message titled "Occupancy data" instead of
  // opening a window.
  Grid().SetTextMatrix(row::kNumOccupants, 1, "0");
  editor_->RunCommand("Occupancy");
  ASSERT_EQ(prompt_.shown.size(), 1U);
  EXPECT_EQ(prompt_.shown[0].text, "Number of occupants was defined as 0.");
  EXPECT_EQ(prompt_.shown[0].title, "Occupancy data");
  editor_->RunCommand("Risk");
  EXPECT_EQ(prompt_.shown[1].text, "This feature is not currently implemented.");
}

// Counts visible top-level windows with this object name; each bool adds 0 or 1.
int OpenCount(const QString& name) {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) n += w->isVisible() && w->objectName() == name;
  return n;
}

// Each tool opens one window with no parent. A second open reuses that window and keeps what was
// typed into it, and after the window's own exit a new open starts fresh.
TEST_F(ScenarioEditor, ToolsOpenOneOwnerlessWindowThatKeepsItsEntryUntilClosed) {
  editor_->RunCommand("Calculator");
  auto* calc = AppWindows().Find<CalculatorForm>();
  ASSERT_NE(calc, nullptr);
  EXPECT_EQ(calc->parentWidget(), nullptr);
  EXPECT_FALSE(calc->testAttribute(Qt::WA_QuitOnClose)) << "closing the frame ends the program";
  ASSERT_TRUE(testing::ShowActive(*calc));
  // "12" typed into the calculator still shows as "12." after the second Calculator command, so
  // the same window was reused.
  testing::Type("12");
  editor_->RunCommand("Calculator");
  EXPECT_EQ(AppWindows().Find<CalculatorForm>(), calc);
  EXPECT_EQ(OpenCount("calculform"), 1);
  EXPECT_EQ(calc->ReadoutText(), "12.");

  // The window's own exit item closes it, and the next open shows "0.".
  calc->findChild<QAction*>("editexit")->trigger();
  editor_->RunCommand("Calculator");
  calc = AppWindows().Find<CalculatorForm>();
  ASSERT_NE(calc, nullptr);
  EXPECT_EQ(OpenCount("calculform"), 1);
  EXPECT_EQ(calc->ReadoutText(), "0.");
  calc->close();

  // Called twice directly; one window opens and no question is shown.
  ToolsDiameterConversion(ctx_);
  ToolsDiameterConversion(ctx_);
  EXPECT_EQ(OpenCount("frmConvertDiameters"), 1);
  EXPECT_TRUE(prompt_.shown.empty());
  AppWindows().Unload<ConvertDiametersForm>();

  editor_->RunCommand("Units");
  auto* units = AppWindows().Find<UnitsForm>();
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(units->parentWidget(), nullptr);
  ASSERT_TRUE(testing::ShowActive(*units));
  // "2" typed into the units grid survives the second Units command, and after editexit the grid
  // is back to its starting values.
  testing::Type("2");
  testing::Enter();
  editor_->RunCommand("Units");
  EXPECT_EQ(OpenCount("UnitsForm"), 1);
  EXPECT_EQ(units->UnitsGrid(0).TextMatrix(1, 0), "2");
  units->findChild<QAction*>("editexit")->trigger();
  editor_->RunCommand("Units");
  units = AppWindows().Find<UnitsForm>();
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(OpenCount("UnitsForm"), 1);
  EXPECT_EQ(units->UnitsGrid(0).TextMatrix(1, 0), "1.0000");
  EXPECT_EQ(units->UnitsGrid(0).TextMatrix(2, 3), "0.9144000");
  EXPECT_TRUE(prompt_.shown.empty());
  units->close();
  // Flushes deferred deletes so the closed tool windows are destroyed before the test ends.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ScenarioEditor, PrinterSetupOpensThePrintersSetUp) {
  // The recording printer counts setup calls; one command gives one setup and no question.
  editor_->RunCommand("PrinterSetup");
  EXPECT_EQ(printer_.setups, 1);
  EXPECT_TRUE(prompt_.shown.empty());
}

TEST_F(ScenarioEditor, MenuItemsAreTheWindowsOwnInOrder) {
  // Written from the window's design, not from the table the window is built from.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"File", "File"},
      {"File > New scenario", "FileNew"},
      {"File > Opencurrent version", "FileLoad"},
      {"File > Save scenario", "FileSave"},
      {"File > -", "FileSep1"},
      {"File > Printer setsup", "PrinterSetup"},
      {"File > Print scenario data...", "PrintScenarioData"},
      {"File > Print scenario data... > Summary information", "ScenarioSummary"},
      {"File > Print scenario data... > HVAC flows", "ScenarioHVACFlows"},
      {"File > Print scenario data... > Natural flows", "ScenarioNaturalFlows"},
      {"File > Print scenario data... > Sources", "PrintSources"},
      {"File > Print scenario data... > Sinks", "PrintSinks"},
      {"File > Print scenario data... > All scenario data", "PrintAll"},
      {"File > -", "FileSep2"},
      {"File > Transfer", "FileTransfer"},
      {"File > Cancel", "FileCancel"},
      {"Transfer", "Transfer"},
      {"Cancel", "cancel"},
      {"HVAC", "HVAC"},
      {"HVAC > Air cleaner", "HVACAirClean"},
      {"HVAC > Sources", "HVACSources"},
      {"HVAC > Flows (Base flows)", "HVACFlows"},
      {"HVAC > Variable HVAC flows", "HVACHist"},
      {"HVAC > Room-to-Room flows", "HVACRoomtoroom"},
      {"Natural flows", "NaturalFlows"},
      {"Natural flows > Outdoor flows", "Outflows"},
      {"Natural flows > Variable outdoor flows", "Ventilation"},
      {"Natural flows > Room-to-room", "NaturalRoomtoRoom"},
      {"Managed flow", "ManagedFlow"},
      {"Managed flow > HVAC flows", "ManHVACFlow"},
      {"Managed flow > RoomtoRoom", "ManRoomtoRoom"},
      {"Define Pollutants", "definepollutants"},
      {"Rooms", "Rooms"},
      {"Occupancy", "Occupancy"},
      {"Risk", "Risk"},
      {"Tools", "Tools"},
      {"Tools > Calculator", "Calculator"},
      {"Tools > Units conversion", "Units"},
      {"Window", "Window"},
      {"Window > Cascade", "WindowCascade"},
      {"Window > Tile", "WindowTile"},
      {"Window > List windows", "WindowsList"},
      {"Help", "Help"},
      {"PM Changes", "version17changes"},
  };
  // Captions come from the live menu bar, so the expected table must list the paths in the order
  // the menus show them.
  std::vector<std::array<std::string, 3>> seen;
  WalkMenu(editor_->menuBar()->actions(), "", seen);
  // The sizes must match before the loop, or an extra or missing item would shift every later
  // comparison.
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seen[i][0], expected[i].first) << i;
    // The two separators carry names of our own; every item carries the name of the design.
    if (seen[i][1] != "-") {
      EXPECT_EQ(seen[i][2], expected[i].second) << i;
    }
  }
  // The two help items open their file at their keyword.
  help_.shown.clear();
  // The Help item is triggered as an action while the changes item goes through RunCommand; each
  // records one file-and-keyword pair, in that order.
  editor_->findChild<QAction*>("Help")->trigger();
  editor_->RunCommand("version17changes");
  using Shown = std::pair<std::string, std::string>;
  EXPECT_EQ(help_.shown,
            (std::vector<Shown>{{"RovozUzav.HLP", "Scenario form"}, {"RIRozid.HLP", "Scenario"}}));
}

// The list entries must match exactly, trailing blank included. HVACType picks the entry at type
// minus 1, and Transfer stores the index plus 1.
TEST_F(ScenarioEditor, ListsHoldTheirEntriesExactly) {
  const char* hvac[] = {"Residential in return", "Commercial after outdoor mixed",
                        "Commercial clean outdoor only ", "In supply"};
  const char* classes[] = {"VOC", "PM", "O3", "Other"};
  ASSERT_EQ(editor_->TypeHVAC().count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(FromQt(editor_->TypeHVAC().itemText(i)), hvac[i]);
  ASSERT_EQ(editor_->PollutantType().count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(FromQt(editor_->PollutantType().itemText(i)), classes[i]);
  // The HVAC type of the record selects its entry; none below 1 selects the first.
  Scenario().HVACType = 4;
  // HVACType 4 selects index 3 and HVACType 0 selects index 0.
  editor_->Load();
  EXPECT_EQ(editor_->TypeHVAC().currentIndex(), 3);
  Scenario().HVACType = 0;
  editor_->Load();
  EXPECT_EQ(editor_->TypeHVAC().currentIndex(), 0);
  // Transfer stores the entry's index + 1.
  editor_->TypeHVAC().setCurrentIndex(2);
  // Marked saved so Transfer closes without asking, and the stored type is 2 + 1 = 3.
  state_->ScenarioSaved = true;
  editor_->RunCommand("Transfer");
  EXPECT_EQ(Scenario().HVACType, 3);
}

// With no master file the dialog proposes Temp.Sen in the scenario folder and MasterFile becomes
// "Temp". A chosen path holding * is not read.
TEST_F(ScenarioEditor, OpenWithoutMasterFileProposesTempAndSkipsWildcards) {
  state_->Building.MasterFile = "";
  prompt_.answers = {Answer::Yes};
  dialogs_.answers = {File("*.SEN")};
  editor_->RunCommand("FileLoad");
  ASSERT_EQ(dialogs_.asked.size(), 1U);
  EXPECT_EQ(dialogs_.asked[0].request.initial_name, "Temp.Sen");
  EXPECT_EQ(dialogs_.asked[0].request.initial_folder, dir_.string());
  EXPECT_EQ(state_->Building.MasterFile, "Temp");
  EXPECT_EQ(Scenario().Name, "Before") << "a name with * reads nothing";
  // Only the unsaved question is shown, since nothing was opened to ask about.
  EXPECT_EQ(prompt_.shown.size(), 1U);

  // A source window's cancelled dialog also ends the command.
  BuildingRecord other = state_->Building;
  // A valid file written so that only the cancelled flag or the No below can stop the open.
  other.Scenario.Name = "Other";
  ASSERT_TRUE(WriteFileAtomic(File("other.SEN"), ScenarioFileBytes(other), nullptr));
  // With the flag set the open stops and the record keeps "Before"; it is cleared again so the
  // next open is not stopped by it.
  ctx_.windows.dialog_cancelled = true;
  prompt_.answers = {Answer::Yes};
  dialogs_.answers = {File("other.SEN")};
  editor_->RunCommand("FileLoad");
  EXPECT_EQ(Scenario().Name, "Before");
  ctx_.windows.dialog_cancelled = false;
  // Answering No to the building question keeps the scenario and marks nothing saved.
  state_->ScenarioSaved = false;
  // Yes to the unsaved question, then No to the building question: nothing is loaded and
  // ScenarioSaved stays false.
  prompt_.answers = {Answer::Yes, Answer::No};
  dialogs_.answers = {File("other.SEN")};
  editor_->RunCommand("FileLoad");
  EXPECT_EQ(Scenario().Name, "Before");
  EXPECT_EQ(state_->ScenarioSaved, false);
}

// Each command that opens another window first reads what it needs from the form. Define
// Pollutants reads the units, the class from the list and only the pollutant count, and the HVAC
// sources command names room 0 "HVAC".
TEST_F(ScenarioEditor, OpenersPrepareTheRecordBeforeSayingTheWindowIsNotThere) {
  // The variable-flow window opens nothing when a count is refused.
  Grid().SetTextMatrix(row::kNumOccupants, 1, "5");
  // Occupants 5 is above the limit of 3, so HVACHist shows the warning and opens nothing.
  prompt_.shown.clear();
  editor_->RunCommand("HVACHist");
  ASSERT_EQ(prompt_.shown.size(), 1U);
  EXPECT_EQ(prompt_.shown[0].text,
            "Warning.  Number of occupants must be from 0 to 3.  Reenter data.");
  Grid().SetTextMatrix(row::kNumOccupants, 1, "0");

  // Define Pollutants: units, the class from the list, the count of row 6 only.
  editor_->findChild<QRadioButton*>("milligrams")->setChecked(true);
  editor_->PollutantType().setCurrentIndex(1);
  // The count has a leading blank and is still read as 3.
  Grid().SetTextMatrix(row::kNumPollutants, 1, " 3");
  Grid().SetTextMatrix(row::kName, 1, "not read");
  editor_->RunCommand("definepollutants");
  EXPECT_EQ(Scenario().ConcUnits, "milligrams");
  EXPECT_EQ(Scenario().PollutantClass.str(), "PM      ");
  EXPECT_EQ(Option("number")->text(), "Number/cubic cm");
  EXPECT_EQ(Scenario().NumPollutants, 3);
  EXPECT_EQ(Scenario().Name, "Before") << "the name is not read";
  // After Define Pollutants the grid cursor is on the pollutant class row.
  EXPECT_EQ(Grid().Row(), row::kPollutantClass);
  EXPECT_NE(AppWindows().Find<PollutantForm>(), nullptr) << "the pollutant window opened";
  AppWindows().Unload<PollutantForm>();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Room 0 is the HVAC system for its sources.
  editor_->RunCommand("HVACSources");
  // Room 0 gets the name "HVAC" before the source window opens.
  EXPECT_EQ(state_->Building.RoomList[0].Name, "HVAC");
  AppWindows().Unload<RoomSourceForm>();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Occupants: the grid read back, then the units.
  Grid().SetTextMatrix(row::kNumOccupants, 1, "1");
  // Occupancy reads the occupant count from the grid, then the units from the options, and opens
  // the occupant window without a message.
  editor_->findChild<QRadioButton*>("micrograms")->setChecked(true);
  prompt_.shown.clear();
  editor_->RunCommand("Occupancy");
  EXPECT_EQ(Scenario().NumOccupants, 1);
  EXPECT_EQ(Scenario().ConcUnits, "micrograms");
  EXPECT_TRUE(prompt_.shown.empty());
  auto* occupants = AppWindows().Find<OccupantForm>();
  ASSERT_NE(occupants, nullptr);
  occupants->CloseForm();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Tabbing into the class list copies the list's entry into the grid cell only. Opening the popup
// reads the units from the options and stores the class "PM".
TEST_F(ScenarioEditor, ClassListEnteringWritesOnlyTheCellAndOpeningTakesTheUnits) {
  ASSERT_TRUE(testing::ShowActive(*editor_));
  QComboBox& classes = editor_->PollutantType();
  // The record holds "PM2.5"; the list shows its entry "PM".
  Scenario().PollutantClass = "PM2.5";
  // FillGrid selects the list entry for "PM2.5", which is index 1.
  editor_->FillGrid();
  ASSERT_EQ(classes.currentIndex(), 1);
  Grid().setFocus();
  testing::ProcessEvents();
  // Focus moved by Tab, as a user entering the list would.
  classes.setFocus(Qt::TabFocusReason);
  testing::ProcessEvents();
  EXPECT_EQ(Grid().TextMatrix(row::kPollutantClass, 1), "PM");
  EXPECT_EQ(Scenario().PollutantClass.str(), "PM2.5   ") << "entering stores no class";
  // Opening the list takes the units of the options first.
  Scenario().ConcUnits = "bogus";
  Option("micrograms")->setChecked(true);
  // The popup is shown and hidden again; opening it is enough to read the checked micrograms
  // option into the record.
  classes.showPopup();
  testing::ProcessEvents();
  classes.hidePopup();
  EXPECT_EQ(Scenario().ConcUnits, "micrograms");
  EXPECT_EQ(Scenario().PollutantClass.str(), "PM      ");
}

}  // namespace
}  // namespace quarn
