/*
 * Edits the scenario's HVAC air cleaner: the filter kind, chosen from a list whose index is the
 * number stored, and the capacity, a numbers-only text. OpenHVACForm shows the window once and
 * fills it from the scenario only when it is new. Fill keeps the capacity as shown in
 * shown_capacity_, and Transfer reads the typed text against it. Transfer then writes the kind and
 * capacity into the scenario, recomputes the filter penetration from the record, marks the
 * scenario unsaved and closes. The user-define button selects the last kind before it opens the
 * filter definition window.
 */
#include "ui/building/hvac_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "model/run/air_cleaners.h"
#include "platform/qt_text.h"
#include "platform/window_registry.h"
#include "ui/building/filter_definition_form.h"
#include "ui/building/menu_tables.h"
#include "ui/common/number_entry.h"
#include "ui/grids/history_grids.h"

namespace quarn {

namespace {

// Left and top offset of the window, passed as both coordinates to ShowInputFormOnce.
constexpr int kLeftTopTwips = 20;

// In the order of the filter kinds: the list index is the kind the record stores.
constexpr std::array<const char*, 10> kFilterKinds{
    "None",           "Furnace filter", "ASHRAE 40",
    "ASHRAE 65",      "ASHRAE 85",      "ASHRAE 95",
    "Pleated filter", "HEPA filter",    "Electronic air cleaner",
    "User defined"};
// The list must end on the user-defined kind, so that UserDefine's
// setCurrentIndex(kFilterUserDefined) selects "User defined"; a kind added without moving that
// constant stops the build.
static_assert(kFilterKinds.size() == kFilterUserDefined + 1);

}  // namespace

HVACForm::HVACForm(MainContext& context) : InputForm(context, "HVACForm", "HVAC Air Cleaner Data") {
  BuildControls();
  BuildMenus(menus::kHVACForm);
  SetCommand("userdefine", [this] { UserDefine(); });
  SetButtonCommand(*userdefine_, "userdefine");
  CountAsEdits({filter_type_, capacity_});
  SetHelp(kMainHelpFile, "Air Cleaner");
}

void HVACForm::BuildControls() {
  auto* central = new QWidget(this);
  auto* layout = new QGridLayout(central);
  auto* filter_caption = new QLabel("Select filter from list", central);
  filter_caption->setObjectName("Label1");
  filter_type_ = new QComboBox(central);
  filter_type_->setObjectName("FilterType");
  for (const char* kind : kFilterKinds) filter_type_->addItem(ToQt(kind));
  auto* capacity_caption = new QLabel("Enter capacity gm", central);
  capacity_caption->setObjectName("Label2");
  capacity_ = new QLineEdit("0", central);
  capacity_->setObjectName("Capacity");
  // Typed characters that cannot form a number are refused, and ctx_.prompt is given for telling
  // the user.
  RestrictToNumbers(*capacity_, ctx_.prompt);
  userdefine_ = new QPushButton("&User define filter", central);
  userdefine_->setObjectName("userdefine");
  layout->addWidget(filter_caption, 0, 0);
  layout->addWidget(filter_type_, 0, 1);
  layout->addWidget(capacity_caption, 1, 0);
  layout->addWidget(capacity_, 1, 1);
  layout->addWidget(userdefine_, 2, 0, 1, 2);
  layout->setRowStretch(3, 1);
  setCentralWidget(central);
}

void HVACForm::Fill() {
  const ScenarioRecord& s = ctx_.state.Building.Scenario;
  // A kind outside the list (a damaged file) selects nothing, and Transfer keeps it.
  filter_type_->setCurrentIndex(
      s.HVACFilterType >= 0 && s.HVACFilterType < filter_type_->count() ? s.HVACFilterType : -1);
  shown_capacity_ = SetHVACAirCleaner(s);
  capacity_->setText(ToQt(shown_capacity_.text));
}

void HVACForm::Transfer() {
  ScenarioRecord& s = ctx_.state.Building.Scenario;
  // An index of -1 comes from a stored kind outside the list; the record keeps that kind rather
  // than taking a guessed one.
  if (filter_type_->currentIndex() >= 0) {
    s.HVACFilterType = static_cast<int16_t>(filter_type_->currentIndex());
  }
  s.FilterCapacity = ReadHVACAirCleanerCapacity(shown_capacity_, FromQt(capacity_->text()));
  // Called only after both fields are written, so the penetration is worked out from the kind and
  // capacity just stored.
  SetFilterPenetration(s);
  ctx_.state.ScenarioSaved = false;
  CloseForm();
}

void HVACForm::UserDefine() {
  filter_type_->setCurrentIndex(kFilterUserDefined);
  // Selecting the kind in code is counted as an edit, before the definition window opens over this
  // one.
  MarkEdited();
  OpenFilterDefinitionForm(ctx_, this);
}

HVACForm* OpenHVACForm(MainContext& context, QWidget* opener) {
  const auto [form, open_already] =
      ShowInputFormOnce<HVACForm>(context, opener, kLeftTopTwips, kLeftTopTwips);
  // A window that was already open keeps what the user has entered but not transferred.
  if (!open_already) form->Fill();
  return form;
}

}  // namespace quarn
