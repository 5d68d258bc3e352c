#pragma once
// What the footer's shop button does to be noticed, once both kinds reached
// their fifth element:
// - ElementForAdAvailabeIndicator: a dot at the button's corner, red after a
//   discovery, yellow and jumping three times when the rows are filled;
//   hidden when the shop opens;
// - CrystalShopBtnAnimator: the button's "Anim" every 15 seconds;
// - CrystalShopBtnStickerActivator: the "New" sticker after a discovery until
//   the shop opens; otherwise, now and then, a "Free" sticker while an advert is
//   ready to pay for the shop's advert offers.
#include <cstdint>

#include "engine/core/Object.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace qm {

class AdProvider;
class ClipAnimator;
class ElementDataManager;
class EventManager;
class GameConfig;

class ElementForAdAvailabeIndicator : public eng::Component {
 public:
  enum class STATE : int32_t { DISABLE = 0, NEW_ELEMENT = 1, AD = 2, WAIT = 3, ANIMATE = 4 };
  static constexpr eng::Color RED{1, 0, 0, 1};
  static constexpr eng::Color YELLOW{1, 0.92156863f, 0.015686275f, 1};
  static constexpr float PUNCH = 0.2f;
  static constexpr float PUNCH_TIME = 1;
  static constexpr int PUNCH_VIBRATO = 5;

  eng::GameObject* indicator = nullptr;  // hidden when built
  eng::Image* dot = nullptr;
  STATE state = STATE::DISABLE;
  bool busy = false;

  void Awake() override;
  void OnDestroy() override;

  void OnNewElementUnlocked();
  void OnShopOpened();
  void CheckAvailability();

 private:
  EventManager* events_ = nullptr;
  ElementDataManager* catalogue_ = nullptr;
};

class CrystalShopBtnAnimator : public eng::Component {
 public:
  static constexpr const char* TRIGGER = "Anim";
  static constexpr double PERIOD = 15;

  ClipAnimator* animator = nullptr;  // on the same object when not set
  double countdown = 0;

  void Update() override;
};

class CrystalShopBtnStickerActivator : public eng::Component {
 public:
  enum class MODE : int32_t { NEW_ELEMENT = 0, AD = 1 };
  static constexpr const char* RANDOM_STREAM = "crystal_shop_sticker";
  static constexpr int32_t MIN_EXTRA_WAIT = 5, MAX_EXTRA_WAIT = 14;
  static constexpr const char* NEW_KEY = "sticker_new";
  static constexpr const char* FREE_KEY = "sticker_free";

  // --- Designer-set.
  eng::Text* label = nullptr;
  eng::GameObject* target = nullptr;  // the sticker
  double visibleTime = 6;
  double invisibleTime = 20;

  MODE mode = MODE::AD;
  double countdown = 0;  // seconds until the next change in AD mode

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void OnNewElementUnlocked();
  void OnShopOpened();
  bool Shown() const;

 private:
  void Hide();
  double HiddenWait() const;
  bool AdvertReady() const;
  EventManager* events_ = nullptr;
  ElementDataManager* catalogue_ = nullptr;
  GameConfig* config_ = nullptr;
  AdProvider* ads_ = nullptr;
};

}  // namespace qm
