/*
 * Polls the preference store's health on every Update and turns a lasting failure into a visible
 * strip. Build creates the canvas, the strip and its text, and stores the pointers that Update and
 * Shown read. The component sits on the canvas object and not on the strip, so hiding the strip
 * leaves the polling object itself active.
 */
#include "game/ui/SaveHealthBanner.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/ui/MainScreenWidgets.h"

namespace qm {

SaveHealthBanner& SaveHealthBanner::Build(eng::GameObject& parent) {
  auto& root = AddRect(parent, OBJECT_NAME, Place::Fill());
  eng::GameObject& o = root.gameObject();
  auto& canvas = o.AddComponent<eng::Canvas>();
  canvas.referenceResolution = {720, 1280};
  canvas.matchWidthOrHeight = 0.5f;
  canvas.useSafeArea = true;
  canvas.sortingOrder = 1000;  // over the screen and every dialog
  auto& banner = o.AddComponent<SaveHealthBanner>();
  auto& strip = AddImage(o, "panel", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -8}, {-24, 76}}, "");
  strip.color = {0.62f, 0.12f, 0.10f, 0.94f};
  banner.panel = &strip.gameObject();
  TextStyle style;
  style.size = 19;  // the longest reason fits a portrait phone on one line
  style.shadowOffset = {0, -1.5f};
  banner.message = &AddText(*banner.panel, "message", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-28, -8}}, "", style);
  banner.panel->SetActive(false);
  return banner;
}

std::string SaveHealthBanner::MessageFor(const std::string& reason) {
  return "Your progress is not being saved: " + reason + ".";
}

bool SaveHealthBanner::Shown() const { return panel && panel->activeSelf(); }

void SaveHealthBanner::Update() {
  eng::IPreferenceStore* prefs = engine().prefs;
  eng::SaveHealth health = prefs ? prefs->Health() : eng::SaveHealth{};
  const double now = engine().time.RealTime();
  bool show = false;
  if (health.ok) {
    // One healthy poll resets the timer, so short separate failures do not add up.
    failingSince_ = -1;
  } else {
    // Only the first failing poll records the time: if that was 10.0, the strip is still hidden at
    // 11.0 and shows at the first poll after it.
    if (failingSince_ < 0) failingSince_ = now;
    show = now - failingSince_ > SHOW_AFTER_SECONDS;
  }
  if (show && message) message->SetText(MessageFor(health.reason));
  if (panel && panel->activeSelf() != show) panel->SetActive(show);
}

}  // namespace qm
