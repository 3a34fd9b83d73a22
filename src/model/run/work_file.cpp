#include "model/run/work_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "model/run/work_file_reader.h"
#include "text/descriptor_stream.h"
#include "text/number_text.h"

namespace quarn {

std::size_t WorkRecordRoom(std::size_t width) {
  return (width + 1) * (kFileSingleRoom + 1) + 2;
}

char* WriteWorkRecord(char* out, float time, std::span<const float> concentrations, char separator,
                      FileSingleColumns& kept) {
  char* end = WriteFileSingle(out, time);
  end = kept.WriteRow(end, concentrations, separator);
  *end++ = '\r';
  *end++ = '\n';
  return end;
}

void AppendWorkRecord(std::string& out, float time, std::span<const float> concentrations,
                      char separator, WorkRecordTexts& kept) {
  // The record is laid out in a buffer of its own and appended once: appending each number as
  // it is written would cost a copy and a check of the string's room every few characters.
  std::vector<char>& line = kept.line;
  line.resize(WorkRecordRoom(concentrations.size()));
  out.append(line.data(),
             WriteWorkRecord(line.data(), time, concentrations, separator, kept.columns));
}

void AppendWorkRecord(std::string& out, float time, std::span<const float> concentrations,
                      char separator) {
  WorkRecordTexts kept;
  AppendWorkRecord(out, time, concentrations, separator, kept);
}

void AppendWorkFileEnd(std::string& out) {
  out += FileSingle(-999.0F);
  out += "\r\n";
}

ResultsBuffer::ResultsBuffer(int width)
    : width_(std::max(width, 0)),
      concs_(static_cast<std::size_t>(kCapacity) * width_, 0.0F),
      integrals_(static_cast<std::size_t>(kCapacity) * (width_ + 1), 0.0F) {}

std::span<float> ResultsBuffer::Add(float time) {
  integrals_[static_cast<std::size_t>(count_) * (width_ + 1)] = time;
  return Record(count_++);
}

void ResultsBuffer::Clear() {
  count_ = 0;
}

namespace {

constexpr char kIntegralsMark[4] = {'Q', 'I', 'T', 'G'};

template <class T>
void AppendBytes(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

std::string IntegralsFileOf(const std::string& conc_work_file) {
  return std::filesystem::path(conc_work_file).replace_extension(".ITG").string();
}

bool IntegralsFileReader::Open(const std::string& path, int width) {
  denial_ = {};
  width_ = width;
  in_ = std::make_unique<DescriptorInput>(OpenWrittenWorkFile(path, &denial_));
  if (!*in_ || width <= 0) return false;
  char mark[sizeof kIntegralsMark] = {};
  int32_t stored = 0;
  if (!in_->read(mark, sizeof mark) || !std::equal(mark, mark + sizeof mark, kIntegralsMark) ||
      !in_->read(reinterpret_cast<char*>(&stored), sizeof stored))
    return false;
  return stored == width;
}

bool IntegralsFileReader::Next(float& time, std::vector<float>& integrals) {
  if (width_ <= 0 || !in_) return false;
  // A record cut short at the end of the file is no record: the caller's values stay.
  record_.resize(static_cast<std::size_t>(width_) + 1);
  if (!in_->read(reinterpret_cast<char*>(record_.data()),
                 static_cast<std::streamsize>(record_.size() * sizeof(float))))
    return false;
  time = record_[0];
  integrals.assign(record_.begin() + 1, record_.end());
  return true;
}

WorkFileWriter::~WorkFileWriter() {
  Stop();
}

void WorkFileWriter::Wait() {
  std::unique_lock lock(handing_);
  block_written_.wait(lock, [this] { return !handed_; });
}

void WorkFileWriter::Stop() {
  if (!writer_.joinable()) return;
  {
    const std::lock_guard lock(handing_);
    stopping_ = true;
  }
  block_handed_.notify_one();
  writer_.join();
  stopping_ = false;
}

void WorkFileWriter::WriteHandedBlocks() {
  std::unique_lock lock(handing_);
  for (;;) {
    block_handed_.wait(lock, [this] { return handed_ || stopping_; });
    // A block handed over before the word to stop is written first.
    if (!handed_) return;
    const char separator = handed_separator_;
    lock.unlock();
    WriteBlock(*writing_, separator);
    lock.lock();
    handed_ = false;
    block_written_.notify_one();
  }
}

bool WorkFileWriter::HandOver(char separator) {
  if (!writer_.joinable()) {
    try {
      writer_ = std::thread([this] { WriteHandedBlocks(); });
    } catch (const std::system_error&) {
      return false;
    }
  }
  {
    const std::lock_guard lock(handing_);
    handed_separator_ = separator;
    handed_ = true;
  }
  block_handed_.notify_one();
  return true;
}

bool WorkFileWriter::Create(const std::string& path, std::string* reason) {
  // The thread belongs to the file it wrote.
  Stop();
  ForgetParsedWorkFile(path);
  path_ = path;
  integrals_path_ = IntegralsFileOf(path);
  failure_.clear();
  integrals_started_ = false;
  std::string why;
  if (!out_.Create(path, &why)) return Failed(path, why, reason);
  if (!integrals_out_.Create(integrals_path_, &why)) return Failed(integrals_path_, why, reason);
  return true;
}

bool WorkFileWriter::Failed(const std::string& path, const std::string& why, std::string* reason) {
  if (reason) *reason = why;
  if (failure_.empty()) failure_ = WorkFileFailure(path, why);
  return false;
}

bool WorkFileWriter::StillWritten() {
  std::string reason;
  const std::pair<const WorkFileOutput*, const std::string*> files[] = {
      {&out_, &path_}, {&integrals_out_, &integrals_path_}};
  for (const auto& [out, path] : files) {
    if (out->IsOpen() && !out->StillAtItsName(&reason)) {
      if (failure_.empty()) failure_ = WorkFileGone(*path, reason);
      return false;
    }
  }
  return true;
}

bool WorkFileWriter::Write(WorkFileOutput& out, const std::string& path, std::string_view bytes) {
  std::string reason;
  return out.Write(bytes, &reason) || Failed(path, reason);
}

void WorkFileWriter::WriteRecords(std::string_view lines) {
  const std::uint64_t start = out_.Written();
  if (Write(out_, path_, lines)) return;
  const std::string_view written = lines.substr(0, out_.Written() - start);
  const std::size_t last_end = written.rfind('\n');
  out_.CutTo(start + (last_end == std::string_view::npos ? 0 : last_end + 1));
}

void WorkFileWriter::WriteBlock(ResultsBuffer& block, char separator) {
  constexpr std::size_t kPiece = std::size_t{256} << 10;
  const std::size_t room = WorkRecordRoom(static_cast<std::size_t>(block.Width()));
  piece_.resize(std::max(kPiece, 2 * room));
  char* const first = piece_.data();
  char* at = first;
  // What follows a failed write is not written: the file ends where the failure left it.
  for (int k = 0; k < block.Count() && failure_.empty(); ++k) {
    if (static_cast<std::size_t>(piece_.data() + piece_.size() - at) < room) {
      WriteRecords(std::string_view(first, static_cast<std::size_t>(at - first)));
      at = first;
    }
    at = WriteWorkRecord(at, block.Time(k), block.Record(k), separator, record_texts_);
  }
  if (at != first && failure_.empty())
    WriteRecords(std::string_view(first, static_cast<std::size_t>(at - first)));
  if (!integrals_started_ && failure_.empty()) {
    text_.clear();
    text_.append(kIntegralsMark, sizeof kIntegralsMark);
    AppendBytes(text_, static_cast<int32_t>(block.Width()));
    Write(integrals_out_, integrals_path_, text_);
    integrals_started_ = true;
  }
  if (failure_.empty()) Write(integrals_out_, integrals_path_, block.IntegralsRecords());
  block.Clear();
}

bool WorkFileWriter::WriteResultsBlock(ResultsBuffer& buffer, char separator) {
  Wait();
  const bool ok = failure_.empty();
  if (buffer.Count() == 0 && integrals_started_) return ok;
  if (!ok) {
    // The run stops at this failure. The records computed since are not written, so that
    // the file is what came before the failure, without a gap, as a run that stopped at it.
    buffer.Clear();
    return false;
  }
  if (!writing_ || writing_->Width() != buffer.Width())
    writing_ = std::make_unique<ResultsBuffer>(buffer.Width());
  std::swap(*writing_, buffer);
  // No thread to be had: the block is written here, as the run waits.
  if (!HandOver(separator)) WriteBlock(*writing_, separator);
  return true;
}

bool WorkFileWriter::Finish(bool complete) {
  // The last block handed over is written before the thread ends.
  Stop();
  text_.clear();
  AppendWorkFileEnd(text_);
  const bool open = out_.IsOpen();
  bool ok = failure_.empty();
  // The end line says the run is complete: what failed ends where its records end.
  if (ok && complete) ok = Write(out_, path_, text_);
  // What the results windows read is what is at the names: files removed or replaced under
  // the run are no results of it.
  ok = ok && StillWritten();
  std::string reason;
  if (open && !out_.Close(&reason)) ok = Failed(path_, reason);
  if (integrals_out_.IsOpen() && !integrals_out_.Close(&reason))
    ok = Failed(integrals_path_, reason);
  if (ok) NoteWorkFileWritten(path_);
  return ok;
}

}  // namespace quarn
