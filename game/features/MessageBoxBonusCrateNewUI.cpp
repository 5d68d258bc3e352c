/*
 * Runs the opening of a chest from the field: a draw, then an optional series of videos that each
 * evolve the drawn element, then the handover to its cell. A chest event stores the cell and box
 * type and asks for the dialog; Show starts the draw, OnDrawn changes the real field element, and
 * StartHideGachaWindow either closes or makes the evolve offer. Each successful video runs
 * EvolveStep, while OnClickClose leads through Close to FinishTaking. The flags drawing_,
 * offering_ and taking_ decide which input counts, and elementNew points at the field element
 * until Close clears it.
 */
#include "game/features/MessageBoxBonusCrateNewUI.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/features/GachaControl.h"
#include "game/features/GachaPrize.h"
#include "game/field/Element.h"
#include "game/field/ElementEvolve.h"
#include "game/field/FieldData.h"
#include "game/field/FieldDrawer.h"
#include "game/field/GameManager.h"
#include "game/persistence/SaveLoad.h"
#include "game/services/AdProvider.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/WaitingWidgets.h"
#include "game/ui/CloseButtonActivator.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/WindowsManager.h"

namespace qm {

namespace {

// Gives the sprite path of a chest picture, so "plate" becomes "sprites/ui/chests/plate".
std::string Art(const std::string& name) { return "sprites/ui/chests/" + name; }

constexpr eng::Vector2 kWindowSize{640, 700};
constexpr eng::Vector2 kCardSize{240, 290};
// The current element stands on the left and the preview of the next on the right, at equal
// distance from the middle.
constexpr eng::Vector2 kNewPos{-170, 40};
constexpr eng::Vector2 kBonusPos{170, 40};
constexpr eng::Vector2 kFinishPos{0, 50};
// Seconds for one movement in PlayNext. Its latest tweens start after 0.2, so they end at 0.5,
// which is the wait after which the cards change roles.
constexpr float kStep = 0.3f;
// Shared by the building of the buttons and PlaceButtons, so that a moved button stays on the same
// row.
constexpr float kButtonsY = -262;

// Both helpers accept null and may return null, so callers can look up and test in one step and
// skip an effect whose widget is absent.
eng::RectTransform* RectOf(eng::GameObject* o) { return o ? o->GetComponent<eng::RectTransform>() : nullptr; }
eng::CanvasGroup* GroupOf(eng::GameObject* o) { return o ? o->GetComponent<eng::CanvasGroup>() : nullptr; }

// An element card: a round plate with the element's picture large on it, its
// name and "Level N" beneath.
eng::GameObject& BuildCard(eng::GameObject& parent, const std::string& name) {
  // Cards start in the preview's place; CreateObject moves the one for the current element to the
  // left afterwards.
  auto& rt = AddRect(parent, name, kCardSize, kBonusPos);
  eng::GameObject& o = rt.gameObject();
  // The fades reach a card through this group; without it GroupOf returns null and the card would
  // not fade.
  o.AddComponent<eng::CanvasGroup>();
  AddImage(o, "plate", {220, 220}, {0, 34}, Art("plate"));
  auto& icon = AddImage(o, "icon", {180, 180}, {0, 34}, "");
  icon.preserveAspect = true;
  auto& title = AddText(o, "elementName", {kCardSize.x + 40, 40}, {0, -104}, "", 30);
  title.bold = true;
  title.color = {0.09f, 0.20f, 0.38f, 1};
  auto& level = AddText(o, "level", {kCardSize.x, 32}, {0, -136}, "", 24);
  level.color = {0.35f, 0.25f, 0.15f, 1};
  // ShowCard finds this component and passes it the element id, so it needs its picture and text
  // widgets assigned here.
  auto& card = o.AddComponent<ElementEvolve>();
  card.icon = &icon;
  card.elementName = &title;
  card.elementLevel = &level;
  return o;
}

}  // namespace

// Keeps services that are already set and fills the rest from the registry. Without the element
// data CanEvolve answers false, so no evolve offer follows the draw.
void MessageBoxBonusCrateNewUI::TakeServices() {
  auto* r = gdm ? gdm : GlobalDataManager::Of(engine());
  if (!r) return;
  if (!elementDataManager) elementDataManager = r->ElementDataManager();
  if (!adProvider) adProvider = r->AdProvider();
  if (!fieldData) fieldData = r->FieldData();
  if (!saveLoad) saveLoad = r->SaveLoad();
  if (!analyticsManager) analyticsManager = r->AnalyticsManager();
}

// Wires the buttons, the video flow and the chest events. The services have to be taken first,
// because the video flow receives a copy of the adProvider pointer.
void MessageBoxBonusCrateNewUI::Awake() {
  MessageBox::Awake();
  TakeServices();
  if (btnOk) btnOk->AddListener([this] { OnClickClose(); });
  if (btnWatchVideo) btnWatchVideo->AddListener([this] { OnClickWatchVideo(); });
  video_.adProvider = adProvider;
  video_.waitAdAnim = waitAdAnim;
  video_.placement = PLACEMENT;
  // While a video runs, both buttons and the close button are gone, so the element cannot be taken
  // halfway. PlayNext, PlayFinish or FailStep bring back what is needed.
  video_.onShowing = [this] {
    HideButton(btnWatchVideo);
    HideButton(btnOk);
    SetCloseShown(false);
  };
  video_.onSuccess = [this] { EvolveStep(); };
  video_.onFail = [this] { FailStep(); };
  // The flag keeps a repeated call from registering the three chest events twice.
  if (eventManager && !listening_) {
    eventManager->StartListening(GameEvent_BONUS_CHEST_OPENED, this, &MessageBoxBonusCrateNewUI::OnBonusChestOpened);
    eventManager->StartListening(GameEvent_GOLD_CHEST_OPENED, this, &MessageBoxBonusCrateNewUI::OnGoldChestOpened);
    eventManager->StartListening(GameEvent_GOLD_CHEST_FREE_OPENED, this,
                                 &MessageBoxBonusCrateNewUI::OnGoldChestFreeOpened);
    listening_ = true;
  }
  // The rays behind the preview turn slowly for as long as the dialog lives.
  if (rays) {
    // The resting colour has to be read before any fade, as the later effects start the rays at
    // alpha 0 and return to this alpha.
    raysBaseColor = rays->color;
    eng::GameObject* r = &rays->gameObject();
    // A full turn of 360 degrees in 20 seconds is 18 degrees a second. It ends at the angle it
    // began with, so the endless linear loop runs on without a visible jump. Its own tag keeps it
    // running when the other animations are killed.
    engine()
        .tweens()
        .To([r] { return r->transform.localRotation; }, [r](float z) { r->transform.localRotation = z; }, -360.f,
            20)
        .SetEase(eng::EaseType::Linear)
        .SetLoops(-1)
        .SetTarget(&raysTag_);
  }
  // The resting place is noted before the arrow starts to sway, so that every new offer begins
  // from the same point.
  if (arrow) arrowStartPos = arrow->anchoredPosition;
  if (mainWindow) mainWindow->SetActive(false);
}

// Cuts the ties that could call back into a dead dialog: the provider's callbacks, the tagged
// tweens and the event listeners.
void MessageBoxBonusCrateNewUI::OnDestroy() {
  // The callbacks are cleared just while this dialog's own video is showing, so those of another
  // user of the provider are left alone.
  if (adProvider && video_.Showing() && !adProvider->gameObject().destroyed()) {
    adProvider->OnRewardedVideoSuccess = nullptr;
    adProvider->OnRewardedVideoFail = nullptr;
  }
  auto& tweens = engine().tweens();
  // The tween callbacks hold raw pointers to the dialog and its widgets, so they must not outlive
  // them.
  for (const void* tag : {static_cast<const void*>(&animTag_), static_cast<const void*>(&arrowTag_),
                          static_cast<const void*>(&raysTag_), static_cast<const void*>(&flyTag_)})
    tweens.Kill(tag);
  if (eventManager && listening_) eventManager->StopAllOf(this);
  listening_ = false;
  MessageBox::OnDestroy();
}

// Stops the effects of one offer. The turning rays and a flight still under way from the previous
// chest have their own tags and go on.
void MessageBoxBonusCrateNewUI::KillAnimations() {
  engine().tweens().Kill(&animTag_);
  engine().tweens().Kill(&arrowTag_);
}

// Looks the element up by its cell each time instead of trusting a kept pointer. The result is
// null without a remembered cell or field data, and also when the cell is missing or empty.
Element* MessageBoxBonusCrateNewUI::ChestElement() const {
  if (!chestCell_ || !fieldData) return nullptr;
  Cell* cell = fieldData->GetCell(*chestCell_);
  return cell ? cell->element : nullptr;
}

// Tells whether one more step may be offered. With a highest purchasable index of 12, an element
// at 11 can still evolve and one at 12 cannot. A free gold chest never gets the offer.
bool MessageBoxBonusCrateNewUI::CanEvolve() const {
  if (!elementNew || boxType_ == BoxType::GOLD_CHEST_FREE || !elementDataManager) return false;
  return elementNew->Index() < elementDataManager->GetMaxAvailableForBuy(elementNew->Type());
}

// Checks that the selected element really is a chest of the announced type, then remembers its
// cell and asks for the window. On a mismatch nothing is stored or shown.
void MessageBoxBonusCrateNewUI::OnShowGacha(BoxType box) {
  // One chest at a time: a second one waits until this one has been opened and closed.
  if (IsOpened()) return;
  // A dialog that waits in the queue is not open yet, but it already holds its box type and cell.
  // A second chest would overwrite them, so it is turned away here.
  if (windowsManager)
    for (const WindowQueueObj& q : windowsManager->Queue())
      if (q.messageBox == this) return;
  Element* chest = gameManager ? gameManager->SelectedElement : nullptr;
  Cell* cell = chest && fieldData ? fieldData->GetCellWithElement(chest) : nullptr;
  if (!chest || !cell || chest->Box() != box) {
    eng::Log::Error("BONUS CRATE: a " + std::string(BoxTypeName(box)) +
                    " was opened but no such chest is the selected element; nothing opens");
    return;
  }
  boxType_ = box;
  // The position is kept and not the element, because the dialog may wait in the queue while the
  // field changes; Show looks the element up anew.
  chestCell_ = cell->position;
  if (windowsManager)
    windowsManager->Show(*this);
  else
    eng::Log::Error("BONUS CRATE: no window manager; the crate dialog cannot show");
}

// Makes the button vanish at once and leaves it at scale 0 and alpha 0, the state from which
// OpenButton lets it grow.
void MessageBoxBonusCrateNewUI::HideButton(eng::Button* button) {
  if (!button) return;
  // A growing animation still running on this button would bring its scale and alpha back, so it
  // is killed first.
  engine().tweens().Kill(&button->gameObject());
  button->gameObject().transform.localScale = {0, 0, 1};
  if (auto* image = button->gameObject().GetComponent<eng::Image>()) image->color.a = 0;
  button->gameObject().SetActive(false);
  PlaceButtons();
}

// Reads which buttons are active and sets their x: together they stand at -150 and 170, and one
// alone stands at 0. It has to run after each change of activity.
void MessageBoxBonusCrateNewUI::PlaceButtons() {
  const bool video = btnWatchVideo && btnWatchVideo->gameObject().activeSelf();
  const bool ok = btnOk && btnOk->gameObject().activeSelf();
  // One button stands in the middle; two share the row.
  if (auto* rt = btnWatchVideo ? RectOf(&btnWatchVideo->gameObject()) : nullptr)
    rt->anchoredPosition = {ok ? -150.f : 0.f, kButtonsY};
  if (auto* rt = btnOk ? RectOf(&btnOk->gameObject()) : nullptr) rt->anchoredPosition = {video ? 170.f : 0.f, kButtonsY};
}

// Pops the button in: up to 1.05 in 0.3 seconds while it fades in, down to 0.9 in 0.1 and back to
// 1 in 0.1, half a second in all.
void MessageBoxBonusCrateNewUI::OpenButton(eng::Button* button) {
  if (!button) return;
  eng::GameObject* o = &button->gameObject();
  // Activated before PlaceButtons, which counts just the active buttons; the other way round this
  // one would be left out of the row.
  o->SetActive(true);
  button->interactable = true;
  PlaceButtons();
  auto* image = o->GetComponent<eng::Image>();
  auto& tweens = engine().tweens();
  tweens.Kill(o);
  auto scale = [o](eng::Vector3 s) { o->transform.localScale = s; };
  auto get = [o] { return o->transform.localScale; };
  auto seq = tweens.NewSequence().SetTarget(o);
  seq.Append(tweens.To(get, scale, eng::Vector3{1.05f, 1.05f, 1}, 0.3f));
  if (image) seq.Join(tweens.To([image] { return image->color.a; }, [image](float a) { image->color.a = a; }, 1.f, 0.3f));
  seq.Append(tweens.To(get, scale, eng::Vector3{0.9f, 0.9f, 1}, 0.1f));
  seq.Append(tweens.To(get, scale, eng::Vector3{1, 1, 1}, 0.1f));
}

// Fills a card with an element and sets its scale at once. PlayNext passes 0 so that the new card
// can grow from nothing.
void MessageBoxBonusCrateNewUI::ShowCard(eng::GameObject* card, const ElementId& id, float scale) {
  if (!card) return;
  if (auto* view = card->GetComponent<ElementEvolve>()) view->Init(id);
  card->transform.localScale = {scale, scale, 1};
}

// Resets everything an earlier chest left behind, finds the chest on its cell and starts the draw
// after a short delay.
void MessageBoxBonusCrateNewUI::Show(const DialogParams* param) {
  MessageBox::Show(param);
  KillAnimations();
  // From here until the draw is over, an ordinary Close is refused and the take button does
  // nothing.
  drawing_ = true;
  offering_ = taking_ = false;
  steps_ = 0;
  prizeElement = nullptr;
  video_.needRewarded = false;
  elementNew = ChestElement();
  SetCloseShown(false);
  HideButton(btnWatchVideo);
  HideButton(btnOk);
  if (mainWindow) mainWindow->SetActive(false);
  if (gachaWindow) gachaWindow->SetActive(true);
  if (titleLabel) titleLabel->SetText("");  // the draw has its own title and frame
  if (panelImage) panelImage->color.a = 0;
  // The element on the cell must still be one of the three chest types, since it may have changed
  // while the dialog waited.
  const bool chestThere = elementNew && (elementNew->Box() == BoxType::BONUS_CHEST ||
                                         elementNew->Box() == BoxType::GOLD_CHEST ||
                                         elementNew->Box() == BoxType::GOLD_CHEST_FREE);
  if (!chestThere || !gachaControl) {
    // The chest left its cell before the dialog could open: nothing to draw.
    eng::Log::Error("BONUS CRATE: the chest is no longer on its cell; the dialog closes");
    // This must be cleared before Close(false), which would otherwise refuse to close during a
    // draw. With elementNew at null as well, the closing hands nothing over.
    drawing_ = false;
    elementNew = nullptr;
    Close(false);
    return;
  }
  // Only a prize that is an element is passed on; other kinds give a null cast and leave the chest
  // as it is.
  gachaControl->onDrawn = [this](GachaPrize& prize) {
    if (auto* element = dynamic_cast<GachaPrizeElement*>(&prize)) OnDrawn(*element);
  };
  gachaControl->InitEvolvMode(boxType_, elementNew->id, [this] { StartHideGachaWindow(); });
  GachaControl* gacha = gachaControl;
  // The tag lets KillAnimations and OnDestroy cancel a draw that has not begun yet.
  engine().tweens().Wait(DRAW_DELAY).SetTarget(&animTag_).OnComplete([gacha] { gacha->Gacha(GachaPrizeType::None); });
}

// Writes the drawn element into the chest's own field element while the draw is still being shown.
// It acts only if the cell still holds the very element that Show found.
void MessageBoxBonusCrateNewUI::OnDrawn(GachaPrizeElement& prize) {
  Element* element = ChestElement();
  if (!element || element != elementNew) {
    eng::Log::Error("BONUS CRATE: the chest is no longer on its cell; the drawn element is not handed over");
    return;
  }
  // The chest becomes the drawn element now, and the field is saved: the result
  // stands even if the game is killed while the light still flashes.
  element->id.type = prize.elementId.type;
  element->id.skin = ElementId::SKIN::MAN;
  element->SetIndex(prize.elementId.index);
  element->Unbox();
  // The picture on the field stays hidden until FinishTaking or the end of the flight shows it, so
  // the result is not given away behind the dialog.
  element->DisableIcon();
}

// Called when the draw has finished. It fades the draw away over gt seconds and then either leaves
// the evolve offer on screen or closes the dialog.
void MessageBoxBonusCrateNewUI::StartHideGachaWindow() {
  // Cleared before anything else, because the Close(false) at the end of this method is refused
  // while a draw is marked as running.
  drawing_ = false;
  prizeElement = gachaControl ? gachaControl->GetPrizeElement() : nullptr;
  SetCloseShown(true);
  if (!prizeElement || !elementNew) return;
  // This limit serves the trace line alone; the decision about the offer is made by CanEvolve.
  const int32_t maxCanBuy = elementDataManager ? elementDataManager->GetMaxAvailableForBuy(prizeElement->elementId.type)
                                               : prizeElement->elementId.index;
  eng::Log::Trace("maxCanBuy: " + std::to_string(maxCanBuy));
  auto& tweens = engine().tweens();
  // The helper refers to locals and is used only within this call, while the tween callbacks run
  // later and therefore copy the image pointer.
  auto fadeImage = [&](eng::Image* image) {
    if (image)
      tweens.To([image] { return image->color.a; }, [image](float a) { image->color.a = a; }, 0.f, gt)
          .SetTarget(&animTag_);
  };
  if (gachaControl) {
    fadeImage(gachaControl->bkg);
    fadeImage(gachaControl->darkTint);
  }
  if (eng::CanvasGroup* info = prizeElement->elementInfo) {
    tweens.To([info] { return info->alpha; }, [info](float a) { info->alpha = a; }, 0.f, gt)
        .SetEase(eng::EaseType::InCirc)
        .SetTarget(&animTag_);
    // The info shrinks to 0.8 when the offer takes its place and to 0.2 when the dialog is about
    // to close.
    eng::GameObject* o = &info->gameObject();
    tweens
        .To([o] { return o->transform.localScale; }, [o](eng::Vector3 s) { o->transform.localScale = s; },
            eng::Vector3{CanEvolve() ? 0.8f : 0.2f, CanEvolve() ? 0.8f : 0.2f, 1}, gt)
        .SetTarget(&animTag_);
  }
  if (CanEvolve()) {
    if (eng::Image* panel = panelImage)
      tweens.To([panel] { return panel->color.a; }, [panel](float a) { panel->color.a = a; }, 1.f, gt)
          .SetTarget(&animTag_);
    OnShowEvent();
    // The draw's window is switched off only when its fades have ended; earlier they would be cut
    // short.
    tweens.Wait(gt).SetTarget(&animTag_).OnComplete([this] {
      if (gachaWindow) gachaWindow->SetActive(false);
    });
    return;
  }
  // Nothing more to offer: the element goes to the field.
  tweens.Wait(gt).SetTarget(&animTag_).OnComplete([this] {
    // This path closes without taking_ being set, so the element appears on its cell at once and
    // no picture flies.
    if (gachaWindow) gachaWindow->SetActive(false);
    Close(false);
  });
}

// Lays out the offer with the current element on the left and the next on the right, and starts
// its effects. Places and alphas are set anew, because an earlier chest may have moved or faded
// the cards.
void MessageBoxBonusCrateNewUI::OnShowEvent() {
  offering_ = true;
  if (!mainWindow || !elementNew) return;
  mainWindow->SetActive(true);
  // OnClickClose fades this group to 0, so it has to be made visible again for the next chest.
  if (auto* group = GroupOf(mainWindow)) group->alpha = 1;
  if (titleLabel) titleLabel->SetKey("bonus_crate_evolve_title");
  if (auto* rt = RectOf(elementPrefabNew)) rt->anchoredPosition = kNewPos;
  if (auto* rt = RectOf(elementPrefabBonus)) rt->anchoredPosition = kBonusPos;
  ShowCard(elementPrefabNew, elementNew->id, scaleForNewElement);
  // The preview is one index higher: an element at index 4 is shown beside index 5. CanEvolve was
  // true before this call, so that index is within the limit.
  ElementId next(elementNew->Type(), elementNew->Index() + 1, elementNew->ElementSkin());
  next.skin = ElementId::SKIN::MAN;
  ShowCard(elementPrefabBonus, next, 1);
  if (auto* group = GroupOf(elementPrefabNew)) group->alpha = 1;
  auto& tweens = engine().tweens();
  if (auto* group = GroupOf(elementPrefabBonus)) {
    group->alpha = 0;
    tweens.To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 1.f, 0.5f)
        .SetTarget(&animTag_);
  }
  if (rays) {
    rays->color.a = 0;
    // The 34 units upward match the offset of the picture inside a card, so the rays are centred
    // on the picture and not on the whole card.
    if (auto* rt = RectOf(&rays->gameObject())) rt->anchoredPosition = kBonusPos + eng::Vector2{0, 34};
    eng::Image* r = rays;
    rays->gameObject().transform.localScale = {0.4f, 0.4f, 1};
    tweens.To([r] { return r->color.a; }, [r](float a) { r->color.a = a; }, raysBaseColor.a, 0.5f)
        .SetTarget(&animTag_);
    eng::GameObject* o = &rays->gameObject();
    tweens.To([o] { return o->transform.localScale; }, [o](eng::Vector3 s) { o->transform.localScale = s; },
              eng::Vector3{1, 1, 1}, 0.5f)
        .SetTarget(&animTag_);
  }
  if (arrow) {
    arrow->gameObject().SetActive(true);
    arrow->anchoredPosition = arrowStartPos;
    arrow->gameObject().transform.localScale = {1, 1, 1};
    eng::RectTransform* a = arrow;
    const eng::Vector2 rest = arrowStartPos;
    auto get = [a] { return a->anchoredPosition.x; };
    auto set = [a](float x) { a->anchoredPosition.SetX(x); };
    // The arrow sways around its resting x. From 0 it goes to 24 in 0.4 seconds, then to -6 in
    // 0.9, and starts over. The separate tag lets PlayFinish stop it without killing the other
    // effects.
    auto bob = tweens.NewSequence().SetTarget(&arrowTag_);
    bob.Append(tweens.To(get, set, rest.x + 24, 0.4f));
    bob.Append(tweens.To(get, set, rest.x - 6, 0.9f));
    bob.SetEase(eng::EaseType::OutSine).SetLoops(-1);
    if (auto* image = arrow->gameObject().GetComponent<eng::Image>()) {
      image->color.a = 0;
      tweens.To([image] { return image->color.a; }, [image](float al) { image->color.a = al; }, 1.f, 0.5f)
          .SetTarget(&animTag_);
    }
  }
  OpenButton(btnWatchVideo);
  HideButton(btnOk);
  video_.needRewarded = false;
  // Listens for loaded videos just while an offer exists; Close removes the listener and clears
  // the flag.
  if (eventManager && !listeningLoaded_) {
    eventManager->StartListening(GameEvent_REWARDED_VIDEO_LOADED, this,
                                 &MessageBoxBonusCrateNewUI::OnRewardedVideoLoaded);
    listeningLoaded_ = true;
  }
}

// Accepts the press only for an open offer that can still evolve, with no video showing and no
// taking under way, so quick repeated presses do not ask twice while a video runs.
void MessageBoxBonusCrateNewUI::OnClickWatchVideo() {
  if (!IsOpened() || IsClosing() || !offering_ || taking_ || video_.Showing() || !CanEvolve()) return;
  video_.Request();
  // No video to be had right now: the player can still take the element.
  if (video_.needRewarded) OpenButton(btnOk);
}

// A video that finishes loading after the player has begun to take the element is ignored.
void MessageBoxBonusCrateNewUI::OnRewardedVideoLoaded() {
  if (!IsOpened() || IsClosing() || taking_) return;
  video_.OnRewardedVideoLoaded();
}

// Applies one watched video to the field element itself; the cards are only brought up to date
// afterwards by PlayNext or PlayFinish.
void MessageBoxBonusCrateNewUI::EvolveStep() {
  if (!IsOpened() || !elementNew || taking_) return;
  elementNew->Evolution();
  // Saved at once: a kill right after the video keeps the step.
  if (saveLoad) saveLoad->SaveElements();
  // Hidden once more after the evolution, so the field does not show the new level before the
  // element is handed over.
  elementNew->DisableIcon();
  ++steps_;
  if (analyticsManager) analyticsManager->SendEvent(EVOLVE_EVENT);
  if (CanEvolve())
    PlayNext();
  else
    PlayFinish();
}

// Brings back what was hidden for the video and leaves the element at its level. The activity
// tests keep a button that is already visible from playing its entrance again.
void MessageBoxBonusCrateNewUI::FailStep() {
  if (!IsOpened() || taking_) return;
  SetCloseShown(true);
  if (CanEvolve() && btnWatchVideo && !btnWatchVideo->gameObject().activeSelf()) OpenButton(btnWatchVideo);
  if (btnOk && !btnOk->gameObject().activeSelf()) OpenButton(btnOk);
}

// Moves the row one step on: the left card shrinks away, the preview slides into its place and a
// fresh preview grows on the right. The card pointers change roles only when the movement has
// ended.
void MessageBoxBonusCrateNewUI::PlayNext() {
  auto& tweens = engine().tweens();
  eng::GameObject* oldNew = elementPrefabNew;
  eng::GameObject* oldBonus = elementPrefabBonus;
  // A fresh preview of the next element comes in where the old one stood.
  eng::GameObject* fresh = elementEvolvePrefab && mainWindow ? &elementEvolvePrefab(*mainWindow) : nullptr;
  if (fresh) {
    if (auto* rt = RectOf(fresh)) rt->anchoredPosition = kBonusPos;
    // The element has already evolved here. If it went from 4 to 5, the old preview shows 5 and
    // the fresh card gets 6.
    ElementId next(elementNew->Type(), elementNew->Index() + 1);
    ShowCard(fresh, next, 0);
    if (auto* g = GroupOf(fresh)) g->alpha = 0;
  }
  elementPrefabTemp = oldBonus;
  if (flash) {
    eng::Image* f = flash;
    f->gameObject().SetActive(true);
    f->color.a = 0.9f;
    tweens.To([f] { return f->color.a; }, [f](float a) { f->color.a = a; }, 0.f, 0.35f).SetTarget(&animTag_);
  }
  if (rays) {
    eng::Image* r = rays;
    r->color.a = 0;
    r->gameObject().transform.localScale = {0.4f, 0.4f, 1};
    eng::GameObject* ro = &r->gameObject();
    tweens.To([r] { return r->color.a; }, [r](float a) { r->color.a = a; }, raysBaseColor.a, kStep)
        .SetDelay(0.2f)
        .SetTarget(&animTag_);
    tweens.To([ro] { return ro->transform.localScale; }, [ro](eng::Vector3 s) { ro->transform.localScale = s; },
              eng::Vector3{1, 1, 1}, kStep)
        .SetDelay(0.2f)
        .SetTarget(&animTag_);
  }
  if (auto* g = GroupOf(oldNew))
    tweens.To([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 0.f, kStep).SetTarget(&animTag_);
  if (oldNew)
    tweens.To([oldNew] { return oldNew->transform.localScale; },
              [oldNew](eng::Vector3 s) { oldNew->transform.localScale = s; }, eng::Vector3{0, 0, 1}, kStep)
        .SetTarget(&animTag_);
  // Starts 0.1 seconds late and takes 0.3, so the old preview has arrived and reached the size of
  // a current card before the roles change at 0.5.
  if (auto* rt = RectOf(oldBonus)) {
    tweens.To([rt] { return rt->anchoredPosition; }, [rt](eng::Vector2 p) { rt->anchoredPosition = p; }, kNewPos, kStep)
        .SetDelay(0.1f)
        .SetTarget(&animTag_);
    const float s = scaleForNewElement;
    tweens.To([oldBonus] { return oldBonus->transform.localScale; },
              [oldBonus](eng::Vector3 v) { oldBonus->transform.localScale = v; }, eng::Vector3{s, s, 1}, kStep)
        .SetDelay(0.1f)
        .SetTarget(&animTag_);
  }
  if (fresh) {
    if (auto* g = GroupOf(fresh))
      tweens.To([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 1.f, kStep).SetDelay(0.2f).SetTarget(&animTag_);
    tweens.To([fresh] { return fresh->transform.localScale; },
              [fresh](eng::Vector3 s) { fresh->transform.localScale = s; }, eng::Vector3{1, 1, 1}, kStep)
        .SetDelay(0.2f)
        .SetEase(eng::EaseType::OutBack)
        .SetTarget(&animTag_);
  }
  // Waits for the slowest tweens, 0.2 of delay plus 0.3 of movement. The buttons return only then,
  // so the next video cannot be asked for during the change.
  tweens.Wait(0.5f).SetTarget(&animTag_).OnComplete([this, oldNew, oldBonus, fresh] {
    OpenButton(btnWatchVideo);
    HideButton(btnOk);
    SetCloseShown(true);
    // The old card is destroyed only when a fresh one has taken over. Its own tweens ended at 0.3
    // seconds, so no callback still writes to it.
    if (oldNew && fresh) {
      oldNew->Destroy();
      elementPrefabNew = oldBonus;
      elementPrefabBonus = fresh;
    }
    elementPrefabTemp = nullptr;
  });
}

// Ends the series when no further step is possible: the preview moves to the middle as the final
// element, and the take button replaces the video button.
void MessageBoxBonusCrateNewUI::PlayFinish() {
  auto& tweens = engine().tweens();
  engine().tweens().Kill(&arrowTag_);
  if (arrow) arrow->gameObject().SetActive(false);
  eng::GameObject* oldNew = elementPrefabNew;
  eng::GameObject* oldBonus = elementPrefabBonus;
  // Without a marker for the final place the fixed position is used.
  const eng::Vector2 target = targetForFinishEvolve ? targetForFinishEvolve->anchoredPosition : kFinishPos;
  if (flash) {
    eng::Image* f = flash;
    f->gameObject().SetActive(true);
    f->color.a = 0.9f;
    tweens.To([f] { return f->color.a; }, [f](float a) { f->color.a = a; }, 0.f, 0.5f).SetTarget(&animTag_);
  }
  if (rays) {
    rays->color.a = 0;
    if (auto* rt = RectOf(&rays->gameObject())) rt->anchoredPosition = target + eng::Vector2{0, 34};
    eng::Image* r = rays;
    tweens.To([r] { return r->color.a; }, [r](float a) { r->color.a = a; }, raysBaseColor.a, 0.5f).SetTarget(&animTag_);
  }
  if (auto* g = GroupOf(oldNew))
    tweens.To([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 0.f, 0.5f).SetTarget(&animTag_);
  if (oldNew)
    tweens.To([oldNew] { return oldNew->transform.localScale; },
              [oldNew](eng::Vector3 s) { oldNew->transform.localScale = s; }, eng::Vector3{0, 0, 1}, 0.5f)
        .SetTarget(&animTag_);
  if (auto* rt = RectOf(oldBonus))
    tweens.To([rt] { return rt->anchoredPosition; }, [rt](eng::Vector2 p) { rt->anchoredPosition = p; }, target, 0.5f)
        .SetTarget(&animTag_);
  if (titleLabel) titleLabel->SetKey("bonus_crate_finish_title");
  tweens.Wait(0.5f).SetTarget(&animTag_).OnComplete([this, oldNew, oldBonus] {
    HideButton(btnWatchVideo);
    OpenButton(btnOk);
    SetCloseShown(true);
    // The visible card becomes elementPrefabNew, from which OnClickClose and FlyToCell take their
    // card. The hidden one is kept as the preview card, so both pointers remain valid.
    if (oldNew && oldNew != oldBonus) {
      oldNew->SetActive(false);
      elementPrefabNew = oldBonus;
      elementPrefabBonus = oldNew;
    }
  });
}

// Takes the element: the card swells to 1.2 while the window fades, and the dialog closes when the
// fade of 0.5 seconds is over.
void MessageBoxBonusCrateNewUI::OnClickClose() {
  if (!IsOpened() || IsClosing() || drawing_ || taking_ || video_.Showing()) return;
  // Set before the animation, so a second press is ignored and late video results change nothing.
  // It also tells FinishTaking to let the picture fly.
  taking_ = true;
  HideButton(btnWatchVideo);
  HideButton(btnOk);
  SetCloseShown(false);
  auto& tweens = engine().tweens();
  // A step still waiting to finish would open the buttons again, so the pending animations are
  // dropped before the new ones start.
  engine().tweens().Kill(&animTag_);
  eng::GameObject* card = elementPrefabNew;
  if (card) {
    tweens.To([card] { return card->transform.localScale; }, [card](eng::Vector3 s) { card->transform.localScale = s; },
              eng::Vector3{1.2f, 1.2f, 1}, 0.25f)
        .SetEase(eng::EaseType::OutBack)
        .SetTarget(&animTag_);
  }
  if (auto* group = GroupOf(mainWindow)) {
    tweens.To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 0.f, 0.5f)
        .SetTarget(&animTag_)
        .OnComplete([this] { Close(false); });
  } else {
    Close(false);
  }
}

// Sends a copy of the card's picture from the dialog to the chest's cell. It returns false, with
// nothing changed, when a needed part is missing, and the caller then shows the element at once.
bool MessageBoxBonusCrateNewUI::FlyToCell() {
  auto* registry = GlobalDataManager::Of(engine());
  FieldDrawer* drawer = registry ? registry->FieldDrawer() : nullptr;
  auto* card = RectOf(elementPrefabNew);
  auto* view = elementPrefabNew ? elementPrefabNew->GetComponent<ElementEvolve>() : nullptr;
  auto* rt = flyingElement ? flyingElement->gameObject().GetComponent<eng::RectTransform>() : nullptr;
  eng::Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
  if (!drawer || !card || !view || !view->icon || !rt || !canvas || !chestCell_) return false;
  // Dividing by the scale factor turns pixels into canvas units; a factor that is not positive
  // counts as 1 to avoid a division by zero.
  const float k = canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1;
  const float h = float(engine().screen.height);
  // Screen points with the origin at the bottom-left, turned into the canvas's units.
  const eng::Rect from = view->icon->gameObject().GetComponent<eng::RectTransform>()->ScreenRect();
  // Takes the picture's centre and flips y to count from the bottom. With a factor of 2, a height
  // of 1080 and a rectangle at 400, 300 of 200 by 100, the start is 250, 365.
  const eng::Vector2 start{(from.x + from.w * 0.5f) / k, (h - (from.y + from.h * 0.5f)) / k};
  const eng::Vector2 end = drawer->CellScreenPosition(*chestCell_) * (1 / k);
  // The distance to the neighbouring cell gives the width of a cell on the screen, which sets the
  // final size of the picture.
  const eng::Vector2 right = drawer->CellScreenPosition({chestCell_->x + 1, chestCell_->y, chestCell_->z}) * (1 / k);
  const float cell = std::abs(right.x - end.x);
  flyingElement->sprite = view->icon->sprite;
  flyingElement->gameObject().SetActive(true);
  if (auto* c = flyingElement->gameObject().GetComponentInParent<eng::Canvas>()) c->SetEnabled(true);
  // Anchored at the bottom-left corner, the picture's position is measured from the same origin as
  // the start and end points.
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->anchoredPosition = start;
  const float size = rt->sizeDelta.x > 0 ? rt->sizeDelta.x : 1;
  // Scales are relative to the picture's own width. For a width of 180, a source 200 pixels wide
  // at factor 2 gives about 0.56, and a cell of 90 units gives 72 / 180 = 0.4 at the end.
  const float startScale = from.w / k / size;
  const float endScale = cell > 0 ? cell * 0.8f / size : startScale * 0.4f;
  eng::GameObject* o = &flyingElement->gameObject();
  o->transform.localScale = {startScale, startScale, 1};
  auto& tweens = engine().tweens();
  tweens.To([rt] { return rt->anchoredPosition; }, [rt](eng::Vector2 p) { rt->anchoredPosition = p; }, end, flyTime)
      .SetEase(eng::EaseType::InOutQuad)
      .SetTarget(&flyTag_);
  // Close sets elementNew to null straight after the flight has begun, so the callback needs its
  // own copy of the pointer.
  Element* element = elementNew;
  tweens.To([o] { return o->transform.localScale; }, [o](eng::Vector3 v) { o->transform.localScale = v; },
            eng::Vector3{endScale, endScale, 1}, flyTime)
      .SetTarget(&flyTag_)
      .OnComplete([o, element] {
        o->SetActive(false);
        // The element is shown only if it is still active on the field when the picture arrives.
        if (element && element->gameObject().activeInHierarchy()) {
          element->EnableIcon();
          element->StartEvolveFX();
        }
      });
  return true;
}

// Hands the element over to the field: it saves, then shows the element either now or at the end
// of the flight. Without an element, as after a failed opening, it does nothing.
void MessageBoxBonusCrateNewUI::FinishTaking() {
  if (!elementNew) return;
  // Still boxed only if the draw never reached its result (the dialog was torn down).
  if (elementNew->Box() != BoxType::NONE && !drawing_) elementNew->Unbox();
  // Saved before the flight, so the result does not depend on the animation reaching its end.
  if (saveLoad) saveLoad->SaveElements();
  // The element shows on its cell when its picture has flown there (at once without a flight).
  if (!taking_ || !FlyToCell()) {
    elementNew->EnableIcon();
    elementNew->StartEvolveFX();
  }
}

// An ordinary close is refused during a draw or a video, while an immediate one goes through
// regardless. The first call that passes cleans up before the base class closes the window.
void MessageBoxBonusCrateNewUI::Close(bool immediate) {
  if (!immediate && (drawing_ || video_.Showing())) {
    eng::Log::Trace("BONUS CRATE: the draw or a video is running; the dialog stays open");
    return;
  }
  // Close may be called again while the window is already closing; this keeps the element from
  // being handed over twice.
  const bool first = IsOpened() && !IsClosing();
  if (first) {
    video_.Stop();
    engine().tweens().Kill(&arrowTag_);
    if (eventManager && listeningLoaded_) {
      eventManager->StopListening(GameEvent_REWARDED_VIDEO_LOADED, this,
                                  &MessageBoxBonusCrateNewUI::OnRewardedVideoLoaded);
      listeningLoaded_ = false;
    }
    // Must come before elementNew and chestCell_ are cleared below, since the handover and the
    // flight read both.
    FinishTaking();
    if (gachaControl) {
      // The callback captures this dialog, so it is removed before the draw is hidden.
      gachaControl->onDrawn = nullptr;
      gachaControl->Hide();
    }
    drawing_ = offering_ = false;
    elementNew = nullptr;
    chestCell_.reset();
  }
  MessageBox::Close(immediate);
}

// Builds the whole dialog in code. The order of creation matters, as later children lie over
// earlier ones: the rays come before the cards, the flash after them and the draw over the whole
// offer.
MessageBoxBonusCrateNewUI& MessageBoxBonusCrateNewUI::CreateObject(eng::GameObject& windowsManagerObject) {
  DialogLayout layout;
  layout.windowSize = kWindowSize;
  layout.titleKey = "bonus_crate_title";
  layout.closeWait = 0;
  auto parts = CreateDialog<MessageBoxBonusCrateNewUI>(windowsManagerObject, layout);
  MessageBoxBonusCrateNewUI& dlg = parts.dialog;
  eng::GameObject& w = parts.window;
  // Kept because the title changes with the stage: Show empties it, and the offer and the final
  // step set texts of their own.
  dlg.titleLabel = parts.title;
  if (eng::GameObject* panel = w.FindChild("panel")) dlg.panelImage = panel->GetComponent<eng::Image>();

  // The evolve offer: the element now, the arrow, the next element in its rays.
  auto& main = AddRect(w, "mainWindow", kWindowSize, {0, 0});
  dlg.mainWindow = &main.gameObject();
  dlg.mainWindow->AddComponent<eng::CanvasGroup>();
  eng::GameObject& m = *dlg.mainWindow;
  dlg.rays = &AddImage(m, "rays", {420, 420}, kBonusPos + eng::Vector2{0, 34}, Art("rays"));
  dlg.rays->color.a = 0.85f;
  dlg.elementNewStartPos = &AddRect(m, "elementNewStartPos", {10, 10}, kNewPos);
  dlg.elementBonusStartPos = &AddRect(m, "elementBonusStartPos", {10, 10}, kBonusPos);
  dlg.targetForFinishEvolve = &AddRect(m, "targetForFinishEvolve", {10, 10}, kFinishPos);
  dlg.elementPrefabNew = &BuildCard(m, "elementPrefabNew");
  RectOf(dlg.elementPrefabNew)->anchoredPosition = kNewPos;
  dlg.elementPrefabBonus = &BuildCard(m, "elementPrefabBonus");
  // Makes further preview cards the same way as the first two; PlayNext calls it with mainWindow
  // as the parent.
  dlg.elementEvolvePrefab = [](eng::GameObject& parent) -> eng::GameObject& { return BuildCard(parent, "elementPrefabBonus"); };
  auto& arrowImage = AddImage(m, "arrow", {90, 70}, {0, 74}, Art("arrow"));
  dlg.arrow = arrowImage.gameObject().GetComponent<eng::RectTransform>();
  dlg.flash = &AddImage(m, "flash", {300, 300}, kBonusPos + eng::Vector2{0, 34}, Art("flash"));
  dlg.flash->color.a = 0;
  eng::Text& hint = AddText(m, "hint", {560, 44}, {0, -170}, "bonus_crate_hint", 26);
  hint.color = {0.35f, 0.25f, 0.15f, 1};

  // The draw, over the offer until it has been handed over.
  auto& gachaRect = AddRect(w, "gachaWindow", kWindowSize, {0, 0});
  dlg.gachaWindow = &gachaRect.gameObject();
  dlg.gachaControl = &GachaControl::CreateObject(*dlg.gachaWindow, GachaControl::Mode::EVOLV, {600, 620});

  // The two buttons sit on the dialog's object itself, so the driver reaches them
  // as "MessageBoxBonusCrateNewUI/btnWatchVideo" and ".../btnOk".
  dlg.btnWatchVideo = &AddButton(w, "btnWatchVideo", {300, 104}, {0, kButtonsY}, "bonus_crate_evolve",
                                 {1, 1, 1, 1}, Art("button_blue"));
  if (eng::GameObject* label = dlg.btnWatchVideo->gameObject().FindChild("label")) {
    // The label moves to the right to leave room for the video picture placed at -100.
    label->transform.localPosition = {26, 0, 0};
    if (auto* t = label->GetComponent<eng::Text>()) t->fontSize = 38;
  }
  AddImage(dlg.btnWatchVideo->gameObject(), "adsImg", {56, 56}, {-100, 0}, "emoji:1f3ac");
  dlg.waitAdAnim = &WaitAdAnim::CreateOn(*dlg.btnWatchVideo);
  dlg.btnOk = &AddButton(w, "btnOk", {240, 104}, {0, kButtonsY}, "bonus_crate_take", {1, 1, 1, 1}, Art("button_green"));
  if (eng::GameObject* label = dlg.btnOk->gameObject().FindChild("label"))
    if (auto* t = label->GetComponent<eng::Text>()) t->fontSize = 40;
  // The flight to the cell, on a canvas of its own at the scene's root above every dialog.
  {
    // The flight has its own object in the scene instead of a place in the window, so it can go on
    // after the dialog has closed.
    auto& flight = w.scene().CreateObject("BonusCrateFlight");
    flight.AddComponent<eng::RectTransform>().Stretch();
    flight.AddComponent<eng::Canvas>().sortingOrder = 900;
    dlg.flyingElement = &AddImage(flight, "flyingElement", {180, 180}, {0, 0}, "");
    dlg.flyingElement->preserveAspect = true;
    // Stays hidden until FlyToCell gives it a picture, and is hidden again on arrival.
    dlg.flyingElement->gameObject().SetActive(false);
  }
  // The close button stays above everything of the panel: it goes to the end of
  // the panel's children (through a stop-over, as a move to the same parent is none).
  if (dlg.btnClose) {
    eng::GameObject& close = dlg.btnClose->gameObject();
    eng::GameObject& stopOver = w.CreateChild("reorder");
    close.SetParent(&stopOver);
    close.SetParent(&w);
    stopOver.Destroy();
  }
  return dlg;
}

}  // namespace qm
