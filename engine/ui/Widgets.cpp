/*
 * Answers how the canvas groups and canvases above an object affect it, and splits rich text into
 * runs. The group and canvas questions share one cache of ancestors per object, emptied when
 * Scene::UiVersion() changes. Only the component pointers are cached; alpha and the flags are read
 * at each call, so changing them needs no new lookup. For texts, Resolved picks the string,
 * ParseRich cuts it up, and Plain joins the runs again without tags.
 */
#include "engine/ui/Widgets.h"

#include <charconv>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

#include <unordered_map>

namespace eng {

namespace {
// What stands above an object that the UI asks about on every draw and raycast:
// its canvas groups and canvases. Looked up again after the hierarchy changed.
struct Above {
  std::vector<const CanvasGroup*> groups;
  std::vector<const Canvas*> canvases;
};

const Above& AboveOf(const GameObject& o) {
  static std::unordered_map<const GameObject*, Above> cache;
  static uint64_t version = 0;
  // Entries are keyed by address and hold raw pointers, so none may be used once the hierarchy has
  // changed; the whole map is dropped.
  if (version != Scene::UiVersion()) {
    cache.clear();
    version = Scene::UiVersion();
  }
  auto it = cache.find(&o);
  if (it != cache.end()) return it->second;
  Above a;
  // Starts at the object itself, so its own group and canvas count as well.
  for (const GameObject* p = &o; p; p = p->parent()) {
    if (auto* g = p->GetComponent<CanvasGroup>()) a.groups.push_back(g);
    if (auto* c = p->GetComponent<Canvas>()) a.canvases.push_back(c);
  }
  return cache.emplace(&o, std::move(a)).first->second;
}
}  // namespace

// Alphas multiply: enabled groups of 0.5 and 0.8 give 0.4. A disabled group is treated as absent,
// and with no groups the result is 1.
float GroupAlpha(const GameObject& o) {
  float a = 1;
  for (const CanvasGroup* g : AboveOf(o).groups)
    if (g->enabled()) a *= g->alpha;
  return a;
}

bool GroupInteractable(const GameObject& o) {
  for (const CanvasGroup* g : AboveOf(o).groups)
    if (g->enabled() && !g->interactable) return false;
  return true;
}

bool GroupBlocksRaycasts(const GameObject& o) {
  for (const CanvasGroup* g : AboveOf(o).groups)
    if (g->enabled() && !g->blocksRaycasts) return false;
  return true;
}

bool CanvasesEnabled(const GameObject& o) {
  for (const Canvas* c : AboveOf(o).canvases)
    if (!c->enabled()) return false;
  return true;
}

Color Graphic::EffectiveColor() const {
  Color c = color;
  c.a *= GroupAlpha(gameObject());
  return c;
}

std::string Text::Resolved() const { return key.empty() ? text : engine().loc.Get(key); }

// Plain characters gather in `cur` until a tag or line break flushes them as a run. `sizes` is a
// stack whose top is the current size, so flush must come before each push or pop. With base 32,
// "a<size=50%>b</size>c" gives a at 32, b at 16 and c at 32.
std::vector<TextRun> Text::ParseRich(const std::string& s, float baseSize) {
  std::vector<TextRun> runs;
  std::vector<float> sizes{baseSize};
  std::string cur;
  auto flush = [&] {
    if (!cur.empty()) runs.push_back({cur, sizes.back(), -1, false});
    cur.clear();
  };
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '\n') {
      flush();
      runs.push_back({"", sizes.back(), -1, true});
      ++i;
      continue;
    }
    if (s[i] == '<') {
      size_t close = s.find('>', i);
      if (close != std::string::npos) {
        std::string tag = s.substr(i + 1, close - i - 1);
        auto number = [&](size_t from, float& out) {
          auto [p, ec] = std::from_chars(tag.data() + from, tag.data() + tag.size(), out);
          // The number must fill the rest of the tag, so "size=12x" is not accepted as a size.
          return ec == std::errc() && p == tag.data() + tag.size();
        };
        float v = 0;
        // <size=N> in points, <size=N%> relative to the text's own size.
        const bool percent = tag.size() > 6 && tag.back() == '%';
        // `tag` is a copy, so cutting the sign leaves the source text whole in case the tag is
        // shown literally.
        if (percent) tag.pop_back();
        if (tag.rfind("size=", 0) == 0 && number(5, v)) {
          flush();
          // A percentage refers to the base, not the enclosing size: with base 32, 50% inside
          // <size=20> gives 16, not 10.
          sizes.push_back(percent ? baseSize * v / 100 : v);
          i = close + 1;
          continue;
        }
        if (tag == "/size") {
          flush();
          // The base size stays on the stack, so a surplus </size> has no effect and sizes.back()
          // remains valid.
          if (sizes.size() > 1) sizes.pop_back();
          i = close + 1;
          continue;
        }
        if (tag.rfind("sprite=", 0) == 0 && number(7, v)) {
          flush();
          runs.push_back({"", sizes.back(), int(v), false});
          i = close + 1;
          continue;
        }
        if (tag == "br" || tag == "br/") {
          flush();
          runs.push_back({"", sizes.back(), -1, true});
          i = close + 1;
          continue;
        }
      }
    }
    // Unknown tags and a '<' with no closing '>' also end up here and are shown as ordinary
    // characters.
    cur.push_back(s[i]);
    ++i;
  }
  flush();
  return runs;
}

std::vector<TextRun> Text::Runs() const { return ParseRich(Resolved(), fontSize); }

std::string Text::Plain() const {
  std::string out;
  for (auto& r : Runs()) {
    if (r.lineBreak) out += "\n";
    // Sprite runs carry no text, so inline pictures leave nothing in the result.
    out += r.text;
  }
  return out;
}

}  // namespace eng
