#include "game/economy/DoubleExtension.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/loc/Localization.h"
#include "engine/log/Log.h"

namespace qm {
namespace {

// A non-negative decimal number as text: integer digits and fraction digits.
struct Decimal {
  std::string whole;     // no leading zeros except a lone "0"
  std::string fraction;  // possibly empty
};

// The shortest decimal digits that read back as `x` (x >= 0, finite), laid out as a
// plain decimal: 1e23 gives "100000000000000000000000", not the binary value's
// exact digits "99999999999999991611392".
Decimal ShortestDecimal(double x) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  Decimal d;
  if (res.ec != std::errc()) {
    d.whole = "0";
    return d;
  }
  std::string_view text(buf, size_t(res.ptr - buf));  // "d.ddde+XX"
  size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c >= '0' && c <= '9') digits += c;
  int exponent = 0;
  std::string_view exp = text.substr(e + 1);
  if (!exp.empty() && exp[0] == '+') exp.remove_prefix(1);
  std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
  if (digits == "0") {
    d.whole = "0";
  } else if (exponent >= 0) {
    size_t wholeDigits = size_t(exponent) + 1;
    if (digits.size() < wholeDigits) digits.append(wholeDigits - digits.size(), '0');
    d.whole = digits.substr(0, wholeDigits);
    d.fraction = digits.substr(wholeDigits);
  } else {
    d.whole = "0";
    d.fraction = std::string(size_t(-exponent - 1), '0') + digits;
  }
  return d;
}

// Adds one to a string of decimal digits ("999" -> "1000").
void IncrementDigits(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// `d` rounded to at most `decimals` fraction digits (nearest, halves up since d >= 0),
// with trailing zero decimals dropped ("0.#" style). Uses '.' as separator.
std::string RoundToText(const Decimal& d, size_t decimals) {
  std::string digits = d.whole + d.fraction.substr(0, std::min(decimals, d.fraction.size()));
  size_t kept = std::min(decimals, d.fraction.size());
  if (d.fraction.size() > decimals && d.fraction[decimals] >= '5') IncrementDigits(digits);
  std::string whole = digits.substr(0, digits.size() - kept);
  std::string frac = digits.substr(digits.size() - kept);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  return frac.empty() ? whole : whole + "." + frac;
}

// Moves the decimal point of `d` `places` digits to the left (d.whole has more than `places` digits).
Decimal ShiftLeft(const Decimal& d, size_t places) {
  Decimal s;
  s.whole = d.whole.substr(0, d.whole.size() - places);
  s.fraction = d.whole.substr(d.whole.size() - places) + d.fraction;
  return s;
}

std::string WithSeparator(std::string text, char separator) {
  if (separator != '.')
    for (char& c : text)
      if (c == '.') c = separator;
  return text;
}

void ReportOddValue(std::atomic<bool>& reported, std::string_view what) {
  if (!reported.exchange(true))
    eng::Log::Error(std::string("DOUBLE EXTENSION: ToShortenedString of ") + std::string(what) +
                    "; shown as a placeholder (reported once)");
}

// Mantissa with at most one decimal and the power of ten: "1.2e66".
std::string ExponentText(const Decimal& d) {
  size_t exponent = d.whole.size() - 1;
  std::string mantissa = RoundToText(ShiftLeft(d, exponent), 1);
  if (mantissa == "10") {  // 9.96e66 rounds up to the next power
    mantissa = "1";
    ++exponent;
  }
  return mantissa + "e" + std::to_string(exponent);
}

}  // namespace

std::string DoubleExtension::ToShortenedString(double value, char decimalSeparator) {
  static std::atomic<bool> nanReported{false};
  static std::atomic<bool> infReported{false};
  if (std::isnan(value)) {
    ReportOddValue(nanReported, "not-a-number");
    return "0";
  }
  if (std::isinf(value)) {
    ReportOddValue(infReported, value > 0 ? "+infinity" : "-infinity");
    return value > 0 ? "\u221E" : "-\u221E";
  }

  if (value == 0) return "0";  // also -0.0
  const size_t firstExponentDigits = FIRST_EXPONENT_POWER + 1;
  if (value < 0) {
    Decimal d = ShortestDecimal(-value);
    std::string text = d.whole.size() >= firstExponentDigits ? ExponentText(d) : RoundToText(d, 1);
    if (text == "0") return "0";  // -0.04 shows as 0, not "-0"
    return "-" + WithSeparator(text, decimalSeparator);
  }
  if (value < 10) return WithSeparator(RoundToText(ShortestDecimal(value), 1), decimalSeparator);
  if (value < 10000) return ShortestDecimal(value).whole;

  Decimal d = ShortestDecimal(value);
  if (d.whole.size() >= firstExponentDigits) return WithSeparator(ExponentText(d), decimalSeparator);
  // b = floor(log10(value)) / 3, read off the digit count of the shortest decimal text, so
  // powers of ten never fall into the suffix below through a rounded logarithm.
  size_t b = (d.whole.size() - 1) / 3;
  Decimal s = ShiftLeft(d, 3 * b);
  std::string text = RoundToText(s, s.whole.size() < 3 ? 1 : 0);
  return WithSeparator(text, decimalSeparator) + std::string(suffixes[b]);
}

std::string DoubleExtension::ToShortenedString(double value, const eng::Localization& localization) {
  return ToShortenedString(value, localization.DecimalSeparator());
}

std::string DoubleExtension::ToDecimalString(double value) {
  if (std::isnan(value)) return "0";
  if (std::isinf(value)) return value > 0 ? "\u221e" : "-\u221e";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

}  // namespace qm
