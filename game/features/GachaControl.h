#pragma once
// The gacha panel: six prize slots over which a light jumps at random, slows to
// a stop on one slot and flashes it; that slot is the prize. In evolve mode the
// crate dialog fills the six slots with elements of the chest's kind, from the
// chest's index upwards, draws one, and takes that element once the winning
// slot has grown and moved aside. In ads mode (the gacha dialog) the six slots
// hold mixed prizes in a shuffled order; the won prize is paid the moment it is
// drawn and then shown on the result panel, whose OK ends the draw. Every random
// choice comes from a named stream, so a game started with a seed replays its
// draws exactly.
//
//   gacha.onDrawn = [](GachaPrizeElement& won) { /* the result is decided */ };
//   gacha.InitEvolvMode(BoxType::BONUS_CHEST, chest.id, [] { /* grown: hand over */ });
//   gacha.Gacha(GachaPrizeType::None);
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "game/core/ElementTypes.h"
#include "game/features/GachaPrize.h"
#include "game/shops/PrizeType.h"

namespace eng {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace eng

namespace qm {

class PrizeAndPurchaseResultDialog;

class GachaControl : public eng::Component {
 public:
  enum class Mode : int32_t { EVOLV = 0, ADS = 1 };
  static constexpr int SLOTS = 6;
  static constexpr const char* RANDOM_LAYOUT = "gacha1";
  static constexpr const char* RANDOM_ADS_LAYOUT = "gacha_ads1";
  static constexpr const char* RANDOM_DRAW = "get_gacha1";
  static constexpr const char* RANDOM_SLOT = "get_gacha2";
  static constexpr const char* RANDOM_LIGHT = "gacha_upd";
  static constexpr float LIGHT_STEP = 0.1f;
  // The light's first steps are quick; it slows over the last ones before it settles.
  static constexpr int SLOW_STEPS = 6;
  // A coins slot wins outright on a draw of 0..COINS_CHANCE-1 out of 100 (ads mode).
  static constexpr int32_t COINS_CHANCE = 3;
  // Draws before the non-coin search gives up and takes the first non-coin slot.
  static constexpr int MAX_SLOT_DRAWS = 64;

  // --- Designer-set, in declared order.
  int32_t ANIMATE_COUNT = 22;
  Mode mode = Mode::EVOLV;
  eng::RectTransform* leftUpscaleTarget = nullptr;
  eng::RectTransform* rightUpscaleTarget = nullptr;
  float UPSCALE_ANIM_TIME = 0.5f;
  // Builds one slot under the grid (the slot template).
  std::function<GachaPrize&(eng::GameObject& grid, int index)> elementPrizePrefab;
  eng::GameObject* grid = nullptr;
  eng::CanvasGroup* title = nullptr;
  eng::Button* selectBtn = nullptr;
  eng::GameObject* spine = nullptr;
  eng::GameObject* dialog = nullptr;
  eng::Image* gradient = nullptr;
  eng::Color goldBoxColor{1.f, 0.78f, 0.25f, 1};
  eng::Color bonusBoxColor{0.36f, 0.66f, 0.95f, 1};
  eng::Image* bkg = nullptr;
  eng::Image* darkTint = nullptr;
  std::vector<GachaPrize*> prizes;
  int32_t lastSelected = -1;
  int32_t animateGacha = 0;
  float waitAnim = 0;
  int32_t indexPrize = -1;
  std::vector<int32_t> positions_pos2{0, 1, 0, 1, 0, 1};
  std::vector<int32_t> positions_pos3{0, 1, 2, 2, 0, 1};
  std::vector<int32_t> positions_pos4{3, 0, 2, 1, 2, 1};
  std::vector<int32_t> positions_pos5{4, 2, 0, 2, 1, 3};
  std::function<void()> callback;
  // Shows the ads-mode prize (the evolve mode only needs it set).
  PrizeAndPurchaseResultDialog* resultDialog = nullptr;
  // Called once per draw, the moment the prize is decided (before the light has
  // settled): the crate dialog saves the result there, so a kill cannot re-roll it.
  std::function<void(GachaPrize&)> onDrawn;

  // --- The rules, without a panel.
  // The offset list for a chest with `elementsInGacha` candidates (maxCanBuy - index + 1),
  // or nullptr when the six slots take six distinct offsets in a random order.
  const std::vector<int32_t>* OffsetsFor(BoxType box, int32_t elementsInGacha) const;
  // The six candidates of a chest holding `chest`, each kept within the kind's line
  // of `lineCount` elements (logged when cut). Shuffles from stream "gacha1".
  std::array<ElementId, SLOTS> EvolveLayout(BoxType box, const ElementId& chest, int32_t maxCanBuy,
                                            int32_t lineCount) const;
  // The winning slot among `types` (one per slot): in ads mode a coins slot wins on
  // a draw below COINS_CHANCE; otherwise slots are drawn until one is not coins
  // (bounded; then the first non-coin slot, else slot 0).
  static int32_t DrawSlot(Mode mode, const std::vector<GachaPrizeType>& types);
  // The ads-mode shuffle: order[k] is the slot that goes k-th into the grid, each
  // drawn from the ones left (stream "gacha_ads1").
  static std::array<int32_t, SLOTS> AdsOrder();
  // What a won slot pays, as the result panel shows it (coins are reported as
  // "gacha_coins" of category "gacha").
  static ResultItem ResultItemFor(const GachaPrize& slot);

  // --- The panel.
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Lays out the six element candidates of a chest and keeps `cb` for the end.
  void InitEvolvMode(BoxType boxType, const ElementId& elementId, std::function<void()> cb);
  // Ads mode: shuffles the six slots, refreshes what they show, and makes the draw button usable.
  void InitModeAds();
  // Starts a draw (every caller passes None). Ignored while a draw runs.
  void Gacha(GachaPrizeType type);
  // The drawn slot as an element slot (nullptr before a draw, or for another prize).
  GachaPrizeElement* GetPrizeElement() const;
  // Rebuilds the six slots for the next chest (evolve mode only).
  void Hide();
  // Stops a running draw where it is (its dialog was torn down); a prize already
  // drawn has been paid.
  void Cancel();
  // From Gacha until the winning slot has finished growing.
  bool Drawing() const { return drawing_; }
  // The light is settled on the prize and flashing.
  bool Flashing() const { return flashing_; }

  // Builds a panel under `parent`: gradient, background, dark tint, title, and a
  // grid of six slots "prizes[0]".."prizes[5]": in evolve mode six element slots
  // with the two upscale targets; in ads mode the mixed prizes with the frame
  // ("dialog"), its decoration ("spine"), the draw button ("selectBtn") and the
  // result panel ("resultDialog").
  static GachaControl& CreateObject(eng::GameObject& parent, Mode mode, eng::Vector2 size);

 private:
  void TakePrizes();
  void LightSlot(int32_t index);
  void FinishDraw();
  void Upscale();
  void PayAdsPrize(GachaPrize& won);
  void ShowAdsResult();
  void KillAnimations();
  bool drawing_ = false;
  bool flashing_ = false;
  ResultItem adsPrize_;
  char animTag_ = 0;
};

}  // namespace qm
