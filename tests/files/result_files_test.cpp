/*
 * Checks the result-file writers (concentrations, exposures, average exposures, summary, the two
 * risk reports and the save-all step) by building small BuildingRecords, writing their work files
 * through the fixture, calling one writer and comparing the saved bytes with the expected text.
 * House and OneRoom build the records, and DataRows cuts a concentration file down to its data
 * rows. Error cases check the message shown through prompt_, both its text and its title, and that
 * no output file was made. ReadFixedRiskReport parses a risk report back by its fixed labels, so
 * that a report rewritten from what was read can be compared byte for byte.
 */
#include "files/result_files.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "file_fixture.h"

namespace quarn {
namespace {

// Each test builds its records through House or OneRoom, writes any work files with Write, calls
// one writer and compares Bytes of what was saved; messages go to prompt_ and are counted with
// Messages.
class ResultFiles : public testing::FileTest {
 protected:
  // House, scenario Winter, rooms Kitchen and Bed, pollutants CO and NO2.
  BuildingRecord House(int rooms = 2, int pollutants = 2) {
    BuildingRecord b;
    b.ID = "House";
    b.NumRooms = static_cast<int16_t>(rooms);
    // RoomList is filled from index 1 and Pollutants from index 0, the indices the writers read;
    // with fewer rooms or pollutants the later names are still set but lie beyond NumRooms or
    // NumPollutants.
    b.RoomList[1].Name = "Kitchen";
    b.RoomList[2].Name = "Bed";
    b.Scenario.Name = "Winter";
    b.Scenario.NumPollutants = static_cast<int16_t>(pollutants);
    b.Scenario.Pollutants[0].Name = "CO";
    b.Scenario.Pollutants[1].Name = "NO2";
    // The concentration writer reads its records from this path, so OneRoom and the tests write
    // TempSEN.TMP before they call it.
    b.ConcWorkFile = Path("TempSEN.TMP");
    return b;
  }
  // One room, one pollutant; a work file of records (time, outdoor, room).
  BuildingRecord OneRoom(const std::string& records) {
    BuildingRecord b = House(1, 1);
    // The -999 line closes the records: it never shows among the saved rows, as EveryRecordIsARow
    // checks with up to 250 records before it.
    Write("TempSEN.TMP", records + "-999 \r\n");
    return b;
  }
  std::string DataRows(const std::string& con) {
    std::size_t at = 0;
    // Each pass moves past one more CRLF, so after four passes the position is at the first data
    // row, past the title, location, pollutant and unit lines.
    for (int i = 0; i < 4; ++i) at = con.find("\r\n", at) + 2;
    return con.substr(at);
  }
};

// A work-file record is a blank, the three values joined by " , ", a blank and CRLF; Record("7",
// "1", "1.01") gives " 7 , 1 , 1.01 " and CRLF.
std::string Record(const std::string& t, const std::string& outdoor, const std::string& room) {
  return " " + t + " , " + outdoor + " , " + room + " \r\n";
}
// The same record as the saved file holds it, with one more separator before CRLF: Row("7", "1",
// "1.01") gives " 7 , 1 , 1.01 ," and CRLF.
std::string Row(const std::string& t, const std::string& outdoor, const std::string& room) {
  return " " + t + " , " + outdoor + " , " + room + " ,\r\n";
}

// ---- concentrations ----

TEST_F(ResultFiles, ConcentrationHeadersNameEveryColumn) {
  BuildingRecord b = House();
  // A record holds the time and then one value per location and pollutant, outdoors first; with
  // two rooms and two pollutants that is 1 + 3 × 2 = 7 numbers, the seven columns of the header
  // below.
  Write("TempSEN.TMP", " 0 , 1 , 2 , 3 , 4 , 5 , 6 \r\n-999 \r\n");
  const std::string path = Path("r.con");
  ASSERT_TRUE(WriteConcentrationFile(b, ',', path, prompt_));
  // Each location's name stands over its first pollutant column with a blank over the other, and
  // every header and data line ends with the separator.
  EXPECT_EQ(Bytes(path),
            "Results for House Scenario Winter\r\n"
            "Time,Outdoors, ,Kitchen, ,Bed, ,\r\n"
            "Pollutant name,CO,NO2,CO,NO2,CO,NO2,\r\n"
            "Concentration unit,mg/m\xB3,mg/m\xB3,mg/m\xB3,mg/m\xB3,mg/m\xB3,mg/m\xB3,\r\n"
            " 0 , 1 , 2 , 3 , 4 , 5 , 6 ,\r\n");

  // The tab separator replaces the comma in every header line; the work file is written with tabs
  // here too, so the saved row is the record with one tab before CRLF.
  Write("TempSEN.TMP", " 0 \t 1 \t 2 \t 3 \t 4 \t 5 \t 6 \r\n-999 \r\n");
  ASSERT_TRUE(WriteConcentrationFile(b, '\t', path, prompt_));
  EXPECT_EQ(Bytes(path),
            "Results for House Scenario Winter\r\n"
            "Time\tOutdoors\t \tKitchen\t \tBed\t \t\r\n"
            "Pollutant name\tCO\tNO2\tCO\tNO2\tCO\tNO2\t\r\n"
            "Concentration unit\tmg/m\xB3\tmg/m\xB3\tmg/m\xB3\tmg/m\xB3\tmg/m\xB3\tmg/m\xB3\t\r\n"
            " 0 \t 1 \t 2 \t 3 \t 4 \t 5 \t 6 \t\r\n");
}

// A saved file that drops records loses results: steady or changing, short or long, every
// record is a row, and the last only once.
TEST_F(ResultFiles, EveryRecordIsARow) {
  for (const int count : {1, 10, 250}) {
    SCOPED_TRACE(count);
    std::string records, rows;
    for (int k = 1; k <= count; ++k) {
      // Every seventh record changes the room value to 1.01, so runs of equal records are broken
      // up; with a count of 1 the file holds only one steady record.
      const std::string t = std::to_string(k), room = k % 7 == 0 ? "1.01" : "1";
      records += Record(t, "1", room);
      rows += Row(t, "1", room);
    }
    const BuildingRecord b = OneRoom(records);
    const std::string path = Path("all.con");
    ASSERT_TRUE(WriteConcentrationFile(b, ',', path, prompt_));
    // DataRows drops the four header lines, so the rest must be exactly one row per record, with
    // none repeated at the end.
    EXPECT_EQ(DataRows(Bytes(path)), rows);
  }
}

TEST_F(ResultFiles, BrokenWorkFileGivesTheErrorAndNoFile) {
  // The second record has two numbers where one room and one pollutant need three.
  BuildingRecord b = OneRoom(Record("0", "1", "1") + " 1 , 2 \r\n");
  const std::string path = Path("broken.con");
  EXPECT_FALSE(WriteConcentrationFile(b, ',', path, prompt_));
  ASSERT_EQ(Messages(), 1u);
  EXPECT_EQ(prompt_.shown[0].text,
            "Error.  Line 2 of the concentration file holds 2 numbers instead of 3.");
  EXPECT_EQ(prompt_.shown[0].title, "Error");
  // The write is refused before anything is saved, so no partial file is left at the target.
  EXPECT_FALSE(std::filesystem::exists(path));

  // A work file that does not exist is reported with the system's error text; the earlier message
  // stays at index 0, so this one is the second.
  b.ConcWorkFile = Path("none.TMP");
  EXPECT_FALSE(WriteConcentrationFile(b, ',', path, prompt_));
  EXPECT_EQ(prompt_.shown[1].text,
            "Error.  The work file " + Path("none.TMP") + " is gone: No such file or directory.");
}

// ---- exposures ----

TEST_F(ResultFiles, ExposureColumnsStayAlignedWhenAnOccupantEndsEarly) {
  BuildingRecord b = House(2, 1);
  ScenarioRecord& s = b.Scenario;
  s.NumOccupants = 2;
  s.Occupants[1].Name = "Ann";
  s.Occupants[2].Name = "Bob";
  // Write gives back the path it wrote, which the occupant record keeps; Ann's files hold three
  // time steps and Bob's only one.
  s.Occupants[1].InstExposureFile = Write("a.EMP", " 0 , 1 ,\r\n 1 , 2 ,\r\n 2 , 3 ,\r\n");
  s.Occupants[1].CumExposureFile = Write("a.CMP", " 0 , 0 ,\r\n 1 , 1.5 ,\r\n 2 , 4 ,\r\n");
  s.Occupants[2].InstExposureFile = Write("b.EMP", " 0 , 5 ,\r\n");
  s.Occupants[2].CumExposureFile = Write("b.CMP", " 0 , 0 ,\r\n");
  const std::string path = Path("e.EXP");
  ASSERT_TRUE(WriteExposureFile(b, ',', path, prompt_));
  // Each occupant takes three columns; once Bob's lines run out his columns stay empty while Ann's
  // go on, and the file ends with a line of six empty fields.
  EXPECT_EQ(Bytes(path),
            "Exposure calculations for building House scenario Winter\r\n"
            "Occupant ,Ann, ,Occupant ,Bob, ,\r\n"
            "Time,Inst exposure (mg/m\xB3),Cum. exposure (mg/m\xB3\xB7h),Time,Inst exposure "
            "(mg/m\xB3),Cum. exposure (mg/m\xB3\xB7h),\r\n"
            " 0 , 1 , 0 , 0 , 5 , 0 ,\r\n"
            " 1 , 2 , 1.5 ,,,,\r\n"
            " 2 , 3 , 4 ,,,,\r\n"
            ",,,,,,\r\n");

  // The first occupant ends first: the second keeps its columns.
  std::swap(s.Occupants[1], s.Occupants[2]);
  // After the swap the short occupant's files come first, so its three columns are the empty ones
  // and the longer one's values stay in columns four to six.
  ASSERT_TRUE(WriteExposureFile(b, ',', path, prompt_));
  const std::string bytes = Bytes(path);
  EXPECT_NE(bytes.find("\r\n,,, 1 , 2 , 1.5 ,\r\n,,, 2 , 3 , 4 ,\r\n,,,,,,\r\n"),
            std::string::npos);
}

TEST_F(ResultFiles, MissingExposureWorkFileIsReportedAndNothingWritten) {
  BuildingRecord b = House(1, 1);
  ScenarioRecord& s = b.Scenario;
  s.NumOccupants = 1;
  s.Occupants[1].Name = "Ann";
  s.Occupants[1].InstExposureFile = Write("a.EMP", " 0 , 1 ,\r\n");
  s.Occupants[1].CumExposureFile = Path("a.CMP");  // removed since the exposure run
  const std::string path = Path("none.EXP");
  // The instantaneous file exists but the cumulative one does not; the writer names the missing
  // one and saves nothing.
  EXPECT_FALSE(WriteExposureFile(b, ',', path, prompt_));
  ASSERT_EQ(Messages(), 1u);
  EXPECT_EQ(prompt_.shown[0].text,
            "Error.  The work file " + Path("a.CMP") + " is gone: No such file or directory.");
  EXPECT_EQ(prompt_.shown[0].title, "Error");
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ResultFiles, AverageExposureColumnsStayAligned) {
  BuildingRecord b = House(2, 2);
  ScenarioRecord& s = b.Scenario;
  s.NumOccupants = 2;
  s.Occupants[1].Name = "Ann";
  s.Occupants[2].Name = "Bob";
  s.Occupants[1].AvgExposureFile = Write("a.ave", " 8 , 1 , .5 , .25 ,\r\n 16 , 2 , .4 , .2 ,\r\n");
  s.Occupants[2].AvgExposureFile = Write("b.ave", " 8 , 1 , 1 , 2 ,\r\n");
  const std::string path = Path("a.AEX");
  // With two pollutants each occupant's block has Time, Period, one column per pollutant and two
  // empty ones; Bob's file has one line, so Ann's second row is followed by his six empty fields.
  ASSERT_TRUE(WriteAverageExposureFile(b, ',', path, prompt_));
  EXPECT_EQ(Bytes(path),
            "Average Exposure calculations for building House scenario Winter\r\n"
            "Occupant ,Ann,Average exposure (mg/m\xB3), ,,,Occupant ,Bob,Average exposure "
            "(mg/m\xB3), ,,,\r\n"
            "Time,Period,CO,NO2,,,Time,Period,CO,NO2,,,\r\n"
            " 8 , 1 , .5 , .25 ,,, 8 , 1 , 1 , 2 ,,,\r\n"
            " 16 , 2 , .4 , .2 ,,,,,,,,,\r\n"
            ",,,,,,,,,,,,\r\n");
}

TEST_F(ResultFiles, AverageExposureInParticleModeHasTheFitColumns) {
  BuildingRecord b = House(1, 1);
  ScenarioRecord& s = b.Scenario;
  s.PollutantClass = "PM";
  // PM puts the writer in particle mode, where the pollutant's name is its size bin and each line
  // carries the mean diameter and geometric standard deviation after the concentration.
  s.Pollutants[0].Name = "2.5";
  s.NumOccupants = 1;
  s.Occupants[1].Name = "Ann";
  // Particle lines end with the geometric standard deviation, without a separator.
  s.Occupants[1].AvgExposureFile = Write("a.ave", " 8 , 1 , .5 , 2.1 , 1.8 \r\n");
  const std::string path = Path("p.AEX");
  ASSERT_TRUE(WriteAverageExposureFile(b, ',', path, prompt_));
  // Each row is the work-file line with two separators appended; as the particle line has none
  // after its last value, the row ends " 1.8 ,," where a gas row ends with three separators.
  EXPECT_EQ(Bytes(path),
            "Average Exposure calculations for building House scenario Winter\r\n"
            "Occupant ,Ann,Average exposure (mg/m\xB3), ,,,\r\n"
            "Time,Period,2.5,Mean diameter,Geometric standard deviation,,\r\n"
            " 8 , 1 , .5 , 2.1 , 1.8 ,,\r\n"
            ",,,,,,\r\n");
}

// ---- summary and risk reports ----

TEST_F(ResultFiles, SummaryMatchesItsLayout) {
  BuildingRecord b = House(1, 1);
  ScenarioRecord& s = b.Scenario;
  s.Pollutants[0].IrritantConc = 10;
  s.NumOccupants = 1;
  OccupantRecord& o = s.Occupants[1];
  o.Name = "Ann";
  o.HoursAboveIrritant[0] = 2.5f;
  o.TotalExposure[0] = 12;
  o.PeakExposure[0] = 3;
  o.CancerRiskResult[0] = 1e-6f;
  o.PotentialDose[0] = 99;  // not part of the summary
  s.Pollutants[0].CancerRisk = 1e-5f;
  const std::string path = Path("s.SUM");
  // The summary is one value per line: building, scenario, pollutant, irritant level, then the
  // occupant's name, hours above the irritant level, total exposure, peak exposure and cancer
  // risk; PotentialDose is not among them.
  ASSERT_TRUE(WriteSummaryFile(b, {.exposure = true, .risk = true}, path, prompt_));
  EXPECT_EQ(Bytes(path),
            "House\r\nWinter\r\nCO\r\n 10 \r\nAnn\r\n 2.5 \r\n 12 \r\n 3 \r\n 1E-06 \r\n");
  // What was not calculated is not saved as a result: no risk yet, then no exposure either.
  ASSERT_TRUE(WriteSummaryFile(b, {.exposure = true}, path, prompt_));
  // Without the risk flag the cancer risk line becomes ---, while the exposure figures stay.
  EXPECT_EQ(Bytes(path), "House\r\nWinter\r\nCO\r\n 10 \r\nAnn\r\n 2.5 \r\n 12 \r\n 3 \r\n---\r\n");
  ASSERT_TRUE(WriteSummaryFile(b, {}, path, prompt_));
  // With no flag set all four occupant figures are ---; the pollutant's irritant level is written
  // either way.
  EXPECT_EQ(Bytes(path), "House\r\nWinter\r\nCO\r\n 10 \r\nAnn\r\n---\r\n---\r\n---\r\n---\r\n");
}

TEST_F(ResultFiles, RiskFrameworkReportMatchesItsLayout) {
  BuildingRecord b = House(1, 1);
  // The concentration line shows the stored .5, while the micrograms note at the end shows it
  // multiplied by 1000: 0.5 gives 500.
  b.Scenario.Pollutants[0].IrritantConc = 0.5f;
  b.Scenario.Pollutants[0].CancerRisk = 2e-5f;
  b.Scenario.NumOccupants = 1;
  b.Scenario.Occupants[1].Name = "Ann";
  b.Scenario.ConcUnits = "micrograms";
  b.Scenario.ExposureMode = "I";
  RiskFrameworkTexts ann;
  ann.irritant = {"8", "4.2", "1", "4.2", "0.1", "0.42"};
  ann.cancer = {"70", "1.1", "1", "0.55", "2E-05", "1.1E-05"};
  ann.conversion = "0.5";
  const std::string path = Path("r.FUL");
  // 0 selects Pollutants[0], named on the report's third line, and "Test run" becomes the comment
  // line; each RiskFrameworkTexts gives one occupant's two blocks of six texts in the order
  // Duration, Exposure, Efficiency, Dose, Dose/Response, Individual risk.
  ASSERT_TRUE(WriteRiskFile(b, 0, "Test run", {ann}, path, prompt_));
  // The fixed lines in their places; what the figures are follows them all.
  EXPECT_EQ(Bytes(path),
            "Risk analysis for House\r\n"
            "Scenario Winter\r\n"
            "Pollutant CO\r\n"
            "Comments Test run\r\n"
            "Analysis for occupant Ann\r\n"
            "Irritant/Non Cancer:\r\n"
            "Irritant Concentration  .5 \r\n"
            "Duration 8\r\nExposure 4.2\r\nEfficiency 1\r\n Dose 4.2\r\n"
            "Dose/Response0.1\r\nIndividual risk 0.42\r\n"
            "Analysis for occupant Ann\r\n"
            "Cancer \r\n"
            "Integrated \r\n"
            "Duration 70\r\nExposure 1.1\r\nEfficiency 1\r\n Dose 0.55\r\n"
            "Dose/Response2E-05\r\nIndividual risk 1.1E-05\r\n"
            "Irritant level in \xB5g/m\xB3 500 \r\n"
            "Irritant exposure and dose in \xB5g/m\xB3\xB7h: the level x hours above\r\n"
            "Cancer exposure in \xB5g/m\xB3\xB7h, dose in \xB5g\r\n"
            "Unit risk 2E-05 per \xB5g/m\xB3\r\n"
            "Breathing rate x efficiency of Ann 0.5\r\n"
            "Individual risk is the lifetime cancer risk at the period's mean concentration\r\n");
}

// A reader of the report as it was: the fixed lines by their places and labels, four and
// then eighteen for each occupant.
struct FixedRiskReport {
  std::vector<std::string> heading;  // building, scenario, pollutant, comment
  // One entry per occupant, holding the six irritant and six cancer texts in label order;
  // conversion is not on the fixed lines and stays as constructed.
  std::vector<RiskFrameworkTexts> occupants;
  std::vector<std::string> rest;  // the lines after the fixed ones
};

// Splits the bytes at CRLF, dropping any text after the last one, then consumes the lines in the
// report's order; every label mismatch is a failure that names the line.
FixedRiskReport ReadFixedRiskReport(const std::string& bytes, int occupants) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(bytes.substr(at, end - at));
  }
  FixedRiskReport report;
  std::size_t next = 0;
  auto take = [&](const std::string& label) {
    // Past the last line take checks the label against itself, so it returns an empty text instead
    // of indexing beyond the vector, and the comparisons of the read texts then fail.
    const std::string& l = next < lines.size() ? lines[next++] : label;
    EXPECT_EQ(l.substr(0, label.size()), label) << "line " << next;
    // min keeps substr in range for a line shorter than its label, whose mismatch has already been
    // reported.
    return l.substr(std::min(label.size(), l.size()));
  };
  for (const char* label : {"Risk analysis for ", "Scenario ", "Pollutant ", "Comments "}) {
    report.heading.push_back(take(label));
  }
  // "Dose/Response" has no blank after it, as the report writes "Dose/Response0.1"; the six labels
  // match the six texts of a block in order.
  static const std::array<std::string, 6> kLabels = {
      "Duration ", "Exposure ", "Efficiency ", " Dose ", "Dose/Response", "Individual risk "};
  for (int o = 0; o < occupants; ++o) {
    RiskFrameworkTexts& texts = report.occupants.emplace_back();
    // Per occupant, two blocks of three heading lines and six labelled lines: 2 × (3 + 6) = 18
    // lines.
    for (auto* block : {&texts.irritant, &texts.cancer}) {
      take("Analysis for occupant ");
      take(block == &texts.irritant ? "Irritant/Non Cancer:" : "Cancer ");
      take(block == &texts.irritant ? "Irritant Concentration " : "Integrated ");
      for (std::size_t i = 0; i < kLabels.size(); ++i) (*block)[i] = take(kLabels[i]);
    }
  }
  // What is left after the fixed lines are the notes, compared below as one list.
  report.rest.assign(lines.begin() + static_cast<std::ptrdiff_t>(next), lines.end());
  return report;
}

// Two occupants of a particle count: a reader of the fixed lines reads back every text of
// both, the second occupant's where it always was; the notes after them say the units, the
// unit risk and the mass of a particle (π/6 × 2.5³ pg at 1 g/cm³).
TEST_F(ResultFiles, RiskFrameworkReportReadsBackByItsFixedLines) {
  BuildingRecord b = House(1, 1);
  ScenarioRecord& s = b.Scenario;
  s.ConcUnits = "number";
  s.ExposureMode = "N";
  s.Pollutants[0].Name = "2.5";
  // Density 1 with the 2.5 bin gives the particle mass in the notes: π/6 × 15.625 = 8.181, scaled
  // by 1E-6 in the note's unit.
  s.Pollutants[0].Density = 1;
  s.Pollutants[0].CancerRisk = 1e-5f;
  s.NumOccupants = 2;
  s.Occupants[1].Name = "Ann";
  s.Occupants[2].Name = "Bob";
  RiskFrameworkTexts ann, bob;
  ann.irritant = {"1. hrs", "No Data", "1", "No Data", "No Data", "No Data"};
  ann.cancer = {"1.0 yrs", "880.0", "1", "880.0", "2.0E-5", "1.8E-2"};
  ann.conversion = "1";
  // Bob differs only in the cancer exposure and the conversion factor, so a reader that mixed up
  // the two occupants would fail.
  bob = ann;
  bob.cancer[1] = "440.0";
  bob.conversion = "0.5";
  const std::string path = Path("p.FUL");
  ASSERT_TRUE(WriteRiskFile(b, 0, "two", {ann, bob}, path, prompt_));
  const std::string bytes = Bytes(path);
  const FixedRiskReport read = ReadFixedRiskReport(bytes, 2);
  EXPECT_EQ(read.heading, (std::vector<std::string>{"House", "Winter", "2.5", "two"}));
  ASSERT_EQ(read.occupants.size(), 2U);
  for (std::size_t o = 0; o < 2; ++o) {
    const RiskFrameworkTexts& written = o == 0 ? ann : bob;
    EXPECT_EQ(read.occupants[o].irritant, written.irritant) << o;
    EXPECT_EQ(read.occupants[o].cancer, written.cancer) << o;
  }
  // The conversion factors appear only in these notes, one line per occupant, so the reader cannot
  // take them from the fixed lines.
  EXPECT_EQ(
      read.rest,
      (std::vector<std::string>{
          "Irritant exposure and dose in #/cc\xB7h: the level x hours above",
          "Cancer exposure in #/cc\xB7h, dose in #/cc\xB7h", "Unit risk 1E-05 per \xB5g/m\xB3",
          "Cancer risk through the mass of a particle: 8.181E-6 \xB5g (diameter 2.5 \xB5m, "
          "density 1 g/cm\xB3)",
          "Conversion factor of Ann 1", "Conversion factor of Bob 0.5",
          "Individual risk is the lifetime cancer risk at the period's mean concentration"}));
  // Written again from what was read (and the conversion factors of the notes), the report
  // is the same bytes.
  std::vector<RiskFrameworkTexts> again = read.occupants;
  again[0].conversion = "1";
  again[1].conversion = "0.5";
  ASSERT_TRUE(WriteRiskFile(b, 0, read.heading[3], again, Path("q.FUL"), prompt_));
  // Feeding the read texts back gives the same bytes, so the fixed lines hold every text a report
  // is made from.
  EXPECT_EQ(Bytes(Path("q.FUL")), bytes);
  EXPECT_EQ(Messages(), 0u);
}

TEST_F(ResultFiles, RiskAnalysisReportMatchesItsLayout) {
  const BuildingRecord b = House(1, 1);
  const std::string path = Path("a.RSK");
  // The four texts are the period, the absorbed dose, the lifetime cancer risk and the comment,
  // each placed after its label.
  ASSERT_TRUE(WriteRiskAnalysisFile(b, {"30", "1.5E-02", "3E-06", "worst case"}, path, prompt_));
  EXPECT_EQ(Bytes(path),
            "Risk analysis for House\r\n"
            "Scenario Winter\r\n"
            "Pollutant CO\r\n"
            "Exposure adsorbed dose after 30 1.5E-02\r\n"
            "Cancer risk lifetime 3E-06\r\n"
            "Comments worst case\r\n"
            "Cancer risk lifetime is the lifetime risk at the period's mean concentration\r\n");
}

// ---- all results ----

TEST_F(ResultFiles, SaveAllResultsNamesTheFilesFromTheBase) {
  EXPECT_EQ(ResultBaseName("run.RES"), "run");
  EXPECT_EQ(ResultBaseName("run"), "run");
  EXPECT_EQ(ResultBaseName("run.ab"), "run.ab");  // only a three-letter extension goes
  EXPECT_EQ(ResultBaseName(".RES"), "");

  BuildingRecord b = OneRoom(Record("0", "1", "2"));
  // SaveAllResults derives each result file from the base name, here run.con and run.EXP.
  ASSERT_TRUE(SaveAllResults(b, ',', Path("run.RES"), prompt_));
  const std::string con = Bytes(Path("run.con"));
  const std::string exp = Bytes(Path("run.EXP"));
  ASSERT_FALSE(con.empty());
  ASSERT_FALSE(exp.empty());
  std::filesystem::remove(Path("run.con"));
  std::filesystem::remove(Path("run.EXP"));
  // A name without the extension gives the same base and so the same files and bytes.
  ASSERT_TRUE(SaveAllResults(b, ',', Path("run"), prompt_));
  EXPECT_EQ(Bytes(Path("run.con")), con);
  EXPECT_EQ(Bytes(Path("run.EXP")), exp);
  // Both saves went through without raising a message.
  EXPECT_EQ(Messages(), 0u);
}

TEST_F(ResultFiles, UnwritableTargetIsReported) {
  BuildingRecord b = House(1, 1);
  EXPECT_FALSE(WriteExposureFile(b, ',', Path("no/such/folder/e.EXP"), prompt_));
  ASSERT_EQ(Messages(), 1u);
  // rfind at position 0 is a starts-with check: only the start of the message is fixed, and the
  // rest may follow.
  EXPECT_EQ(prompt_.shown[0].text.rfind("Error.  " + Path("no/such/folder/e.EXP") +
                                            " could not be saved: No such file or directory",
                                        0),
            0u);
  EXPECT_EQ(prompt_.shown[0].title, "Error");
}

// An overflowed result would be written as "Inf" or "NaN", which nothing reads back: the
// reports refuse it as every other writer does, and no file is made.
TEST_F(ResultFiles, ReportsRefuseValuesThatAreNotFinite) {
  BuildingRecord b = House(1, 1);
  b.Scenario.NumOccupants = 1;
  b.Scenario.Occupants[1].TotalExposure[0] = std::numeric_limits<float>::infinity();
  // With .exposure set the summary writes TotalExposure, so the infinite value is refused.
  EXPECT_FALSE(WriteSummaryFile(b, {.exposure = true}, Path("s.SUM"), prompt_));
  RiskFrameworkTexts ann;
  // Index 4 of a block is the Dose/Response text, which the message names.
  ann.cancer[4] = "Inf";
  EXPECT_FALSE(WriteRiskFile(b, 0, "", {ann}, Path("r.FUL"), prompt_));
  ASSERT_EQ(Messages(), 2u);
  EXPECT_EQ(prompt_.shown[0].text, "Error.  Cannot write the file " + Path("s.SUM") +
                                       ".  the value of TotalExposure is not a number");
  EXPECT_EQ(prompt_.shown[1].text, "Error.  Cannot write the file " + Path("r.FUL") +
                                       ".  the value of Dose/Response is not a number");
  // Neither refused report leaves a file behind.
  EXPECT_FALSE(std::filesystem::exists(Path("s.SUM")));
  EXPECT_FALSE(std::filesystem::exists(Path("r.FUL")));
}

}  // namespace
}  // namespace quarn
