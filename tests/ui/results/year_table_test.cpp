// Display > Concentration of a year of the largest building (13 rooms, 8 pollutants, 43,789
// records), as the user shows, copies and prints it: the same texts and colours as the table
// has always had. The work file is written here from a formula, so that the test follows the
// table and not the run. The fixture holds every column heading, sample rows (Copy All text,
// colours, printed lines), the first printed page, each column's peak and sum, and hashes of
// the whole table's colours and of its texts with the numbers blanked. Texts match exactly;
// every number within 1e-5 of itself, and a copied one within 1e-6 of its column's peak too,
// as a reviewer can read in the fixture. QUARN_WRITE_FIXTURE=1 writes it afresh.

#include <gtest/gtest.h>

#include <QColor>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/largest_scenario.h"
#include "model/run/concentration_run.h"
#include "model/run/work_file.h"
#include "platform/clipboard.h"
#include "platform/flex_grid.h"
#include "results_test_support.h"
#include "text/number_text.h"
#include "ui/results/results_form.h"

namespace quarn {
namespace {

std::uint64_t Fnv1a(const std::string& text, std::uint64_t hash = 14695981039346656037ULL) {
  for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ULL;
  return hash;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A text with every number blanked to '#', and its numbers with the cell (tab) of each. A
// number reads whole and has a point or an exponent, so that "Room 1", the date and the clock
// stay text. A printed line keeps where each number starts, to hold its columns.
struct Masked {
  std::string text;
  std::vector<double> numbers;
  std::vector<size_t> cells;
};

Masked Mask(const std::string& text, bool keep_columns) {
  Masked out;
  size_t cell = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t start = std::min(text.find_first_not_of(" \t\r\n", at), text.size());
    const size_t end = std::min(text.find_first_of(" \t\r\n", start), text.size());
    for (size_t i = at; i < start; ++i) cell = text[i] == '\n' ? 0 : cell + (text[i] == '\t');
    out.text += text.substr(at, start - at);
    std::string token = text.substr(start, end - start);
    std::erase(token, ',');
    double value = 0;
    const auto [stop, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error == std::errc() && stop == token.data() + token.size() &&
        token.find_first_of(".E") != std::string::npos) {
      out.numbers.push_back(value);
      out.cells.push_back(cell);
      out.text += keep_columns ? '#' + std::string(end - start - 1, ' ') : "#";
    } else {
      out.text += text.substr(start, end - start);
    }
    at = end;
  }
  return out;
}

// Each cell's background: R red, W white, - none.
std::string Colours(const FlexGrid& grid, int row) {
  std::string codes;
  for (int c = 0; c < grid.Cols(); ++c) {
    const QColor colour = grid.CellBackColorAt(row, c);
    codes += !colour.isValid()             ? '-'
             : colour == QColor(Qt::red)   ? 'R'
             : colour == QColor(Qt::white) ? 'W'
                                           : '?';
  }
  return codes;
}

// A year's work file of the largest building, every value from a formula: mg/m³ across five
// decades, in waves that take some rooms above the irritant level of 2.5 mg/m³.
void WriteYear(BuildingRecord& b, const std::string& folder) {
  const int width = (b.NumRooms + 1) * b.Scenario.NumPollutants;
  const std::string path = folder + "/YearSEN.TMP";
  WorkFileWriter file;
  std::string reason;
  ASSERT_TRUE(file.Create(path, &reason)) << reason;
  ResultsBuffer buffer(width);
  const int records = 43789;
  float time = 0;
  for (int k = 0; k < records; ++k) {
    time = 0.2F * static_cast<float>(k + 1);
    std::span<float> record = buffer.Add(time);
    for (int i = 0; i < width; ++i) {
      const int room = i / b.Scenario.NumPollutants;
      const int p = i % b.Scenario.NumPollutants;
      const double wave = (1.1 + std::sin(0.37 * room + 0.11 * p + time / 7.3)) *
                          (0.5 + 0.5 * std::cos(time / 500 + p));
      record[static_cast<size_t>(i)] =
          static_cast<float>(2 * wave * std::pow(10.0, (room + p) % 5 - 2));
    }
    if (buffer.Full()) {
      ASSERT_TRUE(file.WriteResultsBlock(buffer, ','));
    }
  }
  ASSERT_TRUE(file.WriteResultsBlock(buffer, ','));
  ASSERT_TRUE(file.Finish());
  b.ConcWorkFile = path;
  b.Scenario.NumOutputRecords = records;
  b.Scenario.LastOutputTime = time;
}

class YearTable : public testing::BuildingWindowTest {
 protected:
  ~YearTable() override { AppWindows().Unload<ResultsForm>(); }

  // The fixture's text as the table gives it now: the whole table, the first printed page and
  // the sample rows with the printed lines of some. Gives every column's peak.
  std::string FixtureText(const FlexGrid& grid, const std::string& copied,
                          const std::vector<std::string>& printed, std::vector<double>& peaks) {
    const Masked cells = Mask(copied, false);
    const auto cols = static_cast<size_t>(grid.Cols());
    peaks.assign(cols, 0);
    std::vector<double> sums(cols);
    for (size_t i = 0; i < cells.numbers.size(); ++i) {
      const size_t col = cells.cells[i];
      peaks.at(col) = std::max(peaks[col], std::fabs(cells.numbers[i]));
      sums[col] += cells.numbers[i];
    }
    std::uint64_t print_hash = Fnv1a("");
    double print_sum = 0;
    for (const std::string& line : printed) {
      const Masked masked = Mask(line, true);
      print_hash = Fnv1a(masked.text + "\n", print_hash);
      for (const double number : masked.numbers) print_sum += number;
    }
    std::uint64_t colour_hash = Fnv1a("");
    for (int r = 0; r < grid.Rows(); ++r) colour_hash = Fnv1a(Colours(grid, r) + "\n", colour_hash);
    std::ostringstream out;
    out.precision(9);
    out << std::scientific << std::uppercase << "copy_all_layout_fnv1a " << Fnv1a(cells.text)
        << "\nprint_layout_fnv1a " << print_hash << "\ncolours_fnv1a " << colour_hash << "\nrows "
        << grid.Rows() << "\ncols " << cols << "\ncopy_all_numbers " << cells.numbers.size()
        << "\npages " << printer.pages.size() << "\nprint_lines " << printed.size()
        << "\nprint_sum " << print_sum << "\npeaks";
    for (const double peak : peaks) out << " " << peak;
    out << "\nsums";
    for (const double sum : sums) out << " " << sum;
    out << "\nfirst_page " << printer.pages.at(0).lines.size() << "\n";
    for (const std::string& line : printer.pages[0].lines) out << line << "\n";
    const std::vector<std::string> copied_lines = Lines(copied);
    const int last = grid.Rows() - 1;
    for (int row : {0, 1, 2, 12, 37, 38, 85, 86, 87, 88, 1000, 8761, 21895, last - 1, last}) {
      out << "row " << row << "\n"
          << copied_lines.at(static_cast<size_t>(row)) << "\n"
          << Colours(grid, row) << "\n";
      // Every printed line that starts with the row's time, in every band of columns.
      std::vector<std::string> lines;
      const std::string start = std::string(9, ' ') + grid.TextMatrix(row, 0) + " ";
      if (row == 1 || row == 37 || row == 86 || row == last) {
        for (const std::string& line : printed)
          if (line.rfind(start, 0) == 0) lines.push_back(line);
      }
      out << "printed " << lines.size() << "\n";
      for (const std::string& line : lines) out << line << "\n";
    }
    return out.str();
  }
};

TEST_F(YearTable, ShowsCopiesAndPrintsTheTextsAndColoursItAlwaysHas) {
  BuildingRecord& b = state->Building;
  b = LargestScenario(1);
  b.ID = "Largest";
  b.Scenario.Name = "Year";
  // In µg/m³, so that every value is converted, and red above 2.5 mg/m³.
  for (PollutantRecord& p : b.Scenario.Pollutants) p.IrritantConc = 2.5f;
  b.DisplayUnitCode = 1;
  WriteYear(b, (folder / "tmp").string());
  state->ConcentrationsCalculated = true;
  building->RunCommand("DisplayConcentration");
  ResultsForm* results = AppWindows().Find<ResultsForm>();
  ASSERT_NE(results, nullptr);
  const FlexGrid& grid = results->ResultsGrid();
  results->RunCommand("Editcopyall");
  const std::string copied = ClipboardText();
  results->RunCommand("FilePrintConc");
  const std::vector<std::string> printed = printer.Lines();
  ASSERT_TRUE(prompt.shown.empty()) << prompt.shown[0].text;

  std::vector<double> peaks;
  const std::string text = FixtureText(grid, copied, printed, peaks);
  const std::string path = std::string(QUARN_FIXTURES_DIR) + "/year_concentration_table.txt";
  if (const char* v = std::getenv("QUARN_WRITE_FIXTURE"); v != nullptr && *v == '1') {
    std::ofstream(path, std::ios::binary) << text;
  }
  std::ostringstream stored;
  stored << std::ifstream(path, std::ios::binary).rdbuf();
  const std::vector<std::string> mine = Lines(text);
  const std::vector<std::string> fixture = Lines(stored.str());
  std::string row = "the whole table";
  for (size_t i = 0; i < std::min(mine.size(), fixture.size()); ++i) {
    if (fixture[i].rfind("row ", 0) == 0 || fixture[i].rfind("first_page", 0) == 0) {
      row = fixture[i];
    }
    const bool cells = fixture[i].find('\t') != std::string::npos;
    const std::string where =
        row + (cells ? "" : ", line " + std::to_string(i + 1) + " of the fixture");
    const Masked got = Mask(mine[i], !cells);
    const Masked want = Mask(fixture[i], !cells);
    ASSERT_EQ(got.text, want.text) << where;
    for (size_t k = 0; k < want.numbers.size(); ++k) {
      const size_t col = want.cells[k];
      // A millionth of the column's peak, or of a number far below it 1e-5 of itself.
      const double relative = 1e-5 * std::fabs(want.numbers[k]);
      const double allowed = cells ? std::min(1e-6 * peaks.at(col), relative) : relative;
      EXPECT_LE(std::fabs(got.numbers[k] - want.numbers[k]), allowed)
          << where << (cells ? ", column " + std::to_string(col) : ", number " + std::to_string(k))
          << ": " << got.numbers[k] << " against " << want.numbers[k];
    }
  }
  EXPECT_EQ(mine.size(), fixture.size()) << path;
  // Each cell keeps the number its text shows.
  for (int col : {0, 1, 57, 104}) {
    const std::optional<double> number = grid.Number(1000, col);
    ASSERT_TRUE(number.has_value()) << col;
    EXPECT_EQ(FormatPattern(static_cast<float>(*number), col == 0 ? "#####,0.0##" : "#.###E-#0"),
              grid.TextMatrix(1000, col))
        << col;
  }
}

}  // namespace
}  // namespace quarn
