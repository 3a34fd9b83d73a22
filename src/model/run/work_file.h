#pragma once

#include <condition_variable>
#include <istream>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "text/number_text.h"
#include "text/work_folder.h"

namespace quarn {

// The concentration work file of a run: one text line per output record, the time and then
// the concentration of every room 0 (outdoors) to NumRooms, pollutants inner, each number in
// the sign-position form followed by one blank, the numbers joined by the data separator,
// lines ended by CR LF; a line "-999 " ends the data. Every result of a run is read back from
// this file.

// What writing a file's records keeps from one record to the next: the texts of each column,
// and the room a line is laid out in.
struct WorkRecordTexts {
  FileSingleColumns columns;
  std::vector<char> line;
};

// Appends one record line to `out`, the next of those `kept` was given.
void AppendWorkRecord(std::string& out, float time, std::span<const float> concentrations,
                      char separator, WorkRecordTexts& kept);
// The room a record line of `width` concentrations may take.
std::size_t WorkRecordRoom(std::size_t width);
// The record line written at `out`, which has WorkRecordRoom of the concentrations' count;
// gives its end.
char* WriteWorkRecord(char* out, float time, std::span<const float> concentrations, char separator,
                      FileSingleColumns& kept);
// Appends a record line on its own.
void AppendWorkRecord(std::string& out, float time, std::span<const float> concentrations,
                      char separator);
// Appends the end line.
void AppendWorkFileEnd(std::string& out);

// The records a run holds before it writes them in one block: up to 1,501, each with its time
// and `width` concentrations (rooms 0..NumRooms, pollutants inner).
class ResultsBuffer {
 public:
  static constexpr int kCapacity = 1501;

  explicit ResultsBuffer(int width);
  int Width() const { return width_; }
  int Count() const { return count_; }
  bool Full() const { return count_ >= kCapacity; }
  float Time(int k) const { return integrals_[static_cast<std::size_t>(k) * (width_ + 1)]; }
  std::span<float> Record(int k) {
    return std::span<float>(concs_).subspan(static_cast<std::size_t>(k) * width_, width_);
  }
  std::span<const float> Record(int k) const {
    return std::span<const float>(concs_).subspan(static_cast<std::size_t>(k) * width_, width_);
  }
  // What each room breathed since the record before (IntegralsFileOf).
  std::span<float> Integrals(int k) {
    return std::span<float>(integrals_)
        .subspan(static_cast<std::size_t>(k) * (width_ + 1) + 1, width_);
  }
  // The records' times and integrals as the integrals work file keeps them.
  std::string_view IntegralsRecords() const {
    return {reinterpret_cast<const char*>(integrals_.data()),
            static_cast<std::size_t>(count_) * (width_ + 1) * sizeof(float)};
  }
  // Adds a record (the buffer must not be full) and returns its concentrations and, by
  // Integrals, its integrals, to be filled whole: they hold what an earlier record left.
  std::span<float> Add(float time);
  // Forgets every record. What they held stays unread: zeroing it at every block (1.3 MB for
  // the largest building) would only stream memory through the cache.
  void Clear();

 private:
  int width_;
  int count_ = 0;
  std::vector<float> concs_;
  // Each record's time, then its integrals: what the integrals work file holds, so that the
  // records are written from here as they stand.
  std::vector<float> integrals_;
};

// The integrals work file beside a concentration work file (its name with .ITG for .TMP):
// for every record, the integral over the time since the record before (since 0 for the
// first) of each concentration of the record, as the run's own exact solution gives it. What
// an occupant met between two records is then what the run computed, not a line drawn
// between them. Binary, for this machine alone: "QITG", the record width as a 32-bit
// integer, then per record its time and the integrals as Singles.
std::string IntegralsFileOf(const std::string& conc_work_file);

// Reads an integrals work file record by record.
class IntegralsFileReader {
 public:
  // False when the file is missing, damaged or of another width; Denial says why one was
  // not opened (as OpenWrittenWorkFile opens it).
  bool Open(const std::string& path, int width);
  const WorkFileDenial& Denial() const { return denial_; }
  // The next record's time and integrals; false at the end of the file.
  bool Next(float& time, std::vector<float>& integrals);

 private:
  WorkFileDenial denial_;
  std::unique_ptr<std::istream> in_;
  std::vector<float> record_;  // the time and the integrals as the file holds them
  int width_ = 0;
};

// Writes the work file in blocks as the run goes. The file is created anew; a run that
// fails still writes the records it held, so that what was computed can be read, but never
// the end line, which tells any reader that the run is complete: a file that a failed write
// cut ends with its last whole record. A block is formatted and written on a thread of its own
// while the run goes on computing the next one: the text of a year's records takes about as long as
// the run's physics, and the user waits for the longer of the two instead of their sum. The thread
// is started at the first block and kept until Finish: one started for every block cost a small
// building's year more waiting than its physics.
class WorkFileWriter {
 public:
  WorkFileWriter() = default;
  ~WorkFileWriter();
  WorkFileWriter(const WorkFileWriter&) = delete;
  WorkFileWriter& operator=(const WorkFileWriter&) = delete;

  // Creates (or replaces) the file and the integrals file beside it, never through a symbolic
  // link left at their names; false with the system's reason in *reason, and Failure naming
  // the file that could not be made, when one cannot be created.
  bool Create(const std::string& path, std::string* reason);
  // Takes the records of the buffer to be written in order, and their integrals to the
  // integrals work file, and leaves the buffer empty. False when a block written before
  // failed (a failure shows at the next block or at Finish); the records are then dropped.
  bool WriteResultsBlock(ResultsBuffer& buffer, char separator);
  // Writes what is left and closes the file, with the end line when the run is `complete`
  // (it completed or was stopped) and no write failed. False on a write error, or when the
  // files written are no longer at their names ("Error.  The work file ... is gone: ...").
  bool Finish(bool complete = true);
  bool IsOpen() const { return out_.IsOpen(); }
  // The message for the first write that failed, naming the file and the system's reason:
  // "Error.  The work file /x/RunSEN.TMP could not be written: No space left on device."
  // Read only after WriteResultsBlock or Finish has returned.
  const std::string& Failure() const { return failure_; }

 private:
  // Waits for the block being written.
  void Wait();
  // Hands the block in writing_ to the writing thread, starting it if none runs; false when
  // no thread can be had.
  bool HandOver(char separator);
  // What the writing thread does until it is told to stop: each block it is handed, in turn.
  void WriteHandedBlocks();
  // Tells the writing thread to stop once the block handed to it is written, and joins it.
  void Stop();
  // Formats and writes `block`, then empties it: on the writing thread.
  void WriteBlock(ResultsBuffer& block, char separator);
  // Writes to the work file or the integrals file, at `path`.
  bool Write(WorkFileOutput& out, const std::string& path, std::string_view bytes);
  // Writes whole record lines to the work file; where the write fails, the record it cut
  // short is taken off again.
  void WriteRecords(std::string_view lines);
  // Keeps the first failure: what follows a full disk fails for the same reason.
  bool Failed(const std::string& path, const std::string& why, std::string* reason = nullptr);
  // Whether both files are still at their names; Failure says which is gone otherwise.
  bool StillWritten();
  WorkFileOutput out_;
  WorkFileOutput integrals_out_;
  std::string path_;
  std::string integrals_path_;
  std::string text_;
  // The record lines are laid out here and written a piece at a time: a piece the second-level
  // cache holds is copied into the file from there, and no block's text is built to be copied.
  std::vector<char> piece_;
  FileSingleColumns record_texts_;  // of the concentration file, on the writing thread
  std::string failure_;
  bool integrals_started_ = false;
  // The block being written, and the thread writing it; the run fills the buffer it handed
  // back meanwhile.
  std::unique_ptr<ResultsBuffer> writing_;
  std::thread writer_;
  // What passes between the run and the writing thread, under handing_: a block handed over
  // (with its separator) until it is written, and the word to stop. Whatever else the thread
  // touches the run reads only after Wait has seen the block written.
  std::mutex handing_;
  std::condition_variable block_handed_;
  std::condition_variable block_written_;
  bool handed_ = false;
  bool stopping_ = false;
  char handed_separator_ = ',';
};

}  // namespace quarn
