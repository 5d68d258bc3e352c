/*
 * Converts floating-point numbers to and from text by way of snprintf and strtod, behind
 * std::to_chars and std::from_chars overloads. The overloads only choose a printf conversion
 * letter and pass on to the templates in the nested namespace. Those work in a local
 * zero-terminated buffer, because the caller's ranges carry no terminator. Outside Emscripten with
 * a libc++ older than 15, only the includes remain.
 */
#pragma once
// The browser build's C++ library has the integer std::to_chars and
// std::from_chars but not the floating-point ones, which the game uses for
// saved numbers and the shortest number texts. This header, put in front of
// every file of the browser build only, adds them with the standard's
// behaviour: the shortest text that reads back to the same value, and reads
// that accept no leading space or '+', in the "C" locale.
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000

namespace std {
namespace qm_float_charconv {

// Copies the text without its terminating zero. A text exactly as long as the range fits; a longer
// one writes nothing and reports `last` with value_too_large.
inline to_chars_result Write(char* first, char* last, const char* text) {
  size_t n = strlen(text);
  if (n > size_t(last - first)) return {last, errc::value_too_large};
  memcpy(first, text, n);
  return {first + n, errc{}};
}

template <class T>
to_chars_result Shortest(char* first, char* last, T value, char conversion) {
  char buf[512];
  // NaN must be handled before the loop, since it equals nothing, itself included, and no
  // precision would ever match.
  if (std::isnan(value)) return Write(first, last, std::signbit(value) ? "-nan" : "nan");
  if (std::isinf(value)) return Write(first, last, value < 0 ? "-inf" : "inf");
  const char fmt[] = {'%', '.', '*', conversion, 0};
  const int from = conversion == 'f' ? 0 : 1;
  // 17 significant digits are enough for any double. Fixed notation counts places after the point
  // instead, and the smallest doubles, near 5e-324, need 324 of them, hence the limit of 347.
  for (int precision = from; precision <= 17 + 330 * (conversion == 'f'); ++precision) {
    snprintf(buf, sizeof buf, fmt, precision, double(value));
    // The comparison is made in T, so 0.1f stops at "0.1" although its exact value as a double has
    // many more digits.
    T back = conversion == 'f' || sizeof(T) == sizeof(double) ? T(strtod(buf, nullptr)) : T(strtof(buf, nullptr));
    if (back == value) break;
  }
  return Write(first, last, buf);
}

// The precision means places after the point for 'f' and 'e' but significant digits for 'g':
// 3.14159 with precision 2 gives "3.14" fixed and "3.1" general.
template <class T>
to_chars_result Precise(char* first, char* last, T value, chars_format fmt, int precision) {
  char buf[512];
  char conversion = fmt == chars_format::fixed ? 'f' : fmt == chars_format::scientific ? 'e' : 'g';
  const char pattern[] = {'%', '.', '*', conversion, 0};
  snprintf(buf, sizeof buf, pattern, precision, double(value));
  return Write(first, last, buf);
}

// Assigns `value` only on success; each error return leaves it as it was.
template <class T>
from_chars_result Read(const char* first, const char* last, T& value, chars_format fmt) {
  // No leading space, no '+', no hexadecimal unless asked: as the standard reads.
  if (first == last || *first == ' ' || *first == '+' || *first == '\t' || *first == '\n')
    return {first, errc::invalid_argument};
  char buf[512];
  size_t n = size_t(last - first) < sizeof buf - 1 ? size_t(last - first) : sizeof buf - 1;
  memcpy(buf, first, n);
  buf[n] = 0;
  const char* digits = buf + (buf[0] == '-');
  // strtod would take a hexadecimal number here, so the text is cut after the zero: "-0x1F"
  // becomes "-0", and reading stops at the 'x'.
  if (fmt != chars_format::hex && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) n = size_t(digits - buf) + 1;
  buf[n] = 0;
  // Fixed format has no exponent, so "1.5e3" reads as 1.5 and stops at the 'e'.
  if (fmt == chars_format::fixed)
    for (size_t i = 0; i < n; ++i)
      if (buf[i] == 'e' || buf[i] == 'E') {
        buf[i] = 0;
        break;
      }
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it, so an older ERANGE would look like a
  // failure of this call.
  errno = 0;
  double parsed = strtod(buf, &end);
  if (end == buf) return {first, errc::invalid_argument};
  // Carries the stopping place in the copy over to the caller's own range.
  const char* stop = first + (end - buf);
  // The second test is for float: 1e39 is a finite double but becomes infinite when narrowed.
  if (errno == ERANGE || (sizeof(T) < sizeof(double) && std::isfinite(parsed) && std::isinf(T(parsed))))
    return {stop, errc::result_out_of_range};
  value = T(parsed);
  return {stop, errc{}};
}

}  // namespace qm_float_charconv

inline to_chars_result to_chars(char* first, char* last, double value) {
  return qm_float_charconv::Shortest(first, last, value, 'g');
}
inline to_chars_result to_chars(char* first, char* last, float value) {
  return qm_float_charconv::Shortest(first, last, value, 'g');
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt) {
  return qm_float_charconv::Shortest(first, last, value,
                                     fmt == chars_format::fixed ? 'f' : fmt == chars_format::scientific ? 'e' : 'g');
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt) {
  return qm_float_charconv::Shortest(first, last, value,
                                     fmt == chars_format::fixed ? 'f' : fmt == chars_format::scientific ? 'e' : 'g');
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision) {
  return qm_float_charconv::Precise(first, last, value, fmt, precision);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt, int precision) {
  return qm_float_charconv::Precise(first, last, value, fmt, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
  return qm_float_charconv::Read(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
  return qm_float_charconv::Read(first, last, value, fmt);
}

}  // namespace std

#endif
