/*
 * Pops up a bubble under a resource counter, with buttons that lead to the coin shop or the wheel.
 * Show enables the canvas, starts the countdown and lets PlaceUnder move the bubble; Update then
 * ends the showing on timeout or on a press, and Open ends it at once when a button is used.
 * Hiding disables only the canvas, so the component keeps updating and listening between showings.
 * The delayed hide and the pop tween are both registered under `this`, which lets Show cancel a
 * pending hide and OnDestroy drop everything.
 */
#include "game/features/HowToGetResBubble.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GlobalDataManager.h"
#include "game/shops/Commodity.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/WindowsManager.h"

namespace qm {

namespace {

constexpr eng::Vector2 kBubbleSize{500, 236};
constexpr eng::Vector2 kArrowSize{44, 30};
constexpr float kMargin = 4;   // canvas units kept free at the screen's sides
const eng::Color kInk{0.09f, 0.20f, 0.38f, 1};

eng::RectTransform* RectOf(eng::GameObject* o) { return o ? o->GetComponent<eng::RectTransform>() : nullptr; }

}  // namespace

void HowToGetResBubble::Awake() {
  if (!canvas) canvas = gameObject().GetComponentInParent<eng::Canvas>();
}

// Subscribes to the two show events and wires whichever buttons exist. Without a registry the
// bubble gets no events, but its buttons are still wired.
void HowToGetResBubble::Start() {
  state = BUBBLE_STATE::HIDE;
  auto* r = GlobalDataManager::Of(engine());
  events_ = r ? r->EventManager() : nullptr;
  if (events_) {
    events_->StartListening(GameEvent_SHOW_RES_BUBBLE_LIFE, this, &HowToGetResBubble::OnShowLife);
    events_->StartListening(GameEvent_SHOW_RES_BUBBLE_INANIMATE, this, &HowToGetResBubble::OnShowInanimate);
  }
  if (buttonMult)
    buttonMult->AddListener(
        [this] { Open(COIN_SHOP_DIALOG, DialogParams{{"goto", CommodityType::MULTIPLIER_FOR_COINS}}); });
  if (buttonSpeed)
    buttonSpeed->AddListener(
        [this] { Open(COIN_SHOP_DIALOG, DialogParams{{"goto", CommodityType::TIMEWARP_FOR_COINS}}); });
  if (buttonWheel) {
    const GameConfig* config = r ? r->Config() : nullptr;
    // Only a config that says ads are off hides the wheel button; a missing config leaves it
    // usable.
    if (config && !config->adsEnabled)
      buttonWheel->gameObject().SetActive(false);
    else
      buttonWheel->AddListener([this] { Open(WHEEL_DIALOG, std::nullopt); });
  }
  if (canvas) canvas->SetEnabled(false);
}

// The scheduled hide and the tween hold pointers into this object, so they must be gone before it
// is.
void HowToGetResBubble::OnDestroy() {
  if (events_) events_->StopAllOf(this);
  events_ = nullptr;
  engine().scheduler().CancelAll(this);
  engine().tweens().Kill(this);
}

// The bubble closes before the dialog is looked up, so it disappears even when the dialog turns
// out to be missing. Setting HIDE here also keeps Update from scheduling a second, delayed hide.
void HowToGetResBubble::Open(const char* dialog, std::optional<DialogParams> params) {
  if (canvas) canvas->SetEnabled(false);
  state = BUBBLE_STATE::HIDE;
  showTime = 0;
  auto* r = GlobalDataManager::Of(engine());
  WindowsManager* windows = r ? r->WindowsManager() : nullptr;
  if (!windows || !windows->HasDialogNamed(dialog)) {
    eng::Log::Error(std::string("HINT BUBBLE: no dialog ") + dialog + " to open");
    return;
  }
  windows->ShowByName(dialog, std::move(params));
}

void HowToGetResBubble::Show(ElementType kind) {
  if (!canvas) return;
  state = BUBBLE_STATE::SHOW;
  showTime = SHOW_TIME;
  // A hide still pending from the last showing must not close this one.
  engine().scheduler().CancelAll(this);
  canvas->SetEnabled(true);
  // Any kind but Life uses the inanimate counter. A null counter leaves the bubble at its last
  // position.
  if (eng::RectTransform* counter = kind == ElementType::Life ? lifeIconPos : inanimateIconPos) PlaceUnder(*counter);
  if (root) {
    // A small pop: 0.8 -> 1 with a little overshoot.
    eng::GameObject* o = root;
    o->transform.localScale = {0.8f, 0.8f, 1};
    engine()
        .tweens()
        .To([o] { return o->transform.localScale; }, [o](eng::Vector3 v) { o->transform.localScale = v; },
            eng::Vector3{1, 1, 1}, 0.2f)
        .SetEase(eng::EaseType::OutBack)
        .SetTarget(this);
  }
}

// Measures counter, layer and bubble in screen pixels, then shifts the bubble by the difference
// converted back to canvas units. Since it moves by an offset from the current place, repeated
// calls for the same counter settle on the same spot.
void HowToGetResBubble::PlaceUnder(eng::RectTransform& counter) {
  eng::RectTransform* rootRect = RectOf(root);
  eng::RectTransform* layer = RectOf(&gameObject());
  // A zero width would make the division for k meaningless; the negated test rejects NaN too.
  if (!rootRect || !layer || !(rootRect->sizeDelta.x > 0)) return;
  const float scale = root->transform.localScale.x;
  // A pop still running would shrink the measured width and distort k, so the scale is set to 1
  // here and put back on both ways out.
  root->transform.localScale = {1, 1, 1};  // measure at rest
  const eng::Rect target = counter.ScreenRect();
  const eng::Rect screen = layer->ScreenRect();
  eng::Rect now = rootRect->ScreenRect();
  const float k = now.w / rootRect->sizeDelta.x;  // screen pixels per canvas unit
  if (!(k > 0)) {
    root->transform.localScale = {scale, scale, 1};
    return;
  }
  // The bubble hangs under the counter, its arrow pointing up at it, kept inside the screen.
  const float half = now.w * 0.5f, margin = kMargin * k;
  const float cx = target.x + target.w * 0.5f;
  // The inner max keeps the upper bound from falling below the lower one on a screen narrower than
  // the bubble, which std::clamp does not allow. With k = 1, a screen 720 wide and a bubble 500
  // wide, the centre stays within 254..466, so a counter centred at 100 gives 254.
  const float wantX = std::clamp(cx, screen.x + half + margin, std::max(screen.x + half + margin,
                                                                         screen.x + screen.w - half - margin));
  const float wantTop = target.y + target.h + kArrowSize.y * k;
  // Screen y grows downwards while anchoredPosition.y grows upwards, hence the minus sign.
  rootRect->anchoredPosition += eng::Vector2{(wantX - (now.x + half)) / k, -(wantTop - now.y) / k};
  if (arrow) {
    // Only sideways: the arrow keeps its height on the bubble's edge.
    const float limit = rootRect->sizeDelta.x * 0.5f - kArrowSize.x * 0.5f - 4;
    arrow->anchoredPosition.SetX(std::clamp((cx - wantX) / k, -limit, limit));
  }
  root->transform.localScale = {scale, scale, 1};
}

void HowToGetResBubble::Update() {
  const float dt = float(engine().time.DeltaTime());
  if (showTime > 0) showTime -= dt;
  if (state != BUBBLE_STATE::SHOW) return;
  // A press anywhere ends the showing, including one on the bubble itself.
  if (engine().input.GetMouseButtonDown(0)) showTime = 0;
  if (showTime <= 0) {
    // The state changes at once, so the hide is scheduled only once per showing. The canvas stays
    // up for HIDE_DELAY, during which the buttons are still on screen for the press that ended it.
    state = BUBBLE_STATE::HIDE;
    engine().scheduler().After(
        HIDE_DELAY,
        [this] {
          if (state == BUBBLE_STATE::HIDE && canvas && canvas->enabled()) canvas->SetEnabled(false);
        },
        eng::TimeKind::Game, this);
  }
}

// Builds the layer, the bubble and its buttons under `mainCanvas`, whose object tree holds them;
// the returned reference is not for the caller to delete. Either icon may be null, in which case
// Show does no placing for that kind.
HowToGetResBubble& HowToGetResBubble::CreateObject(eng::GameObject& mainCanvas, eng::RectTransform* lifeIcon,
                                                   eng::RectTransform* inanimateIcon) {
  // A layer of its own over the element shop's strip, under the dialogs.
  eng::GameObject& layer = mainCanvas.CreateChild("HowToGetResBubbleLayer");
  layer.SetActive(false);  // the fields are set before it wakes
  layer.AddComponent<eng::RectTransform>().Stretch();
  auto& canvas = layer.AddComponent<eng::Canvas>();
  canvas.sortingOrder = 60;
  canvas.useSafeArea = true;
  eng::GameObject& o = layer.CreateChild("HowToGetResBubble");
  o.AddComponent<eng::RectTransform>().Stretch();
  auto& bubble = o.AddComponent<HowToGetResBubble>();
  bubble.canvas = &canvas;
  bubble.lifeIconPos = lifeIcon;
  bubble.inanimateIconPos = inanimateIcon;

  auto& rootRect = AddRect(o, "root", kBubbleSize, {0, 300});
  bubble.root = &rootRect.gameObject();
  eng::GameObject& root = *bubble.root;
  // The arrow's centre lies at 118 + 15 - 4 = 129, so it overlaps the panel by 4 units. PlaceUnder
  // reserves the full 30 units of arrow height, which leaves a gap of 4 below the counter.
  auto& arrow = AddImage(root, "arrow", kArrowSize, {0, kBubbleSize.y * 0.5f + kArrowSize.y * 0.5f - 4},
                         "sprites/ui/chests/bubble_arrow");
  bubble.arrow = arrow.gameObject().GetComponent<eng::RectTransform>();
  auto& frame = AddImage(root, "panel", kBubbleSize, {0, 0}, "sprites/ui/dialog/frame");
  frame.type = eng::Image::Type::Sliced;
  frame.sliceBorder = 40;
  frame.sliceBorderUv = 48.f / 128.f;
  frame.raycastTarget = true;
  auto& title = AddText(root, "title", {kBubbleSize.x - 60, 40}, {0, 76}, "res_bubble_title", 28);
  title.bold = true;
  title.color = kInk;
  // Each row names the member to fill, so the loop can store the new button straight into the
  // bubble. Centres 150 apart leave 26 units between buttons 124 wide.
  const struct {
    eng::Button** field;
    const char* name;
    const char* icon;
    const char* label;
    float x;
  } buttons[] = {
      {&bubble.buttonMult, "buttonMult", "sprites/ui/side/multiplier", "res_bubble_mult", -150},
      {&bubble.buttonSpeed, "buttonSpeed", "sprites/ui/side/time_warp", "res_bubble_speed", 0},
      {&bubble.buttonWheel, "buttonWheel", "sprites/ui/side/wheel", "res_bubble_wheel", 150},
  };
  for (const auto& b : buttons) {
    eng::Button& button = AddButton(root, b.name, {124, 104}, {b.x, -4}, "", {1, 1, 1, 1}, "sprites/ui/chests/button_blue");
    AddImage(button.gameObject(), "icon", {72, 72}, {0, 4}, b.icon).preserveAspect = true;
    eng::Text& label = AddText(root, std::string(b.name) + "Label", {150, 34}, {b.x, -78}, b.label, 22);
    label.color = kInk;
    label.bold = true;
    *b.field = &button;
  }
  // Waking comes last because Start wires only the buttons already stored; one set later would get
  // no listener.
  layer.SetActive(true);
  return bubble;
}

}  // namespace qm
