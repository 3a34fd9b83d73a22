/*
 * Computes a mass transfer coefficient from an air velocity, a source area and a diffusivity, and
 * writes it into the parameter grid of the room source window. ShowMassTransferData opens the
 * window once and calls Fill, which records the grid row, room and source slot the coefficient is
 * for and resets the boxes. Calculate reads the three boxes through MassTransferCoefficient and
 * either shows the result or shows the message for the refused status. Transfer calculates first,
 * then checks that the source window still shows that room and slot and that its model takes a
 * coefficient. Only then does it write the value into column 2 of the recorded row and close.
 */
#include "ui/inputs/mass_transfer_form.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "model/records/emission_model.h"
#include "model/sources/mass_transfer.h"
#include "platform/flex_grid.h"
#include "platform/qt_text.h"
#include "platform/window_registry.h"
#include "text/number_read.h"
#include "text/number_text.h"
#include "ui/common/form_helpers.h"
#include "ui/common/number_entry.h"
#include "ui/common/window_menu.h"
#include "ui/inputs/menu_tables.h"
#include "ui/inputs/room_source_form.h"
#include "ui/inputs/source_form_parts.h"

namespace quarn {
namespace {

constexpr int kLeftTopTwips = 600;
// Fill supplies the row; this is the column in that row that Transfer writes.
constexpr int kCoefficientCol = 2;  // the second parameter

// A row of the grid: the label of that name and caption, then the box.
QLineEdit* AddBoxRow(QWidget* parent, QGridLayout& grid, int row, const char* label_name,
                     const char* caption, const char* box_name) {
  auto* label = new QLabel(ToQt(caption), parent);
  label->setObjectName(label_name);
  auto* box = NamedBox(parent, box_name);
  grid.addWidget(label, row, 0);
  grid.addWidget(box, row, 1);
  return box;
}

}  // namespace

MassTransferForm::MassTransferForm(MainContext& context)
    : InputForm(context, "MassXferDataForm", "Mass transfer coefficient data form") {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* boxes = new QGridLayout;
  air_velocity_ =
      AddBoxRow(central, *boxes, 0, "Label1", "Enter air velocity, cm/s", "AirVelocity");
  source_area_ =
      AddBoxRow(central, *boxes, 1, "Label2", "Enter area of source square meters", "SourceArea");
  diffusivity_ = AddBoxRow(central, *boxes, 2, "Label3", "Enter diffusivity of pollutant sq m/h",
                           "Diffusivity");
  result_ = AddBoxRow(central, *boxes, 3, "Label4", "Mass transfer coefficeint 1/h", "Result");
  // Only the three inputs are restricted to numbers and counted as edits, because Calculate writes
  // the result box.
  for (QLineEdit* box : {air_velocity_, source_area_, diffusivity_})
    RestrictToNumbers(*box, ctx_.prompt);
  CountAsEdits({air_velocity_, source_area_, diffusivity_});
  layout->addLayout(boxes);

  auto* source_frame = new QGroupBox(central);
  source_frame->setObjectName("Frame1");
  auto* numbers = new QHBoxLayout(source_frame);
  AddLabel(source_frame, *numbers, "Label5", "Room #");
  room_number_ = AddLabel(source_frame, *numbers, "RoomNumber", "");
  AddLabel(source_frame, *numbers, "Label6", "Source #");
  source_number_ = AddLabel(source_frame, *numbers, "SourceNumber", "");
  layout->addWidget(source_frame);

  auto* buttons = new QHBoxLayout;
  // Each pair is an object name and a caption. The object name also serves as the command name
  // that SetButtonCommand ties the button to and that SetCommand binds below.
  const char* button_names[3][2] = {{"CalculateBTN", "&Calculate only"},
                                    {"Xfer", " Calculate and &Transfer"},
                                    {"CancelBtn", "Cancel"}};
  for (const auto& b : button_names) {
    auto* button = new QPushButton(ToQt(b[1]), central);
    button->setObjectName(b[0]);
    buttons->addWidget(button);
    SetButtonCommand(*button, b[0]);
  }
  layout->addLayout(buttons);
  setCentralWidget(central);

  SetCommand("CalculateBTN", [this] { Calculate(); });
  SetCommand("Xfer", [this] { Transfer(); });
  SetCommand("CancelBtn", [this] { Cancel(); });
  BuildMenus(menus::kMassTransferForm);
  SetHelp("Rovozuzav.hlp", "Source models");
}

void MassTransferForm::Fill(int row, int room, int slot) {
  // Transfer later checks room_ and slot_ against the source window; row_ chooses the grid row it
  // writes.
  row_ = row;
  room_ = room;
  slot_ = slot;
  room_number_->setText(QString::number(room));
  source_number_->setText(QString::number(row));
  // The boxes are reset on every call, so reopening the window for another row carries no old
  // input; the diffusivity starts at 0.03.
  air_velocity_->setText(" ");
  source_area_->setText(" ");
  diffusivity_->setText("0.03");
  result_->setText(" ");
}

std::optional<float> MassTransferForm::Calculate() {
  // Every status but Ok shows its own message and returns nullopt, leaving the result box as it
  // was. Only Ok shows the coefficient and returns it.
  const MassTransferResult r = MassTransferCoefficient(
      BoxSingle(*air_velocity_), BoxSingle(*source_area_), BoxSingle(*diffusivity_));
  switch (r.status) {
    case MassTransferResult::Status::NoArea:
      ctx_.prompt.Message("Area not entered. Can not calculate. Aborting calculation.", "",
                          MessageIcon::None);
      return std::nullopt;
    case MassTransferResult::Status::Negative:
      ctx_.prompt.Message("Error.  The air velocity and the diffusivity must not be negative.",
                          "Error", MessageIcon::Exclamation);
      return std::nullopt;
    case MassTransferResult::Status::TooLarge:
      ctx_.prompt.Message(
          "Error.  The air velocity, the area or the diffusivity is too large to give a "
          "coefficient.",
          "Error", MessageIcon::Exclamation);
      return std::nullopt;
    case MassTransferResult::Status::Ok:
      break;
  }
  result_->setText(ToQt(FormatSingle(r.km)));
  return r.km;
}

void MassTransferForm::Transfer() {
  const std::optional<float> km = Calculate();
  if (!km) return;
  // The row belongs to the source the window was opened for; the source window may show
  // another one by now.
  RoomSourceForm* sources = AppWindows().Find<RoomSourceForm>();
  // Find gives nullptr once the source window has been closed, and that case is refused the same
  // way as a source window that has moved to another source.
  if (sources == nullptr || !sources->Shows(room_, slot_)) {
    ctx_.prompt.Message("Error.  The source window no longer shows room " + std::to_string(room_) +
                            ", source " + std::to_string(slot_) +
                            ".  The coefficient was not transferred.",
                        "Error", MessageIcon::Exclamation);
    return;
  }
  // The model is checked now, not when the window opened, because the source window's model can
  // have changed since then.
  if (!TakesMassTransferCoefficient(ModelOf(sources->ShownModel()))) {
    ctx_.prompt.Message("Error.  The source model shown has no mass transfer coefficient.", "Error",
                        MessageIcon::Exclamation);
    return;
  }
  FlexGrid& grid = sources->ParameterGrid();
  {
    // The flag stays off only for this block, so the grid's event handling does not react to the
    // number being written into it.
    const GridEventsOff off(ctx_.windows.grid_events_enabled);
    grid.SetNumber(row_, kCoefficientCol, *km, FormatSingle(*km));
  }
  // Each refusal above returns before this line, so the window stays open with its numbers.
  CloseForm();
}

MassTransferForm* ShowMassTransferData(MainContext& context, int row, int room, int slot,
                                       QWidget* opener) {
  const auto [form, open] =
      ShowInputFormOnce<MassTransferForm>(context, opener, kLeftTopTwips, kLeftTopTwips, false);
  // Fill runs even when the window was already open, so an open window is pointed at the new row
  // and its boxes are cleared.
  form->Fill(row, room, slot);
  // Only a newly opened window has its outer frame fitted; an open one keeps its size.
  if (!open) FitOuterFrame(form);
  return form;
}

}  // namespace quarn
