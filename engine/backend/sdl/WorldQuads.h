#pragma once
// The world as a window draws it: every visible tile of the Tilemap components
// and every SpriteRenderer of the current and the persistent scene, placed on
// the screen through the main camera and sorted back to front (sorting order,
// then depth: larger z is farther). No SDL here, so the layout can be tested
// without a window.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Screen.h"

namespace eng {

class Component;
class Engine;
class Scene;
class SpriteRenderer;
class Camera;

struct WorldQuad {
  int sortingOrder = 0;
  float z = 0;
  uint32_t seq = 0;             // collection order, keeps ties stable
  std::string_view resource;    // points into the component; valid for this frame
  // Screen rectangle in pixels (origin top-left), before rotation.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float angle = 0;              // degrees clockwise on the screen
  bool flipX = false, flipY = false;
  Color color{1, 1, 1, 1};
  const SpriteRenderer* sprite = nullptr;  // null for a tile
  bool backdrop = false;  // from a backdrop layer
  bool animated = false;  // a tile that loops through frames
};

// The drawing components (tile layers and sprites) of the current and the
// persistent scene that are enabled on active objects, in hierarchy order. Kept
// between frames and looked for again only when the hierarchy changed
// (Scene::HierarchyVersion: activity, parents, order, components, enabled
// states, existence), so that a frame does not visit every object of the UI.
class WorldRenderers {
 public:
  const std::vector<const Component*>& Of(Engine& engine);

 private:
  uint64_t version_ = 0;
  const Scene* current_ = nullptr;
  const Scene* persistent_ = nullptr;
  std::vector<const Component*> items_;
};

// Fills `out` (cleared first) for the engine's scenes; `realTime` picks the frame
// of animated tiles. Quads entirely outside the screen are left out. `renderers`
// keeps the drawing components between calls (nullptr: looked for every call).
void CollectWorldQuads(Engine& engine, double realTime, std::vector<WorldQuad>& out,
                       WorldRenderers* renderers = nullptr);

// The same for one camera and screen (tests and tools).
void CollectWorldQuads(Engine& engine, const Camera& camera, const Screen& screen, double realTime,
                       std::vector<WorldQuad>& out, WorldRenderers* renderers = nullptr);

}  // namespace eng
