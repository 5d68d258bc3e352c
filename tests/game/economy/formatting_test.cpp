// The short number text of balances and prices, and the field-to-grid row mapping.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/loc/Localization.h"
#include "engine/log/Log.h"
#include "game/economy/DoubleExtension.h"
#include "game/economy/Vector3IntExtension.h"

namespace qm {
namespace {

// from_chars reads the text the same way under every C locale and gives the nearest double, so
// "1e23" yields the same value as the literal 1e23, with no drift from repeated multiplying by
// ten. The error code is dropped: text that is no number, or is out of range, leaves 0.
double Parse(const std::string& text) {
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

struct ShortCase {
  double value;
  const char* expected;
};

TEST(ToShortenedString, FollowsTheThreeRules) {
  // Halves are judged by the decimal value, not the stored one: 2.05 is held as about
  // 2.0499999999999998, which printf's %.1f would show as 2.0, yet 2.1 is expected. The suffix is
  // picked before rounding, so 999999.6 becomes 999.9996k and then "1000k", not "1m". Past the
  // last suffix the carry does move on: 9.96e66 gives "1e67".
  const std::vector<ShortCase> cases = {
      // below 10: at most one decimal, nearest, halves away from zero
      {0, "0"},
      {3.14, "3.1"},
      {3.0, "3"},
      {9.94, "9.9"},
      {9.96, "10"},
      {0.05, "0.1"},
      {2.05, "2.1"},
      {2.25, "2.3"},
      {0.04, "0"},
      {1e-300, "0"},
      // below 10 000: the whole part only, never rounded up
      {10, "10"},
      {10.9, "10"},
      {999.99, "999"},
      {9999, "9999"},
      {9999.9, "9999"},
      // suffixes
      {10000, "10k"},
      {12345, "12.3k"},
      {12350, "12.4k"},
      {99949, "99.9k"},
      {99950, "100k"},  // s rounds up to 100: no decimal shown
      {100000, "100k"},
      {123456, "123k"},
      {999499, "999k"},
      {999999.6, "1000k"},
      {1000000, "1m"},
      {1500000, "1.5m"},
      {1450000, "1.5m"},
      {1440000, "1.4m"},
      {123456789, "123m"},
      {1000000000, "1b"},
      {2.5e12, "2.5t"},
      {1e23, "100sx"},  // not exactly representable: still read as 10^23
      {4.2e45, "4.2qua"},
      {1e63, "1v"},
      {999.4e63, "999v"},
      {999.96e63, "1000v"},
      // past the last suffix: mantissa and power of ten
      {1e66, "1e66"},
      {1.2e66, "1.2e66"},
      {1.25e66, "1.3e66"},
      {9.96e66, "1e67"},
      {3.4e100, "3.4e100"},
      {std::numeric_limits<double>::max(), "1.8e308"},
      // negatives always take the first rule
      {-12345.67, "-12345.7"},
      {-5, "-5"},
      {-9.96, "-10"},
      {-0.04, "0"},
      {-0.0, "0"},
      {-1e70, "-1e70"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DoubleExtension::ToShortenedString(c.value), c.expected) << "value " << c.value;
}

TEST(ToShortenedString, EverySuffixAtItsPowerAndJustBelowIt) {
  // Index b stands for 10^(3b), so index 5 is 10^15 and index 21 is 10^63. An entry added or
  // dropped in the middle would shift every later suffix.
  ASSERT_EQ(DoubleExtension::suffixes.size(), 22u);
  EXPECT_EQ(DoubleExtension::suffixes[5], "qa");
  EXPECT_EQ(DoubleExtension::suffixes[17], "sxd");
  EXPECT_EQ(DoubleExtension::suffixes[21], "v");
  // Starts at 2 because 1000 is still below 10 000 and shows as "1000", not "1k". For b = 2 the
  // four checks expect "1m", "2.5m", "999k" and "12.3m".
  for (size_t b = 2; b < DoubleExtension::suffixes.size(); ++b) {
    const std::string suffix(DoubleExtension::suffixes[b]);
    const std::string below(DoubleExtension::suffixes[b - 1]);
    const int power = int(3 * b);
    EXPECT_EQ(DoubleExtension::ToShortenedString(Parse("1e" + std::to_string(power))), "1" + suffix);
    EXPECT_EQ(DoubleExtension::ToShortenedString(Parse("2.5e" + std::to_string(power))), "2.5" + suffix);
    EXPECT_EQ(DoubleExtension::ToShortenedString(Parse("999e" + std::to_string(power - 3))), "999" + below);
    EXPECT_EQ(DoubleExtension::ToShortenedString(Parse("12.3e" + std::to_string(power))), "12.3" + suffix);
  }
}

TEST(ToShortenedString, UsesThePlayersDecimalSeparatorOnly) {
  EXPECT_EQ(DoubleExtension::ToShortenedString(12345, ','), "12,3k");
  EXPECT_EQ(DoubleExtension::ToShortenedString(3.14, ','), "3,1");
  EXPECT_EQ(DoubleExtension::ToShortenedString(-12345.67, ','), "-12345,7");
  EXPECT_EQ(DoubleExtension::ToShortenedString(1.2e66, ','), "1,2e66");
  // A mantissa of 100 or more has no decimal, so no separator may appear either.
  EXPECT_EQ(DoubleExtension::ToShortenedString(100000, ','), "100k");

  eng::Localization loc;
  EXPECT_EQ(DoubleExtension::ToShortenedString(1500000, loc), "1.5m");
  // The same object is used again, so the separator has to be read at each call and not remembered
  // from the first.
  loc.SetDecimalSeparator(',');
  EXPECT_EQ(DoubleExtension::ToShortenedString(1500000, loc), "1,5m");

  // A comma locale of the C library must not leak into the text.
  const char* before = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the string that the returned pointer
  // refers to.
  std::string saved = before ? before : "C";
  // Locale names differ between systems. setlocale returns null and changes nothing for one that
  // is not installed; the first that works is enough.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, name)) {
      EXPECT_EQ(DoubleExtension::ToShortenedString(1500000), "1.5m") << name;
      EXPECT_EQ(DoubleExtension::ToShortenedString(3.14), "3.1") << name;
      break;
    }
  }
  // The locale belongs to the whole process, so later tests would inherit the comma without this.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ToShortenedString, NotANumberAndInfinitiesShowPlaceholders) {
  eng::LogCapture log;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(DoubleExtension::ToShortenedString(nan), "0");
  EXPECT_EQ(DoubleExtension::ToShortenedString(inf), "\u221E");
  EXPECT_EQ(DoubleExtension::ToShortenedString(-inf), "-\u221E");
  // The repeated call gives a per-call report the chance to show up in the count below.
  EXPECT_EQ(DoubleExtension::ToShortenedString(nan), "0");
  // Reported at most once per run (an earlier test may have reported already): never per call.
  EXPECT_LE(log.Count("not-a-number"), 1);
}

TEST(Vector3IntExtension, InverseYNegatesOnlyY) {
  using eng::Vector3Int;
  EXPECT_EQ(Vector3IntExtension::InverseY(Vector3Int(3, 2, 0)), Vector3Int(3, -2, 0));
  EXPECT_EQ(Vector3IntExtension::InverseY(Vector3Int(-1, -4, 7)), Vector3Int(-1, 4, 7));
  EXPECT_EQ(Vector3IntExtension::InverseY(Vector3Int(5, 0, 0)), Vector3Int(5, 0, 0));
  // The smallest int32 has no positive counterpart, so a plain signed negation would overflow.
  // Only the double inversion is pinned: it must return the starting vector.
  const Vector3Int extreme(1, std::numeric_limits<int32_t>::min(), 0);
  EXPECT_EQ(Vector3IntExtension::InverseY(Vector3IntExtension::InverseY(extreme)), extreme);
  // Compiles only while InverseY, the constructor and the comparison all work in constant
  // expressions.
  static_assert(Vector3IntExtension::InverseY(Vector3Int(0, 9, 0)) == Vector3Int(0, -9, 0));
}

}  // namespace
}  // namespace qm
