/*
 * Builds the controls shared by the source windows and adds them to the caller's layout. Each
 * helper parents its widgets to the caller's widget, names them and hands back the ones the window
 * keeps. SetModelListCommand sends a choice in the model list through the form's named command and
 * keeps the chosen index in the caller's int. AddSourceEditSessions sets up editing on the grids
 * that AddSourceGrids returned, so it must run after that call. It reads `shown_model` by
 * reference, so that int must outlive the form's edit sessions.
 */
#include "ui/inputs/source_form_parts.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <string>
#include <utility>

#include "model/records/emission_model.h"
#include "platform/edit_cell.h"
#include "platform/flex_grid.h"
#include "platform/qt_text.h"
#include "platform/up_down.h"
#include "ui/common/form_helpers.h"
#include "ui/common/input_form.h"
#include "ui/common/number_entry.h"

namespace quarn {

namespace {

// Schedule columns that hold text: the source name and the repeat code.
constexpr int kNameColumn = 1;
constexpr int kRepeatColumn = 4;

// Makes a W owned by `parent`, names it and adds it with `stretch`; AddSourceGrids passes 1 for
// the schedule and 2 for the parameters, so the parameters grid takes twice the schedule grid's
// share of spare height.
template <class W>
W* AddNamed(QWidget& parent, QVBoxLayout& layout, const char* name, int stretch = 0) {
  auto* widget = new W(&parent);
  widget->setObjectName(name);
  layout.addWidget(widget, stretch);
  return widget;
}

}  // namespace

QHBoxLayout* AddSourceTopFrame(QWidget& parent, QVBoxLayout& layout) {
  auto* frame = NewPanel(&parent, "topframe");
  layout.addWidget(frame);
  return new QHBoxLayout(frame);
}

QLabel* AddLabel(QWidget* parent, QBoxLayout& layout, const char* name, const char* caption) {
  auto* label = new QLabel(ToQt(caption), parent);
  label->setObjectName(name);
  layout.addWidget(label);
  return label;
}

QLineEdit* AddNumberBox(QWidget* parent, QBoxLayout& layout, const char* name, Prompt& prompt) {
  auto* box = NamedBox(parent, name);
  RestrictToNumbers(*box, prompt);
  layout.addWidget(box);
  return box;
}

SourceNumberControls AddSourceNumberControls(QWidget* parent, QBoxLayout& layout, Prompt& prompt) {
  SourceNumberControls c;
  AddLabel(parent, layout, "Label5", "# sources in room ");
  c.count = AddNumberBox(parent, layout, "Numberofsources", prompt);
  c.count->setText("1");
  c.spinner = new UpDown(parent);
  c.spinner->setObjectName("Changesourcenumber");
  layout.addWidget(c.spinner);
  AddLabel(parent, layout, "select", "Source #");
  // The caption starts empty; the window writes the number of the source it shows.
  c.number = AddLabel(parent, layout, "SourceNumber", "");
  return c;
}

QComboBox* AddModelList(QWidget* parent, QBoxLayout& layout) {
  auto* model_frame = new QGroupBox(parent);
  model_frame->setObjectName("Frame1");
  auto* model_layout = new QVBoxLayout(model_frame);
  AddLabel(model_frame, *model_layout, "Label1", "Select source model");
  auto* list = new QComboBox(model_frame);
  list->setObjectName("SourceModel");
  model_layout->addWidget(list);
  layout.addWidget(model_frame);
  return list;
}

std::array<QRadioButton*, 3> AddUnitOptions(QWidget* parent, QBoxLayout& layout,
                                            const std::array<const char*, 3>& captions) {
  auto* units_frame = new QGroupBox("Units", parent);
  units_frame->setObjectName("Frame2");
  auto* units_layout = new QHBoxLayout(units_frame);
  // Names pair with captions by index: captions[0] gets Option1, captions[2] gets Option3.
  const char* names[] = {"Option1", "Option2", "Option3"};
  std::array<QRadioButton*, 3> options{};
  for (size_t i = 0; i < options.size(); ++i) {
    options[i] = new QRadioButton(ToQt(captions[i]), units_frame);
    options[i]->setObjectName(names[i]);
    units_layout->addWidget(options[i]);
  }
  layout.addWidget(units_frame);
  return options;
}

void SetModelListCommand(InputForm& form, QComboBox& list, int& chosen,
                         std::function<void(int model)> choose) {
  const std::string name = FromQt(list.objectName());
  // The command reads `chosen` by reference when it runs, so it sees the index stored by the
  // latest choice, and that int must live as long as the form.
  form.SetCommand(name, [&chosen, choose = std::move(choose)] { choose(chosen); });
  QObject::connect(&list, &QComboBox::activated, &form, [&form, &chosen, name](int index) {
    // The index is stored before the command runs, so the command acts on the new choice and not
    // the previous one.
    chosen = index;
    form.RunCommand(name);
  });
}

SourceGridControls AddSourceGrids(QWidget& parent, QVBoxLayout& layout) {
  SourceGridControls c;
  AddNamed<QLabel>(parent, layout, "Label2")->setText("General source data");
  c.schedule_edit_cell = AddNamed<EditCellBox>(parent, layout, "editcell1");
  c.schedule = AddNamed<FlexGrid>(parent, layout, "GeneralSourceDataGrid", 1);
  AddNamed<QLabel>(parent, layout, "Label4")->setText("Pollutant specific source data");
  c.edit_cell = AddNamed<EditCellBox>(parent, layout, "EditCell");
  c.parameters = AddNamed<FlexGrid>(parent, layout, "ssrmsrc", 2);
  c.c0_note = AddNamed<QLabel>(parent, layout, "C0Note");
  return c;
}

void ShowC0Note(QLabel& note, const std::string& text) {
  note.setText(ToQt(text));
  // A hidden label takes no room in the layout, so an empty note leaves no gap below the grid.
  note.setVisible(!text.empty());
}

GridEdit& AddSourceEditSessions(InputForm& form, const SourceGridControls& grids,
                                const int& shown_model) {
  GridEdit& parameters = form.AddEditSession(*grids.parameters, *grids.edit_cell, true);
  // The C0 that a model takes from its pollutant has one home, the pollutant: typed or pasted
  // here it would be the source's alone, and the pollutant's would overwrite it.
  parameters.SetTypableCells(
      [&shown_model](int, int col) {
        // This is checked on each key, so switching the shown model changes which cells are
        // refused without rebuilding the session. Under a model that takes C0 from the pollutant,
        // only column 1 is refused; column 2 stays typable.
        return col != 1 || !StartsFromPollutantC0(ModelOf(shown_model));
      },
      [](int, int) {
        // The same text is given for every refused cell, whatever its row or column.
        return std::string("the pollutant's C0, which is set in Define pollutants");
      });
  GridEdit& schedule_edit = form.AddEditSession(*grids.schedule, *grids.schedule_edit_cell, false);
  // Columns 1 and 4 take any text, for the name and the repeat code; every other schedule column,
  // such as column 2, takes numbers only.
  schedule_edit.SetNumberCells(
      [](int, int col) { return col != kNameColumn && col != kRepeatColumn; });
  return parameters;
}

}  // namespace quarn
