/*
 * Edits the scenario's outdoor concentrations in a grid, with a unit choice and, for particles
 * only, a note of which diameter sizes them. Opening the window fills it and brings the stored
 * unit text in line with the scenario's particle mode. Transfer reads the grid in the chosen unit
 * into the scenario and closes. Reading a file and saving one change the scenario before Transfer,
 * so both first snapshot its outdoor data through KeepHistoryBefore. Cancel and the close box put
 * that snapshot back once the user agrees to drop edits.
 */
#include "ui/inputs/outdoor_conc_form.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "files/window_files.h"
#include "model/records/unit_conversion.h"
#include "platform/edit_cell.h"
#include "platform/file_dialog.h"
#include "platform/flex_grid.h"
#include "platform/qt_text.h"
#include "ui/common/form_helpers.h"
#include "ui/common/history_form_parts.h"
#include "ui/inputs/menu_tables.h"

namespace quarn {
namespace {

constexpr int kLeftTopTwips = 10;
constexpr int kMinWidthTwips = 8400;
constexpr int kMinHeightTwips = 7800;

constexpr const char* kFileFilter = "All Outdoor (*.Out)|*.Out|All files (*.*)|*.*";

// The cast to unsigned char keeps std::tolower defined for bytes above 127; the lowered copy is
// then compared with kPpm.
bool IsPpmInAnyCase(const std::string& units) {
  std::string lower = units;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower == kPpm;
}

}  // namespace

OutdoorConcForm::OutdoorConcForm(MainContext& context)
    : InputForm(context, "foutdoorconcen", "Outdoor Concentration") {
  BuildControls();
  BuildMenus(menus::kOutdoorConcForm);
  SetCommand("fileopen", [this] { OpenFile(); });
  SetCommand("filesave", [this] { SaveFile(); });
  SetCommand("editclearall", [this] { ClearAllData(*this, *grid_, ctx_.prompt, 0, 2); });
  SetHelp("RIRozid.HLP", "Outdoor concentration");
  // The second block shows the first in the scenario's units, worked out by Transfer.
  AddEditSession(*grid_, *edit_cell_, true)
      .SetTypableCells(
          [this](int, int col) { return col <= PollutantCount(ctx_.state.Building.Scenario); },
          [](int, int) { return std::string(kConvertedBlock); });
  // The typable-cell rule reads the pollutant count at each check, so it follows the scenario
  // while the window is open.
  SetMinimumTwips(*this, kMinWidthTwips, kMinHeightTwips);
}

void OutdoorConcForm::BuildControls() {
  auto* central = new QWidget(this);
  new QVBoxLayout(central);
  QHBoxLayout* top = AddTopFrame(*central, edit_cell_);
  top->parentWidget()->setObjectName("topframe");
  // Option values 1, 2 and 3 below are the codes ChooseUnit maps to labels.
  units_ = AddUnitFrame(*central, *top, "", IsParticleMode(ctx_.state.Building.Scenario));
  connect(units_.number_or_ppm, &QRadioButton::clicked, this, [this] { ChooseUnit(1); });
  connect(units_.micrograms, &QRadioButton::clicked, this, [this] { ChooseUnit(2); });
  connect(units_.milligrams, &QRadioButton::clicked, this, [this] { ChooseUnit(3); });
  // A unit chosen is work that Cancel and the close box would throw away.
  CountAsEdits({units_.number_or_ppm, units_.micrograms, units_.milligrams});
  // Which diameter the particles are sized by is noted only: nothing depends on it.
  framediameter_ = AddFrame(*central, "framediameter", "Particle diameter");
  AddOption(*framediameter_, "Physical", "Physical ");
  AddOption(*framediameter_, "aerodynamic", "Aerodynamic");
  top->addWidget(framediameter_);
  top->addStretch(1);
  grid_ = new FlexGrid(central);
  grid_->setObjectName("outdoorconcgrid");
  central->layout()->addWidget(grid_);
  setCentralWidget(central);
}

void OutdoorConcForm::Fill() {
  ProgramState& st = ctx_.state;
  ScenarioRecord& s = st.Building.Scenario;
  const bool particles = IsParticleMode(s);
  const std::string before = s.OutdoorConcUnits;
  // The stored unit text is matched to the mode: a gas scenario holding kNumber switches to kPpm,
  // and a particle scenario holding ppm in any case switches to kNumber. Any change marks the
  // scenario unsaved.
  if (!particles && s.OutdoorConcUnits == kNumber) s.OutdoorConcUnits = kPpm;
  if (particles && IsPpmInAnyCase(s.OutdoorConcUnits)) s.OutdoorConcUnits = kNumber;
  if (s.OutdoorConcUnits != before) st.ScenarioSaved = false;
  framediameter_->setVisible(particles);

  const std::string& u = s.OutdoorConcUnits;
  // The first button stands for both kNumber and ppm, whichever the mode calls it.
  units_.Select({u == kNumber || IsPpmInAnyCase(u), u == kMicrograms, u == kMilligrams});
  FillGrid();
  // Row 1 holds the unit labels ChooseUnit writes, so the cursor starts on row 2.
  grid_->SetRowCol(2, 0);
}

void OutdoorConcForm::FillGrid() {
  SetupConcHistoryGrid(*grid_);
  FillConcGrid(*grid_, ctx_.state.Building);
  // The values stand in the unit chosen here, which Transfer stores.
  const UnitOptions chosen = units_.Selected();
  // The grid has just been set up and filled again, so the selected unit's labels are written into
  // row 1 once more.
  if (chosen.number_or_ppm) ChooseUnit(1);
  if (chosen.micrograms) ChooseUnit(2);
  if (chosen.milligrams) ChooseUnit(3);
}

void OutdoorConcForm::ChooseUnit(int option) {
  // Only the labels change: the typed numbers are read in the chosen unit on Transfer, and
  // Cancel leaves the unit as it was.
  const bool particles = IsParticleMode(ctx_.state.Building.Scenario);
  // Any option other than 1 or 2 gets the third label.
  const char* label = option == 1   ? (particles ? "#/cc" : "ppm")
                      : option == 2 ? "\xB5g/m\xB3"
                                    : "mg/m\xB3";
  const int n = PollutantCount(ctx_.state.Building.Scenario);
  // The loop is bounded by both the pollutant count and the grid's columns. With 3 pollutants and
  // 5 columns, it writes columns 1 to 3 and leaves column 0 alone.
  for (int p = 1; p <= n && p < grid_->Cols(); ++p) grid_->SetTextMatrix(1, p, label);
}

// False means the grid could not be read, and the user has been told. Transfer then keeps the
// window open, and SaveFile writes nothing.
bool OutdoorConcForm::Store() {
  if (!ReadOutdoorConcGrid(*grid_, units_.Selected(), ctx_.state.Building, ctx_.prompt))
    return false;
  ctx_.state.ScenarioSaved = false;
  return true;
}

void OutdoorConcForm::Transfer() {
  if (Store()) CloseForm();
}

void OutdoorConcForm::KeepHistoryBefore() {
  // Only the first call records a snapshot, so Cancel returns to the data as it was before this
  // window's first file action, ScenarioSaved included.
  if (before_) return;
  const ProgramState& st = ctx_.state;
  const ScenarioRecord& s = st.Building.Scenario;
  before_ = HistoryBefore{s.OutdoorConc, s.OutdoorConcTime, s.NumOutdoorConcPoints,
                          s.OutdoorConcInput, st.ScenarioSaved};
}

void OutdoorConcForm::Cancel() {
  if (CloseBox()) CloseForm();
}

bool OutdoorConcForm::CloseBox() {
  if (!AgreeToDropEdits()) return false;
  // Without a snapshot nothing was written to the scenario before Transfer, so there is nothing to
  // put back.
  if (before_) {
    ProgramState& st = ctx_.state;
    ScenarioRecord& s = st.Building.Scenario;
    s.OutdoorConc = before_->conc;
    s.OutdoorConcTime = before_->times;
    s.NumOutdoorConcPoints = before_->points;
    s.OutdoorConcInput = before_->input;
    st.ScenarioSaved = before_->scenario_saved;
  }
  return true;
}

void OutdoorConcForm::OpenFile() {
  const auto name = ctx_.dialogs.OpenFileName(FileRequest(kFileFilter, "OUT"));
  if (!name) return;
  ProgramState& st = ctx_.state;
  KeepHistoryBefore();
  // A failed read returns before the grid is refilled or the window is marked edited.
  if (!ReadOutdoorConcentrationFile(st.Building.Scenario, *name, ctx_.prompt)) return;
  st.ScenarioSaved = false;
  FillGrid();
  grid_->SetRowCol(2, 0);
  // Marking the window edited makes Cancel ask before the read data is thrown away.
  MarkEdited();
}

void OutdoorConcForm::SaveFile() {
  const auto name = ctx_.dialogs.SaveFileName(FileRequest(kFileFilter, "OUT"));
  if (!name) return;
  KeepHistoryBefore();
  // The file is written from the scenario, so the values shown are stored first.
  if (!Store()) return;
  const ProgramState& st = ctx_.state;
  WriteOutdoorConcentrationFile(st.Building.Scenario, st.DataSeparator, *name, ctx_.prompt);
}

OutdoorConcForm* OpenOutdoorConcForm(MainContext& context, QWidget* opener) {
  const auto [form, open] =
      ShowInputFormOnce<OutdoorConcForm>(context, opener, kLeftTopTwips, kLeftTopTwips);
  // Only a newly shown window is filled; one already open keeps its unsaved edits.
  if (!open) form->Fill();
  form->Grid().setFocus(Qt::OtherFocusReason);
  return form;
}

}  // namespace quarn
