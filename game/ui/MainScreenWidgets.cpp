/*
 * Builds rectangles, images, panels and texts as child objects, each helper resting on AddRect. A
 * text with a shadow or a live source also gets a LabelMirror, which pulls the source into the
 * text and then copies the text to its shadow in LateUpdate.
 */
#include "game/ui/MainScreenWidgets.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace qm {

eng::RectTransform& AddRect(eng::GameObject& parent, const std::string& name, const Place& place) {
  eng::GameObject& o = parent.CreateChild(name);
  auto& rt = o.AddComponent<eng::RectTransform>();
  rt.anchorMin = place.anchorMin;
  rt.anchorMax = place.anchorMax;
  rt.pivot = place.pivot;
  rt.anchoredPosition = place.position;
  rt.sizeDelta = place.size;
  return rt;
}

eng::Image& AddImage(eng::GameObject& parent, const std::string& name, const Place& place, const std::string& sprite,
                     bool raycastTarget) {
  auto& rt = AddRect(parent, name, place);
  auto& img = rt.gameObject().AddComponent<eng::Image>();
  img.sprite = sprite;
  img.raycastTarget = raycastTarget;
  return img;
}

eng::Image& AddPanel(eng::GameObject& parent, const std::string& name, const Place& place, const std::string& sprite,
                     float border, float borderUv) {
  auto& img = AddImage(parent, name, place, sprite);
  img.type = eng::Image::Type::Sliced;
  img.sliceBorder = border;
  img.sliceBorderUv = borderUv;
  return img;
}

eng::Text& AddText(eng::GameObject& parent, const std::string& name, const Place& place, const std::string& key,
                   const TextStyle& style, std::function<std::string()> source) {
  auto configure = [&](eng::Text& t, eng::Color c) {
    t.fontSize = style.size;
    t.color = c;
    // Any value other than 0 or 2 centres the text.
    t.align = style.align == 0 ? eng::Text::Align::Left
              : style.align == 2 ? eng::Text::Align::Right
                                 : eng::Text::Align::Center;
    t.wrap = false;
    t.key = key;
  };
  eng::Text* shadow = nullptr;
  // The shadow is a sibling made before the text, so that the text can draw over it.
  if (style.shadow) {
    Place sp = place;
    sp.position = sp.position + style.shadowOffset;
    auto& srt = AddRect(parent, name + "Shadow", sp);
    shadow = &srt.gameObject().AddComponent<eng::Text>();
    configure(*shadow, style.shadowColor);
  }
  auto& rt = AddRect(parent, name, place);
  auto& text = rt.gameObject().AddComponent<eng::Text>();
  configure(text, style.color);
  // A plain text with neither shadow nor source needs no per-frame work and gets no mirror.
  if (shadow || source) {
    // On the shadow's object: it keeps running while the text itself is hidden.
    eng::GameObject& host = shadow ? shadow->gameObject() : rt.gameObject();
    auto& mirror = host.AddComponent<LabelMirror>();
    mirror.target = &text;
    mirror.shadow = shadow;
    mirror.source = std::move(source);
  }
  return text;
}

// The source goes first, so the shadow picks up the new text in the same call. Both steps write
// only on a difference.
void LabelMirror::Sync() {
  if (target && source) {
    std::string s = source();
    // A key that is still set forces SetText even when the strings match.
    if (!target->key.empty() || target->text != s) target->SetText(std::move(s));
  }
  if (target && shadow) {
    if (shadow->key != target->key || shadow->text != target->text) {
      shadow->key = target->key;
      shadow->text = target->text;
    }
    // Switches only the shadow's text component. Deactivating its object would stop this mirror
    // too, and the shadow could not come back with the text.
    shadow->SetEnabled(target->IsActiveAndEnabled());
  }
}

void LabelMirror::LateUpdate() { Sync(); }

}  // namespace qm
