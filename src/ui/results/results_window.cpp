/*
 * The base of every results window. It builds the menu bar from a table and sends each named item
 * through RunCommand, which first checks that the results are still current. It places the grid by
 * twip margins whenever the window or its client area is resized, and marks the title when the run
 * was stopped early. The free functions find a context's open results windows through
 * QApplication::allWidgets. They then refresh or close the windows a run replaced, or close them
 * all once the inputs change. Smaller helpers place windows in the MDI area, size them, add labels
 * and bring them in front.
 */
#include "ui/results/results_window.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <algorithm>
#include <vector>

#include "files/result_files.h"
#include "platform/clipboard.h"
#include "platform/file_dialog.h"
#include "platform/flex_grid.h"
#include "platform/qt_text.h"
#include "ui/common/form_helpers.h"
#include "ui/common/window_menu.h"

namespace quarn {

namespace {

// The results windows of the program that are open now (a closed one waits for its deletion
// without the attribute); one that closes while the others are dealt with is passed.
std::vector<QPointer<ResultsWindow>> OpenResultsWindows(const MainContext& context) {
  std::vector<QPointer<ResultsWindow>> open;
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* window = qobject_cast<ResultsWindow*>(widget);
    // Windows of another MainContext are left out.
    if (window == nullptr || &window->Context() != &context) continue;
    // A visible window counts, and so does a hidden one that carries WA_DeleteOnClose.
    if (window->isVisible() || window->testAttribute(Qt::WA_DeleteOnClose)) {
      // QPointer turns null if the window is deleted while callers walk the list; the callers
      // check isNull before use.
      open.emplace_back(window);
    }
  }
  return open;
}

// Whether a run of that kind replaced what the window shows.
bool ReplacedBy(const ResultsWindow& window, RunKind run) {
  for (RunKind read :
       {RunKind::Concentration, RunKind::Exposure, RunKind::AverageExposure, RunKind::Risk}) {
    // Traced case by case: a Concentration run replaces every kind, and an Exposure run replaces
    // Exposure, AverageExposure and Risk. An AverageExposure or Risk run replaces only its own
    // kind. For example, a window reading only Risk is replaced by a Concentration, Exposure or
    // Risk run.
    const bool replaced = run == read || run == RunKind::Concentration ||
                          (run == RunKind::Exposure && read != RunKind::Concentration);
    // A window whose ReadsRun is false for every kind is never replaced.
    if (replaced && window.ReadsRun(read)) return true;
  }
  return false;
}

}  // namespace

ResultsWindow::ResultsWindow(MainContext& context, std::span<const MenuEntry> menus,
                             const char* grid_name, QWidget* parent)
    : QMainWindow(parent), ctx_(context) {
  auto* central = new QWidget(this);
  // With a null name grid_ stays null, so PlaceGrid, CopySelection and CopyAll do nothing.
  if (grid_name != nullptr) {
    grid_ = new FlexGrid(central);
    grid_->setObjectName(grid_name);
  }
  setCentralWidget(central);
  // The filter lets PlaceGrid run when the central widget itself is resized, not only the window.
  central->installEventFilter(this);
  BuildMenuBar(*menuBar(), menus);
  // This happens only when the menu table has a WindowsList item.
  if (auto* list = menuBar()->findChild<QAction*>("WindowsList")) MakeWindowList(*list, *this);
}

void ResultsWindow::SetCommands(Commands commands, const char* cascade, const char* tile) {
  commands_ = std::move(commands);
  // Cascade and Tile overwrite any command of the same names that the caller gave.
  commands_[cascade] = [this] { CascadeWindows(this); };
  commands_[tile] = [this] { TileWindows(this); };
  for (QAction* a : menuBar()->findChildren<QAction*>()) {
    // Submenus, separators and unnamed actions keep their state and get no connection.
    if (a->menu() != nullptr || a->isSeparator() || a->objectName().isEmpty()) continue;
    const std::string name = a->objectName().toStdString();
    if (commands_.count(name) == 0) {
      a->setEnabled(false);
      continue;
    }
    // Each click goes through RunCommand, so the check for current results runs on every item.
    connect(a, &QAction::triggered, this, [this, name] { RunCommand(name); });
  }
}

void ResultsWindow::SetGridPlace(int left, int top, int width_margin, int height_margin) {
  place_[0] = left;
  place_[1] = top;
  place_[2] = width_margin;
  place_[3] = height_margin;
  // The grid is placed at once, not only at the next resize.
  PlaceGrid();
}

void ResultsWindow::PlaceGrid() {
  if (grid_ == nullptr) return;
  const QWidget* outer = OuterFrame(this);
  const QWidget* client = centralWidget();
  const int x = TwipsToPixels(place_[0]);
  const int y = TwipsToPixels(place_[1]);
  const int w = std::min(outer->width() - TwipsToPixels(place_[2]), client->width() - x);
  const int h = std::min(outer->height() - TwipsToPixels(place_[3]), client->height() - y);
  grid_->setGeometry(x, y, std::max(w, 0), std::max(h, 0));
}

bool ResultsWindow::eventFilter(QObject* watched, QEvent* event) {
  // The client area is laid out after the window's own resize.
  if (watched == centralWidget() && event->type() == QEvent::Resize) PlaceGrid();
  return QMainWindow::eventFilter(watched, event);
}

void ResultsWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  PlaceGrid();
}

std::optional<std::string> ResultsWindow::AskSaveName(const char* initial_name, const char* filter,
                                                      const char* extension) {
  return ctx_.dialogs.SaveFileName(FileRequest(filter, extension, initial_name));
}

void ResultsWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // marking_ keeps the setWindowTitle inside MarkRunEnd from calling MarkRunEnd again.
  if (event->type() == QEvent::WindowTitleChange && !marking_) MarkRunEnd();
}

void ResultsWindow::MarkRunEnd() {
  // Only windows that read some run kind are marked; a window of reference data keeps its title.
  if (!ReplacedBy(*this, RunKind::Concentration)) return;
  static const QString kMark = QStringLiteral(" - Run stopped at ");
  QString title = windowTitle();
  // Everything from the first " - Run stopped at " on is removed, so a new mark replaces the old
  // one instead of stacking.
  if (const qsizetype at = title.indexOf(kMark); at >= 0) title.truncate(at);
  const std::string stopped = StoppedRunText(ctx_.state.Building.Scenario);
  if (!stopped.empty()) title += " - " + ToQt(stopped);
  // An unchanged title skips setWindowTitle and so raises no further title-change event.
  if (title == windowTitle()) return;
  marking_ = true;
  setWindowTitle(title);
  marking_ = false;
}

std::string WithRunEnd(const std::string& heading, const ProgramState& state) {
  const std::string stopped = StoppedRunText(state.Building.Scenario);
  // The stopped-run text follows the heading after three spaces.
  return stopped.empty() ? heading : heading + "   " + stopped;
}

void ResultsWindow::RunCommand(const std::string& name) {
  // A window of results made from other inputs has nothing left to save, print or step
  // through: it closes instead.
  const bool current = ResultsAreCurrent(ctx_, *this);
  const bool outdated = ctx_.results_watch.ConcentrationsOutdated();
  // A window that reads no run still runs its commands on changed inputs.
  if ((!current || outdated) && ReplacedBy(*this, RunKind::Concentration)) {
    Unload();
    // Closing needs no results; anything else would be of the scenario before the change.
    if (outdated && !QString::fromStdString(name).contains("close", Qt::CaseInsensitive)) {
      ctx_.prompt.Message(kScenarioChangedMessage, "Error", MessageIcon::Exclamation);
    }
    return;
  }
  auto it = commands_.find(name);
  // An unknown name does nothing.
  if (it != commands_.end()) it->second();
}

void ResultsWindow::CopySelection() {
  if (grid_ == nullptr) return;
  SetClipboardText(grid_->Clip());
}

std::string AllCellsText(const FlexGrid& grid) {
  // Read cell by cell: the grid's own selection never takes in its headings.
  std::string out;
  // For example, a 2×3 grid gives two lines of three cells, joined by two tabs and each ended by
  // kHostLineEnd.
  for (int r = 0; r < grid.Rows(); ++r) {
    for (int c = 0; c < grid.Cols(); ++c) {
      if (c > 0) out += '\t';
      out += grid.TextMatrix(r, c);
    }
    out += kHostLineEnd;
  }
  return out;
}

void ResultsWindow::CopyAll() {
  if (grid_ == nullptr) return;
  SetClipboardText(AllCellsText(*grid_));
  // The cursor goes to row 1, column 1, the first cell past the headings.
  grid_->SetRowCol(1, 1);
}

void ResultsWindow::Unload() {
  // With an MDI sub-window this closes the sub-window, which PlaceInArea set to be deleted on
  // close.
  OuterFrame(this)->close();
}

void ShowRunResults(MainContext& context, RunKind run) {
  for (const QPointer<ResultsWindow>& window : OpenResultsWindows(context)) {
    // A window closed by an earlier step of this loop may already be gone.
    if (!window.isNull() && ReplacedBy(*window, run)) {
      // The base ShowNewResults gives false, so a window that does not override it closes.
      if (window->ShowNewResults()) {
        window->MarkRunEnd();
      } else {
        window->Unload();
      }
    }
  }
}

void EndResultsOnScreen(MainContext& context) {
  // Every result is of the concentrations of some run.
  for (const QPointer<ResultsWindow>& window : OpenResultsWindows(context)) {
    if (!window.isNull() && ReplacedBy(*window, RunKind::Concentration)) window->Unload();
  }
}

bool ResultsAreCurrent(MainContext& context, QWidget& asking) {
  // Unchanged inputs close nothing.
  if (!context.results_watch.InputsChanged(context.state)) return true;
  EndResultsOnScreen(context);
  // The line a run or an exposure calculation left names results that are now refused.
  if (auto* line = asking.window()->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
    line->clearMessage();
  return false;
}

QWidget* PlaceInArea(QWidget* window, QMdiArea* area) {
  // Without an area the window stays top-level and is returned as it is.
  if (area == nullptr) return window;
  QMdiSubWindow* sub = area->addSubWindow(window);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  return sub;
}

void OpenAtSize(QWidget& window, QSize twips) {
  // A window already on screen keeps the size the user gave it.
  if (window.isVisible()) return;
  OuterFrame(&window)->resize(TwipsToPixels(twips.width()), TwipsToPixels(twips.height()));
}

QLabel* AddLabel(QGridLayout& layout, const char* name, const char* caption, int row, int col) {
  auto* label = new QLabel(ToQt(caption), layout.parentWidget());
  label->setObjectName(name);
  layout.addWidget(label, row, col);
  return label;
}

void ShowInFront(QWidget& window) {
  // The title is marked before showing, so it is right from the first paint.
  if (auto* results = qobject_cast<ResultsWindow*>(&window)) results->MarkRunEnd();
  QWidget* frame = OuterFrame(&window);
  frame->show();
  window.show();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
    // In an MDI area the sub-window also becomes the active one.
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
  }
  frame->raise();
}

}  // namespace quarn
