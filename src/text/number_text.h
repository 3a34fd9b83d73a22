#pragma once

#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// Number texts as the program's files and grids show them. A Single keeps at most 7
// significant digits and a Double 15, rounded (half to even of the exact binary value),
// trailing zeros dropped; the exponent form ("1E-05", "1.234568E+07") is used when the
// decimal exponent is below -4 or at least the digit count. This is deliberately not the
// shortest round-trip text: 1/3 as a Single is "0.3333333".

// Plain form: "0.5", "-0.25", "1E-05".
std::string FormatSingle(float value);
std::string FormatDouble(double value);

// Sign-position form of grid cells: a blank or "-" first, no 0 before the point
// (" .5", "-.25", " 0", " 1E-05").
std::string SignSingle(float value);
std::string SignDouble(double value);

// Number item of a text file: the sign-position form followed by one blank (" .5 ").
std::string FileSingle(float value);
// The same written at `out`, which has room for kFileSingleRoom characters (what lies past
// the text within that room may be written over); gives its end.
inline constexpr std::size_t kFileSingleRoom = 48;
char* WriteFileSingle(char* out, float value);
std::string FileDouble(double value);

// The file form of the Singles of a table, column by column, row after row (the records of a
// work file). Most columns of a long run hold at or near their values of the row before: a
// number that reads as its column's last text is given that text again, one that differs from
// it in the last digit only is given that text with the digit replaced, and the digits of the
// rest are worked out at the column's scale of the row before, not looked for anew.
class FileSingleColumns {
 public:
  // A row: WriteFileSingle of each value after `separator`, the values in column order, at
  // `out` (room for kFileSingleRoom + 1 characters a value); gives its end. A row of another
  // count of columns than the one before starts the columns anew.
  char* WriteRow(char* out, std::span<const float> values, char separator);

 private:
  // The text of a column, and the values known to give it: the bits from `low` to
  // `low + span`. The text of a Single rounds its magnitude to 7 digits, which never goes down
  // as the magnitude grows, so every value between two of one sign that give one text gives
  // that text too.
  struct Column {
    std::uint32_t low = 0;
    std::uint32_t span = 0;
    std::uint8_t length = 0;              // 0: nothing kept yet
    std::uint8_t changes = 0;             // rows in a row whose number read otherwise
    std::uint8_t unkept = 0;              // rows still to be written without keeping
    std::int8_t decade = 0;               // decimal exponent of the scale
    std::uint32_t key = 0;                // of the text (KeyOf)
    std::array<std::uint64_t, 2> text{};  // and zeros after it
    double scale = 0;                     // 10^(6 - decade), 0: none yet
  };
  // A number of the row that read otherwise than its column's text, and where it was written.
  struct Written {
    const char* text;
    std::size_t length;
    std::uint32_t bits;
    std::size_t column;
    std::uint32_t key;
  };
  void SetColumns(std::size_t count) {
    if (columns_.size() != count) columns_.assign(count, Column{});
  }
  char* Write(char* out, std::size_t column, float value);
  // Keeps the texts of the row's numbers that read otherwise, once the row is written.
  void EndRow();
  static void Keep(const Written& written, Column& kept);
  // The values known to give the kept text, widened to take one more of the same sign.
  static void Widen(Column& kept, std::uint32_t bits);
  static bool ColumnDigits(float magnitude, Column& kept, std::uint32_t& n, int& e);
  static char* WriteUnkept(char* out, float value, Column& kept);
  char* WriteKept(char* out, float value, std::uint32_t bits, std::size_t column);
  std::vector<Column> columns_;
  std::vector<Written> written_;
};

// Display through a format pattern: "#" optional digit, "0" required digit, "," among the
// integer digits turns on thousands grouping, "." the decimal point (always shown when the
// pattern has it), "E-"/"E+" an exponent (sign only when negative / always), "%" multiplies
// by 100 and shows "%", anything else is literal text (" hr", " mg/m\xB3").
// The value is first written as its decimal text, 15 significant digits for a Double and 7
// for a Single, and that text is rounded half away from zero to the pattern's places, as the
// program has always shown it: 0.25 under "#.#" is ".3", 2.675 under "0.00" is "2.68" (its
// binary value lies just below), and 0.1f * 8760 (876.00006 as a Single's 7 digits) is
// "876.0001" under "#.####". A value that rounds to zero shows no minus sign and reads "0"
// (with the zeros the pattern requires after the point: "0.0" under "#0.0#"), never "." or
// ".E0".
// An empty pattern gives the plain form of the value (FormatDouble, FormatSingle).
std::string FormatPattern(double value, std::string_view pattern);
std::string FormatPattern(float value, std::string_view pattern);

// A (non-empty) pattern read once, for code that shows many values through the same one:
// Format gives the texts of FormatPattern.
class NumberPattern {
 public:
  explicit NumberPattern(std::string_view pattern);
  std::string Format(double value) const;
  std::string Format(float value) const;

  struct Digits;

 private:
  std::string Lay(Digits digits, bool negative) const;

  std::string prefix_;     // literal text before the number
  std::string suffix_;     // and after it
  int int_places_ = 0;     // '#' and '0' before the point
  int int_required_ = 0;   // digits from the first '0' before the point on
  bool grouping_ = false;  // a ',' among the integer placeholders
  bool point_ = false;     // the pattern shows a decimal point
  int frac_places_ = 0;    // '#' and '0' after the point
  int frac_required_ = 0;  // digits up to the last '0' after the point
  bool exponent_ = false;
  bool exp_always_sign_ = false;
  int exp_required_ = 0;
  bool percent_ = false;
};

// Integers (Integer and Long fields, counts) go through the Double form, so that a call with
// an int16_t or int32_t is not ambiguous between the two.
template <std::integral T>
std::string FormatPattern(T value, std::string_view pattern) {
  return FormatPattern(static_cast<double>(value), pattern);
}

}  // namespace quarn
