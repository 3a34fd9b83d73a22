#pragma once

#include <cstdint>

#include "model/records/records.h"

namespace quarn {

// The emission models of a source, in the order of the source window's model list. The
// record and its files keep the number; the code asks by name.
enum class EmissionModel : int16_t {
  MassTransfer = 0,
  R0k = 1,
  Paint1 = 2,
  Paint2 = 3,
  RT = 4,
  Shower = 5,
  Polyfit = 6,
  VBX = 7,
  PetroleumSpill = 8,
  SingleSpill = 9,
  ExactSpill = 10,
};

// How many models there are: they are numbered from 0 up to the last, ExactSpill. The
// model list, the title tables and the name look-ups are this long.
inline constexpr int kNumEmissionModels = static_cast<int>(EmissionModel::ExactSpill) + 1;

// A number outside 0 to kNumEmissionModels - 1 (a damaged file) is none of the models: it
// matches no case and no predicate below.
constexpr EmissionModel ModelOf(int number) {
  return static_cast<EmissionModel>(number);
}
constexpr EmissionModel ModelOf(const SourceRecord& source) {
  return static_cast<EmissionModel>(source.Model);
}
constexpr int16_t ModelNumber(EmissionModel model) {
  return static_cast<int16_t>(model);
}

// R0k, Paint1, R/T and Polyfit hold no state: their rate is a function of the source's age
// (of the run time for Polyfit).
constexpr bool IsClosedFormModel(EmissionModel m) {
  return m == EmissionModel::R0k || m == EmissionModel::Paint1 || m == EmissionModel::RT ||
         m == EmissionModel::Polyfit;
}

// The closed-form rates a run follows by a cubic over each step: R0k runs as decaying modes
// and Polyfit is a cubic already.
constexpr bool IsCubicFitModel(EmissionModel m) {
  return m == EmissionModel::Paint1 || m == EmissionModel::RT;
}

// The spills release what was spilled, no more.
constexpr bool IsSpillModel(EmissionModel m) {
  return m == EmissionModel::PetroleumSpill || m == EmissionModel::SingleSpill ||
         m == EmissionModel::ExactSpill;
}

// Paint2, VBX and the spills deplete a reservoir of their own at a rate that is not linear
// in the air: a run works it out from the state at a step's start and holds it over the
// step.
constexpr bool IsHeldModel(EmissionModel m) {
  return m == EmissionModel::Paint2 || m == EmissionModel::VBX || IsSpillModel(m);
}

// The product (VBX) and the spills: a total mass, and the content of each component in it
// as the third parameter column.
constexpr bool HasComponentContent(EmissionModel m) {
  return m == EmissionModel::VBX || IsSpillModel(m);
}

// The models whose first parameter is the pollutant's saturation concentration C0.
constexpr bool StartsFromPollutantC0(EmissionModel m) {
  return m == EmissionModel::MassTransfer || HasComponentContent(m);
}

// The models whose second parameter is a gas-side mass-transfer coefficient: "Mass
// transfer" and "Paint2" (k1), "VBX" and "Petroleum spill" (k), the spills (k m/h). The
// "k" of "R0k" and "k1" of "Paint1" are decay constants, and the others keep something
// else there.
constexpr bool TakesMassTransferCoefficient(EmissionModel m) {
  return m == EmissionModel::MassTransfer || m == EmissionModel::Paint2 || HasComponentContent(m);
}

// The parameters of pollutant p by name: Params row r is parameter column r + 1 of the
// source window, under the title the model gives it there.

// C0 of "Mass transfer", "Paint2", "VBX" and the spills.
inline auto& SaturationC0(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[0][p];
}

// "Mass transfer": layer 1 (k1, M01) and layer 2 (k2, M02).
inline auto& MassTransferK1(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[1][p];
}
inline auto& MassTransferM01(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[2][p];
}
inline auto& MassTransferK2(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[4][p];
}
inline auto& MassTransferM02(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[5][p];
}

// "R0k": its three decays R e^(-k t), term 0 (R0, k), 1 (R2, k2) and 2 (R3, k3).
inline auto& R0kRate(RecordRef<SourceRecord> auto& s, int term, int p) {
  return s.Params[2 * term][p];
}
inline auto& R0kDecay(RecordRef<SourceRecord> auto& s, int term, int p) {
  return s.Params[2 * term + 1][p];
}
inline auto& R0kR0(RecordRef<SourceRecord> auto& s, int p) {
  return R0kRate(s, 0, p);
}
inline auto& R0kK(RecordRef<SourceRecord> auto& s, int p) {
  return R0kDecay(s, 0, p);
}

// "Paint1": R0 / (1 + k1 R0 t).
inline auto& Paint1R0(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[0][p];
}
inline auto& Paint1K1(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[1][p];
}

// "Paint2": the applied layer's evaporation (k1, MVB0, the layer mass that C0 refers to) and
// the diffusion out of the substrate (E, and a scale the window shows no title for).
inline auto& Paint2K1(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[1][p];
}
inline auto& Paint2MVB0(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[2][p];
}
inline auto& Paint2E(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[4][p];
}
inline auto& Paint2DiffusionScale(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[5][p];
}

// "R/T": Alpha / x^P1 with the age x in days; P1 has no title in the window.
inline auto& RTAlpha(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[0][p];
}
inline auto& RTPower(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[1][p];
}

// "Polyfit": the coefficient A0 to A3 of the cubic's term of the given power in the run time.
inline auto& PolyfitCoefficient(RecordRef<SourceRecord> auto& s, int power, int p) {
  return s.Params[power][p];
}

// "Shower": the transfer coefficient KOL, Henry's law constant and the concentration in the
// water.
inline auto& ShowerKOL(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[0][p];
}
inline auto& ShowerHenry(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[1][p];
}
inline auto& ShowerWaterConc(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[2][p];
}

// "VBX": the k of its components (its mixture, pollutant 0, is a "Mass transfer" source).
inline auto& VBXK(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[1][p];
}

// "VBX" and the spills: the mass of each component in the product or the spill, mg, as
// the window works it out from the content typed in the third column.
inline auto& ComponentMass(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[2][p];
}

// The layer masses a run starts from, whatever the model: layer 1 ("Mt1" of "Mass
// transfer", "Applied" of "Paint2") and layer 2 ("Mt2" of "Mass transfer").
inline auto& RunStartLayer1Mass(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[3][p];
}
inline auto& RunStartLayer2Mass(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[6][p];
}

// Rows past the window's columns, kept by the files: the reservoir and layer-2 masses the
// source held.
inline auto& StoredReservoirMass(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[7][p];
}
inline auto& StoredLayer2Mass(RecordRef<SourceRecord> auto& s, int p) {
  return s.Params[8][p];
}

}  // namespace quarn
