#include "text/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace quarn {

// Digits of a number form, in a fixed buffer: the forms are written for every value of a
// concentration file, so they avoid building strings piece by piece.
struct NumberPattern::Digits {
  std::array<char, 24> digit{};  // significant digits, trailing zeros dropped
  int count = 0;
  int exponent = 0;  // decimal exponent of the first digit
};

namespace {

using FormDigits = NumberPattern::Digits;

// Exact rounding of the binary value by to_chars, for any case the fast path leaves.
template <typename T>
FormDigits ExactDigits(T magnitude, int significant) {
  std::array<char, 64> buffer{};
  // to_chars rounds the exact binary value half to even, which is what the program's files
  // were written with; "%g" in printf would depend on the C library and on the locale.
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                       std::chars_format::scientific, significant - 1);
  FormDigits d;
  if (ec != std::errc()) return d;
  const char* p = buffer.data();
  d.digit[static_cast<std::size_t>(d.count++)] = *p++;
  if (*p == '.')
    for (++p; *p != 'e'; ++p) d.digit[static_cast<std::size_t>(d.count++)] = *p;
  ++p;  // 'e'
  const bool negative = *p++ == '-';
  int exponent = 0;
  for (; p < end; ++p) exponent = exponent * 10 + (*p - '0');
  d.exponent = negative ? -exponent : exponent;
  while (d.count > 1 && d.digit[static_cast<std::size_t>(d.count - 1)] == '0') --d.count;
  return d;
}

// 10^k for k from -40 to 60, each the double nearest to it (the compiler rounds the
// literals correctly): enough for the scaling of any Single to 7 integer digits.
constexpr int kLeastPower = -40;
constexpr std::array<double, 101> kPowersOfTen = {
    1e-40, 1e-39, 1e-38, 1e-37, 1e-36, 1e-35, 1e-34, 1e-33, 1e-32, 1e-31, 1e-30, 1e-29, 1e-28,
    1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15,
    1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,  1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,
    1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,
    1e12,  1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22,  1e23,  1e24,
    1e25,  1e26,  1e27,  1e28,  1e29,  1e30,  1e31,  1e32,  1e33,  1e34,  1e35,  1e36,  1e37,
    1e38,  1e39,  1e40,  1e41,  1e42,  1e43,  1e44,  1e45,  1e46,  1e47,  1e48,  1e49,  1e50,
    1e51,  1e52,  1e53,  1e54,  1e55,  1e56,  1e57,  1e58,  1e59,  1e60};

// x times 10^k in one product for a Single's range of k, so that the result carries at most
// two roundings of a double (the power's and the product's).
double ScaleByPowerOfTen(double x, int k) {
  return x * kPowersOfTen[static_cast<std::size_t>(k - kLeastPower)];
}

// "0000" to "9999", character k of each in its byte k: a number's digits are looked up four
// at a time. (Looked up in pairs, they took three loads and three products a number and cost
// more than the rest of its text; this table's 40 KB stay in the second-level cache while a
// year's records are written.)
constexpr std::array<std::uint32_t, 10000> kFourDigits = [] {
  std::array<std::uint32_t, 10000> digits{};
  for (std::uint32_t i = 0; i < 10000; ++i)
    digits[i] = ('0' + i / 1000) | ('0' + i / 100 % 10) << 8 | ('0' + i / 10 % 10) << 16 |
                ('0' + i % 10) << 24;
  return digits;
}();

// The 7 digits of a Single (finite, above 0) as one number n (10^6 <= n < 10^7) and the
// decimal exponent of its first digit. A Single is exact in a double, and scaling it by a
// power of ten in double precision errs by less than 1E-08 at the scale of 1E+07, so the
// rounding to 7 digits is certain unless the scaled value lies within 1E-06 of a half; for
// those few values (exact halves among them) it gives false, and the exact path decides.
// Inline: a work file's year formats millions of numbers, and a call returns n and the
// exponent through memory.
[[gnu::always_inline]] inline bool SevenDigits(float magnitude, std::uint32_t& n,
                                               int& decimal_exponent) {
  const double x = magnitude;
  // The binary exponent b of the Single (2^b <= x < 2^(b+1); subnormals give a b that is too
  // high, and the exact path); b * 78913 / 2^18 is floor(b log10 2) for the Single's range, so
  // floor(log10 x) is `exponent` or one above it, which one power of ten settles: no Single
  // lies between a power of ten and the double nearest to it unless it is that power. Both
  // scalings are made while that is settled, which would otherwise wait for it.
  const int b = static_cast<int>((std::bit_cast<std::uint32_t>(magnitude) >> 23) & 0xFF) - 127;
  const int exponent = (b * 78913) >> 18;
  const double scaled_below = ScaleByPowerOfTen(x, 6 - exponent);
  const double scaled_above = ScaleByPowerOfTen(x, 5 - exponent);
  const bool above = x >= kPowersOfTen[static_cast<std::size_t>(exponent + 1 - kLeastPower)];
  const double scaled = above ? scaled_above : scaled_below;
  if (!(scaled >= 999999 && scaled < 1e7)) return false;
  const auto whole = static_cast<std::uint32_t>(scaled);
  const double fraction = scaled - whole;
  if (std::fabs(fraction - 0.5) < 1e-6) return false;
  n = whole + (fraction > 0.5 ? 1u : 0u);
  if (n < 1000000u) return false;
  decimal_exponent = exponent + (above ? 1 : 0);
  if (n == 10000000u) {  // 9999999.5 and up rounds to the next power of ten
    n = 1000000u;
    ++decimal_exponent;
  }
  return true;
}

// The seven digits of SevenDigits' number, digit k in byte k of `word` (counted from its low
// end), and how many of them count: up to the last that is not '0' (the first never is).
struct DigitWord {
  std::uint64_t word = 0;
  int count = 0;
};

[[gnu::always_inline]] inline DigitWord DigitsOf(std::uint32_t n) {
  const std::uint32_t high = n / 10000;                               // the first three digits
  const std::uint32_t low = n - high * 10000;                         // the last four
  const std::uint64_t word = std::uint64_t{kFourDigits[high]} >> 8 |  // less its leading '0'
                             std::uint64_t{kFourDigits[low]} << 24;
  return {word, (63 - std::countl_zero(word ^ 0x0030303030303030ULL)) / 8 + 1};
}

// SevenDigits' number as its digits, trailing zeros dropped. The digits are written into d in
// place: returned, the struct would be copied through registers wider than the byte stores
// that wrote it, which stalls the processor on every number of a work file.
void SingleDigits(float magnitude, FormDigits& d) {
  std::uint32_t n = 0;
  int exponent = 0;
  if (!SevenDigits(magnitude, n, exponent)) {
    d = ExactDigits(magnitude, 7);
    return;
  }
  const DigitWord digits = DigitsOf(n);
  for (std::size_t k = 0; k < 7; ++k) d.digit[k] = static_cast<char>(digits.word >> (8 * k));
  d.count = digits.count;
  d.exponent = exponent;
}

// Writes the text of the digits at `out` (room for 32 characters) and returns its end:
// exponent form below 1E-04 and from 1E+significant, else the digits around the point.
char* WriteDigits(const FormDigits& d, int significant, bool lead_zero, char* out) {
  const char* digits = d.digit.data();
  const int count = d.count;
  const int e = d.exponent;
  auto copy = [&out](const char* from, int n) {
    for (int i = 0; i < n; ++i) *out++ = from[i];
  };
  if (e < -4 || e >= significant) {
    *out++ = digits[0];
    if (count > 1) {
      *out++ = '.';
      copy(digits + 1, count - 1);
    }
    *out++ = 'E';
    *out++ = e < 0 ? '-' : '+';
    const int a = std::abs(e);
    if (a >= 100) *out++ = static_cast<char>('0' + a / 100);
    *out++ = static_cast<char>('0' + a / 10 % 10);
    *out++ = static_cast<char>('0' + a % 10);
    return out;
  }
  if (e < 0) {
    if (lead_zero) *out++ = '0';
    *out++ = '.';
    for (int i = 0; i < -e - 1; ++i) *out++ = '0';
    copy(digits, count);
    return out;
  }
  if (count <= e + 1) {
    copy(digits, count);
    for (int i = count; i < e + 1; ++i) *out++ = '0';
    return out;
  }
  copy(digits, e + 1);
  *out++ = '.';
  copy(digits + e + 1, count - e - 1);
  return out;
}

// A number form: `first` before the number ("-" for a negative value, else `positive`, which
// may be nothing), the magnitude with or without its 0 before the point, then `last`.
template <typename T>
char* WriteNumberForm(char* out, T value, int significant, const char* positive, bool lead_zero,
                      const char* last) {
  const bool negative = value < 0;  // -0 prints as 0
  for (const char* p = negative ? "-" : positive; *p; ++p) *out++ = *p;
  const T magnitude = std::fabs(value);
  auto put = [&out](const char* text) {
    for (; *text; ++text) *out++ = *text;
  };
  if (std::isnan(magnitude)) {
    put("NaN");
  } else if (std::isinf(magnitude)) {
    put("Inf");
  } else if (magnitude == 0) {
    put("0");
  } else {
    FormDigits d;
    if constexpr (std::is_same_v<T, float>)
      SingleDigits(magnitude, d);
    else
      d = ExactDigits(magnitude, significant);
    out = WriteDigits(d, significant, lead_zero, out);
  }
  put(last);
  return out;
}

template <typename T>
std::string NumberForm(T value, int significant, const char* positive, bool lead_zero,
                       const char* last) {
  std::array<char, 48> buffer{};
  return std::string(buffer.data(),
                     WriteNumberForm(buffer.data(), value, significant, positive, lead_zero, last));
}

}  // namespace

std::string FormatSingle(float value) {
  return NumberForm(value, 7, "", true, "");
}
std::string FormatDouble(double value) {
  return NumberForm(value, 15, "", true, "");
}
std::string SignSingle(float value) {
  return NumberForm(value, 7, " ", false, "");
}
std::string SignDouble(double value) {
  return NumberForm(value, 15, " ", false, "");
}
namespace {

// The file form of a Single between 1E-04 and 1E+07, where its text is the 7 digits around the
// point: SevenDigits' number n and exponent e (-4 <= e <= 6) written at `out` (room for
// kFileSingleRoom), and its end. Most numbers of a work file are such. The text is laid down
// by a few whole-word stores at places worked out without a branch for each form, each store
// writing over what the one before left past its own part: the forms' branches, which the
// columns of a record take in no order a processor learns, cost more than the digits.
[[gnu::always_inline]] inline char* LayShort(char* out, bool negative, std::uint32_t n, int e) {
  // (Character i of the digits' word is its byte i.)
  const DigitWord laid = DigitsOf(n);
  const std::uint64_t digits = laid.word;
  const int count = laid.count;
  const bool whole_digits = e >= 0;  // some digit stands before the point
  const auto put = [](char* at, std::uint64_t word) { std::memcpy(at, &word, sizeof word); };
  out[0] = negative ? '-' : ' ';
  // Below 1: the point and as many zeros as can follow it, the digits then written over those
  // past the place they begin. From 1 on: the digits, then from the point on the same digits
  // moved a place on (the digits' own zeros fill the places up to the point).
  constexpr std::uint64_t kPointAndZeros = 0x303030303030302EULL;  // ".0000000"
  put(out + 1, whole_digits ? digits : kPointAndZeros);
  out[whole_digits ? e + 2 : 1] = '.';
  put(out + (whole_digits ? e + 3 : 1 - e), whole_digits ? digits >> (8 * (e + 1)) : digits);
  // (A point after the last digit is written over by the blank.)
  char* const end = out + (whole_digits ? (count > e + 1 ? count + 2 : e + 2) : 1 - e + count);
  *end = ' ';
  return end + 1;
}

// The file form of a Single that has no short text (the exponent form, 0, NaN, Inf).
char* WriteGeneralFileSingle(char* out, float value) {
  return WriteNumberForm(out, value, 7, " ", false, " ");
}

// The short text's digits of a magnitude (SevenDigits), or false for a magnitude without one.
[[gnu::always_inline]] inline bool ShortDigits(float magnitude, std::uint32_t& n, int& e) {
  return std::endian::native == std::endian::little && magnitude >= 1e-4F && magnitude < 1e7F &&
         SevenDigits(magnitude, n, e) && e >= -4 && e <= 6;
}

}  // namespace

char* WriteFileSingle(char* out, float value) {
  std::uint32_t n = 0;
  int e = 0;
  if (ShortDigits(std::fabs(value), n, e)) return LayShort(out, value < 0, n, e);
  return WriteGeneralFileSingle(out, value);
}
std::string FileSingle(float value) {
  std::array<char, kFileSingleRoom> buffer;
  return std::string(buffer.data(), WriteFileSingle(buffer.data(), value));
}
std::string FileDouble(double value) {
  return NumberForm(value, 15, " ", false, " ");
}

namespace {

// A column whose text changed this many rows in a row (a room whose air never settles) goes
// the next kUnkept rows without keeping its text, which would only be replaced.
constexpr std::uint8_t kChangesToPause = 4;
constexpr std::uint8_t kUnkept = 31;

// What tells two short texts apart (n and e of SevenDigits, the sign): texts of one key are
// one text, and texts whose keys differ in the last digit only (key / 10 alike) differ in
// their last digit only when neither is 0 (the last digit, just before the blank, is then the
// seventh). No short text has the key 0, which stands for none.
std::uint32_t KeyOf(bool negative, std::uint32_t n, int e) {
  return static_cast<std::uint32_t>((negative ? 16 : 0) + e + 5) * 10000000U + n;
}

}  // namespace

// The short text's digits of a magnitude, through the scale of the column's last short text
// when it lies in that decade: scaled by that power as SevenDigits would scale it, it gives
// its digits at once. Otherwise through SevenDigits, whose decade the column then takes.
[[gnu::always_inline]] inline bool FileSingleColumns::ColumnDigits(float magnitude, Column& kept,
                                                                   std::uint32_t& n, int& e) {
  const double scaled = static_cast<double>(magnitude) * kept.scale;
  if (scaled >= 1e6 && scaled < 1e7) {
    const auto whole = static_cast<std::uint32_t>(scaled);
    const double fraction = scaled - whole;
    n = whole + (fraction > 0.5 ? 1U : 0U);
    if (std::fabs(fraction - 0.5) >= 1e-6 && n < 10000000U) {
      e = kept.decade;
      return true;
    }
  }
  if (!ShortDigits(magnitude, n, e)) return false;
  kept.scale = kPowersOfTen[static_cast<std::size_t>(6 - e - kLeastPower)];
  kept.decade = static_cast<std::int8_t>(e);
  return true;
}

[[gnu::always_inline]] inline char* FileSingleColumns::WriteUnkept(char* out, float value,
                                                                   Column& kept) {
  std::uint32_t n = 0;
  int e = 0;
  if (ColumnDigits(std::fabs(value), kept, n, e)) return LayShort(out, value < 0, n, e);
  return WriteGeneralFileSingle(out, value);
}

// Inline too: a year whose rooms never settle gives a third of its numbers this way, and the
// call cost about a twentieth of each.
[[gnu::always_inline]] inline char* FileSingleColumns::WriteKept(char* out, float value,
                                                                 std::uint32_t bits,
                                                                 std::size_t column) {
  Column& kept = columns_[column];
  std::uint32_t n = 0;
  int e = 0;
  std::uint32_t key = 0;
  if (ColumnDigits(std::fabs(value), kept, n, e)) {
    key = KeyOf(value < 0, n, e);
    if (key == kept.key) {
      // The kept text, which more values are now known to give.
      Widen(kept, bits);
      std::memcpy(out, kept.text.data(), sizeof kept.text);
      return out + kept.length;
    }
    if (key / 10 == kept.key / 10 && key % 10 != 0 && kept.key % 10 != 0) {
      // The kept text with its last digit replaced; a column that changes so is kept on. (In
      // registers: a text read back whole after a byte of it was stored waits for the store.)
      const unsigned place = 8 * (kept.length - 2U) % 64;  // of the digit, in its word
      const std::uint64_t digit = static_cast<std::uint64_t>('0' + key % 10) << place;
      const std::uint64_t mask = ~(std::uint64_t{0xFF} << place);
      std::uint64_t first = kept.text[0];
      std::uint64_t second = kept.text[1];
      if (kept.length - 2U < 8)
        first = (first & mask) | digit;
      else
        second = (second & mask) | digit;
      kept.text = {first, second};
      std::memcpy(out, &first, sizeof first);
      std::memcpy(out + sizeof first, &second, sizeof second);
      kept.key = key;
      kept.low = bits;
      kept.span = 0;
      kept.changes = 0;
      return out + kept.length;
    }
  }
  char* const end = key != 0 ? LayShort(out, value < 0, n, e) : WriteGeneralFileSingle(out, value);
  // Its text is read back for keeping once the row is written: read at once, it would wait
  // for the stores that wrote it, which took longer than writing it.
  written_.push_back({out, static_cast<std::size_t>(end - out), bits, column, key});
  return end;
}

// Inline in the row's loop, with its ways to a text: a work file's year has millions of
// numbers, most of them copies, and a call for each cost more than the copy.
[[gnu::always_inline]] inline char* FileSingleColumns::Write(char* out, std::size_t column,
                                                             float value) {
  Column& kept = columns_[column];
  if (kept.unkept != 0) {
    --kept.unkept;
    return WriteUnkept(out, value, kept);
  }
  const auto bits = std::bit_cast<std::uint32_t>(value);
  if (kept.length != 0 && bits - kept.low <= kept.span) {
    std::memcpy(out, kept.text.data(), sizeof kept.text);
    kept.changes = 0;
    return out + kept.length;
  }
  return WriteKept(out, value, bits, column);
}

char* FileSingleColumns::WriteRow(char* out, std::span<const float> values, char separator) {
  SetColumns(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    *out++ = separator;
    out = Write(out, i, values[i]);
  }
  EndRow();
  return out;
}

void FileSingleColumns::Widen(Column& kept, std::uint32_t bits) {
  const std::uint32_t high = std::max(kept.low + kept.span, bits);
  kept.low = std::min(kept.low, bits);
  kept.span = high - kept.low;
  kept.changes = 0;
}

void FileSingleColumns::EndRow() {
  for (const Written& written : written_) Keep(written, columns_[written.column]);
  written_.clear();
}

void FileSingleColumns::Keep(const Written& written, Column& kept) {
  static_assert(kFileSingleRoom >= sizeof kept.text);
  const std::size_t length = written.length;
  const std::uint32_t bits = written.bits;
  // The text and zeros after it (past it lies the rest of the row), so that both texts are
  // compared and kept whole, 16 bytes at a time.
  decltype(kept.text) text;
  std::memcpy(text.data(), written.text, sizeof text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t bytes = length - std::min(length, 8 * i);  // of the text in word i
    if (bytes >= 8) continue;
    constexpr std::uint64_t kAll = ~std::uint64_t{0};
    if constexpr (std::endian::native == std::endian::little)
      text[i] &= ~(kAll << (8 * bytes));
    else
      text[i] &= ~(kAll >> (8 * bytes));
  }
  constexpr std::uint32_t kSign = 0x80000000U;
  if (kept.length == length && kept.text[0] == text[0] && kept.text[1] == text[1] &&
      (bits & kSign) == (kept.low & kSign)) {
    // -0 and +0 read alike but lie at both ends of the bits, with every other value between.
    Widen(kept, bits);
  } else if (length <= sizeof kept.text) {
    kept.text = text;
    kept.length = static_cast<std::uint8_t>(length);
    kept.key = written.key;
    kept.low = bits;
    kept.span = 0;
    if (++kept.changes >= kChangesToPause) {
      kept.changes = 0;
      kept.unkept = kUnkept;
    }
  } else {
    kept.length = 0;
    kept.key = 0;
  }
}

namespace {

bool IsPlaceholder(char c) {
  return c == '#' || c == '0';
}

// Rounds the digits half away from zero to their first `keep` digits: the digit after the
// last one kept decides alone, because the decimal text is all that is rounded (2.675 is
// "2.675" at 15 digits, so it shows 2.68 although its binary value lies just below). No
// digits left (a count of 0) means zero.
void RoundHalfAway(FormDigits& d, int keep) {
  if (keep < 0) {
    d.count = 0;
    d.exponent = 0;
    return;
  }
  if (keep >= d.count) return;
  const bool up = d.digit[static_cast<std::size_t>(keep)] >= '5';
  d.count = keep;
  if (up) {
    int i = d.count;
    while (i > 0 && d.digit[static_cast<std::size_t>(i - 1)] == '9') --i;
    if (i == 0) {  // all nines, or nothing kept: the next power of ten
      d.digit[0] = '1';
      d.count = 1;
      ++d.exponent;
      return;
    }
    ++d.digit[static_cast<std::size_t>(i - 1)];
    d.count = i;  // the nines after it became zeros, which are dropped
  }
  while (d.count > 0 && d.digit[static_cast<std::size_t>(d.count - 1)] == '0') --d.count;
}

}  // namespace

NumberPattern::NumberPattern(std::string_view p) {
  std::size_t i = 0;
  while (i < p.size() && !IsPlaceholder(p[i]) && p[i] != '.') ++i;
  prefix_ = std::string(p.substr(0, i));
  bool seen_zero = false;
  for (; i < p.size() && (IsPlaceholder(p[i]) || p[i] == ','); ++i) {
    if (p[i] == ',') {
      grouping_ = true;
      continue;
    }
    ++int_places_;
    seen_zero = seen_zero || p[i] == '0';
    if (seen_zero) ++int_required_;
  }
  if (i < p.size() && p[i] == '.') {
    point_ = true;
    for (++i; i < p.size() && IsPlaceholder(p[i]); ++i) {
      ++frac_places_;
      if (p[i] == '0') frac_required_ = frac_places_;
    }
  }
  if (i + 1 < p.size() && (p[i] == 'E' || p[i] == 'e') && (p[i + 1] == '-' || p[i + 1] == '+')) {
    exponent_ = true;
    exp_always_sign_ = p[i + 1] == '+';
    bool exp_zero = false;
    for (i += 2; i < p.size() && IsPlaceholder(p[i]); ++i) {
      exp_zero = exp_zero || p[i] == '0';
      if (exp_zero) ++exp_required_;
    }
  }
  suffix_ = std::string(p.substr(i));
  percent_ = prefix_.find('%') != std::string::npos || suffix_.find('%') != std::string::npos;
}

std::string NumberPattern::Format(double value) const {
  if (!std::isfinite(value)) return FormatDouble(value);
  const double magnitude = std::fabs(value);
  return Lay(magnitude == 0 ? FormDigits{} : ExactDigits(magnitude, 15), value < 0);
}

std::string NumberPattern::Format(float value) const {
  if (!std::isfinite(value)) return FormatSingle(value);
  const float magnitude = std::fabs(value);
  FormDigits d;
  if (magnitude != 0) SingleDigits(magnitude, d);
  return Lay(d, value < 0);
}

// The digits of the magnitude (a count of 0 for zero) laid out under the pattern, written
// into a buffer on the stack: the grids show every value of a run through a pattern.
std::string NumberPattern::Lay(FormDigits d, bool negative) const {
  // "%" moves the decimal point of the text, so no binary product can disturb the digits.
  if (percent_) d.exponent += 2;
  const int decimals = point_ ? frac_places_ : 0;
  // `base` is the count of digits before the point, negative for zeros after the point
  // before the first digit.
  int base = 0;
  int exponent = 0;
  if (d.count > 0) {
    if (exponent_) {
      // The mantissa keeps as many integer digits as the pattern has places; with none it
      // is below 1 (".12E4"), so that no digit of the value is lost.
      RoundHalfAway(d, std::max(int_places_ + decimals, 1));
      base = int_places_;
      exponent = d.exponent - (int_places_ - 1);
    } else {
      // Keep the digits down to 10^-decimals.
      RoundHalfAway(d, d.exponent + 1 + decimals);
      base = d.exponent + 1;
    }
  }
  const bool zero = d.count == 0;
  const int int_digits = zero ? 0 : std::max(base, 0);
  const int int_width = std::max(int_digits, int_required_);
  // Trailing zeros after the point go, down to those the pattern requires.
  const int frac_width = std::max(frac_required_, std::clamp(d.count - base, 0, decimals));
  const std::size_t bound = 1 + prefix_.size() + suffix_.size() +
                            static_cast<std::size_t>(2 * int_width + frac_width + 16);
  std::array<char, 96>
      stack;  // NOLINT(cppcoreguidelines-pro-type-member-init): written before read
  std::string heap;
  char* const begin = bound <= stack.size() ? stack.data() : (heap.resize(bound), heap.data());
  char* out = begin;
  auto put = [&out](std::string_view text) {
    for (char c : text) *out++ = c;
  };
  // A value that rounds to zero under the pattern shows no sign.
  if (negative && !zero) *out++ = '-';
  put(prefix_);
  if (zero) {
    // A zero reads as one: "0", with the zeros the pattern requires after the point, never
    // a bare point (".") or a mantissa without digits (".E0"), and without an exponent,
    // which says nothing of a zero.
    *out++ = '0';
    if (point_ && frac_required_ > 0) {
      *out++ = '.';
      for (int i = 0; i < frac_required_; ++i) *out++ = '0';
    }
  } else {
    auto digit = [&d](int index) {
      return index >= 0 && index < d.count ? d.digit[static_cast<std::size_t>(index)] : '0';
    };
    for (int k = 0; k < int_width; ++k) {
      if (grouping_ && k > 0 && (int_width - k) % 3 == 0) *out++ = ',';
      *out++ = digit(k - (int_width - int_digits));
    }
    if (point_) {
      *out++ = '.';
      for (int i = 0; i < frac_width; ++i) *out++ = digit(base + i);
    }
    if (exponent_) {
      *out++ = 'E';
      if (exponent < 0)
        *out++ = '-';
      else if (exp_always_sign_)
        *out++ = '+';
      std::array<char, 12> e{};
      const auto [end, ec] = std::to_chars(e.data(), e.data() + e.size(), std::abs(exponent));
      const int width = static_cast<int>(end - e.data());
      for (int i = width; i < std::max(exp_required_, 1); ++i) *out++ = '0';
      put(std::string_view(e.data(), static_cast<std::size_t>(width)));
    }
  }
  put(suffix_);
  return std::string(begin, out);
}

std::string FormatPattern(double value, std::string_view pattern) {
  if (pattern.empty()) return FormatDouble(value);
  return NumberPattern(pattern).Format(value);
}

std::string FormatPattern(float value, std::string_view pattern) {
  if (pattern.empty()) return FormatSingle(value);
  return NumberPattern(pattern).Format(value);
}

}  // namespace quarn
