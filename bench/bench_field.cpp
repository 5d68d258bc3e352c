// One profit tick of a full 12 x 12 field (143 idle elements and the gold tile)
// on the scheduler, against a plain loop doing the same powers and additions.
// Global operator new is counted here so the run also shows that a tick, once
// the field's sweep is set up, allocates nothing.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "bench/bench_util.h"
#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/time/Scheduler.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/SkinController.h"
#include "game/economy/BoostManager.h"
#include "game/field/Element.h"
#include "game/field/FieldData.h"

namespace {
// Relaxed order is enough, since only the total matters and no other data is published through the
// counter.
std::atomic<long> g_allocations{0};
}  // namespace

// Replaces the program-wide allocator, so allocations by the engine, the game and the benchmark
// library count alike. A request for 0 bytes becomes 1, because malloc(0) may return null and that
// would be taken for a lack of memory.
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Each delete form must end in free, since the memory came from malloc; the sized forms have no
// use for the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kSide = 12;
// Stays -1 when the field benchmark did not run, for example when a filter left it out.
double g_allocationsPerTick = -1;

qm::ElementData Line(qm::ElementType type) {
  qm::ElementData line;
  line.type = type;
  // 32 entries cover every index used here, as IndexAt gives 0 to 23.
  for (int i = 0; i < 32; ++i) line.elements.push_back({"k" + std::to_string(i), "emoji:" + std::to_string(i), ""});
  return line;
}

// The index of the element on cell (x, y): a spread of the whole line.
int IndexAt(int x, int y) { return (x * 7 + y * 5) % 24; }
// A checkerboard: of the 143 elements 72 are Life and 71 Inanimate, the gold tile taking an even
// cell.
qm::ElementType TypeAt(int x, int y) { return (x + y) % 2 ? qm::ElementType::Life : qm::ElementType::Inanimate; }

// Member order matters: the field is declared last of the objects it points to, so it is destroyed
// before the scheduler, config and events.
struct World {
  eng::MemoryPreferenceStore prefs;
  qm::EventManager events;
  qm::GameConfig config;
  eng::Engine engine;
  eng::FrameClock clock;
  eng::Scheduler scheduler{clock};
  std::unique_ptr<qm::FieldData> field;
  double balance[2] = {0, 0};

  World() {
    engine.prefs = &prefs;
    engine.scenes.Register("bench", [](eng::Scene&) {});
    engine.scenes.LoadSceneNow("bench");
    eng::Scene& scene = *engine.scenes.Current();
    auto& skinObject = scene.CreateObject("SkinController");
    // The object stays inactive until its component has its data, so activation finds it ready.
    // The catalogue below follows the same order.
    skinObject.SetActive(false);
    auto& skins = skinObject.AddComponent<qm::SkinController>();
    qm::SkinContainer look;
    look.data = {Line(qm::ElementType::Inanimate), Line(qm::ElementType::Life)};
    skins.UseSkins(look, look);
    skinObject.SetActive(true);
    auto& catalogueObject = scene.CreateObject("ElementDataManager");
    catalogueObject.SetActive(false);
    auto& catalogue = catalogueObject.AddComponent<qm::ElementDataManager>();
    catalogue.Bind(&events, &skins);
    catalogueObject.SetActive(true);
    auto& boost = scene.CreateObject("BoostManager").AddComponent<qm::BoostManager>();
    boost.constantMultiplier = 3;
    boost.temporaryMultiplier = 2;

    config.profitPeriod = 1;
    field = std::make_unique<qm::FieldData>(&events, &config, nullptr, nullptr, &scheduler);
    // The type is used directly as an index, so its values must be 0 or 1 to stay inside balance.
    field->hooks.addResourceValue = [this](qm::ElementType t, double v) { balance[static_cast<int>(t)] += v; };
    field->BuildEmpty(kSide, kSide);
    qm::ElementServices services{&events, field.get(), &catalogue, &skins, &boost, nullptr, &prefs};
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        if (x == 0 && y == 0) continue;  // the gold tile
        qm::Element& e = qm::Element::CreateObject(scene, nullptr, &services);
        e.gameObject().SetActive(true);
        e.Setup(qm::ElementId(TypeAt(x, y), IndexAt(x, y)), qm::BoxType::NONE);
        field->GetCell(x, y)->element = &e;
      }
    engine.Frame(1.0 / 60);  // the elements start: they may wobble when they pay
    field->Init();
    for (int i = 0; i < 8; ++i) Tick();  // the sweep's timers are set up, the wobbles made once
  }
  // Runs before any member is destroyed, so the scene's elements go while the field, events and
  // preferences they were given still exist.
  ~World() { engine.scenes.UnloadCurrent(); }

  // One profit period of the scheduler: the tick and its whole sweep.
  void Tick() {
    // Four steps of 0.25 s make 1 s, which equals config.profitPeriod; change one and the other
    // must follow.
    for (int i = 0; i < 4; ++i) {
      clock.Advance(0.25);
      scheduler.Update(clock);
    }
  }
};

void BM_FieldProfitTick(benchmark::State& state) {
  World world;
  // Read after World is built and warmed up, so its setup is not counted.
  long before = g_allocations.load();
  long ticks = 0;
  for (auto _ : state) {
    world.Tick();
    ++ticks;
    benchmark::DoNotOptimize(world.balance);
  }
  long allocations = g_allocations.load() - before;
  // The library may call this function several times with different iteration counts, each with a
  // new World; the last call's figure is the one kept.
  g_allocationsPerTick = ticks ? static_cast<double>(allocations) / static_cast<double>(ticks) : -1;
  state.counters["allocations_per_tick"] = g_allocationsPerTick;
}
BENCHMARK(BM_FieldProfitTick);

void BM_PlainProfitLoop(benchmark::State& state) {
  struct Item {
    int type;
    int index;
  };
  std::vector<Item> items;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      if (x || y) items.push_back({static_cast<int>(TypeAt(x, y)), IndexAt(x, y)});
  double balance[2] = {0, 0};
  // Equals the sum of the constant 3 and temporary 2 that World gives the boost manager.
  const double multiplier = 5;
  for (auto _ : state) {
    for (const Item& it : items) {
      const double base = it.type == 1 ? 2.15 : 2.05;
      // The exponent lags behind the index in two steps: 10 gives 10, 11 also gives 10, 15 gives
      // 14 and 16 gives 14.5.
      const double e = it.index >= 16 ? it.index - 1.5 : it.index >= 11 ? it.index - 1 : it.index;
      balance[it.type] += std::pow(base, e) * multiplier;
    }
    benchmark::DoNotOptimize(balance);
  }
}
BENCHMARK(BM_PlainProfitLoop);

}  // namespace

int main(int argc, char** argv) {
  // The closing callback runs after the benchmarks, when g_allocationsPerTick has been filled in.
  return qmbench::RunAndReport(
      argc, argv,
      {{"field profit tick (12 x 12, 143 elements) / plain pow-and-add loop", "BM_FieldProfitTick",
        "BM_PlainProfitLoop", "<=", 3.0}},
      [](qmbench::CollectingReporter&) {
        qmbench::PrintFigure("field profit tick heap allocations", g_allocationsPerTick, "per tick");
      });
}
