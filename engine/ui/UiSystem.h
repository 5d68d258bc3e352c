#pragma once
// The UI's share of input and drawing. It takes every pointer event that lands
// on a raycast target of an enabled canvas (so the UI gets input before the
// field), presses and clicks Selectables, drags scroll views, and moves the
// keyboard selection along the navigation links (arrows, Enter). It also gives
// the backends the widgets in drawing order.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList.h"

namespace eng {

class Canvas;
class Graphic;
class Image;
class RectTransform;
class Text;
class Selectable;
class ScrollRect;

class UiSystem : public Component, public IUiInputLayer {
 public:
  int ExecutionOrder() const override { return -50000; }
  void Awake() override;
  void OnDestroy() override;

  bool HandlePointer(PointerPhase phase, const PointerEventData& e) override;
  bool HandleKey(int key) override;

  // Every visible graphic of every enabled canvas, back to front.
  void CollectDrawList(std::vector<Graphic*>& out) const;
  // The topmost raycast target under a screen point, or nullptr.
  Graphic* RaycastAt(Vector2 screenPx) const;
  // The raycast target the press dispatched in this frame landed on: nullptr
  // when no press began this frame or it missed the UI. Widgets that want to
  // know whether a press began on them ask this instead of casting again.
  Graphic* PressHitThisFrame() const;

  Selectable* selected = nullptr;  // keyboard selection

  // Turns the widgets into screen-space draw commands (run by a window every frame).
  void Draw(DrawList& list) const;

 private:
  int overlayId_ = 0;
  mutable std::vector<Graphic*> drawCache_;
  mutable uint64_t drawCacheVersion_ = 0;
  const std::vector<Graphic*>& CachedDrawList() const;
  // The drawing list with what each graphic's drawing needs, kept with it.
  struct DrawEntry {
    Graphic* graphic = nullptr;
    RectTransform* rect = nullptr;
    const Image* image = nullptr;
    const Text* text = nullptr;
    uint32_t clipsBegin = 0, clipsEnd = 0;  // its scroll views in drawClips_
  };
  const std::vector<DrawEntry>& DrawEntries() const;
  mutable std::vector<DrawEntry> drawEntries_;
  mutable std::vector<RectTransform*> drawClips_;
  mutable uint64_t drawEntriesVersion_ = 0;
  mutable Graphic* pressHit_ = nullptr;
  long pressFrame_ = -1;
  mutable uint64_t pressUiVersion_ = 0;
  Selectable* pressed_ = nullptr;
  ScrollRect* scroll_ = nullptr;
  bool scrolling_ = false;
  Vector2 pressPx_;
};

}  // namespace eng
