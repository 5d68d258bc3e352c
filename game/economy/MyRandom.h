#pragma once
// Named random streams: every draw site of the game ("wheel1", "gacha1", "num_cells",
// ...) has its own generator, so the draws of one never shift those of another, and
// one global seed (the program's --seed N) makes every stream replay exactly.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/time/WallClock.h"

namespace qm {

// One generator (xoshiro256**), fully defined here so that every platform and
// standard library draws the same numbers; its whole state can be saved and restored.
class RandomStream {
 public:
  using State = std::array<uint64_t, 4>;

  // The state is filled from `seed` by splitmix64 (never all zero).
  explicit RandomStream(uint64_t seed = 0);
  static RandomStream FromState(const State& state);

  uint64_t NextU64();
  // min <= result < max, uniform, without modulo bias; min when max <= min.
  int32_t Range(int32_t min, int32_t max);
  // min <= result <= max (both ends reachable), uniform; min when max < min or an end is not finite.
  float Range(float min, float max);
  double Range(double min, double max);
  // Uniform in [0, 1).
  double NextDouble();
  // True with the given probability (0 or less: never, 1 or more: always).
  bool Chance(double probability);

  const State& GetState() const { return state_; }

 private:
  State state_{};
};

// A registry of named streams. A stream is created on the first draw under its name:
// from (seed, name) when a seed is set, else from the low 32 bits of the local clock's
// tick count mixed with the name (so streams created in the same instant still differ).
class RandomStreams {
 public:
  // `clock` may be null (the machine's clock is used); it must outlive this object.
  explicit RandomStreams(const eng::IWallClock* clock = nullptr) : clock_(clock) {}

  // Seeds every stream from (seed, name); drops the streams drawn so far so that each
  // starts again from its seeded beginning.
  void SetSeed(uint64_t seed);
  // Back to clock seeding; drops every stream.
  void ClearSeed();
  std::optional<uint64_t> Seed() const { return seed_; }
  void SetClock(const eng::IWallClock* clock) { clock_ = clock; }

  // The stream of that name, created on first use.
  RandomStream& Stream(std::string_view name);
  bool Has(std::string_view name) const { return streams_.find(name) != streams_.end(); }
  // Replaces (or creates) a stream from a saved state.
  void Restore(std::string_view name, const RandomStream::State& state);
  // Drops every stream; the seed (if any) stays.
  void Clear() { streams_.clear(); }

  // The seed a new stream of `name` gets under a global seed (splitmix of the seed and
  // the FNV-1a hash of the name).
  static uint64_t StreamSeed(uint64_t seed, std::string_view name);

 private:
  std::map<std::string, RandomStream, std::less<>> streams_;
  std::optional<uint64_t> seed_;
  const eng::IWallClock* clock_ = nullptr;
};

// The game's shared streams (main thread only).
class MyRandom {
 public:
  // An integer with min <= result < max from the stream `name` (min when max <= min).
  static int32_t GetRandom(std::string_view name, int32_t min, int32_t max);
  // A float with min <= result <= max from the stream `name`.
  static float GetRandom(std::string_view name, float min, float max);
  static double GetRandom(std::string_view name, double min, double max);
  // True with `probability` (0..1), from the stream `name`.
  static bool Chance(std::string_view name, double probability);

  // The program's --seed N: every stream from now on replays from (N, name).
  static void SetSeed(uint64_t seed) { randoms().SetSeed(seed); }
  // The clock that seeds streams when no seed is set (null: the machine's clock).
  static void SetClock(const eng::IWallClock* clock) { randoms().SetClock(clock); }
  // Forgets every stream and the seed (a fresh start, and between tests).
  static void Reset();

  // The registry behind the functions above, from stream name to generator state.
  static RandomStreams& randoms();
};

}  // namespace qm
