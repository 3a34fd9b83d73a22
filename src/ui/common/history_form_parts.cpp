/*
 * Builders for an input window's controls: option frames whose buttons stack in the frame's
 * vertical layout, a top frame holding the hidden edit box, the row insert and delete commands,
 * and the question asked before changes are dropped.
 */
#include "ui/common/history_form_parts.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/records/prompt.h"
#include "platform/edit_cell.h"
#include "platform/flex_grid.h"
#include "platform/qt_text.h"
#include "ui/common/form_helpers.h"
#include "ui/common/grid_operations.h"
#include "ui/common/input_form.h"

namespace quarn {

QGroupBox* AddFrame(QWidget& parent, const char* name, const char* caption) {
  auto* frame = new QGroupBox(ToQt(caption), &parent);
  frame->setObjectName(name);
  // AddOption adds its button through frame.layout(), which this layout provides.
  new QVBoxLayout(frame);
  return frame;
}

QRadioButton* AddOption(QGroupBox& frame, const char* name, const char* caption) {
  auto* option = new QRadioButton(ToQt(caption), &frame);
  option->setObjectName(name);
  frame.layout()->addWidget(option);
  return option;
}

EditCellBox* AddEditCellBox(QWidget& parent) {
  auto* box = NewEditCell(&parent);
  QSizePolicy keep = box->sizePolicy();
  // The box keeps its space in the layout while hidden, so showing it for an edit moves no other
  // control.
  keep.setRetainSizeWhenHidden(true);
  box->setSizePolicy(keep);
  box->hide();
  return box;
}

QHBoxLayout* AddTopFrame(QWidget& parent, EditCellBox*& box) {
  auto* top_frame = new QFrame(&parent);
  top_frame->setObjectName("TopFrame");
  auto* top = new QHBoxLayout(top_frame);
  box = AddEditCellBox(*top_frame);
  top->addWidget(box);
  // The parent must already have a layout.
  parent.layout()->addWidget(top_frame);
  return top;
}

void SetScheduleRowCommands(InputForm& form, FlexGrid& grid, Prompt& prompt) {
  // The commands hold references to form, grid and prompt, which must outlive them; the window
  // counts as edited only when a row really moved.
  form.SetCommand("InsertRow", [&form, &grid, &prompt] {
    if (InsertScheduleRow(grid, grid.Row(), prompt)) form.MarkEdited();
  });
  form.SetCommand("DeleteRow", [&form, &grid] {
    if (DeleteScheduleRow(grid, grid.Row())) form.MarkEdited();
  });
}

bool AgreeToLoseChanges(Prompt& prompt) {
  // No is the default answer, so Enter keeps the changes.
  return prompt.AskYesNoDefault(
             "All changes will be lost.  Do you wish to continue and lose changes?", "Warning",
             MessageIcon::Critical, Answer::No) == Answer::Yes;
}

}  // namespace quarn
