/*
 * Draws repeatable random numbers from generators kept by name. A call on MyRandom goes to one
 * shared registry, which finds or seeds the stream of that name; the stream then maps its raw
 * 64-bit output onto the range asked for. Setting or clearing the seed empties the registry, so a
 * reference to a stream must not be kept across it.
 */
#include "game/economy/MyRandom.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "game/economy/DateTimeStamp.h"

namespace qm {
namespace {

// Moves x on by a fixed step and returns a mixed copy, so repeated calls on one variable give
// successive state words.
uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// k must be 1 to 63: at 0 the right shift would be by 64, which is undefined. The calls pass 7 and
// 45.
constexpr uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

uint64_t Fnv1a64(std::string_view text) {
  uint64_t h = 0xCBF29CE484222325ULL;
  // unsigned char keeps the hash the same on platforms where plain char is signed.
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001B3ULL;
  }
  return h;
}

template <class T>
T Lerp(T min, T max, double u) {
  // min * (1 - u) + max * u never overflows, unlike min + u * (max - min) on a huge range.
  double v = double(min) * (1.0 - u) + double(max) * u;
  // Rounding, above all to float, can land just past an end. clamp needs min <= max, which both
  // callers check first.
  return std::clamp(static_cast<T>(v), min, max);
}

}  // namespace

RandomStream::RandomStream(uint64_t seed) {
  uint64_t x = seed;
  for (auto& word : state_) word = SplitMix64(x);
  if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;  // all-zero never moves
}

RandomStream RandomStream::FromState(const State& state) {
  RandomStream r;
  r.state_ = state;
  if ((state[0] | state[1] | state[2] | state[3]) == 0) r.state_[0] = 1;
  return r;
}

uint64_t RandomStream::NextU64() {
  // Result and t are taken before the state changes, and each step below reads what earlier ones
  // wrote: another order gives another sequence.
  const uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  const uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

int32_t RandomStream::Range(int32_t min, int32_t max) {
  // Returns before drawing, so the stream does not move; it also keeps the modulo below from
  // dividing by zero.
  if (max <= min) return min;
  const uint64_t range = uint64_t(int64_t(max) - int64_t(min));
  // Draws below the threshold would make the low results more likely: draw again.
  const uint64_t threshold = (0 - range) % range;
  // The threshold equals 2^64 mod range. For a range of 10 it is 6: draws 0 to 5 are thrown back,
  // and the 2^64 - 6 others split evenly over ten results.
  uint64_t x = NextU64();
  while (x < threshold) x = NextU64();
  return int32_t(int64_t(min) + int64_t(x % range));
}

float RandomStream::Range(float min, float max) {
  // Equal ends still use up a draw here, unlike in the integer form.
  if (!std::isfinite(min) || !std::isfinite(max) || max < min) return min;
  // 24 random bits over [0, 1] with both ends included.
  const double u = double(NextU64() >> 40) / double((uint64_t(1) << 24) - 1);
  return Lerp(min, max, u);
}

double RandomStream::Range(double min, double max) {
  if (!std::isfinite(min) || !std::isfinite(max) || max < min) return min;
  // Dividing by 2^53 - 1 lets u reach 1; NextDouble divides by 2^53 and stays below it.
  const double u = double(NextU64() >> 11) / double((uint64_t(1) << 53) - 1);
  return Lerp(min, max, u);
}

double RandomStream::NextDouble() { return double(NextU64() >> 11) * 0x1.0p-53; }

bool RandomStream::Chance(double probability) {
  // The negated test also turns NaN into false. Certain outcomes take no draw.
  if (!(probability > 0)) return false;
  if (probability >= 1) return true;
  return NextDouble() < probability;
}

uint64_t RandomStreams::StreamSeed(uint64_t seed, std::string_view name) {
  uint64_t x = seed ^ Fnv1a64(name);
  return SplitMix64(x);
}

void RandomStreams::SetSeed(uint64_t seed) {
  seed_ = seed;
  streams_.clear();
}

void RandomStreams::ClearSeed() {
  seed_.reset();
  streams_.clear();
}

RandomStream& RandomStreams::Stream(std::string_view name) {
  auto it = streams_.find(name);
  if (it != streams_.end()) return it->second;
  uint64_t base;
  if (seed_) {
    base = *seed_;
  } else {
    static const eng::SystemWallClock systemClock;
    const eng::IWallClock& clock = clock_ ? *clock_ : systemClock;
    // The clock is read when a stream is made, so SetClock does not affect streams that already
    // exist.
    base = uint64_t(DateTimeStamp::LocalWallTicks(clock.Now())) & 0xFFFFFFFFULL;
  }
  return streams_.emplace(std::string(name), RandomStream(StreamSeed(base, name))).first->second;
}

void RandomStreams::Restore(std::string_view name, const RandomStream::State& state) {
  streams_.insert_or_assign(std::string(name), RandomStream::FromState(state));
}

RandomStreams& MyRandom::randoms() {
  static RandomStreams registry;
  return registry;
}

int32_t MyRandom::GetRandom(std::string_view name, int32_t min, int32_t max) {
  if (max < min)
    eng::Log::Error("MY RANDOM: stream " + std::string(name) + ": empty range [" + std::to_string(min) + ", " +
                    std::to_string(max) + "); gives " + std::to_string(min));
  return randoms().Stream(name).Range(min, max);
}

float MyRandom::GetRandom(std::string_view name, float min, float max) {
  // The negated comparison catches NaN ends as well.
  if (!(min <= max) || !std::isfinite(min) || !std::isfinite(max))
    eng::Log::Error("MY RANDOM: stream " + std::string(name) + ": bad range [" + std::to_string(min) + ", " +
                    std::to_string(max) + "]; gives the lower end");
  return randoms().Stream(name).Range(min, max);
}

double MyRandom::GetRandom(std::string_view name, double min, double max) {
  if (!(min <= max) || !std::isfinite(min) || !std::isfinite(max))
    eng::Log::Error("MY RANDOM: stream " + std::string(name) + ": bad range [" + std::to_string(min) + ", " +
                    std::to_string(max) + "]; gives the lower end");
  return randoms().Stream(name).Range(min, max);
}

bool MyRandom::Chance(std::string_view name, double probability) {
  return randoms().Stream(name).Chance(probability);
}

void MyRandom::Reset() {
  randoms().ClearSeed();
  // The registry lives until the program ends and does not own the clock, so its pointer is
  // dropped too.
  randoms().SetClock(nullptr);
}

}  // namespace qm
