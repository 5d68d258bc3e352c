/*
 * Runs the six-slot prize panel in two modes: EVOLV offers elements near the one in the chest, ADS
 * offers a mix of coins, elements and boosters. CreateObject builds the panel, an Init method
 * fills the slots, and Gacha picks the winner at once. Update then only plays a wandering light
 * that settles on indexPrize, and the flash leads to FinishDraw, which enlarges the element or
 * shows the result panel. The counter animateGacha drives the light, drawing_ blocks a second
 * draw, and animTag_ groups the tweens so they can be killed together.
 */
#include "game/features/GachaControl.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/ElementDataManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/EventManager.h"
#include "game/economy/MyRandom.h"
#include "game/field/ElementEvolve.h"
#include "game/services/AnalyticsManager.h"
#include "game/shops/PrizeAndPurchaseResultDialog.h"
#include "game/ui/DialogBuilder.h"

namespace qm {

namespace {

constexpr eng::Vector2 kSlotSize{176, 196};
constexpr eng::Vector2 kAdsSlotSize{176, 170};
constexpr float kColumnStep = 196;
constexpr float kRowStep = 214;     // the evolve grid keeps 200 units between rows, plus the slot's lip
constexpr float kAdsRowStep = 184;  // the ads grid packs its rows 50 units closer
const eng::Color kInk{0.09f, 0.20f, 0.38f, 1};

std::string Art(const std::string& name) { return "sprites/ui/chests/" + name; }

eng::Vector2 SlotPosition(int index, float rowStep = kRowStep) {
  // Three columns and two rows around the grid's centre: index 2 at the evolve step lies at (196,
  // 107) and index 4 at (0, -107).
  const int column = index % 3, row = index / 3;
  return {(column - 1) * kColumnStep, row == 0 ? rowStep * 0.5f : -rowStep * 0.5f};
}

// Draws the six offsets 0..5 one by one from those left (a shuffle on `stream`).
std::array<int32_t, GachaControl::SLOTS> ShuffleSix(const char* stream) {
  std::array<int32_t, GachaControl::SLOTS> out{};
  std::vector<int32_t> left{0, 1, 2, 3, 4, 5};
  for (int k = 0; k < GachaControl::SLOTS; ++k) {
    // The upper bound is exclusive and shrinks with the list, so the index stays valid and no
    // offset comes twice. Drawing 2 first takes offset 2; drawing 2 again takes 3 from {0, 1, 3,
    // 4, 5}.
    const int32_t at = MyRandom::GetRandom(stream, 0, int32_t(left.size()));
    out[size_t(k)] = left[size_t(at)];
    left.erase(left.begin() + at);
  }
  return out;
}

// What every slot has: its place, a canvas group, the light frame around it and
// the card plate beneath its content.
template <class T>
T& BuildSlotBase(eng::GameObject& grid, int index, eng::Vector2 size, float rowStep) {
  auto& rt = AddRect(grid, "prizes[" + std::to_string(index) + "]", size, SlotPosition(index, rowStep));
  eng::GameObject& o = rt.gameObject();
  o.AddComponent<eng::CanvasGroup>();
  T& slot = o.AddComponent<T>();
  slot.selectFrame = &AddImage(o, "selectFrame", {size.x + 28, size.y + 28}, {0, 0}, Art("slot_light"));
  slot.selectFrame->gameObject().SetActive(false);
  return slot;
}

// One element slot: a card plate, the light frame around it, and the element's
// picture, name and level on a group that grows when the slot wins.
GachaPrizeElement& BuildElementSlotOf(eng::GameObject& grid, int index, eng::Vector2 size, float rowStep) {
  auto& slot = BuildSlotBase<GachaPrizeElement>(grid, index, size, rowStep);
  eng::GameObject& o = slot.gameObject();
  // Zero for a full-size slot. The ads slot gives (170 - 196) / 2 = -13, so the level text sits at
  // -55 instead of -68 and stays inside the shorter card.
  const float lift = (size.y - kSlotSize.y) * 0.5f;  // a shorter slot moves its texts up
  slot.bkg = &AddImage(o, "bkg", size, {0, 0}, Art("slot"));
  slot.bkg->color.a = GachaPrizeElement::BKG_ALPHA;
  auto& info = AddRect(o, "elementInfo", size, {0, 0});
  slot.elementInfo = &info.gameObject().AddComponent<eng::CanvasGroup>();
  AddImage(info.gameObject(), "plate", {112, 112}, {0, 30 + lift * 0.3f}, Art("plate"));
  slot.icon = &AddImage(info.gameObject(), "icon", {94, 94}, {0, 30 + lift * 0.3f}, "");
  slot.icon->preserveAspect = true;
  slot.elementName = &AddText(info.gameObject(), "elementName", {size.x - 12, 32}, {0, -42 - lift}, "", 22);
  slot.elementName->bold = true;
  slot.elementName->color = kInk;
  slot.level = &AddText(info.gameObject(), "level", {size.x - 12, 26}, {0, -68 - lift}, "", 19);
  slot.level->color = {kInk.r, kInk.g, kInk.b, GachaPrizeElement::LEVEL_ALPHA};
  // The card component works on the same icon and texts as the slot, so both refer to one set of
  // widgets.
  auto& card = o.AddComponent<ElementEvolve>();
  card.icon = slot.icon;
  card.elementName = slot.elementName;
  card.elementLevel = slot.level;
  slot.card = &card;
  slot.startPosIcon = slot.icon->gameObject().transform.localPosition;
  return slot;
}

GachaPrize& BuildElementSlot(eng::GameObject& grid, int index) {
  return BuildElementSlotOf(grid, index, kSlotSize, kRowStep);
}

// An ads-mode slot of coins, crystals or a multiplier: its picture on the plate
// and its amount in white beneath (with `secondLine`, a small line under it).
template <class T>
T& BuildPrizeSlot(eng::GameObject& grid, int index, const std::string& sprite, bool secondLine = false) {
  auto& slot = BuildSlotBase<T>(grid, index, kAdsSlotSize, kAdsRowStep);
  eng::GameObject& o = slot.gameObject();
  // With a second line the amount moves from -50 to -40, which leaves room for the text placed at
  // -64.
  const float lift = secondLine ? 10 : 0;
  AddImage(o, "bkg", kAdsSlotSize, {0, 0}, Art("slot")).color.a = GachaPrizeElement::BKG_ALPHA;
  AddImage(o, "plate", {112, 112}, {0, 22 + lift}, Art("plate"));
  slot.icon = &AddImage(o, "icon", {84, 84}, {0, 22 + lift}, sprite);
  slot.icon->preserveAspect = true;
  slot.description = &AddText(o, "description", {kAdsSlotSize.x - 12, 40}, {0, -50 + lift}, "", 30);
  StyleOutlined(*slot.description);
  return slot;
}

// The ads-mode mix, in the designer's order before the shuffle: coins, an element
// of each kind, a multiplier and half an hour of each kind's income.
void BuildAdsSlots(eng::GameObject& grid) {
  auto& coins = BuildPrizeSlot<GachaPrizeCoins>(grid, 0, "sprites/ui/coin");
  coins.amount = 5;
  BuildElementSlotOf(grid, 1, kAdsSlotSize, kAdsRowStep).elementType = ElementType::Inanimate;
  auto& multiplier = BuildPrizeSlot<GachaPrizeMultiplierBooster>(grid, 2, "sprites/ui/side/multiplier", true);
  multiplier.sprite = "sprites/ui/side/multiplier";
  multiplier.amount = 2;
  multiplier.duration = 300;
  // The multiplier text is the description widget itself, not a second label; ResultItemFor reads
  // it through this pointer.
  multiplier.multiplier = multiplier.description;
  multiplier.time = &AddText(multiplier.gameObject(), "time", {kAdsSlotSize.x - 12, 24}, {0, -64}, "", 19);
  multiplier.time->color = kInk;
  auto& life = BuildPrizeSlot<GachaPrizeCrystals>(grid, 3, "sprites/ui/crystal_life");
  life.prizeType = GachaPrizeType::GreenCrystals;
  auto& inanimate = BuildPrizeSlot<GachaPrizeCrystals>(grid, 4, "sprites/ui/crystal_inanimate");
  inanimate.prizeType = GachaPrizeType::OrangeCrystals;
  for (GachaPrizeCrystals* c : {&life, &inanimate}) {
    c->duration = 1800;
    c->crystalsLifeSprite = "sprites/ui/crystal_life";
    c->crystalsInanimateSprite = "sprites/ui/crystal_inanimate";
  }
  BuildElementSlotOf(grid, 5, kAdsSlotSize, kAdsRowStep).elementType = ElementType::Life;
}

}  // namespace

// --- The rules -------------------------------------------------------------

const std::vector<int32_t>* GachaControl::OffsetsFor(BoxType box, int32_t n) const {
  // This box uses the three-element list whatever n is, so the check comes before the switch. For
  // other boxes null means there is no fixed list for n, and EvolveLayout shuffles instead.
  if (box == BoxType::GOLD_CHEST_FREE) return &positions_pos3;
  switch (n) {
    case 2: return &positions_pos2;
    case 3: return &positions_pos3;
    case 4: return &positions_pos4;
    case 5: return &positions_pos5;
    default: return nullptr;
  }
}

std::array<ElementId, GachaControl::SLOTS> GachaControl::EvolveLayout(BoxType box, const ElementId& chest,
                                                                      int32_t maxCanBuy, int32_t lineCount) const {
  const std::string kind(ElementTypeName(chest.type));
  const int32_t last = std::max(lineCount - 1, 0);
  int32_t i = chest.index;
  // An index outside the line is logged and clamped, so a bad one still gives a layout. With an
  // empty line last is 0 and the index becomes 0.
  if (i < 0 || i > last) {
    eng::Log::Error("GACHA: the chest holds " + kind + " " + std::to_string(i) + ", outside its line of " +
                    std::to_string(lineCount) + "; it counts as " + std::to_string(std::clamp(i, 0, last)));
    i = std::clamp(i, 0, last);
  }
  // Counts the elements from the chest's own up to the highest one that can be bought, both
  // included: index 3 with maxCanBuy 6 gives 4 and selects positions_pos4. Below 2 or above 5 the
  // shuffle of 0 to 5 is used.
  const int32_t n = maxCanBuy - i + 1;
  eng::Log::Trace("maxCanBuy: " + std::to_string(maxCanBuy));
  eng::Log::Trace("elementsInGacha: " + std::to_string(box == BoxType::GOLD_CHEST_FREE ? 0 : n));
  std::array<int32_t, SLOTS> offsets{};
  const std::vector<int32_t>* list = OffsetsFor(box, n);
  // A list with fewer than six entries is passed over for the shuffle, since copy_n would read
  // past its end.
  if (list && list->size() >= size_t(SLOTS)) {
    eng::Log::Trace("elementsInGacha < 6");
    std::copy_n(list->begin(), SLOTS, offsets.begin());
  } else {
    eng::Log::Trace("elementsInGacha = 6");
    offsets = ShuffleSix(RANDOM_LAYOUT);
  }
  std::array<ElementId, SLOTS> ids{};
  bool cut = false;
  for (int k = 0; k < SLOTS; ++k) {
    int32_t index = i + offsets[size_t(k)];
    // Near the end of the line several slots may show the same element: with last 39 and a chest
    // index of 37, offsets 3, 4 and 5 all become 39. The flag keeps this to one log line for the
    // whole layout.
    if (index > last) {
      index = last;
      cut = true;
    }
    ids[size_t(k)] = ElementId(chest.type, index);
  }
  if (cut)
    eng::Log::Error("GACHA: candidates above " + kind + " " + std::to_string(last) +
                    " (the end of the line) are shown as that element");
  return ids;
}

int32_t GachaControl::DrawSlot(Mode mode, const std::vector<GachaPrizeType>& types) {
  if (types.empty()) return 0;
  // Drawn in both modes, although only ADS compares it with COINS_CHANCE, so an evolve draw moves
  // this stream on as well.
  const int32_t r = MyRandom::GetRandom(RANDOM_DRAW, 0, 100);
  eng::Log::Trace("rnd: " + std::to_string(r));
  auto coins = [&](int32_t k) { return types[size_t(k)] == GachaPrizeType::Coins; };
  const int32_t count = int32_t(types.size());
  // Coins win through this roll, not through the even draw below. If the roll succeeds but no slot
  // holds coins, the draw goes on among the other slots.
  if (mode == Mode::ADS && r < COINS_CHANCE)
    for (int32_t k = 0; k < count; ++k)
      if (coins(k)) return k;
  // Drawing again until a slot without coins comes up gives those slots equal chances. The number
  // of tries is capped, so a panel holding mostly coins cannot hold up the frame; after that the
  // first slot without coins wins, or slot 0 if there is none.
  for (int d = 0; d < MAX_SLOT_DRAWS; ++d) {
    int32_t k = MyRandom::GetRandom(RANDOM_SLOT, 0, count);
    if (!coins(k)) return k;
  }
  for (int32_t k = 0; k < count; ++k)
    if (!coins(k)) return k;
  return 0;
}

std::array<int32_t, GachaControl::SLOTS> GachaControl::AdsOrder() { return ShuffleSix(RANDOM_ADS_LAYOUT); }

ResultItem GachaControl::ResultItemFor(const GachaPrize& slot) {
  ResultItem r;
  if (slot.icon) r.sprite = slot.icon->sprite;
  switch (slot.prizeType) {
    case GachaPrizeType::Coins:
      r.prizeType = PrizeType::Coins;
      r.amount = slot.amount;
      r.item_id = "gacha_coins";
      r.item_category = "gacha";
      break;
    case GachaPrizeType::Element:
      // The element, its duration or its profit lives in the derived slot class, so a cast fetches
      // it. If the slot's class does not match its prizeType, those fields keep their defaults.
      if (const auto* e = dynamic_cast<const GachaPrizeElement*>(&slot)) {
        r.prizeType = PrizeType::Element;
        r.elementId = e->elementId;
      }
      break;
    case GachaPrizeType::MultiplyerBooster:
      r.prizeType = PrizeType::MultiplyerBooster;
      r.amount = slot.amount;
      if (const auto* m = dynamic_cast<const GachaPrizeMultiplierBooster*>(&slot)) {
        r.duration = float(m->duration);
        if (m->multiplier) r.desc1 = m->multiplier->Resolved();
        if (m->time) r.desc2 = m->time->Resolved();
      }
      break;
    case GachaPrizeType::GreenCrystals:
    case GachaPrizeType::OrangeCrystals:
      r.prizeType = slot.prizeType == GachaPrizeType::GreenCrystals ? PrizeType::GreenCrystals
                                                                     : PrizeType::OrangeCrystals;
      // For crystals the amount is the slot's profit, not the amount field that coins and
      // multipliers use.
      if (const auto* c = dynamic_cast<const GachaPrizeCrystals*>(&slot)) r.amount = c->profit;
      break;
    case GachaPrizeType::None:
      break;
  }
  return r;
}

// --- The panel -------------------------------------------------------------

void GachaControl::Awake() {
  // The random streams are the game's named ones (seeded by --seed, else by the clock
  // when first drawn): nothing is reseeded here.
  TakePrizes();
  const bool ads = mode == Mode::ADS;
  if (dialog) dialog->SetActive(ads);
  if (spine) spine->SetActive(ads);
  if (selectBtn) selectBtn->gameObject().SetActive(ads);
  if (title) title->gameObject().SetActive(!ads);
  animateGacha = 0;
}

void GachaControl::OnDestroy() { KillAnimations(); }

void GachaControl::KillAnimations() {
  auto& tweens = engine().tweens();
  // The tweens hold raw pointers to slots and widgets, and their completion uses this control.
  // They must therefore be stopped before slots are destroyed or the control goes away.
  tweens.Kill(&animTag_);
  for (GachaPrize* p : prizes)
    if (p) p->StopFlash();
}

void GachaControl::TakePrizes() {
  prizes.clear();
  if (!grid) return;
  // Slots are taken in child order, which defines the indices used everywhere else. Children
  // already marked destroyed are skipped, so slots replaced by Hide are not picked up again, and
  // the upscale targets drop out because they carry no GachaPrize.
  for (const auto& child : grid->children())
    if (!child->destroyed())
      if (auto* p = child->GetComponent<GachaPrize>()) prizes.push_back(p);
}

void GachaControl::InitEvolvMode(BoxType boxType, const ElementId& elementId, std::function<void()> cb) {
  eng::Log::Trace("InitEvolvMode >>");
  eng::Log::Trace("InitEvolvMode : boxType:" + std::string(BoxTypeName(boxType)) +
                  "  elementIndex: " + std::to_string(elementId.index) +
                  "  elementType: " + std::string(ElementTypeName(elementId.type)));
  // Runs before the slots are gathered again, while prizes still names the ones whose flashes may
  // be running.
  KillAnimations();
  callback = std::move(cb);
  drawing_ = flashing_ = false;
  animateGacha = 0;
  indexPrize = -1;
  lastSelected = -1;
  TakePrizes();
  for (GachaPrize* p : prizes) p->SetSelected(false);
  if (gradient) {
    eng::Color tint = boxType == BoxType::GOLD_CHEST ? goldBoxColor : bonusBoxColor;
    gradient->color = tint;
  }
  // Upscale fades the title to 0, so a reused panel has to bring it back here.
  if (title) title->alpha = 1;
  if (bkg) bkg->color.a = 1;
  if (darkTint) darkTint->color.a = 0.5f;

  auto* registry = GlobalDataManager::Of(engine());
  ElementDataManager* catalogue = registry ? registry->ElementDataManager() : nullptr;
  // Without a catalogue the panel still fills: maxCanBuy equal to the index makes n 1, which leads
  // to the shuffle unless the box has its own list, and a line of index + 6 leaves room for
  // offsets 0 to 5 without a cut.
  const int32_t maxCanBuy = catalogue ? catalogue->GetMaxAvailableForBuy(elementId.type) : elementId.index;
  const int32_t lineCount = catalogue ? catalogue->GetElementsCount(elementId.type) : elementId.index + SLOTS;
  const auto ids = EvolveLayout(boxType, elementId, maxCanBuy, lineCount);
  for (size_t k = 0; k < prizes.size() && k < ids.size(); ++k)
    if (auto* slot = dynamic_cast<GachaPrizeElement*>(prizes[k])) {
      slot->ResetTransform();
      if (!slot->ShowElement(ids[k]))
        eng::Log::Error("GACHA: slot " + std::to_string(k) + " has no element to show");
    }
  eng::Log::Trace("InitEvolvMode <<");
}

void GachaControl::InitModeAds() {
  KillAnimations();
  drawing_ = flashing_ = false;
  animateGacha = 0;
  indexPrize = -1;
  lastSelected = -1;
  // Gacha switches the button off when it draws; it is ready again only after this reset.
  if (selectBtn) selectBtn->interactable = true;
  TakePrizes();
  for (GachaPrize* p : prizes) p->SetSelected(false);
  if (prizes.size() == size_t(SLOTS)) {
    // Each slot in the shuffled order goes to the end of the grid, so the grid's
    // order (and the names the driver sees) is the new order.
    const std::vector<GachaPrize*> before = prizes;
    prizes.clear();
    const auto order = AdsOrder();
    for (int k = 0; k < SLOTS; ++k) {
      // The order refers to the slots as they stand now, not as they were built, so a repeated
      // call shuffles the previous arrangement. If order starts with 2, 0, the third slot becomes
      // prizes[0] and the first becomes prizes[1].
      GachaPrize* p = before[size_t(order[size_t(k)])];
      p->gameObject().SetAsLastSibling();
      p->gameObject().SetName("prizes[" + std::to_string(k) + "]");
      if (auto* rt = p->gameObject().GetComponent<eng::RectTransform>())
        rt->anchoredPosition = SlotPosition(k, kAdsRowStep);
      prizes.push_back(p);
    }
  } else {
    eng::Log::Error("GACHA: the ads panel has " + std::to_string(prizes.size()) + " slots instead of " +
                    std::to_string(SLOTS) + "; they keep their order");
  }
  for (GachaPrize* p : prizes) {
    p->ResetTransform();
    p->UpdateView();
  }
  if (gradient) gradient->color = goldBoxColor;
}

void GachaControl::Gacha(GachaPrizeType type) {
  (void)type;  // every caller draws without a forced prize type
  // drawing_ stays set from here until the result is finished or cancelled, so another tap cannot
  // draw or pay twice. The check for no slots also guarantees that indexPrize is a valid index
  // below.
  if (drawing_ || prizes.empty()) return;
  if (selectBtn) selectBtn->interactable = false;
  std::vector<GachaPrizeType> types;
  for (GachaPrize* p : prizes) types.push_back(p->prizeType);
  // The winner is settled here. The light draws from a stream of its own and has no influence on
  // the result.
  indexPrize = DrawSlot(mode, types);
  eng::Log::Trace("indexPrize: " + std::to_string(indexPrize));
  for (GachaPrize* p : prizes) p->SetSelected(false);
  lastSelected = -1;
  waitAnim = LIGHT_STEP;
  // At least 1, because Update settles on the winner only when the counter stands at 1; a count of
  // 0 would leave drawing_ set with nothing to end it.
  animateGacha = std::max(ANIMATE_COUNT, 1);
  drawing_ = true;
  // Payment comes before onDrawn, so the callback runs after the attempt to pay.
  if (mode == Mode::ADS) PayAdsPrize(*prizes[size_t(indexPrize)]);
  if (onDrawn) onDrawn(*prizes[size_t(indexPrize)]);
}

void GachaControl::PayAdsPrize(GachaPrize& won) {
  // Paid in the frame it is drawn, so a kill during the light, the flash or the
  // result panel cannot lose it; the panel then only shows it.
  adsPrize_ = ResultItemFor(won);
  auto* r = GlobalDataManager::Of(engine());
  if (!r) {
    eng::Log::Error("GACHA: no registry; the drawn prize cannot be paid");
    return;
  }
  if (won.prizeType == GachaPrizeType::Coins)
    if (AnalyticsManager* analytics = r->AnalyticsManager()) analytics->SendEvent("gotcha_coins_win");
  if (!PrizeAndPurchaseResultDialog::Pay(adsPrize_, r->CoinsManager(), r->ResourceManager(), r->BoosterManager(),
                                         r->GameManager()))
    eng::Log::Error("GACHA: the drawn prize (type " + std::to_string(int(adsPrize_.prizeType)) + ", amount " +
                    std::to_string(adsPrize_.amount) + ") could not be paid");
}

void GachaControl::ShowAdsResult() {
  auto done = [this] {
    // Cleared before the event goes out, so a listener that starts the next draw is not turned
    // away by the guard in Gacha.
    drawing_ = false;
    if (auto* r = GlobalDataManager::Of(engine()))
      if (EventManager* events = r->EventManager()) events->TriggerEvent(GameEvent_GACHA_ADS_COMPLETE);
  };
  if (!resultDialog) {
    eng::Log::Error("GACHA: no result panel; the draw ends without showing its prize");
    done();
    return;
  }
  resultDialog->gameObject().SetActive(true);
  resultDialog->Show(adsPrize_, done, true);
}

// Stops the show at whatever stage it is in. A prize handed to Pay by Gacha is not taken back, and
// the evolve callback is not called from here.
void GachaControl::Cancel() {
  KillAnimations();
  drawing_ = flashing_ = false;
  animateGacha = 0;
  if (resultDialog && resultDialog->Showing()) resultDialog->Hide(true);
}

GachaPrizeElement* GachaControl::GetPrizeElement() const {
  // indexPrize is -1 until a draw and again after Init or Hide, so null means either no winner yet
  // or a winner that holds no element.
  if (indexPrize < 0 || size_t(indexPrize) >= prizes.size()) return nullptr;
  return dynamic_cast<GachaPrizeElement*>(prizes[size_t(indexPrize)]);
}

void GachaControl::LightSlot(int32_t index) {
  // The old slot goes dark before the new one lights up. In that order, settling on the slot that
  // is already lit leaves it lit.
  if (lastSelected >= 0 && size_t(lastSelected) < prizes.size()) prizes[size_t(lastSelected)]->SetSelected(false);
  lastSelected = index;
  if (index >= 0 && size_t(index) < prizes.size()) prizes[size_t(index)]->SetSelected(true);
}

void GachaControl::Update() {
  if (animateGacha > 1) {
    // One move of the light happens when the wait runs out. Starting from N the counter drops by
    // one a move, so there are N - 1 random moves before the winner is lit.
    if (waitAnim <= 0) {
      --animateGacha;
      // The light slows down over its last few moves before it settles.
      const int slowing = std::max(0, SLOW_STEPS - (animateGacha - 1));
      waitAnim = LIGHT_STEP * (1 + 0.45f * float(slowing));
      const int32_t count = int32_t(prizes.size());
      int32_t next = lastSelected;
      if (count > 1) {
        // Another slot than the lit one: a draw among the other count - 1.
        next = MyRandom::GetRandom(RANDOM_LIGHT, 0, count - 1);
        // Skips over the lit slot: with six slots and slot 3 lit, draws 0 to 2 stay, while 3 and 4
        // become 4 and 5. The light therefore visibly moves on each step.
        if (lastSelected >= 0 && next >= lastSelected) ++next;
      } else {
        next = 0;
      }
      LightSlot(next);
    } else {
      waitAnim -= float(engine().time.DeltaTime());
    }
  } else if (animateGacha == 1) {
    // Set to 0 first, so the flash starts only once. The index is still valid here, because Hide
    // and both Init methods zero the counter whenever they rebuild the list.
    animateGacha = 0;
    LightSlot(indexPrize);
    flashing_ = true;
    if (GachaPrize* won = prizes[size_t(indexPrize)]) won->FlashAnim([this] { FinishDraw(); });
  }
}

void GachaControl::FinishDraw() {
  flashing_ = false;
  if (mode == Mode::EVOLV)
    Upscale();
  else
    ShowAdsResult();
}

void GachaControl::Upscale() {
  auto& tweens = engine().tweens();
  const float t = UPSCALE_ANIM_TIME;
  auto scaleTo = [&](eng::GameObject* o, float s) {
    // The getter and setter keep the raw object pointer, so the tween carries animTag_ and ends
    // with KillAnimations.
    tweens
        .To([o] { return o->transform.localScale; }, [o](eng::Vector3 v) { o->transform.localScale = v; },
            eng::Vector3{s, s, 1}, t)
        .SetTarget(&animTag_);
  };
  auto fade = [&](std::function<float()> get, std::function<void(float)> set) {
    tweens.To(std::move(get), std::move(set), 0.f, t).SetTarget(&animTag_);
  };
  auto fadeGraphic = [&](eng::Graphic* g) {
    if (g) fade([g] { return g->color.a; }, [g](float a) { g->color.a = a; });
  };
  for (size_t k = 0; k < prizes.size(); ++k) {
    // The winner is left out: the others fade and shrink to nothing while it moves and grows.
    if (int32_t(k) == indexPrize) continue;
    eng::GameObject* o = &prizes[k]->gameObject();
    if (auto* group = o->GetComponent<eng::CanvasGroup>())
      fade([group] { return group->alpha; }, [group](float a) { group->alpha = a; });
    scaleTo(o, 0);
  }
  fadeGraphic(gradient);
  if (title) fade([g = title] { return g->alpha; }, [g = title](float a) { g->alpha = a; });

  GachaPrizeElement* won = GetPrizeElement();
  // If the winning slot holds no element there is nothing to enlarge, so the draw ends at once and
  // the callback still runs.
  if (!won) {
    drawing_ = false;
    if (callback) callback();
    return;
  }
  won->SetSelected(false);
  if (won->bkg) scaleTo(&won->bkg->gameObject(), 1.5f);
  fadeGraphic(won->bkg);
  fadeGraphic(won->elementName);
  fadeGraphic(won->level);
  // Slots 2 and 5 form the right column and 0 and 3 the left one. The middle column is split: 4 in
  // the lower row goes right, 1 in the upper row goes left.
  const bool right = indexPrize == 2 || indexPrize == 4 || indexPrize == 5;
  if (eng::RectTransform* target = right ? rightUpscaleTarget : leftUpscaleTarget)
    if (auto* rt = won->gameObject().GetComponent<eng::RectTransform>()) {
      eng::Vector2 to = target->anchoredPosition;
      tweens.To([rt] { return rt->anchoredPosition; }, [rt](eng::Vector2 p) { rt->anchoredPosition = p; }, to, t)
          .SetTarget(&animTag_);
    }
  // Falls back to the slot itself, so this tween exists whenever an element won. That matters
  // because its completion is what clears drawing_ and calls the callback.
  eng::GameObject* info = won->elementInfo ? &won->elementInfo->gameObject() : &won->gameObject();
  tweens
      .To([info] { return info->transform.localScale; }, [info](eng::Vector3 v) { info->transform.localScale = v; },
          eng::Vector3{1.5f, 1.5f, 1}, t)
      .SetTarget(&animTag_)
      .OnComplete([this] {
        drawing_ = false;
        if (callback) callback();
      });
}

void GachaControl::Hide() {
  // Only the evolve panel is rebuilt. Its Upscale leaves slots shrunk, faded and moved, and fresh
  // ones undo that in one go; the ads slots stay and are reset by InitModeAds.
  if (mode != Mode::EVOLV) return;
  KillAnimations();
  drawing_ = flashing_ = false;
  animateGacha = 0;
  indexPrize = -1;
  lastSelected = -1;
  // Checked before anything is destroyed: without a grid or a builder the old slots are kept
  // rather than lost.
  if (!grid || !elementPrizePrefab) return;
  for (GachaPrize* p : prizes) p->gameObject().Destroy();
  prizes.clear();
  for (int k = 0; k < SLOTS; ++k) {
    GachaPrize& p = elementPrizePrefab(*grid, k);
    p.gameObject().transform.localScale = {1, 1, 1};
    prizes.push_back(&p);
  }
}

GachaControl& GachaControl::CreateObject(eng::GameObject& parent, Mode mode, eng::Vector2 size) {
  auto& rt = AddRect(parent, "gachaControl", size, {0, 0});
  eng::GameObject& o = rt.gameObject();
  // Built inactive so that the control wakes with its parts in place.
  o.SetActive(false);
  auto& gacha = o.AddComponent<GachaControl>();
  gacha.mode = mode;
  const bool ads = mode == Mode::ADS;
  if (ads) {
    // The gacha dialog dims the screen itself; the panel is the ads frame.
    gacha.dialog = &AddImage(o, "dialog", size, {0, 0}, Art("gacha_panel")).gameObject();
  } else {
    // Reaches 2000 units past the panel on each side, so the dimming covers the screen around it.
    gacha.darkTint =
        &AddImage(o, "darkTint", {size.x + 4000, size.y + 4000}, {0, 0}, "", {0.02f, 0.05f, 0.12f, 0.5f});
    gacha.bkg = &AddImage(o, "bkg", size, {0, 0}, Art("gacha_panel"));
  }
  gacha.gradient = &AddImage(o, "gradient", {size.x - 40, size.y - 40}, {0, 0}, Art("gacha_glow"));
  auto& titleRect = AddRect(o, "title", {size.x - 60, 70}, {0, size.y * 0.5f - 70});
  gacha.title = &titleRect.gameObject().AddComponent<eng::CanvasGroup>();
  eng::Text& titleText = AddText(titleRect.gameObject(), "label", {size.x - 60, 70}, {0, 0}, "gacha_evolve_title", 40);
  titleText.bold = true;
  const float rowStep = ads ? kAdsRowStep : kRowStep;
  // Sized to the slot steps: 588 by 428 for the evolve panel and 588 by 368 for ads.
  auto& gridRect = AddRect(o, "grid", {3 * kColumnStep, 2 * rowStep}, {0, ads ? 6.f : -36.f});
  gacha.grid = &gridRect.gameObject();
  if (ads) {
    gacha.spine = &AddImage(o, "spine", {60, 60}, {0, size.y * 0.5f - 96}, "emoji:1f3b0").gameObject();
    gacha.selectBtn = &AddButton(o, "selectBtn", {280, 100}, {0, -size.y * 0.5f + 70}, "gacha_draw", {1, 1, 1, 1},
                                 Art("button_green"));
    if (eng::GameObject* label = gacha.selectBtn->gameObject().FindChild("label"))
      if (auto* t = label->GetComponent<eng::Text>()) t->fontSize = 40;
    BuildAdsSlots(*gacha.grid);
    gacha.resultDialog = &PrizeAndPurchaseResultDialog::CreateObject(o, "resultDialog");
  } else {
    // The targets are children of the grid, like the slots, so Upscale can use their
    // anchoredPosition directly as a slot's destination. They stand at -147 and 147, halfway
    // between the rows.
    gacha.leftUpscaleTarget = &AddRect(*gacha.grid, "leftUpscaleTarget", {10, 10}, {-kColumnStep * 0.75f, 0});
    gacha.rightUpscaleTarget = &AddRect(*gacha.grid, "rightUpscaleTarget", {10, 10}, {kColumnStep * 0.75f, 0});
    // The same function builds the first slots below and the replacements in Hide, so both sets
    // are alike.
    gacha.elementPrizePrefab = BuildElementSlot;
    for (int k = 0; k < SLOTS; ++k) BuildElementSlot(*gacha.grid, k);
  }
  // Activation comes last: Awake gathers the slots from the grid and shows or hides parts by mode,
  // so the mode, the grid and the widgets must be set by then.
  o.SetActive(true);
  return gacha;
}

}  // namespace qm
