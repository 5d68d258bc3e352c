#pragma once
// What a won prize or a bought item is, and the record that carries one to the
// prize result dialog (PrizeAndPurchaseResultDialog).
#include <cstdint>
#include <string>

#include "game/core/ElementTypes.h"

namespace qm {

enum class PrizeType : int32_t {
  None = 0,
  Coins = 1,
  MultiplyerBooster = 2,
  TimeWarpBooster = 3,
  GreenCrystals = 4,   // Life crystals
  OrangeCrystals = 5,  // Inanimate crystals
  Element = 6,
  GoldChest = 7,
  AdWatchBooster = 8,
};

// One prize to show and pay, built by whoever hands it out.
struct ResultItem {
  PrizeType prizeType = PrizeType::None;
  double amount = 0;               // coins, crystals, or the multiplier
  std::string amountDescription;
  std::string item_id;             // reported with coins (for example "gacha_coins")
  std::string item_category;       // for example "gacha"
  float duration = 0;              // seconds: the multiplier's run, or the time warp's length
  std::string durationDescription; // "4h", "1d", "7d" for a time warp
  std::string desc1, desc2;
  std::string sprite;              // resource path or "emoji:..."
  ElementId elementId;
};

// "4h", "1d" or "7d" for exactly 14400, 86400 or 604800 seconds; empty otherwise.
std::string TimeWarpDurationText(double seconds);

}  // namespace qm
