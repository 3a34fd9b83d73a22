/*
 * Checks the parameter titles of each emission model. ModelParameterTitle(model, row) gives titles
 * in rows 1 to 7 and empty text in row 0 and from row 8 on. ParameterColumnCount gives how many of
 * those rows are shown. A model number outside the known ones gets no titles and shows every
 * parameter.
 */
#include "model/sources/emission_model_titles.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace quarn {
namespace {

// Titles 1 to 7 of every model, as the source window heads its parameter columns.
constexpr std::array<std::array<std::string_view, 7>, kNumEmissionModels> kExpected = {{
    {"C0", "k1", "M01", "Mt1", "k2", "M02", "Mt2"},
    {"R0", "k", "R2", "k2", "R3", "k3", "--"},
    {"R0", "k1", "--", "--", "--", "--", "--"},
    {"C0", "k1", "MVB0", "Applied", "E", "--", "--"},
    {"Alpha", "--", "--", "--", "--", "--", "--"},
    {"KOL", "Henry's Law", "Water Conc", "--", "--", "--", "--"},
    {"A0", "A1", "A2", "A3", "A4", "--", "--"},
    {"C0", "k", "mg/g product", "--", "--", "--", "--"},
    {"C0", "k", "mg/g product", "--", "--", "--", "--"},
    {"C0", "k m/h", "mg spilled", "--", "--", "--", "--"},
    {"C0", "k m/h", "mg/g product", "--", "--", "--", "--"},
}};

TEST(EmissionModelTitles, EveryModelHasItsTitlesAndEmptyRowsAround) {
  for (int m = 0; m < kNumEmissionModels; ++m) {
    EXPECT_EQ(ModelParameterTitle(m, 0), "") << m;
    for (int r = 1; r <= 7; ++r) EXPECT_EQ(ModelParameterTitle(m, r), kExpected[m][r - 1]) << m;
    for (int r = 8; r < kNumParams; ++r) EXPECT_EQ(ModelParameterTitle(m, r), "") << m;
    // The table from ModelParameterTitles must agree with ModelParameterTitle at row 1.
    EXPECT_EQ(ModelParameterTitles()[m][1], kExpected[m][0]);
  }
}

TEST(EmissionModelTitles, ColumnCountsAreTheTitledColumnsInUse) {
  // Model 1 shows 6 columns because its seventh title is "--", and model 2 shows only R0 and k1.
  const std::array<int, kNumEmissionModels> counts = {7, 6, 2, 5, 1, 3, 5, 3, 3, 3, 3};
  for (int m = 0; m < kNumEmissionModels; ++m) {
    EXPECT_EQ(ParameterColumnCount(m), counts[m]) << m;
    // Every shown column has a real title, and the first hidden one is "--" or empty.
    for (int r = 1; r <= counts[m]; ++r) EXPECT_NE(ModelParameterTitle(m, r), "--") << m;
    // Model 0 shows 7 columns, so its next row, row 8, is empty rather than "--".
    EXPECT_TRUE(ModelParameterTitle(m, counts[m] + 1) == "--" ||
                ModelParameterTitle(m, counts[m] + 1).empty())
        << m;
  }
}

TEST(EmissionModelTitles, UnknownModelHasNoTitlesAndShowsEveryParameter) {
  // 11 is one past the last model, since kExpected holds rows for models 0 to 10.
  for (int m : {-1, 11, 300}) {
    EXPECT_EQ(ParameterColumnCount(m), 11);
    for (int r = 0; r < kNumParams; ++r) EXPECT_EQ(ModelParameterTitle(m, r), "");
  }
  // A known model still reads rows -1 and 11 as empty text.
  EXPECT_EQ(ModelParameterTitle(4, -1), "");
  EXPECT_EQ(ModelParameterTitle(4, 11), "");
}

}  // namespace
}  // namespace quarn
