/*
 * Shows, in its own main window, a three-column grid headed Source Name, Pollutant and Emission
 * Model, with only the work source's name filled in. Its menu bar is built from a shared table,
 * and one of those items closes the window. ShowViewModel opens the form through OpenTool with the
 * program's context.
 */
#include "ui/tools/view_model_form.h"

#include <QMenuBar>

#include "model/records/records.h"
#include "platform/flex_grid.h"
#include "platform/qt_text.h"
#include "ui/common/menu_builder.h"
#include "ui/common/tool_openers.h"
#include "ui/tools/menu_tables.h"

namespace quarn {

// Row 0 holds the headings, and row 1, column 0 holds the source's name; the other cells stay as
// the grid had them.
void SetupViewModelGrid(FlexGrid& grid, const SourceRecord& source) {
  grid.SetTextMatrix(0, 0, "Source Name");
  grid.SetTextMatrix(0, 1, "Pollutant");
  grid.SetTextMatrix(0, 2, "Emission Model");
  grid.SetTextMatrix(1, 0, source.Name);
}

ViewModelForm::ViewModelForm(MainContext& context, QWidget* parent) : QMainWindow(parent) {
  setObjectName("fmViewModel");
  setWindowTitle("Source Model parameters");
  grid_ = new FlexGrid(this);
  grid_->setObjectName("ssViewModel");
  grid_->SetCols(3);
  grid_->SetFixedCols(0);
  setCentralWidget(grid_);
  // The work source is read once, when the window is built.
  SetupViewModelGrid(*grid_, context.state.WorkSource);

  const std::vector<QAction*> items = BuildMenuLines(*menuBar(), menus::kViewModel);
  // Copy and Help have no action, and say so by being greyed.
  items[1]->setEnabled(false);
  connect(items[2], &QAction::triggered, this, &QWidget::close);
  items[3]->setEnabled(false);
  // The window's size is given in twips, converted to pixels.
  resize(TwipsToPixels(6000), TwipsToPixels(2400));
}

ViewModelForm& ShowViewModel(MainContext& context) {
  return OpenTool<ViewModelForm>(context);
}

}  // namespace quarn
