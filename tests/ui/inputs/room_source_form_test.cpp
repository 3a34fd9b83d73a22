/*
 * Tests the per-room source window through the editor fixture. The fixture fills five rooms, two
 * pollutants and four source slots. Each test opens the window for a room, 0 being the HVAC
 * system, and works its spinners, model list, boxes, grids and menu commands. It then checks the
 * prompts, the scenario's source records, the written .SOR files and, through MakeRunnable and
 * Run, the mass a concentration run emits. The tests see source edits kept in the window across
 * source and room moves and stored at Transfer, while Cancel leaves the records as they were. In
 * the parameter grid, row r and column c hold Params[c - 1][r - 1], so the row picks the pollutant
 * and the column the parameter.
 */
#include "ui/inputs/room_source_form.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/steady_scenario.h"
#include "files/source_file.h"
#include "model/run/concentration_run.h"
#include "platform/clipboard.h"
#include "platform/qt_text.h"
#include "platform/up_down.h"
#include "text/number_text.h"
#include "text/text_reader.h"
#include "ui/building/editor_window_fixture.h"
#include "ui/inputs/pollutant_form.h"
#include "ui/inputs/scenario_room_form.h"
#include "ui/inputs/shower_help_form.h"
#include "ui/tools/chamber_data_form.h"

namespace quarn {
namespace {

// Five rooms, two pollutants; room 2 has three sources, room 3 none, room 5 one. Each
// source is on for the first day.
class RoomSourceFormTest : public testing::EditorWindowTest {
 protected:
  // Room 2's three sources are model 2, "Paint1" in the model list. Rooms 1, 3 and 4 have no
  // sources, which the room spinner tests rely on. The pollutant C0s of 250 and 30 appear wherever
  // a model takes C0 from its pollutant.
  RoomSourceFormTest() {
    state->Building.NumRooms = 5;
    for (int r = 1; r <= 5; ++r) state->Building.RoomList[r].Name = "Room " + std::to_string(r);
    s.NumPollutants = 2;
    s.Pollutants[0].C0 = 250;
    s.Pollutants[1].C0 = 30;
    s.NumSources[2] = 3;
    s.NumSources[5] = 1;
    for (int k = 1; k <= 3; ++k) {
      s.Sources[2][k].Name = "carpet " + std::to_string(k);
      s.Sources[2][k].Model = 2;
      OnForADay(s.Sources[2][k]);
    }
    s.Sources[5][1].Name = "stove";
    OnForADay(s.Sources[5][1]);
    OpenEditor();
  }
  static void OnForADay(SourceRecord& source) {
    source.NumCycles = 1;
    source.TimeOn[1] = 0;
    source.TimeOff[1] = 24;
  }
  // Unloads both windows so that none of them is left open when the fixture ends.
  ~RoomSourceFormTest() override {
    AppWindows().Unload<RoomSourceForm>();
    AppWindows().Unload<ShowerHelpForm>();
  }

  // Room 0 opens the HVAC system's sources. Events are processed again after opening so the window
  // is shown before the test works it.
  RoomSourceForm& Open(int room) {
    testing::ProcessEvents();  // a window just closed is gone
    RoomSourceForm* form = OpenRoomSources(*context, room, editor);
    testing::ProcessEvents();
    return *form;
  }
  // findChild's result is dereferenced, so the name must match a child of form.
  template <class W>
  static W& Child(QWidget& form, const char* name) {
    return *form.findChild<W*>(name);
  }
  static void Arrow(RoomSourceForm& form, const char* spinner, const char* which) {
    auto* button = Child<UpDown>(form, spinner).findChild<QToolButton*>(which);
    testing::Click(button, button->rect().center());
  }
  // Clicks the item at this index in the opened popup so the window's handler for the choice runs,
  // with any prompt it asks. The wait covers the popup becoming visible after showPopup.
  static void PickModel(RoomSourceForm& form, int model) {
    auto& list = Child<QComboBox>(form, "SourceModel");
    list.showPopup();
    QAbstractItemView* view = list.view();
    ASSERT_TRUE(testing::WaitFor([view] { return view->isVisible(); }));
    const QModelIndex item = view->model()->index(model, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    testing::ProcessEvents();
    // The offscreen platform gives the activation back to no window when the popup closes;
    // a user's next click or key goes to the window again.
    ASSERT_TRUE(testing::ShowActive(*form.window()));
  }
  // Focus and a full selection come first so the typed text replaces the box's content, and the
  // box judges it as typing.
  static void TypeIntoBox(QWidget& form, const char* name, const char* text) {
    auto& box = Child<QLineEdit>(form, name);
    box.setFocus();
    box.selectAll();
    testing::Type(text);
  }
  // Toluene (and formaldehyde) in milligrams; every room 30 m³, flushed by 15 m³/h; run for
  // the hours given in steps of 0.1 h.
  void MakeRunnable(float hours, int pollutants = 1) {
    state->Building.MasterFile = "Run";
    s.NumPollutants = static_cast<int16_t>(pollutants);
    s.Pollutants[0].Name = "toluene";
    s.Pollutants[0].MolWt = 92.14F;
    s.Pollutants[0].Diffusivity = 0.0313F;
    s.Pollutants[0].C0 = 140000;
    s.Pollutants[1].Name = "formaldehyde";
    s.Pollutants[1].MolWt = 30.03F;
    s.Pollutants[1].Diffusivity = 0.0589F;
    s.Pollutants[1].C0 = 6345598;
    MakeSteadyInMilligrams(s);
    s.BuildingPenetration = {1, 1};
    for (int r = 1; r <= 5; ++r) {
      state->Building.RoomList[r].Volume = 30;
      s.NaturalFromOutdoors[r] = s.NaturalToOutdoors[r] = 15;
    }
    s.StepSize = 0.1F;
    // YearsSimulated is in years, so 48 hours gives 48 / 8760; with StepSize 0.1 that is 480
    // steps.
    s.YearsSimulated = hours / 8760;
  }
  // Runs the concentration calculation on the current building, with its temporary files under the
  // test folder's "run". Returns true only when the run completes, so a refused scenario fails the
  // test's ASSERT.
  bool Run() {
    RunSettings settings;
    settings.temp_folder_name = Path("run");
    settings.max_concentration = 1;
    RunObserver observer;
    return RunConcentrationCalculation(state->Building, settings, prompt, observer) ==
           RunOutcome::Completed;
  }
  // The room label, a slash, the source label, a space and the first schedule cell, which holds
  // the source name. For room 2's first source this reads " 2/1 carpet 1", the room label carrying
  // a leading space.
  static std::string Shown(RoomSourceForm& form) {
    return FromQt(Child<QLabel>(form, "RoomNumber").text() + "/" +
                  Child<QLabel>(form, "SourceNumber").text() + " ") +
           form.GeneralSourceDataGrid().TextMatrix(1, 1);
  }

  ScenarioRecord& s = Scenario();
};

TEST_F(RoomSourceFormTest, SpinnersMoveBetweenSourcesAndRoomsWithSources) {
  s.Sources[2][1].Model = 0;
  RoomSourceForm& form = Open(2);
  EXPECT_EQ(Shown(form), " 2/1 carpet 1");
  EXPECT_EQ(form.GeneralSourceDataGrid().TextMatrix(0, 4), "Cycle repeats?");
  EXPECT_EQ(form.ParameterGrid().TextMatrix(0, 7), "Mt2");
  EXPECT_EQ(form.ParameterGrid().TextMatrix(2, 1), "30") << "mass transfer starts from C0";
  // Parameter cell (1, 2) is Params[1][0], which Transfer below stores as 0.5.
  TypeIntoCell(form.ParameterGrid(), 1, 2, "0.5");
  Arrow(form, "Changesourcenumber", "down");  // at source 1: nothing
  // From source 1, three ups reach source 2, then source 3, the room's count; the third up changes
  // nothing.
  for (int i = 0; i < 3; ++i) Arrow(form, "Changesourcenumber", "up");
  EXPECT_EQ(Shown(form), " 2/3 carpet 3");
  Arrow(form, "Changesourcenumber", "down");
  Arrow(form, "Changesourcenumber", "down");
  EXPECT_EQ(form.ParameterGrid().TextMatrix(1, 2), "0.5") << "the edit survives moving away";

  // Each move asks once, naming the first room it meets without sources. No to room 3 keeps room
  // 2. Yes to room 3 lands on room 5, past room 4 without another prompt. From room 5, down asks
  // about room 4, and Yes goes back to room 2.
  prompt.answers = {Answer::No, Answer::Yes, Answer::Yes};
  Arrow(form, "spin1", "up");
  EXPECT_EQ(prompt.shown[0].text, "No sources in 3. Do you want to go to next room with source?");
  EXPECT_EQ(Shown(form), " 2/1 carpet 1");
  Arrow(form, "spin1", "up");
  EXPECT_EQ(Shown(form), " 5/1 stove");
  EXPECT_EQ(Child<QLineEdit>(form, "Numberofsources").text(), "1");
  Arrow(form, "spin1", "up");  // the last room: nothing
  Arrow(form, "spin1", "down");
  EXPECT_EQ(prompt.shown[2].text, "No sources in  4. Do you want to go to next room with source?");
  EXPECT_EQ(Shown(form), " 2/1 carpet 1");
  form.RunCommand("Transfer");
  EXPECT_FLOAT_EQ(s.Sources[2][1].Params[1][0], 0.5f);
  // With room 5 emptied, Yes to room 3 finds no later room with sources, and a second prompt says
  // so. This makes five prompts in all, the three above and these two.
  s.NumSources[5] = 0;
  prompt.answers = {Answer::Yes};
  Arrow(Open(2), "spin1", "up");
  EXPECT_EQ(prompt.shown.back().text, "No sources in rooms > 2");
  EXPECT_EQ(prompt.shown.size(), 5U);
}

TEST_F(RoomSourceFormTest, RoomOneDownAndTheHvacSpinnersDoNothing) {
  s.NumSources[1] = 1;
  // Room 1 has no room below it, and the HVAC window does not move between rooms in either
  // direction; neither case prompts. Both show a source with an empty name.
  Arrow(Open(1), "spin1", "down");
  EXPECT_EQ(Shown(*AppWindows().Find<RoomSourceForm>()), " 1/1 ");
  AppWindows().Find<RoomSourceForm>()->RunCommand("Cancel");
  RoomSourceForm& hvac = Open(0);
  Arrow(hvac, "spin1", "up");
  Arrow(hvac, "spin1", "down");
  EXPECT_EQ(Shown(hvac), " 0/1 ");
  EXPECT_TRUE(prompt.shown.empty());
}

// One model's parameters are never read as another's: a choice asks before it clears those
// the user gave (No keeps the model and them), and clears a C0 taken from the pollutant
// without a word. The VBX note comes with the VBX grids.
TEST_F(RoomSourceFormTest, ModelChoiceClearsTheParametersAndShowsTheTotalMassBox) {
  // An old source beyond the count, which the window never showed.
  s.Sources[2][4].Name = "old heater";
  // Slot 4 lies past room 2's count of 3, so only the equality check after Cancel sees it. The
  // pollutant names are set so that the prompt can name formaldehyde.
  s.Sources[2][4].Model = 1;
  s.Sources[2][4].Params[0][0] = 100;
  s.Pollutants[0].Name = "toluene";
  s.Pollutants[1].Name = "formaldehyde";
  // A whole copy of the scenario, compared slot by slot after Cancel.
  const ScenarioRecord before = s;
  RoomSourceForm& form = Open(2);
  auto& mass = Child<QLineEdit>(form, "TotalMass");
  auto& label = Child<QLabel>(form, "Label6");
  auto& list = Child<QComboBox>(form, "SourceModel");
  // Schedule cell (1, 2) is the source's Size, kept across the model change. Parameter cell (2, 2)
  // is formaldehyde's k1, the value the prompt is about.
  TypeIntoCell(form.GeneralSourceDataGrid(), 1, 2, "3");
  TypeIntoCell(form.ParameterGrid(), 2, 2, "0.25");
  // No is spent on the first pick, which keeps Paint1 and its 0.25. Yes goes to the second pick,
  // after which that column reads R0k's "k" with the cleared value 0.
  prompt.answers = {Answer::No, Answer::Yes};
  PickModel(form, 1);  // "R0k"
  ASSERT_EQ(prompt.Count("yesno"), 1U);
  EXPECT_EQ(prompt.shown[0].text,
            "Source 1 (carpet 1) changes from \"Paint1\" to \"R0k\".  Its \"Paint1\" parameters "
            "of formaldehyde have no meaning under \"R0k\" and are cleared.  Do you wish to "
            "change the model?");
  EXPECT_EQ(prompt.shown[0].default_answer, Answer::No);
  EXPECT_EQ(list.currentText(), "Paint1");
  EXPECT_EQ(form.ParameterGrid().TextMatrix(0, 2) + " " + form.ParameterGrid().TextMatrix(2, 2),
            "k1 0.25");
  PickModel(form, 1);
  EXPECT_EQ(form.ParameterGrid().TextMatrix(0, 2) + " " + form.ParameterGrid().TextMatrix(2, 2),
            "k 0");
  EXPECT_EQ(form.GeneralSourceDataGrid().TextMatrix(1, 2), "3") << "the schedule is kept";

  // Captured while the note's prompt is up: the schedule's row label, the parameter column count
  // and the mass caption. This shows that the window already shows the chosen model when the note
  // appears.
  std::string behind_note;
  prompt.while_message = [&] {
    behind_note = form.GeneralSourceDataGrid().TextMatrix(1, 0) + " " +
                  std::to_string(form.ParameterGrid().Cols()) + " " + FromQt(label.text());
  };
  // Models 7 and 9 show the total mass box under their own captions, and model 6 hides it. Across
  // the three picks only one note appears.
  const struct {
    int model;
    bool box;
    const char* caption;
  } cases[] = {{7, true, "g product applied/m2"}, {9, true, "Total mg spilled"}, {6, false, ""}};
  for (const auto& c : cases) {
    PickModel(form, c.model);
    EXPECT_EQ(mass.isVisible(), c.box) << c.model;
    EXPECT_EQ(label.isEnabled(), c.box) << c.model;
    if (c.box) {
      EXPECT_EQ(FromQt(label.text()), c.caption);
      EXPECT_FALSE(Child<QLabel>(form, "C0Note").text().contains("own")) << "it had none";
    }
  }
  EXPECT_EQ(form.ParameterGrid().TextMatrix(1, 1), "0") << "Polyfit's A0 is no C0";
  ASSERT_EQ(prompt.Count("message"), 1U);
  EXPECT_EQ(prompt.shown.back().text,
            "Note that for VBX and petroleum solvent spill the first pollutant is TVOC");
  EXPECT_EQ(behind_note, "VBX 4 g product applied/m2") << "the note comes with what it is about";
  // Cancel, after a raised count too, leaves every source, model and count as it was.
  TypeIntoBox(form, "Numberofsources", "4");
  form.RunCommand("FileCancel");
  EXPECT_EQ(s.NumSources, before.NumSources);
  // Source index 0 of each room is compared too, though the window numbers sources from 1.
  for (int r = 0; r < kRoomSlots; ++r)
    for (int k = 0; k <= kMaxSources; ++k)
      EXPECT_TRUE(s.Sources[r][k] == before.Sources[r][k]) << r << " " << k;
  EXPECT_EQ(state->SourcesSaved, false);
}

TEST_F(RoomSourceFormTest, SpillTypedInTheWindowEmitsWhatWasSpilled) {
  // 1000 mg of pure toluene (1000 mg/g) spilled on 1 m² in room 2, run for 48 h.
  MakeRunnable(48);
  RoomSourceForm& form = Open(2);
  auto& models = Child<QComboBox>(form, "SourceModel");
  // Setting the index and then emitting activated runs the window's handler for the choice without
  // opening the popup.
  models.setCurrentIndex(10);
  Q_EMIT models.activated(10);  // "Exact spill"
  // A paste into the box is judged as typing: "1,000" would be read as 1.
  auto& mass = Child<QLineEdit>(form, "TotalMass");
  // The box's text before the paste, which the refused paste must leave as it is.
  const QString shown = mass.text();
  SetClipboardText("1,000");
  mass.setFocus();
  mass.selectAll();
  testing::Key(Qt::Key_V, "\x16", Qt::ControlModifier);
  EXPECT_EQ(mass.text(), shown);
  ASSERT_EQ(prompt.Count("message"), 1U);
  EXPECT_EQ(prompt.shown.back().text.substr(0, 40), "Error.  \"1,000\" cannot go into this box:");
  TypeIntoBox(form, "TotalMass", "1000");
  // Parameter cell (1, 3) is Params[2][0], the spill's mg/g product, so 1000 here means pure
  // toluene.
  TypeIntoCell(form.ParameterGrid(), 1, 3, "1000");
  FlexGrid& schedule = form.GeneralSourceDataGrid();
  // Schedule columns 2 to 6 take Size 1, one cycle, repeat N, on at 0 h and off at 48 h.
  const char* typed[] = {"1", "1", "N", "0", "48"};
  for (int c = 2; c <= 6; ++c) TypeIntoCell(schedule, 1, c, typed[c - 2]);
  form.RunCommand("Transfer");
  EXPECT_FLOAT_EQ(s.Sources[2][1].Params[2][0], 1000);
  ASSERT_TRUE(Run());
  // The run lasts the 48 h the spill is on, and the whole 1000 mg is expected to be emitted,
  // within 1 mg.
  EXPECT_NEAR(s.TotalEmitted[0], 1000, 1);
}

// A spill's C0 is its pollutant's, and the run takes the one the source window shows.
TEST_F(RoomSourceFormTest, ASpillsC0IsThePollutantsAndTheRunUsesTheOneShown) {
  MakeRunnable(48);
  // With toluene's C0 at 0, the run depends on the C0 given in the pollutant window below. The
  // source stays on for all 48 h.
  s.Pollutants[0].C0 = 0;
  s.Sources[2][1].Size = 1;
  s.Sources[2][1].TimeOff[1] = 48;
  s.Sources[2][1].Model = 10;  // "Exact spill"
  RoomSourceForm& form = Open(2);
  TypeIntoBox(form, "TotalMass", "1000");
  TypeIntoCell(form.ParameterGrid(), 1, 3, "1000");
  // A paste into the C0 cell is refused. The prompt's text from offset 44 names the cell and says
  // that its C0 is the pollutant's, so the test then sets it in the pollutant window.
  SetClipboardText("142145.9");
  testing::ClickCell(form.ParameterGrid(), 1, 1);
  form.RunCommand("EditPaste");
  EXPECT_EQ(prompt.Said().substr(44, 48), "row 1 (toluene), column \"C0\", the pollutant's C0");
  form.RunCommand("Transfer");
  PollutantForm* pollutants = OpenPollutantForm(*context, editor);
  ASSERT_TRUE(testing::ShowActive(*pollutants->window()));
  TypeIntoCell(pollutants->Grid(), 1, 4, "142145.9");
  pollutants->RunCommand("Transfer");
  ASSERT_TRUE(Run());
  EXPECT_NEAR(s.TotalEmitted[0], 1000, 1);
  // Reopened, the window shows the pollutant's new C0, and Transfer copies it into Params[0][0].
  RoomSourceForm& again = Open(2);
  EXPECT_EQ(again.ParameterGrid().TextMatrix(1, 1), "142145.9");
  again.RunCommand("Transfer");
  EXPECT_FLOAT_EQ(s.Sources[2][1].Params[0][0], 142145.9F);
}

// The two spill models read "mg/g product" alike: a switch between them keeps it, and asks
// only about the rate constant, which they read differently.
TEST_F(RoomSourceFormTest, ASwitchBetweenTheSpillModelsKeepsTheColumnTheyShare) {
  s.Pollutants[0].Name = "toluene";
  RoomSourceForm& form = Open(2);
  auto& models = Child<QComboBox>(form, "SourceModel");
  models.setCurrentIndex(10);
  Q_EMIT models.activated(10);  // "Exact spill"
  TypeIntoCell(form.ParameterGrid(), 1, 3, "400");
  models.setCurrentIndex(8);
  Q_EMIT models.activated(8);  // "Petroleum spill"
  EXPECT_EQ(prompt.Count("yesno"), 0U) << "nothing given is lost";
  // The switch to Petroleum spill keeps the mg/g column, now formatted as "400.", without any
  // prompt.
  EXPECT_EQ(form.ParameterGrid().TextMatrix(0, 3) + " " + form.ParameterGrid().TextMatrix(1, 3),
            "mg/g product 400.");
  // A rate constant typed under Petroleum spill gives the switch back something to clear, so it
  // asks. Yes clears only column 2 and leaves 400.
  TypeIntoCell(form.ParameterGrid(), 1, 2, "0.5");
  prompt.answers = {Answer::Yes};
  models.setCurrentIndex(10);
  Q_EMIT models.activated(10);
  ASSERT_EQ(prompt.Count("yesno"), 1U);
  EXPECT_EQ(prompt.shown.back().text,
            "Source 1 (carpet 1) changes from \"Petroleum spill\" to \"Exact spill\".  Its "
            "\"Petroleum spill\" parameters of toluene have no meaning under \"Exact spill\" and "
            "are cleared.  Do you wish to change the model?");
  EXPECT_EQ(form.ParameterGrid().TextMatrix(1, 2) + " " + form.ParameterGrid().TextMatrix(1, 3),
            "0 400.");
}

TEST_F(RoomSourceFormTest, PetroleumSpillWithoutAirSpeedIsNotTransferred) {
  RoomSourceForm& form = Open(2);
  auto& models = Child<QComboBox>(form, "SourceModel");
  models.setCurrentIndex(8);
  Q_EMIT models.activated(8);  // "Petroleum spill", its gas velocity left at 0
  form.RunCommand("Transfer");
  // The refused Transfer shows one prompt naming the room, the source and the missing Gas
  // velocity, stores nothing and keeps the window shown.
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_NE(prompt.shown[0].text.find("Room 2 (Room 2), source 1 (carpet 1)"), std::string::npos)
      << prompt.shown[0].text;
  EXPECT_NE(prompt.shown[0].text.find("Gas velocity"), std::string::npos);
  EXPECT_EQ(s.Sources[2][1].Model, 2) << "nothing stored";
  EXPECT_TRUE(form.isVisible());

  // With 10 in the GasVelocity box, the second Transfer stores model 8 and the velocity without a
  // new prompt.
  TypeIntoBox(form, "GasVelocity", "10");
  form.RunCommand("Transfer");
  EXPECT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(s.Sources[2][1].Model, 8);
  EXPECT_FLOAT_EQ(s.Sources[2][1].GasVelocity, 10);
}

TEST_F(RoomSourceFormTest, NumberUnitsOnlyForParticles) {
  for (bool particles : {false, true}) {
    // Under "PM" the third emission-units option is enabled. Under "VOC" it is disabled, the first
    // option is checked and Transfer stores units 0 in place of the record's 2.
    s.PollutantClass = particles ? "PM" : "VOC";
    s.Sources[2][1].EmissionUnits = 2;
    RoomSourceForm& form = Open(2);
    EXPECT_EQ(Child<QRadioButton>(form, "Option3").isEnabled(), particles);
    EXPECT_EQ(Child<QRadioButton>(form, "Option1").isChecked(), !particles);
    form.RunCommand("Transfer");
    EXPECT_EQ(s.Sources[2][1].EmissionUnits, particles ? 2 : 0);
  }
}

TEST_F(RoomSourceFormTest, ScheduleTakesTextOnlyInNameAndRepeatColumns) {
  RoomSourceForm& form = Open(2);
  FlexGrid& schedule = form.GeneralSourceDataGrid();
  TypeIntoCell(schedule, 1, 4, "d");
  TypeIntoCell(schedule, 1, 1, "rug,1");
  TypeIntoCell(schedule, 1, 2, "1x5");
  // Moving to source 2 and back keeps the typed schedule. The repeat column is upper-cased to "D",
  // the name keeps its comma, and the Size loses its letter to become 15.
  Arrow(form, "Changesourcenumber", "up");
  Arrow(form, "Changesourcenumber", "down");
  EXPECT_EQ(schedule.TextMatrix(1, 4), "D");
  EXPECT_EQ(schedule.TextMatrix(1, 1), "rug,1");
  EXPECT_EQ(schedule.TextMatrix(1, 2), "15");
  // A refused cycle count keeps the window on the source and stores nothing.
  TypeIntoCell(schedule, 1, 3, "6");
  form.RunCommand("Transfer");
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(s.Sources[2][1].Name, "carpet 1");
}

TEST_F(RoomSourceFormTest, CountBoxAndTransferFromARoomOrTheHvacSystem) {
  s.NumSources[0] = 1;
  OnForADay(s.Sources[0][1]);
  RoomSourceForm& form = Open(2);
  // Changed after the window opened, so Transfer's result shows which slots the room window
  // writes. Room 5's slot goes back to stove, while the HVAC slot 0 keeps the change.
  s.Sources[0][1].Name = s.Sources[5][1].Name = "changed meanwhile";
  // 4, above room 2's three sources, and -1 are each refused with a message, and the record's
  // count stays 3.
  for (const char* typed : {"4", "-1"}) TypeIntoBox(form, "Numberofsources", typed);
  EXPECT_EQ(prompt.Count("message"), 2U);
  EXPECT_EQ(prompt.shown[0].text, "Only allowed 3 sources.");
  EXPECT_EQ(s.NumSources[2], 3);
  // 0 is taken by the box, but the record changes only at Transfer.
  TypeIntoBox(form, "Numberofsources", "0");
  EXPECT_EQ(s.NumSources[2], 3) << "stored by Transfer";
  state->ScenarioSaved = true;
  form.RunCommand("Transfer");
  EXPECT_EQ(s.NumSources[2], 0);
  EXPECT_EQ(s.Sources[0][1].Name, "changed meanwhile");
  EXPECT_EQ(s.Sources[5][1].Name, "stove") << "every room's copy is stored";
  EXPECT_EQ(state->ScenarioSaved, false);

  // The HVAC window writes slot 0 at its FileTranfer command. The typed fan is stored, and room
  // 5's change is left alone.
  RoomSourceForm& hvac = Open(0);
  s.Sources[5][1].Name = "room 5 now";
  TypeIntoCell(hvac.GeneralSourceDataGrid(), 1, 1, "fan");
  hvac.RunCommand("FileTranfer");
  EXPECT_EQ(s.Sources[0][1].Name, "fan");
  EXPECT_EQ(s.Sources[5][1].Name, "room 5 now");
}

// "# sources in room" raised in the window is stored by its Transfer: the scenario room
// window that opened it shows the new count, and its own Transfer keeps it, so that the run
// has the new source.
TEST_F(RoomSourceFormTest, ACountRaisedInTheWindowReachesTheRoomWindowAndTheRun) {
  MakeRunnable(24);
  SourceRecord& stove = s.Sources[5][1];
  // The stove is on for the whole 24 h run at 10 mg/h with size 1. Its emission alone is the
  // baseline subtracted below.
  stove.Model = 1;  // 10 mg/h, "R0k" without decay
  stove.Size = 1;
  stove.Params[0][0] = 10;
  ASSERT_TRUE(Run());
  const float stove_alone = s.TotalEmitted[0];
  ScenarioRoomForm* rooms = OpenScenarioRooms(*context, editor);
  testing::ProcessEvents();
  // Clicking room 5's count cell in the scenario room grid opens that room's source window.
  testing::ClickCell(rooms->Grid(), 5, 2);
  auto* form = AppWindows().Find<RoomSourceForm>();
  ASSERT_NE(form, nullptr);
  TypeIntoBox(*form, "Numberofsources", "2");
  // After the typed count and Enter, the spinner reaches the new slot 2, shown with an empty name.
  testing::Enter();
  Arrow(*form, "Changesourcenumber", "up");
  EXPECT_EQ(Shown(*form), " 5/2 ");
  PickModel(*form, 1);  // a new heater of 100 mg/h
  // Schedule columns 1 to 6 take the name, Size 1, one cycle, repeat N, on at 0 h and off at 24 h.
  const char* typed[] = {"heater", "1", "1", "N", "0", "24"};
  for (int c = 1; c <= 6; ++c) TypeIntoCell(form->GeneralSourceDataGrid(), 1, c, typed[c - 1]);
  TypeIntoCell(form->ParameterGrid(), 1, 1, "100");
  form->RunCommand("Transfer");
  testing::ProcessEvents();
  EXPECT_EQ(rooms->Grid().TextMatrix(5, 2), "2");
  rooms->RunCommand("Transfer");
  EXPECT_EQ(s.NumSources[5], 2);
  ASSERT_TRUE(Run());
  EXPECT_NEAR(s.TotalEmitted[0] - stove_alone, 2400,
              0.5);  // 100 mg/h over 24 h, from the first step
}

// A new source slot shows no times of the source shown before it, and Transfer refuses a
// source that would never come on, naming it and showing it to be mended.
TEST_F(RoomSourceFormTest, ANewSlotShowsNoTimesAndASourceThatNeverComesOnIsRefused) {
  SourceRecord& carpet = s.Sources[2][1];
  carpet.NumCycles = 2;
  // Index 0 of TimeOn and TimeOff is unused. Cycle 1 runs from 1 to 3 h and cycle 2 from 9 to 12
  // h, and schedule column 7 shows cycle 2's on time.
  carpet.TimeOn = {0, 1, 9};
  carpet.TimeOff = {0, 3, 12};
  // Sources 2 and 3 have no cycles, so Transfer refuses each of them in turn.
  s.Sources[2][2].NumCycles = 0;
  s.Sources[2][3].NumCycles = 0;
  const ScenarioRecord before = s;
  RoomSourceForm& form = Open(2);
  FlexGrid& schedule = form.GeneralSourceDataGrid();
  EXPECT_EQ(schedule.TextMatrix(1, 7), "9");
  Arrow(form, "Changesourcenumber", "up");
  std::string times;
  // Columns 5 to 14 hold the cycles' on and off times, two columns each. For the new slot these
  // are all empty and its cycle count is 0.
  for (int c = 5; c <= 14; ++c) times += schedule.TextMatrix(1, c);
  EXPECT_EQ(schedule.TextMatrix(1, 3) + "|" + times, "0|");
  form.RunCommand("Transfer");
  EXPECT_EQ(prompt.shown.back().text,
            "Error.  Room 2 (Room 2), source 2 (carpet 2) has no on/off cycle, so it would never "
            "emit.  Give it at least one cycle, or lower \"# sources in room\".");
  // Columns 3 to 6 take one cycle, repeat N, on at 4 h and off at 2 h, which the next Transfer
  // refuses as off before on.
  const char* typed[] = {"1", "N", "4", "2"};
  for (int c = 3; c <= 6; ++c) TypeIntoCell(schedule, 1, c, typed[c - 3]);
  form.RunCommand("Transfer");
  EXPECT_EQ(prompt.shown.back().text,
            "Error.  Room 2 (Room 2), source 2 (carpet 2): cycle 1 goes off at 2 h, not after it "
            "comes on at 4 h.  Correct its times.");
  // With the off time at 6, source 2 passes, but source 3 still has no cycle. Transfer from source
  // 1 therefore refuses, shows source 3 and stores nothing.
  TypeIntoCell(schedule, 1, 6, "6");
  Arrow(form, "Changesourcenumber", "down");
  form.RunCommand("Transfer");
  EXPECT_EQ(Shown(form), " 2/3 carpet 3") << "the source refused is shown";
  EXPECT_EQ(prompt.shown.size(), 3U);
  EXPECT_TRUE(s.Sources[2][2] == before.Sources[2][2]) << "nothing is stored";
  // Lowering the count to 2 drops source 3, so Transfer stores source 2 with TimeOff[1] of 6 and
  // adds no prompt.
  TypeIntoBox(form, "Numberofsources", "2");
  form.RunCommand("Transfer");
  EXPECT_EQ(s.NumSources[2], 2);
  EXPECT_EQ(s.Sources[2][2].TimeOff[1], 6);
  EXPECT_EQ(prompt.shown.size(), 3U);
}

// The chamber fit is of the first pollutant. Returned to a "Mass transfer" source, it asks
// before the other pollutant's parameters go: No keeps the source whole, Yes leaves that
// pollutant nothing to emit, instead of its C0 read as R0 and its M01 as R2.
TEST_F(RoomSourceFormTest, AFitReturnedToAnotherModelLeavesTheOtherPollutantsNothing) {
  MakeRunnable(24, 2);
  SourceRecord& rug = s.Sources[2][1];
  rug.Name = "rug";
  rug.Model = 0;
  rug.Size = 1;
  // Each Params row is one parameter across the pollutants. k1 is 0.3 for toluene and 0.5 for
  // formaldehyde, and M01 is 50 and 100.
  rug.Params[1] = {0.3F, 0.5F};  // k1
  rug.Params[2] = {50, 100};     // M01
  // There are two rounds. No leaves the Mass transfer source whole, its formaldehyde k1 and M01
  // still adding to 100.5. Yes stores the fit as model 1 with R0 5 and every parameter of
  // formaldehyde at 0.
  for (Answer answer : {Answer::No, Answer::Yes}) {
    RoomSourceForm& form = Open(2);
    form.RunCommand("CalculateR0k");
    auto* fit = AppWindows().Find<ChamberDataForm>();
    ASSERT_NE(fit, nullptr);
    ASSERT_TRUE(testing::ShowActive(*fit));
    // R0 of 5 with k of 0 gives a constant 5 mg/h, so the 24 h run should emit about 120 mg of
    // toluene and none of formaldehyde.
    TypeIntoBox(*fit, "r0result", "5");
    TypeIntoBox(*fit, "kresult", "0");
    prompt.answers = {Answer::No, answer};  // the chamber data unsaved; the fit's question
    fit->RunCommand("fileexit");
    testing::ProcessEvents();
    EXPECT_EQ(prompt.shown.back().text,
              "The fit makes Source 1 (rug) an \"R0k\" source, with R0 and k for toluene alone.  "
              "Its \"Mass transfer\" parameters of formaldehyde have no meaning under \"R0k\" "
              "and are set to 0.  Do you wish to store the fit?");
    form.RunCommand("Transfer");
    testing::ProcessEvents();
    if (answer == Answer::No) {
      EXPECT_EQ(rug.Model, 0);
      EXPECT_EQ(rug.Params[1][1] + rug.Params[2][1], 100.5F) << "the source is kept whole";
    }
  }
  EXPECT_EQ(rug.Model, 1);
  EXPECT_EQ(rug.Params[0][0], 5);
  for (const auto& row : rug.Params) EXPECT_EQ(row[1], 0);
  ASSERT_TRUE(Run());
  EXPECT_EQ(s.TotalEmitted[1], 0) << "formaldehyde";
  EXPECT_NEAR(s.TotalEmitted[0], 5 * 24, 1.2);
}

TEST_F(RoomSourceFormTest, HvacSourcesFromTheEditor) {
  testing::ChooseMenu(*editor, {"HVAC", "HVACSources"});
  auto* form = AppWindows().Find<RoomSourceForm>();
  ASSERT_NE(form, nullptr);
  // Choosing the menu gives room 0 one source slot where the fixture gave it none.
  EXPECT_EQ(s.NumSources[0], 1);
  EXPECT_EQ(Child<QLabel>(*form, "Msg").text(), "HVAC");
  EXPECT_FALSE(editor->isEnabled());
  // Closing the window itself, without Transfer, re-enables the editor and leaves SourcesSaved
  // false.
  form->close();
  testing::ProcessEvents();
  EXPECT_TRUE(editor->isEnabled());
  EXPECT_EQ(state->SourcesSaved, false) << "closed without Transfer";
}

TEST_F(RoomSourceFormTest, SourceFileSavedFromOneSlotOpensIntoAnother) {
  SourceRecord& vbx = s.Sources[2][1];
  // A VBX source, model 7, with its own total mass, two cycles and raw parameters per pollutant,
  // all of which the file has to carry into slot 2.
  vbx.Model = 7;
  vbx.TotalMass = 2;
  vbx.NumCycles = 2;
  vbx.TimeOn = {0, 1, 9};
  vbx.TimeOff = {0, 3, 12};
  vbx.RawParam3 = {50, 10};
  RoomSourceForm& form = Open(2);
  TypeIntoCell(form.ParameterGrid(), 1, 2, "0.5");
  // Counts the entries in the test folder, to show that only the last save writes a file.
  const auto files = [this] {
    return std::distance(std::filesystem::directory_iterator(folder), {});
  };
  const auto before = files();
  // Cancelled, or a name with "*": nothing read or written. Then a name without extension.
  dialogs.answers = {std::nullopt, Path("*.SOR"), std::nullopt, Path("*.SOR"), Path("vbx")};
  for (const char* command : {"FileSave", "FileSave", "FileOpen", "FileOpen", "FileSave"})
    form.RunCommand(command);
  EXPECT_EQ(dialogs.asked[2].request.filter, "Source (*.SOR)|*.SOR|All files (*.*)|*.*");
  EXPECT_EQ(files(), before + 1);
  EXPECT_TRUE(std::filesystem::exists(Path("vbx.SOR"))) << "the filter's extension is added";

  // The copy cut to half length is a damaged file. Opening it shows one prompt and leaves slot 2
  // as it was, and the whole file is then opened.
  std::filesystem::copy_file(Path("vbx.SOR"), Path("short"));
  std::filesystem::resize_file(Path("short"), std::filesystem::file_size(Path("vbx.SOR")) / 2);
  Arrow(form, "Changesourcenumber", "up");
  const size_t shown = prompt.shown.size();
  dialogs.answers = {Path("short"), Path("vbx.SOR")};
  form.RunCommand("FileOpen");
  ASSERT_EQ(prompt.shown.size(), shown + 1);
  EXPECT_EQ(s.Sources[2][2].Name, "carpet 2") << "a damaged file changes nothing";
  // Opening a file into the slot clears ScenarioSaved.
  state->ScenarioSaved = true;
  form.RunCommand("FileOpen");
  EXPECT_EQ(state->ScenarioSaved, false);
  form.RunCommand("Transfer");
  // The 0.5 typed into slot 1 before the save reaches slot 2 through the file.
  EXPECT_EQ(s.Sources[2][2].Params[1][0], 0.5f);
  // Both slots written again give the same file: every field of the layout is equal.
  std::string one, two;
  WriteRoomSourceFile(2, s.Sources[2][1], Path("1"), prompt);
  WriteRoomSourceFile(2, s.Sources[2][2], Path("2"), prompt);
  ASSERT_TRUE(ReadFileBytes(Path("1"), one) && ReadFileBytes(Path("2"), two));
  EXPECT_EQ(one, two);
}

TEST_F(RoomSourceFormTest, TvocPropertiesOfTheComponents) {
  s.NumPollutants = 3;
  s.Pollutants[1].MolWt = 100;
  s.Pollutants[1].C0 = 5;
  s.Pollutants[2].MolWt = 200;
  s.Pollutants[2].C0 = 1;
  s.Sources[2][1].Model = 7;
  // RawParam3 gives 10 for pollutant 2 and 30 for pollutant 3. Index 0 is the mixture itself.
  s.Sources[2][1].RawParam3 = {0, 10, 30};
  RoomSourceForm& form = Open(2);
  state->ScenarioSaved = true;
  form.RunCommand("CalculateTVOC");
  // The results match weighting by moles. 10/100 + 30/200 = 0.25, so MolWt = 40 / 0.25 = 160, and
  // C0 = (0.1 × 5 + 0.15 × 1) / 0.25 = 2.6. The command writes both into the first pollutant and
  // clears ScenarioSaved.
  EXPECT_EQ(form.ParameterGrid().TextMatrix(1, 1), "2.6");
  EXPECT_FLOAT_EQ(s.Pollutants[0].C0, 2.6f);
  EXPECT_FLOAT_EQ(s.Pollutants[0].MolWt, 160);
  EXPECT_EQ(state->ScenarioSaved, false);
  s.NumPollutants = 1;  // a mixture without components
  // With no components, the command shows an Error and leaves MolWt at 160.
  form.RunCommand("CalculateTVOC");
  EXPECT_EQ(prompt.shown.back().title, "Error");
  EXPECT_FLOAT_EQ(s.Pollutants[0].MolWt, 160);
  // A component without a molecular weight is refused by name; nothing is written.
  s.NumPollutants = 3;
  s.Pollutants[2].Name = "xylene";
  s.Pollutants[2].MolWt = 0;
  s.Pollutants[0].C0 = 7;
  form.RunCommand("CalculateTVOC");
  EXPECT_EQ(prompt.shown.back().text,
            "Error.  xylene has no molecular weight above 0.  The mixture was not calculated.");
  EXPECT_FLOAT_EQ(s.Pollutants[0].C0, 7);
  EXPECT_EQ(form.ParameterGrid().TextMatrix(1, 1), "2.6");
}

// A paste lands in the grid whose cell the user chose: the schedule's Size, by Ctrl+V and
// by Edit > Paste, never the parameters' cell that was selected before.
TEST_F(RoomSourceFormTest, APasteLandsInTheScheduleWhenItsCellIsChosen) {
  s.Sources[2][1].Params[0] = {1, 3};
  RoomSourceForm& form = Open(2);
  FlexGrid& schedule = form.GeneralSourceDataGrid();
  FlexGrid& params = form.ParameterGrid();
  // The parameter cell is chosen first, then the schedule's Size cell, and the paste has to go to
  // the cell chosen last.
  testing::ClickCell(params, 1, 1);
  testing::ClickCell(schedule, 1, 2);
  SetClipboardText("5");
  testing::Key(Qt::Key_V, "\x16", Qt::ControlModifier);
  EXPECT_EQ(schedule.TextMatrix(1, 2), "5");
  EXPECT_EQ(params.TextMatrix(1, 1), "1");
  SetClipboardText("7");
  testing::ChooseMenu(form, {"edit", "EditPaste"});
  testing::ChooseMenu(form, {"Transfer"});
  // Size is 7, from the menu paste that replaced the 5, and Params[0][0] is still 1.
  EXPECT_EQ(FormatSingle(s.Sources[2][1].Size) + FormatSingle(s.Sources[2][1].Params[0][0]), "71");
}

TEST_F(RoomSourceFormTest, EditCommandsFitAndCompositionKeepToTheirSources) {
  s.Sources[2][1].Params[0] = {1, 3};
  s.Sources[2][1].Params[1] = {2, 4};
  RoomSourceForm& form = Open(2);
  FlexGrid& params = form.ParameterGrid();
  const auto at = [&params](int r, int c) {
    return params.visualRect(params.model()->index(r, c)).center();
  };
  testing::ClickCell(form.GeneralSourceDataGrid(), 1, 2);
  // Dragging from (1, 1) to (2, 2) selects both pollutants' first two parameters after a schedule
  // cell was chosen, so Copy takes the parameter grid. Cells are separated by tab and rows by CR.
  testing::Drag(params.viewport(), at(1, 1), at(2, 2));
  form.RunCommand("EditCopy");
  EXPECT_EQ(ClipboardText(), "1\t2\r3\t4");
  // Clear empties the selection and leaves the schedule's name alone.
  form.RunCommand("EditClear");
  EXPECT_EQ(params.TextMatrix(1, 1) + params.TextMatrix(2, 2) + params.TextMatrix(2, 0), "");
  EXPECT_EQ(form.GeneralSourceDataGrid().TextMatrix(1, 1), "carpet 1");
  testing::ClickCell(params, 1, 1);
  // Pasting at (1, 1) puts the copied block back.
  form.RunCommand("EditPaste");
  EXPECT_EQ(params.TextMatrix(1, 1) + params.TextMatrix(2, 2), "14");

  // Opening the fit window records room 2 and source 1 as current. StoreFit then fills the grid
  // and sets the model to R0k.
  form.RunCommand("CalculateR0k");
  EXPECT_NE(AppWindows().Find<ChamberDataForm>(), nullptr);
  AppWindows().Unload<ChamberDataForm>();
  EXPECT_EQ(state->CurrentRoom, 2);
  EXPECT_EQ(state->CurrentSource, 1);
  SourceRecord fit = s.Sources[2][1];
  fit.Params[0][0] = 5;
  fit.Params[1][0] = 0.2f;
  form.StoreFit(fit);
  EXPECT_EQ(params.TextMatrix(1, 1) + " " + params.TextMatrix(1, 2), "5 0.2");
  EXPECT_EQ(Child<QComboBox>(form, "SourceModel").currentText(), "R0k");
  // A composition stored for source 1 while source 2 is shown.
  Arrow(form, "Changesourcenumber", "up");
  CompositionMgPerGram(s.Sources[2][1])[1] = 42;
  // A composition changed in the record while source 2 is shown is taken into the window's copy of
  // source 1. Transfer then keeps both the composition and the fit.
  form.TakeStoredSource(2, 1);
  form.RunCommand("Transfer");
  EXPECT_EQ(s.Sources[2][1].Model, 1);
  EXPECT_EQ(s.Sources[2][1].Params[1][0], 0.2f);
  EXPECT_EQ(CompositionMgPerGram(s.Sources[2][1])[1], 42);
}

TEST_F(RoomSourceFormTest, ShowerDataHelpPrintAndMenus) {
  RoomSourceForm& form = Open(2);
  std::ofstream table(Path("ShowerDataFile.DAT"));
  // A 13-row, comma-separated shower table in the test folder.
  for (int r = 1; r <= 13; ++r) table << "VOC " << r << ",25,0.1,n/a\n";
  table.close();
  // Three program folders: the test folder with the table above, one with no table, and the
  // shipped data. Each shows a 14 by 4 grid (14 × 10 + 4 = 144) headed "Mass xfer ", and the
  // missing table leaves row 13 empty.
  for (const std::string& program :
       {folder.string(), Path("none"), std::string(QUARN_SOURCE_DIR "/data")}) {
    state->ProgramFolder = program;
    form.RunCommand("showerdata");
    FlexGrid& grid = AppWindows().Find<ShowerHelpForm>()->ShowerDataGrid();
    EXPECT_EQ(grid.TextMatrix(0, 3), "Mass xfer ");
    EXPECT_EQ(grid.Rows() * 10 + grid.Cols(), 144);
    EXPECT_EQ(grid.TextMatrix(13, 3), program == Path("none") ? "" : "n/a");
  }
  EXPECT_EQ(prompt.Count("message"), 1U) << "only the missing file; the shipped one is whole";
  AppWindows().Find<ShowerHelpForm>()->findChild<QPushButton*>("btnclose")->click();
  testing::ProcessEvents();
  EXPECT_EQ(AppWindows().Find<ShowerHelpForm>(), nullptr);

  // Each help command shows its help file and topic, in the order they are run.
  for (const char* command : {"HelpCalculate", "shourcehelp", "showerhelp"})
    form.RunCommand(command);
  EXPECT_EQ(help.shown, (std::vector<std::pair<std::string, std::string>>{
                            {"RovozUzav.HLP", "Sources"},
                            {"RovozUzav.HLP", "Source room data form"},
                            {"Shower.HLP", ""}}));
  form.RunCommand("FilePrint");
  EXPECT_EQ(printer.documents, 1);
  EXPECT_EQ(printer.Lines()[0], testing::Line({{20, "Source information "}}));

  // Collects each top menu and its items as object name and text, with "-" for a separator, so the
  // whole menu bar is compared in one string.
  std::string menus;
  for (QAction* top : form.menuBar()->actions()) {
    menus += FromQt(top->objectName() + " " + top->text()) + ";";
    for (QAction* a : top->menu() ? top->menu()->actions() : QList<QAction*>{})
      menus += a->isSeparator() ? "-;" : FromQt(a->objectName() + " " + a->text()) + ";";
  }
  EXPECT_EQ(menus,
            "file &File;FileOpen &Open source file;FileSave &Save source file;-;FileOpenDatabase "
            "Open source &data base;-;FilePrint &Print source information;-;FileTranfer "
            "&Transfer;FileCancel &Cancel;Transfer &Transfer;Cancel &Cancel;edit &Edit;EditCut "
            "C&ut;EditCopy &Copy;EditClear C&lear;EditPaste &Paste;calculate "
            "&Calculate;CalculateR0k &R0k;CalculateTVOC TVOC properties;Calculatek &Mass "
            "transfer coefficient;HelpCalculate &Help;tools T&ools;sourcecomposition &Source "
            "composition;ToolsCalculator &Calculator;Units &Units conversion;Window "
            "&Window;WindowCascade &Cascade;WindowTile &Tile;WindowList &List windows;help "
            "&Help;shourcehelp &Source help;showerhelp S&hower help;showerdata Shower &Data;");
}

}  // namespace
}  // namespace quarn
