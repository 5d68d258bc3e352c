/*
 * Keeps a level number and a fill bar in step with the experience manager. Start subscribes
 * Refresh to two events and runs it once; later changes arrive through those events, with no
 * polling per frame. The bar image doubles as the key of its own glide, which lets Refresh and
 * OnDestroy stop it.
 */
#include "game/economy/LevelIndicator.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/ExperienceManager.h"
#include "game/ui/DialogBuilder.h"

namespace qm {

// Services assigned before Start are kept; the registry only fills the empty ones.
void LevelIndicator::Start() {
  if (auto* r = GlobalDataManager::Of(engine())) {
    if (!eventManager) eventManager = r->EventManager();
    if (!experienceManager) experienceManager = r->ExperienceManager();
  }
  if (eventManager) {
    eventManager->StartListening(GameEvent_EXPERIENCE_ADDED, this, &LevelIndicator::Refresh);
    eventManager->StartListening(GameEvent_LOADING_COMPLETED, this, &LevelIndicator::Refresh);
  }
  Refresh();
}

void LevelIndicator::OnDestroy() {
  if (eventManager) eventManager->StopAllOf(this);
  // The glide's lambdas hold the raw bar pointer, so the glide must not outlive the badge.
  if (progressBar) engine().tweens().Kill(progressBar);
}

void LevelIndicator::Refresh() {
  if (!experienceManager) return;
  if (levelLabel) levelLabel->SetText(std::to_string(experienceManager->Level()));
  if (!progressBar) return;
  float target = experienceManager->LevelProgress();
  target = target < 0 ? 0 : (target > 1 ? 1 : target);
  eng::Image* bar = progressBar;
  // Stopped before the new fill is chosen, so two glides never write the bar together. With the
  // fill at 0.8, progress 0.9 glides up from 0.8, while 0.1 after a level-up is set at once.
  engine().tweens().Kill(bar);
  if (target > bar->fillAmount) {
    engine()
        .tweens()
        .To([bar] { return bar->fillAmount; }, [bar](float v) { bar->SetFill(v); }, target, FILL_TIME)
        .SetTarget(bar);
  } else {
    bar->SetFill(target);
  }
}

LevelIndicator& LevelIndicator::CreateObject(eng::GameObject& parent, eng::Vector2 position) {
  auto& rt = AddRect(parent, "LevelIndicator", {200, 64}, position);
  eng::GameObject& o = rt.gameObject();
  AddImage(o, "background", {200, 40}, {24, 0}, "sprites/ui/main/level_bar_back");
  // Two units smaller on each side than the background, which leaves a rim.
  eng::Image& bar = AddImage(o, "progressBar", {196, 36}, {24, 0}, "sprites/ui/main/level_bar_fill");
  bar.type = eng::Image::Type::Filled;
  bar.fillMethod = eng::Image::FillMethod::Horizontal;
  bar.fillAmount = 0;
  // The number on the star: white with a dark edge, like the other numbers that matter.
  AddImage(o, "star", {72, 72}, {-78, 0}, "sprites/ui/main/level_star");
  eng::Text& label = AddText(o, "levelLabel", {64, 56}, {-78, -1}, "", 30, "1");
  StyleOutlined(label, 2.5f, {0.45f, 0.22f, 0.02f, 1});
  auto& indicator = o.AddComponent<LevelIndicator>();
  indicator.levelLabel = &label;
  indicator.progressBar = &bar;
  return indicator;
}

}  // namespace qm
