#pragma once
// Where the element shop's strip stands on the screen:
// - CrystalShopContainer: the band the shop slides up in; it starts below the
//   screen by its own height. `IsOpened` is class-wide and false again whenever
//   a main scene starts. Banner adverts, the only other thing it moved for, are
//   never shown.
// - CrystalShopFitter (on the same band): when created and on every screen
//   change it glides in 0.3 s to just above the bottom of the safe area, raised
//   by `shopOffset`, and keeps clear of side notches.
#include "engine/core/Object.h"

namespace eng {
class Canvas;
class RectTransform;
}  // namespace eng

namespace qm {

class EventManager;

class CrystalShopContainer : public eng::Component {
 public:
  static bool IsOpened;

  void Awake() override;
  void OnDestroy() override;
  void Show();
};

class CrystalShopFitter : public eng::Component {
 public:
  static constexpr float FIT_TIME = 0.3f;

  float shopOffset = 0;  // designer-set, canvas units

  void Awake() override;
  void OnDestroy() override;
  void Fit();
  // Where the band glides to: its anchored y in canvas units.
  float TargetY() const;

 private:
  eng::RectTransform* rect_ = nullptr;
  eng::Canvas* canvas_ = nullptr;
  EventManager* events_ = nullptr;
};

}  // namespace qm
