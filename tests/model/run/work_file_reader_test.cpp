/*
 * Checks two readers of the concentration work file. SplitNumberLine turns one text line into
 * floats. ConcWorkFileReader steps through the file with Next, which returns Record, End or Error.
 * After a Record, Time and Conc(room, pollutant) give that record's values. Each record is one
 * time followed by one value per place and pollutant, with place 0 outdoors.
 */
#include "model/run/work_file_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn {
namespace {

using Status = ConcWorkFileReader::Status;

// Reads from in-memory text, so these tests need no file on disk.
ConcWorkFileReader FromText(const std::string& text, char separator, int rooms, int pollutants) {
  return ConcWorkFileReader(TextLineSource::FromText(text), separator, rooms, pollutants);
}

TEST(SplitNumberLine, ReadsTheItemsAsTheRunWritesThem) {
  std::vector<float> v;
  // Items may have a leading dot, a minus sign or an exponent, with blanks around them.
  ASSERT_TRUE(SplitNumberLine(" 0 , .5 , -.25 , 1E-05 ", ',', v));
  EXPECT_EQ(v, (std::vector<float>{0.0f, 0.5f, -0.25f, 1e-5f}));
  // The exposure files end every number with the separator.
  ASSERT_TRUE(SplitNumberLine(" 1 , 2 ,", ',', v));
  EXPECT_EQ(v, (std::vector<float>{1.0f, 2.0f}));
  // A tab reads like a comma, whatever separator is asked for.
  ASSERT_TRUE(SplitNumberLine(" 1 \t 2 \t", ',', v));
  EXPECT_EQ(v, (std::vector<float>{1.0f, 2.0f}));
}

TEST(SplitNumberLine, RejectsWhatIsNotALineOfNumbers) {
  std::vector<float> v;
  EXPECT_FALSE(SplitNumberLine(" 1 , abc ", ',', v));
  EXPECT_FALSE(SplitNumberLine(" 1 ,, 2 ", ',', v));  // an empty item inside the line
  EXPECT_FALSE(SplitNumberLine(",", ',', v));
  // 1E+39 is above the largest float (about 3.4E+38), so the line is rejected rather than giving
  // infinity.
  EXPECT_FALSE(SplitNumberLine(" 1E+39 ", ',', v));  // beyond a Single
}

TEST(ConcWorkFileReader, IteratesRecordsToTheEndMark) {
  // One room, two pollutants: time, outdoors p0 p1, room 1 p0 p1.
  auto reader = FromText(
      " 0 , .1 , .2 , 1 , 2 \r\n .5 , .1 , .2 , 1.5 , 2.5 \r\n-999 \r\n 7 , 7 , 7 , 7 , 7 \r\n",
      ',', 1, 2);
  // Width is 1 + (rooms + 1) × pollutants: 1 + 2 × 2 = 5.
  EXPECT_EQ(reader.Width(), 5);
  ASSERT_EQ(reader.Next(), Status::Record);
  EXPECT_EQ(reader.Time(), 0.0f);
  // Place 0 is outdoors, so Conc(0, 1) is the third item of the line, 0.2.
  EXPECT_EQ(reader.Conc(0, 1), 0.2f);
  EXPECT_EQ(reader.Conc(1, 0), 1.0f);
  ASSERT_EQ(reader.Next(), Status::Record);
  EXPECT_EQ(reader.Time(), 0.5f);
  EXPECT_EQ(reader.Conc(1, 1), 2.5f);
  // Only the concentrations, without the time: (1 room + outdoors) × 2 pollutants = 4.
  EXPECT_EQ(reader.Concentrations().size(), 4u);
  EXPECT_EQ(reader.Next(), Status::End);
  EXPECT_TRUE(reader.EndMarkSeen());
  EXPECT_EQ(reader.Next(), Status::End);  // nothing after the mark is data
}

TEST(ConcWorkFileReader, TabSeparatedFileReadsLikeComma) {
  // Width 1 + 2 × 1 = 3, so the items are time, outdoors and room 1, and room 1 holds 3.
  auto reader = FromText(" 0 \t .1 \t 3 \n-999 \n", '\t', 1, 1);
  ASSERT_EQ(reader.Next(), Status::Record);
  EXPECT_EQ(reader.Conc(1, 0), 3.0f);
  EXPECT_EQ(reader.Next(), Status::End);
}

TEST(ConcWorkFileReader, EndOfFileWithoutMarkEndsTheData) {
  // The blank line ends the data like the mark, but EndMarkSeen stays false.
  auto reader = FromText(" 0 , 1 , 2 \r\n\r\n", ',', 1, 1);
  ASSERT_EQ(reader.Next(), Status::Record);
  EXPECT_EQ(reader.Next(), Status::End);
  EXPECT_FALSE(reader.EndMarkSeen());
}

TEST(ConcWorkFileReader, WrongWidthOrTextIsAnErrorThatNamesTheLine) {
  auto short_line = FromText(" 0 , 1 , 2 \r\n 1 , 1 \r\n", ',', 1, 1);
  ASSERT_EQ(short_line.Next(), Status::Record);
  // One room and one pollutant ask for 3 numbers, and the line number counts from 1.
  ASSERT_EQ(short_line.Next(), Status::Error);
  EXPECT_EQ(short_line.ErrorText(),
            "Line 2 of the concentration file holds 2 numbers instead of 3.");

  auto text = FromText("Time,Outdoors,Room\r\n", ',', 1, 1);
  ASSERT_EQ(text.Next(), Status::Error);
  EXPECT_EQ(text.ErrorText(), "Line 1 of the concentration file is not a line of numbers.");
}

TEST(ConcWorkFileReader, RangesCoverEveryRecordUpToABadLineWhateverHasBeenRead) {
  // No rooms and two pollutants give a width of 3, so " 4 , x " is the bad fourth line.
  auto reader = FromText(" 1 , 4 , -2 \n 2 , -3 , 5 \n 3 , 1 , 0 \n 4 , x \n", ',', 0, 2);
  ASSERT_EQ(reader.Next(), Status::Record);
  // One Next already counts all 3 good records before the bad line.
  EXPECT_EQ(reader.RecordCount(), 3U);
  ASSERT_EQ(reader.Ranges().size(), 3U);
  // There is one range per item, time included: column 1 holds 4, -3 and 1, so its lowest is -3.
  EXPECT_EQ(reader.Ranges()[1].lowest, -3.0f);
  EXPECT_EQ(reader.Ranges()[2].highest, 5.0f);
  // Only the end mark means no records, so there are no ranges, even before Next is called.
  EXPECT_TRUE(FromText("-999\n", ',', 0, 2).Ranges().empty());
}

TEST(ConcWorkFileReader, MissingFileDoesNotOpen) {
  ConcWorkFileReader reader("/nonexistent/folder/TempSEN.TMP", ',', 1, 1);
  EXPECT_FALSE(reader.IsOpen());
}

}  // namespace
}  // namespace quarn
