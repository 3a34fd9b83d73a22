// The calculation options, the file-locations dialog and the prompt that supplies the
// program's title.

#include <unistd.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <fstream>
#include <sstream>

#include "common/main_window_fixture.h"
#include "model/records/settings.h"
#include "platform/qt_text.h"
#include "platform/user_input.h"
#include "ui/main/set_calculate.h"
#include "ui/main/set_files_form.h"
#include "ui/main/titled_prompt.h"

namespace quarn {
namespace {

using testing::MainWindowTest;
using testing::ScriptedPrompt;

// One row of the table below: the step and factor as typed, whether ApplyCalculationOptions
// accepts them, and the StepSize and factor expected afterwards; refused rows expect the starting
// 0.5 and 3.0 left as they were.
struct OptionsCase {
  const char* step;
  const char* factor;
  bool stored;
  float step_size;
  float adjust;
};

// Each case starts from a StepSize of 0.5, a RunSetting2 of 0 and a factor of 3; an accepted pair
// stores both values, sets RunSetting2 to 20 and shows no prompt, while a refused one changes
// nothing and shows exactly one message. For example, "1,500" with "1.2" gives a step of 1500 and
// a factor of 1.2.
TEST(CalculationOptions, StepSizeAndFactorRules) {
  const OptionsCase cases[] = {
      {"", "1.2", true, 0.1f, 1.2f},          // no number: the default step
      {"0", "", true, 0.1f, 0.0f},            // a factor of 0 means no growth
      {"0.05", "1", true, 0.05f, 1.0f},       //
      {"1,500", "1.2", true, 1500.0f, 1.2f},  // grouped thousands, as the grids take them
      {"0,5", "1.2", false, 0.5f, 3.0f},      // refused: not 0.1 h nor 5 h
      {"0.1", "1.5x", false, 0.5f, 3.0f},     // refused: not 1.5
      {"-1", "1.2", false, 0.5f, 3.0f},       // refused: negative step
      {"0.1", "-1", false, 0.5f, 3.0f},       // refused: negative factor
      {"0.1", "0.5", false, 0.5f, 3.0f},      // refused: a factor that shrinks the step
  };
  for (const OptionsCase& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " / " + c.factor);
    ScenarioRecord sc;
    sc.StepSize = 0.5f;
    sc.RunSetting2 = 0;
    float adjust = 3.0f;
    ScriptedPrompt prompt;
    EXPECT_EQ(ApplyCalculationOptions(c.step, c.factor, sc, adjust, prompt), c.stored);
    EXPECT_FLOAT_EQ(sc.StepSize, c.step_size);
    EXPECT_FLOAT_EQ(adjust, c.adjust);
    EXPECT_EQ(sc.RunSetting2, c.stored ? 20 : 0);
    EXPECT_EQ(prompt.shown.size(), c.stored ? 0u : 1u);
  }
  // A RunSetting2 that is already set is kept: 7 stays 7 after an accepted call, so the 20 seen
  // above replaces only a 0.
  ScenarioRecord sc;
  sc.RunSetting2 = 7;
  float adjust = 0;
  ScriptedPrompt prompt;
  ApplyCalculationOptions("1", "1", sc, adjust, prompt);
  EXPECT_EQ(sc.RunSetting2, 7);
  // The first call showed nothing, so this refused factor's message is the only one shown; "7x"
  // gets the general wording about how a number is written, not the decimal-comma hint.
  ApplyCalculationOptions("1", "7x", sc, adjust, prompt);
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text,
            "Error.  The step adjustment factor: \"7x\" is not a number.  A number is written "
            "with digits, a point for decimals (2.5), a sign and a power of ten (1E-05), and "
            "nothing else.");
  EXPECT_EQ(prompt.shown[0].title, "Error");
}

// The window fills its boxes from the scenario's StepSize and the state's StepAdjustFactor, and
// only Ok writes them back.
TEST_F(MainWindowTest, CalculationOptionsWindow) {
  state->Building.Scenario.StepSize = 0.25f;
  state->StepAdjustFactor = 1.2f;
  SetCalculate w(*context);
  EXPECT_EQ(w.windowTitle(), "Set Calculation options");
  auto* text1 = w.findChild<QLineEdit*>("Text1");
  auto* adjust = w.findChild<QLineEdit*>("StepAdjust");
  EXPECT_EQ(text1->text(), "0.25");
  EXPECT_EQ(adjust->text(), "1.2");
  EXPECT_EQ(w.findChild<QPushButton*>("Command1")->text(), "&Ok");
  EXPECT_EQ(w.findChild<QPushButton*>("Command2")->text(), "&Cancel");
  // Cancel after editing changes nothing.
  text1->setText("9");
  w.findChild<QPushButton*>("Command2")->click();
  EXPECT_FLOAT_EQ(state->Building.Scenario.StepSize, 0.25f);
  // An empty factor box is stored as 0, the same as the empty factor in the table above.
  text1->setText("0.05");
  adjust->setText("");
  w.findChild<QPushButton*>("Command1")->click();
  EXPECT_FLOAT_EQ(state->Building.Scenario.StepSize, 0.05f);
  EXPECT_FLOAT_EQ(state->StepAdjustFactor, 0.0f);
  // A decimal comma typed in is refused at Ok, and the window stays with it to be typed again.
  ASSERT_TRUE(testing::ShowActive(w));
  text1->setFocus(Qt::OtherFocusReason);
  text1->selectAll();
  testing::Type("0,5");
  w.findChild<QPushButton*>("Command1")->click();
  // Text that looks like a decimal comma gets the hint about points and thousands, unlike the "7x"
  // wording above.
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text,
            "Error.  The calculation step size: \"0,5\" is not a number.  Decimals take a "
            "point (2.5); a comma can only separate thousands (1,500).");
  // The refused Ok leaves the window open with the typed text and the stored step of 0.05
  // untouched.
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(text1->text(), "0,5");
  EXPECT_FLOAT_EQ(state->Building.Scenario.StepSize, 0.05f);
  text1->selectAll();
  testing::Type("0.5");
  w.findChild<QPushButton*>("Command1")->click();
  EXPECT_FLOAT_EQ(state->Building.Scenario.StepSize, 0.5f);
  // An Ok that is accepted hides the window.
  EXPECT_FALSE(w.isVisible());
  // Help opens by help file and topic name; the fixture's help recorder holds the pair.
  w.findChild<QPushButton*>("HelpButton")->click();
  ASSERT_EQ(help.shown.size(), 1u);
  EXPECT_EQ(help.shown[0].first, "RovozUzav.HLP");
  EXPECT_EQ(help.shown[0].second, "Calculate options");
}

// Each test gets a fresh form already filled from the settings; Box and Tabs find its controls by
// object name.
class SetFilesTest : public MainWindowTest {
 protected:
  SetFilesTest() {
    w = std::make_unique<SetFilesForm>(*context);
    w->FillFromSettings();
  }
  QLineEdit* Box(const char* name) { return w->findChild<QLineEdit*>(name); }
  QTabWidget* Tabs() { return w->findChild<QTabWidget*>("SSTab1"); }
  std::unique_ptr<SetFilesForm> w;
};

TEST_F(SetFilesTest, ShowsTheFoldersInUse) {
  EXPECT_EQ(w->windowTitle(), "Set file locations");
  EXPECT_EQ(Box("CurrentBuildingPath")->text(), ToQt(state->DataFolder));
  EXPECT_EQ(Box("NewScenarioPath")->text(), ToQt(state->ScenarioFolder));
  EXPECT_EQ(Box("CurrentTempPath")->text(), ToQt(state->TempFolder));
  EXPECT_EQ(Tabs()->tabText(0), "Building Files");
  EXPECT_EQ(Tabs()->tabText(3), "Data separator");
  // Option1 stands for the comma separator and Option2 for the tab, as the following lines show.
  EXPECT_TRUE(w->findChild<QRadioButton*>("Option1")->isChecked());
  // A separator other than a comma becomes the tab.
  state->DataSeparator = ';';
  // Filling from the settings also changes state->DataSeparator itself, not only the radio
  // buttons.
  w->FillFromSettings();
  EXPECT_EQ(state->DataSeparator, '\t');
  EXPECT_TRUE(w->findChild<QRadioButton*>("Option2")->isChecked());
}

// Tab 2 holds the temporary folder. No at the create question keeps the old folder, puts it back
// in the box and creates nothing; Yes creates the folder and stores it whole and also split into
// TempDrive and TempFolderName.
TEST_F(SetFilesTest, NewTemporaryFolderIsCreatedOnYesAndSplitAgain) {
  const std::string old_temp = state->TempFolder;
  const std::string fresh = Path("fresh_tmp");
  Tabs()->setCurrentIndex(2);
  Box("NewTempPath")->setText(ToQt(fresh));
  prompt.answers.push_back(Answer::No);
  w->Apply();
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, "Path does not exist.  Do you want to create it?");
  EXPECT_EQ(state->TempFolder, old_temp);
  EXPECT_EQ(Box("NewTempPath")->text(), ToQt(old_temp));
  EXPECT_FALSE(std::filesystem::exists(fresh));

  Box("NewTempPath")->setText(ToQt(fresh));
  prompt.answers.push_back(Answer::Yes);
  w->Apply();
  EXPECT_TRUE(std::filesystem::is_directory(fresh));
  EXPECT_EQ(state->TempFolder, fresh);
  EXPECT_EQ(state->TempDrive + state->TempFolderName, fresh);
  EXPECT_EQ(Box("CurrentTempPath")->text(), ToQt(fresh));
}

// A temporary folder of another account's is said to be so once, as it is chosen: its owner
// can remove the results kept there, in the program's own folder inside it.
TEST_F(SetFilesTest, ATemporaryFolderOfAnotherAccountIsSaidOnceAsItIsChosen) {
  // /tmp belongs to root, so it is another account's folder for any other user; under root, a
  // folder of its own is made instead, given to another uid, and opened to everyone with the
  // sticky bit.
  std::string shared = "/tmp";  // root's, for any other account
  if (::geteuid() == 0) {
    shared = Path("shared");
    std::filesystem::create_directories(shared);
    ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  }
  Tabs()->setCurrentIndex(2);
  // The same folder is applied twice, and only the first choice may warn.
  for (int again = 0; again < 2; ++again) {
    Box("NewTempPath")->setText(ToQt(shared));
    w->Apply();
  }
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, "Warning.  The folder " + shared +
                                      " belongs to another user, who can remove the results "
                                      "kept in it.  The program works in a folder of its own "
                                      "inside it.");
}

// A plain file cannot have a sub folder, so the folder cannot be created even after Yes: the
// question is shown[0], the failure report is shown[1], and the old data folder stays both in the
// state and in the box.
TEST_F(SetFilesTest, AFolderThatCannotBeCreatedIsReportedAndTheOldOneKept) {
  {
    std::ofstream file(Path("plain_file"));
    file << "x";
  }
  const std::string old_data = state->DataFolder;
  Tabs()->setCurrentIndex(0);
  Box("NewBuildingPath")->setText(ToQt(Path("plain_file") + "/sub"));
  prompt.answers.push_back(Answer::Yes);
  w->Apply();
  EXPECT_EQ(state->DataFolder, old_data);
  ASSERT_EQ(prompt.shown.size(), 2u);
  EXPECT_EQ(prompt.shown[1].kind, "message");
  EXPECT_EQ(Box("NewBuildingPath")->text(), ToQt(old_data));
}

TEST_F(SetFilesTest, SeparatorApplyAndSaveWriteTheShownValues) {
  Tabs()->setCurrentIndex(3);
  w->findChild<QRadioButton*>("Option2")->setChecked(true);
  // Changing tabs without Apply shows the separator in use again.
  Tabs()->setCurrentIndex(0);
  EXPECT_TRUE(w->findChild<QRadioButton*>("Option1")->isChecked());
  Tabs()->setCurrentIndex(3);
  w->findChild<QRadioButton*>("Option2")->setChecked(true);
  w->Apply();
  EXPECT_EQ(state->DataSeparator, '\t');

  std::filesystem::create_directories(Path("data"));
  Box("NewBuildingPath")->setText(ToQt(Path("data")));
  Box("NewScenarioPath")->setText("");
  prompt.answers.push_back(Answer::Yes);
  // Save asks first, then applies the boxes and writes the settings file with CRLF lines: title,
  // version, the temporary, data and scenario folders, and a last line.
  w->SaveSettings();
  EXPECT_EQ(prompt.shown[0].text,
            "This will replace all your defaults with new defaults. Do you want to continue?");
  EXPECT_EQ(state->DataFolder, Path("data"));
  // An empty box keeps the folder and shows it again.
  EXPECT_EQ(Box("NewScenarioPath")->text(), ToQt(state->ScenarioFolder));
  std::ifstream in(context->settings_file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string expected = state->ProgramTitle + "\r\n" + state->ProgramVersion + "\r\n" +
                               state->TempFolder + "\r\n" + Path("data") + "\r\n" +
                               state->ScenarioFolder + "\r\n" + " 9 \r\n";
  EXPECT_EQ(bytes.str(), expected);

  // Open reads it back into the program.
  state->DataFolder = "/elsewhere";
  state->DataSeparator = ',';
  // Open reads the file back over the changed state, the tab separator included, and refreshes the
  // current-path boxes.
  w->OpenSettings();
  EXPECT_EQ(state->DataFolder, Path("data"));
  EXPECT_EQ(state->DataSeparator, '\t');
  EXPECT_EQ(Box("CurrentBuildingPath")->text(), ToQt(Path("data")));

  // No at the question writes nothing.
  std::filesystem::remove(context->settings_file);
  prompt.answers.push_back(Answer::No);
  w->SaveSettings();
  EXPECT_FALSE(std::filesystem::exists(context->settings_file));
}

// An empty title is replaced by the name given when the TitledPrompt is built, for messages,
// yes/no, ok/cancel and input lines alike; a title that is given, such as "Error", is passed
// through unchanged.
TEST(TitledPrompt, AnEmptyTitleBecomesTheProgramsTitle) {
  ScriptedPrompt inner;
  ProgramState state;
  TitledPrompt prompt(inner, state, "Quarn");
  prompt.Message("a", "", MessageIcon::None);
  // Changing ProgramTitle after construction does not change the title that is filled in.
  state.ProgramTitle = "Quarn indoor air quality model";
  prompt.AskYesNo("b", "", MessageIcon::None);
  prompt.AskOkCancel("c", "Error", MessageIcon::Critical);
  prompt.InputLine("d", "", "x");
  ASSERT_EQ(inner.shown.size(), 4u);
  EXPECT_EQ(inner.shown[0].title, "Quarn");
  // The settings' first line is the program's description, not its title.
  EXPECT_EQ(inner.shown[1].title, "Quarn");
  EXPECT_EQ(inner.shown[2].title, "Error");
  EXPECT_EQ(inner.shown[3].title, "Quarn");
}

}  // namespace
}  // namespace quarn
