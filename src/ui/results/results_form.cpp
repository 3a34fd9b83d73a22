/*
 * The window of concentration results. The constructor ties each menu item name to saving,
 * printing, copying, closing or help. Fill has FillConcentrationGrid write the grid, and
 * ShowConcentrationResults opens or reuses the window, fills it, and closes it when the fill
 * fails. Saving copies the run's whole work file, with the stopped-run line added when there is
 * one. On every resize the window follows its MDI frame, with a flag so that the resizes it causes
 * itself do not start it again.
 */
#include "ui/results/results_form.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <cstdint>

#include "files/item_file.h"
#include "files/result_files.h"
#include "platform/file_dialog.h"
#include "platform/help_service.h"
#include "platform/printer_service.h"
#include "platform/qt_text.h"
#include "text/work_folder.h"
#include "ui/common/form_helpers.h"
#include "ui/common/print_frame.h"
#include "ui/results/concentration_grid.h"
#include "ui/results/menu_tables.h"

namespace quarn {
namespace {

// The frame is grown to at least this height before the sub-window is placed inside it.
constexpr int kFrameMinHeightTwips = 7500;

}  // namespace

ResultsForm::ResultsForm(MainContext& context, QWidget* parent)
    : ResultsWindow(context, menus::kResultsForm, "resultsspreadsheet", parent) {
  setObjectName("ResultsForm");
  setWindowTitle("Results of concentration calculation");
  // The grid sits at left 0 and 10 twips down. It is the window's outer width less 350 twips and
  // its outer height less 300 twips, and never larger than the client area.
  SetGridPlace(0, 10, 350, 300);
  // Any menu item not named here is disabled by SetCommands. The base class adds Cascade and Tile
  // to this map.
  SetCommands({
      {"filesave", [this] { SaveConcentration(); }},
      {"FilePrintConc", [this] { PrintConcentration(); }},
      {"fileclose", [this] { Unload(); }},
      {"Editcopyall", [this] { CopyAll(); }},
      {"EditCopy", [this] { CopySelection(); }},
      {"help", [this] { ctx_.help.ShowHelp("RovozUzav.HLP", "Display Results"); }},
      {"PMchanges", [this] { ctx_.help.ShowHelp("RIRozid.HLP", "disply"); }},
  });
}

bool ResultsForm::Fill() {
  return FillConcentrationGrid(ResultsGrid(), *this, ctx_.state.Building, ctx_.state.DataSeparator,
                               ctx_.prompt);
}

void ResultsForm::SaveConcentration() {
  const auto name = ctx_.dialogs.SaveFileName(
      FileRequest("All Concentration (*.CON)|*.CON|All files (*.*)|*.*", "CON", "*.CON"));
  // A cancelled dialog returns before the work-file check, so no error follows a cancel.
  if (!name) return;
  const std::string& work_file = ctx_.state.Building.ConcWorkFile;
  // An empty work-file name means no run has written one.
  if (work_file.empty()) {
    ctx_.prompt.Message("Error.  Concentration not calculated.", "Error.", MessageIcon::None);
    return;
  }
  // The whole work file of the run, not the thinned table on the screen. A run of many years
  // writes more than any input file holds.
  constexpr std::uint64_t kLargestWorkFile = std::uint64_t{1} << 30;
  const std::optional<std::string> bytes =
      item_file::LoadWorkFile(work_file, ctx_.prompt, kLargestWorkFile);
  // Nothing is written when the work file gives no bytes.
  if (!bytes) return;
  // A stopped run says so after its last record.
  const std::string stopped = StoppedRunText(ctx_.state.Building.Scenario);
  // With no stopped-run text the file is copied unchanged; otherwise the text and CRLF follow the
  // last byte.
  item_file::Save(*name, stopped.empty() ? *bytes : *bytes + stopped + "\r\n", ctx_.prompt);
}

void ResultsForm::PrintConcentration() {
  PrintCommand command(ctx_.printer);
  const BuildingRecord& b = ctx_.state.Building;
  PrintGrid(command.Job(), ResultsGrid(),
            WithRunEnd("Results for " + b.ID + " Scenario " + b.Scenario.Name, ctx_.state), true);
}

void ResultsForm::resizeEvent(QResizeEvent* event) {
  ResultsWindow::resizeEvent(event);
  // FollowFrame resizes the frame and this sub-window, which can call resizeEvent again. The flag
  // stops that nested call from following the frame a second time.
  if (!resizing_) {
    resizing_ = true;
    FollowFrame();
    resizing_ = false;
  }
}

void ResultsForm::FollowFrame() {
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  // A minimized or maximized sub-window keeps the geometry its state gives it.
  if (sub == nullptr || (sub->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) return;
  QMdiArea* area = sub->mdiArea();
  QWidget* frame = area != nullptr ? area->window() : nullptr;
  if (frame == nullptr || frame == sub) return;
  if (frame->height() < TwipsToPixels(kFrameMinHeightTwips)) {
    frame->resize(frame->width(), TwipsToPixels(kFrameMinHeightTwips));
  }
  // For example, a frame at the minimum of 7500 twips gives a sub-window 6380 twips high, starting
  // 50 twips down. Its width is the frame's width less 180 twips.
  sub->setGeometry(0, TwipsToPixels(50), frame->width() - TwipsToPixels(180),
                   frame->height() - TwipsToPixels(1120));
}

ResultsForm* ShowConcentrationResults(MainContext& context, QMdiArea* area) {
  ResultsForm* form =
      OpenResultsWindow<ResultsForm>(area, [&context] { return new ResultsForm(context); });
  // OpenResultsWindow may give back the window that is already open, so a failed fill closes that
  // one too.
  if (!form->Fill()) {
    form->Unload();
    return nullptr;
  }
  // This also puts the stopped-run mark in the title before the window is shown.
  ShowInFront(*form);
  return form;
}

}  // namespace quarn
