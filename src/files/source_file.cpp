/*
 * Writes and reads the two source-record layouts as text items, one item a line, through the
 * item-file Output and Input. Each reader runs its layout through ReadInto, which loads the bytes,
 * fills a scratch copy of the record and moves it into the caller's record only when no Damaged
 * was thrown; a Damaged throw reports the line reached and leaves the record as it was. Every
 * reader and writer first checks the pollutant count and returns false, with no message, when it
 * lies outside 0..kMaxPollutants. The HVAC-source pair append ".SOR" to the caller's name before
 * touching the file.
 */
#include "files/source_file.h"

#include <algorithm>

#include "files/item_file.h"
#include "model/records/emission_model.h"
#include "model/records/records.h"

namespace quarn {

namespace {

using item_file::Damaged;
using item_file::Input;
using item_file::Output;

// The highest model number a file may hold: a stored model past it makes Bounded throw Damaged, so
// the read is refused.
constexpr int kLastModel = ModelNumber(EmissionModel::ExactSpill);
constexpr int kLastUnits = 2;  // mg/h, µg/h, number/h

bool PollutantCountFits(int num_pollutants) {
  return num_pollutants >= 0 && num_pollutants <= kMaxPollutants;
}

void WriteCycles(Output& out, const SourceRecord& source) {
  // The stored count is the record's; a count past the table writes only the table.
  const int cycles = CycleCount(source);
  // Cycle tables are indexed from 1, so cycle c's times sit at TimeOn[c] and TimeOff[c].
  for (int c = 1; c <= cycles; ++c) {
    out.Real(source.TimeOn[c], "TimeOn");
    out.Real(source.TimeOff[c], "TimeOff");
  }
}

// Loops on NumCycles, so the caller must have read and bounded it (0..kMaxCycles) before this
// runs.
void ReadCycles(Input& in, SourceRecord& source) {
  for (int c = 1; c <= source.NumCycles; ++c) {
    in.Real(source.TimeOn[c]);
    in.Real(source.TimeOff[c]);
  }
}

// Reads the file into a copy of `source` with `fill`, and hands it over only when the whole
// layout was read.
template <class Fill>
bool ReadInto(const std::string& file_name, SourceRecord& source, Prompt& prompt, Fill fill) {
  const std::optional<std::string> bytes = item_file::Load(file_name, prompt);
  // When the file cannot be loaded the read ends here and the record is untouched.
  if (!bytes) return false;
  Input in(*bytes);
  // The scratch starts as the caller's record, so any field a layout does not hold keeps its value
  // (the room layout, for instance, never stores SourceUnitsCode).
  SourceRecord scratch = source;
  try {
    fill(in, scratch);
  } catch (const Damaged&) {
    // The message names the line where reading stopped.
    item_file::TellDamaged(prompt, file_name, in.LineNumber());
    return false;
  }
  source = std::move(scratch);
  return true;
}

}  // namespace

// Only the last part of the path is searched: for "C:\data.v2\SRC" the search starts after the
// last backslash, finds no ".", and the name becomes "C:\data.v2\SRC.SOR"; "run.txt" stays as it
// is.
void AddExtensionIfNone(std::string& file_name, const std::string& extension) {
  const std::size_t slash = file_name.find_last_of("/\\");
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  if (file_name.find('.', start) == std::string::npos) file_name += extension;
}

bool WriteRoomSourceFile(int num_pollutants, const SourceRecord& source,
                         const std::string& file_name, Prompt& prompt) {
  if (!PollutantCountFits(num_pollutants)) return false;
  Output out;
  out.Text(source.Name);
  out.Integer(source.Model);
  out.Integer(source.EmissionUnits);
  out.Real(source.Size, "Size");
  out.Text(source.CycleRepeats.str());
  // Writing CycleCount rather than NumCycles keeps the stored count equal to the number of time
  // pairs WriteCycles writes.
  out.Integer(CycleCount(source));
  out.Real(source.GasVelocity, "GasVelocity");
  WriteCycles(out, source);
  out.Real(source.TotalMass, "TotalMass");
  out.Real(source.SourceValue, "SourceValue");
  // Parameter by parameter, pollutants inner: the opposite nesting of the HVAC-source layout.
  for (int k = 0; k < kNumParams; ++k) {
    for (int p = 0; p < num_pollutants; ++p) out.Real(source.Params[k][p], "Params");
  }
  for (int p = 0; p < num_pollutants; ++p) out.Real(source.RawParam3[p], "RawParam3");
  return item_file::Save(file_name, out, prompt);
}

bool ReadRoomSourceFile(int num_pollutants, SourceRecord& source, const std::string& file_name,
                        Prompt& prompt) {
  if (!PollutantCountFits(num_pollutants)) return false;
  return ReadInto(file_name, source, prompt, [num_pollutants](Input& in, SourceRecord& s) {
    s.Name = in.Text();
    s.Model = in.Bounded(0, kLastModel);
    s.EmissionUnits = in.Bounded(0, kLastUnits);
    in.Real(s.Size);
    in.Flag(s.CycleRepeats);
    // NumCycles must be set here, before ReadCycles, which loops on it.
    s.NumCycles = in.Bounded(0, kMaxCycles);
    in.Real(s.GasVelocity);
    ReadCycles(in, s);
    in.Real(s.TotalMass);
    in.Real(s.SourceValue);
    for (int k = 0; k < kNumParams; ++k) {
      for (int p = 0; p < num_pollutants; ++p) in.Real(s.Params[k][p]);
    }
    for (int p = 0; p < num_pollutants; ++p) in.Real(s.RawParam3[p]);
    // The layout runs parameter by parameter: an item left over means every value above was
    // read for the wrong pollutant count.
    in.ExpectEnd();
  });
}

bool WriteSourceFile(std::string& file_name, int num_pollutants, const SourceRecord& source,
                     Prompt& prompt) {
  if (!PollutantCountFits(num_pollutants)) return false;
  // The caller's variable itself gets the extension, so it then names the file actually written.
  AddExtensionIfNone(file_name, ".SOR");
  Output out;
  out.Text(source.Name);
  out.Real(source.Size, "Size");
  out.Real(source.GasVelocity, "GasVelocity");
  out.Integer(source.SourceUnitsCode);
  out.Real(source.SourceFactor, "SourceFactor");
  out.Integer(CycleCount(source));
  WriteCycles(out, source);
  out.Text(source.CycleRepeats.str());
  out.Integer(source.Model);
  // One block per pollutant; SourceValue and ScaledMass are scalars written again in every block.
  for (int p = 0; p < num_pollutants; ++p) {
    for (int k = 0; k < kNumParams; ++k) out.Real(source.Params[k][p], "Params");
    out.Real(source.ParamPerMole[p], "ParamPerMole");
    out.Real(source.ModelWork1[p], "ModelWork1");
    out.Real(source.ModelWork2[p], "ModelWork2");
    out.Real(source.SourceWork1[p], "SourceWork1");
    out.Real(source.SourceValue, "SourceValue");
    out.Real(source.ScaledMass, "ScaledMass");
  }
  return item_file::Save(file_name, out, prompt);
}

bool ReadSourceFile(std::string& file_name, int num_pollutants, SourceRecord& source,
                    Prompt& prompt) {
  if (!PollutantCountFits(num_pollutants)) return false;
  AddExtensionIfNone(file_name, ".SOR");
  // This layout ends after the last pollutant block without a check for further items.
  return ReadInto(file_name, source, prompt, [num_pollutants](Input& in, SourceRecord& s) {
    s.Name = in.Text();
    in.Real(s.Size);
    in.Real(s.GasVelocity);
    // The units code is read as any integer, with no bound.
    s.SourceUnitsCode = in.Integer();
    in.Real(s.SourceFactor);
    s.NumCycles = in.Bounded(0, kMaxCycles);
    ReadCycles(in, s);
    in.Flag(s.CycleRepeats);
    s.Model = in.Bounded(0, kLastModel);
    for (int p = 0; p < num_pollutants; ++p) {
      for (int k = 0; k < kNumParams; ++k) in.Real(s.Params[k][p]);
      in.Real(s.ParamPerMole[p]);
      in.Real(s.ModelWork1[p]);
      in.Real(s.ModelWork2[p]);
      in.Real(s.SourceWork1[p]);
      // Each block overwrites the two scalars, so the values of the last block are the ones kept.
      in.Real(s.SourceValue);
      in.Real(s.ScaledMass);
    }
  });
}

}  // namespace quarn
