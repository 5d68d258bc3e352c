/*
 * Fills each gacha slot with the prize it stands for and drives the light on its frame. UpdateView
 * computes what a slot shows and keeps the result on the slot (the crystals' profit, the element's
 * id and data), so the figures stay readable after the text is drawn. Callbacks and registry
 * lookups may be absent, and neutral values then stand in. The blink runs as one tween sequence
 * tagged with the slot's own flashTag_, which is how StopFlash and OnDestroy end it without
 * touching other tweens.
 */
#include "game/features/GachaPrize.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Widgets.h"
#include "game/core/ElementDataManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/BoostManager.h"
#include "game/economy/DoubleExtension.h"
#include "game/field/ElementEvolve.h"
#include "game/field/FieldData.h"
#include "game/field/GameManager.h"

namespace qm {

void GachaPrize::SetSelected(bool selected) {
  if (!selectFrame) return;
  selectFrame->gameObject().SetActive(selected);
  // A blink cut short may have left the frame at alpha 0, so lighting it restores full opacity.
  if (selected) selectFrame->color.a = 1;
}

bool GachaPrize::Selected() const { return selectFrame && selectFrame->gameObject().activeSelf(); }

// Any earlier blink is killed first, so two sequences never fight over one alpha. Each blink ends
// with alpha 1, which leaves the frame lit when `done` runs. The callbacks hold the raw frame
// pointer, hence the kill in OnDestroy.
void GachaPrize::FlashAnim(std::function<void()> done) {
  StopFlash();
  SetSelected(true);
  eng::Image* frame = selectFrame;
  auto& tweens = engine().tweens();
  auto seq = tweens.NewSequence().SetTarget(&flashTag_);
  for (int i = 0; i < FLASH_BLINKS; ++i) {
    seq.AppendCallback([frame] {
      if (frame) frame->color.a = 0;
    });
    seq.AppendInterval(FLASH_BLINK_TIME * 0.5f);
    seq.AppendCallback([frame] {
      if (frame) frame->color.a = 1;
    });
    seq.AppendInterval(FLASH_BLINK_TIME * 0.5f);
  }
  seq.OnComplete([done = std::move(done)] {
    if (done) done();
  });
}

void GachaPrize::StopFlash() {
  engine().tweens().Kill(&flashTag_);
  if (selectFrame) selectFrame->color.a = 1;
}

void GachaPrize::OnDestroy() {
  engine().tweens().Kill(&flashTag_);
}

void GachaPrizeCoins::UpdateView() {
  if (description) description->SetText("+" + std::to_string(amount));
}

void GachaPrizeCrystals::UpdateView() {
  // Every type but GreenCrystals counts as Inanimate here.
  const ElementType kind = prizeType == GachaPrizeType::GreenCrystals ? ElementType::Life : ElementType::Inanimate;
  if (icon) icon->sprite = kind == ElementType::Life ? crystalsLifeSprite : crystalsInanimateSprite;
  double perSecond = 0, multiplier = 1;
  auto* registry = GlobalDataManager::Of(engine());
  if (incomePerSecond)
    perSecond = incomePerSecond(kind);
  else if (FieldData* field = registry ? registry->FieldData() : nullptr)
    perSecond = field->GetProfitPerSecond(kind);
  if (totalMultiplier)
    multiplier = totalMultiplier();
  else if (BoostManager* boost = registry ? registry->BoosterManager() : nullptr)
    multiplier = boost->TotalMultiplier();
  // With 20 per second, a multiplier of 2 and 60 seconds, the profit is 2400. With no income
  // source it is 0.
  profit = perSecond * multiplier * duration;
  if (description) description->SetText(DoubleExtension::ToShortenedString(profit, engine().loc));
}

void GachaPrizeMultiplierBooster::UpdateView() {
  if (icon && !sprite.empty()) icon->sprite = sprite;
  if (multiplier) multiplier->SetText("X" + std::to_string(amount));
  if (time) time->SetText(std::to_string(duration) + " " + engine().loc.Get("seconds"));
}

bool GachaPrizeElement::ShowElement(const ElementId& id) {
  ElementId shown = id;
  shown.skin = ElementId::SKIN::MAN;
  auto* registry = GlobalDataManager::Of(engine());
  ElementDataManager* catalogue = registry ? registry->ElementDataManager() : nullptr;
  const ElementDataItem* item = catalogue ? catalogue->GetElementData(shown) : nullptr;
  // Both refusals come before the fields are written, so id, data and type always describe the
  // same element.
  if (!item) return false;
  if (card && !card->Init(shown)) return false;
  elementData = item;
  elementId = shown;
  elementType = shown.type;
  return true;
}

void GachaPrizeElement::UpdateView() {
  int32_t index = 0;
  if (bonusChestIndex) {
    index = bonusChestIndex(elementType);
  } else if (auto* registry = GlobalDataManager::Of(engine())) {
    if (GameManager* game = registry->GameManager()) index = game->GetElementIndexForBonusChest(elementType);
  }
  // A negative index falls back to the first element of the kind.
  ShowElement(ElementId(elementType, index < 0 ? 0 : index));
}

void GachaPrizeElement::ResetTransform() {
  gameObject().transform.localScale = {1, 1, 1};
  for (eng::Graphic* g : {static_cast<eng::Graphic*>(icon), static_cast<eng::Graphic*>(bkg)})
    if (g) g->gameObject().transform.localScale = {1, 1, 1};
  if (elementInfo) {
    elementInfo->gameObject().transform.localScale = {1, 1, 1};
    elementInfo->alpha = 1;
  }
  if (auto* group = gameObject().GetComponent<eng::CanvasGroup>()) group->alpha = 1;
  // The background and level text rest partly transparent, so they return to their own alphas
  // instead of 1.
  if (bkg) bkg->color.a = BKG_ALPHA;
  if (icon) icon->color.a = 1;
  if (elementName) elementName->color.a = 1;
  if (level) level->color.a = LEVEL_ALPHA;
}

}  // namespace qm
