#include "model/run/work_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "text/number_text.h"

#include "common/planted_link.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

TEST(WorkFileTest, RecordLinesByHand) {
  std::string out;
  const float one[] = {10, 9.512294F};
  AppendWorkRecord(out, 0.1F, one, ',');
  EXPECT_EQ(out, " .1 , 10 , 9.512294 \r\n");
  out.clear();
  const float neg[] = {-0.25F, 1.5e-7F, 12345678};
  AppendWorkRecord(out, 48, neg, '\t');
  EXPECT_EQ(out, " 48 \t-.25 \t 1.5E-07 \t 1.234568E+07 \r\n");
  out.clear();
  AppendWorkFileEnd(out);
  EXPECT_EQ(out, "-999 \r\n");
}

// Records whose numbers creep across the last digit's rounding, turn sign through both zeros
// and come back read each number as it is, whatever the records before them held.
TEST(WorkFileTest, NumbersReadAsThemselvesAfterTheRecordsBefore) {
  const float zero = 0.0F;
  std::vector<float> column = {0.5F, -zero, zero, 1e-45F, -zero, -1e-45F, zero};
  for (float v = 0.4999990F; v < 0.5000010F; v = std::nextafter(v, 1.0F)) column.push_back(v);
  for (float v = 0.5000010F; v > 0.4999990F; v = std::nextafter(v, 0.0F)) column.push_back(-v);
  for (int k = 0; k < 200; ++k) column.push_back(column[static_cast<std::size_t>(k * 37 % 90)]);
  std::string out;
  std::string expected;
  WorkRecordTexts kept;
  for (float v : column) {
    const float record[] = {v, 1.0F};
    AppendWorkRecord(out, 2, record, ',', kept);
    expected += " 2 ," + FileSingle(v) + ", 1 \r\n";
  }
  EXPECT_EQ(out, expected);
}

// Columns that creep, each at its own pace, up through the turn of every decade of the short
// form and past its ends, both signs: a text kept from the rows before, its last digit
// replaced or its digits found at the decade of the row before, reads as the number itself.
TEST(WorkFileTest, CreepingColumnsReadAsThemselvesThroughEveryDecade) {
  const double paces[] = {1 + 2e-8, 1 + 1.3e-7, 1 + 7e-7, 1 + 3e-5};
  std::string out;
  std::string expected;
  WorkRecordTexts kept;
  for (double start = 9.9999e-6; start < 1e8; start *= 10) {
    for (int k = 0; k < 300; ++k) {
      std::vector<float> record;
      for (double pace : paces) {
        const auto v = static_cast<float>(start * std::pow(pace, k));
        record.push_back(v);
        record.push_back(-v);
      }
      AppendWorkRecord(out, 1, record, ',', kept);
      expected += " 1 ";
      for (float v : record) expected += "," + FileSingle(v);
      expected += "\r\n";
    }
  }
  EXPECT_EQ(out, expected);
}

TEST(WorkFileTest, FullBuffersAreBlocksInOrderThenOnlyTheEndLine) {
  const fs::path path = fs::temp_directory_path() / "quarn-work-file-test.TMP";
  ResultsBuffer buffer(2);
  {
    WorkFileWriter writer;
    ASSERT_TRUE(writer.Create(path.string(), nullptr));
    // The second block fills the buffer while the first is being written.
    for (int block = 0; block < 2; ++block) {
      while (!buffer.Full()) {
        auto rec = buffer.Add(static_cast<float>(block * 1501 + buffer.Count()));
        rec[0] = static_cast<float>(2 * block + 1);
        rec[1] = static_cast<float>(-2 * block - 2);
      }
      ASSERT_TRUE(writer.WriteResultsBlock(buffer, ','));
      EXPECT_EQ(buffer.Count(), 0);  // written records are forgotten
    }
    ASSERT_TRUE(writer.WriteResultsBlock(buffer, ','));  // nothing left: nothing written
    ASSERT_TRUE(writer.Finish());
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string bytes = text.str();
  EXPECT_EQ(bytes.substr(0, 24), " 0 , 1 ,-2 \r\n 1 , 1 ,-2 ");
  EXPECT_NE(bytes.find("\n 1500 , 1 ,-2 \r\n 1501 , 3 ,-4 \r\n"), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 23), " 3001 , 3 ,-4 \r\n-999 \r\n");
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 2 * 1501 + 1);
  fs::remove(path);
}

// A run dropped without Finish still has every block it handed over written, in order, before
// the writer and its thread are gone.
TEST(WorkFileTest, BlocksHandedToAnUnfinishedWriterAreWrittenInOrder) {
  const fs::path path = fs::temp_directory_path() / "quarn-unfinished-work-file-test.TMP";
  {
    WorkFileWriter writer;
    ASSERT_TRUE(writer.Create(path.string(), nullptr));
    ResultsBuffer buffer(1);
    for (int block = 0; block < 3; ++block) {
      buffer.Add(static_cast<float>(block))[0] = 1;
      ASSERT_TRUE(writer.WriteResultsBlock(buffer, ','));
    }
  }
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  EXPECT_EQ(text.str(), " 0 , 1 \r\n 1 , 1 \r\n 2 , 1 \r\n");
  fs::remove(path);
  fs::remove(IntegralsFileOf(path.string()));
}

// A block of the largest building's records takes several pieces of the writing: every line
// and every record's integrals reach the files whole, in order.
TEST(WorkFileTest, WideRecordsReachBothFilesWhole) {
  const fs::path path = fs::temp_directory_path() / "quarn-wide-work-file-test.TMP";
  constexpr int kWidth = 14 * 8;
  ResultsBuffer buffer(kWidth);
  std::string expected;
  WorkRecordTexts kept;
  {
    WorkFileWriter writer;
    ASSERT_TRUE(writer.Create(path.string(), nullptr));
    while (!buffer.Full()) {
      const int k = buffer.Count();
      const std::span<float> rec = buffer.Add(0.1F * static_cast<float>(k));
      const std::span<float> integrals = buffer.Integrals(k);
      for (int i = 0; i < kWidth; ++i) {
        rec[static_cast<std::size_t>(i)] = std::sin(0.37F * static_cast<float>(k * kWidth + i));
        integrals[static_cast<std::size_t>(i)] = static_cast<float>(k * kWidth + i);
      }
      AppendWorkRecord(expected, 0.1F * static_cast<float>(k), rec, ',', kept);
    }
    ASSERT_TRUE(writer.WriteResultsBlock(buffer, ','));
    ASSERT_TRUE(writer.Finish());
  }
  AppendWorkFileEnd(expected);
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), expected);
  IntegralsFileReader integrals;
  ASSERT_TRUE(integrals.Open(IntegralsFileOf(path.string()), kWidth));
  float time = 0;
  std::vector<float> read;
  int k = 0;
  for (; integrals.Next(time, read); ++k) {
    ASSERT_EQ(time, 0.1F * static_cast<float>(k));
    ASSERT_EQ(read.front(), static_cast<float>(k * kWidth));
    ASSERT_EQ(read.back(), static_cast<float>(k * kWidth + kWidth - 1));
  }
  EXPECT_EQ(k, ResultsBuffer::kCapacity);
  fs::remove(path);
  fs::remove(IntegralsFileOf(path.string()));
}

// The run goes on writing into the file it made, whatever is put at its name meanwhile.
TEST(WorkFileTest, ALinkPlantedAfterTheFileIsMadeIsNotFollowed) {
  const fs::path folder = fs::temp_directory_path();
  const fs::path victim = folder / "victim";
  std::ofstream(victim) << "keep";
  {
    testing::PlantedLinks links(victim.string());
    WorkFileWriter writer;
    ASSERT_TRUE(writer.Create((folder / "RunSEN.TMP").string(), nullptr));
    ResultsBuffer buffer(1);
    buffer.Add(0)[0] = 1;
    writer.WriteResultsBlock(buffer, ',');
    writer.Finish();
  }
  std::ifstream in(victim, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "keep");
}

// A hard link left at the work file's name is another name of a file: it is refused, and the
// file keeps its bytes.
TEST(WorkFileTest, AHardLinkAtTheNameIsRefusedAndItsFileKept) {
  const fs::path folder = fs::temp_directory_path();
  const fs::path kept = folder / "kept";
  std::ofstream(kept) << "keep";
  fs::create_hard_link(kept, folder / "LinkSEN.TMP");
  WorkFileWriter writer;
  std::string reason;
  EXPECT_FALSE(writer.Create((folder / "LinkSEN.TMP").string(), &reason));
  EXPECT_EQ(reason, "the file has another name as well");
  EXPECT_EQ(fs::file_size(kept), 4U);
}

TEST(WorkFileTest, UnwritableFolderIsReported) {
  WorkFileWriter writer;
  std::string reason;
  EXPECT_FALSE(writer.Create("/nonexistent-quarn-folder/x/RunSEN.TMP", &reason));
  EXPECT_EQ(reason, "No such file or directory");
  EXPECT_FALSE(writer.Finish());
}

}  // namespace
}  // namespace quarn
