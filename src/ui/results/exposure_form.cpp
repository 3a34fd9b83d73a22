/*
 * Builds the Exposure Results window, with the occupant row from MakeOccupantPicker plus a type
 * box above the grid and the file, print, copy and help commands bound through SetCommands.
 * ShowExposureResults opens or brings forward the window, sizes it and calls
 * DisplayExposureResults. That call writes occupant 1 and the mode's letter into the boxes and
 * fills the grid through the exposure_grids fills; a false fill unloads the window. From then on
 * the spinner drives StepOccupant. PrintExposure and StepOccupant both read the type box back, so
 * the letter written there decides the print title and which grid a click refills.
 */
#include "ui/results/exposure_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QResizeEvent>

#include "files/result_files.h"
#include "platform/flex_grid.h"
#include "platform/help_service.h"
#include "platform/hourglass.h"
#include "platform/printer_service.h"
#include "platform/qt_text.h"
#include "platform/up_down.h"
#include "ui/common/form_helpers.h"
#include "ui/common/number_entry.h"
#include "ui/common/print_frame.h"
#include "ui/results/exposure_grids.h"
#include "ui/results/menu_tables.h"

namespace quarn {
namespace {

// Twips: the window's place in the frame, the grid's place and margins in the window.
constexpr int kWindowOffset = 10;
constexpr int kGridLeft = 5;
// The grid starts 600 twips down, just under the 500-twip occupant bar that resizeEvent lays
// across the top.
constexpr int kGridTop = 600;
constexpr int kWidthMargin = 100;
constexpr int kHeightMargin = 1300;
constexpr int kBarHeight = 500;
constexpr QSize kWindowTwips(9600, 6000);

// A width of zero or less leaves the box at whatever width its layout gives it.
QLineEdit* SizedBox(QWidget* parent, const char* name, int width_twips) {
  auto* box = NamedBox(parent, name);
  if (width_twips > 0) box->setFixedWidth(TwipsToPixels(width_twips));
  return box;
}

}  // namespace

// Every widget is parented to the bar, so the returned pointers live as long as the bar does. The
// left margin lines the controls up with the grid's left edge. The closing stretch keeps them
// packed to the left, and the constructor relies on it being the row's last item.
OccupantPicker MakeOccupantPicker(QWidget* parent, const char* label) {
  OccupantPicker picker{};
  picker.bar = new QWidget(parent);
  auto* layout = new QHBoxLayout(picker.bar);
  layout->setContentsMargins(TwipsToPixels(kGridLeft), 0, 0, 0);
  auto* text = new QLabel(ToQt(label), picker.bar);
  text->setObjectName("Label1");
  picker.number = SizedBox(picker.bar, "OccupantNumber", 500);
  RestrictToNumbers(*picker.number);
  picker.spinner = new UpDown(picker.bar);
  picker.spinner->setObjectName("UpDown1");
  picker.spinner->setFixedWidth(TwipsToPixels(300));
  picker.name = SizedBox(picker.bar, "OccupantName", 2400);
  layout->addWidget(text);
  layout->addWidget(picker.number);
  layout->addWidget(picker.spinner);
  layout->addWidget(picker.name);
  layout->addStretch();
  return picker;
}

ExposureForm::ExposureForm(MainContext& context, QWidget* parent)
    : ResultsWindow(context, menus::kExposureForm, "ExposureSS", parent) {
  setObjectName("ExposureForm");
  setWindowTitle("Exposure Results");
  const OccupantPicker picker = MakeOccupantPicker(centralWidget(), "Results for:");
  bar_ = picker.bar;
  number_ = picker.number;
  name_ = picker.name;
  spinner_ = picker.spinner;
  // Starts as "Text1", which is neither "I" nor "C". Until a mode 1 or 2 display sets the box, a
  // spinner click changes only the boxes and the print title names no kind.
  type_ = SizedBox(bar_, "ExposureType", 500);
  type_->setText("Text1");
  // Beside the occupant's name, before the row's spare width.
  auto* row = static_cast<QHBoxLayout*>(bar_->layout());
  // count() - 1 is the stretch's index only because MakeOccupantPicker ends its row with that one
  // stretch; the cast above likewise assumes that row's QHBoxLayout.
  row->insertWidget(row->count() - 1, type_);
  connect(spinner_, &UpDown::DownClick, this, [this] { StepOccupant(-1); });
  connect(spinner_, &UpDown::UpClick, this, [this] { StepOccupant(1); });
  SetCommands(
      {
          {"filesave", [this] { SaveExposure(); }},
          {"FilePrinterSetup", [this] { ctx_.printer.Setup(); }},
          {"FilePrint", [this] { PrintExposure(); }},
          {"fileclose", [this] { Unload(); }},
          {"Editcopyall", [this] { CopyAll(); }},
          {"EditCopy", [this] { CopySelection(); }},
          {"help", [this] { ctx_.help.ShowHelp("RovozUzav.HLP", "Contents"); }},
          {"PMchanges", [this] { ctx_.help.ShowHelp("RIRozid.HLP", "Display"); }},
      },
      "WindowCascade", "WindowTile");
  SetGridPlace(kGridLeft, kGridTop, kWidthMargin, kHeightMargin);
}

// AskSaveName gives nothing when the dialog is cancelled, and then nothing is written; the
// hourglass lasts for the write only.
void ExposureForm::SaveExposure() {
  const auto name = AskSaveName("*.EXP", "Exposure (*.EXP)|*.EXP|All files (*.*)|*.*", "EXP");
  if (!name) return;
  Hourglass hourglass;
  WriteExposureFile(ctx_.state.Building, ctx_.state.DataSeparator, *name, ctx_.prompt);
}

// For type "C", scenario S and building B the title reads "Exposure results S for building B,
// occupant <name box>, cumulative exposure", which WithRunEnd then completes from the state.
void ExposureForm::PrintExposure() {
  // The page names whose exposure it shows, and of which kind.
  const BuildingRecord& b = ctx_.state.Building;
  const std::string type = FromQt(type_->text());
  const std::string kind = type == "I"   ? ", instantaneous exposure"
                           : type == "C" ? ", cumulative exposure"
                                         : "";
  PrintCommand command(ctx_.printer);
  PrintGrid(command.Job(), ExposureSS(),
            WithRunEnd("Exposure results " + b.Scenario.Name + " for building " + b.ID +
                           ", occupant " + FromQt(name_->text()) + kind,
                       ctx_.state),
            true);
}

// Starts from the number box rather than a stored index, so a number typed by hand counts. With
// five occupants, box "3" and +1 bring up occupant 4, while box "5" and +1 give nullopt and
// nothing is refilled.
void ExposureForm::StepOccupant(int step) {
  const ScenarioRecord& s = ctx_.state.Building.Scenario;
  const auto n = SteppedOccupant(FromQt(number_->text()), OccupantCount(s), step);
  if (!n) return;
  number_->setText(ToQt(std::to_string(*n)));
  name_->setText(ToQt(s.Occupants[static_cast<size_t>(*n)].Name));
  const std::string type = FromQt(type_->text());
  if (type == "I") {
    FillInstantExposureGrid(ExposureSS(), s, *n, ctx_.state.DataSeparator, ctx_.prompt);
  } else if (type == "C") {
    FillCumulativeExposureGrid(ExposureSS(), s, *n, ctx_.state.DataSeparator, ctx_.prompt);
  }
}

void ExposureForm::resizeEvent(QResizeEvent* event) {
  ResultsWindow::resizeEvent(event);
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  // Each resize puts a normal sub-window back at the frame's top-left offset; a minimized or
  // maximized one stays where it is.
  if (sub != nullptr && !(sub->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
    sub->move(TwipsToPixels(kWindowOffset), TwipsToPixels(kWindowOffset));
  }
  bar_->setGeometry(0, 0, width(), TwipsToPixels(kBarHeight));
}

// Word wrap is set before the check, so an uncalculated exposure still opens a window with an
// unfilled grid, and true keeps it open. Mode 3 and unknown modes leave the type box as it was.
bool DisplayExposureResults(ExposureForm& form, int mode) {
  Hourglass hourglass;
  form.ExposureSS().SetWordWrap(true);
  ProgramState& state = form.Context().state;
  if (!state.ExposureCalculated) return true;
  const ScenarioRecord& s = state.Building.Scenario;
  form.OccupantNumber().setText("1");
  form.OccupantName().setText(ToQt(s.Occupants[1].Name));
  Prompt& prompt = form.Context().prompt;
  switch (mode) {
    case 1:
      form.ExposureType().setText("I");
      return FillInstantExposureGrid(form.ExposureSS(), s, 1, state.DataSeparator, prompt);
    case 2:
      form.ExposureType().setText("C");
      return FillCumulativeExposureGrid(form.ExposureSS(), s, 1, state.DataSeparator, prompt);
    case 3:
      return FillOccupantExposureGrid(form.ExposureSS(), s, state.DataSeparator, prompt);
    default:
      return true;
  }
}

// A false display closes the window and returns null, so callers must check the pointer; otherwise
// the window is shown in front.
ExposureForm* ShowExposureResults(MainContext& context, QMdiArea* area, int mode) {
  ExposureForm* form =
      OpenResultsWindow<ExposureForm>(area, [&context] { return new ExposureForm(context); });
  OpenAtSize(*form, kWindowTwips);
  if (!DisplayExposureResults(*form, mode)) {
    form->Unload();
    return nullptr;
  }
  ShowInFront(*form);
  return form;
}

}  // namespace quarn
