/*
 * Asks the player to confirm buying the next field tile, either for its price or for watching a
 * rewarded video. Show settles the mode, price and tile picture, then listens for resource
 * changes, which refresh the buttons until Close. Both ways of paying end in OK, which buys
 * through the callback or the crystal shop and then closes the window. OK relies on the callback
 * chosen by the latest Show.
 */
#include "game/shops/MessageBoxBuyTile.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/SkinController.h"
#include "game/economy/DoubleExtension.h"
#include "game/economy/ResourceManager.h"
#include "game/field/Cell.h"
#include "game/field/FieldData.h"
#include "game/field/GameManager.h"
#include "game/services/AdProvider.h"
#include "game/shops/CrystalShop.h"
#include "game/ui/DialogBuilder.h"

namespace qm {

void MessageBoxBuyTile::Awake() {
  MessageBox::Awake();
  // Only fields that are still null are filled, so a reference set beforehand wins over the one
  // from gdm.
  if (gdm) {
    if (!resourceManager) resourceManager = gdm->ResourceManager();
    if (!crystalShop) crystalShop = gdm->CrystalShop();
    if (!fieldData) fieldData = gdm->FieldData();
    if (!skinController) skinController = gdm->SkinController();
    if (!adProvider) adProvider = gdm->AdProvider();
  }
  OnPress(buttonOk, [this] { OK(false); });
  OnPress(buttonAd, [this] { OnClickAd(); });
  OnPress(buttonCancel, [this] { Close(false); });
}

void MessageBoxBuyTile::OnDestroy() {
  // Both callbacks capture this dialog, so a video result arriving after its destruction would
  // reach a dead object. The flag limits the clearing to a video this dialog is still waiting for.
  if (videoPending_ && adProvider && !adProvider->gameObject().destroyed()) {
    adProvider->OnRewardedVideoSuccess = nullptr;
    adProvider->OnRewardedVideoFail = nullptr;
  }
  MessageBox::OnDestroy();
}

void MessageBoxBuyTile::Show(const DialogParams* param) {
  const bool cheats = crystalShop && crystalShop->CheatsOn();
  // Later checks overrule earlier ones: cheats rule out the ad offer, a "mode" parameter replaces
  // that choice, and disabled ads beat both. With mode "ad" but adsEnabled false, adMode ends
  // false and the price button shows.
  adMode = gameManager && !cheats && gameManager->CanBuyTileForAd();
  if (auto mode = ParamString(param, "mode")) adMode = *mode == "ad";
  GameConfig* config = gdm ? gdm->Config() : nullptr;
  if (config && !config->adsEnabled) adMode = false;
  const CellType type = fieldData ? fieldData->GetNextCellType() : CellType::Ground;
  price = crystalShop ? crystalShop->GetNextCellPrice() : CrystalPrice{};
  if (grassImage) grassImage->SetActive(type == CellType::Grass);
  if (priceLabel) priceLabel->SetText(DoubleExtension::ToShortenedString(price.value, engine().loc));
  if (resourceImage && resourceManager) resourceImage->sprite = resourceManager->GetResourceIcon(price.type);
  const bool alternativeLook = skinController && skinController->skin == SkinController::SKINS::TAPWRIGHT;
  // Reset on each Show so that a callback from an earlier skin cannot linger; while it is null, OK
  // buys through CrystalShop.
  buyTileCallback = nullptr;
  if (alternativeLook && gameManager) {
    GameManager* gm = gameManager;
    buyTileCallback = [gm](bool free) { gm->BuyCellAndCreateNewPayCell(free); };
  }
  MessageBox::Show(param);
  UpdateButtons();
  // The flag keeps a repeated Show without a Close between them from subscribing twice.
  if (eventManager && !listening_) {
    listening_ = true;
    eventManager->StartListening(GameEvent_RESOURCE_VALUE_CHANGED, ListenerKey::Of(this, "resources"),
                                 [this] { UpdateButtons(); });
  }
}

void MessageBoxBuyTile::UpdateButtons() {
  if (buttonOk) {
    buttonOk->gameObject().SetActive(!adMode);
    const bool cheats = crystalShop && crystalShop->CheatsOn();
    // Affordability is judged afresh on each call, but against the price that Show stored.
    buttonOk->interactable = cheats || (resourceManager && resourceManager->CanAfford(price));
  }
  if (buttonAd) buttonAd->gameObject().SetActive(adMode);
}

void MessageBoxBuyTile::OnClickAd() {
  if (!adProvider) return;
  videoPending_ = true;
  adProvider->OnRewardedVideoSuccess = [this] {
    // Cleared before the purchase, so OnDestroy no longer touches the provider's callbacks. The
    // tile is granted only if the dialog still accepts presses when the video ends.
    videoPending_ = false;
    if (AcceptsPress()) OK(true);
  };
  adProvider->OnRewardedVideoFail = [this] { videoPending_ = false; };
  adProvider->ShowRewardedVideo(Placements::REW_MESSAGE_BOX_BUY_CELL);
}

void MessageBoxBuyTile::OK(bool free) {
  if (buyTileCallback) buyTileCallback(free);
  else if (crystalShop) crystalShop->BuyCell(free);
  Close(false);
}

void MessageBoxBuyTile::Close(bool immediate) {
  if (eventManager && listening_) {
    eventManager->StopListening(GameEvent_RESOURCE_VALUE_CHANGED, ListenerKey::Of(this, "resources"));
    listening_ = false;
  }
  MessageBox::Close(immediate);
}

MessageBoxBuyTile& MessageBoxBuyTile::CreateObject(eng::GameObject& windowsManagerObject) {
  DialogLayout layout;
  layout.titleKey = "buy_tile_title";
  layout.windowSize = {600, 620};
  auto parts = CreateDialog<MessageBoxBuyTile>(windowsManagerObject, layout);
  MessageBoxBuyTile& dlg = parts.dialog;
  eng::GameObject& w = parts.window;
  AddText(w, "text", {520, 56}, {0, 170}, "buy_tile_text", 30).color = {0.35f, 0.25f, 0.15f, 1};
  AddImage(w, "tile", {180, 180}, {0, 30}, "sprites/tiles/ground");
  dlg.grassImage = &AddImage(w, "grassImage", {180, 180}, {0, 30}, "sprites/tiles/grass").gameObject();
  dlg.resourceImage = &AddImage(w, "resourceImage", {60, 60}, {-70, -110}, "sprites/ui/crystal_life");
  dlg.resourceImage->preserveAspect = true;
  eng::Text& price = AddText(w, "priceLabel", {220, 64}, {50, -110}, "", 44, "0");
  price.bold = true;
  price.align = eng::Text::Align::Left;
  price.color = {0.24f, 0.16f, 0.10f, 1};
  dlg.priceLabel = &price;
  dlg.buttonCancel = &AddButton(w, "buttonCancel", {230, 100}, {-135, -225}, "cancel", {0.94f, 0.32f, 0.29f, 1});
  dlg.buttonOk = &AddButton(w, "buttonOk", {230, 100}, {135, -225}, "buy_tile_buy", {0.20f, 0.76f, 0.37f, 1});
  // Shares its position and size with buttonOk, which works because UpdateButtons activates
  // exactly one of the two.
  dlg.buttonAd = &AddButton(w, "buttonAd", {230, 100}, {135, -225}, "buy_tile_video", {0.23f, 0.64f, 0.90f, 1});
  AddImage(dlg.buttonAd->gameObject(), "adIcon", {48, 48}, {-78, 0}, "emoji:1f3ac");
  return dlg;
}

}  // namespace qm
