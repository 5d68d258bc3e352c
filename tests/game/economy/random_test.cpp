// Named random streams: independence, seeding and the ranges they draw.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/time/WallClock.h"
#include "game/economy/MyRandom.h"

namespace qm {
namespace {

// Looks the stream up by name for each draw, so a second call with the same `r` and name carries
// on where the first stopped. `max` itself is not drawn.
std::vector<int32_t> Draw(RandomStreams& r, const std::string& name, int n, int32_t min = 0, int32_t max = 1000000) {
  std::vector<int32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(r.Stream(name).Range(min, max));
  return out;
}

TEST(RandomStreams, KnownSequencesOnEveryPlatform) {
  // Worked out apart from this code: xoshiro256** seeded by splitmix64 from the seed
  // mixed with the FNV-1a hash of the name, unbiased modulo mapping.
  RandomStreams r;
  r.SetSeed(42);
  EXPECT_EQ(Draw(r, "chest", 8, 0, 100), (std::vector<int32_t>{10, 49, 90, 29, 90, 65, 43, 34}));
  // Seeding a stream directly leaves the name out, so a mismatch here points at the generator or
  // its seeding and not at the name hash or the range mapping.
  RandomStream raw(0);
  EXPECT_EQ(raw.NextU64(), 0x99ec5f36cb75f2b4ULL);
  EXPECT_EQ(raw.NextU64(), 0xbf6e1f784956452aULL);
  EXPECT_EQ(raw.NextU64(), 0x1a5f849d4933e6e0ULL);
}

TEST(RandomStreams, AlternateDrawsEqualEachStreamDrawnAlone) {
  for (bool seeded : {true, false}) {
    // In the unseeded pass both objects take their seeds from this clock. It moves only by
    // Advance, so streams created at different points of the test still see the same instant.
    eng::ManualWallClock clock(1798761600LL * 1000000 + 777, 3600);
    RandomStreams together(&clock), alone(&clock);
    if (seeded) {
      together.SetSeed(7);
      alone.SetSeed(7);
    }
    std::vector<int32_t> a, b;
    for (int i = 0; i < 50; ++i) {
      a.push_back(together.Stream("wheel1").Range(0, 1000000));
      b.push_back(together.Stream("wheel2").Range(0, 1000000));
    }
    // `together` switched streams after every draw, while `alone` takes all 50 of wheel1 before it
    // touches wheel2. Equal lists mean that drawing from one stream does not move the other.
    EXPECT_EQ(a, Draw(alone, "wheel1", 50)) << (seeded ? "seeded" : "clock");
    EXPECT_EQ(b, Draw(alone, "wheel2", 50)) << (seeded ? "seeded" : "clock");
    // Streams created in the same instant are still not copies of each other.
    EXPECT_NE(a, b) << (seeded ? "seeded" : "clock");
  }
}

TEST(RandomStreams, SeedDecidesEverySequence) {
  RandomStreams r1, r2, r3;
  r1.SetSeed(123);
  r2.SetSeed(123);
  r3.SetSeed(124);
  const auto first = Draw(r1, "gacha1", 20);
  EXPECT_EQ(first, Draw(r2, "gacha1", 20));
  EXPECT_NE(first, Draw(r3, "gacha1", 20));
  EXPECT_NE(first, Draw(r1, "gacha2", 20));
  // Setting the seed again starts every stream from its beginning.
  r1.SetSeed(123);
  EXPECT_EQ(first, Draw(r1, "gacha1", 20));
}

TEST(RandomStreams, ClockSeedingFollowsTheLocalClock) {
  eng::ManualWallClock clock(1798761600LL * 1000000, 0);
  RandomStreams a(&clock), b(&clock);
  const auto first = Draw(a, "num_cells", 10);
  EXPECT_EQ(first, Draw(b, "num_cells", 10));  // same instant, same stream
  // Advance counts seconds, so one millisecond is already enough to give a new stream another
  // sequence.
  clock.Advance(0.001);
  RandomStreams c(&clock);
  EXPECT_NE(first, Draw(c, "num_cells", 10));
  // The zone offset is part of the local reading.
  eng::ManualWallClock shifted(1798761600LL * 1000000, 3600);
  RandomStreams d(&shifted);
  EXPECT_NE(first, Draw(d, "num_cells", 10));
}

TEST(RandomStreams, SavedStateResumesTheStream) {
  RandomStreams r;
  r.SetSeed(9);
  // Three draws are thrown away so that the saved state lies inside the sequence and not at its
  // start.
  Draw(r, "collection", 3);
  const RandomStream::State saved = r.Stream("collection").GetState();
  const auto next = Draw(r, "collection", 10);
  // `other` gets no seed: the restored state alone has to carry the sequence on.
  RandomStreams other;
  other.Restore("collection", saved);
  EXPECT_EQ(next, Draw(other, "collection", 10));
}

TEST(RandomStream, IntegerRangeExcludesMaxAndCoversEveryValue) {
  // One counter for each value from -3 to 6, with v + 3 as the index. A count spreads by about 42
  // around 2000, so the limits of 300 either way leave wide room.
  RandomStream r(5);
  std::vector<int> counts(10, 0);
  for (int i = 0; i < 20000; ++i) {
    int32_t v = r.Range(-3, 7);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 7);
    ++counts[size_t(v + 3)];
  }
  for (int c : counts) {
    EXPECT_GT(c, 1700);  // 2000 expected each
    EXPECT_LT(c, 2300);
  }
  EXPECT_EQ(r.Range(4, 4), 4);
  EXPECT_EQ(r.Range(4, 2), 4);
  // The width of this range is 4294967295, which does not fit an int32_t, so hi - lo worked out in
  // that type would overflow.
  const int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  for (int i = 0; i < 100; ++i) {
    int32_t v = r.Range(lo, hi);
    EXPECT_LT(v, hi);
  }
  EXPECT_EQ(r.Range(hi - 1, hi), hi - 1);
}

TEST(RandomStream, FloatRangeStaysWithinBothEnds) {
  RandomStream r(11);
  double sum = 0;
  // Both start outside the drawn range, so the first draw replaces them.
  float lowest = 2, highest = -1;
  for (int i = 0; i < 20000; ++i) {
    float v = r.Range(0.0f, 1.0f);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    sum += v;
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  EXPECT_NEAR(sum / 20000, 0.5, 0.01);
  EXPECT_LT(lowest, 0.001f);
  EXPECT_GT(highest, 0.999f);
  for (int i = 0; i < 1000; ++i) {
    float v = r.Range(-250.0f, -50.0f);
    ASSERT_GE(v, -250.0f);
    ASSERT_LE(v, -50.0f);
    // The width would be 2e308, above the largest double of about 1.8e308, so a plain max - min
    // would give infinity.
    double d = r.Range(-1e308, 1e308);  // a range wider than a double can hold
    ASSERT_TRUE(std::isfinite(d));
  }
  EXPECT_EQ(r.Range(3.0f, 3.0f), 3.0f);
  EXPECT_EQ(r.Range(3.0f, std::numeric_limits<float>::quiet_NaN()), 3.0f);
}

TEST(RandomStream, ChanceMatchesItsProbability) {
  RandomStream r(3);
  int hits = 0;
  for (int i = 0; i < 20000; ++i) hits += r.Chance(0.3) ? 1 : 0;
  // The spread of this share is about 0.003 over 20000 draws, well inside the tolerance.
  EXPECT_NEAR(hits / 20000.0, 0.3, 0.02);
  for (int i = 0; i < 100; ++i) {
    EXPECT_FALSE(r.Chance(0));
    EXPECT_FALSE(r.Chance(-1));
    EXPECT_FALSE(r.Chance(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(r.Chance(1));
  }
}

class MyRandomTest : public ::testing::Test {
 protected:
  // MyRandom keeps its streams and seed in static state, so they are cleared on both sides of each
  // test to keep one test's seed out of the next.
  void SetUp() override { MyRandom::Reset(); }
  void TearDown() override { MyRandom::Reset(); }
};

TEST_F(MyRandomTest, SharedStreamsFollowTheGlobalSeed) {
  MyRandom::SetSeed(2024);
  std::vector<int32_t> got;
  for (int i = 0; i < 10; ++i) got.push_back(MyRandom::GetRandom("wheel2", 0, 100));
  RandomStreams reference;
  reference.SetSeed(2024);
  EXPECT_EQ(got, Draw(reference, "wheel2", 10, 0, 100));

  float f = MyRandom::GetRandom("wheel1", 0.0f, 1.0f);
  EXPECT_GE(f, 0.0f);
  EXPECT_LE(f, 1.0f);
  EXPECT_TRUE(MyRandom::randoms().Has("wheel1"));
  EXPECT_EQ(MyRandom::randoms().Seed(), std::optional<uint64_t>(2024));
}

TEST_F(MyRandomTest, BadRangesAreLoggedAndGiveTheLowerEnd) {
  eng::LogCapture log;
  EXPECT_EQ(MyRandom::GetRandom("x", 5, 3), 5);
  EXPECT_TRUE(log.Contains("MY RANDOM: stream x: empty range"));
  log.Clear();
  EXPECT_EQ(MyRandom::GetRandom("x", 2, 2), 2);  // nothing to draw from, but not a fault
  EXPECT_TRUE(log.Text().empty());
  EXPECT_EQ(MyRandom::GetRandom("x", 2.0f, 1.0f), 2.0f);
  EXPECT_TRUE(log.Contains("bad range"));
}

}  // namespace
}  // namespace qm
