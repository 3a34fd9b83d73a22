/*
 * Fills the exposure grids from the exposure run's work files. ReadExposureFields splits each line
 * into floats, which go into a NumberColumns store. The grid gets that store through SetCellSource
 * at row 2, and a cell's text is made from its float by the column's format on request.
 * FillOneOccupant serves both single-occupant grids, which differ only by their OneOccupantGrid
 * settings and the file member they read; FillOccupantExposureGrid puts every occupant side by
 * side. Each fill clears the grid with StartGrid, reads, sizes the rows to the lines read,
 * attaches the cells and only then reports an error, so rows read before it stay.
 */
#include "ui/results/exposure_grids.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

#include "model/exposure/exposure_units.h"
#include "model/run/work_file_reader.h"
#include "platform/cell_store.h"
#include "platform/flex_grid.h"
#include "platform/hourglass.h"
#include "text/number_read.h"
#include "text/number_text.h"
#include "text/work_folder.h"
#include "ui/common/grid_operations.h"

namespace quarn {
namespace {

constexpr const char* kFixedMask = "##,###0.0###";
constexpr const char* kSmallMask = "#.###E-##";
constexpr const char* kOccupantsSmallMask = "#.###E-0##";
// Values from this size on are shown in fixed-point form; compared as the Single they are
// read into, so that 0.01 itself is fixed-point.
constexpr float kFixedFrom = 0.01f;
// Grid rows 0 and 1 hold names and headings; the cell store's row 0 is grid row 2.
constexpr int kHeaderRows = 2;
// The all-occupants grid is laid out with 100 rows and ends with at least 99, more when an
// occupant has more lines.
constexpr int kOccupantsRowLimit = 99;
constexpr int kOccupantsRows = 100;
constexpr int kWideColumnTwips = 1230;

// 0.5 takes the fixed mask; 0.005, zero and any negative value take the small mask.
std::string Shown(float value, const char* small_mask) {
  return FormatPattern(value, value >= kFixedFrom ? kFixedMask : small_mask);
}

std::string FixedText(float value) {
  return FormatPattern(value, kFixedMask);
}

std::string OccupantsText(float value) {
  return Shown(value, kOccupantsSmallMask);
}

// Hidden while it is filled, shown again however the fill ends.
class HiddenWhileFilled {
 public:
  // Hidden in the constructor and shown in the destructor, so an early return still leaves the
  // grid visible.
  explicit HiddenWhileFilled(FlexGrid& grid) : grid_(grid) { grid_.setVisible(false); }
  ~HiddenWhileFilled() { grid_.setVisible(true); }
  HiddenWhileFilled(const HiddenWhileFilled&) = delete;
  HiddenWhileFilled& operator=(const HiddenWhileFilled&) = delete;

 private:
  FlexGrid& grid_;
};

// Gives FileNotFound for an empty path or anything that is not a regular file; the error_code
// keeps that check from throwing. Gives PathFileAccess when the file exists but the reader cannot
// open it. On nullopt `source` holds the open reader.
std::optional<ResultError> OpenWorkFile(const std::string& path,
                                        std::optional<TextLineSource>& source) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return ResultError::FileNotFound;
  source.emplace(path);
  if (!source->IsOpen()) return ResultError::PathFileAccess;
  return std::nullopt;
}

// An exposure file that the run wrote and that has since been removed is said to be gone.
void Report(Prompt& prompt, ResultError error, const char* title, const std::string& path) {
  // Only the two open errors ask WorkFileRefusal for its text. When it has none, or for any other
  // error such as Overflow, ResultErrorText's numbered text is shown.
  const std::optional<std::string> gone =
      error == ResultError::FileNotFound || error == ResultError::PathFileAccess
          ? WorkFileRefusal(path)
          : std::nullopt;
  prompt.Message(gone ? *gone : ResultErrorText(error), title, MessageIcon::None);
}

bool HasFiles(const ScenarioRecord& s, int occupant) {
  return occupant >= 1 && occupant <= OccupantCount(s);
}

// Empties the grid to its header rows and lays it out again.
void StartGrid(FlexGrid& grid, int cols, int rows) {
  // Rows go to 0 first so that no cell of an earlier fill survives the change of column count. Row
  // 1 is twice row 0's height to hold the wrapped headings.
  grid.SetRows(0);
  grid.SetCols(cols);
  grid.SetRows(rows);
  grid.SetFixedRows(kHeaderRows);
  grid.SetFixedCols(0);
  grid.SetRowHeight(1, 2 * grid.RowHeight(0));
  grid.SetWordWrap(true);
}

// What sets the instantaneous and the cumulative grid of one occupant apart.
struct OneOccupantGrid {
  // first_rows is the row count only while headings are written; the fill resizes the rows to the
  // lines read at the end.
  int first_rows;
  int width_twips;
  bool width_of_time_column;
  const char* top_left;
  const char* time_heading;
  const char* value_heading;
  int current_row;
  const char* error_title;
  // The last pollutant's column in fixed-point form, whatever the value's size.
  bool last_column_fixed;
  std::string ExposureUnits::*unit;  // the unit of the values, after value_heading
};

// Instantaneous: 5 starting rows, 1203-twip pollutant columns with the time column at its default
// width, "Time h" above an empty heading cell, row 2 current.
constexpr OneOccupantGrid kInstant{5,     1203,
                                   false, "Time h",
                                   "",    "Inst. exposure",
                                   2,     "Error",
                                   false, &ExposureUnits::instantaneous};
// Cumulative: 100 starting rows, 1230 twips for every column including the time column,
// "Pollutant" above "Time hrs", row 3 current.
constexpr OneOccupantGrid kCumulative{100,        kWideColumnTwips,          true, "Pollutant",
                                      "Time hrs", "Cumulative exposure",     3,    "Error.",
                                      true,       &ExposureUnits::cumulative};

// Column 0 holds the time and column p + 1 holds pollutant p, every pollutant under the same
// heading, such as "Inst. exposure (unit)". For an occupant outside the range, no file is opened
// and no error arises. The grid then keeps its headers plus one empty row, and true is returned.
bool FillOneOccupant(FlexGrid& grid, const ScenarioRecord& s, int occupant,
                     const std::string OccupantRecord::*file, char separator, Prompt& prompt,
                     const OneOccupantGrid& kind) {
  const int pollutants = PollutantCount(s);
  Hourglass hourglass;
  HiddenWhileFilled hidden(grid);
  GridRedrawOff redraw(grid);
  StartGrid(grid, pollutants + 1, kind.first_rows);
  for (int c = kind.width_of_time_column ? 0 : 1; c <= pollutants; ++c) {
    grid.SetColWidth(c, kind.width_twips);
  }
  grid.SetTextMatrix(0, 0, kind.top_left);
  grid.SetTextMatrix(1, 0, kind.time_heading);
  const std::string heading =
      std::string(kind.value_heading) + " (" + ExposureUnitsOf(s).*kind.unit + ")";
  for (int p = 0; p < pollutants; ++p) {
    grid.SetTextMatrix(0, p + 1, s.Pollutants[static_cast<size_t>(p)].Name);
    grid.SetTextMatrix(1, p + 1, heading);
  }

  // Every column under the exposure masks; the cumulative grid's last always in fixed-point
  // form.
  std::vector<NumberColumns::Format> formats(static_cast<size_t>(pollutants) + 1, ExposureText);
  // With no pollutants the last format would be the time column's, so it is left alone.
  if (kind.last_column_fixed && pollutants > 0) formats.back() = FixedText;
  auto cells = std::make_shared<NumberColumns>(std::move(formats));
  int lines = 0;
  std::optional<ResultError> error;
  std::optional<TextLineSource> source;
  const std::string path =
      HasFiles(s, occupant) ? s.Occupants[static_cast<size_t>(occupant)].*file : std::string();
  if (HasFiles(s, occupant)) error = OpenWorkFile(path, source);
  const bool opened = !error;
  if (source && !error) {
    std::string line;
    std::vector<float> fields;
    while (source->Next(line)) {
      error = ReadExposureFields(line, separator, fields);
      // An Overflow stops the reading; the lines before it stay in the store.
      if (error) break;
      cells->Set(lines, 0, fields.empty() ? 0.0f : fields[0]);
      // Fields past the last pollutant are dropped, and missing ones leave their cells empty. With
      // 3 pollutants, "0.5,1,2," fills columns 1 and 2 and leaves column 3 empty.
      const int shown = std::min(pollutants, static_cast<int>(fields.size()) - 1);
      for (int p = 0; p < shown; ++p) cells->Set(lines, p + 1, fields[static_cast<size_t>(p) + 1]);
      ++lines;
    }
  }
  // One empty row follows the last line read, also after a failure.
  grid.SetRows(kHeaderRows + lines + 1);
  grid.SetCellSource(kHeaderRows, 0, std::move(cells));
  grid.SetRow(kind.current_row);
  if (error) Report(prompt, *error, kind.error_title, path);
  // False only when the file could not be opened; an Overflow partway through a file is reported
  // but still gives true.
  return opened;
}

// One occupant's columns of the all-occupants grid, from its first row on: `value_col` gets
// the first pollutant's value of each line, `time_col` (when not negative) the time. The number
// of lines read is returned; a failure ends the reading.
int FillOccupantColumns(NumberColumns& cells, TextLineSource& source, char separator, int time_col,
                        int value_col, std::optional<ResultError>& error) {
  // Every occupant's rows start at store row 0 in its own columns. Only fields[1], the first
  // pollutant, is taken, and a line without it sets no value.
  int lines = 0;
  std::string line;
  std::vector<float> fields;
  while (source.Next(line)) {
    error = ReadExposureFields(line, separator, fields);
    if (error) break;
    if (time_col >= 0) cells.Set(lines, time_col, fields.empty() ? 0.0f : fields[0]);
    if (fields.size() > 1) cells.Set(lines, value_col, fields[1]);
    ++lines;
  }
  return lines;
}

}  // namespace

// Traced with ',' on "1.5,2,3,": the fields "1.5", "2" and "3" are read, then the empty field at
// start 8, the line's end, is dropped. `start <= size` lets that last field be checked, and a line
// without a trailing separator still reads its final field. On Overflow, `out` keeps the numbers
// before the large one.
std::optional<ResultError> ReadExposureFields(std::string_view line, char separator,
                                              std::vector<float>& out) {
  out.clear();
  size_t start = 0;
  while (start <= line.size()) {
    size_t end = start;
    while (end < line.size() && !IsSeparator(line[end], separator)) ++end;
    const std::string_view field = line.substr(start, end - start);
    // The separator after the last value closes the line; it opens no field.
    if (end == line.size() && field.empty() && start > 0) break;
    const double value = LeadingNumber(field);
    if (std::fabs(value) > FLT_MAX) return ResultError::Overflow;
    out.push_back(static_cast<float>(value));
    start = end + 1;
  }
  return std::nullopt;
}

std::string ExposureText(float value) {
  return Shown(value, kSmallMask);
}

NumberColumns::NumberColumns(std::vector<Format> formats) : formats_(std::move(formats)) {}

void NumberColumns::Set(int row, int col, float value) {
  // The index is taken before the rows grow, and growth only lengthens the vectors, with new cells
  // unset. With 4 columns, Set(2, 1) on an empty store gives index 9 and vectors of 12.
  const size_t i = Index(row, col);
  if (row >= rows_) {
    rows_ = row + 1;
    values_.resize(Index(rows_, 0));
    present_.resize(values_.size(), 0);
  }
  values_[i] = value;
  present_[i] = 1;
}

std::string NumberColumns::Text(int row, int col) const {
  const size_t i = Index(row, col);
  // Formatted anew on every call from the stored float; an unset cell gives an empty string.
  return present_[i] != 0 ? formats_[static_cast<size_t>(col)](values_[i]) : std::string();
}

std::optional<double> NumberColumns::Number(int row, int col) const {
  const size_t i = Index(row, col);
  if (present_[i] == 0) return std::nullopt;
  return values_[i];
}

// With 5 occupants, box "3" and step -1 give 2, while box "1" and -1 clamp to 1, which equals the
// box, so the result is nullopt. Box "7" and +1 is first brought to 5 and stays 5, which differs
// from 7, so 5 is returned. "2.6" and +1 round to 3 and give 4. A box read as NaN starts from 1.
std::optional<int> SteppedOccupant(const std::string& box_text, int count, int step) {
  if (count < 1) return std::nullopt;
  const double typed = LeadingNumber(box_text);
  const double within =
      std::isnan(typed) ? 1.0 : std::clamp(typed, 1.0, static_cast<double>(count));
  const int n = std::clamp(static_cast<int>(std::nearbyint(within)) + step, 1, count);
  if (n == typed) return std::nullopt;
  return n;
}

bool FillInstantExposureGrid(FlexGrid& grid, const ScenarioRecord& scenario, int occupant,
                             char separator, Prompt& prompt) {
  return FillOneOccupant(grid, scenario, occupant, &OccupantRecord::InstExposureFile, separator,
                         prompt, kInstant);
}

bool FillCumulativeExposureGrid(FlexGrid& grid, const ScenarioRecord& scenario, int occupant,
                                char separator, Prompt& prompt) {
  return FillOneOccupant(grid, scenario, occupant, &OccupantRecord::CumExposureFile, separator,
                         prompt, kCumulative);
}

bool FillOccupantExposureGrid(FlexGrid& grid, const ScenarioRecord& scenario, char separator,
                              Prompt& prompt) {
  // Occupant o takes columns 3(o - 1) to 3(o - 1) + 2, and column 0 keeps its default width. With
  // no occupants the grid has no columns and 99 rows, and true is returned.
  const int occupants = OccupantCount(scenario);
  Hourglass hourglass;
  GridRedrawOff redraw(grid);
  StartGrid(grid, 3 * occupants, kOccupantsRows);
  for (int c = 1; c < grid.Cols(); ++c) grid.SetColWidth(c, kWideColumnTwips);

  int limit = kOccupantsRowLimit;
  std::optional<ResultError> error;
  bool opened = true;
  std::string failed;  // the file that could not be opened
  const ExposureUnits units = ExposureUnitsOf(scenario);
  auto cells = std::make_shared<NumberColumns>(
      std::vector<NumberColumns::Format>(static_cast<size_t>(3 * occupants), OccupantsText));
  for (int o = 1; o <= occupants && !error; ++o) {
    const OccupantRecord& occupant = scenario.Occupants[static_cast<size_t>(o)];
    const int c = 3 * (o - 1);
    // Headings are written before the files are opened, so an occupant whose file fails keeps its
    // headings with no values, and the occupants after it get neither.
    grid.SetTextMatrix(0, c, "Occupant");
    grid.SetTextMatrix(0, c + 1, occupant.Name);
    grid.SetTextMatrix(1, c, "Time hrs");
    grid.SetTextMatrix(1, c + 1, "Inst exposure (" + units.instantaneous + ")");
    grid.SetTextMatrix(1, c + 2, "Cumulative exposure (" + units.cumulative + ")");
    std::optional<TextLineSource> inst;
    std::optional<TextLineSource> cum;
    error = OpenWorkFile(occupant.InstExposureFile, inst);
    // Names the instantaneous file when that open failed, otherwise the cumulative file, which is
    // what a failing second open reports.
    failed = error ? occupant.InstExposureFile : occupant.CumExposureFile;
    if (!error) error = OpenWorkFile(occupant.CumExposureFile, cum);
    opened = !error;
    if (error) break;
    int lines = FillOccupantColumns(*cells, *inst, separator, c, c + 1, error);
    if (!error) lines = FillOccupantColumns(*cells, *cum, separator, -1, c + 2, error);
    // A row for every line read and one empty row after them.
    if (kHeaderRows + lines >= limit) limit = kHeaderRows + lines + 1;
  }
  // 97 lines raise the limit from 99 to 100; with 96 lines the 99 rows stand, row 98 being the
  // empty one after the data.
  grid.SetRows(limit);
  grid.SetCellSource(kHeaderRows, 0, std::move(cells));
  if (error) Report(prompt, *error, "Error.", failed);
  return opened;
}

}  // namespace quarn
