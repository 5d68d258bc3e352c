/*
 * Builds the prize groups of a result panel, fills them from a prize record and animates the panel
 * itself. CreateGroup makes a hidden group and wires the widget pointers that Setup later writes
 * through; the caller decides when to show it. The panel animations are static and share one rule:
 * tweens are registered under the caller's key, and each new animation first kills what runs under
 * that key.
 */
#include "game/shops/UIPrizeDescription.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/ElementDataManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/DoubleExtension.h"
#include "game/economy/UITimeWarpFutureProfit.h"
#include "game/ui/DialogBuilder.h"

namespace qm {

namespace {
std::string Decimal(double v) { return DoubleExtension::ToDecimalString(v); }
}  // namespace

// Writes only the widgets its case names and skips null ones. The others keep their earlier
// content, so a group reused for another prize type still shows its old icon or second line.
void UIPrizeDescription::Setup(const ResultItem& pr) {
  const auto& loc = engine().loc;
  auto setIcon = [this, &pr] {
    // An empty sprite keeps the picture given to CreateGroup.
    if (icon && !pr.sprite.empty()) icon->sprite = pr.sprite;
  };
  auto set = [](eng::Text* t, std::string s) {
    if (t) t->SetText(std::move(s));
  };
  switch (pr.prizeType) {
    case PrizeType::Coins:
      set(txtDescr, "+ " + Decimal(pr.amount));
      break;
    case PrizeType::MultiplyerBooster:
      set(txtDescr, pr.desc1);
      set(txtDescr2, pr.desc2);
      setIcon();
      break;
    case PrizeType::GreenCrystals:
    case PrizeType::OrangeCrystals:
      set(txtDescr, DoubleExtension::ToShortenedString(pr.amount, loc));
      setIcon();
      break;
    case PrizeType::Element: {
      if (!elementDataManager)
        if (auto* r = GlobalDataManager::Of(engine())) elementDataManager = r->ElementDataManager();
      const ElementDataItem* data = elementDataManager ? elementDataManager->GetElementData(pr.elementId) : nullptr;
      // An unknown element gets an empty name but still a level line. The index counts from zero,
      // so index 0 reads as level 1.
      const std::string name = data ? loc.Get(data->key) : std::string();
      set(txtDescr, "<size=100>" + name + "\n<size=70>" + loc.Get("level") + " " +
                        std::to_string(pr.elementId.index + 1));
      setIcon();
      break;
    }
    // Time warps, gold chests and ad boosters come here too; their icon is left as it was created.
    default:
      set(txtDescr, pr.desc1);
      break;
  }
}

namespace {
const eng::Color kInk{0.24f, 0.16f, 0.10f, 1};
}

UIPrizeDescription& UIPrizeDescription::CreateGroup(eng::GameObject& parent, const std::string& name,
                                                    const std::string& iconSprite, bool twoLines) {
  eng::GameObject& g = AddRect(parent, name, {460, 360}, {0, 50}).gameObject();
  auto& d = g.AddComponent<UIPrizeDescription>();
  AddImage(g, "plate", {180, 180}, {0, 75}, "", {1, 1, 1, 0.85f});
  d.icon = &AddImage(g, "icon", {140, 140}, {0, 75}, iconSprite);
  d.icon->preserveAspect = true;
  // A single line gets a box 110 high at -70; with two lines it shrinks to 64 and moves up to -50,
  // leaving room for the second at -105.
  d.txtDescr = &AddText(g, "txtDescr", {440, twoLines ? 64.f : 110.f}, {0, twoLines ? -50.f : -70.f}, "", 50);
  d.txtDescr->bold = true;
  d.txtDescr->color = kInk;
  // Without a second line txtDescr2 stays null, which Setup accepts.
  if (twoLines) {
    d.txtDescr2 = &AddText(g, "txtDescr2", {440, 48}, {0, -105}, "", 30);
    d.txtDescr2->color = kInk;
  }
  g.SetActive(false);
  return d;
}

// Both arrays need room for two entries. Slot 0 is Life on the left and slot 1 Inanimate on the
// right; the pointers refer to objects placed under the group.
void UIPrizeDescription::AddTimeWarpParts(eng::GameObject& group, UITimeWarpFutureProfit* profits[2],
                                          eng::GameObject* particles[2]) {
  const struct {
    ElementType kind;
    const char* name;
    float x;
  } kinds[] = {{ElementType::Life, "lifeProfit", -110}, {ElementType::Inanimate, "inanimateProfit", 110}};
  for (int i = 0; i < 2; ++i) {
    eng::GameObject& o = AddRect(group, kinds[i].name, {210, 60}, {kinds[i].x, -130}).gameObject();
    auto& w = o.AddComponent<UITimeWarpFutureProfit>();
    w.resource = kinds[i].kind;
    w.imgIcon = &AddImage(o, "icon", {50, 50}, {-78, 0}, "");
    w.imgIcon->preserveAspect = true;
    w.txtProfit = &AddText(o, "txtProfit", {150, 56}, {28, 0}, "", 34);
    w.txtProfit->bold = true;
    w.txtProfit->color = kInk;
    profits[i] = &w;
    // Parented to the group, not to the profit widget, so its position does not depend on that
    // widget's; i = 0 gives x = -150 and i = 1 gives 150.
    particles[i] =
        &AddImage(group, "particles" + std::to_string(i), {110, 110}, {i ? 150.f : -150.f, 110}, "emoji:2728")
             .gameObject();
    particles[i]->SetActive(false);
  }
}

void UIPrizeDescription::PopIn(eng::GameObject& panel, const void* target) {
  auto& tweens = panel.scene().engine().tweens();
  // A shrink still running under this key would keep pulling the scale back to 0.
  tweens.Kill(target);
  eng::GameObject* o = &panel;
  // Zeroed before activation so the panel does not appear at full size first.
  o->transform.localScale = {0, 0, 1};
  o->SetActive(true);
  tweens.To([o] { return o->transform.localScale.x; }, [o](float v) { o->transform.localScale = {v, v, 1}; }, 1.f,
            POP_TIME)
      .SetTarget(target);
}

// Leaves the panel active at scale 0; deactivating it is up to `done`.
void UIPrizeDescription::ShrinkOut(eng::GameObject& panel, const void* target, std::function<void()> done) {
  auto& tweens = panel.scene().engine().tweens();
  tweens.Kill(target);
  eng::GameObject* o = &panel;
  // Starts from full size even when a pop-in was cut short halfway.
  o->transform.localScale = {1, 1, 1};
  tweens.To([o] { return o->transform.localScale.x; }, [o](float v) { o->transform.localScale = {v, v, 1}; }, 0.f,
            POP_TIME)
      .SetTarget(target)
      .OnComplete(std::move(done));
}

void UIPrizeDescription::HidePanel(eng::GameObject& panel, const void* target, bool immediate,
                                   std::function<void()> finish) {
  // The immediate path does not reach ShrinkOut, so a running pop-in has to be stopped here.
  panel.scene().engine().tweens().Kill(target);
  // Here `finish` runs before this call returns, otherwise about 0.15 seconds later, so callers
  // must cope with both.
  if (immediate || !panel.activeSelf()) {
    if (finish) finish();
    return;
  }
  ShrinkOut(panel, target, std::move(finish));
}

}  // namespace qm
