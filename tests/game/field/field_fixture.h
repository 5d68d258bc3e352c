/*
 * Builds the scene by hand in dependency order: the look, the catalogue bound to it, the boosters,
 * then the field, whose addresses are gathered last in the services that spawned elements use.
 * Tests call field or element code directly or through pointer input, and the hooks report back
 * into plain members that a test presets or reads. Pushed input and scheduled work take effect as
 * frames run, so a test has to step frames between an action and its check. SetUp adds no cells
 * itself; a test prepares the field before it spawns or taps.
 */
#pragma once
// A small running world for field and element tests: an engine with a scene,
// a camera, a look with two short element lines, the catalogue, boosters, the
// field model on the engine's scheduler, and fakes for every hook (the game
// controller's selection, resources, sounds, saves, analytics...).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/TweenManager.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/SkinController.h"
#include "game/economy/BoostManager.h"
#include "game/economy/MyRandom.h"
#include "game/field/Element.h"
#include "game/field/FieldData.h"

namespace qm::testing {

// Indices run from 0 to 19 in both lines, so the 10 that SetUp unlocks leaves undiscovered
// elements above it.
constexpr int32_t kLineLength = 20;

// A line of `kLineLength` elements "<prefix>0" .. ; every fifth one has a second picture.
inline ElementData TestLine(ElementType type, const std::string& prefix) {
  ElementData line;
  line.type = type;
  for (int i = 0; i < kLineLength; ++i) {
    ElementDataItem item;
    item.key = prefix + std::to_string(i);
    item.spriteDef = "emoji:" + prefix + std::to_string(i);
    // Indices 4, 9, 14 and 19 get the second picture: with prefix "l", index 4 has "emoji:l4" and
    // "emoji:l4w".
    if (i % 5 == 4) item.spriteWomen = "emoji:" + prefix + std::to_string(i) + "w";
    line.elements.push_back(item);
  }
  return line;
}

// The two looks made from this differ in `source` alone, so a test can switch between them without
// its indices or sizes changing.
inline SkinContainer TestSkin(const std::string& name) {
  SkinContainer s;
  s.source = name;
  s.chestSprite = "sprites/crates/chest";
  s.bonusChestSprite = "sprites/crates/bonus_chest";
  s.boxSprite = "sprites/crates/box";
  s.goldChestSprite = "sprites/crates/gold_chest";
  s.crossPromoChestSprite = "sprites/crates/cross_promo_chest";
  s.emptySprite = "sprites/ui/empty";
  // Slightly smaller than the 1 x 1 cell, so a point near a cell's edge can miss the element.
  s.colliderSizeX = 0.9f;
  s.colliderSizeY = 0.9f;
  s.data = {TestLine(ElementType::Inanimate, "i"), TestLine(ElementType::Life, "l")};
  return s;
}

// One entry per call of the addResourceValue hook. The time lets a test check the interval between
// payments, not just their sum.
struct Payment {
  ElementType type;
  double amount;
  double time;  // scheduler time of the payment
};

class FieldFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random state is static and outlives a test, so it is cleared before the fixed seed is
    // set; draws then don't depend on which tests ran earlier.
    MyRandom::Reset();
    MyRandom::SetSeed(20240501);
    // Also static: a pointer left here would refer to an element of an unloaded scene.
    Drag::draggedItem = nullptr;
    // The engine keeps bare pointers to the store and the clock, and gets them before the scene
    // loads so that components can reach them from the start.
    engine.prefs = &prefs;
    engine.wallClock = &clock;
    engine.scenes.Register("field_test", [](eng::Scene&) {});
    ASSERT_TRUE(engine.scenes.LoadSceneNow("field_test"));
    scene = engine.scenes.Current();

    auto& cam = scene->CreateObject("Camera");
    // This is the centre of cell (2, 2): x = 2 + 0.5 and y = -2 + 0.5. Cells near it are in view
    // and can be reached by pointer input.
    cam.transform.localPosition = {2.5f, -1.5f, -10};
    camera = &cam.AddComponent<eng::Camera>();

    auto& skinObject = scene->CreateObject("SkinController");
    // The object stays inactive until both looks are set, so the component isn't activated without
    // them. The catalogue below is bound to its bus and skins in the same way.
    skinObject.SetActive(false);
    skins = &skinObject.AddComponent<SkinController>();
    skins->UseSkins(TestSkin("test-original"), TestSkin("test-reskin"));
    skinObject.SetActive(true);

    auto& catalogueObject = scene->CreateObject("ElementDataManager");
    catalogueObject.SetActive(false);
    catalogue = &catalogueObject.AddComponent<ElementDataManager>();
    catalogue->Bind(&events, skins);
    catalogueObject.SetActive(true);
    SetUnlocked(ElementType::Inanimate, 10);
    SetUnlocked(ElementType::Life, 10);

    boost = &scene->CreateObject("BoostManager").AddComponent<BoostManager>();
    config.profitPeriod = 5;
    // The field runs on the engine's scheduler, so its timed work advances with Frames and Run and
    // not with real time.
    field = std::make_unique<FieldData>(&events, &config, nullptr, nullptr, &engine.scheduler());
    WireHooks();
    // Holds bare pointers, and elements are given the address of this struct. A test that replaces
    // `field` must therefore renew `services.fieldData` and call WireHooks again.
    services = {&events, field.get(), catalogue, skins, boost, nullptr, &prefs};
    prefs.SetInt(Element::TUTORIAL_COMPLETE_KEY, 1);
  }

  void TearDown() override {
    // The scene goes first, while the field and the services still exist. Members are destroyed in
    // reverse order, so the field would otherwise be gone before the engine and the elements in
    // its scene.
    engine.scenes.UnloadCurrent();
    Drag::draggedItem = nullptr;
    MyRandom::Reset();
  }

  // The lambdas capture the fixture and read its members at each call, so a test can change an
  // answer such as `giveSkin` or `lockClicks` at any time after SetUp.
  void WireHooks() {
    FieldHooks& h = field->hooks;
    h.getSelectedElement = [this] { return selected; };
    h.setSelectedElement = [this](Element* e) { selected = e; };
    h.getMarkedElement = [this] { return marked; };
    h.setMarkedElement = [this](Element* e) { marked = e; };
    h.lockElementClicks = [this] { return lockClicks; };
    h.createPayCell = [this](Cell& c) { payCells.push_back(c.position); };
    h.buyCell = [this] { return buyCell; };
    // Keeps both the sum and the single payments: 3 and then 4 give a balance of 7 and two
    // entries.
    h.addResourceValue = [this](ElementType t, double v) {
      balance[t] += v;
      payments.push_back({t, v, engine.scheduler().CurrentTime()});
    };
    // The draw is recorded whatever the answer, so refused draws can be counted too.
    h.tryGiveSkin = [this](const ElementId& id) {
      skinDraws.push_back(id);
      return giveSkin;
    };
    h.openSkin = [this](const ElementId&) { return skinNewlyOpened; };
    h.isSkinOpened = [this](const ElementId&) { return skinOpened; };
    h.saveElements = [this] { ++elementSaves; };
    h.saveCollection = [this] { ++collectionSaves; };
    h.showNewElementDialog = [this](const std::map<std::string, std::string>& p) { dialogs.push_back(p); };
    h.eventOpenGacha = [this](int type) { gachaOpenings.push_back(type); };
    h.newCell = [this](int n) { analyticsCells.push_back(n); };
    h.showMergeFX = [this](eng::Vector3Int p) { mergeFx.push_back(p); };
    h.playSound = [this](const std::string& s) { sounds.push_back(s); };
    h.vibrate = [this](Haptic v) { haptics.push_back(v); };
  }

  void SetUnlocked(ElementType type, int32_t value) { catalogue->LoadMaxUnlocked(type, value); }

  // Counts the events of the given kinds from now on.
  void Record(std::initializer_list<GameEvent> list) {
    // Each kind is captured by value, and `raised` keeps the order of the events across kinds.
    for (GameEvent e : list)
      events.StartListening(e, ListenerKey::Of(this, "record"), MyEvent::Empty([this, e] { raised.push_back(e); }));
  }
  // Gives 0 for a kind that was never passed to Record, so call Record before the action under
  // test.
  int Raised(GameEvent e) const { return static_cast<int>(std::count(raised.begin(), raised.end(), e)); }

  // An element (or crate) standing on cell (x, y); the field must exist.
  Element& Spawn(int x, int y, ElementId id, BoxType box = BoxType::NONE) {
    // A missing cell fails the test but still yields a valid element, which then stands on no
    // cell. An occupied cell just has its pointer replaced, so spawn on empty cells.
    Cell* cell = field->GetCell(x, y);
    EXPECT_NE(cell, nullptr) << "no cell at " << x << "," << y;
    Element& e = Element::CreateObject(*scene, nullptr, &services);
    e.gameObject().SetActive(true);
    e.Setup(id, box);
    if (cell) {
      cell->element = &e;
      e.gameObject().SetPosition(e.CellWorldPosition(*cell));
    }
    return e;
  }
  Element& Spawn(int x, int y, ElementType type, int32_t index, BoxType box = BoxType::NONE) {
    return Spawn(x, y, ElementId(type, index), box);
  }

  // Null means either an empty cell or no cell at all.
  Element* At(int x, int y) {
    Cell* c = field->GetCell(x, y);
    return c ? c->element : nullptr;
  }

  void Frames(int n) {
    // Sixty frames make one second. Run rounds to the nearest frame: 0.33 s is 19.8 frames, so 20
    // are run.
    for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60.0);
  }
  // Runs whole frames for about `seconds` of real time.
  void Run(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

  eng::Vector2 ScreenOf(eng::Vector3 world) const { return camera->WorldToScreen(world, engine.screen); }
  // The test look has 1 x 1 cells centred at (x + 0.5, -y + 0.5).
  static eng::Vector3 CellCentre(int x, int y) { return {x + 0.5f, -y + 0.5f, 0}; }
  // World y falls as the row number grows: cell (2, 3) has its centre at (2.5, -2.5).
  eng::Vector2 ScreenOfCell(int x, int y) const { return ScreenOf(CellCentre(x, y)); }

  // A press and release on a cell, through the engine's input routing.
  void Tap(int x, int y) {
    // Press and release go into separate frames, so the press has been handled before the release
    // arrives.
    const eng::Vector2 p = ScreenOfCell(x, y);
    engine.input.PushPointer(eng::PointerPhase::Down, 0, p);
    Frames(1);
    engine.input.PushPointer(eng::PointerPhase::Up, 0, p);
    Frames(1);
  }
  // Press on a cell, move in steps to a world point, release there.
  void DragToWorld(int x, int y, eng::Vector3 world) {
    const eng::Vector2 from = ScreenOfCell(x, y);
    const eng::Vector2 to = ScreenOf(world);
    engine.input.PushPointer(eng::PointerPhase::Down, 0, from);
    Frames(1);
    // Six moves of a sixth of the way each; the last has t = 1, so the pointer already rests on
    // the target for a frame before the release. The whole drag takes eight frames.
    for (int i = 1; i <= 6; ++i) {
      const float t = static_cast<float>(i) / 6.0f;
      engine.input.PushPointer(eng::PointerPhase::Move, 0, from + (to - from) * t);
      Frames(1);
    }
    engine.input.PushPointer(eng::PointerPhase::Up, 0, to);
    Frames(1);
  }
  void DragCell(int x1, int y1, int x2, int y2) {
    DragToWorld(x1, y1, CellCentre(x2, y2));
  }

  // The store, clock, bus and config are declared before the engine and so outlive it; keep this
  // order.
  eng::MemoryPreferenceStore prefs;
  eng::ManualWallClock clock;
  EventManager events;
  GameConfig config;
  eng::Engine engine;
  eng::Scene* scene = nullptr;
  eng::Camera* camera = nullptr;
  SkinController* skins = nullptr;
  ElementDataManager* catalogue = nullptr;
  BoostManager* boost = nullptr;
  std::unique_ptr<FieldData> field;
  ElementServices services;

  // Fakes behind the hooks.
  Element* selected = nullptr;
  Element* marked = nullptr;
  bool lockClicks = false;
  Cell* buyCell = nullptr;
  bool giveSkin = false, skinNewlyOpened = false, skinOpened = false;
  std::vector<eng::Vector3Int> payCells;
  std::map<ElementType, double> balance;
  std::vector<Payment> payments;
  std::vector<ElementId> skinDraws;
  int elementSaves = 0, collectionSaves = 0;
  std::vector<std::map<std::string, std::string>> dialogs;
  std::vector<int> gachaOpenings;
  std::vector<int> analyticsCells;
  std::vector<eng::Vector3Int> mergeFx;
  std::vector<std::string> sounds;
  std::vector<Haptic> haptics;
  std::vector<GameEvent> raised;
};

}  // namespace qm::testing
