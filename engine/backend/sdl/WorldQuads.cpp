/*
 * Turns the scenes' drawing components into a flat, sorted list of screen rectangles.
 * WorldRenderers supplies the components, Collector converts each one from world units to pixels
 * and drops what cannot be seen, and a stable sort then fixes the drawing order. The component
 * list outlives a frame while the quads are rebuilt on every call, so moving or recolouring an
 * object needs no new gathering.
 */
#include "engine/backend/sdl/WorldQuads.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Tilemap.h"

namespace eng {

namespace {

// World position, scale and rotation of an object in one walk up its parents
// (the same arithmetic as GameObject::Position, LossyScale and the sum of the
// rotations, in the same order).
struct WorldPlace {
  Vector3 position, scale;
  float rotation = 0;
};

// Starts from the object's local values and applies each parent in turn, nearest first: scale,
// then rotate, then shift. A child at (1, 0) under a parent scaled by 2, turned 90 degrees and
// placed at (5, 0) goes to (2, 0), then (0, 2), then (5, 2). Depth is scaled and shifted but not
// rotated.
WorldPlace PlaceOf(const GameObject& o) {
  WorldPlace w{o.transform.localPosition, o.transform.localScale, o.transform.localRotation};
  for (const GameObject* p = o.parent(); p; p = p->parent()) {
    const Transform& t = p->transform;
    float rad = t.localRotation * 3.14159265358979f / 180.f;
    float c = std::cos(rad), s = std::sin(rad);
    float x = w.position.x * t.localScale.x, y = w.position.y * t.localScale.y;
    w.position = {x * c - y * s + t.localPosition.x, x * s + y * c + t.localPosition.y,
                  w.position.z * t.localScale.z + t.localPosition.z};
    w.scale = {w.scale.x * t.localScale.x, w.scale.y * t.localScale.y, w.scale.z * t.localScale.z};
    w.rotation += t.localRotation;
  }
  return w;
}

bool IsRenderer(const Component& c) {
  // Neither has subclasses: a type comparison is enough, and far cheaper than
  // a cast attempt on every component of every object.
  const std::type_info& type = typeid(c);
  return type == typeid(Tilemap) || type == typeid(SpriteRenderer);
}

// Collects plain pointers that own nothing. Visibility, colour and empty sprite names are not
// tested here, because the list may be kept for many frames; Collector tests them on each call.
void GatherRenderers(Scene& scene, std::vector<const Component*>& out) {
  for (auto& root : scene.roots())
    root->Visit(
        [&](GameObject& o) {
          if (o.destroyed()) return;
          for (auto& c : o.components())
            if (c->enabled() && IsRenderer(*c)) out.push_back(c.get());
        },
        false);  // inactive objects and their subtrees are skipped
}

struct Collector {
  const Camera& camera;
  const Screen& screen;
  double realTime;
  std::vector<WorldQuad>& out;
  float upp;  // world units per pixel
  Vector3 camPos;
  uint32_t seq = 0;

  // Adds a quad of world size (w, h) centred at `centre`; false when off screen.
  WorldQuad* Add(Vector3 centre, float w, float h, float rotationDeg) {
    // Negative sizes come from mirrored scales: the rectangle uses the absolute size and the sign
    // survives as flipX or flipY.
    float pw = std::abs(w) / upp, ph = std::abs(h) / upp;
    float cx = (centre.x - camPos.x) / upp + screen.width * 0.5f;
    float cy = screen.height * 0.5f - (centre.y - camPos.y) / upp;
    // Half the diagonal is the radius that holds the rectangle at any angle, 25 for 30 x 40
    // pixels. The test may keep a rotated quad that lies just outside, but does not drop a visible
    // one.
    float reach = rotationDeg != 0 ? 0.5f * std::sqrt(pw * pw + ph * ph) : 0;
    float rx = rotationDeg != 0 ? reach : pw * 0.5f, ry = rotationDeg != 0 ? reach : ph * 0.5f;
    if (cx + rx < 0 || cx - rx > screen.width || cy + ry < 0 || cy - ry > screen.height) return nullptr;
    if (pw <= 0 || ph <= 0) return nullptr;
    // The returned pointer refers into `out`, so the caller must finish filling the quad before
    // the next Add, which may move the storage.
    WorldQuad& q = out.emplace_back();
    q.seq = seq++;
    q.z = centre.z;
    q.x0 = cx - pw * 0.5f;
    q.x1 = cx + pw * 0.5f;
    q.y0 = cy - ph * 0.5f;
    q.y1 = cy + ph * 0.5f;
    q.angle = -rotationDeg;  // counter-clockwise in the world is clockwise on a y-down screen
    q.flipX = w < 0;
    q.flipY = h < 0;
    return &q;
  }

  void Tiles(const Tilemap& map) {
    if (map.color.a <= 0) return;
    Vector3 s = map.gameObject().LossyScale();
    float w = map.cellSize.x * s.x, h = map.cellSize.y * s.y;
    // Tilemap::CellCenterWorld, with the layer's place worked out once.
    const Vector3 origin = map.gameObject().Position();
    auto centre = [&](Vector3Int cell) {
      return Vector3{origin.x + (cell.x + map.tileAnchor.x) * w, origin.y + (cell.y + map.tileAnchor.y) * h, origin.z};
    };
    for (const auto& [cell, tile] : map.tiles()) {
      if (tile.frames.empty()) continue;
      size_t frame = 0;
      // With four frames of 0.5 s, time 1.3 gives floor(2.6) = 2, and time 2.3 gives 4 % 4 = 0.
      // Requiring a positive time also keeps a negative number out of the unsigned conversion.
      if (tile.frames.size() > 1 && tile.frameTime > 0 && realTime > 0)
        frame = static_cast<size_t>(std::floor(realTime / tile.frameTime)) % tile.frames.size();
      const std::string& res = tile.frames[frame];
      if (res.empty()) continue;
      WorldQuad* q = Add(centre(cell), w, h, 0);
      if (!q) continue;
      q->sortingOrder = map.sortingOrder;
      q->resource = res;
      q->color = map.color;
      q->backdrop = map.backdrop;
      q->animated = tile.frames.size() > 1 && tile.frameTime > 0;
    }
  }

  void Sprite(const SpriteRenderer& sr) {
    if (!sr.visible || sr.sprite.empty() || sr.color.a <= 0) return;
    const WorldPlace w = PlaceOf(sr.gameObject());
    WorldQuad* q = Add(w.position, sr.size.x * w.scale.x, sr.size.y * w.scale.y, w.rotation);
    if (!q) return;
    q->sortingOrder = sr.sortingOrder;
    q->resource = sr.sprite;
    q->color = sr.color;
    q->sprite = &sr;
    q->backdrop = sr.backdrop;
  }

  // Whatever is not a Tilemap is cast to SpriteRenderer unchecked. This relies on IsRenderer
  // admitting just these two types, so a new type must be added in both places.
  void Draw(const Component& c) {
    if (typeid(c) == typeid(Tilemap))
      Tiles(static_cast<const Tilemap&>(c));
    else
      Sprite(static_cast<const SpriteRenderer&>(c));
  }
};

}  // namespace

// The scene pointers are compared as well as the version, so switching scenes also rebuilds the
// list. The first call always gathers, since persistent_ starts null and the persistent scene's
// address is not. The returned reference is to the member list, which a later call may refill.
const std::vector<const Component*>& WorldRenderers::Of(Engine& engine) {
  const Scene* current = engine.scenes.Current();
  const Scene* persistent = &engine.scenes.Persistent();
  if (version_ != Scene::HierarchyVersion() || current != current_ || persistent != persistent_) {
    items_.clear();
    if (Scene* s = engine.scenes.Current()) GatherRenderers(*s, items_);
    GatherRenderers(engine.scenes.Persistent(), items_);
    version_ = Scene::HierarchyVersion();
    current_ = current;
    persistent_ = persistent;
  }
  return items_;
}

void CollectWorldQuads(Engine& engine, const Camera& camera, const Screen& screen, double realTime,
                       std::vector<WorldQuad>& out, WorldRenderers* renderers) {
  out.clear();
  float upp = camera.UnitsPerPixel(screen);
  if (upp <= 0 || screen.width <= 0 || screen.height <= 0) return;
  Collector c{camera, screen, realTime, out, upp, camera.gameObject().Position()};
  // A named local, because the loop below walks a list stored inside it; being new, it gathers
  // afresh.
  WorldRenderers fresh;
  for (const Component* r : (renderers ? *renderers : fresh).Of(engine)) c.Draw(*r);
  // For example, order 0 at z 5 comes before order 0 at z 1, and order 1 follows both whatever its
  // z. Stability leaves full ties in collection order, current scene before persistent scene.
  std::stable_sort(out.begin(), out.end(), [](const WorldQuad& a, const WorldQuad& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.z > b.z;
  });
}

void CollectWorldQuads(Engine& engine, double realTime, std::vector<WorldQuad>& out, WorldRenderers* renderers) {
  out.clear();
  Camera* cam = engine.MainCamera();
  if (!cam) return;
  CollectWorldQuads(engine, *cam, engine.screen, realTime, out, renderers);
}

}  // namespace eng
