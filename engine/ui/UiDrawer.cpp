// Drawing of the UI widgets: each visible Graphic of every enabled canvas, back
// to front, becomes screen-space commands of the overlay draw list. Scroll views
// clip what lies in them; images fill, slice and tint; texts wrap their runs.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;

void DrawImage(const Image& img, Rect r, Color c, float scale, DrawList& list) {
  if (img.sprite.empty()) {
    if (img.type == Image::Type::Filled && img.fillMethod != Image::FillMethod::Radial360) {
      if (img.fillMethod == Image::FillMethod::Horizontal) r.w *= img.fillAmount;
      else {
        float h = r.h * img.fillAmount;
        r.y += r.h - h;
        r.h = h;
      }
    }
    list.FillRect(r, c);
    return;
  }
  float rot = img.gameObject().transform.localRotation;
  switch (img.type) {
    case Image::Type::Simple:
      if (img.preserveAspect) {
        float side = std::min(r.w, r.h);
        r = {r.x + (r.w - side) / 2, r.y + (r.h - side) / 2, side, side};
      }
      list.Picture(img.sprite, r, c, rot);
      return;
    case Image::Type::Filled: {
      float f = std::clamp(img.fillAmount, 0.f, 1.f);
      if (f <= 0) return;
      if (img.fillMethod == Image::FillMethod::Horizontal) {
        list.Picture(img.sprite, {r.x, r.y, r.w * f, r.h}, c, rot, {0, 0, f, 1});
      } else if (img.fillMethod == Image::FillMethod::Vertical) {
        float h = r.h * f;
        list.Picture(img.sprite, {r.x, r.y + r.h - h, r.w, h}, c, rot, {0, 1 - f, 1, f});
      } else {
        // A radial fill is drawn as thin wedges from 12 o'clock; each wedge is the
        // picture clipped to a narrow band turned to its angle.
        int steps = std::max(1, int(std::ceil(f * 48)));
        for (int i = 0; i < steps; ++i) {
          float a0 = (float(i) / 48.f);
          if (a0 >= f) break;
          float ang = (img.fillClockwise ? -1.f : 1.f) * a0 * 360.f;
          float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
          float len = std::max(r.w, r.h) / 2;
          float w = 2 * kPi * len / 48.f + 1;
          // The wedge: a thin bar from the centre outwards, rotated.
          float rad = (ang + 90) * kPi / 180.f;
          Rect bar{cx + std::cos(rad) * len / 2 - len / 2, cy - std::sin(rad) * len / 2 - w / 2, len, w};
          list.FillRect(bar, c);
        }
      }
      return;
    }
    case Image::Type::Sliced: {
      float b = img.sliceBorder * scale, u = std::clamp(img.sliceBorderUv, 0.f, 0.5f);
      b = std::min({b, r.w / 2, r.h / 2});
      float xs[4] = {r.x, r.x + b, r.x + r.w - b, r.x + r.w};
      float ys[4] = {r.y, r.y + b, r.y + r.h - b, r.y + r.h};
      float us[4] = {0, u, 1 - u, 1};
      for (int iy = 0; iy < 3; ++iy)
        for (int ix = 0; ix < 3; ++ix) {
          Rect part{xs[ix], ys[iy], xs[ix + 1] - xs[ix], ys[iy + 1] - ys[iy]};
          if (part.w <= 0 || part.h <= 0) continue;
          list.Picture(img.sprite, part, c, 0, {us[ix], us[iy], us[ix + 1] - us[ix], us[iy + 1] - us[iy]});
        }
      return;
    }
  }
}

struct Piece {
  std::string text;
  int sprite = -1;
  float px = 0;  // font size in pixels
  float width = 0;
};

void DrawText(const Text& t, Rect r, Color c, float scale, const OverlayDrawers& measure, DrawList& list) {
  // Break the runs into words so that wrapping can happen between them.
  std::vector<std::vector<Piece>> lines(1);
  std::vector<float> lineWidth(1, 0), lineHeight(1, t.fontSize * scale);
  auto place = [&](Piece p) {
    if (t.wrap && lineWidth.back() > 0 && lineWidth.back() + p.width > r.w) {
      lines.emplace_back();
      lineWidth.push_back(0);
      lineHeight.push_back(t.fontSize * scale);
      if (!p.text.empty() && p.text[0] == ' ') {
        p.text.erase(0, 1);
        p.width = measure.MeasureText(p.text, p.px).x;
      }
    }
    lineWidth.back() += p.width;
    lineHeight.back() = std::max(lineHeight.back(), p.px);
    lines.back().push_back(std::move(p));
  };
  for (const TextRun& run : t.Runs()) {
    float px = run.size * scale;
    if (run.lineBreak) {
      lines.emplace_back();
      lineWidth.push_back(0);
      lineHeight.push_back(px);
      continue;
    }
    if (run.sprite >= 0) {
      place(Piece{"", run.sprite, px, px});
      continue;
    }
    size_t i = 0;
    while (i < run.text.size()) {
      size_t next = run.text.find(' ', i + 1);
      std::string word = run.text.substr(i, next == std::string::npos ? std::string::npos : next - i);
      place(Piece{word, -1, px, measure.MeasureText(word, px).x});
      if (next == std::string::npos) break;
      i = next;
    }
  }
  float total = 0;
  for (float h : lineHeight) total += h * 1.15f;
  float y = t.valign == Text::VAlign::Top ? r.y : t.valign == Text::VAlign::Bottom ? r.y + r.h - total
                                                                                    : r.y + (r.h - total) / 2;
  for (size_t li = 0; li < lines.size(); ++li) {
    float lh = lineHeight[li] * 1.15f;
    float x = t.align == Text::Align::Left    ? r.x
              : t.align == Text::Align::Right ? r.x + r.w - lineWidth[li]
                                              : r.x + (r.w - lineWidth[li]) / 2;
    for (const Piece& p : lines[li]) {
      if (p.sprite >= 0) {
        if (p.sprite < int(t.inlineSprites.size()))
          list.Picture(t.inlineSprites[p.sprite], {x, y + (lh - p.px) / 2, p.px, p.px}, {1, 1, 1, c.a});
      } else if (!p.text.empty()) {
        const float o = t.outlineWidth * scale;
        if (o > 0.05f && t.outlineColor.a > 0.001f) {
          Color oc = t.outlineColor;
          oc.a *= c.a;
          // Eight copies around the letters make the edge; the text goes on top.
          static constexpr float kDirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1},
                                                {0.7071f, 0.7071f}, {-0.7071f, 0.7071f},
                                                {0.7071f, -0.7071f}, {-0.7071f, -0.7071f}};
          for (const auto& d : kDirs)
            list.Text(p.text, {x + d[0] * o, y + d[1] * o, p.width, lh}, p.px, oc, TextAlign::Left);
        }
        list.Text(p.text, {x, y, p.width, lh}, p.px, c, TextAlign::Left);
      }
      x += p.width;
    }
    y += lh;
  }
}

// Whether nothing of the graphic can reach the screen (the element shop's strip
// waiting below it, rows scrolled far out): such graphics are not turned into
// commands at all. The margin covers a turned picture's corners and a text
// line wider or taller than its rectangle.
bool FarOffScreen(const Rect& r, const Graphic* g, float scale, const Screen& screen) {
  float margin = 0.5f * (std::fabs(r.w) + std::fabs(r.h)) + 2;
  if (auto* t = dynamic_cast<const Text*>(g)) margin += std::fabs(r.w) + 8 * std::fabs(t->fontSize * scale);
  if (!std::isfinite(margin) || !std::isfinite(r.x) || !std::isfinite(r.y)) return false;
  return r.x + r.w + margin < 0 || r.y + r.h + margin < 0 || r.x - margin > float(screen.width) ||
         r.y - margin > float(screen.height);
}

}  // namespace

const std::vector<UiSystem::DrawEntry>& UiSystem::DrawEntries() const {
  const std::vector<Graphic*>& graphics = CachedDrawList();
  if (drawEntriesVersion_ == drawCacheVersion_) return drawEntries_;
  // What each graphic needs that only a change of the UI's hierarchy moves: its
  // rectangle, its kind and the scroll views it lies in (innermost first).
  drawEntries_.clear();
  drawClips_.clear();
  for (Graphic* g : graphics) {
    DrawEntry e;
    e.graphic = g;
    e.rect = g->gameObject().GetComponent<RectTransform>();
    e.image = dynamic_cast<Image*>(g);
    e.text = e.image ? nullptr : dynamic_cast<Text*>(g);
    e.clipsBegin = e.clipsEnd = uint32_t(drawClips_.size());
    for (GameObject* p = g->gameObject().parent(); p; p = p->parent())
      if (auto* sr = p->GetComponent<ScrollRect>())
        if (auto* vrt = sr->gameObject().GetComponent<RectTransform>()) drawClips_.push_back(vrt);
    e.clipsEnd = uint32_t(drawClips_.size());
    if (e.rect) drawEntries_.push_back(e);
  }
  drawEntriesVersion_ = drawCacheVersion_;
  return drawEntries_;
}

void UiSystem::Draw(DrawList& list) const {
  RectTransform::LayoutScope layout;
  const OverlayDrawers& measure = engine().overlays;
  const Screen& screen = engine().screen;
  for (const DrawEntry& e : DrawEntries()) {
    Graphic* g = e.graphic;
    RectTransform* rt = e.rect;
    if (!e.image && !e.text) continue;
    Rect r = rt->ScreenRect();
    // Far off the screen (a picture's reach does not depend on its scale).
    if (e.image && FarOffScreen(r, g, 1, screen)) continue;
    Color c = g->EffectiveColor();
    if (c.a <= 0.001f) continue;
    Canvas* canvas = rt->GetCanvas();
    float scale = canvas ? canvas->ScaleFactor() : 1;
    // Text sizes and picture borders follow the widget's own scale and its
    // parents' (a dialog's pop, a button's press), as its rectangle does.
    Vector2 parents{1, 1};
    rt->CanvasRectAndScale(parents);
    const Vector3& own = rt->gameObject().transform.localScale;
    const float widget = std::fabs(parents.y * own.y);
    if (widget > 0 && std::isfinite(widget)) scale *= widget;
    if (e.text && FarOffScreen(r, g, scale, screen)) continue;
    // Clip to every scroll view this graphic lies in (not the view's own picture).
    for (uint32_t i = e.clipsBegin; i < e.clipsEnd; ++i) list.PushClip(drawClips_[i]->ScreenRect());
    if (e.image)
      DrawImage(*e.image, r, c, scale, list);
    else
      DrawText(*e.text, r, c, scale, measure, list);
    for (uint32_t i = e.clipsBegin; i < e.clipsEnd; ++i) list.PopClip();
  }
}

}  // namespace eng
