#pragma once
// The short text of large numbers shown everywhere in the game (balances, prices,
// income): 12345 -> "12.3k", 1500000 -> "1.5m", with the player's decimal separator.
#include <array>
#include <string>
#include <string_view>

namespace eng {
class Localization;
}

namespace qm {

struct DoubleExtension {
  // Suffix of each power of one thousand: index b stands for 10^(3b).
  static constexpr std::array<std::string_view, 22> suffixes = {
      "",   "k",   "m",   "b",   "t",   "qa",  "qi",  "sx", "sp", "o",  "n",
      "d",  "ud",  "du",  "tr",  "qua", "qui", "sxd", "spd", "od", "nd", "v"};

  // Values of 10^66 and more (past the last suffix) are written as a mantissa with
  // at most one decimal and a power of ten: "1.2e66", "1e67"; so are negative values
  // of that size, which would otherwise run to 67 digits and more.
  static constexpr int FIRST_EXPONENT_POWER = 66;

  // The short text of `value`:
  //  - below 10 (and every negative value): at most one decimal, 3.14 -> "3.1", 3.0 -> "3";
  //  - below 10 000: the whole part, 9999.9 -> "9999";
  //  - else s = value / 1000^b with 1 <= s < 1000 and the suffix of b appended: s keeps at most
  //    one decimal when below 100, none otherwise (999999.6 -> "1000k").
  // The last decimal shown is the nearest one, halves away from zero, judged on the
  // shortest decimal text of the value (so 2.05 -> "2.1"). Not-a-number shows "0" and the
  // infinities "∞" / "-∞" (with one log line per run), never a crash.
  // `decimalSeparator` is the player's; the C library's locale plays no part.
  static std::string ToShortenedString(double value, char decimalSeparator = '.');
  static std::string ToShortenedString(double value, const eng::Localization& localization);
  // The shortest decimal text that reads back as `value`, with a point: 2 -> "2",
  // 2.5 -> "2.5", 1e21 -> "1e+21". Not-a-number shows "0", the infinities "∞" / "-∞".
  static std::string ToDecimalString(double value);
};

}  // namespace qm
