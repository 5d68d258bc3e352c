#include "game/ui/CloseButtonActivator.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"

namespace qm {

void CloseButtonActivator::Awake() { Ensure(); }

void CloseButtonActivator::Ensure() {
  if (hooked_) return;
  hooked_ = true;
  m_image = gameObject().GetComponent<eng::Image>();
  m_btn = gameObject().GetComponent<eng::Button>();
  // 0 means "not set": fully opaque. The shown colour takes the alpha after that
  // replacement, or a button shown at once would be clickable but invisible.
  if (END_COLOR == 0) END_COLOR = 1;
  if (m_image) {
    startColor = m_image->color;
    startColor.a = END_COLOR;
  }
  // The button calls whatever callback is attached at the time of the click, so
  // attaching again never makes one click close twice.
  if (m_btn)
    m_btn->AddListener([this] {
      if (auto cb = m_callbackButton) cb();
    });
}

void CloseButtonActivator::Show(bool immediate) {
  Ensure();
  gameObject().SetActive(true);
  if (!immediate && WAIT != 0) {
    lastTime = 0;
    isVisible = false;
    if (m_btn) m_btn->interactable = false;
    if (m_image) {
      engine().tweens().Kill(m_image);
      eng::Color c = startColor;
      c.a = 0;
      m_image->color = c;
    }
    return;
  }
  MakeVisible(false);
}

void CloseButtonActivator::MakeVisible(bool fade) {
  isVisible = true;
  if (m_btn) m_btn->interactable = true;
  if (!m_image) return;
  engine().tweens().Kill(m_image);
  if (!fade) {
    m_image->color = startColor;
    return;
  }
  eng::Image* img = m_image;
  engine()
      .tweens()
      .To([img] { return img->color.a; }, [img](float a) { img->color.a = a; }, END_COLOR, FADE_TIME)
      .SetTarget(img);
}

void CloseButtonActivator::UpdateTimer() {
  if (isVisible) return;
  lastTime += static_cast<float>(engine().time.DeltaTime());
  if (lastTime >= WAIT) MakeVisible(true);
}

void CloseButtonActivator::Hide() {
  isVisible = false;
  gameObject().SetActive(false);
}

void CloseButtonActivator::SubScribe(std::function<void()> callback) {
  Ensure();
  m_callbackButton = std::move(callback);
}

void CloseButtonActivator::UnsubScribe() { m_callbackButton = nullptr; }

}  // namespace qm
