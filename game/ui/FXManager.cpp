/*
 * Plays the field's tile and merge effects and flies pooled currency icons across a screen canvas.
 * CreateObject builds the animators, pools and canvas; Awake then finds the services and Start
 * picks the animator that ShowTileAppearFX uses. Both CurrencyMoveTo forms end in Fly, which takes
 * icons from a pool and hands each back as it lands. CurrencyFlyToCounter sits on top of them: it
 * puts a hold on the currency's ticker before the flight and releases it after the last landing,
 * or at once when no icon was sent. Counters have to be registered through SetCounter before a
 * reward can fly to one by default.
 */
#include "game/ui/FXManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/SkinController.h"
#include "game/economy/MyRandom.h"
#include "game/field/FieldDrawer.h"
#include "game/field/MergeAnimController.h"
#include "game/field/Pool.h"
#include "game/ui/ClipAnimator.h"
#include "game/ui/CounterTicker.h"
#include "game/ui/CurrencyFlyFX.h"
#include "game/ui/ProgramAnimation.h"

namespace qm {

void FXManager::Awake() {
  if (auto* r = GlobalDataManager::Of(engine())) {
    if (!gameManager) gameManager = r->GameManager();
    if (!fieldDrawer) fieldDrawer = r->FieldDrawer();
    if (!skinController) skinController = r->SkinController();
  }
}

// The look's own animator is preferred, with the other as the fallback. If only the Tapwright
// animator is set and the skin is another one, `used` starts null, takes the Tapwright animator,
// and `other` becomes null so that the borrowed animator is not switched off. With neither set,
// tileAppearFX stays null and ShowTileAppearFX does nothing.
void FXManager::Start() {
  const bool tapwright = skinController && skinController->skin == SkinController::SKINS::TAPWRIGHT;
  ClipAnimator* used = tapwright ? tileAppearFX_Tapwright : tileAppearFX_MergeEvolution;
  ClipAnimator* other = tapwright ? tileAppearFX_MergeEvolution : tileAppearFX_Tapwright;
  if (!used) used = other, other = nullptr;  // a look without its own animator borrows the other
  tileAppearFX = used;
  if (other && other != used) other->gameObject().SetActive(false);
  if (used) used->gameObject().SetActive(true);
}

void FXManager::ShowTileAppearFX(eng::Vector3Int cell) {
  if (!tileAppearFX) return;
  if (!fieldDrawer) {
    eng::Log::Error("FX MANAGER: no field view to place the tile-appear effect");
    return;
  }
  eng::Vector3 p = fieldDrawer->CellWorldPosition(cell);
  // The visible tile is a child raised by the same distance, so the two cancel out: for a cell at
  // y 4 the root goes to 2.5 and the tile to 4.
  p.y -= TILE_APPEAR_DROP;
  tileAppearFX->gameObject().SetPosition(p);
  // Comparing with 0 rather than 1 keeps the chequered pattern right for negative cells, as -3 % 2
  // is -1 in C++.
  tileAppearFX->SetTrigger((cell.x + cell.y) % 2 != 0 ? TRIGGER_GREEN : TRIGGER_BROWN);
}

void FXManager::ShowMergeFX(eng::Vector3Int cell) {
  if (!mergeFXPool) return;
  if (!fieldDrawer) {
    eng::Log::Error("FX MANAGER: no field view to place the merge effect");
    return;
  }
  eng::GameObject* fx = mergeFXPool->GetObject();
  if (!fx) return;
  fx->SetPosition(fieldDrawer->CellWorldPosition(cell));
  // The animator and the controller are each optional on a pooled object; whichever is found is
  // started, after the object has been placed.
  if (auto* animator = fx->GetComponent<ClipAnimator>()) animator->SetTrigger(TRIGGER_MERGE);
  if (auto* controller = fx->GetComponent<MergeAnimController>()) controller->Init();
}

Pool* FXManager::PoolOf(eCurrencyType currency) const {
  switch (currency) {
    case eCurrencyType::Hard: return coinsFXPool;
    case eCurrencyType::Life: return lifeFXPool;
    case eCurrencyType::Inanimate: return inanimateFXPool;
  }
  // Reached only by a value cast from outside the enum; Fly logs a null pool and sends nothing.
  return nullptr;
}

int FXManager::CurrencyMoveTo(eCurrencyType currency, eng::Vector2 from, eng::Vector2 to, int amount,
                              std::function<void()> callback) {
  // Passing the address of a parameter is fine here because Fly reads it only during the call; the
  // landing callbacks don't capture it.
  return Fly(currency, &from, to, amount, std::move(callback));
}

int FXManager::CurrencyMoveTo(eCurrencyType currency, eng::Vector2 to, int amount, std::function<void()> callback) {
  return Fly(currency, nullptr, to, amount, std::move(callback));
}

// The enum's values 0 to 2 serve directly as indexes into counters_, and a value out of that range
// is ignored. A later call for the same currency replaces both pointers. They are not owned, so
// they must stay valid for as long as rewards can fly to them.
void FXManager::SetCounter(eCurrencyType currency, eng::GameObject* target, CounterTicker* ticker) {
  const auto i = static_cast<size_t>(currency);
  if (i < std::size(counters_)) counters_[i] = {target, ticker};
}

int FXManager::CurrencyFlyToCounter(eCurrencyType currency, std::optional<eng::Vector2> from, double amount,
                                    std::optional<eng::Vector2> to) {
  const auto i = static_cast<size_t>(currency);
  // Written as a negated comparison so that NaN is turned away along with zero and negative
  // amounts.
  if (!(amount > 0) || i >= std::size(counters_)) return 0;
  const Counter counter = counters_[i];
  if (!to) to = ScreenPointOf(counter.target);
  if (!to) {
    eng::Log::Trace("FX MANAGER: no counter for currency " + std::to_string(i) + "; the reward does not fly");
    return 0;
  }
  // One icon for each whole unit of the amount (a big amount flies a handful).
  const int icons = static_cast<int>(std::floor(std::min(amount, 1e6)));
  CounterTicker* ticker = counter.ticker;
  // The hold covers the exact amount, whatever number of icons flies: 12.5 is held as 12.5 even
  // though Fly then picks its own icon count. The ticket ties the later Land to this hold, so it
  // has to be taken before the flight starts.
  const int ticket = ticker ? ticker->Hold(amount) : 0;
  // The icons live on this scene's effects canvas and die with it, as the counter does.
  auto landed = [ticker, ticket] {
    if (ticker) ticker->Land(ticket);
  };
  const int sent = from ? CurrencyMoveTo(currency, *from, *to, icons, landed) : CurrencyMoveTo(currency, *to, icons, landed);
  // Fly doesn't run the callback when it sends no icon, so without this call the hold would stay
  // in place.
  if (sent == 0) landed();  // nothing in the air: the number shows the amount at once
  return sent;
}

// Works in two passes: first it collects and prepares the icons, then it starts them. The number
// really obtained is thus known before any icon can land. If 5 are asked for and the pool gives 3,
// the total is 3 and the callback runs on the third landing.
int FXManager::Fly(eCurrencyType currency, const eng::Vector2* from, eng::Vector2 to, int amount,
                   std::function<void()> callback) {
  Pool* pool = PoolOf(currency);
  if (!pool) {
    eng::Log::Error("FX MANAGER: no icon pool for currency " + std::to_string(static_cast<int>(currency)));
    return 0;
  }
  // Many icons would only crowd the screen: a big amount flies a handful.
  if (amount > 9) amount = MyRandom::GetRandom(RANDOM_STREAM, 10, 20);
  if (amount <= 0) return 0;
  struct Landing {
    int landed = 0;
    int total = 0;
    std::function<void()> callback;
  };
  // Shared by the landing callbacks of all the icons in this flight, and freed when the last of
  // them is gone; the count has to outlive this call.
  auto landing = std::make_shared<Landing>();
  landing->callback = std::move(callback);
  std::vector<std::pair<eng::GameObject*, CurrencyFlyFX*>> icons;
  for (int i = 0; i < amount; ++i) {
    eng::GameObject* icon = pool->GetObject();
    if (!icon) break;
    auto* fly = icon->GetComponent<CurrencyFlyFX>();
    if (!fly) {
      eng::Log::Error("FX MANAGER: pooled icon " + icon->name() + " cannot fly");
      // The icon has already been taken from the pool, so it is returned before the loop stops.
      // Icons collected earlier still fly.
      pool->Back(*icon);
      break;
    }
    if (canvasFX) icon->SetParent(&canvasFX->gameObject());
    // Pooled icons are used again, so scale and rotation are reset in case an earlier use left
    // them changed.
    icon->transform.localScale = {1, 1, 1};
    icon->transform.localRotation = 0;
    icons.emplace_back(icon, fly);
  }
  landing->total = static_cast<int>(icons.size());
  const eng::Screen& screen = engine().screen;
  for (auto& [icon, fly] : icons) {
    eng::Vector2 start = from ? *from : CurrencyFlyFX::RandomAroundCentre(screen.width, screen.height);
    fly->SetScreenPosition(start);
    // A plain copy of the pointer, because C++17 lambdas can't capture a structured binding.
    eng::GameObject* o = icon;
    fly->DoFly(start, to, [pool, o, landing] {
      pool->Back(*o);
      if (++landing->landed == landing->total && landing->callback) {
        // The callback is moved out and cleared before it runs, so it runs at most once and the
        // shared record no longer holds what it captured.
        auto cb = std::move(landing->callback);
        landing->callback = nullptr;
        cb();
      }
    });
  }
  return landing->total;
}

// --- The effects object ------------------------------------------------------------

namespace {

// Builds a root that carries the animator and a child that carries the picture. Both triggers
// animate the same child with the same two animations and differ only in the sprite. The child
// starts fully transparent, so nothing shows before a clip plays.
ClipAnimator& MakeTileAppear(eng::GameObject& parent, const std::string& name, const std::string& grass,
                             const std::string& ground) {
  auto& root = parent.CreateChild(name);
  auto& animator = root.AddComponent<ClipAnimator>();
  auto& tile = root.CreateChild("tile");
  tile.transform.localPosition = {0, FXManager::TILE_APPEAR_DROP, 0};
  auto& sprite = tile.AddComponent<eng::SpriteRenderer>();
  sprite.sortingOrder = 2;  // over the field's layers, under its elements
  sprite.color = {1, 1, 1, 0};
  const eng::DataAssets& data = parent.scene().engine().data;
  auto clip = [&](const std::string& picture) {
    ClipAnimator::Clip c;
    c.target = &tile;
    c.sprite = picture;
    // An animation that fails to load is left out, and the clip keeps whatever did load.
    if (auto a = ProgramAnimation::Load(data, "animations/TileAppearPop")) c.animations.push_back(std::move(a));
    if (auto a = ProgramAnimation::Load(data, "animations/TileAppearFlash")) c.animations.push_back(std::move(a));
    return c;
  };
  animator.AddClip(FXManager::TRIGGER_GREEN, clip(grass));
  animator.AddClip(FXManager::TRIGGER_BROWN, clip(ground));
  return animator;
}

eng::GameObject& MakeMergeFX(eng::GameObject& parent) {
  auto& o = parent.CreateChild("MergeFX");
  o.SetActive(false);
  auto& sprite = o.AddComponent<eng::SpriteRenderer>();
  sprite.sprite = "sprites/ui/merge_fx";
  sprite.size = {1.6f, 1.6f};
  sprite.sortingOrder = 55;  // over the elements
  o.AddComponent<MergeAnimController>();
  return o;
}

// The pool gets the factory for later use, and running it `prebuilt` times here gives the pool's
// object that many inactive children from the start.
Pool& MakePool(eng::GameObject& parent, const std::string& name, Pool::TemplateFactory factory, int prebuilt) {
  auto& o = parent.CreateChild(name);
  auto& pool = o.AddComponent<Pool>();
  pool.templateFactory = factory;
  for (int i = 0; i < prebuilt; ++i) factory(o);
  return pool;
}

Pool::TemplateFactory IconFactory(const std::string& sprite) {
  // The sprite name is captured by value because the factory is kept by the pool and outlives the
  // argument.
  return [sprite](eng::GameObject& parent) -> eng::GameObject& {
    auto& o = parent.CreateChild("Icon");
    o.SetActive(false);
    o.AddComponent<eng::RectTransform>().SetAnchoredBox({0, 0}, {72, 72});
    auto& image = o.AddComponent<eng::Image>();
    image.sprite = sprite;
    // Flying icons pass over buttons and must not take their presses.
    image.raycastTarget = false;
    image.preserveAspect = true;
    o.AddComponent<CurrencyFlyFX>();
    return o;
  };
}

}  // namespace

FXManager& FXManager::CreateObject(eng::Scene& scene) {
  auto& root = scene.CreateObject("FXManager");
  auto& fx = root.AddComponent<FXManager>();
  fx.tileAppearFX_MergeEvolution =
      &MakeTileAppear(root, "tileAppearFX_MergeEvolution", "sprites/tiles/grass", "sprites/tiles/ground");
  fx.tileAppearFX_Tapwright =
      &MakeTileAppear(root, "tileAppearFX_Tapwright", "sprites/tiles_reskin/grass", "sprites/tiles_reskin/ground");
  fx.mergeFXPool = &MakePool(root, "mergeFXPool", MakeMergeFX, 2);
  fx.coinsFXPool = &MakePool(root, "coinsFXPool", IconFactory("sprites/ui/coin"), 5);
  fx.lifeFXPool = &MakePool(root, "lifeFXPool", IconFactory("sprites/ui/crystal_life"), 5);
  fx.inanimateFXPool = &MakePool(root, "inanimateFXPool", IconFactory("sprites/ui/crystal_inanimate"), 5);
  auto& canvasObject = root.CreateChild("canvasFX");
  canvasObject.AddComponent<eng::RectTransform>().Stretch();
  auto& canvas = canvasObject.AddComponent<eng::Canvas>();
  canvas.sortingOrder = 900;  // over the dialogs, under the wait overlay
  canvas.useSafeArea = false;  // screen points map straight onto it
  fx.canvasFX = &canvas;
  return fx;
}

std::optional<eng::Vector2> FXManager::ScreenPointOf(const eng::GameObject* uiObject) {
  auto* rt = uiObject ? uiObject->GetComponent<eng::RectTransform>() : nullptr;
  if (!rt) return std::nullopt;
  const eng::Rect r = rt->ScreenRect();
  const auto height = static_cast<float>(uiObject->scene().engine().screen.height);
  // ScreenRect measures y down from the top while the effects measure it up from the bottom, hence
  // the flip. On a screen 1000 high, a rect with y 40 and h 60 has its centre at 70 from the top,
  // which becomes 930.
  return eng::Vector2{r.x + r.w / 2, height - (r.y + r.h / 2)};
}

}  // namespace qm
