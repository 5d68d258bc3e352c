/*
 * Offers the player one element to buy, at a merge, once enough time has been played. Update
 * gathers the waiting time, and each merge runs CheckCanShow, which picks the element, checks its
 * price and hands both to ShowDialog. The `canShow` flag is shared by all of this: opening the
 * crystal shop or making an offer clears it, and only Awake sets it again here. Buy then orders
 * the element that ShowDialog stored.
 */
#include "game/shops/MessageBoxPopUpBuyElement.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/DoubleExtension.h"
#include "game/economy/MyRandom.h"
#include "game/field/FieldData.h"
#include "game/shops/CrystalShop.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/RotateObject.h"
#include "game/ui/WindowsManager.h"

namespace qm {

void MessageBoxPopUpBuyElement::Awake() {
  MessageBox::Awake();
  if (gdm) {
    if (!crystalShop) crystalShop = gdm->CrystalShop();
    if (!elementDataManager) elementDataManager = gdm->ElementDataManager();
    if (!fieldData) fieldData = gdm->FieldData();
  }
  OnPress(btnBuy, [this] { Buy(); });
  canShow = true;
  waitTime = 0;
  if (eventManager) {
    // This object listens to two events with lambdas, so each gets a key of its own, made from the
    // object and a short name.
    eventManager->StartListening(GameEvent_CRYSTAL_SHOP_OPENED, ListenerKey::Of(this, "shop"),
                                 [this] { canShow = false; });
    // The designer's trigger: a merge, the moment the player looks at the field.
    eventManager->StartListening(GameEvent_MERGE, ListenerKey::Of(this, "merge"), [this] { CheckCanShow(); });
  }
}

void MessageBoxPopUpBuyElement::Update() {
  MessageBox::Update();
  waitTime += engine().time.DeltaTime();
}

// Conditions that fail before `canShow` is cleared leave the flag and the waiting time as they
// are, so the next merge simply tries again. The wait must exceed SHOW_TIMEOUT; being equal to it
// is not enough.
void MessageBoxPopUpBuyElement::CheckCanShow() {
  if (!canShow || !(waitTime > SHOW_TIMEOUT) || !fieldData || !fieldData->HasFreeCell()) return;
  if (!elementDataManager || !crystalShop || !windowsManager || windowsManager->IsShowWindow()) return;
  const int32_t life = elementDataManager->GetMaxAvailableForBuy(ElementType::Life);
  const int32_t inanimate = elementDataManager->GetMaxAvailableForBuy(ElementType::Inanimate);
  // Both kinds must have something to buy. A zero or negative number for either one ends the
  // attempt, even if the other could be offered.
  if (life <= 0 || inanimate <= 0) return;
  ElementType kind;
  // The kind that is further ahead wins: life 5 against inanimate 3 offers Life with index 5. Only
  // a tie is drawn, with 0 to 49 giving Life and 50 to 99 Inanimate.
  if (inanimate < life) kind = ElementType::Life;
  else if (life < inanimate) kind = ElementType::Inanimate;
  else kind = MyRandom::GetRandom(RANDOM_KIND, 0, 100) < 50 ? ElementType::Life : ElementType::Inanimate;
  const ElementId id(kind, kind == ElementType::Life ? life : inanimate);
  const CrystalPrice price = crystalShop->GetElementPrice(id);
  if (!crystalShop->CanAfford(price) || !crystalShop->ShopTutorialComplete()) return;
  // Cleared before the dialog opens, so later merges cannot offer again, whether or not the player
  // buys.
  canShow = false;
  ShowDialog(id, price.value);
}

// Uses the element data and windows managers without checking them, because CheckCanShow has
// already done so. Any new caller must do the same.
void MessageBoxPopUpBuyElement::ShowDialog(const ElementId& id, double price) {
  elementId = id;
  if (elementIcon) elementIcon->sprite = elementDataManager->GetSpriteOrEmpty(id);
  if (elementPrice)
    elementPrice->SetText(std::string(" <sprite=") + (id.type == ElementType::Life ? "1" : "0") + ">  " +
                          DoubleExtension::ToShortenedString(price, engine().loc));
  // The index counts from zero and the label from one, so index 4 is shown as 5.
  if (elementLevel) elementLevel->SetText(std::to_string(id.index + 1));
  if (const ElementDataItem* data = elementDataManager->GetElementData(id); data && elementName)
    elementName->SetKey(data->key);
  if (rays) {
    eng::Transform* t = &rays->gameObject().transform;
    // Ends a turn left from an earlier showing, so that two tweens never drive the same rotation.
    // The new one is tagged with `rays` as its target, which is how this call and Buy find it.
    // Linear easing keeps the speed even where one loop meets the next.
    engine().tweens().Kill(rays);
    engine()
        .tweens()
        .By([t] { return t->localRotation; }, [t](float z) { t->localRotation = z; }, -360.f, 20.f)
        .SetEase(eng::EaseType::Linear)
        .SetLoops(-1)
        .SetTarget(rays);
  }
  windowsManager->Show(*this);
}

// Buys by the stored id alone; the price on the button is only text and is not passed to the shop.
void MessageBoxPopUpBuyElement::Buy() {
  if (crystalShop) crystalShop->BuyElement(elementId);
  if (rays) engine().tweens().Kill(rays);
  Close(false);
}

MessageBoxPopUpBuyElement& MessageBoxPopUpBuyElement::CreateObject(eng::GameObject& windowsManagerObject) {
  DialogLayout layout;
  layout.titleKey = "pop_up_buy_element_title";
  layout.windowSize = {600, 660};
  layout.burstSize = 440;
  layout.burstPosition = {0, 50};
  auto parts = CreateDialog<MessageBoxPopUpBuyElement>(windowsManagerObject, layout);
  MessageBoxPopUpBuyElement& dlg = parts.dialog;
  eng::GameObject& w = parts.window;
  // The dialogs' rays, turned by the offer itself at its own pace while it shows.
  if (eng::GameObject* burst = w.FindChild("burst")) {
    // Without a "burst" child, `rays` stays null, and both ShowDialog and Buy skip the turning.
    dlg.rays = burst->GetComponent<eng::Image>();
    if (auto* turning = burst->GetComponent<RotateObject>()) turning->SetEnabled(false);
  }
  AddImage(w, "plate", {230, 230}, {0, 50}, "sprites/ui/shop/plate");
  dlg.elementIcon = &AddImage(w, "elementIcon", {170, 170}, {0, 54}, "");
  dlg.elementIcon->preserveAspect = true;
  eng::Text& level = AddText(w, "elementLevel", {120, 44}, {0, 190}, "", 30);
  level.bold = true;
  level.color = {0.09f, 0.29f, 0.50f, 1};
  dlg.elementLevel = &level;
  eng::Text& name = AddText(w, "elementName", {520, 56}, {0, -110}, "", 38);
  name.bold = true;
  name.color = {0.24f, 0.16f, 0.10f, 1};
  dlg.elementName = &name;
  dlg.btnBuy = &AddButton(w, "btnBuy", {300, 100}, {0, -230}, "", {0.20f, 0.76f, 0.37f, 1});
  // The price is a child of the button, whose own label is left empty to make room for it.
  eng::Text& price = AddText(dlg.btnBuy->gameObject(), "elementPrice", {280, 90}, {0, 0}, "", 40, "");
  price.bold = true;
  // The price of a living element is paid in inanimate crystals, and the other way round.
  price.inlineSprites = {"sprites/ui/crystal_life", "sprites/ui/crystal_inanimate"};
  dlg.elementPrice = &price;
  return dlg;
}

}  // namespace qm
