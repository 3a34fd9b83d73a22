/*
 * Shows one occupant's average exposure work file in a grid and steps between occupants.
 * ShowAverageExposure opens or reuses the window, fills it for occupant 1 through
 * FillAverageExposureGrid, and closes it when that returns false. The spinner's clicks go through
 * StepOccupant, which refills the same grid for the neighbouring occupant. The grid's cells come
 * from a NumberColumns source whose formats, built by AverageFormats, must match the column count
 * that FillAverageExposureGrid works out. Saving hands the whole building to
 * WriteAverageExposureFile, so it writes every occupant's averages, not what the grid shows.
 */
#include "ui/results/average_exposure_form.h"

#include <QLineEdit>
#include <QResizeEvent>
#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

#include "files/result_files.h"
#include "model/exposure/exposure_units.h"
#include "model/run/work_file_reader.h"
#include "platform/flex_grid.h"
#include "platform/help_service.h"
#include "platform/hourglass.h"
#include "platform/qt_text.h"
#include "platform/up_down.h"
#include "text/number_text.h"
#include "ui/common/grid_operations.h"
#include "ui/results/exposure_form.h"
#include "ui/results/exposure_grids.h"
#include "ui/results/menu_tables.h"

namespace quarn {
namespace {

// The row count the grid is set to on each fill; a run with more records than fit under the
// headings grows it past this.
constexpr int kRows = 10;
// Height of the occupant row in twips; the constructor keeps the grid below it and resizeEvent
// stretches it across the width.
constexpr int kBarHeight = 500;
constexpr const char* kPeriodMask = "#,#####.##0";
constexpr const char* kParticleMask = "##.###";

std::string TimeText(float value) {
  return FormatSingle(value);
}

std::string PeriodText(float value) {
  // Rounded to the nearest whole number first, so a period of 2.6 shows as 3.
  return FormatPattern(std::nearbyint(value), kPeriodMask);
}

std::string ParticleText(float value) {
  return FormatPattern(value, kParticleMask);
}

// The columns of the grid: the time, the period number, the average of each pollutant and in
// particle mode the size distribution's two numbers.
std::vector<NumberColumns::Format> AverageFormats(int pollutants, bool particles) {
  // One format per grid column, in order, giving 2 + pollutants entries plus 2 in particle mode,
  // the same count as `cols` in FillAverageExposureGrid; e.g. 3 pollutants with particles give 7.
  std::vector<NumberColumns::Format> formats{TimeText, PeriodText};
  formats.insert(formats.end(), static_cast<size_t>(pollutants), ExposureText);
  if (particles) formats.insert(formats.end(), 2, ParticleText);
  return formats;
}

}  // namespace

AverageExposureForm::AverageExposureForm(MainContext& context, QWidget* parent)
    : ResultsWindow(context, menus::kAverageExposureForm, "AverageExposureGrid", parent) {
  setObjectName("AverageExposureForm");
  setWindowTitle("Average exposure");
  const OccupantPicker picker =
      MakeOccupantPicker(centralWidget(), "Average exposure for occupant #");
  number_ = picker.number;
  name_ = picker.name;
  spinner_ = picker.spinner;
  bar_ = picker.bar;
  connect(spinner_, &UpDown::DownClick, this, [this] { StepOccupant(-1); });
  connect(spinner_, &UpDown::UpClick, this, [this] { StepOccupant(1); });
  SetCommands({
      {"filesave", [this] { SaveAverageExposure(); }},
      {"fileexit", [this] { Unload(); }},
      {"Editcopyall", [this] { CopyAll(); }},
      {"EditCopy", [this] { CopySelection(); }},
      {"helpv15", [this] { ctx_.help.ShowHelp("RovozUzav.HLP", "Building form"); }},
      {"v17help", [this] { ctx_.help.ShowHelp("PMHELP.HLP", "Building form"); }},
  });
  // The grid takes the client area below the occupant's row.
  SetGridPlace(0, kBarHeight, 0, 0);
}

void AverageExposureForm::resizeEvent(QResizeEvent* event) {
  ResultsWindow::resizeEvent(event);
  // Runs after the base window's resize, so the bar keeps its fixed height at the new width.
  bar_->setGeometry(0, 0, width(), TwipsToPixels(kBarHeight));
}

void AverageExposureForm::SaveAverageExposure() {
  const auto name =
      AskSaveName("*.AEX", "Average Exposure (*.AEX)|*.AEX|All files (*.*)|*.*", "AEX");
  // A cancelled dialog writes nothing.
  if (!name) return;
  Hourglass hourglass;
  WriteAverageExposureFile(ctx_.state.Building, ctx_.state.DataSeparator, *name, ctx_.prompt);
}

void AverageExposureForm::StepOccupant(int step) {
  const ScenarioRecord& s = ctx_.state.Building.Scenario;
  // SteppedOccupant works from the number in the box and the occupant count; when it gives no
  // occupant the grid stays as it was.
  if (const auto n = SteppedOccupant(FromQt(number_->text()), OccupantCount(s), step)) {
    FillAverageExposureGrid(*n, *this);
  }
}

bool FillAverageExposureGrid(int occupant, AverageExposureForm& window) {
  MainContext& ctx = window.Context();
  const ScenarioRecord& s = ctx.state.Building.Scenario;
  const int pollutants = PollutantCount(s);
  const bool particles = IsParticleMode(s);
  // Only occupants within the scenario's count have a work file to read, while the name box takes
  // any occupant the record array can index.
  const bool has_file = occupant >= 1 && occupant <= OccupantCount(s);
  if (occupant >= 1 && occupant <= kMaxOccupants) {
    window.OccupantName().setText(ToQt(s.Occupants[static_cast<size_t>(occupant)].Name));
  }
  window.OccupantNumber().setText(ToQt(std::to_string(occupant)));

  FlexGrid& grid = window.AverageExposureGrid();
  Hourglass hourglass;
  GridRedrawOff redraw(grid);
  const int cols = pollutants + (particles ? 4 : 2);
  // Emptied to its header row, so that no row of the occupant shown before stays standing.
  grid.SetRows(std::min(grid.Rows(), 1));
  grid.SetCols(cols);
  // The columns are set while only the header row stands, then the grid is brought back to kRows.
  grid.SetRows(kRows);
  grid.SetTextMatrix(0, 0, "Time");
  grid.SetTextMatrix(0, 1, "Period #");
  // An average of the instantaneous exposure, in its unit.
  const std::string unit = " (" + ExposureUnitsOf(s).instantaneous + ")";
  for (int p = 0; p < pollutants; ++p) {
    grid.SetTextMatrix(0, p + 2, s.Pollutants[static_cast<size_t>(p)].Name + unit);
  }
  if (particles) {
    grid.SetTextMatrix(0, pollutants + 2, "Mean diameter");
    grid.SetTextMatrix(0, pollutants + 3, "Geometric Standard Deviation");
  }
  // An occupant outside the run gets headings and empty rows, which counts as success.
  if (!has_file) return true;

  const std::string& path = s.Occupants[static_cast<size_t>(occupant)].AvgExposureFile;
  std::error_code ec;
  // The error_code form of is_regular_file reports failure through ec instead of throwing, so an
  // unreachable path takes the same message as an empty one.
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    ctx.prompt.Message("Error.  Average exposure not calculated.", "Error", MessageIcon::None);
    return false;
  }
  TextLineSource source(path);
  if (!source.IsOpen()) {
    // The reader's own refusal text comes first; the generic access error is used only when it
    // gives none.
    const std::string& refusal = source.Denial().message;
    ctx.prompt.Message(refusal.empty() ? ResultErrorText(ResultError::PathFileAccess) : refusal,
                       "Error.", MessageIcon::None);
    return false;
  }
  auto cells = std::make_shared<NumberColumns>(AverageFormats(pollutants, particles));
  std::string line;
  std::vector<float> fields;
  std::optional<ResultError> error;
  int records = 0;
  while (source.Next(line)) {
    // Lines of only spaces and tabs are skipped and do not count as records.
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    error = ReadExposureFields(line, ctx.state.DataSeparator, fields);
    // A line with too few fields counts as reading past the end, since the loop below reads
    // fields[c] for every column.
    if (!error && static_cast<int>(fields.size()) < cols) error = ResultError::InputPastEnd;
    // The first bad line stops reading; the records stored before it stay in the table.
    if (error) break;
    for (int c = 0; c < cols; ++c) cells->Set(records, c, fields[static_cast<size_t>(c)]);
    ++records;
  }
  // A row a record under the headings and one empty row after them; the cursor on that row.
  const int row = 1 + records;
  // e.g. 12 records give row 13, past the 10 rows, so the grid grows to 14.
  if (row >= grid.Rows()) grid.SetRows(row + 1);
  grid.SetCellSource(1, 0, std::move(cells));
  grid.SetRow(row);
  // The message follows the table, and a read error still returns true, so the window stays open
  // with what was read.
  if (error) ctx.prompt.Message(ResultErrorText(*error), "Error.", MessageIcon::None);
  return true;
}

AverageExposureForm* ShowAverageExposure(MainContext& context, QMdiArea* area) {
  AverageExposureForm* form = OpenResultsWindow<AverageExposureForm>(
      area, [&context] { return new AverageExposureForm(context); });
  OpenAtSize(*form, QSize(9600, 5000));
  // A failed fill closes the window and returns null, so callers must check the result.
  if (!FillAverageExposureGrid(1, *form)) {
    form->Unload();
    return nullptr;
  }
  ShowInFront(*form);
  return form;
}

}  // namespace quarn
