/*
 * Edits the HVAC system's sources (room 0) on a private copy of every source slot. Open copies the
 * scenario's slots and C0s, ShowHVACSource fills the controls from one slot's copy, and
 * StoreHVACSource reads the controls back into that copy. Stepping the source, choosing a model
 * and saving a file each store first, and stop when the grids are refused. Transfer writes slots 1
 * to the scenario's count back and applies FollowPollutantC0. Opening a file writes straight into
 * the scenario's record of the shown slot, then refreshes that slot's copy.
 */
#include "ui/inputs/hvac_source_form.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <string>

#include "files/source_file.h"
#include "model/sources/emission_models.h"
#include "platform/flex_grid.h"
#include "platform/qt_text.h"
#include "text/number_read.h"
#include "ui/common/form_helpers.h"
#include "ui/inputs/menu_tables.h"
#include "ui/inputs/source_display_form.h"
#include "ui/inputs/source_form_parts.h"

namespace quarn {

namespace {

constexpr int kMinWidthTwips = 10980;
constexpr int kMinHeightTwips = 6405;
constexpr int kHvac = 0;  // the HVAC system's sources are filed under room 0
// The index in this list is the model number: the combo box is filled in this order and
// ChooseModel stores the chosen index as Model.
constexpr const char* kModels[] = {"Mass transfer", "R0k",     "Paint1", "Paint2", "R/T",
                                   "Shower",        "Polyfit", "VBX",    "Spill"};
constexpr int kModelCount = static_cast<int>(std::size(kModels));

}  // namespace

// For example, 7 gives "VBX" from this list, while 9 falls outside it and gives whatever
// EmissionModelName(9) returns.
std::string HVACModelName(int model) {
  if (model >= 0 && model < kModelCount) return kModels[model];
  return EmissionModelName(model);
}

HVACSourceForm::HVACSourceForm(MainContext& context)
    : InputForm(context, "HVACSourcefrm", "HVAC Source") {
  BuildControls();
  BuildMenus(menus::kHVACSourceForm);
  SetMinimumTwips(*this, kMinWidthTwips, kMinHeightTwips);
  SetCommand("fileopen", [this] { OpenFile(); });
  SetCommand("filesave", [this] { SaveFile(); });
  SetSpinnerSteps(*this, *source_spin_, "ChangesourcenumberDown", "ChangesourcenumberUp",
                  [this](int step) { StepSource(step); });
  SetModelListCommand(*this, *model_, chosen_model_, [this](int model) { ChooseModel(model); });
  // textEdited fires only on the user's typing, not on setText, so showing a source never raises
  // the warning.
  connect(count_, &QLineEdit::textEdited, this, &HVACSourceForm::CountChanged);
  // Runs after BuildControls because units_ must exist, and it reads the scenario's units as they
  // are when the window is built.
  ShowUnits();
}

void HVACSourceForm::BuildControls() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);

  QHBoxLayout* top = AddSourceTopFrame(*central, *layout);
  QWidget* topframe = top->parentWidget();
  AddLabel(topframe, *top, "Label3", "HVAC");
  msg_ = AddLabel(topframe, *top, "Msg", "VOC");
  const SourceNumberControls number = AddSourceNumberControls(topframe, *top, ctx_.prompt);
  count_ = number.count;
  source_spin_ = number.spinner;
  source_number_ = number.number;
  top->addStretch(1);

  auto* boxes = new QHBoxLayout;
  model_ = AddModelList(central, *boxes);
  for (const char* name : kModels) model_->addItem(ToQt(name));

  AddLabel(central, *boxes, "Label6", "Total mass applied mg");
  total_mass_ = AddNumberBox(central, *boxes, "TotalMass", ctx_.prompt);

  units_ = AddUnitOptions(central, *boxes, {"mg", "\xB5g", "Number"});
  boxes->addStretch(1);
  layout->addLayout(boxes);

  const SourceGridControls grids = AddSourceGrids(*central, *layout);
  schedule_ = grids.schedule;
  parameters_ = grids.parameters;
  c0_note_ = grids.c0_note;
  AddSourceEditSessions(*this, grids, values_.source_model);
  setCentralWidget(central);
}

void HVACSourceForm::ShowUnits() {
  // The option names the scenario's units; the sources keep their own emission units.
  const std::string& units = ctx_.state.Building.Scenario.ConcUnits;
  // "milligrams" or "ppm" selects option 0 ("mg"), "micrograms" selects option 1, and any other
  // unit selects option 2 ("Number"). Only that one option is visible and checked.
  const size_t shown = units == "milligrams" || units == "ppm" ? 0 : units == "micrograms" ? 1 : 2;
  for (size_t i = 0; i < units_.size(); ++i) {
    units_[i]->setVisible(i == shown);
    units_[i]->setChecked(i == shown);
  }
}

int HVACSourceForm::Count() const {
  return SourceSlotCount(ctx_.state.Building.Scenario, kHvac);
}

void HVACSourceForm::Open() {
  // Every slot is copied, and only here: taken again whenever the window came back to the
  // front, the copy would drop the sources stored but not yet transferred.
  const auto& sources = ctx_.state.Building.Scenario.Sources[kHvac];
  // Kept for Transfer, which hands these C0s to FollowPollutantC0 together with the scenario as it
  // is then.
  c0_at_open_ = PollutantC0s(ctx_.state.Building.Scenario);
  std::copy(sources.begin(), sources.end(), hvac_source_work_.begin());
  ShowHVACSource(1);
}

void HVACSourceForm::ShowHVACSource(int slot) {
  // Slots run from 1 to kMaxSources; any other number shows nothing and leaves slot_ unchanged.
  if (slot < 1 || slot > kMaxSources) return;
  slot_ = slot;
  SourceRecord& work = hvac_source_work_[static_cast<size_t>(slot)];
  // FillSourceGrids fills values_ and the grids, and it may change the copy itself: in gas mode a
  // number emission becomes "mg/h" and 0.
  FillSourceGrids(work, kHvac, slot, *schedule_, *parameters_, values_, ctx_.state, ctx_.prompt);
  // Row 1, column 0 of the schedule gets the model's name from this window's list.
  schedule_->SetTextMatrix(1, 0, HVACModelName(work.Model));
  msg_->setText(ToQt(values_.room_name));
  source_number_->setText(ToQt(values_.source_number));
  total_mass_->setText(ToQt(values_.total_mass.text));
  // A model number outside the list selects no entry (-1), since the combo box has no such index.
  model_->setCurrentIndex(
      values_.source_model >= 0 && values_.source_model < kModelCount ? values_.source_model : -1);
  ShowC0Note(*c0_note_, values_.c0_note);
  // Called last, once the whole source is shown, so that the note appears together with what it
  // describes.
  NoteSourceModel(work, ctx_.state, ctx_.prompt);
}

bool HVACSourceForm::StoreHVACSource() {
  // The box's current text goes into values_ first, so that ReadSourceGrids can tell an untouched
  // box, which keeps its exact value, from an edited one.
  values_.total_mass_text = FromQt(total_mass_->text());
  ProgramState& st = ctx_.state;
  // This is the scenario's record, not the working copy: ReadSourceGrids rebuilds the source from
  // it and from the controls.
  const SourceRecord& stored = st.Building.Scenario.Sources[kHvac][static_cast<size_t>(slot_)];
  std::optional<SourceRecord> read =
      ReadSourceGrids(*schedule_, *parameters_, values_, stored, st.Building.Scenario, ctx_.prompt);
  // The schedule's cycle count was refused. The copy is left unchanged, and every caller stops.
  if (!read) return false;
  // The window has no velocity box, and its unit option names the scenario's units.
  read->EmissionUnits = stored.EmissionUnits;
  read->GasVelocity = stored.GasVelocity;
  hvac_source_work_[static_cast<size_t>(slot_)] = *read;
  return true;
}

// Only the shown slot is redisplayed; any other slot's new copy appears when the user steps to it.
void HVACSourceForm::TakeSource(int slot, const SourceRecord& source) {
  if (slot < 1 || slot > kMaxSources) return;
  hvac_source_work_[static_cast<size_t>(slot)] = source;
  if (slot == slot_) ShowHVACSource(slot);
}

void HVACSourceForm::ChooseModel(int model) {
  // What was typed is kept under the model it was shown with before the new one is shown.
  if (!StoreHVACSource()) {
    // The list goes back to the model the grids still show.
    model_->setCurrentIndex(values_.source_model < kModelCount ? values_.source_model : -1);
    return;
  }
  // The new model is set on the copy only after the old model's values are stored. ShowHVACSource
  // then heads and fills the grids for the new model.
  hvac_source_work_[static_cast<size_t>(slot_)].Model = static_cast<int16_t>(model);
  ctx_.state.ScenarioSaved = false;
  ShowHVACSource(slot_);
}

void HVACSourceForm::CountChanged(const QString& text) {
  // The count is the scenario's: the box only warns of the limit.
  if (LeadingNumber(FromQt(text)) > kMaxSources) {
    ctx_.prompt.Message("Only allowed " + std::to_string(kMaxSources) + " sources.", "",
                        MessageIcon::None);
  }
}

void HVACSourceForm::StepSource(int step) {
  const int target = slot_ + step;
  // The bound is Count(), the scenario's slot count for room 0, not kMaxSources. With a count of
  // 3, stepping up from slot 3 does nothing.
  if (target < 1 || target > Count()) return;
  // A refused read keeps the window on its current slot, so the user can mend it.
  if (!StoreHVACSource()) return;
  ShowHVACSource(target);
}

void HVACSourceForm::OpenFile() {
  const auto name = ctx_.dialogs.OpenFileName(SourceFileRequest());
  if (!name) return;
  ProgramState& st = ctx_.state;
  st.CurrentFileName = *name;
  std::string file = *name;
  // This is a reference into the scenario itself, so a successful read changes the stored record
  // before any Transfer.
  SourceRecord& stored = st.Building.Scenario.Sources[kHvac][static_cast<size_t>(slot_)];
  // A file that cannot be read has said so and changed nothing.
  if (!ReadSourceFile(file, st.Building.Scenario.NumPollutants, stored, ctx_.prompt)) return;
  st.ScenarioSaved = false;
  // The file's source replaces this slot's working copy and any unstored edits to it. The source
  // display window then opens on the stored record.
  TakeSource(slot_, stored);
  OpenSourceDisplay(ctx_, stored, kHvac, slot_, this);
}

void HVACSourceForm::SaveFile() {
  const auto name = ctx_.dialogs.SaveFileName(SourceFileRequest());
  if (!name) return;
  // The file gets the source as the window shows it.
  if (!StoreHVACSource()) return;
  ctx_.state.CurrentFileName = *name;
  std::string file = *name;
  WriteSourceFile(file, ctx_.state.Building.Scenario.NumPollutants,
                  hvac_source_work_[static_cast<size_t>(slot_)], ctx_.prompt);
}

void HVACSourceForm::Transfer() {
  if (!StoreHVACSource()) return;
  auto& sources = ctx_.state.Building.Scenario.Sources[kHvac];
  // Only slots 1 to Count() go back to the scenario; copies of higher slots are left out.
  for (int k = 1; k <= Count(); ++k)
    sources[static_cast<size_t>(k)] = hvac_source_work_[static_cast<size_t>(k)];
  FollowPollutantC0(ctx_.state.Building.Scenario, c0_at_open_);
  ctx_.state.ScenarioSaved = false;
  CloseForm();
}

bool HVACSourceForm::CloseBox() {
  // As Cancel would, if the window had one: nothing is stored.
  if (!AgreeToDropEdits()) return false;
  // The sources are marked saved once the user agrees to drop the edits.
  ctx_.state.SourcesSaved = true;
  return true;
}

HVACSourceForm* OpenHVACSourceForm(MainContext& context) {
  const auto [form, open_already] = ShowInputFormOnce<HVACSourceForm>(context, nullptr, 0, 0);
  // Open runs only when the window is newly shown, so an open window keeps its copies, as Open's
  // comment explains.
  if (!open_already) form->Open();
  return form;
}

}  // namespace quarn
