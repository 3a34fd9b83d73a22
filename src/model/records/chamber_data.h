#pragma once

#include <array>
#include <cstdint>

namespace quarn {

// What a source's test in a ventilated chamber measured, as the chamber data file and the
// program state keep it; the fit of its emission model reads it.
inline constexpr int kMaxChamberPoints = 1000;

// The record of the chamber data file, with the file layout's field names.
// NOLINTBEGIN(readability-identifier-naming)
struct ChamberDataRecord {
  float Volume = 0;         // V, m³
  float AirChangeRate = 0;  // N, 1/h
  float SourceArea = 0;     // A, m²
  float PeakConc = 0;       // observed or estimated peak concentration, mg/m³
  float PeakTime = 0;       // time of that peak, h
  int16_t NumPoints = 0;    // points 1..NumPoints are used
  std::array<float, kMaxChamberPoints + 1> Times{};  // h; index 0 is not used
  std::array<float, kMaxChamberPoints + 1> Concs{};  // mg/m³; index 0 is not used

  bool operator==(const ChamberDataRecord&) const = default;
};
// NOLINTEND(readability-identifier-naming)

}  // namespace quarn
