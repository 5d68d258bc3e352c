#pragma once
// A text picture of an object's subtree for comparing two builds of the same UI:
// one line per object with its path below the root, whether it is active, its
// rectangle, and what its image or text shows.
#include <cstdio>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace qm::testing {

inline std::string DescribeTree(eng::GameObject& root) {
  std::string out;
  const std::string prefix = root.HierarchyPath();
  root.Visit([&](eng::GameObject& o) {
    if (o.destroyed()) return;
    out += o.HierarchyPath().substr(prefix.size());
    out += o.activeSelf() ? " on" : " off";
    if (auto* rt = o.GetComponent<eng::RectTransform>()) {
      char rect[96];
      std::snprintf(rect, sizeof rect, " [%g %g %g %g]", rt->anchoredPosition.x, rt->anchoredPosition.y,
                    rt->sizeDelta.x, rt->sizeDelta.y);
      out += rect;
    }
    if (auto* image = o.GetComponent<eng::Image>()) out += " image:" + image->sprite;
    if (auto* text = o.GetComponent<eng::Text>()) out += " text:" + text->text;
    out += "\n";
  });
  return out;
}

}  // namespace qm::testing
